// The exit statuses of a run, in one place: every ending of the program picks one of
// these, so that a status always means the same thing to the organiser and to scripts.
#pragma once

namespace zorfe::exit_status {

inline constexpr int kRecorded = 0;        // the level was recorded, the file closed cleanly
inline constexpr int kNotRecorded = 1;     // refused at the welcome screen, level abandoned
inline constexpr int kCouldNotStart = 2;   // bad argument, unusable or damaged round file
inline constexpr int kWriteFailed = 255;   // the round file could not be written out
inline constexpr int kSignalBase = 128;    // 128 + n: ended by signal n

}  // namespace zorfe::exit_status
