// A small program on the terminal backend for the pseudo-terminal tests: it shows every
// colour, blink and a few code page 437 glyphs, then lists the key codes it reads, so
// that a test sees exactly what the console makes of the bytes a terminal sends.
//
//   terminal_probe            colours, glyphs, then "keys:" and each key code read
//   terminal_probe --no-sighup   the same, with the hang-up signal ignored, so that only
//                                a failing read can notice that the terminal went away
//
// 'q' ends with status 0, 'l' reads a number as a line and shows it.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/signals.h"
#include "console/terminal_backend.h"

namespace {

void draw(zorfe::Console& console) {
    for (int colour = 0; colour < 16; ++colour) {
        console.set_text_colour(colour);
        console.console_putc(static_cast<uint8_t>('A' + colour));
    }
    console.console_print("\r\n");
    console.set_text_colour(15);
    for (int background = 0; background < 8; ++background) {
        console.set_text_background(background);
        console.console_putc(static_cast<uint8_t>('a' + background));
    }
    console.set_text_background(0);
    console.console_print("\r\n");
    console.set_text_colour(12 + 128);
    console.console_putc('B');
    console.set_text_colour(7);
    console.console_print("N\r\n");
    console.console_print("\xC9\xCD\xBB\xBA\xDB\xB0\xB1\xB2\x01\xFE\r\n\r\n");
    console.console_print("keys:");
}

}  // namespace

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
                draw(console);
                for (;;) {
                    const uint8_t key = console.read_key();
                    if (key == 'q') break;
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
            backend.finish(console.screen());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "terminal_probe: %s\n", error.what());
            return 2;
        }
    }
    if (signal_number != 0) zorfe::raise_default(signal_number);
    return status;
}
