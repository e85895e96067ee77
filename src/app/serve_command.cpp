#include "serve_command.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "arguments.h"
#include "base/exit_status.h"
#include "base/file_io.h"
#include "base/message.h"
#include "command_line.h"
#include "round_file_name.h"
#include "serve/folder_watch.h"
#include "serve/http_server.h"
#include "serve/listen_address.h"
#include "serve/live_standings.h"

namespace zorfe {
namespace {

using Clock = std::chrono::steady_clock;

// A recording run writes its level in a few writes close together: they are read as one
// change once the folder has been quiet this long, or at the latest after kLongestWait.
constexpr auto kQuiet = std::chrono::milliseconds(25);
constexpr auto kLongestWait = std::chrono::milliseconds(250);
// Streams are sent a comment this often, so that those whose clients went away close.
constexpr auto kKeepAlive = std::chrono::seconds(15);

// Every event stream holds a descriptor: as many as the system lets the process have,
// less a few for the folder, the files being read and the standard streams.
unsigned most_connections() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? 65536 : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    const rlim_t usable = limit.rlim_cur > 96 ? limit.rlim_cur - 64 : 32;
    return static_cast<unsigned>(usable < 8192 ? usable : 8192);
}

// The end of the tournament's round file names, as a recording run names them.
std::string round_name_suffix(int16_t tournament) {
    const RoundFileName name = make_round_file_name(0, tournament);
    return std::string(name.data() + 8, 4);  // ".Ttt"
}

int milliseconds_until(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

int run_serve_command(const std::vector<std::string>& operands, const std::string& listen,
                      const StandingsOptions& options, TextOut& err) {
    ListenSpec spec;
    if (!listen.empty()) {
        const std::string why = read_listen_spec(listen, spec);
        if (!why.empty()) return refuse_command_line(Command::serve, why, err);
    }
    const int16_t tournament = argument_value(operands[0].c_str());
    const std::string folder = operands.size() > 1 ? operands[1] : ".";

    // Whatever a client does, a write to its closed connection is an error, not a signal.
    file_io::ignore_broken_pipe_signal();
    // The signals that end the server are taken from a descriptor, by the loop below; they
    // are blocked before the server's threads start, so that no thread takes them.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    const int signals = signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        write_message(err, "cannot take signals: " + file_io::reason(errno));
        return exit_status::kRefused;
    }

    ListenSocket socket = open_listen_socket(spec);
    if (socket.fd < 0) {
        write_message(err, "cannot listen on " + socket.error);
        return exit_status::kRefused;
    }
    FolderWatch watch;
    std::string error;
    if (!watch.start(folder, error)) {
        close(socket.fd);
        write_message(err, folder, "cannot be watched: " + error);
        return exit_status::kRefused;
    }
    LiveStandings live({folder, tournament, round_name_suffix(tournament), options});
    if (!live.read_folder(error)) {
        close(socket.fd);
        write_message(err, folder, "cannot be read: " + error);
        return exit_status::kRefused;
    }
    live.remake();

    HttpServer server;
    ServerLimits limits;
    limits.connections = most_connections();
    if (!server.start(socket.fd, limits, error)) {
        close(socket.fd);
        write_message(err, error);
        return exit_status::kRefused;
    }
    server.publish(live.documents());
    write_message(err, "serving tournament " + std::to_string(tournament) + " at " + socket.url);

    FolderChanges pending;
    bool have_pending = false;
    bool told_gone = false;
    Clock::time_point first_change{}, last_change{};
    Clock::time_point next_keep_alive = Clock::now() + kKeepAlive;
    for (;;) {
        Clock::time_point wake = next_keep_alive;
        if (have_pending)
            wake = std::min(wake, std::min(last_change + kQuiet, first_change + kLongestWait));
        pollfd watched[2] = {{signals, POLLIN, 0}, {watch.fd(), POLLIN, 0}};
        const int ready = poll(watched, 2, milliseconds_until(wake));
        if (ready < 0 && errno != EINTR) break;
        if (watched[0].revents & POLLIN) break;
        const Clock::time_point now = Clock::now();
        if (watched[1].revents & POLLIN) {
            FolderChanges changes = watch.take();
            if (!have_pending) first_change = now;
            last_change = now;
            have_pending = true;
            pending.names.merge(changes.names);
            pending.lost |= changes.lost;
            pending.folder_gone |= changes.folder_gone;
        }
        if (have_pending && (now >= last_change + kQuiet || now >= first_change + kLongestWait)) {
            if (pending.folder_gone) {
                if (!told_gone)
                    write_message(err, folder,
                                  "was removed or renamed; the last standings stay served");
                told_gone = true;
            } else if (pending.lost) {
                if (!live.read_folder(error))
                    write_message(err, folder, "cannot be read: " + error);
            } else {
                live.read_again(pending.names);
            }
            if (live.remake()) server.publish(live.documents());
            pending = {};
            have_pending = false;
        }
        if (now >= next_keep_alive) {
            server.keep_streams_alive();
            next_keep_alive = now + kKeepAlive;
        }
    }
    server.stop();
    close(signals);
    return exit_status::kDone;
}

}  // namespace zorfe
