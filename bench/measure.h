// What every figure needs: medians, a monotonic clock, and one run of a program started
// the way a shell starts it, timed from the start to the reaped exit, with its peak
// resident memory as the kernel counted it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zorfe::bench {

using Clock = std::chrono::steady_clock;

double milliseconds_between(Clock::time_point from, Clock::time_point to);

// The middle value (the mean of the two middle ones for an even count); 0 when empty.
double median(std::vector<double> values);

struct ProcessRun {
    double wall_ms = 0;
    long max_rss_kib = 0;  // ru_maxrss of the reaped child
    int status = -1;       // exit status, or 128 + signal
};

// Starts `program` (an absolute path) with the arguments in `folder`, standard input
// from `input_path`, standard output and standard error to /dev/null, and waits for it.
// Throws std::runtime_error when it cannot be started.
ProcessRun run_process(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const std::string& input_path);

// Writes the bytes as the whole file and makes them durable, so that a timed run that
// syncs the file afterwards pays only for what it wrote itself.
void write_file_synced(const std::string& path, const std::string& bytes);

// "tmpfs", "ext4", ... for the folder's file system, as far as it can be told.
std::string file_system_of(const std::string& folder);

}  // namespace zorfe::bench

namespace zorfe::bench {

// The median of the ratios of paired runs (a[i] / b[i]): each pair ran back to back, so
// that a slow moment of the machine weighs on both sides of its ratio alike.
double median_ratio(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace zorfe::bench
