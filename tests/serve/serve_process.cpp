/*
 * Runs the zorfe binary as a child process and talks to it over loopback sockets. The constructor
 * learns the port from the child's standard error, whose pipe stays open and is gathered in err_
 * from then on. Reading rests on read_some_until, which takes a fixed end point rather than a
 * timeout, so the loops in the constructor, exchange and EventStream::next cannot stretch their
 * deadline by receiving a little at a time. exchange uses one connection per call and hands the
 * bytes to read_answer, while EventStream keeps its connection and cuts events out of a growing
 * buffer.
 */
#include "serve_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <stdexcept>

namespace zorfe::test {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
int milliseconds_left(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Reads what is there within the deadline; false at the end of the stream or the deadline.
bool read_some_until(int fd, std::string& into, Clock::time_point end) {
    pollfd watched{fd, POLLIN, 0};
    // With the deadline already past, poll still reports bytes that are ready, which drain relies
    // on. A closed stream wakes it too, and the read below then returns 0.
    if (poll(&watched, 1, milliseconds_left(end)) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

ServeProcess::ServeProcess(const std::string& folder, const std::vector<std::string>& args,
                           const std::string& url_start, int open_files) {
    int err_pipe[2];
    // Close-on-exec keeps both ends out of the program that is run; the copy dup2 puts on
    // descriptor 2 does not carry the flag and stays open.
    if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // Holds for the whole test process: a write to a connection the server has closed then fails
    // with an error instead of ending the tests.
    std::signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        // Ended with the test, also when the test ends without cleaning up (a crash).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(err_pipe[1], 2);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (open_files > 0) {
            // Soft and hard limit alike, so that an unprivileged server cannot raise its own limit
            // again.
            const rlimit limit{static_cast<rlim_t>(open_files), static_cast<rlim_t>(open_files)};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(125);
        }
        setenv("LC_ALL", "C.UTF-8", 1);
        // Port 0 lets the kernel pick a free one, so runs side by side do not collide.
        std::vector<std::string> words = {ZORFE_BINARY, "--serve", "--listen=127.0.0.1:0"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of words, which must not change from here to execv.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(ZORFE_BINARY, argv.data());
        _exit(127);
    }
    // While this end stayed open here, the death of the child would not show as the end of the
    // stream and the loop below would sit out its deadline.
    close(err_pipe[1]);
    err_fd_ = err_pipe[0];
    const std::string mark = "at " + url_start;
    const Clock::time_point end = Clock::now() + seconds(10);
    // Waits for a line end after the mark, not just for the mark: a read may stop within the port,
    // giving "80" of "8043\n". Without the mark the search starts at the end of the text and finds
    // nothing.
    while (err_.find('\n', err_.find(mark) == std::string::npos ? err_.size() : err_.find(mark)) ==
           std::string::npos) {
        if (!read_some_until(err_fd_, err_, end)) {
            // The destructor does not run when a constructor throws, so the child and the pipe are
            // released here.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            close(err_fd_);
            throw std::runtime_error("zorfe --serve did not say where it serves: " + err_);
        }
    }
    port_ = std::stoi(err_.substr(err_.find(mark) + mark.size()));
}

ServeProcess::~ServeProcess() {
    // wait sets pid_ to -1 once it has collected the child, whose number may then belong to
    // another process.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (err_fd_ >= 0) close(err_fd_);
}

void ServeProcess::drain() {
    while (read_some_until(err_fd_, err_, Clock::now())) {
    }
}

// The reference is to the member itself, so its text grows with later calls.
const std::string& ServeProcess::err() {
    drain();
    return err_;
}

void ServeProcess::signal(int number) { kill(pid_, number); }

// The child is checked before the clock, so a deadline of zero asks once whether it has ended. The
// status can be collected a single time; pid_ is given up with it.
std::optional<int> ServeProcess::wait(seconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // What it wrote before it ended.
            while (read_some_until(err_fd_, err_, Clock::now() + std::chrono::milliseconds(100))) {
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() >= end) return std::nullopt;
        // Without descriptors this is a sleep of 10 ms.
        poll(nullptr, 0, 10);
    }
}

int connect_to(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Also takes an answer that is still arriving, as exchange calls it after each read. Bytes that do
// not start like a status line leave status 0 and fill raw alone.
HttpAnswer read_answer(const std::string& raw) {
    HttpAnswer answer;
    answer.raw = raw;
    const std::size_t head_end = raw.find("\r\n\r\n");
    if (raw.compare(0, 5, "HTTP/") != 0 || raw.size() < 12) return answer;
    // "HTTP/1.1 " is 9 characters long and the code has three digits, hence the 12 bytes asked for
    // above.
    answer.status = std::atoi(raw.c_str() + 9);
    const std::string head = raw.substr(0, head_end);
    // at stands on the line break before the header to be read, at first the one that ends the
    // status line. A name that comes twice keeps its last value.
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at < head.size()) {
        const std::size_t next = head.find("\r\n", at + 2);
        const std::string line =
            head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ') ++value;
            answer.headers[name] = line.substr(value);
        }
        at = next;
    }
    if (head_end != std::string::npos) answer.body = raw.substr(head_end + 4);
    return answer;
}

HttpAnswer exchange(int port, const std::string& bytes, seconds deadline) {
    const int fd = connect_to(port);
    if (fd < 0) return {};
    const Clock::time_point end = Clock::now() + deadline;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may close before it has read everything
        sent += static_cast<std::size_t>(n);
    }
    // Up to the end of the connection, or of a whole answer whose length is known.
    std::string raw;
    while (read_some_until(fd, raw, end)) {
        const HttpAnswer answer = read_answer(raw);
        const std::size_t head_end = raw.find("\r\n\r\n");
        // Without a Content-Length, as in a chunked answer, only the end of the connection or the
        // deadline ends the reading.
        if (head_end == std::string::npos || !answer.headers.count("content-length")) continue;
        // With the blank line at 100 and a length of 20, the answer is whole at 124 bytes. A 304
        // or the answer to HEAD may state a length that no body follows.
        if (raw.size() - head_end - 4 >= std::stoul(answer.headers.at("content-length")) ||
            answer.status == 304 || bytes.starts_with("HEAD"))
            break;
    }
    close(fd);
    return read_answer(raw);
}

// Each line in more_headers must bring its own line break, since the Connection header is joined
// straight on.
HttpAnswer request(int port, const std::string& method, const std::string& path,
                   const std::string& more_headers) {
    return exchange(port, method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more_headers +
                              "Connection: close\r\n\r\n");
}

// On failure fd_ is -1, so open() is false and next returns nothing.
EventStream::EventStream(int port) : fd_(connect_to(port)) {
    if (fd_ < 0) return;
    const std::string ask =
        "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
    if (send(fd_, ask.data(), ask.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(ask.size())) {
        close(fd_);
        fd_ = -1;
    }
}

EventStream::~EventStream() {
    if (fd_ >= 0) close(fd_);
}

std::optional<std::string> EventStream::next(seconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    for (;;) {
        // The head is split off once, and no event is looked for before that.
        if (head_.empty()) {
            const std::size_t head_end = buffer_.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                head_ = buffer_.substr(0, head_end + 4);
                buffer_.erase(0, head_end + 4);
            }
        }
        // The body comes in chunks: an event is found by its lines whatever the chunking.
        const std::string mark = "event: standings\ndata: ";
        const std::size_t at = head_.empty() ? std::string::npos : buffer_.find(mark);
        if (at != std::string::npos) {
            const std::size_t end_of_data = buffer_.find('\n', at + mark.size());
            if (end_of_data != std::string::npos) {
                std::string data = buffer_.substr(at + mark.size(), end_of_data - at - mark.size());
                // Drops what stood before the event as well, such as chunk sizes. An event without
                // its line end stays in the buffer for a later read or call.
                buffer_.erase(0, end_of_data + 1);
                return data;
            }
        }
        if (fd_ < 0 || !read_some_until(fd_, buffer_, end)) return std::nullopt;
    }
}

}  // namespace zorfe::test
