// The HTTP server library is found at run time: a file that is missing, or that is not
// the library, is refused with what to install and the loader's reason; the real one gives
// every function.
#include "serve/microhttpd_library.h"

#include <gtest/gtest.h>

#include <string>

namespace zorfe::test {
namespace {

TEST(MicrohttpdLibrary, AFileThatIsNotTheLibraryIsRefusedWithWhatToInstallAndWhy) {
    struct Case {
        const char* file;
        const char* reason;  // part of what the loader says
    };
    const Case cases[] = {
        {"libzorfe-test-no-such-library.so.12", "cannot open shared object file"},
        {"libc.so.6", "it has no MHD_start_daemon"},  // loads, but is some other library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MicrohttpdLibrary table;
        std::string error;
        EXPECT_FALSE(load_microhttpd(c.file, table, error));
        EXPECT_NE(error.find(std::string("cannot load ") + c.file), std::string::npos) << error;
        EXPECT_NE(error.find("libmicrohttpd12"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(table.start_daemon, nullptr);
    }
}

TEST(MicrohttpdLibrary, TheInstalledLibraryGivesEveryFunction) {
    std::string error;
    const MicrohttpdLibrary* library = microhttpd(error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_TRUE(library->start_daemon && library->stop_daemon && library->quiesce_daemon &&
                library->create_response_from_buffer && library->create_response_from_callback &&
                library->destroy_response && library->add_response_header &&
                library->queue_response && library->lookup_connection_value &&
                library->suspend_connection && library->resume_connection);
    EXPECT_EQ(microhttpd(error), library);  // loaded once
}

}  // namespace
}  // namespace zorfe::test
