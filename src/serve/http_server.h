// The documents served over HTTP by libmicrohttpd: fixed paths only, GET and HEAD only,
// each answer made once per change and handed to every client; the event stream told of
// each change. What a client sends is parsed by the library, within the limits below.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "live_standings.h"

namespace zorfe {

struct ServerLimits {
    unsigned threads = 4;
    unsigned connections = 1000;  // open at once, event streams included
    unsigned idle_seconds = 10;   // a connection that sends or takes nothing for this long
    // What a connection may hold: a request line and headers that do not fit are refused
    // (431), or the connection closed.
    std::size_t connection_bytes = 32 << 10;
};

class HttpServer {
public:
    HttpServer();
    ~HttpServer();  // stops it
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves on the listening socket, which it then owns; false, with the reason, when the
    // server cannot start.
    bool start(int listen_fd, const ServerLimits& limits, std::string& error);
    // From now on these are served, and every event stream is told.
    void publish(std::shared_ptr<const Documents> documents);
    // Sends a comment down every stream: a stream whose client went away is found and
    // closed, and a proxy between sees the stream is alive.
    void keep_streams_alive();
    // Ends every stream and closes every connection.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zorfe
