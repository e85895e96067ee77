/*
 * Plays scripted sessions against the real program in a pseudo-terminal and turns them into byte
 * counts and delays. Both kinds of session start in a folder holding just a four-node header, pass
 * the opening screens through reach_frag_entry, and let the screen fall still before the next
 * thing is measured. The samples are appended to one result object, which the measuring function
 * hands from session to session. An expected prompt or answer that does not come in time ends the
 * measurement with an exception that carries the screen.
 */
#include "keystroke_figures.h"

#include <csignal>
#include <stdexcept>
#include <thread>

#include "measure.h"
#include "round_fixture.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zorfe::bench {
namespace {

using test::PtyOptions;
using test::PtySession;

// The program answers a key with one refresh at once; this long without a byte means
// the screen is still. It is longer than the key decoder's Escape wait, so a key that is
// held back for it is still counted whole.
constexpr int kQuietMs = 60;
// The limit for an awaited answer or prompt. Reaching it ends the measurement instead of adding a
// sample.
constexpr int kDeadlineMs = 10000;
constexpr int kNodes = 4;
constexpr const char* kBackspace = "\x7f";
constexpr const char* kSavePrompt = "Backspace to make changes, ENTER to save";
constexpr const char* kAbortPrompt = "ABORTING FRAGLIST...PRESS <ENTER> TO CONTINUE...";

[[noreturn]] void session_failed(const PtySession& session, const std::string& what) {
    throw std::runtime_error("the terminal session went wrong: " + what + "\nscreen:\n" +
                             session.screen_text());
}

// Reads until no byte has come for kQuietMs.
void settle(PtySession& session) {
    // The byte count before and after a pump tells whether anything came; output arriving in
    // several bursts keeps the loop going until one pump brings nothing.
    for (;;) {
        const std::size_t before = session.bytes_received();
        session.pump_for(kQuietMs);
        if (session.bytes_received() == before) return;
    }
}

// The bytes the program writes in answer to `key` until the screen is still.
double bytes_for(PtySession& session, std::string_view key) {
    // Taken before the key is sent, so that the first byte of the answer counts. The screen must
    // already be still, or late output of the previous key would be added to this one.
    const std::size_t start = session.bytes_received();
    session.send(key);
    if (!session.wait_until([&] { return session.bytes_received() > start; }, kDeadlineMs))
        session_failed(session, "no answer to a key");
    settle(session);
    return static_cast<double>(session.bytes_received() - start);
}

PtyOptions options_for(const std::string& binary) {
    PtyOptions options;
    options.program = binary;
    return options;
}

// Starts a run on the four-node round and assigns the four colours: the frag entry waits
// for the first cell.
void reach_frag_entry(PtySession& session) {
    if (!session.wait_for_text("Do you wish to continue??", kDeadlineMs))
        session_failed(session, "no welcome screen");
    session.send("y");
    if (!session.wait_for_text("Insert Frag Values for Level 2", kDeadlineMs))
        session_failed(session, "no frag screen");
    // Settling first keeps a colour from being sent while the screen is still being drawn; the
    // last settle leaves a quiet screen for the first sample.
    for (const char* key : {"0", "1", "2", "3"}) {
        settle(session);
        session.send(key);
    }
    settle(session);
}

// Two digits for a cell, zero-padded: cell (0, 0) gives "00", cell (1, 2) gives 6 * 13 = "78", and
// cell (3, 3) gives 195 % 100 = "95". The same cell gives the same digits again, so retyping one
// after a Backspace restores the matrix.
std::string cell_digits(int row, int column) {
    const int value = (row * kNodes + column) * 13 % 100;
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Sorts a cell's second digit by what it triggers: (1, 2) is a SecondDigit, (1, 3) a RowTotal and
// (3, 3) the LastCell.
Keystroke completing_kind(int row, int column) {
    if (column < kNodes - 1) return Keystroke::SecondDigit;
    return row < kNodes - 1 ? Keystroke::RowTotal : Keystroke::LastCell;
}

// Types the 16 cells in order, with detours by Backspace that return to the cell where they began.
// One session yields 45 key samples, 21 of them FirstDigit and 13 SecondDigit, but one each for
// BackCell, BackRow and BackFromSave, so the rarer kinds need several sessions for a useful
// median.
void one_keystroke_session(const std::string& binary, const std::string& parent,
                           KeystrokeBytes& out) {
    test::TempDir folder(parent);
    write_file_synced(folder.file(kRoundFileName), four_node_header());
    PtySession session(folder.path(), {"3", "12"}, 25, 80, options_for(binary));
    reach_frag_entry(session);

    // The enumerator's value is the index into the samples, so the enumerators must keep counting
    // from 0 and stay below kKeystrokeKinds.
    auto record = [&](Keystroke kind, std::string_view key) {
        out.samples[static_cast<std::size_t>(kind)].push_back(bytes_for(session, key));
    };
    auto type_cell = [&](int row, int column) {
        const std::string digits = cell_digits(row, column);
        record(Keystroke::FirstDigit, digits.substr(0, 1));
        record(completing_kind(row, column), digits.substr(1, 1));
    };

    for (int row = 0; row < kNodes; ++row) {
        for (int column = 0; column < kNodes; ++column) {
            // Backspace before (1, 2) is begun leads back into (1, 1). That cell is typed again,
            // "65", so that the loop goes on at (1, 2).
            if (row == 1 && column == 2) {
                record(Keystroke::BackCell, kBackspace);
                type_cell(1, 1);
            }
            // From the start of row 2, Backspace leads into (1, 3). Typing its "91" again
            // completes row 1 a second time and gives another RowTotal sample.
            if (row == 2 && column == 0) {
                record(Keystroke::BackRow, kBackspace);
                type_cell(1, kNodes - 1);
            }
            const std::string digits = cell_digits(row, column);
            record(Keystroke::FirstDigit, digits.substr(0, 1));
            // Here the first digit is taken back and typed again: cell (0, 1) is sent as "1",
            // Backspace, "1", "3".
            if ((row == 0 && column == 1) || (row == 2 && column == 2)) {
                record(Keystroke::BackDigit, kBackspace);
                record(Keystroke::FirstDigit, digits.substr(0, 1));
            }
            record(completing_kind(row, column), digits.substr(1, 1));
        }
    }
    // Confirms that typing and detours stayed in step with the program; otherwise the next
    // Backspace would be recorded under the wrong kind.
    if (session.row_text(24).find(kSavePrompt) == std::string::npos)
        session_failed(session, "no save prompt after the last cell");
    record(Keystroke::BackFromSave, kBackspace);
    type_cell(kNodes - 1, kNodes - 1);
    if (session.row_text(24).find(kSavePrompt) == std::string::npos)
        session_failed(session, "no save prompt after the last cell was typed again");

    // A window-size change makes the program trust nothing on the terminal and paint
    // the whole screen again, with every cell of the matrix filled in.
    const std::size_t start = session.bytes_received();
    session.signal(SIGWINCH);
    if (!session.wait_until([&] { return session.bytes_received() > start; }, kDeadlineMs))
        session_failed(session, "no repaint after a window-size change");
    settle(session);
    out.full_repaint.push_back(static_cast<double>(session.bytes_received() - start));

    session.send("\r");
    if (!session.wait_for_text("Enter number of minutes", kDeadlineMs))
        session_failed(session, "Enter at the save prompt did not save");
}

void one_escape_session(const std::string& binary, const std::string& parent, EscapeLatency& out) {
    test::TempDir folder(parent);
    write_file_synced(folder.file(kRoundFileName), four_node_header());
    PtySession session(folder.path(), {"3", "12"}, 25, 80, options_for(binary));
    reach_frag_entry(session);

    // Up as a slow link delivers it: its three bytes 20 ms apart.
    ++out.slow_up_sessions;
    session.send("\x1b");
    // The pause splits the sequence, so that the program may first see a lone Escape byte and must
    // decide whether more is coming.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    session.send("[");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    session.send("A");
    settle(session);
    // Extra time for a wrongly recognised Escape to bring up its prompt before the screen is
    // judged.
    session.pump_for(100);
    const bool kept = session.row_text(24).find(kAbortPrompt) == std::string::npos;
    if (kept) ++out.slow_up_kept;
    // With the abort prompt up there is no entry left to time, so such a session adds no latency
    // samples and both vectors can be shorter than slow_up_sessions.
    if (!kept) return;

    const std::string before = session.screen_text();
    // The clock starts before the write, so the delay covers the key's whole way to the screen
    // that is read back.
    auto start = Clock::now();
    session.send("5");
    if (!session.wait_until([&] { return session.screen_text() != before; }, kDeadlineMs))
        session_failed(session, "a digit was not echoed after the slow Up");
    out.digit_ms.push_back(milliseconds_between(start, Clock::now()));
    // The digit's output must be over before Escape is timed.
    settle(session);

    start = Clock::now();
    session.send("\x1b");
    if (!session.wait_until(
            [&] { return session.row_text(24).find(kAbortPrompt) != std::string::npos; },
            kDeadlineMs))
        session_failed(session, "no abort prompt after Escape");
    out.escape_ms.push_back(milliseconds_between(start, Clock::now()));

    session.send("\r");
    if (!session.wait_for_text("<ESC> hit, aborting level...", kDeadlineMs))
        session_failed(session, "Enter at the abort prompt did not abandon the level");
    session.send(" ");
    // The exit status is checked too, which shows that the Escape really abandoned the level and
    // did not merely draw the prompt.
    if (session.wait_exit(kDeadlineMs) != 1)
        session_failed(session, "abandoning the level did not end with status 1");
}

}  // namespace

const char* keystroke_label(Keystroke kind) {
    switch (kind) {
        case Keystroke::FirstDigit:
            return "first digit of a cell";
        case Keystroke::SecondDigit:
            return "second digit (next marker)";
        case Keystroke::RowTotal:
            return "key completing a row (total)";
        case Keystroke::LastCell:
            return "last cell (total, save prompt)";
        case Keystroke::BackDigit:
            return "Backspace: takes back a digit";
        case Keystroke::BackCell:
            return "Backspace: back one cell";
        case Keystroke::BackRow:
            return "Backspace: back into row above";
        case Keystroke::BackFromSave:
            return "Backspace at the save prompt";
    }
    return "?";
}

KeystrokeBytes measure_keystroke_bytes(const std::string& binary, const std::string& parent,
                                       int sessions) {
    KeystrokeBytes out;
    for (int i = 0; i < sessions; ++i) one_keystroke_session(binary, parent, out);
    return out;
}

EscapeLatency measure_escape_latency(const std::string& binary, const std::string& parent,
                                     int sessions) {
    EscapeLatency out;
    for (int i = 0; i < sessions; ++i) one_escape_session(binary, parent, out);
    return out;
}

}  // namespace zorfe::bench
