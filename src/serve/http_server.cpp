#include "http_server.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "live_script.h"
#include "microhttpd_library.h"

namespace zorfe {
namespace {

// The library's functions, once HttpServer::start has loaded it: nothing here is reached
// before (every answer is made, and every callback comes, after it).
const MicrohttpdLibrary& mhd() {
    std::string unused;
    return *microhttpd(unused);
}

// The policy of every answer: nothing but the page's own style, script and stream.
constexpr const char* kPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
constexpr const char* kOtherPolicy = "default-src 'none'; frame-ancestors 'none'";

// The headers every answer carries; a document is checked again on each use, so that an
// open page never shows standings older than the server's.
void add_common_headers(MHD_Response* response, const char* policy) {
    mhd().add_response_header(response, "Cache-Control", "no-cache");
    mhd().add_response_header(response, "X-Content-Type-Options", "nosniff");
    mhd().add_response_header(response, "Referrer-Policy", "no-referrer");
    mhd().add_response_header(response, "Content-Security-Policy", policy);
}

MHD_Response* text_response(std::string_view body, const char* type, const char* policy) {
    MHD_Response* response = mhd().create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return nullptr;
    mhd().add_response_header(response, "Content-Type", type);
    add_common_headers(response, policy);
    return response;
}

struct Response {
    MHD_Response* response = nullptr;
    Response() = default;
    explicit Response(MHD_Response* made) : response(made) {}
    ~Response() {
        if (response) mhd().destroy_response(response);
    }
    Response(const Response&) = delete;
    Response& operator=(const Response&) = delete;
};

// One change's answers, kept while any request still takes one of them.
struct Served {
    std::string etag;  // "VERSION", the same for every document of the change
    Response page, json, csv, text, not_modified;
};

std::shared_ptr<Served> make_served(const Documents& documents) {
    auto served = std::make_shared<Served>();
    served->etag = "\"" + documents.version + "\"";
    auto with_etag = [&](const Document& document, const char* policy) {
        MHD_Response* response = text_response(document.body, document.type, policy);
        if (response) mhd().add_response_header(response, "ETag", served->etag.c_str());
        return response;
    };
    served->page.response = with_etag(documents.page, kPagePolicy);
    served->json.response = with_etag(documents.json, kOtherPolicy);
    served->csv.response = with_etag(documents.csv, kOtherPolicy);
    served->text.response = with_etag(documents.text, kOtherPolicy);
    served->not_modified.response =
        mhd().create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (served->not_modified.response) {
        mhd().add_response_header(served->not_modified.response, "ETag", served->etag.c_str());
        add_common_headers(served->not_modified.response, kOtherPolicy);
    }
    return served;
}

// If-None-Match as RFC 9110 reads it: a list of entity tags, weak ones compared weakly,
// or "*".
bool matches_etag(const char* header, std::string_view etag) {
    if (!header) return false;
    std::string_view list(header);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view tag = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        while (!tag.empty() && (tag.front() == ' ' || tag.front() == '\t')) tag.remove_prefix(1);
        while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t')) tag.remove_suffix(1);
        if (tag.starts_with("W/")) tag.remove_prefix(2);
        if (tag == "*" || tag == etag) return true;
    }
    return false;
}

enum class Path { page, json, csv, text, script, events, none };

Path path_named(std::string_view url) {
    if (url == "/") return Path::page;
    if (url == "/standings.json") return Path::json;
    if (url == "/standings.csv") return Path::csv;
    if (url == "/standings.txt") return Path::text;
    if (url == "/live.js") return Path::script;
    if (url == "/events") return Path::events;
    return Path::none;
}

}  // namespace

struct HttpServer::Impl {
    struct Stream {
        Impl* server = nullptr;
        MHD_Connection* connection = nullptr;
        std::string told;     // the version it was last told
        std::string pending;  // what is still to be sent of the last event
        std::size_t sent = 0;
        bool started = false;
        bool suspended = false;
        bool keep_alive = false;
    };

    MHD_Daemon* daemon = nullptr;
    int listen_fd = -1;
    Response missing, closing_missing, not_allowed, script, events_head;

    mutable std::mutex served_lock;
    std::shared_ptr<Served> served;

    mutable std::mutex streams_lock;
    std::set<Stream*> streams;
    std::string version;  // of the documents published last
    bool stopping = false;

    static MHD_Result answer(void* self, MHD_Connection* connection, const char* url,
                             const char* method, const char*, const char*, std::size_t*,
                             void** request) {
        Impl& impl = *static_cast<Impl*>(self);
        const std::string_view verb(method);
        const bool head = verb == MHD_HTTP_METHOD_HEAD;
        // The first call comes with the headers, before any body. Another method is
        // refused at once, its body never read (and the connection closed); GET and HEAD
        // are answered on the next call, once the library knows the request is whole and
        // the connection may stay open for the next.
        if (verb != MHD_HTTP_METHOD_GET && !head)
            return mhd().queue_response(
                connection,
                path_named(url) == Path::none ? MHD_HTTP_NOT_FOUND : MHD_HTTP_METHOD_NOT_ALLOWED,
                path_named(url) == Path::none ? impl.closing_missing.response
                                              : impl.not_allowed.response);
        static int seen;
        if (*request == nullptr) {
            *request = &seen;
            return MHD_YES;
        }
        const Path path = path_named(url);
        if (path == Path::none)
            return mhd().queue_response(connection, MHD_HTTP_NOT_FOUND, impl.missing.response);
        if (path == Path::script)
            return mhd().queue_response(connection, MHD_HTTP_OK, impl.script.response);
        if (path == Path::events)
            return head ? mhd().queue_response(connection, MHD_HTTP_OK, impl.events_head.response)
                        : impl.open_stream(connection);
        std::shared_ptr<Served> served;
        {
            std::lock_guard<std::mutex> hold(impl.served_lock);
            served = impl.served;
        }
        if (!served) return MHD_NO;
        if (matches_etag(
                mhd().lookup_connection_value(connection, MHD_HEADER_KIND, "If-None-Match"),
                served->etag))
            return mhd().queue_response(connection, MHD_HTTP_NOT_MODIFIED,
                                        served->not_modified.response);
        const Response& document = path == Path::page   ? served->page
                                   : path == Path::json ? served->json
                                   : path == Path::csv  ? served->csv
                                                        : served->text;
        return mhd().queue_response(connection, MHD_HTTP_OK, document.response);
    }

    // Paths are compared as sent: no client needs to encode the few there are, and a path
    // decoded first could hold a zero byte or a slash that was not there.
    static std::size_t path_as_sent(void*, MHD_Connection*, char* text) {
        return std::strlen(text);
    }

    MHD_Result open_stream(MHD_Connection* connection) {
        auto* stream = new Stream;
        stream->server = this;
        stream->connection = connection;
        MHD_Response* response = mhd().create_response_from_callback(
            MHD_SIZE_UNKNOWN, 1024, &Impl::stream_bytes, stream, &Impl::stream_closed);
        if (!response) {
            delete stream;
            return MHD_NO;
        }
        mhd().add_response_header(response, "Content-Type", "text/event-stream");
        add_common_headers(response, kOtherPolicy);
        // A proxy that gathers answers before passing them on would hold the events back.
        mhd().add_response_header(response, "X-Accel-Buffering", "no");
        {
            std::lock_guard<std::mutex> hold(streams_lock);
            streams.insert(stream);
        }
        const MHD_Result queued = mhd().queue_response(connection, MHD_HTTP_OK, response);
        mhd().destroy_response(response);  // freed, with the stream, once the connection ends
        return queued;
    }

    // What a stream sends next: the current version whenever it has not been told it, a
    // comment when one is asked for; with nothing to send it waits, taking no thread.
    static ssize_t stream_bytes(void* context, uint64_t, char* buffer, std::size_t room) {
        Stream& stream = *static_cast<Stream*>(context);
        Impl& impl = *stream.server;
        std::lock_guard<std::mutex> hold(impl.streams_lock);
        if (impl.stopping) return MHD_CONTENT_READER_END_OF_STREAM;
        if (stream.sent == stream.pending.size()) {
            stream.pending.clear();
            stream.sent = 0;
            if (!stream.started) {
                stream.pending = "retry: 1000\n\n";  // reconnect within a second
                stream.started = true;
            }
            if (!impl.version.empty() && stream.told != impl.version) {
                stream.pending += "event: standings\ndata: " + impl.version + "\n\n";
                stream.told = impl.version;
            } else if (stream.keep_alive) {
                stream.pending += ":\n\n";
            }
            stream.keep_alive = false;
            if (stream.pending.empty()) {
                stream.suspended = true;
                mhd().suspend_connection(stream.connection);
                return 0;
            }
        }
        const std::size_t n = std::min(room, stream.pending.size() - stream.sent);
        stream.pending.copy(buffer, n, stream.sent);
        stream.sent += n;
        return static_cast<ssize_t>(n);
    }

    static void stream_closed(void* context) {
        Stream* stream = static_cast<Stream*>(context);
        {
            std::lock_guard<std::mutex> hold(stream->server->streams_lock);
            stream->server->streams.erase(stream);
        }
        delete stream;
    }

    // With streams_lock held.
    void wake_streams() {
        for (Stream* stream : streams) {
            if (!stream->suspended) continue;
            stream->suspended = false;
            mhd().resume_connection(stream->connection);
        }
    }
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::start(int listen_fd, const ServerLimits& limits, std::string& error) {
    Impl& impl = *impl_;
    if (!microhttpd(error)) return false;
    impl.listen_fd = listen_fd;
    impl.missing.response = text_response("Not found\n", "text/plain; charset=utf-8", kOtherPolicy);
    impl.not_allowed.response =
        text_response("Only GET and HEAD\n", "text/plain; charset=utf-8", kOtherPolicy);
    impl.closing_missing.response =
        text_response("Not found\n", "text/plain; charset=utf-8", kOtherPolicy);
    impl.script.response =
        text_response(kLiveScript, "text/javascript; charset=utf-8", kOtherPolicy);
    impl.events_head.response = text_response("", "text/event-stream", kOtherPolicy);
    if (!impl.missing.response || !impl.closing_missing.response || !impl.not_allowed.response ||
        !impl.script.response || !impl.events_head.response) {
        error = "cannot make the answers";
        return false;
    }
    mhd().add_response_header(impl.not_allowed.response, "Allow", "GET, HEAD");
    // Whatever body the request comes with is not waited for.
    mhd().add_response_header(impl.not_allowed.response, "Connection", "close");
    mhd().add_response_header(impl.closing_missing.response, "Connection", "close");
    impl.daemon = mhd().start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_TURBO, 0, nullptr,
        nullptr, &Impl::answer, &impl, MHD_OPTION_LISTEN_SOCKET, listen_fd,
        MHD_OPTION_THREAD_POOL_SIZE, limits.threads, MHD_OPTION_CONNECTION_LIMIT,
        limits.connections, MHD_OPTION_CONNECTION_TIMEOUT, limits.idle_seconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.connection_bytes, MHD_OPTION_UNESCAPE_CALLBACK,
        &Impl::path_as_sent, nullptr, MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_END);
    if (!impl.daemon) {
        error = "the HTTP server cannot start";
        return false;
    }
    return true;
}

void HttpServer::publish(std::shared_ptr<const Documents> documents) {
    std::shared_ptr<Served> served = make_served(*documents);
    {
        std::lock_guard<std::mutex> hold(impl_->served_lock);
        impl_->served.swap(served);
    }
    std::lock_guard<std::mutex> hold(impl_->streams_lock);
    impl_->version = documents->version;
    impl_->wake_streams();
}

void HttpServer::keep_streams_alive() {
    std::lock_guard<std::mutex> hold(impl_->streams_lock);
    for (Impl::Stream* stream : impl_->streams) stream->keep_alive = true;
    impl_->wake_streams();
}

void HttpServer::stop() {
    Impl& impl = *impl_;
    if (!impl.daemon) return;
    {
        std::lock_guard<std::mutex> hold(impl.streams_lock);
        impl.stopping = true;
        impl.wake_streams();
    }
    const MHD_socket listening = mhd().quiesce_daemon(impl.daemon);
    mhd().stop_daemon(impl.daemon);
    impl.daemon = nullptr;
    if (listening != MHD_INVALID_SOCKET) close(listening);
}

}  // namespace zorfe
