// The --format option, read in one place for every command that takes one: the name
// given, looked up among the formats of the command.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text_out.h"
#include "command_line.h"

namespace zorfe {

// Refuses the command line for a --format that names none of `names`; the status of a
// refused command line.
int refuse_unknown_format(const CommandLine& line, const std::vector<std::string_view>& names,
                          TextOut& err);

// The format that --format names among the command's `formats` (the first when none is
// given); nullopt, with the command line refused and `status` set, for any other name.
template <typename Format, std::size_t kCount>
std::optional<Format> format_option(
    const CommandLine& line, const std::array<std::pair<std::string_view, Format>, kCount>& formats,
    TextOut& err, int& status) {
    if (line.format.empty()) return formats.front().second;
    std::vector<std::string_view> names;
    for (const auto& [name, format] : formats) {
        if (name == line.format) return format;
        names.push_back(name);
    }
    status = refuse_unknown_format(line, names, err);
    return std::nullopt;
}

}  // namespace zorfe
