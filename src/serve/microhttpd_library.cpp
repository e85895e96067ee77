/*
 * Finds the HTTP library's functions at run time and hands them out as a table of pointers.
 * microhttpd loads once for the whole process through load_microhttpd, which fills the table
 * completely or leaves it empty and gives a reason. A statically linked build refuses without
 * trying.
 */
#include "microhttpd_library.h"

#include <dlfcn.h>

#include <mutex>

namespace zorfe {
namespace {

std::string install_hint(const char* file, const std::string& reason) {
    return std::string("cannot load ") + file +
           ", the HTTP server (install the package libmicrohttpd12): " + reason;
}

#ifndef ZORFE_STATIC_LINK

// Keeps the first missing name only, so one message names one function however many are absent.
template <typename Function>
bool find(void* library, const char* name, Function& function, std::string& missing) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        if (missing.empty()) missing = name;
        return false;
    }
    function = reinterpret_cast<Function>(symbol);
    return true;
}

#endif

}  // namespace

bool load_microhttpd(const char* file, MicrohttpdLibrary& table, std::string& error) {
#ifdef ZORFE_STATIC_LINK
    // A program linked statically cannot load a shared library that needs the C library's
    // own shared copy (its threads and allocator would be a second set).
    error = std::string("this zorfe is linked statically and cannot load ") + file +
            ", the HTTP server; serve with a zorfe linked against shared libraries";
    (void)table;
    return false;
#else
    // RTLD_NOW has unresolved symbols fail here, where a reason can be given, and not at a later
    // call; RTLD_LOCAL keeps the library's names out of later symbol lookups.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = install_hint(file, reason ? reason : "not found");
        return false;
    }
    std::string missing;
    bool whole = find(library, "MHD_start_daemon", table.start_daemon, missing);
    whole &= find(library, "MHD_stop_daemon", table.stop_daemon, missing);
    whole &= find(library, "MHD_quiesce_daemon", table.quiesce_daemon, missing);
    whole &= find(library, "MHD_create_response_from_buffer", table.create_response_from_buffer,
                  missing);
    whole &= find(library, "MHD_create_response_from_callback", table.create_response_from_callback,
                  missing);
    whole &= find(library, "MHD_destroy_response", table.destroy_response, missing);
    whole &= find(library, "MHD_add_response_header", table.add_response_header, missing);
    whole &= find(library, "MHD_queue_response", table.queue_response, missing);
    whole &= find(library, "MHD_lookup_connection_value", table.lookup_connection_value, missing);
    whole &= find(library, "MHD_suspend_connection", table.suspend_connection, missing);
    whole &= find(library, "MHD_resume_connection", table.resume_connection, missing);
    if (!whole) {
        error = install_hint(file, "it has no " + missing);
        // The pointers already found would dangle once the library is closed, so the table is
        // cleared first.
        table = MicrohttpdLibrary();
        dlclose(library);
        return false;
    }
    return true;
#endif
}

// Threads calling at the same time wait for the one load and then see its result. A failure is
// kept too: later calls give the same reason without trying again. On success `error` is left
// alone.
const MicrohttpdLibrary* microhttpd(std::string& error) {
    static std::once_flag once;
    static MicrohttpdLibrary table;
    static bool loaded = false;
    static std::string why;
    std::call_once(once, [] { loaded = load_microhttpd(kMicrohttpdFile, table, why); });
    if (!loaded) error = why;
    return loaded ? &table : nullptr;
}

}  // namespace zorfe
