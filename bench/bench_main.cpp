// zorfe's benchmark: measures what a run costs (terminal bytes per keystroke, Escape
// latency, a whole level in script mode in both link modes, its instructions, the header
// update on a long round file, reading a season back, a run's reading of a long round
// file), each beside a reference measured
// in the same run, prints the figures as Markdown tables and, when asked, writes them
// into docs/performance.md between its marker comments. It exits 0 whether or not a
// target is met.
#include <elf.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "append_reading.h"
#include "edit_figures.h"
#include "figures_file.h"
#include "instruction_count.h"
#include "keystroke_figures.h"
#include "measure.h"
#include "reading_figures.h"
#include "round_fixture.h"
#include "script_figures.h"
#include "support/temp_dir.h"

namespace zorfe::bench {
namespace {

// A zorfe binary and the hello-world it is measured against. In Options::other both paths are
// empty when no second build was given, and parse refuses one without the other. The plain
// reference is found by name alone: for a hello at /b/hello it must stand at /b/hello_plain.
struct Build {
    std::string zorfe, hello;
    // The hello-world without the C++ streams, built beside `hello`: the reference that
    // the instruction count subtracts.
    std::string plain_hello() const { return hello + "_plain"; }
};

// Filled by parse and read by run. The first build starts from paths fixed at compile time, while
// `folder` starts empty, which parse takes as a request for the default folder.
struct Options {
    Build build{ZORFE_BENCH_BINARY, ZORFE_BENCH_HELLO};
    Build other;              // a second build, linked the other way (optional)
    std::string folder;       // where the script-mode runs keep their round files
    std::string disk_folder;  // a second folder to repeat the whole-run figures in, if any
    std::string into;         // the page to write the figures into, if any
    // parse keeps this within 1 to 1000, so there is at least one kept sample behind each median.
    int runs = 21;
    // Each character selects one figure, and wants() just looks for it. The order here does not
    // matter: "63" measures figure 3 and then 6, because run tests them in its own order.
    // Characters outside 1 to 8 select nothing and raise no error.
    std::string figures = "12345678";
    bool wants(char figure) const { return figures.find(figure) != std::string::npos; }
};

// The defaults in this text are written out by hand, so a change to Options, default_folder or the
// option names in parse has to be repeated here.
void usage() {
    std::printf(
        "usage: zorfe_bench [--runs N] [--figures LIST] [--dir FOLDER] [--disk-dir FOLDER]\n"
        "                   [--binary PATH --hello PATH] [--other-binary PATH --other-hello PATH]\n"
        "                   [--into PATH]\n"
        "  --runs N           repetitions of every measurement (default 21)\n"
        "  --figures LIST     the figures to measure, e.g. 36 (default 12345678)\n"
        "  --dir FOLDER       folder for the round files of the whole-run figures (default\n"
        "                     /dev/shm when it exists, else the temporary folder)\n"
        "  --disk-dir FOLDER  repeat figures 3, 5 and 7 there too (e.g. a folder on disk)\n"
        "  --binary, --hello  the zorfe to measure and its hello-world reference (default:\n"
        "                     those built beside the benchmark); the instruction count\n"
        "                     takes the hello-world without streams, PATH_plain, beside it\n"
        "  --other-binary, --other-hello  a second zorfe, linked the other way, and its\n"
        "                     hello-world, for figures 3 and 4\n"
        "  --into PATH        write the figures into PATH between its marker comments\n");
}

// A writable /dev/shm comes first because on Linux it is normally held in memory, which keeps disk
// speed out of the timings. A TMPDIR that is set but empty counts as unset. Figures 1 and 2 call
// this directly, so --dir does not move them.
std::string default_folder() {
    if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* temp = std::getenv("TMPDIR");
    return temp && *temp ? temp : "/tmp";
}

// Reads the arguments as pairs of an option and its value; a repeated option takes its last value.
// On false the options may be half filled, so the caller must not use them.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tested before argv is stepped past the option, so the value read below exists. It also
        // means that a lone word such as --help ends in the usage text.
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--runs") {
            options.runs = std::atoi(value.c_str());
            // atoi gives 0 for text that does not start with a number, so the lower bound turns
            // that away too. A number with letters after it, such as 12x, is read as 12.
            if (options.runs < 1 || options.runs > 1000) return false;
        } else if (arg == "--figures") {
            options.figures = value;
        } else if (arg == "--dir") {
            options.folder = value;
        } else if (arg == "--disk-dir") {
            options.disk_folder = value;
        } else if (arg == "--binary") {
            options.build.zorfe = value;
        } else if (arg == "--hello") {
            options.build.hello = value;
        } else if (arg == "--other-binary") {
            options.other.zorfe = value;
        } else if (arg == "--other-hello") {
            options.other.hello = value;
        } else if (arg == "--into") {
            options.into = value;
        } else {
            return false;
        }
    }
    // Done after the loop, so that /dev/shm or the temporary folder is looked up only if no --dir
    // came, wherever it stood among the arguments.
    if (options.folder.empty()) options.folder = default_folder();
    // run looks at other.zorfe alone to decide on a second build, so half a pair would either be
    // dropped silently or be measured without a reference.
    if (options.other.zorfe.empty() != options.other.hello.empty()) return false;
    // The programs are started with a temporary folder as their working directory, where a
    // relative path such as build/zorfe would no longer lead to the binary. Empty paths are left
    // alone, because an empty other.zorfe is what marks the second build as not given.
    for (std::string* path :
         {&options.build.zorfe, &options.build.hello, &options.other.zorfe, &options.other.hello})
        if (!path->empty()) *path = std::filesystem::absolute(*path).string();
    return true;
}

// ---------------------------------------------------------------------------------------
// Text of the tables.

std::string number(double value, int decimals) {
    // The number of decimals is passed through the asterisk: number(3.14159, 2) gives "3.14".
    // snprintf cuts off text that would not fit the buffer instead of writing past it.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Puts the commas in from the right, so that an insertion does not shift the places still to come:
// 1234567 becomes 1234,567 at place 4 and 1,234,567 at place 1. The sign is added last, since
// counting it as a digit would turn -250 into "-,250".
std::string thousands(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Stopping above 0 keeps a comma from leading the number: 250 starts at place 0 and is left as
    // it is.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (value < 0 ? "-" : "") + digits;
}

std::string ms(double value) { return number(value, value < 10 ? 2 : 1) + " ms"; }
std::string times(double ratio) { return number(ratio, 2) + " ×"; }
const char* verdict(bool met) { return met ? "met" : "**missed**"; }

// Starts from 0, which suits the times and byte counts passed here, and gives 0 for an empty list.
double largest(const std::vector<double>& values) {
    double out = 0;
    for (double v : values) out = v > out ? v : out;
    return out;
}

// How the program is linked, from its ELF program headers: an interpreter means shared
// libraries.
std::string link_mode(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Read as the 64-bit ELF header. A file that cannot be opened, is shorter than the header or
    // lacks the ELF magic bytes is reported as "unknown" and does not stop the benchmark.
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "unknown";
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr program{};
        // The step between entries is the size that the file itself states, not the size of the
        // struct. With a table at 64 and entries of 56 bytes, entry 2 is read at 64 + 2 × 56 =
        // 176.
        file.seekg(static_cast<std::streamoff>(header.e_phoff +
                                               static_cast<Elf64_Off>(i) * header.e_phentsize));
        // A table that breaks off gives "unknown", so "static" is claimed only after every program
        // header was read without finding an interpreter.
        if (!file.read(reinterpret_cast<char*>(&program), sizeof program)) return "unknown";
        if (program.p_type == PT_INTERP) return "shared libraries";
    }
    return "static";
}

// Returns what follows the colon on the first line that begins with the key and has a colon:
// "model name : X" gives "X". A file that cannot be opened yields no lines and so ends in
// "unknown", as does a key that is not there.
std::string first_line_of(const std::string& path, const std::string& key) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test that does not scan the rest.
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
    return "unknown";
}

// Describes the machine for the opening sentence of the figures. The compiler named at the end is
// the one that built this benchmark, which need not be the one behind a binary given with
// --binary. Where /proc/cpuinfo has no "model name" line, the processor reads "unknown".
std::string machine() {
    // Zeroed first, so that a failed uname leaves empty strings and not stray bytes.
    utsname names{};
    ::uname(&names);
    return std::string(names.sysname) + " " + names.release + " " + names.machine + ", " +
           first_line_of("/proc/cpuinfo", "model name") + ", " +
           std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " processors online; built by " +
           "GCC " + __VERSION__;
}

// ---------------------------------------------------------------------------------------
// The figures.

std::string keystroke_table(const KeystrokeBytes& figures) {
    // The median full repaint is what each keystroke's share is taken of: 40 bytes against a
    // repaint of 2,000 prints as 2.0 %.
    const double repaint = median(figures.full_repaint);
    std::string out =
        "**Terminal bytes per keystroke during frag entry** (80 × 25 pseudo-terminal, "
        "`TERM=xterm-256color`, UTF-8; the bytes after one key until nothing more arrives "
        "for 60 ms):\n\n"
        "| keystroke | bytes (median) | largest | of a full repaint | target | |\n"
        "|---|---:|---:|---:|---|---|\n";
    // The samples are indexed by the number of the Keystroke value, so the enumerators must run
    // from 0 without gaps up to kKeystrokeKinds.
    for (std::size_t k = 0; k < kKeystrokeKinds; ++k) {
        const auto kind = static_cast<Keystroke>(k);
        const double bytes = median(figures.samples[k]);
        // The first digit has a limit ten times tighter than the other keystrokes. The verdict
        // goes by the median; the largest sample is printed but not judged.
        const double limit = kind == Keystroke::FirstDigit ? 16 : 160;
        out += std::string("| ") + keystroke_label(kind) + " | " + number(bytes, 0) + " | " +
               number(largest(figures.samples[k]), 0) + " | " + number(100 * bytes / repaint, 1) +
               " % | ≤ " + number(limit, 0) + " | " + verdict(bytes <= limit) + " |\n";
    }
    out += "| full repaint (reference) | " + number(repaint, 0) + " | " +
           number(largest(figures.full_repaint), 0) + " | 100 % | | |\n";
    return out;
}

// The target is an absolute one, a median of at most 60 ms. The ratio to a digit's echo shows how
// much of that is Escape's own delay and is not judged, and neither is the count of slow Up keys.
std::string escape_table(const EscapeLatency& figures) {
    const double escape = median(figures.escape_ms);
    const double digit = median(figures.digit_ms);
    return "**Escape latency** (Escape written to the pseudo-terminal during frag entry, to the "
           "abort prompt on the screen; the reference is a digit, to its echo):\n\n"
           "| | median | slowest | ratio | target | |\n|---|---:|---:|---:|---|---|\n"
           "| Escape to the abort prompt | " +
           ms(escape) + " | " + ms(largest(figures.escape_ms)) + " | " +
           times(median_ratio(figures.escape_ms, figures.digit_ms)) + " | ≤ 60 ms | " +
           verdict(escape <= 60) + " |\n| a digit to its echo (reference) | " + ms(digit) + " | " +
           ms(largest(figures.digit_ms)) + " | 1 × | | |\n\n" +
           "An Up key sent as its three bytes 20 ms apart stayed Up in " +
           std::to_string(figures.slow_up_kept) + " sessions of " +
           std::to_string(figures.slow_up_sessions) + ".\n";
}

// `judged`: against the hello-world of the target; otherwise a figure only reported.
std::string whole_level_rows(const WholeLevel& figures, const std::string& mode,
                             const std::string& where, bool judged = true) {
    // Taken pair by pair, so it can differ from the quotient of the two medians printed beside it.
    // Times of 10, 12 and 30 ms against 10, 8 and 20 give ratios 1, 1.5 and 1.5, so 1.5 is shown,
    // while the medians 12 and 10 would suggest 1.2.
    const double ratio = median_ratio(figures.zorfe_ms, figures.hello_ms);
    // Memory is judged by difference, not by ratio: 2,300 KiB against 1,500 is 800 KiB more and
    // meets the limit of 1,024.
    const double rss = median(figures.zorfe_rss_kib);
    const double hello_rss = median(figures.hello_rss_kib);
    const std::string reported = "reported";
    return "| " + mode + ", " + where +
           (judged ? "" : ", against the hello-world without streams") + " | " +
           ms(median(figures.zorfe_ms)) + " | " + ms(median(figures.hello_ms)) + " | " +
           times(ratio) + " | " + (judged ? verdict(ratio <= 1.3) : reported) + " | " +
           number(rss, 0) + " KiB | " + number(hello_rss, 0) + " KiB | " +
           number(rss - hello_rss, 0) + " KiB | " +
           (judged ? verdict(rss - hello_rss <= 1024) : reported) + " |\n";
}

// The nine columns must match the cells that whole_level_rows writes. The targets of 1.3 × and 1
// MiB in the text are compared there as separate numbers, so the two have to change together.
std::string whole_level_header() {
    return "**A whole level in script mode** (the first run of round 12 of tournament 3: four "
           "entrants registered, two nodes, one level recorded; from the process start to its "
           "reaped exit; the ratio is the median of the ratios of paired runs; peak memory is "
           "the `ru_maxrss` of the reaped process). Target: within 1.3 × the hello-world's "
           "time and within 1 MiB of its peak memory. The hello-world writes its line through "
           "the C++ streams, as a C++ hello-world does; zorfe does not use them, and the last "
           "rows set it beside the hello-world that writes through the C library instead.\n\n"
           "| link mode, round file on | zorfe | hello-world | ratio | | zorfe peak | "
           "hello-world peak | difference | |\n"
           "|---|---:|---:|---:|---|---:|---:|---:|---|\n";
}

// Counts each program once, whatever --runs says. The input is that of a first run and the folder
// is new, so zorfe finds no round file there and does the whole work of starting one.
std::string instructions_rows(const Build& build) {
    test::TempDir folder;
    const std::string input = folder.file("input");
    write_file_synced(input, first_run_input());
    const auto zorfe = count_instructions(build.zorfe, {"3", "12"}, folder.path(), input);
    // The reference gets the same arguments, folder and input as zorfe, so that those do not add
    // to the difference.
    const auto hello = count_instructions(build.plain_hello(), {"3", "12"}, folder.path(), input);
    // Without a count the table still gets a row saying so, and the other figures go on.
    if (!zorfe || !hello)
        return "| " + link_mode(build.zorfe) + " | not measured (no valgrind) | | | | |\n";
    // What is left after the start-up and end that both programs share. With 900,000 against
    // 700,000 instructions, zorfe's own 200,000 would meet the target.
    const long long own = *zorfe - *hello;
    return "| " + link_mode(build.zorfe) + " | " + thousands(*zorfe) + " | " + thousands(*hello) +
           " | " + thousands(own) + " | ≤ 250,000 | " + verdict(own <= 250000) + " |\n";
}

// Both ratios are taken against the one-block file. Only the first is judged: going from 10000 to
// 10001 keeps the field's width, as 1 to 2 does, while 9999 to 10000 makes the field a digit
// longer, so that case stands apart and is just reported.
std::string header_update_rows(const HeaderUpdate& figures, const std::string& where) {
    const double many = median_ratio(figures.many_blocks_ms, figures.one_block_ms);
    const double growth = median_ratio(figures.growth_ms, figures.one_block_ms);
    return "| 10,000 blocks, field 10000 to 10001, " + where + " | " +
           ms(median(figures.many_blocks_ms)) + " | " + times(many) + " | ≤ 1.2 × | " +
           verdict(many <= 1.2) + " |\n" + "| 1 block, field 1 to 2 (reference), " + where + " | " +
           ms(median(figures.one_block_ms)) + " | 1 × | | |\n" +
           "| 9,999 blocks, field 9999 to 10000, " + where + " | " + ms(median(figures.growth_ms)) +
           " | " + times(growth) + " | reported | |\n";
}

std::string kib(double value) { return number(value, 0) + " KiB"; }

// A report's peak memory on the season beside its peak on short files and on fewer files.
// The page keeps, besides its charts' lines (at most a few hundred KiB each), eight bytes
// a level of each file being read, a few files at a time: bounded, but not by 1 MiB.
std::string memory_row(const std::string& what, const Memory& memory, bool page) {
    const double season = median(memory.season_kib);
    const double short_files = median(memory.short_files_kib);
    const double few_files = median(memory.few_files_kib);
    // The wider allowance covers growth with the levels alone; growth with the number of files is
    // held to 1,024 KiB for the page as well. A page at 9,000 KiB beside 6,000 for short files and
    // 8,500 for few files passes both, while another format with these peaks would miss the first.
    const double levels_allowance = page ? 4096 : 1024;
    return "| " + what + " | " + kib(season) + " | " + kib(short_files) + " | " + kib(few_files) +
           " | within " + (page ? "4 MiB" : "1 MiB") + " of the first, 1 MiB of the second | " +
           verdict(season <= short_files + levels_allowance && season <= few_files + 1024) + " |\n";
}

// Writes two tables, times first and peak memory after. The season rows are compared with `wc -l`
// and --check on the whole season, the single-file rows with the same two on that one file, so the
// two sets of references must not be mixed.
std::string reading_table(const SeasonReading& figures) {
    const double mb = static_cast<double>(figures.bytes) / 1e6;
    const double wc = median(figures.wc_ms);
    const double check = median(figures.check_ms);
    const double check_ratio = median_ratio(figures.check_ms, figures.wc_ms);
    // Bytes over seconds, in units of 10^9: 500 MB checked in 250 ms is 2 GB/s. The --check row
    // has to meet both this speed and the ratio to `wc -l`.
    const double speed = static_cast<double>(figures.bytes) / (check / 1e3) / 1e9;
    std::string out =
        "**Reading a season back** (" + std::to_string(figures.files) +
        " round files of four nodes and " + thousands(figures.one_file_runs) + " runs each, " +
        number(mb, 1) +
        " MB together, on tmpfs; the reference is `wc -l` on the same files; each ratio is the "
        "median of the ratios of paired runs):\n\n"
        "| | time | against `wc -l` | against `--check` | target | |\n"
        "|---|---:|---:|---:|---|---|\n"
        "| `wc -l` (reference) | " +
        ms(wc) + " | 1 × | | | |\n" + "| `zorfe --check`, " + number(speed, 2) + " GB/s | " +
        ms(check) + " | " + times(check_ratio) + " | 1 × | ≥ 1 GB/s, ≤ 4 × | " +
        verdict(speed >= 1 && check_ratio <= 4) + " |\n";
    // standings_ms, and standings_memory further down, run parallel to kStandingsFormats, so the
    // index alone ties a figure to its format.
    for (std::size_t f = 0; f < kStandingsFormats.size(); ++f) {
        const std::string format = kStandingsFormats[f];
        const double ratio = median_ratio(figures.standings_ms[f], figures.wc_ms);
        const double against_check = median_ratio(figures.standings_ms[f], figures.check_ms);
        // The page is held to 4 × the time of `wc -l`, the other formats to 1.2 × that of --check.
        // Both ratios are printed in either case.
        const bool page = format == "html";
        out += "| `zorfe --standings --format=" + format + "` | " +
               ms(median(figures.standings_ms[f])) + " | " + times(ratio) + " | " +
               times(against_check) + " | " +
               (page ? std::string("≤ 4 × `wc -l`") : std::string("≤ 1.2 × `--check`")) + " | " +
               verdict(page ? ratio <= 4 : against_check <= 1.2) + " |\n";
    }
    // The ratings are worked out level by level in order, beside the reading.
    const double rated_ratio = median_ratio(figures.ratings_ms, figures.check_ms);
    // Judged against --check; the ratio to `wc -l` is there for comparison with the rows above.
    out += "| `zorfe --standings --ratings` | " + ms(median(figures.ratings_ms)) + " | " +
           times(median_ratio(figures.ratings_ms, figures.wc_ms)) + " | " + times(rated_ratio) +
           " | ≤ 2 × `--check` | " + verdict(rated_ratio <= 2) + " |\n";
    const double page_mb = static_cast<double>(figures.page_bytes) / 1e6;
    out += "| the standings page of the season | " + number(page_mb, 1) + " MB | | | ≤ 16 MB | " +
           verdict(figures.page_bytes <= (std::size_t{16} << 20)) + " |\n";
    // Per byte: the damaged files are a little smaller than the sound ones.
    const double per_byte = median_ratio(figures.damaged_ms, figures.clean_ms) *
                            static_cast<double>(figures.bytes) /
                            static_cast<double>(figures.damaged_bytes);
    // The time ratio is scaled by the sound bytes over the damaged ones. A ratio of 1.02 with 500
    // MB against 490 comes to about 1.04 per byte, which is within the 1.05 allowed.
    out += "| `--check` on the season damaged throughout, per byte | " +
           ms(median(figures.damaged_ms)) + " | | " + times(per_byte) +
           " of the sound season | ≤ 1 ×, with 5 % for noise | " + verdict(per_byte <= 1.05) +
           " |\n";
    const double one_check = median(figures.one_check_ms);
    const std::string one_file = "one file of the season (" +
                                 number(static_cast<double>(figures.one_file_bytes) / 1e6, 1) +
                                 " MB)";
    out += "| `zorfe --check` on " + one_file + ", on one thread, " +
           number(static_cast<double>(figures.one_file_bytes) / (one_check / 1e3) / 1e9, 2) +
           " GB/s | " + ms(one_check) + " | " +
           times(median_ratio(figures.one_check_ms, figures.one_wc_ms)) + " | 1 × | reported | |\n";
    // One row for each --levels format, timed against --check on the same single file. levels_ms
    // is indexed in the order of kLevelsFormats.
    for (std::size_t f = 0; f < kLevelsFormats.size(); ++f) {
        const double against_check = median_ratio(figures.levels_ms[f], figures.one_check_ms);
        out += std::string("| `zorfe --levels --format=") + kLevelsFormats[f] + "` on " + one_file +
               " | " + ms(median(figures.levels_ms[f])) + " | " +
               times(median_ratio(figures.levels_ms[f], figures.one_wc_ms)) + " | " +
               times(against_check) + " | ≤ 1.5 × `--check` | " + verdict(against_check <= 1.5) +
               " |\n";
    }
    // The leading line break leaves a blank line after the last row above, without which Markdown
    // would take this heading as one more row of that table.
    out +=
        "\n**Peak memory of the reports** (the `ru_maxrss` of the reaped process; on the "
        "season beside as many files of one level each, and beside fewer of the season's files "
        "(twice as many as are read side by side), so that it grows neither with the levels nor "
        "with the files; the page keeps eight bytes a level of each file being read, for its "
        "charts):"
        "\n\n| | the season | " +
        std::to_string(figures.files) + " files of one level | the first " +
        std::to_string(figures.few_files) +
        " files of the season | target | |\n|---|---:|---:|---:|---|---|\n";
    out += memory_row("`--check`", figures.check_memory, false);
    for (std::size_t f = 0; f < kStandingsFormats.size(); ++f)
        out += memory_row(std::string("`--standings --format=") + kStandingsFormats[f] + "`",
                          figures.standings_memory[f], std::string(kStandingsFormats[f]) == "html");
    out +=
        "\nThe damaged season is the same files, of the same sizes, with a row total one off in "
        "every thousandth block and a tab for a blank in every thousandth block between them. "
        "`--levels` is measured on the first file of the season, beside `wc -l` and `--check` "
        "on that file.\n";
    return out;
}

// Gives three rows for one folder: the copy as reference, then the correction and the removal,
// each timed against that copy.
std::string edit_rows(const LevelEdits& figures, const std::string& where) {
    // Within 2.5 x the copy's time, and the peak memory within 1 MiB of the same edit of a
    // file of one level: nothing kept grows with the file.
    const auto row = [&](const std::string& what, const std::vector<double>& ms_of,
                         const std::vector<double>& rss, const std::vector<double>* short_rss) {
        const std::string time = ms(median(ms_of)) + " | ";
        // A null short_rss marks the reference row, which has a ratio of 1 by definition and
        // leaves the one-level, target and verdict cells empty.
        if (short_rss == nullptr)
            return "| " + what + ", " + where + " | " + time + "1 × | " + kib(median(rss)) +
                   " | | | |\n";
        const double ratio = median_ratio(ms_of, figures.cp_ms);
        // Compares the peak on the long file with the peak of the same edit on a file of one
        // level, so what the program needs on any file cancels out.
        const double growth = median(rss) - median(*short_rss);
        return "| " + what + ", " + where + " | " + time + times(ratio) + " | " + kib(median(rss)) +
               " | " + kib(median(*short_rss)) + " | ≤ 2.5 ×, within 1 MiB of one level's | " +
               verdict(ratio <= 2.5 && growth <= 1024) + " |\n";
    };
    return row("`cp` of the file (reference)", figures.cp_ms, figures.cp_rss_kib, nullptr) +
           row("`zorfe --correct ROUND012.T03 1`", figures.correct_ms, figures.correct_rss_kib,
               &figures.short_correct_rss_kib) +
           row("`zorfe --remove ROUND012.T03 1`", figures.remove_ms, figures.remove_rss_kib,
               &figures.short_remove_rss_kib);
}

// The level count and size come from the figures, but the 1,024 levels and 257 runs in the text
// are written out by hand and must follow the constants of the measurement.
std::string append_reading_table(const AppendReading& figures) {
    std::string out =
        "**Reading a round file before a run appends to it** (valgrind's callgrind; a later "
        "run records one level into a two-node round file of " +
        thousands(figures.levels) + " levels, " +
        number(static_cast<double>(figures.bytes) / 1e6, 2) +
        " MB, and `zorfe --check` reads the same file; each figure is the count on that file "
        "less the count on a file of 1,024 levels, over the bytes between them, so that what "
        "costs the same on any longer file falls out: start-up, the level's own work, and the "
        "look at the last 257 runs for a level entered twice):\n\n"
        "| | instructions a byte | target | |\n|---|---:|---|---|\n";
    // Both counts are needed, since the target for a later run also compares it with --check.
    if (!figures.run_per_byte || !figures.check_per_byte)
        return out + "| not measured (no valgrind) | | | |\n";
    const double run = *figures.run_per_byte;
    const double check = *figures.check_per_byte;
    // Both halves must hold: 1.4 instructions a byte is under the limit but still missed if
    // --check needs 1.3.
    out += "| a later run | " + number(run, 2) + " | ≤ 1.5, and no more than `--check` | " +
           verdict(run <= 1.5 && run <= check) + " |\n";
    out += "| `zorfe --check` (reference) | " + number(check, 2) + " | | |\n";
    return out;
}

// Measures the chosen figures in the fixed order 1 to 8 and returns the whole Markdown text, which
// it also prints piece by piece. An exception from a measurement ends the run, with the sections
// before it already on the standard output.
std::string run(const Options& options) {
    std::string out = "Measured on " + machine() + "; every figure is the median of " +
                      std::to_string(options.runs) + " runs.\n\n";
    // Adds a finished section to the result and prints it at once; the flush makes it appear
    // during a long run even through a pipe. The extra line break leaves a blank line between a
    // table and the next heading.
    auto section = [&out](const std::string& text) {
        out += text + "\n";
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
    };
    // The opening sentence is already in `out`, so it is printed directly; passing it to section
    // would put it in the result twice.
    std::fputs(out.c_str(), stdout);
    const Build& main_build = options.build;
    std::vector<Build> builds = {main_build};
    // Looking at zorfe alone is enough, because parse has made sure that its hello-world came with
    // it.
    if (!options.other.zorfe.empty()) builds.push_back(options.other);
    // Figures 3, 5 and 7 repeat their rows for each of these folders. The season of figure 6 is
    // read from the first alone.
    std::vector<std::string> folders = {options.folder};
    if (!options.disk_folder.empty()) folders.push_back(options.disk_folder);
    auto where = [](const std::string& folder) { return file_system_of(folder); };

    if (options.wants('1'))
        section(keystroke_table(
            measure_keystroke_bytes(main_build.zorfe, default_folder(), options.runs)));
    if (options.wants('2'))
        section(
            escape_table(measure_escape_latency(main_build.zorfe, default_folder(), options.runs)));
    if (options.wants('3')) {
        std::string table = whole_level_header();
        for (const Build& build : builds)
            for (const std::string& folder : folders)
                table += whole_level_rows(
                    measure_whole_level(build.zorfe, build.hello, folder, options.runs),
                    link_mode(build.zorfe), where(folder));
        // The second set of rows uses the hello-world without streams, in the first folder only,
        // and is not judged. Two builds and two folders thus give four judged rows and two
        // reported ones.
        for (const Build& build : builds)
            table += whole_level_rows(
                measure_whole_level(build.zorfe, build.plain_hello(), options.folder, options.runs),
                link_mode(build.zorfe), where(options.folder), false);
        section(table);
    }
    if (options.wants('4')) {
        std::string table =
            "**Instructions of that whole level** (valgrind's callgrind; the reference is the "
            "hello-world without the C++ streams, which zorfe does not use: its count is the "
            "start-up and end of the C and C++ libraries, the rest is zorfe's own work):\n\n"
            "| link mode | zorfe | hello-world without streams | zorfe's own | target | |\n"
            "|---|---:|---:|---:|---|---|\n";
        for (const Build& build : builds) table += instructions_rows(build);
        section(table);
    }
    if (options.wants('5')) {
        std::string table =
            "**The header update against the size of the round file** (a later run records one "
            "level; the file is written afresh and synced before each run and checked byte for "
            "byte after it; " +
            link_mode(main_build.zorfe) +
            "):\n\n"
            "| | time | ratio | target | |\n|---|---:|---:|---|---|\n";
        for (const std::string& folder : folders)
            table += header_update_rows(
                measure_header_update(main_build.zorfe, folder, options.runs), where(folder));
        section(table);
    }
    if (options.wants('6'))
        section(
            reading_table(measure_season_reading(main_build.zorfe, options.folder, options.runs)));
    // The rows are gathered before the heading is written, because the heading states the file's
    // size, known only once an edit was measured. Each folder starts from the same long file, so
    // keeping the last size is enough.
    if (options.wants('7')) {
        std::string table;
        std::size_t bytes = 0;
        for (const std::string& folder : folders) {
            const LevelEdits figures = measure_level_edits(main_build.zorfe, folder, options.runs);
            bytes = figures.bytes;
            table += edit_rows(figures, where(folder));
        }
        section(
            "**A stored level corrected or removed** (the round file of 32,767 levels of two "
            "nodes, " +
            number(static_cast<double>(bytes) / 1e6, 1) +
            " MB; zorfe streams it through the reader keeping only the level it changes, writes "
            "the new file beside it from the old one, syncs it and keeps the old one as it is "
            "as the kept copy; the reference is `cp` of the same file, in paired runs, and the "
            "peak memory stands beside that of the same edit of a round file of one level; " +
            link_mode(main_build.zorfe) +
            "):\n\n| | time | ratio | peak memory | of one level | target | |\n"
            "|---|---:|---:|---:|---:|---|---|\n" +
            table);
    }
    // Takes no number of runs: instructions are counted, not timed, and one count of each case is
    // used.
    if (options.wants('8')) section(append_reading_table(measure_append_reading(main_build.zorfe)));
    return out;
}

}  // namespace
}  // namespace zorfe::bench

// Ends with 2 for arguments that parse refuses, 1 when a measurement or the writing of the page
// throws, and 0 otherwise, missed targets included.
int main(int argc, char** argv) {
    zorfe::bench::Options options;
    if (!zorfe::bench::parse(argc, argv, options)) {
        zorfe::bench::usage();
        return 2;
    }
    try {
        const std::string figures = zorfe::bench::run(options);
        // Reached only after every chosen figure was measured, so a measurement that fails leaves
        // the page as it was.
        if (!options.into.empty()) {
            zorfe::bench::write_figures_into(options.into, figures);
            std::printf("figures written into %s\n", options.into.c_str());
        }
    } catch (const std::exception& e) {
        // Goes to the standard error, apart from the tables, so that output sent to a file stays
        // Markdown.
        std::fprintf(stderr, "zorfe_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
