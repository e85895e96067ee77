// zorfe --serve through the built binary over the loopback: the documents are what
// --standings gives for the same files, only the tournament's round files are read, a
// change reaches the event stream and the documents, a damaged file is named as --check
// names it, and the run starts and ends with the statuses it promises.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "serve_process.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

namespace example = worked_example;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// What --standings gives for the files, in the folder.
std::string standings(const TempDir& dir, const std::string& format,
                      const std::vector<std::string>& files) {
    std::vector<std::string> args = {"--standings", "--format=" + format};
    args.insert(args.end(), files.begin(), files.end());
    const RunResult run = run_zorfe(dir.path(), args, "");
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// The live page less what makes it live is the page --standings makes.
std::string plain_page(const std::string& live) {
    std::string page = replaced(live, "; script-src 'self'; connect-src 'self'", "");
    const std::size_t script = page.find("<script src=\"live.js\"");
    if (script != std::string::npos) page.erase(script, page.find('\n', script) + 1 - script);
    return page;
}

// The names a folder holds that are no round file of tournament 3, each one a reader
// must not take for a round, with bytes that would count if it did.
void add_files_that_are_no_rounds(const TempDir& dir) {
    const std::string damaged = "not a round file\r\n";
    write_file(dir.file(".ROUND012.T03.lock"), damaged);
    write_file(dir.file("ROUND012-T03.bak"), example::kAfterRun1);
    write_file(dir.file("ROUND012-T03.bak.tmp-99-1"), damaged);
    write_file(dir.file("ROUND012.T03.level3"), damaged);
    write_file(dir.file("ROUND012.T04"), replaced(example::kAfterRun2, "3 4 ", "4 4 "));
    write_file(dir.file("round013.t03"), example::kAfterRun2);
    // Tournament 103's rounds end in .T03 too; their header tells them apart.
    write_file(dir.file("ROUND014.T03"), replaced(example::kAfterRun2, "3 4 ", "103 4 "));
}

TEST(ServeBinary, ServesWhatStandingsGivesForTheTournamentsRoundFilesOnly) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun2);
    write_file(dir.file("ROUND013.T03"), example::kAfterRun1);
    add_files_that_are_no_rounds(dir);
    const std::vector<std::string> rounds = {"ROUND012.T03", "ROUND013.T03"};
    ServeProcess serve(dir.path(), {"--rank-by=frags", "--ratings", "3"});

    const struct {
        std::string path, format, type;
    } documents[] = {
        {"/standings.json", "json", "application/json"},
        {"/standings.csv", "csv", "text/csv; charset=utf-8; header=present"},
        {"/standings.txt", "text", "text/plain; charset=utf-8"},
    };
    const std::vector<std::string> options = {"--rank-by=frags", "--ratings"};
    std::vector<std::string> files = options;
    files.insert(files.end(), rounds.begin(), rounds.end());
    std::string etag;
    for (const auto& document : documents) {
        SCOPED_TRACE(document.path);
        const HttpAnswer answer = get(serve.port(), document.path);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.headers.at("content-type"), document.type);
        EXPECT_EQ(answer.body, standings(dir, document.format, files));
        if (etag.empty()) etag = answer.headers.at("etag");
        EXPECT_EQ(answer.headers.at("etag"), etag);  // one version for every document
    }

    const HttpAnswer page = get(serve.port(), "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(plain_page(page.body), standings(dir, "html", files));
    // The page names the version its ETag carries, and allows its script by its address.
    EXPECT_NE(page.body.find("<script src=\"live.js\" data-version=\"" +
                             etag.substr(1, etag.size() - 2) + "\"></script>"),
              std::string::npos);
    EXPECT_NE(page.body.find("content=\"default-src 'none'; style-src 'unsafe-inline'; "
                             "script-src 'self'; connect-src 'self'\""),
              std::string::npos);
    EXPECT_NE(page.headers.at("content-security-policy").find("script-src 'self'"),
              std::string::npos);

    const HttpAnswer script = get(serve.port(), "/live.js");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.headers.at("content-type"), "text/javascript; charset=utf-8");
    // Every address relative to the page's, as behind a proxy that serves it under a path.
    EXPECT_NE(script.body.find("new EventSource(\"events\")"), std::string::npos);
    EXPECT_NE(script.body.find("fetch(\"./\""), std::string::npos);

    // Serving left the folder as it was, and holds none of its files open.
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"ROUND012-T03.bak", "ROUND012-T03.bak.tmp-99-1",
                                        "ROUND012.T03", "ROUND012.T03.level3", "ROUND012.T04",
                                        "ROUND013.T03", "ROUND014.T03", "round013.t03"}));
    EXPECT_TRUE(file_exists(dir.file(".ROUND012.T03.lock")));
    DIR* fds = opendir(("/proc/" + std::to_string(serve.pid()) + "/fd").c_str());
    ASSERT_NE(fds, nullptr);
    while (const dirent* fd = readdir(fds)) {
        char target[4096] = "";
        const std::string link =
            "/proc/" + std::to_string(serve.pid()) + "/fd/" + std::string(fd->d_name);
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0) {
            EXPECT_EQ(std::string(target, n).find(dir.path() + "/"), std::string::npos);
        }
    }
    closedir(fds);
}

TEST(ServeBinary, AnswersGetAndHeadOfItsPathsAndNothingElse) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun2);
    ServeProcess serve(dir.path(), {"3"});
    const struct {
        std::string method, path;
        int status;
    } cases[] = {
        {"GET", "/", 200},
        {"HEAD", "/", 200},
        {"GET", "/?any=query", 200},
        {"HEAD", "/standings.json", 200},
        {"HEAD", "/events", 200},
        {"POST", "/", 405},
        {"PUT", "/standings.json", 405},
        {"DELETE", "/standings.csv", 405},
        {"OPTIONS", "/standings.txt", 405},
        {"POST", "/events", 405},
        {"GET", "/ROUND012.T03", 404},
        {"GET", "/index.html", 404},
        {"GET", "/standings.json/", 404},
        {"GET", "//standings.json", 404},
        {"GET", "/standings.html", 404},
        {"POST", "/nothing", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path);
        const HttpAnswer answer = request(serve.port(), c.method, c.path);
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 405) {
            EXPECT_EQ(answer.headers.at("allow"), "GET, HEAD");
        }
        if (c.method == "HEAD") {
            EXPECT_EQ(answer.body, "");
        }
        if (c.status != 200) {
            EXPECT_EQ(answer.body.find("ALPHA"), std::string::npos);
        }
    }
    // HEAD says what GET would send.
    EXPECT_EQ(request(serve.port(), "HEAD", "/standings.json").headers.at("content-length"),
              std::to_string(get(serve.port(), "/standings.json").body.size()));
}

TEST(ServeBinary, AMatchingEtagGetsNotModifiedUntilTheStandingsChange) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun1);
    ServeProcess serve(dir.path(), {"3"});
    const std::string etag = get(serve.port(), "/standings.json").headers.at("etag");
    const struct {
        std::string if_none_match;
        int status;
    } cases[] = {
        {etag, 304}, {"W/" + etag, 304}, {"\"other\", " + etag, 304},
        {"*", 304},  {"\"other\"", 200}, {etag.substr(0, etag.size() - 2) + "\"", 200},
    };
    for (const std::string path : {"/", "/standings.json", "/standings.csv", "/standings.txt"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(path + " If-None-Match: " + c.if_none_match);
            const HttpAnswer answer =
                request(serve.port(), "GET", path, "If-None-Match: " + c.if_none_match + "\r\n");
            EXPECT_EQ(answer.status, c.status);
            EXPECT_EQ(answer.headers.at("etag"), etag);
            if (c.status == 304) {
                EXPECT_EQ(answer.body, "");
            }
        }
    }

    // A change makes a new version; the old one then gets the whole document.
    EventStream events(serve.port());
    ASSERT_TRUE(events.next());
    ASSERT_EQ(run_zorfe(dir.path(), {"3", "12"}, example::kRun2Input).status, 0);
    ASSERT_TRUE(events.next());
    const HttpAnswer answer =
        request(serve.port(), "GET", "/standings.json", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.headers.at("etag"), etag);
}

TEST(ServeBinary, ARecordedLevelReachesTheStreamAndTheDocuments) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun1);
    ServeProcess serve(dir.path(), {"3"});
    EventStream events(serve.port());
    const std::optional<std::string> first = events.next();
    ASSERT_TRUE(first) << "no event on connecting";
    EXPECT_NE(events.head().find("Content-Type: text/event-stream"), std::string::npos);
    EXPECT_NE(events.head().find("X-Accel-Buffering: no"), std::string::npos);  // for proxies
    EXPECT_EQ(get(serve.port(), "/").headers.at("etag"), "\"" + *first + "\"");

    // A recording run beside the server: it goes on as if the server were not there.
    const RunResult run = run_zorfe(dir.path(), {"3", "12"}, example::kRun2Input);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<std::string> second = events.next();
    ASSERT_TRUE(second) << "no event after a recorded level";
    EXPECT_NE(*second, *first);
    EXPECT_EQ(get(serve.port(), "/standings.json").body, standings(dir, "json", {"ROUND012.T03"}));
    EXPECT_EQ(get(serve.port(), "/").headers.at("etag"), "\"" + *second + "\"");

    // A correction rewrites the file beside and renames it in; the kept copy is no round.
    const RunResult correction =
        run_zorfe(dir.path(), {"--correct", "ROUND012.T03", "1"}, example::kCorrectionInput);
    ASSERT_EQ(correction.status, 0) << correction.err;
    ASSERT_TRUE(events.next()) << "no event after a correction";
    EXPECT_EQ(get(serve.port(), "/standings.txt").body, standings(dir, "text", {"ROUND012.T03"}));

    // A new round file counts as soon as it is there.
    ASSERT_EQ(run_zorfe(dir.path(), {"3", "13"}, example::kRun1Input).status, 0);
    ASSERT_TRUE(events.next()) << "no event after a new round file";
    EXPECT_EQ(get(serve.port(), "/standings.csv").body,
              standings(dir, "csv", {"ROUND012.T03", "ROUND013.T03"}));
}

TEST(ServeBinary, ADamagedFileIsNamedAsCheckNamesItAndTheOthersStay) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun2);
    // A row total off by one, and a file cut short in its last block.
    const std::string damaged = replaced(example::kAfterRun2, "1 0 5 5 1 8", "1 0 5 6 1 8");
    write_file(dir.file("ROUND013.T03"), damaged);
    write_file(dir.file("ROUND014.T03"), example::kAfterRun2.substr(0, 90));
    ServeProcess serve(dir.path(), {"3"});
    const RunResult check = run_zorfe(dir.path(), {"--check", "ROUND013.T03", "ROUND014.T03"}, "");
    ASSERT_EQ(check.status, 1);
    ASSERT_NE(check.out, "");

    const std::string sound = standings(dir, "text", {"ROUND012.T03"});
    const std::string first_line = sound.substr(0, sound.find('\n') + 2);
    EXPECT_EQ(get(serve.port(), "/standings.txt").body,
              first_line + "Left out:\n" + check.out + "\n" + sound.substr(first_line.size()));
    EXPECT_EQ(get(serve.port(), "/standings.csv").body, standings(dir, "csv", {"ROUND012.T03"}));
    const std::string json = get(serve.port(), "/standings.json").body;
    const std::string line = check.out.substr(0, check.out.find('\n'));
    EXPECT_NE(json.find("\"left_out\": [\n    {\"file\": \"ROUND013.T03\", \"line\": 11, "),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"message\": \"" + line + "\"}"), std::string::npos) << json;
    const std::string page = get(serve.port(), "/").body;
    EXPECT_NE(page.find("<li><code>" + replaced(line, "'", "&#39;") + "</code></li>"),
              std::string::npos);

    // Mended, the file counts again; removed, it drops out.
    EventStream events(serve.port());
    ASSERT_TRUE(events.next());
    write_file(dir.file("ROUND013.T03.new"), example::kAfterRun2);
    ASSERT_EQ(std::rename(dir.file("ROUND013.T03.new").c_str(), dir.file("ROUND013.T03").c_str()),
              0);
    ASSERT_TRUE(events.next());
    ASSERT_EQ(unlink(dir.file("ROUND014.T03").c_str()), 0);
    ASSERT_TRUE(events.next());
    EXPECT_EQ(get(serve.port(), "/standings.json").body,
              standings(dir, "json", {"ROUND012.T03", "ROUND013.T03"}));
}

TEST(ServeBinary, SaysWhereItServesOnceAndEndsOnInterruptOrTerminate) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        ServeProcess serve(dir.path(), {"3"});
        // With no round file yet, the tournament has no standings, and still a page.
        EXPECT_EQ(get(serve.port(), "/standings.txt").body.substr(0, 35),
                  "Tournament 3: 0 rounds, 0 levels\n\n ");
        EventStream events(serve.port());  // an open stream holds up no ending
        ASSERT_TRUE(events.next());
        serve.signal(signal);
        EXPECT_EQ(serve.wait(), 0);
        EXPECT_EQ(serve.err(), "zorfe: serving tournament 3 at http://127.0.0.1:" +
                                   std::to_string(serve.port()) + "/\n");
    }
}

// Listening on every address of the machine, as on a LAN, or on IPv6: the line names the
// address as a URL writes it.
TEST(ServeBinary, ListensOnEveryAddressOrOnIpv6) {
    TempDir dir;
    const struct {
        std::string listen, url_start;
        int family;
    } cases[] = {
        {"--listen=0.0.0.0:0", "http://0.0.0.0:", AF_INET},
        {"--listen=[::1]:0", "http://[::1]:", AF_INET6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listen);
        ServeProcess serve(dir.path(), {c.listen, "3"}, c.url_start);
        const int fd = socket(c.family, SOCK_STREAM, 0);
        sockaddr_storage address{};
        socklen_t size = 0;
        if (c.family == AF_INET) {
            auto& in4 = reinterpret_cast<sockaddr_in&>(address);
            in4.sin_family = AF_INET;
            in4.sin_port = htons(static_cast<uint16_t>(serve.port()));
            in4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            size = sizeof in4;
        } else {
            auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
            in6.sin6_family = AF_INET6;
            in6.sin6_port = htons(static_cast<uint16_t>(serve.port()));
            in6.sin6_addr = in6addr_loopback;
            size = sizeof in6;
        }
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
        const std::string ask =
            "GET /standings.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ASSERT_EQ(send(fd, ask.data(), ask.size(), 0), static_cast<ssize_t>(ask.size()));
        std::string raw;
        char buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, n);
        close(fd);
        EXPECT_EQ(read_answer(raw).status, 200);
    }
}

TEST(ServeBinary, RefusesToStartWhereItCannotServe) {
    TempDir dir;
    // A port another program listens on.
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t size = sizeof address;
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string port = std::to_string(ntohs(address.sin_port));
    // The default, 127.0.0.1:8080, held here too (unless another program holds it already:
    // the refusal is the same).
    const int default_taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in default_address = address;
    default_address.sin_port = htons(8080);
    if (bind(default_taken, reinterpret_cast<sockaddr*>(&default_address),
             sizeof default_address) == 0)
        listen(default_taken, 1);

    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--serve", "--listen=127.0.0.1:" + port, "3"},
         "zorfe: cannot listen on 127.0.0.1:" + port + ": Address already in use\n"},
        {{"--serve", "3"}, "zorfe: cannot listen on 127.0.0.1:8080: Address already in use\n"},
        {{"--serve", "--listen=" + port, "3"},
         "zorfe: cannot listen on 127.0.0.1:" + port + ": Address already in use\n"},
        {{"--serve", "--listen=192.0.2.1:0", "3"},
         "zorfe: cannot listen on 192.0.2.1:0: Cannot assign requested address\n"},
        {{"--serve", "--listen=127.0.0.1:0", "3", "no-such-folder"},
         "zorfe: no-such-folder: cannot be watched: No such file or directory\n"},
        {{"--serve", "--listen=127.0.0.1:65536", "3"},
         "zorfe: '127.0.0.1:65536' is not [HOST:]PORT for --listen (the port is a number from "
         "0 to 65535)\n"},
        {{"--serve", "--listen=::1:80", "3"},
         "zorfe: '::1:80' is not [HOST:]PORT for --listen (an IPv6 address goes in brackets: "
         "[::1]:8080)\n"},
        {{"--serve", "--listen=:80", "3"},
         "zorfe: ':80' is not [HOST:]PORT for --listen (a host before the colon, or the port "
         "alone)\n"},
        {{"--serve"}, "zorfe: --serve needs a tournament number\n"},
        {{"--serve", "x"}, "zorfe: 'x' is not a tournament number\n"},
        {{"--serve", "3", ".", "more"},
         "zorfe: --serve takes a tournament number and a folder; 'more' is one too many\n"},
        {{"--standings", "--listen=80", "f"}, "zorfe: --listen goes with --serve\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult run = run_zorfe(dir.path(), c.args, "");
        EXPECT_EQ(run.status, 2);
        // The message channel breaks a line past 80 columns; the words are what count here.
        std::string err = run.err;
        for (std::size_t at; (at = err.find("\n  ")) != std::string::npos;) err.replace(at, 3, " ");
        EXPECT_EQ(err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(run.out, "");
    }
    close(taken);
    close(default_taken);
}

}  // namespace
}  // namespace zorfe::test
