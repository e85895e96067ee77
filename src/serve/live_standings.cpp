/*
 * Keeps the last reading of each round file by name and makes the served documents from those
 * readings. read_folder and read_again bring the readings up to date and mark a change; remake
 * then builds the standings, writes them in each format, and puts the new set in place only when a
 * body differs. A file that yields no tally keeps its entry, so that its reasons can be listed as
 * left out.
 */
#include "live_standings.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "base/file_io.h"
#include "base/text_out.h"
#include "report/standings_format.h"

namespace zorfe {
namespace {

// A version made by another run of the server must never equal one of this run's, or a
// browser's cached page would be taken for the current one.
std::string make_run_mark() {
    // With GRND_NONBLOCK the call fails rather than waits when the system has no randomness ready,
    // early in boot for one; clock and process id then make the mark. It is printed as 16 hex
    // digits, and the 17th place is for the terminator.
    uint64_t mark = 0;
    if (getrandom(&mark, sizeof mark, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof mark))
        mark = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
               static_cast<uint64_t>(getpid());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mark));
    return text;
}

// The inner block ends the TextOut's life before the string is returned, so anything its
// destructor still does to the string is done by then.
template <typename Write>
std::string written(Write write) {
    std::string text;
    {
        TextOut out(text);
        write(out);
    }
    return text;
}

bool same(const Document& a, const Document& b) { return a.body == b.body; }

}  // namespace

// The pattern must match the whole name: with the suffix .T03, ROUND07.T03 is taken and
// ROUND07.T03.bak is not. Both views are copied because fnmatch needs terminated strings.
bool is_round_file_name(std::string_view name, std::string_view suffix) {
    const std::string pattern = "ROUND*" + std::string(suffix);
    return fnmatch(pattern.c_str(), std::string(name).c_str(), 0) == 0;
}

LiveStandings::LiveStandings(ServedTournament tournament)
    : served_(std::move(tournament)), run_mark_(make_run_mark()) {
    needs_ = StandingsBuilder(StandingsDetail::levels, served_.options).needs();
}

// When the folder cannot be opened, the earlier readings and the change mark stay as they were.
// Otherwise files no longer listed are dropped and all listed ones are read anew, changed or not.
bool LiveStandings::read_folder(std::string& error) {
    DIR* folder = opendir(served_.folder.c_str());
    if (!folder) {
        error = file_io::reason(errno);
        return false;
    }
    std::set<std::string> names;
    while (const dirent* entry = readdir(folder))
        if (is_round_file_name(entry->d_name, served_.suffix)) names.insert(entry->d_name);
    closedir(folder);
    for (auto file = files_.begin(); file != files_.end();)
        file = names.count(file->first) ? std::next(file) : files_.erase(file);
    for (const std::string& name : names) read_file(name);
    changed_ = true;
    return true;
}

void LiveStandings::read_again(const std::set<std::string>& names) {
    for (const std::string& name : names) {
        if (!is_round_file_name(name, served_.suffix)) continue;
        // Only ENOENT counts as gone. After any other failure the file is still read, so that its
        // entry holds the new outcome and not the old tally.
        if (access((served_.folder + "/" + name).c_str(), F_OK) != 0 && errno == ENOENT) {
            changed_ |= files_.erase(name) > 0;  // gone: it drops out
            continue;
        }
        read_file(name);
        changed_ = true;
    }
}

// The one reading of a changed file.
void LiveStandings::read_file(const std::string& name) {
    ++readings_;
    files_.insert_or_assign(name, read_for_standings(served_.folder + "/" + name, needs_));
}

namespace {

// Why a file counts for nothing, as --check and the standings' refusals word it.
void add_problems(const std::string& name, const StandingsRead& read,
                  std::vector<Message>& left_out) {
    // A file that could not be read gives this one message; one that broke off partway gives the
    // problems found so far, then the read error.
    if (!read.file.readable) {
        left_out.emplace_back(name, read.file.error);
        return;
    }
    for (const RoundProblem& problem : read.problems)
        left_out.emplace_back(name, problem.line, problem.what);
    if (read.file.scan.read_error != 0)
        left_out.emplace_back(name,
                              "cannot be read: " + file_io::reason(read.file.scan.read_error));
}

}  // namespace

bool LiveStandings::remake() {
    // The first call goes on even with no files, so that there are documents to serve, if only
    // empty standings.
    if (!changed_ && documents_) return false;
    changed_ = false;
    StandingsBuilder page_builder(StandingsDetail::levels, served_.options);
    StandingsBuilder totals_builder(StandingsDetail::totals, served_.options);
    std::vector<Message> left_out;
    std::map<std::pair<dev_t, ino_t>, std::string> seen;
    for (const auto& [name, reading] : files_) {
        if (!reading.tally) {
            add_problems(name, reading, left_out);
            continue;
        }
        // A file of another tournament whose number ends in the same two digits.
        if (reading.tally->header.tournament_number != served_.tournament) continue;
        // Two names for one file, as a hard link makes, share device and inode. Files come in name
        // order, so the first name counts and later ones are refused; a file skipped above never
        // takes the place.
        const auto [first, fresh] =
            seen.emplace(std::pair(reading.file.device, reading.file.inode), name);
        if (!fresh) {
            left_out.emplace_back(name,
                                  "the same file as " + first->second + "; each round counts once");
            continue;
        }
        page_builder.add_round(name, *reading.tally);
        totals_builder.add_round(name, *reading.tally);
    }
    Standings page = page_builder.finish();
    Standings totals = totals_builder.finish();
    for (Standings* standings : {&page, &totals}) {
        standings->tournament = served_.tournament;
        standings->left_out = left_out;
    }

    auto made = std::make_shared<Documents>();
    made->json = {"application/json",
                  written([&](TextOut& out) { write_standings_json(totals, out); })};
    made->csv = {"text/csv; charset=utf-8; header=present",
                 written([&](TextOut& out) { write_standings_csv(totals, out); })};
    made->text = {"text/plain; charset=utf-8",
                  written([&](TextOut& out) { write_standings_text(totals, out); })};
    // The page names its version, which only a change of the figures counts up: made
    // with the present one, it is compared with the page as it was.
    const std::string same_version = documents_ ? documents_->version : "";
    auto page_of = [&](const std::string& version) {
        const LivePage live{kLiveScriptPath, version};
        return written([&](TextOut& out) { write_standings_html(page, out, &live); });
    };
    // The page is compared last, since it has to be written out once more for that. If version 3
    // is current and nothing differs, 3 stays and open pages are not made to fetch; otherwise the
    // page is written again naming 4.
    if (documents_ && same(made->json, documents_->json) && same(made->csv, documents_->csv) &&
        same(made->text, documents_->text) && page_of(same_version) == documents_->page.body)
        return false;
    made->version = run_mark_ + "-" + std::to_string(++generation_);
    made->page = {"text/html; charset=utf-8", page_of(made->version)};
    // The old set is replaced, not altered, so whoever still holds its pointer keeps a matching
    // set of documents.
    documents_ = std::move(made);
    return true;
}

}  // namespace zorfe
