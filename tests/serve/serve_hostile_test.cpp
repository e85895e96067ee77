// zorfe --serve against clients that send what no browser sends: each request of the
// table gets a refusal or the document it names and never a byte from outside the
// standings, connections that never finish hold up nobody, and the server is still
// there to answer afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <vector>

#include "serve_process.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

namespace example = worked_example;
using namespace std::string_literals;

TEST(ServeHostile, EveryRequestIsAnsweredWithoutHarm) {
    TempDir outside;
    write_file(outside.file("secret.txt"), "SECRET-BYTES\n");
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun2);
    ServeProcess serve(dir.path(), {"3"});

    const std::string host = "Host: 127.0.0.1\r\n";
    const std::string long_value(40 << 10, 'a');  // past the 32 KiB a request may have
    const std::string cookie(8 << 10, 'c');       // a large cookie still fits
    std::string many_headers;
    for (int i = 0; i < 2000; ++i) many_headers += "X-" + std::to_string(i) + ": v\r\n";
    const std::string relative = "/../" + outside.path().substr(outside.path().rfind('/') + 1);
    const struct {
        const char* what;
        std::string bytes;
        std::set<int> statuses;  // 0: the connection closed without an answer
    } cases[] = {
        {"a path out of the folder",
         "GET " + relative + "/secret.txt HTTP/1.1\r\n" + host + "\r\n",
         {404}},
        {"an absolute path",
         "GET " + outside.file("secret.txt") + " HTTP/1.1\r\n" + host + "\r\n",
         {404}},
        {"the round file by its name", "GET /ROUND012.T03 HTTP/1.1\r\n" + host + "\r\n", {404}},
        {"an encoded path out",
         "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + host + "\r\n",
         {404}},
        {"an encoded slash",
         "GET /standings.json%2f..%2fROUND012.T03 HTTP/1.1\r\n" + host + "\r\n",
         {404}},
        {"an encoded path that names a document",
         "GET /standings%2ejson HTTP/1.1\r\n" + host + "\r\n",
         {200, 404}},
        {"a zero byte encoded",
         "GET /standings.json%00.txt HTTP/1.1\r\n" + host + "\r\n",
         {404, 400}},
        {"a full URL",
         "GET http://127.0.0.1/../ROUND012.T03 HTTP/1.1\r\n" + host + "\r\n",
         {404, 400}},
        {"a large header that fits",
         "GET /standings.txt HTTP/1.1\r\n" + host + "Cookie: session=" + cookie + "\r\n\r\n",
         {200}},
        {"a huge header",
         "GET / HTTP/1.1\r\n" + host + "X-Big: " + long_value + "\r\n\r\n",
         {431, 400, 0}},
        {"a huge request line",
         "GET /" + long_value + " HTTP/1.1\r\n" + host + "\r\n",
         {414, 431, 400, 0}},
        {"too many headers", "GET / HTTP/1.1\r\n" + host + many_headers + "\r\n", {431, 400, 0}},
        {"garbage bytes",
         "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\xff\xfe\r\n\r\n"s,
         {400, 0}},
        // The library takes the path up to its zero byte: "/", the page, at most.
        {"zero bytes in the request line",
         "GET /\0/standings.json\0 HTTP/1.1\r\n"s + host + "\r\n",
         {200, 400, 404, 0}},
        {"blank lines, then no request line", "\r\n\r\n\r\nGET\r\n\r\n", {400, 0}},
        {"a header without a colon", "GET / HTTP/1.1\r\n" + host + "nonsense\r\n\r\n", {400}},
        {"no Host in HTTP/1.1", "GET / HTTP/1.1\r\n\r\n", {400}},
        {"an unknown version", "GET / HTTP/7.0\r\n" + host + "\r\n", {505, 400}},
        {"a method in lower case", "get / HTTP/1.1\r\n" + host + "\r\n", {405, 400}},
        {"a body that never ends",
         "POST / HTTP/1.1\r\n" + host + "Content-Length: 999999\r\n\r\nx",
         {405}},
        {"a broken chunked body",
         "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\nzz\r\n",
         {405, 400}},
        {"a bare LF request", "GET /standings.txt HTTP/1.1\n" + host + "\n", {200, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpAnswer answer = exchange(serve.port(), c.bytes, seconds(20));
        EXPECT_TRUE(c.statuses.count(answer.status)) << answer.status << "\n"
                                                     << answer.raw.substr(0, 300);
        EXPECT_EQ(answer.raw.find("SECRET"), std::string::npos);
        EXPECT_EQ(answer.raw.find("3 4 ALPHA BRAVO"), std::string::npos);  // the file's bytes
        EXPECT_EQ(answer.raw.find("root:"), std::string::npos);
    }
    EXPECT_EQ(get(serve.port(), "/standings.json").status, 200);
    EXPECT_FALSE(serve.wait(seconds(0))) << "the server ended";
}

TEST(ServeHostile, ConnectionsLeftOpenHoldUpNobodyAndAreClosed) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun2);
    ServeProcess serve(dir.path(), {"3"});
    // Silent ones, half a request, and a request line sent a byte at a time and left.
    std::vector<int> left;
    for (int i = 0; i < 60; ++i) {
        const int fd = connect_to(serve.port());
        ASSERT_GE(fd, 0);
        const std::string part = i % 3 == 0   ? ""
                                 : i % 3 == 1 ? "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                              : "G";
        if (!part.empty()) {
            ASSERT_EQ(send(fd, part.data(), part.size(), 0), (ssize_t)part.size());
        }
        left.push_back(fd);
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get(serve.port(), "/").status, 200);

    // Every one of them is closed by the server once it has idled past its limit.
    const auto end = std::chrono::steady_clock::now() + seconds(40);
    for (const int fd : left) {
        pollfd watched{fd, POLLIN, 0};
        const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        ASSERT_EQ(poll(&watched, 1, std::max<int>(0, static_cast<int>(left_ms.count()))), 1)
            << "a connection left open is still open";
        char byte;
        EXPECT_LE(recv(fd, &byte, 1, 0), 0);
        close(fd);
    }
    EXPECT_EQ(get(serve.port(), "/").status, 200);
}

// As many connections as the process may open files, less a few for its own, are served
// at once; the ones past them wait their turn, which comes at the latest when the ones
// held idle time out.
TEST(ServeHostile, ConnectionsPastTheLimitWaitTheirTurn) {
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), example::kAfterRun2);
    ServeProcess serve(dir.path(), {"3"}, "http://127.0.0.1:", 128);  // 64 connections
    std::vector<int> held;
    for (int i = 0; i < 100; ++i) {
        const int fd = connect_to(serve.port());
        ASSERT_GE(fd, 0);
        held.push_back(fd);
    }
    EXPECT_EQ(exchange(serve.port(), "GET /standings.txt HTTP/1.1\r\nHost: x\r\n\r\n", seconds(30))
                  .status,
              200);
    for (const int fd : held) close(fd);
    EXPECT_EQ(get(serve.port(), "/").status, 200);
}

}  // namespace
}  // namespace zorfe::test
