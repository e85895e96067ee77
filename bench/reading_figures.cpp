/*
 * Sets up a sound season, a damaged copy and a set of one-level files, then runs wc and zorfe over
 * them in rounds, each round going through every timed command once. Those runs pass through
 * run_checked, which throws on an unexpected exit status, so a failed run ends the measurement
 * instead of adding a sample. A round's results stay in locals and are appended together at its
 * end, which keeps equal indexes of the sample vectors in the same round. The size of the HTML
 * page comes from a separate run before the rounds, because run_process sends standard output to
 * /dev/null.
 */
#include "reading_figures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "measure.h"
#include "round_fixture.h"
#include "season_fixture.h"
#include "support/temp_dir.h"

extern char** environ;

namespace zorfe::bench {
namespace {

// Rounds run before the first recorded one; they execute every command but leave no sample.
constexpr int kWarmUpRuns = 2;
constexpr const char* kWordCount = "/usr/bin/wc";

// Turns an unexpected status into an exception that names the run by `what`. A process killed by a
// signal reports 128 or more, so it can never pass for the 0 or 1 expected here.
ProcessRun run_checked(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, int status, const char* what) {
    const ProcessRun run = run_process(program, args, folder, "/dev/null");
    if (run.status != status)
        throw std::runtime_error(std::string(what) + ": status " + std::to_string(run.status) +
                                 ", not " + std::to_string(status));
    return run;
}

// Takes `args` by value, so the caller's options stay unchanged; the files follow them in order.
std::vector<std::string> with(std::vector<std::string> args,
                              const std::vector<std::string>& files) {
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

// The format joins its option as one word: "csv" gives --standings --format=csv and then the
// files.
std::vector<std::string> standings(const char* format, const std::vector<std::string>& files) {
    return with({"--standings", std::string("--format=") + format}, files);
}

// The size of what the program writes to standard output (run once, untimed).
std::size_t output_bytes(const std::string& program, const std::vector<std::string>& args,
                         const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is the only stream redirected; the child inherits the others. O_TRUNC
    // empties an older file, so the size read at the end is that of this run alone.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of `words`, so `words` has to be complete before the
    // loop and stay untouched until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawn returns its error number instead of setting errno, hence strerror(error) below.
    // It does not search PATH, so `program` must be a path.
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    int status = 0;
    // A signal can interrupt the wait before the child ends; only that case is tried again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    struct stat st {};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::stat(output.c_str(), &st) != 0)
        throw std::runtime_error("could not write the output of " + program);
    return static_cast<std::size_t>(st.st_size);
}

// Twice as many files as are read side by side: enough for every reading thread to take
// a second file, as it does in the season.
constexpr std::size_t kFewFiles = 16;

// Adds one sample to each of the three vectors, so they stay equally long and an index means one
// round.
void add_memory(Memory& memory, const ProcessRun& season, const ProcessRun& short_files,
                const ProcessRun& few_files) {
    memory.season_kib.push_back(static_cast<double>(season.max_rss_kib));
    memory.short_files_kib.push_back(static_cast<double>(short_files.max_rss_kib));
    memory.few_files_kib.push_back(static_cast<double>(few_files.max_rss_kib));
}

}  // namespace

SeasonReading measure_season_reading(const std::string& binary, const std::string& parent,
                                     int runs) {
    test::TempDir sound_folder(parent), damaged_folder(parent), small_folder(parent);
    const Season sound = write_season(sound_folder.path());
    const Season damaged = write_damaged_season(damaged_folder.path());
    // As many round files as the season, of one level each.
    std::vector<std::string> short_files;
    // Starting at 101 keeps the number at three digits: 28 files become ROUND101.T03 to
    // ROUND128.T03.
    for (std::size_t i = 1; i <= sound.files.size(); ++i) {
        short_files.push_back(small_folder.file("ROUND" + std::to_string(100 + i) + ".T03"));
        write_file_synced(short_files.back(), two_node_round(1, 1));
    }
    // Needs a season of at least kFewFiles files; 28 rounds cover the 16 taken here.
    const std::vector<std::string> few_files(sound.files.begin(), sound.files.begin() + kFewFiles);

    SeasonReading out;
    out.bytes = sound.bytes;
    out.damaged_bytes = damaged.bytes;
    out.files = sound.files.size();
    out.few_files = few_files.size();
    const std::string& one = sound.files[0];
    out.one_file_bytes = test::read_file(one).size();
    out.one_file_runs = kSeasonRuns;
    const std::string folder = sound_folder.path();
    // The page goes beside the short files but is not in their list, so no later run reads it.
    out.page_bytes =
        output_bytes(binary, standings("html", sound.files), small_folder.file("page"));
    // Negative indexes are the warm-up: with `runs` at 10 the loop goes from -2 to 9, twelve
    // rounds of which ten are kept.
    for (int i = -kWarmUpRuns; i < runs; ++i) {
        const ProcessRun wc =
            run_checked(kWordCount, with({"-l"}, sound.files), folder, 0, "wc -l");
        const ProcessRun check =
            run_checked(binary, with({"--check"}, sound.files), folder, 0, "--check on the season");
        std::array<ProcessRun, kStandingsFormats.size()> season_standings, small_standings;
        for (std::size_t f = 0; f < kStandingsFormats.size(); ++f) {
            season_standings[f] = run_checked(binary, standings(kStandingsFormats[f], sound.files),
                                              folder, 0, "--standings on the season");
        }
        const ProcessRun rated =
            run_checked(binary, with({"--standings", "--ratings"}, sound.files), folder, 0,
                        "--standings --ratings on the season");
        // Status 1 is the success here: the damage must be found. The sound season is checked
        // again right after it, so that damaged_ms and clean_ms pair neighbouring runs rather than
        // ones with the standings in between.
        const ProcessRun broken = run_checked(binary, with({"--check"}, damaged.files), folder, 1,
                                              "--check on the damaged season");
        const ProcessRun clean =
            run_checked(binary, with({"--check"}, sound.files), folder, 0, "--check on the season");
        const ProcessRun short_check = run_checked(binary, with({"--check"}, short_files), folder,
                                                   0, "--check on short files");
        const ProcessRun few_check =
            run_checked(binary, with({"--check"}, few_files), folder, 0, "--check on a few files");
        std::array<ProcessRun, kStandingsFormats.size()> few_standings;
        // Only the peak memory of these runs is used, not their times, so they need not stand next
        // to the season's runs.
        for (std::size_t f = 0; f < kStandingsFormats.size(); ++f) {
            small_standings[f] = run_checked(binary, standings(kStandingsFormats[f], short_files),
                                             folder, 0, "--standings on short files");
            few_standings[f] = run_checked(binary, standings(kStandingsFormats[f], few_files),
                                           folder, 0, "--standings on a few files");
        }
        const ProcessRun one_wc = run_checked(kWordCount, {"-l", one}, folder, 0, "wc -l");
        const ProcessRun one_check =
            run_checked(binary, {"--check", one}, folder, 0, "--check on one file");
        std::array<ProcessRun, kLevelsFormats.size()> levels;
        for (std::size_t f = 0; f < kLevelsFormats.size(); ++f) {
            levels[f] =
                run_checked(binary, {"--levels", std::string("--format=") + kLevelsFormats[f], one},
                            folder, 0, "--levels on one file");
        }
        // Skipped only after the whole round has run, so the warm-up covers every command and
        // still checks its status.
        if (i < 0) continue;
        out.wc_ms.push_back(wc.wall_ms);
        out.check_ms.push_back(check.wall_ms);
        for (std::size_t f = 0; f < kStandingsFormats.size(); ++f) {
            out.standings_ms[f].push_back(season_standings[f].wall_ms);
            add_memory(out.standings_memory[f], season_standings[f], small_standings[f],
                       few_standings[f]);
        }
        out.ratings_ms.push_back(rated.wall_ms);
        out.damaged_ms.push_back(broken.wall_ms);
        out.clean_ms.push_back(clean.wall_ms);
        add_memory(out.check_memory, check, short_check, few_check);
        out.one_wc_ms.push_back(one_wc.wall_ms);
        out.one_check_ms.push_back(one_check.wall_ms);
        for (std::size_t f = 0; f < kLevelsFormats.size(); ++f)
            out.levels_ms[f].push_back(levels[f].wall_ms);
    }
    return out;
}

}  // namespace zorfe::bench
