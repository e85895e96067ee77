// The standings of one tournament as its folder holds them now: each round file's tally
// kept from its last reading, so that a change reads the changed file again and no
// other, and the documents made from them once per change, for every client alike.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "report/standings.h"
#include "report/standings_read.h"

namespace zorfe {

struct Document {
    const char* type = "";  // its Content-Type
    std::string body;
};

// What is served, all made from the same reading of the folder.
struct Documents {
    std::string version;  // differs between any two sets of documents, across runs too
    Document page;        // the standings page, live
    Document json;
    Document csv;
    Document text;
};

// The page's script, whose address the page names.
inline constexpr std::string_view kLiveScriptPath = "live.js";

struct ServedTournament {
    std::string folder;
    int tournament = 0;
    // The end of its round files' names (".T03"): a round file is named ROUND*<suffix>,
    // and nothing else in the folder (kept copies, saved levels, lock and temporary
    // files) is read.
    std::string suffix;
    StandingsOptions options;
};

// Whether a name in the folder is one of the tournament's round files.
bool is_round_file_name(std::string_view name, std::string_view suffix);

class LiveStandings {
public:
    explicit LiveStandings(ServedTournament tournament);

    // Reads every round file in the folder: at the start, and whenever the changes since
    // the last reading are not known. False when the folder cannot be listed (`error`).
    bool read_folder(std::string& error);
    // Reads again the named files of the folder (round files or not, there or gone).
    void read_again(const std::set<std::string>& names);
    // Makes the documents when what they are made of changed since they were last made;
    // false when nothing changed.
    bool remake();

    std::shared_ptr<const Documents> documents() const { return documents_; }
    // How many round files were read since the start.
    int64_t readings() const { return readings_; }

private:
    void read_file(const std::string& name);

    ServedTournament served_;
    TallyNeeds needs_;
    std::map<std::string, StandingsRead> files_;  // by name: the rounds' order
    bool changed_ = true;
    int64_t readings_ = 0;
    std::string run_mark_;  // tells this run's versions from any other run's
    int64_t generation_ = 0;
    std::shared_ptr<const Documents> documents_;
};

}  // namespace zorfe
