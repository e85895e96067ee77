/*
 * Edits a terminfo entry as text: infocmp prints the base entry, the lines of changed capabilities
 * are dropped and their new forms added at the end, and tic compiles the result into the folder.
 */
#include "terminal_description.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "temp_dir.h"

namespace zorfe::test {

bool make_terminal_description(const std::string& folder, const std::string& base,
                               const std::string& name, const std::vector<Capability>& changes) {
    std::string source;
    // The line filter below relies on -1, which prints one capability per line; -x includes the
    // user-defined ones.
    if (FILE* pipe = popen(("infocmp -1 -x " + base + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) source.append(buffer, n);
        pclose(pipe);
    }
    if (source.empty()) return false;
    std::istringstream lines(source);
    std::string line;
    std::string out;
    bool named = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The first line that is no comment holds the entry's names and is replaced whole.
        if (!named) {
            out += name + "|" + base + " changed for a test,\n";
            named = true;
            continue;
        }
        bool changed = false;
        for (const Capability& c : changes) {
            // Skips the leading tab and stops at the first delimiter: "\tcols#80," gives cols,
            // "\tam," gives am.
            const std::string field = line.substr(1, line.find_first_of("=#,", 1) - 1);
            changed = changed || field == c.name;
        }
        if (!changed) out += line + "\n";
    }
    for (const Capability& c : changes) {
        if (c.flag)
            out += "\t" + c.name + ",\n";
        else if (c.value)
            out += "\t" + c.name + "=" + *c.value + ",\n";
    }
    const std::string file = folder + "/" + name + ".src";
    write_file(file, out);
    const std::string command = "tic -x -o '" + folder + "' '" + file + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace zorfe::test
