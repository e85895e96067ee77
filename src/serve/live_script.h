// The script that keeps an open standings page up to date.
#pragma once

#include <string_view>

namespace zorfe {

// Told of each change by the server's event stream, it fetches the page again and puts
// the new body in place of the old one; it runs only where the page's policy allows
// scripts from the page's own server, and without it the page is the plain page.
extern const std::string_view kLiveScript;

}  // namespace zorfe
