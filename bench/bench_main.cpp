// zorfe's benchmark: prints the four figures of what a run costs (terminal bytes per
// keystroke, Escape latency, a whole level in script mode, the header update on a long
// round file), each a median over repeated runs beside its reference, and exits 0.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "keystroke_figures.h"
#include "measure.h"
#include "script_figures.h"

namespace zorfe::bench {
namespace {

struct Options {
    std::string binary = ZORFE_BENCH_BINARY;
    std::string folder;       // where the script-mode runs keep their round files
    std::string disk_folder;  // a second folder to repeat figures 3 and 4 in, if any
    int runs = 21;
    std::string figures = "1234";  // which figures to measure
    bool wants(char figure) const { return figures.find(figure) != std::string::npos; }
};

void usage() {
    std::printf(
        "usage: zorfe_bench [--runs N] [--figures LIST] [--dir FOLDER] [--disk-dir FOLDER]\n"
        "                   [--binary PATH]\n"
        "  --runs N           repetitions of every measurement (default 21)\n"
        "  --figures LIST     the figures to measure, e.g. 34 (default 1234)\n"
        "  --dir FOLDER       folder for the round files of figures 3 and 4 (default\n"
        "                     /dev/shm when it exists, else the temporary folder)\n"
        "  --disk-dir FOLDER  repeat figures 3 and 4 there too (e.g. a folder on disk)\n"
        "  --binary PATH      the zorfe to measure (default: the one built beside it)\n");
}

std::string default_folder() {
    if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* temp = std::getenv("TMPDIR");
    return temp && *temp ? temp : "/tmp";
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--runs" && has_value) {
            options.runs = std::atoi(argv[++i]);
            if (options.runs < 1 || options.runs > 1000) return false;
        } else if (arg == "--figures" && has_value) {
            options.figures = argv[++i];
        } else if (arg == "--dir" && has_value) {
            options.folder = argv[++i];
        } else if (arg == "--disk-dir" && has_value) {
            options.disk_folder = argv[++i];
        } else if (arg == "--binary" && has_value) {
            options.binary = argv[++i];
        } else {
            return false;
        }
    }
    if (options.folder.empty()) options.folder = default_folder();
    options.binary = std::filesystem::absolute(options.binary).string();
    return true;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

double largest(const std::vector<double>& values) {
    double out = 0;
    for (double v : values) out = v > out ? v : out;
    return out;
}

void print_keystrokes(const KeystrokeBytes& figures) {
    const double repaint = median(figures.full_repaint);
    std::printf(
        "\n1. Terminal bytes per keystroke during frag entry (80 x 25 pseudo-terminal,\n"
        "   TERM=xterm-256color, UTF-8; bytes until the screen is still)\n");
    std::printf("   %-34s %7s %6s %6s %8s  %s\n", "keystroke", "samples", "bytes", "(max)",
                "repaint", "target");
    for (std::size_t k = 0; k < kKeystrokeKinds; ++k) {
        const auto kind = static_cast<Keystroke>(k);
        const double bytes = median(figures.samples[k]);
        const double limit = kind == Keystroke::FirstDigit ? 16 : 160;
        const bool met = bytes <= limit && bytes * 10 <= repaint;
        std::printf("   %-34s %7zu %6.0f %6.0f %7.1f%%  <= %.0f and <= 10%%: %s\n",
                    keystroke_label(kind), figures.samples[k].size(), bytes,
                    largest(figures.samples[k]), 100 * bytes / repaint, limit, verdict(met));
    }
    std::printf("   %-34s %7zu %6.0f %6.0f %7.1f%%  (reference)\n", "full repaint (window change)",
                figures.full_repaint.size(), repaint, largest(figures.full_repaint), 100.0);
}

void print_escape(const EscapeLatency& figures) {
    const double escape = median(figures.escape_ms);
    const double digit = median(figures.digit_ms);
    std::printf(
        "\n2. Escape latency during frag entry (write to the pseudo-terminal -> on screen)\n");
    std::printf("   %-34s %7zu %7.1f ms %6.2f x  <= 60 ms: %s (slowest %.1f ms)\n",
                "Escape -> abort prompt", figures.escape_ms.size(), escape, escape / digit,
                verdict(escape <= 60), largest(figures.escape_ms));
    std::printf("   %-34s %7zu %7.1f ms %6.2f x  (reference)\n", "digit -> its echo",
                figures.digit_ms.size(), digit, 1.0);
    std::printf("   Up sent as ESC, [, A 20 ms apart kept the level in %d of %d sessions: %s\n",
                figures.slow_up_kept, figures.slow_up_sessions,
                verdict(figures.slow_up_kept == figures.slow_up_sessions));
}

void print_whole_level(const WholeLevel& figures, const std::string& folder) {
    const double zorfe_ms = median(figures.zorfe_ms);
    const double true_ms = median(figures.true_ms);
    const double rss = median(figures.zorfe_rss_kib);
    std::printf(
        "\n3. A whole level in script mode (the first run of round 12 of tournament 3),\n"
        "   round file in %s (%s)\n",
        folder.c_str(), file_system_of(folder).c_str());
    std::printf("   %-34s %7zu %7.2f ms %6.2f x  <= 2 x: %s\n", "zorfe 3 12 < first run",
                figures.zorfe_ms.size(), zorfe_ms, zorfe_ms / true_ms,
                verdict(zorfe_ms <= 2 * true_ms));
    std::printf("   %-34s %7zu %7.2f ms %6.2f x  (reference)\n", "/bin/true, started the same way",
                figures.true_ms.size(), true_ms, 1.0);
    std::printf("   %-34s %7zu %7.0f KiB %5.2f x  < 4096 KiB: %s\n", "zorfe peak memory (max RSS)",
                figures.zorfe_rss_kib.size(), rss, rss / median(figures.true_rss_kib),
                verdict(rss < 4096));
    std::printf("   %-34s %7zu %7.0f KiB %5.2f x  (reference)\n", "/bin/true peak memory",
                figures.true_rss_kib.size(), median(figures.true_rss_kib), 1.0);
}

void print_header_update(const HeaderUpdate& figures, const std::string& folder) {
    const double one = median(figures.one_block_ms);
    const double many = median(figures.many_blocks_ms);
    const double growth = median(figures.growth_ms);
    std::printf(
        "\n4. Header update against the round file's size (a later run of that round),\n"
        "   round file in %s (%s)\n",
        folder.c_str(), file_system_of(folder).c_str());
    std::printf("   %-34s %7zu %7.2f ms %6.2f x  <= 1.2 x: %s\n",
                "10,000 blocks, field 10000->10001", figures.many_blocks_ms.size(), many,
                many / one, verdict(many <= 1.2 * one));
    std::printf("   %-34s %7zu %7.2f ms %6.2f x  (reference)\n", "1 block, field 1->2",
                figures.one_block_ms.size(), one, 1.0);
    std::printf("   %-34s %7zu %7.2f ms %6.2f x  (reported)\n", "9,999 blocks, field 9999->10000",
                figures.growth_ms.size(), growth, growth / one);
    std::printf("   (the 10,000-block file holds %zu bytes)\n", figures.many_blocks_bytes);
}

void run(const Options& options) {
    std::printf("zorfe benchmark: %s\n", options.binary.c_str());
    std::printf(
        "every figure is the median of %d runs; ratios are against the reference\n"
        "measured in the same run\n",
        options.runs);
    std::fflush(stdout);

    if (options.wants('1')) {
        print_keystrokes(measure_keystroke_bytes(options.binary, default_folder(), options.runs));
        std::fflush(stdout);
    }
    if (options.wants('2')) {
        print_escape(measure_escape_latency(options.binary, default_folder(), options.runs));
        std::fflush(stdout);
    }
    for (const std::string& folder : {options.folder, options.disk_folder}) {
        if (folder.empty()) continue;
        if (options.wants('3')) {
            print_whole_level(measure_whole_level(options.binary, folder, options.runs), folder);
            std::fflush(stdout);
        }
        if (options.wants('4')) {
            print_header_update(measure_header_update(options.binary, folder, options.runs),
                                folder);
            std::fflush(stdout);
        }
    }
}

}  // namespace
}  // namespace zorfe::bench

int main(int argc, char** argv) {
    zorfe::bench::Options options;
    if (!zorfe::bench::parse(argc, argv, options)) {
        zorfe::bench::usage();
        return 2;
    }
    try {
        zorfe::bench::run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorfe_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
