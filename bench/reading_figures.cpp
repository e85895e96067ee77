#include "reading_figures.h"

#include <stdexcept>

#include "measure.h"
#include "round_fixture.h"
#include "season_fixture.h"
#include "support/temp_dir.h"

namespace zorfe::bench {
namespace {

constexpr int kWarmUpRuns = 2;
constexpr const char* kWordCount = "/usr/bin/wc";

ProcessRun run_checked(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, int status, const char* what) {
    const ProcessRun run = run_process(program, args, folder, "/dev/null");
    if (run.status != status)
        throw std::runtime_error(std::string(what) + ": status " + std::to_string(run.status) +
                                 ", not " + std::to_string(status));
    return run;
}

std::vector<std::string> with(std::vector<std::string> args,
                              const std::vector<std::string>& files) {
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

}  // namespace

SeasonReading measure_season_reading(const std::string& binary, const std::string& parent,
                                     int runs) {
    test::TempDir sound_folder(parent), damaged_folder(parent), small_folder(parent);
    const Season sound = write_season(sound_folder.path());
    const Season damaged = write_damaged_season(damaged_folder.path());
    const std::string small = small_folder.file(kRoundFileName);
    write_file_synced(small, two_node_round(1, 1));

    SeasonReading out;
    out.bytes = sound.bytes;
    out.damaged_bytes = damaged.bytes;
    out.files = sound.files.size();
    const std::string folder = sound_folder.path();
    for (int i = -kWarmUpRuns; i < runs; ++i) {
        const ProcessRun wc =
            run_checked(kWordCount, with({"-l"}, sound.files), folder, 0, "wc -l");
        const ProcessRun check =
            run_checked(binary, with({"--check"}, sound.files), folder, 0, "--check on the season");
        std::array<ProcessRun, kStandingsFormats.size()> standings;
        for (std::size_t f = 0; f < kStandingsFormats.size(); ++f) {
            standings[f] = run_checked(
                binary,
                with({"--standings", std::string("--format=") + kStandingsFormats[f]}, sound.files),
                folder, 0, "--standings on the season");
        }
        const ProcessRun broken = run_checked(binary, with({"--check"}, damaged.files), folder, 1,
                                              "--check on the damaged season");
        const ProcessRun clean =
            run_checked(binary, with({"--check"}, sound.files), folder, 0, "--check on the season");
        const ProcessRun one =
            run_checked(binary, {"--check", small}, folder, 0, "--check on one file");
        if (i < 0) continue;
        out.wc_ms.push_back(wc.wall_ms);
        out.check_ms.push_back(check.wall_ms);
        for (std::size_t f = 0; f < kStandingsFormats.size(); ++f)
            out.standings_ms[f].push_back(standings[f].wall_ms);
        out.damaged_ms.push_back(broken.wall_ms);
        out.clean_ms.push_back(clean.wall_ms);
        out.season_rss_kib.push_back(static_cast<double>(check.max_rss_kib));
        out.small_rss_kib.push_back(static_cast<double>(one.max_rss_kib));
    }
    return out;
}

}  // namespace zorfe::bench
