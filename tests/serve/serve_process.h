// zorfe --serve as a running process for the tests, and a small HTTP client over the
// loopback: raw bytes out, the answer read back with a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorfe::test {

using std::chrono::seconds;

class ServeProcess {
public:
    // Runs `zorfe --serve --listen=127.0.0.1:0 ARGS...` in the folder (a --listen among
    // the ARGS wins) and waits for the line that says where it serves, whose URL starts
    // so (throws when it does not come, or the run ends).
    // With `open_files`, it may open no more files than that.
    ServeProcess(const std::string& folder, const std::vector<std::string>& args,
                 const std::string& url_start = "http://127.0.0.1:", int open_files = 0);
    ~ServeProcess();  // killed when still running
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Everything it wrote to standard error so far.
    const std::string& err();
    void signal(int number);
    // Waits for its end; its exit status (or 128 + signal), or nothing past the deadline.
    std::optional<int> wait(seconds deadline = seconds(10));

private:
    void drain();
    pid_t pid_ = -1;
    int err_fd_ = -1;
    int port_ = 0;
    std::string err_;
};

// Runs zorfe to its end with the arguments and this standard input, without a terminal.
struct Ended {
    int status = -1;
    std::string err;
};
// What the answer to a request was, as read up to the end of the connection or the
// deadline (the connection then closed).
struct HttpAnswer {
    int status = 0;                              // 0: nothing that reads as a status line came back
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string raw;
};

HttpAnswer read_answer(const std::string& raw);

// Sends the bytes as they are on a new connection and reads what comes back until the
// server closes the connection (each request asks it to) or the deadline passes.
HttpAnswer exchange(int port, const std::string& bytes, seconds deadline = seconds(10));
// GET (or another method) of a path with Connection: close and any further header lines.
HttpAnswer request(int port, const std::string& method, const std::string& path,
                   const std::string& more_headers = "");
inline HttpAnswer get(int port, const std::string& path) { return request(port, "GET", path); }

// A connection to the port, or -1.
int connect_to(int port);

// An open /events stream: the events as they come.
class EventStream {
public:
    explicit EventStream(int port);
    ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;
    bool open() const { return fd_ >= 0; }
    // The data of the next "standings" event, or nothing when none comes in time.
    std::optional<std::string> next(seconds deadline = seconds(10));
    // The response's head as it came (status line and headers).
    const std::string& head() const { return head_; }

private:
    int fd_ = -1;
    std::string buffer_;
    std::string head_;
};

}  // namespace zorfe::test
