// The built zorfe (or the fault probe built from the same sources) as a running process
// in script mode whose input the test hands over a piece at a time, so that it can act on
// the round file between two keys, kill the process, or hold a resource limit over it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace zorfe::test {

struct Launch {
    std::string folder;
    std::vector<std::string> args;
    std::string binary = ZORFE_BINARY;
    std::vector<std::pair<std::string, std::string>> env;
    rlim_t file_size_limit = RLIM_INFINITY;
    // Run as this user and group (and these groups besides), as root can start it.
    std::optional<uid_t> uid = std::nullopt;
    std::optional<gid_t> gid = std::nullopt;
    std::vector<gid_t> groups = {};
    // Standard output or error a pipe that nobody reads: every write to it fails (EPIPE,
    // or SIGPIPE where that is not ignored).
    bool broken_stdout = false;
    bool broken_stderr = false;
};

class ZorfeProcess {
public:
    explicit ZorfeProcess(const Launch& launch);
    ~ZorfeProcess();  // a process still running is killed
    ZorfeProcess(const ZorfeProcess&) = delete;
    ZorfeProcess& operator=(const ZorfeProcess&) = delete;

    void send(const std::string& bytes);
    void kill(int signal);
    // Waits until the process has stopped itself (as the probe's ZORFE_PROBE_STOP makes it
    // stop); false when it ended instead.
    bool wait_stopped();
    void resume();
    // Whether the process has `path` open (as its descriptors in /proc name it).
    bool has_open(const std::string& path) const;
    // Whether it sleeps waiting for input (in poll, or reading a pipe), as /proc tells.
    bool waiting_for_input() const;
    // Ends the input, waits for the end of the process and collects what it wrote.
    RunResult finish();

private:
    pid_t pid_ = -1;
    std::optional<int> ended_;  // the wait status, once wait_stopped saw it end
    int in_ = -1, out_ = -1, err_ = -1;
};

// Polls until the condition holds; false when it still does not after the deadline.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::seconds(10));

// One whole run, as run_zorfe, under the given launch settings.
RunResult run_launch(const Launch& launch, const std::string& input);

}  // namespace zorfe::test
