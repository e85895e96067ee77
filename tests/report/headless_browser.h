// Headless Chromium for the tests, driven over the DevTools protocol on a pipe
// (--remote-debugging-pipe): no port to pick, nothing but the browser itself. It runs in a
// fresh profile, resolves no host name and reaches no address but the loopback (nothing
// can leave the machine), and records every request the page makes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "json_value.h"
#include "support/temp_dir.h"

namespace zorfe::test {

// The browser to run: $ZORFE_CHROMIUM, else the one found when the build was configured.
std::string chromium_path();

class HeadlessBrowser {
public:
    HeadlessBrowser();  // throws std::runtime_error when the browser cannot be started
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // Lays the page out as on a screen of this many CSS pixels.
    void set_viewport(int width, int height, bool mobile);
    // Lays the page out for this media type ("print", "screen").
    void set_media(const std::string& media);
    // Runs the pages' scripts or not, as a browser with scripts turned off does.
    void set_scripts(bool on);
    // Opens the URL and waits until its load event.
    void open(const std::string& url);
    // The value of a JavaScript expression evaluated in the page.
    JsonValue evaluate(const std::string& expression);
    // The URL of every request the page made since the browser started.
    const std::vector<std::string>& requested() const { return requested_; }

private:
    JsonValue call(const std::string& method, const std::string& params, bool in_page = true);
    JsonValue receive();
    void note(const JsonValue& message);

    TempDir profile_;
    pid_t pid_ = -1;
    int to_browser_ = -1;
    int from_browser_ = -1;
    std::string pending_;
    int next_id_ = 1;
    std::string session_;
    bool loaded_ = false;
    std::vector<std::string> requested_;
};

}  // namespace zorfe::test
