/*
 * Starts a browser as a child process, sends it numbered DevTools commands down one pipe and reads
 * its messages from another. The constructor launches it and attaches to a page, which commands
 * meant for the page depend on. Traffic runs through call and receive: call writes one command,
 * then reads until the answer with its number arrives, handing the events it meets on the way to
 * note. Events are taken in only while call or open is reading, so requested_ and loaded_ can lag
 * behind the browser between calls.
 */
#include "headless_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace zorfe::test {
namespace {

// Loaded machines and sanitizer builds start a browser slowly; no test waits on a fixed
// time, only up to this one for each answer.
constexpr auto kAnswerDeadline = std::chrono::seconds(60);

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A pipe end moved above the descriptors that the child is to have as 3 and 4, so that
// putting them there never closes one with the other.
int moved_up(int fd) {
    // Takes the lowest free descriptor from 10 up. The old one is closed even on failure, so the
    // caller must keep only the returned number.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    if (moved < 0) throw std::runtime_error("cannot move a pipe descriptor");
    return moved;
}

}  // namespace

std::string chromium_path() {
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("ZORFE_CHROMIUM"); path && *path) return path;
    return ZORFE_CHROMIUM;
}

HeadlessBrowser::HeadlessBrowser() {
    int to[2], from[2];
    if (pipe2(to, O_CLOEXEC) != 0 || pipe2(from, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the DevTools pipes");
    to[0] = moved_up(to[0]);
    to[1] = moved_up(to[1]);
    from[0] = moved_up(from[0]);
    from[1] = moved_up(from[1]);

    std::vector<std::string> args = {chromium_path(),
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--disable-dev-shm-usage",
                                     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                                     "--user-data-dir=" + profile_.path(),
                                     "--remote-debugging-pipe"};
    // The sandbox refuses to run as root, which is how CI runs.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back("about:blank");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and stay
    // unchanged until the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string log = profile_.file("browser.log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order they are added: descriptor 1 must already be the log when 2
    // becomes its copy.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // With --remote-debugging-pipe the browser reads commands from 3 and writes to 4. The copies
    // made by dup2 stay open across exec, while the close-on-exec originals vanish.
    posix_spawn_file_actions_adddup2(&actions, to[0], 3);
    posix_spawn_file_actions_adddup2(&actions, from[1], 4);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that every process of the browser can be ended together.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Without this flag the group set above is ignored. Group 0 makes the child's pid the group's
    // number, which the destructor's kill(-pid_) relies on.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends must not stay open here: while this process held a writing end, a browser
    // that died would never show as end of file in receive.
    close(to[0]);
    close(from[1]);
    to_browser_ = to[1];
    from_browser_ = from[0];
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + chromium_path());
    }

    // There is no session yet, so this call and the attaching one go to the browser itself, not to
    // a page.
    const JsonValue targets = call("Target.getTargets", "{}", false);
    std::string page;
    for (const JsonValue& target : targets["targetInfos"].array) {
        if (target["type"].string == "page") page = target["targetId"].string;
    }
    if (page.empty()) throw std::runtime_error("the browser opened no page");
    // With flatten the page's messages travel on the same pipe, told apart by the sessionId that
    // call adds from here on.
    session_ = call("Target.attachToTarget",
                    "{\"targetId\": " + quoted(page) + ", \"flatten\": true}", false)["sessionId"]
                   .string;
    // The browser sends a domain's events only once it is enabled; note needs those of both.
    call("Network.enable", "{}");
    call("Page.enable", "{}");
}

HeadlessBrowser::~HeadlessBrowser() {
    if (pid_ > 0) {
        try {
            // The answer may never come if the browser is already gone, and no exception may leave
            // a destructor.
            call("Browser.close", "{}", false);
        } catch (const std::exception&) {
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        // Zero means the child is still running. Any other result, an error included, ends the
        // wait.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(-pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            // A poll of no descriptors is just a sleep of 20 ms.
            poll(nullptr, 0, 20);
        }
        // Helpers of the browser that outlive it would hold the profile folder open.
        kill(-pid_, SIGKILL);
    }
    if (to_browser_ >= 0) close(to_browser_);
    if (from_browser_ >= 0) close(from_browser_);
}

void HeadlessBrowser::set_viewport(int width, int height, bool mobile) {
    call("Emulation.setDeviceMetricsOverride",
         "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
             ", \"deviceScaleFactor\": 1, \"mobile\": " + (mobile ? "true" : "false") + "}");
}

void HeadlessBrowser::set_media(const std::string& media) {
    call("Emulation.setEmulatedMedia", "{\"media\": " + quoted(media) + "}");
}

// The protocol's switch says disabled, hence the swapped true and false.
void HeadlessBrowser::set_scripts(bool on) {
    call("Emulation.setScriptExecutionDisabled",
         std::string("{\"value\": ") + (on ? "false" : "true") + "}");
}

void HeadlessBrowser::open(const std::string& url) {
    // Cleared before the command goes out, because the load event may be read while call still
    // waits for the answer.
    loaded_ = false;
    const JsonValue navigated = call("Page.navigate", "{\"url\": " + quoted(url) + "}");
    // A failed navigation comes back as an ordinary answer with errorText, which call does not
    // treat as an error.
    if (navigated.has("errorText")) throw std::runtime_error("cannot open " + url);
    while (!loaded_) note(receive());
}

JsonValue HeadlessBrowser::evaluate(const std::string& expression) {
    const JsonValue answer =
        call("Runtime.evaluate", "{\"expression\": " + quoted(expression) +
                                     ", \"returnByValue\": true, \"awaitPromise\": true}");
    // An exception thrown by the page's script is likewise part of a successful answer.
    if (answer.has("exceptionDetails"))
        throw std::runtime_error("the page could not evaluate: " + expression);
    // An expression that yields undefined has no value member and gives a null JsonValue.
    return answer["result"]["value"];
}

JsonValue HeadlessBrowser::call(const std::string& method, const std::string& params,
                                bool in_page) {
    const int id = next_id_++;
    std::string message = "{\"id\": " + std::to_string(id) + ", \"method\": " + quoted(method) +
                          ", \"params\": " + params;
    if (in_page) message += ", \"sessionId\": " + quoted(session_);
    message += "}";
    // A zero byte ends each message in both directions; receive splits on it.
    message += '\0';
    // A pipe may take only part of a long message, so the rest is sent from where the last write
    // stopped.
    for (std::size_t done = 0; done < message.size();) {
        const ssize_t wrote = write(to_browser_, message.data() + done, message.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw std::runtime_error("the browser went away before " + method);
        done += static_cast<std::size_t>(wrote);
    }
    for (;;) {
        JsonValue answer = receive();
        // Only answers carry an id; a message without one is an event.
        if (!answer.has("id")) {
            note(answer);
            continue;
        }
        if (answer["id"].integer() != id) continue;
        if (answer.has("error"))
            throw std::runtime_error(method + " failed: " + answer["error"]["message"].string);
        return answer["result"];
    }
}

// Returns the next whole message. One read may bring part of a message or several, so what follows
// the first zero byte waits in pending_. The deadline is for one message, not for a whole call.
JsonValue HeadlessBrowser::receive() {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    for (;;) {
        const std::size_t end = pending_.find('\0');
        if (end != std::string::npos) {
            const std::string message = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return parse_json(message);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("the browser did not answer in time");
        pollfd readable{from_browser_, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            throw std::runtime_error("cannot wait for the browser");
        // A timeout or an interrupted poll leaves revents zero; the loop then works out the time
        // left again.
        if (readable.revents == 0) continue;
        char buffer[65536];
        const ssize_t got = read(from_browser_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("the browser closed its pipe");
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

void HeadlessBrowser::note(const JsonValue& message) {
    const std::string& method = message["method"].string;
    if (method == "Network.requestWillBeSent")
        requested_.push_back(message["params"]["request"]["url"].string);
    else if (method == "Page.loadEventFired")
        loaded_ = true;
}

}  // namespace zorfe::test
