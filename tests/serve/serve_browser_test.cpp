// The live standings page in headless Chromium: an open page shows a recorded level by
// itself, under the page's own policy, with one event stream however often it is brought
// up to date; with scripts off it is the plain page and asks for nothing more.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "headless_browser.h"
#include "serve_process.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

namespace example = worked_example;

constexpr const char* kSummary = "document.querySelector('header p').textContent";

// Polls the page until the expression gives `wanted`; what it gave last.
std::string wait_for_text(HeadlessBrowser& browser, const std::string& expression,
                          const std::string& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string seen;
    while (std::chrono::steady_clock::now() < end) {
        seen = browser.evaluate(expression).string;
        if (seen == wanted) break;
        poll(nullptr, 0, 50);
    }
    return seen;
}

long count_of(const std::vector<std::string>& urls, const std::string& end) {
    return std::count_if(urls.begin(), urls.end(),
                         [&](const std::string& url) { return url.ends_with(end); });
}

std::string folder_with_round(const TempDir& dir, const std::string& round_file) {
    write_file(dir.file("ROUND012.T03"), round_file);
    return dir.path();
}

// The worked example's round file as given, served, and a browser to open its page.
struct ServedRound {
    explicit ServedRound(const std::string& round_file)
        : serve(folder_with_round(dir, round_file), {"3"}) {}
    TempDir dir;
    ServeProcess serve;
    const std::string site = "http://127.0.0.1:" + std::to_string(serve.port()) + "/";
    HeadlessBrowser browser;
};

TEST(ServePage, AnOpenPageShowsANewLevelByItself) {
    ServedRound served(example::kAfterRun1);
    auto& [dir, serve, site, browser] = served;
    browser.open(site);
    ASSERT_EQ(browser.evaluate(kSummary).string, "League standings over 1 round and 1 level:");

    for (const std::string levels : {"2 levels", "3 levels"}) {
        ASSERT_EQ(run_zorfe(dir.path(), {"3", "12"}, example::kRun2Input).status, 0);
        EXPECT_EQ(
            wait_for_text(browser, kSummary, "League standings over 1 round and " + levels + ":"),
            "League standings over 1 round and " + levels + ":");
    }
    EXPECT_EQ(browser.evaluate("document.querySelector('.standings tbody th').textContent").string,
              "BRAVO");
    // The script and the stream came from the page's own server, once each: a body put in
    // place holds the script's element again, which never runs a second time.
    const std::vector<std::string>& asked = browser.requested();
    EXPECT_EQ(count_of(asked, "/live.js"), 1);
    EXPECT_EQ(count_of(asked, "/events"), 1);
    for (const std::string& url : asked) EXPECT_TRUE(url.starts_with(site)) << url;
}

TEST(ServePage, WithScriptsOffItIsThePlainPage) {
    ServedRound served(example::kAfterRun2);
    auto& [dir, serve, site, browser] = served;
    browser.set_scripts(false);
    browser.open(site);
    EXPECT_EQ(browser.evaluate(kSummary).string, "League standings over 1 round and 2 levels:");
    EXPECT_EQ(browser.requested(), std::vector<std::string>{site});

    // A reload brings it up to date.
    ASSERT_EQ(run_zorfe(dir.path(), {"3", "12"}, example::kRun2Input).status, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string seen;
    while (std::chrono::steady_clock::now() < end) {
        browser.open(site);
        seen = browser.evaluate(kSummary).string;
        if (seen == "League standings over 1 round and 3 levels:") break;
        poll(nullptr, 0, 50);
    }
    EXPECT_EQ(seen, "League standings over 1 round and 3 levels:");
}

}  // namespace
}  // namespace zorfe::test
