// The exit statuses of every command, in one place: each ending of the program picks one
// of these, so that a status means the same thing to the organiser and to scripts
// whichever command ends with it. The message on standard error says it in words.
#pragma once

namespace zorfe::exit_status {

// What was asked is done: the level is in the round file and durable, the report or
// listing is written, the change is made.
inline constexpr int kDone = 0;
// Not done, and nothing changed because of it: the operator refused or abandoned, the
// input ended, a change was declined; for a check, the file has problems.
inline constexpr int kNotDone = 1;
// Refused before anything was changed: a bad command line, a file that cannot be used
// (missing, damaged, locked, not one tournament's), output that cannot be written.
inline constexpr int kRefused = 2;
// The file may or may not hold the change: it must be checked.
inline constexpr int kUnknown = 3;
// The change could not be written; the message says what the file holds and where what
// was typed is saved.
inline constexpr int kWriteFailed = 255;
// 128 + n: ended by signal n before anything was changed.
inline constexpr int kSignalBase = 128;

}  // namespace zorfe::exit_status
