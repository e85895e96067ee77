// libmicrohttpd, loaded at run time by the one command that serves: every other run of
// zorfe starts without it and the dozen libraries it brings (TLS among them). The header
// still gives its types and constants; the functions are reached through this table.
#pragma once

#include <microhttpd.h>

#include <string>

namespace zorfe {

// The file the library is loaded from, as its Debian package libmicrohttpd12 installs it.
inline constexpr const char* kMicrohttpdFile = "libmicrohttpd.so.12";

struct MicrohttpdLibrary {
    decltype(&::MHD_start_daemon) start_daemon = nullptr;
    decltype(&::MHD_stop_daemon) stop_daemon = nullptr;
    decltype(&::MHD_quiesce_daemon) quiesce_daemon = nullptr;
    decltype(&::MHD_create_response_from_buffer) create_response_from_buffer = nullptr;
    decltype(&::MHD_create_response_from_callback) create_response_from_callback = nullptr;
    decltype(&::MHD_destroy_response) destroy_response = nullptr;
    decltype(&::MHD_add_response_header) add_response_header = nullptr;
    decltype(&::MHD_queue_response) queue_response = nullptr;
    decltype(&::MHD_lookup_connection_value) lookup_connection_value = nullptr;
    decltype(&::MHD_suspend_connection) suspend_connection = nullptr;
    decltype(&::MHD_resume_connection) resume_connection = nullptr;
};

// Loads the library from `file` and fills `table` with its functions; false, with the
// reason (what the user installs, and the loader's own words), when it cannot. The library
// stays loaded for the run.
bool load_microhttpd(const char* file, MicrohttpdLibrary& table, std::string& error);

// The library from kMicrohttpdFile, loaded on the first call and kept for the run; null,
// with the reason, when it cannot be loaded.
const MicrohttpdLibrary* microhttpd(std::string& error);

}  // namespace zorfe
