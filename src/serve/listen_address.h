// Where the server listens: --listen=[HOST:]PORT read, and the socket opened on it before
// anything is served, so that an address in use or not ours to take is said at once.
#pragma once

#include <string>

namespace zorfe {

struct ListenSpec {
    std::string host = "127.0.0.1";  // a name or an address; an IPv6 one without brackets
    std::string port = "8080";       // digits, 0 to 65535; 0: any free port
};

// Why the text is no [HOST:]PORT, or empty when it is one (then `spec` holds it).
std::string read_listen_spec(const std::string& text, ListenSpec& spec);

struct ListenSocket {
    int fd = -1;        // listening, or -1 with `error` saying why
    std::string url;    // http://ADDRESS:PORT/ as bound, the port a free one picked for 0
    std::string error;  // "ADDRESS:PORT: why"
};

ListenSocket open_listen_socket(const ListenSpec& spec);

}  // namespace zorfe
