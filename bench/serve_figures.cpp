// zorfe --serve measured: requests per second for the page and the JSON with wrk (50
// connections) beside nginx serving the same bytes from files, in the same run; 1,000
// open event streams, the memory they cost and how soon each is told of a recorded
// level; and what a change costs in readings of round files. Prints Markdown rows; no
// figure is a pass or a fail.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "serve/serve_process.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::bench {
namespace {

using test::HttpAnswer;
using test::ServeProcess;
using test::TempDir;
using Clock = std::chrono::steady_clock;
namespace example = worked_example;

// Together 8 * 40 = 320 levels before the first change; the recording loop counts on from there.
constexpr int kRounds = 8;
constexpr int kLevelsPerRound = 40;

struct Options {
    int runs = 5;     // wrk runs per server and path; changes measured with streams
    int seconds = 5;  // per wrk run
    int streams = 1000;
    // Names without a slash are looked up in PATH, by the shell for wrk and by execlp for nginx.
    std::string wrk = "wrk";
    std::string nginx = "nginx";
};

// Works on a copy because it sorts. An even count gives the mean of the middle two: 1, 2, 3, 4
// gives 2.5.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A season of tournament 3: kRounds round files of kLevelsPerRound levels each, the worked
// example's two levels in turn.
void write_season(const TempDir& dir) {
    for (int r = 1; r <= kRounds; ++r) {
        std::string text = example::header(kLevelsPerRound);
        for (int level = 0; level < kLevelsPerRound; ++level) {
            // The separator stands between blocks only: 40 levels get 39 of them.
            if (level) text += example::kSeparator;
            text += level % 2 ? example::kBlock2 : example::kBlock1;
        }
        char name[16];
        // Gives ROUND001.T03 to ROUND008.T03. The counting of opens in run() relies on these
        // names.
        std::snprintf(name, sizeof name, "ROUND%03d.T03", r);
        test::write_file(dir.file(name), text);
    }
}

// The address keeps port 0, for which bind lets the kernel choose a free port; getsockname then
// tells which. The socket is closed again so that the server started next can bind the port
// itself.
int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// nginx serving the folder's files on the loopback, as long as this lives.
class Nginx {
public:
    // Writes a configuration, starts nginx and returns only once it answers. `root` must already
    // hold index.html, because the wait asks for "/" and accepts nothing but status 200.
    Nginx(const std::string& program, const std::string& prefix, const std::string& root)
        : port_(free_port()) {
        std::ofstream conf(prefix + "/nginx.conf");
        // "daemon off" keeps nginx in the forked process, so pid_ is the process the destructor
        // has to stop. The pid, log and temporary paths all lie under `prefix`, which keeps them
        // out of the system's folders. Started as root, nginx would otherwise switch its workers
        // to another user.
        conf << (geteuid() == 0 ? "user root;\n" : "") << "worker_processes 4;\ndaemon off;\n"
             << "pid " << prefix << "/nginx.pid;\nerror_log " << prefix << "/error.log;\n"
             << "events { worker_connections 1024; }\n"
             << "http {\n  access_log off;\n  types { text/html html; application/json json; }\n"
             << "  client_body_temp_path " << prefix << "/body;\n"
             << "  proxy_temp_path " << prefix << "/proxy;\n"
             << "  fastcgi_temp_path " << prefix << "/fastcgi;\n"
             << "  uwsgi_temp_path " << prefix << "/uwsgi;\n"
             << "  scgi_temp_path " << prefix << "/scgi;\n"
             << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root
             << ";\n    index index.html;\n    add_header Cache-Control no-cache;\n  }\n}\n";
        // Flushes the configuration to the file before the child can read it.
        conf.close();
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string conf_path = prefix + "/nginx.conf";
            execlp(program.c_str(), program.c_str(), "-p", prefix.c_str(), "-c", conf_path.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only when execlp fails. _exit ends the child without running the parent's
            // exit handlers or flushing its copied stdio buffers a second time.
            _exit(127);
        }
        const auto end = Clock::now() + std::chrono::seconds(10);
        // Asks again every 20 ms, for ten seconds at most.
        while (test::get(port_, "/").status != 200) {
            if (Clock::now() > end) throw std::runtime_error("nginx did not start");
            poll(nullptr, 0, 20);
        }
    }
    ~Nginx() {
        // SIGQUIT is nginx's graceful stop; the wait then reaps the process so that no zombie is
        // left.
        kill(pid_, SIGQUIT);
        waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }

private:
    int port_;
    pid_t pid_ = -1;
};

// wrk's requests per second for the URL.
double wrk_rate(const Options& options, int port, const std::string& path) {
    // Two threads share the 50 connections. Standard error joins the output so that the exceptions
    // below can quote what wrk complained of.
    const std::string command = options.wrk + " -t2 -c50 -d" + std::to_string(options.seconds) +
                                "s http://127.0.0.1:" + std::to_string(port) + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run wrk");
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    const std::size_t at = out.find("Requests/sec:");
    if (at == std::string::npos) throw std::runtime_error("wrk said: " + out);
    // wrk counts error answers in its rate too, so a run with any of them is refused instead of
    // reported.
    if (out.find("Non-2xx") != std::string::npos)
        throw std::runtime_error("wrk got errors: " + out);
    // 13 is the length of "Requests/sec:"; atof skips the blanks after it and stops at the end of
    // the number.
    return std::atof(out.c_str() + at + 13);
}

// Reads the VmRSS line of /proc, whose value is in KiB; 6 is the length of the label. Gives 0 when
// the process or the line is not there.
long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The open streams, read through one epoll.
class Streams {
public:
    // Opens the connections one after another and sends each its request; the answers are left for
    // wait_for to read.
    Streams(int port, int count) : epoll_(epoll_create1(0)) {
        const std::string ask = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int i = 0; i < count; ++i) {
            const int fd = test::connect_to(port);
            if (fd < 0) throw std::runtime_error("cannot open stream " + std::to_string(i));
            send(fd, ask.data(), ask.size(), MSG_NOSIGNAL);
            // Set after the request is sent. Without it the read loop in wait_for would block on a
            // stream once its bytes were used up.
            fcntl(fd, F_SETFL, O_NONBLOCK);
            epoll_event event{};
            event.events = EPOLLIN;
            // The event carries the position that the descriptor is about to take in fds_, so one
            // index leads to both the descriptor and its text.
            event.data.u32 = static_cast<uint32_t>(fds_.size());
            epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
            fds_.push_back(fd);
        }
        text_.resize(fds_.size());
    }
    ~Streams() {
        for (const int fd : fds_) close(fd);
        close(epoll_);
    }
    // When each stream was told `version` (as far as the deadline); the time of the
    // telling for those told.
    std::vector<Clock::time_point> wait_for(const std::string& version, Clock::time_point end) {
        // The closing newline makes the match exact: "data: 12" would also be found in "data:
        // 123", and in a line that has only partly arrived.
        const std::string mark = "data: " + version + "\n";
        std::vector<Clock::time_point> told(fds_.size());
        std::size_t left = fds_.size();
        // Text is kept from one call to the next, so the version may have been read already. Such
        // a stream might send nothing more, and waiting for an event would last until the
        // deadline.
        for (std::size_t i = 0; i < fds_.size(); ++i)
            if (text_[i].find(mark) != std::string::npos) {
                told[i] = Clock::now();
                --left;
            }
        epoll_event events[256];
        while (left > 0 && Clock::now() < end) {
            // Returns after 50 ms even without an event, so that the deadline is looked at again.
            const int n = epoll_wait(epoll_, events, 256, 50);
            // Taken once for the whole batch and before any reading, so the time spent on the
            // first streams is not charged to the later ones.
            const Clock::time_point now = Clock::now();
            for (int e = 0; e < n; ++e) {
                const std::size_t i = events[e].data.u32;
                char buffer[4096];
                ssize_t got;
                // Reads until nothing is left at the moment, or the stream has ended.
                while ((got = read(fds_[i], buffer, sizeof buffer)) > 0)
                    text_[i].append(buffer, static_cast<std::size_t>(got));
                // A default time point means "not told yet", so only the first sighting is timed
                // and `left` drops once per stream.
                if (told[i] == Clock::time_point{} && text_[i].find(mark) != std::string::npos) {
                    told[i] = now;
                    --left;
                }
                // Bounds the memory of a long run. It comes after the search and keeps the last
                // 512 bytes, so a mark that has arrived in part can still be completed by the next
                // read.
                if (text_[i].size() > 8192) text_[i].erase(0, text_[i].size() - 512);
            }
        }
        return told;
    }

private:
    int epoll_;
    std::vector<int> fds_;
    std::vector<std::string> text_;
};

// The server's version once its text standings show `levels` levels.
std::string version_with_levels(int port, long levels) {
    // Asks every 5 ms, for ten seconds at most, before giving up.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        const HttpAnswer answer = test::get(port, "/standings.txt");
        if (answer.status == 200 &&
            answer.body.find(std::to_string(levels) + " levels") != std::string::npos) {
            // The version is the entity tag without its quotes: a tag of five characters, "abc"
            // with both quotes, gives abc.
            const std::string etag = answer.headers.at("etag");
            return etag.substr(1, etag.size() - 2);
        }
        poll(nullptr, 0, 5);
    }
    throw std::runtime_error("the new level never showed");
}

// Opens of files in the folder, by name, since the last call.
std::map<std::string, int> opens(int watch) {
    std::map<std::string, int> seen;
    // The buffer is read as inotify_event records below, so it needs their alignment.
    alignas(inotify_event) char buffer[65536];
    ssize_t got;
    // `watch` must be non-blocking: an empty queue then ends the loop, where a blocking one would
    // hang here.
    while ((got = read(watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event without a name concerns the folder itself and is left out.
            if ((event->mask & IN_OPEN) && event->len) ++seen[event->name];
            // Records vary in length: the fixed part is followed by `len` bytes of name, padding
            // included.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return seen;
}

// Measures in an order that matters: request rates first, then memory and streams on the same
// server, and last the recorded levels while the streams are still open.
int run(const Options& options) {
    TempDir dir;
    write_season(dir);
    TempDir web;
    // Lets an nginx worker that runs as another user enter the folder.
    chmod(web.path().c_str(), 0755);
    const std::string root = web.path() + "/root";
    mkdir(root.c_str(), 0755);

    ServeProcess serve(dir.path(), {"3"});
    // Both answers are saved as nginx's files, so the two servers send the same bodies. This has
    // to happen before Nginx is built, as its constructor waits for the page.
    const HttpAnswer page = test::get(serve.port(), "/");
    const HttpAnswer json = test::get(serve.port(), "/standings.json");
    test::write_file(root + "/index.html", page.body);
    test::write_file(root + "/standings.json", json.body);
    chmod((root + "/index.html").c_str(), 0644);
    chmod((root + "/standings.json").c_str(), 0644);
    Nginx nginx(options.nginx, web.path(), root);

    std::printf(
        "| what | zorfe --serve | nginx, the same bytes from files | ratio |\n"
        "|---|---:|---:|---:|\n");
    for (const std::string path : {"/", "/standings.json"}) {
        std::vector<double> ours, theirs;
        // The servers take turns, so a slow spell of the machine is likelier to touch both medians
        // than one.
        for (int r = 0; r < options.runs; ++r) {
            ours.push_back(wrk_rate(options, serve.port(), path));
            theirs.push_back(wrk_rate(options, nginx.port(), path));
        }
        const double a = median(ours), b = median(theirs);
        std::printf(
            "| requests/s for `%s` (%zu bytes), wrk -c50, median of %d | %.0f | %.0f | %.2f |\n",
            path.c_str(), path == "/" ? page.body.size() : json.body.size(), options.runs, a, b,
            a / b);
    }

    // The streams, and changes recorded beside them.
    const long before = resident_kib(serve.pid());
    // The resident size just read comes after the wrk runs, so what they made the server allocate
    // is not counted as the cost of the streams.
    Streams streams(serve.port(), options.streams);
    const std::string first = test::get(serve.port(), "/").headers.at("etag");
    // Waits for the current version on each stream, so the memory read below is that of streams
    // already served, unless 30 seconds pass first.
    const auto opened = streams.wait_for(first.substr(1, first.size() - 2),
                                         Clock::now() + std::chrono::seconds(30));
    const long told_at_start = std::count_if(opened.begin(), opened.end(),
                                             [](auto t) { return t != Clock::time_point{}; });
    const long with_streams = resident_kib(serve.pid());

    // What a recording run opens itself, measured once without the server's folder.
    TempDir alone;
    test::write_file(alone.file("ROUND001.T03"), test::read_file(dir.file("ROUND001.T03")));
    // Non-blocking, as opens() requires. The watch is added before the run, since inotify reports
    // only what happens after that.
    const int own_watch = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(own_watch, alone.path().c_str(), IN_OPEN);
    test::run_zorfe(alone.path(), {"3", "1"}, example::kRun2Input);
    // The recording run's own opens of the round file, subtracted later from the opens seen in the
    // server's folder.
    const int run_opens = opens(own_watch)["ROUND001.T03"];
    close(own_watch);

    const int watch = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(watch, dir.path().c_str(), IN_OPEN);
    std::vector<double> slowest, typical;
    std::vector<double> changed_reads, other_reads;
    long levels = static_cast<long>(kRounds) * kLevelsPerRound;
    // At least five changes are recorded, even with a smaller --runs.
    for (int change = 0; change < std::max(options.runs, 5); ++change) {
        // Empties the queue, so that the opens counted below belong to this change alone.
        opens(watch);
        const test::RunResult run = test::run_zorfe(dir.path(), {"3", "1"}, example::kRun2Input);
        // Latency counts from the end of the recording run, not from its start.
        const Clock::time_point recorded = Clock::now();
        if (run.status != 0) throw std::runtime_error("the recording run failed: " + run.err);
        // The first change looks for 321 levels. The streams are not read during this wait, so its
        // length is part of the latencies below.
        const std::string version = version_with_levels(serve.port(), ++levels);
        const auto told = streams.wait_for(version, recorded + std::chrono::seconds(10));
        std::vector<double> latencies;
        // A stream not told by the deadline counts as 1e9 ms: it stands out in the worst case
        // instead of vanishing from the figures.
        for (const auto t : told)
            latencies.push_back(
                t == Clock::time_point{}
                    ? 1e9
                    : std::max(0.0,
                               std::chrono::duration<double, std::milli>(t - recorded).count()));
        slowest.push_back(*std::max_element(latencies.begin(), latencies.end()));
        typical.push_back(median(latencies));
        // The 200 ms also lie before the next change, so late opens are counted with the change
        // that caused them.
        poll(nullptr, 0, 200);  // any later reading would show here
        const auto seen = opens(watch);
        int others = 0;
        // Adds up the opens of the unchanged round files; names that do not begin with ROUND are
        // left out.
        for (const auto& [name, count] : seen)
            if (name != "ROUND001.T03" && name.rfind("ROUND", 0) == 0) others += count;
        // What remains is the server's share: 5 opens seen with 3 of the run's own would give 2.
        changed_reads.push_back(seen.count("ROUND001.T03") ? seen.at("ROUND001.T03") - run_opens
                                                           : -run_opens);
        other_reads.push_back(others);
    }
    close(watch);
    // Compared with `before`, so this growth includes that of the open streams.
    const long after = resident_kib(serve.pid());

    std::printf("\n| %d open event streams | figure |\n|---|---:|\n", options.streams);
    std::printf("| streams told the version on connecting | %ld of %d |\n", told_at_start,
                options.streams);
    auto megabytes = [](long kib) { return static_cast<double>(kib) / 1024.0; };
    std::printf("| resident memory before the streams | %.1f MB |\n", megabytes(before));
    std::printf("| growth with the streams open | %.1f MB |\n", megabytes(with_streams - before));
    std::printf("| growth after %zu recorded levels | %.1f MB |\n", slowest.size(),
                megabytes(after - before));
    std::printf("| a recorded level to the last stream told, median of %zu | %.0f ms |\n",
                slowest.size(), median(slowest));
    std::printf("| a recorded level to the last stream told, worst | %.0f ms |\n",
                *std::max_element(slowest.begin(), slowest.end()));
    std::printf("| a recorded level to the median stream told | %.0f ms |\n", median(typical));
    std::printf("| readings of the changed round file per recorded level (median) | %.0f |\n",
                median(changed_reads));
    std::printf("| readings of the %d other round files per recorded level (median) | %.0f |\n",
                kRounds - 1, median(other_reads));
    return 0;
}

}  // namespace
}  // namespace zorfe::bench

int main(int argc, char** argv) {
    zorfe::bench::Options options;
    // Options come as name and value, so the index moves by two: "--runs 3 --wrk x" is read at 1
    // and 3.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--runs")
            options.runs = std::atoi(value.c_str());
        else if (arg == "--seconds")
            options.seconds = std::atoi(value.c_str());
        else if (arg == "--streams")
            options.streams = std::atoi(value.c_str());
        else if (arg == "--wrk")
            options.wrk = value;
        else if (arg == "--nginx")
            options.nginx = value;
        else {
            std::fprintf(stderr,
                         "usage: zorfe_bench_serve [--runs N] [--seconds S] [--streams N] "
                         "[--wrk PATH] [--nginx PATH]\n");
            return 2;
        }
    }
    // Catching here makes sure the stack is unwound, so a failure inside run() still stops nginx
    // through its destructor. The exit status is 1 for a failed measurement and 2 for a wrong
    // option.
    try {
        return zorfe::bench::run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorfe_bench_serve: %s\n", e.what());
        return 1;
    }
}
