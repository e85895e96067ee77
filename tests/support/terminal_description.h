// A terminal description made for a test from an installed one, with some capabilities
// changed: a terminal that says what real ones get wrong (its cursor moves on after the
// last column) or that our own update cannot drive, shown on libvterm all the same.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorfe::test {

struct Capability {
    std::string name;
    std::optional<std::string> value;  // as terminfo source writes it; nullopt: removed
    bool flag = false;                 // a boolean capability, set (value unused)
};

// Compiles `base` with the changes as `name` into `folder` (for TERMINFO); false when the
// tools for it (infocmp, tic) are missing.
bool make_terminal_description(const std::string& folder, const std::string& base,
                               const std::string& name, const std::vector<Capability>& changes);

}  // namespace zorfe::test
