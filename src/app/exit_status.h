// The exit statuses of a run, in one place: every ending of the program picks one of
// these, so that a status always means the same thing to the organiser and to scripts.
// Each says what the round file holds; the message on standard error says it in words.
#pragma once

namespace zorfe::exit_status {

inline constexpr int kRecorded = 0;        // the level is in the round file, made durable
inline constexpr int kNotRecorded = 1;     // refused, abandoned or input ended: no level block
inline constexpr int kCouldNotStart = 2;   // nothing on disk was changed (bad argument,
                                           // unusable, damaged or locked file, a failed start)
inline constexpr int kOutcomeUnknown = 3;  // the file may or may not hold the level: check it
inline constexpr int kWriteFailed = 255;   // the level could not be written: not recorded
inline constexpr int kSignalBase = 128;    // 128 + n: ended by signal n, level not recorded

}  // namespace zorfe::exit_status
