/*
 * Turns the --listen text into a host and a port, then opens a listening socket there.
 * read_listen_spec checks only the shape of the text; whether the host resolves and the address
 * can be taken is learnt in open_listen_socket, which puts the reason in the struct it returns.
 * The URL there is made from the address the socket is bound to, not from the text given.
 */
#include "listen_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_io.h"
#include "base/shown_text.h"

namespace zorfe {
namespace {

// At most five digits keep std::stoi within int (99999 at worst), and the digit test keeps it from
// throwing or taking a sign.
bool is_port(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return std::stoi(text) <= 65535;
}

// ADDRESS:PORT as a URL writes it: an IPv6 address in brackets.
std::string address_text(const sockaddr_storage& address) {
    char host[INET6_ADDRSTRLEN] = "";
    int port = 0;
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
        port = ntohs(in6.sin6_port);
        return "[" + std::string(host) + "]:" + std::to_string(port);
    }
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in4.sin_addr, host, sizeof host);
    port = ntohs(in4.sin_port);
    return std::string(host) + ":" + std::to_string(port);
}

}  // namespace

// The spec is written only once host and port both pass, so a refused text leaves it as it was. A
// port alone, such as 8080, keeps the host already there.
std::string read_listen_spec(const std::string& text, ListenSpec& spec) {
    const std::string why = quoted_text(text) + " is not [HOST:]PORT for --listen";
    std::string host;
    std::string port = text;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return why + " (an IPv6 address in brackets, then :PORT)";
        // In [::1]:8080 the bracket closes at index 4: the host is the 3 characters from index 1,
        // and the port starts at index 6.
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        // Split at the last colon: ::1:8080 gives the host ::1, which is then refused for its own
        // colons.
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string::npos)
            return why + " (an IPv6 address goes in brackets: [::1]:8080)";
    } else {
        host = spec.host;
    }
    if (host.empty()) return why + " (a host before the colon, or the port alone)";
    if (!is_port(port)) return why + " (the port is a number from 0 to 65535)";
    spec.host = host;
    spec.port = port;
    return "";
}

ListenSocket open_listen_socket(const ListenSpec& spec) {
    ListenSocket listen_socket;
    const std::string given =
        (spec.host.find(':') != std::string::npos ? "[" + spec.host + "]" : spec.host) + ":" +
        spec.port;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int failed = getaddrinfo(spec.host.c_str(), spec.port.c_str(), &hints, &found)) {
        listen_socket.error = shown_text(given) + ": " + gai_strerror(failed);
        return listen_socket;
    }
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // errno is copied at once, since freeaddrinfo and close below may change it before the message
    // is made.
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // A restart may take the address while the last run's connections wind down.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 1024) != 0)
            error = errno;
    }
    freeaddrinfo(found);
    if (error != 0) {
        if (fd >= 0) close(fd);
        listen_socket.error = shown_text(given) + ": " + file_io::reason(error);
        return listen_socket;
    }
    // For port 0 the system picks the port at bind, so the socket is asked which; sockaddr_storage
    // has room for either address family.
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    listen_socket.fd = fd;
    listen_socket.url = "http://" + address_text(bound) + "/";
    return listen_socket;
}

}  // namespace zorfe
