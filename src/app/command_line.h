// The command line read as the C library's getopt_long reads it, for every command in one
// place: options may stand anywhere among the operands, "--" ends them, a long option may
// be shortened while it stays unambiguous and takes its value as "--format=F" or
// "--format F". Nothing here touches a file or the terminal, so a refused command line
// leaves everything as it was.
#pragma once

#include <string>
#include <vector>

#include "report/rank_order.h"

namespace zorfe {

enum class Command { record, check, standings, levels, correct, remove, restore, rename, serve };

struct CommandLine {
    bool help = false;
    bool version = false;
    Command command = Command::record;
    std::string format;                 // as given; empty when no --format was given
    RankOrder rank_by;                  // --rank-by, its keys read; empty when not given
    bool ratings = false;               // --ratings
    std::string listen;                 // --listen as given; empty when not given
    std::vector<std::string> operands;  // the words that are no options, in order
    std::string error;                  // why the command line is refused; empty if usable
};

// arguments: the words after the program's name. --help and --version win over anything
// else the line holds, a refused word included; otherwise the operands are checked as the
// command needs them, and a refused line still names the command it was meant for.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The option that names the command ("--check"); empty for the recording run.
std::string option_name(Command command);

// One line for standard error after a refused command line: how the command is written.
std::string usage_hint(Command command);

class TextOut;
// Says why the command line is refused, then how the command is written; the status of a
// refused command line.
int refuse_command_line(Command command, const std::string& why, TextOut& err);

// What --help prints.
const char* help_text();

}  // namespace zorfe
