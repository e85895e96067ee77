// A small program on the terminal backend for the pseudo-terminal tests: it shows every
// colour, blink and a few code page 437 glyphs, then lists the key codes it reads, so
// that a test sees exactly what the console makes of the bytes a terminal sends.
//
//   terminal_probe            colours, glyphs, then "keys:" and each key code read
//   terminal_probe --no-sighup   the same, with the hang-up signal ignored, so that only
//                                a failing read can notice that the terminal went away
//
// 'q' ends with status 0, 'l' reads a number as a line and shows it; 'e' and 'z' make
// the changes at the screen's edges of probe_screen.h.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/signals.h"
#include "console/terminal_backend.h"
#include "probe_screen.h"

int main(int argc, char** argv) {
    zorfe::install_signal_handlers();
    if (argc > 1 && std::strcmp(argv[1], "--no-sighup") == 0) std::signal(SIGHUP, SIG_IGN);
    int status = 0;
    int signal_number = 0;
    {
        try {
            zorfe::TerminalBackend backend;
            zorfe::Console console(backend);
            try {
                zorfe::test::draw_probe_screen(console);
                for (;;) {
                    const uint8_t key = console.read_key();
                    if (key == 'q') break;
                    if (key == 'e' || key == 'z') {
                        if (key == 'e') zorfe::test::change_last_column_then_left_of_it(console);
                        if (key == 'z') zorfe::test::change_bottom_right_cell(console);
                        continue;
                    }
                    if (key == 'l') {
                        int16_t value = 0;
                        console.stdout_print("\r\nline: ");
                        if (console.stdin_scan_int(value) == zorfe::ScanResult::Stored)
                            console.stdout_print("got %d\r\n", value);
                        continue;
                    }
                    console.console_print(" %d", key);
                }
            } catch (const zorfe::Interrupted& interrupted) {
                signal_number = interrupted.signal;
            } catch (const zorfe::InputEnded&) {
                status = 3;
            }
            backend.finish(console.screen(), zorfe::Backend::LastScreen::kept);
            // As the program says how its run ended, on the line below the last screen.
            if (signal_number == 0) std::fprintf(stderr, "terminal_probe: ended\n");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "terminal_probe: %s\n", error.what());
            return 2;
        }
    }
    if (signal_number != 0) zorfe::raise_default(signal_number);
    return status;
}
