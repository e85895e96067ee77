/*
 * Turns the words after the program's name into a CommandLine, and words the help, the usage hint
 * and the refusals. Parser goes over the words once, sorting them into operands and options in
 * line_, and checks the operands after that pass, because the option that names the command may
 * stand behind them. A refusal travels as text in line_.error, not as an exception, and the later
 * checks run only while it is empty. kUsages feeds both the help and the hint, while kLongOptions
 * drives the recognition of long options.
 */
#include "command_line.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "arguments.h"
#include "base/exit_status.h"
#include "base/message.h"
#include "base/shown_text.h"
#include "base/text_out.h"
#include "base/word_wrap.h"

namespace zorfe {
namespace {

// How each command is written, as --help and the hint after a refused command line show
// it: a line after the first stands under the command's own options.
struct Usage {
    Command command;
    const char* text;
};
// One entry for each Command: usage_hint looks its entry up by command, and a command without one
// would get an empty usage. The order here is the order in --help.
constexpr Usage kUsages[] = {
    {Command::record, "zorfe [TOURNAMENT [ROUND]]"},
    {Command::check, "zorfe --check FILE..."},
    {Command::standings,
     "zorfe --standings [--format=text|csv|json|html] [--rank-by=KEY,...]\n"
     "                [--ratings] FILE..."},
    {Command::levels, "zorfe --levels [--format=text|json] FILE"},
    {Command::correct, "zorfe --correct FILE LEVEL"},
    {Command::remove, "zorfe --remove FILE LEVEL"},
    {Command::restore, "zorfe --restore FILE.levelN"},
    {Command::rename, "zorfe --rename FILE OLD NEW"},
    {Command::serve,
     "zorfe --serve [--listen=[HOST:]PORT] [--rank-by=KEY,...] [--ratings]\n"
     "            TOURNAMENT [FOLDER]"},
};

// The usage after `first` (for the first line) or after as many blanks (for the others).
std::string laid_out(std::string_view usage, std::string_view first) {
    // With "Usage: " as `first`, each '\n' in the usage is followed by seven blanks, so the
    // further lines keep their place under the first.
    std::string out(first);
    const std::string under(first.size(), ' ');
    for (char c : usage) {
        out += c;
        if (c == '\n') out += under;
    }
    return out;
}

// Plain text appended after the usages; its leading newline makes the blank line between them. The
// options, defaults and rank keys are spelled out by hand, so a change to kLongOptions or to the
// keys has to be repeated here.
constexpr const char* kHelpText =
    "\n"
    "Records one level of a tournament round into the round file ROUNDrrr.Ttt in the\n"
    "current folder, creating it (and registering the round's entrants) on the first\n"
    "run.\n"
    "With no numbers, both are asked for; with one, the round number is 0.\n"
    "When standard input is not a terminal, keys and answers are read from it and the\n"
    "final screen is written to standard output as text.\n"
    "\n"
    "  --check         report every problem in the round files, as FILE:LINE: message\n"
    "  --standings     league standings over the round files of one tournament\n"
    "  --levels        list the runs that a round file holds\n"
    "  --correct       correct a recorded level in the recording screens\n"
    "  --remove        remove a recorded level; it reads back as an abandoned run\n"
    "  --restore       put a level that could not be written back into its round file\n"
    "  --rename        rename an entrant of a round file\n"
    "  --serve         serve a tournament's live standings over HTTP\n"
    "  --listen=ADDR   where --serve listens (127.0.0.1:8080; port 0: any free one)\n"
    "  --format=F      the output format of --standings or --levels\n"
    "  --rank-by=KEYS  the order of --standings or --serve: keys among points, frags,\n"
    "                  others, taken, self, firsts, places, average, h2h, rating\n"
    "  --ratings       add each entrant's skill rating to --standings or --serve\n"
    "  -h, --help      show this help\n"
    "  -V, --version   show the version\n"
    "\n"
    "Exit status of a recording run: 0 level recorded; 1 not recorded (refused,\n"
    "abandoned, input ended); 2 could not start, nothing changed (bad argument,\n"
    "unusable, locked or damaged round file); 3 unknown whether the level is in the\n"
    "file (run zorfe --check); 255 not written, the level saved beside the file for\n"
    "zorfe --restore; 128+n ended by signal n. The manual page zorfe(1) has every\n"
    "command's statuses.\n";

std::string make_help() {
    std::string help;
    // `help` is empty only for the first usage, which gets the "Usage: " label; the later ones get
    // seven blanks of the same width.
    for (const Usage& usage : kUsages)
        help += laid_out(usage.text, help.empty() ? "Usage: " : "       ") + "\n";
    return help + kHelpText;
}

// format, rank_by and listen take a value and are stored by long_option; the others take none and
// go through act.
enum class Action { help, version, command, format, rank_by, ratings, listen };

struct LongOption {
    std::string_view name;
    Action action;
    // The other actions carry Command::record as a filler that is not read.
    Command command;  // for Action::command
};

// The order decides how the candidates of an ambiguous prefix are listed. A new name can make a
// shortened form ambiguous that was accepted before: "--l" already fits both levels and listen.
constexpr LongOption kLongOptions[] = {
    {"help", Action::help, Command::record},
    {"version", Action::version, Command::record},
    {"check", Action::command, Command::check},
    {"standings", Action::command, Command::standings},
    {"levels", Action::command, Command::levels},
    {"correct", Action::command, Command::correct},
    {"remove", Action::command, Command::remove},
    {"restore", Action::command, Command::restore},
    {"rename", Action::command, Command::rename},
    {"serve", Action::command, Command::serve},
    {"listen", Action::listen, Command::record},
    {"format", Action::format, Command::record},
    {"rank-by", Action::rank_by, Command::record},
    {"ratings", Action::ratings, Command::record},
};

// As getopt_long: an exact name first, then a prefix of exactly one name.
const LongOption* find_long_option(std::string_view name, std::string& error) {
    // Exact names get a pass of their own, so that a name which also begins a longer one can still
    // be given.
    for (const LongOption& option : kLongOptions)
        if (option.name == name) return &option;
    const LongOption* found = nullptr;
    int matches = 0;
    std::string candidates;
    for (const LongOption& option : kLongOptions) {
        if (!option.name.starts_with(name)) continue;
        // The postfix increment leaves the separator out before the first match: "--re" collects
        // "--remove, --restore, --rename".
        candidates += (matches++ ? ", --" : "--") + std::string(option.name);
        // Points into the constant table, so the result stays valid after the call; it is returned
        // only if it was the single match.
        found = &option;
    }
    // An empty name comes from a word such as "--=x". It is a prefix of every option, so it is
    // told apart here and reported as unknown instead of as ambiguous among them all.
    if (matches == 1 && !name.empty()) return found;
    const std::string given = quoted_text("--" + std::string(name));
    error = matches == 0 || name.empty() ? "unknown option " + given
                                         : "option " + given + " is ambiguous: " + candidates;
    return nullptr;
}

class Parser {
public:
    // Keeps a reference, not a copy: the vector has to live as long as the Parser. The CommandLine
    // that parse returns holds its own strings.
    explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    CommandLine parse() {
        bool options_ended = false;
        // The whole line is read even after a word is refused, since --help or --version
        // later on still wins; the first refusal is the one reported.
        std::string first_error;
        for (next_ = 0; next_ < arguments_.size();) {
            // next_ moves on before the word is handled, so long_option finds it at the following
            // word and can take that one as a value.
            const std::string& word = arguments_[next_++];
            if (options_ended || !is_option(word)) {
                line_.operands.push_back(word);
            } else if (word == "--") {
                options_ended = true;
            } else if (word.compare(0, 2, "--") == 0) {
                long_option(std::string_view(word).substr(2));
            } else {
                short_options(std::string_view(word).substr(1));
            }
            // Clearing the error after each word lets the next word start clean; short_options
            // relies on this, since it reports a letter only while line_.error is empty.
            if (first_error.empty()) first_error = line_.error;
            line_.error.clear();
        }
        // line_.error was cleared in the loop, so help or version comes back with no error, and
        // neither operands nor rank keys are checked.
        if (line_.help || line_.version) return line_;
        line_.error = first_error;
        if (line_.error.empty()) check_operands();
        // Comes after check_operands, so that --rank-by beside a command that does not rank is
        // refused for that reason before its keys are looked at.
        if (line_.error.empty() && rank_by_given_) read_rank_keys();
        return line_;
    }

private:
    // "-" alone is an operand, as is a negative number: zorfe has no digit options, and a
    // negative number is refused with its own message, not as an unknown option.
    static bool is_option(const std::string& word) {
        return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
    }

    void long_option(std::string_view text) {
        // For "format=csv" the name is "format". Without '=' the position is npos, and substr then
        // gives the whole text.
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const LongOption* option = find_long_option(name, line_.error);
        if (!option) return;
        // Messages from here on use the full name from the table, even when the option was
        // shortened.
        const std::string full = "--" + std::string(option->name);
        const bool takes_value = option->action == Action::format ||
                                 option->action == Action::rank_by ||
                                 option->action == Action::listen;
        if (!takes_value) {
            if (equals != std::string_view::npos) {
                line_.error = "option '" + full + "' takes no value";
                return;
            }
            act(*option);
            return;
        }
        const char* needs = option->action == Action::format   ? "a format name"
                            : option->action == Action::listen ? "[HOST:]PORT"
                                                               : "its keys";
        std::string value;
        if (equals != std::string_view::npos) {
            // Cut at the first '=', so a value may itself contain further ones.
            value = std::string(text.substr(equals + 1));
        } else if (next_ < arguments_.size()) {
            // The next word is the value whatever it looks like: in "--format --help" the word
            // "--help" becomes the format name and does not ask for help. Advancing next_ keeps
            // parse from reading it again.
            value = arguments_[next_++];
        } else {
            line_.error = "option '" + full + "' needs " + needs;
            return;
        }
        // Catches both "--format=" and an empty word given as the value. The value is stored all
        // the same, but the error keeps the later checks from running.
        if (value.empty()) line_.error = "option '" + full + "' needs " + needs;
        // A repeated option replaces the value given before, so the last one counts.
        if (option->action == Action::format) {
            line_.format = value;
            format_given_ = true;
        } else if (option->action == Action::listen) {
            line_.listen = value;
            listen_given_ = true;
        } else {
            rank_by_ = value;
            rank_by_given_ = true;
        }
    }

    // The keys of --rank-by, each known and none twice.
    void read_rank_keys() {
        const std::string keys = " (" + rank_key_names() + ")";
        std::size_t from = 0;
        // For "points,frags" the first round takes "points" and sets `from` to 7; the second finds
        // no comma and takes "frags". There `comma - from` is a huge count, which substr cuts to
        // the end of the string. After a trailing comma `from` equals the size, which substr
        // allows, and the empty word is looked up like any other.
        for (;;) {
            const std::size_t comma = rank_by_.find(',', from);
            const std::string word = rank_by_.substr(from, comma - from);
            const std::optional<RankKey> key = rank_key_named(word);
            if (!key) {
                line_.error = "unknown key " + quoted_text(word) + " for --rank-by" + keys;
                return;
            }
            // Compares the keys found, not the words typed.
            if (std::find(line_.rank_by.begin(), line_.rank_by.end(), *key) !=
                line_.rank_by.end()) {
                line_.error = "key " + quoted_text(word) +
                              " is given twice to --rank-by; each key counts once" + keys;
                return;
            }
            line_.rank_by.push_back(*key);
            if (comma == std::string::npos) return;
            from = comma + 1;
        }
    }

    // Letters may be joined, so "-hV" sets both flags. An unknown letter does not stop the loop:
    // "-xh" still asks for help, and of several unknown letters the first is reported.
    void short_options(std::string_view letters) {
        for (const char letter : letters) {
            if (letter == 'h') {
                line_.help = true;
            } else if (letter == 'V') {
                line_.version = true;
            } else if (line_.error.empty()) {
                line_.error = "unknown option " + quoted_text("-" + std::string(1, letter));
            }
        }
    }

    void act(const LongOption& option) {
        if (option.action == Action::ratings) {
            line_.ratings = true;
        } else if (option.action == Action::help) {
            line_.help = true;
        } else if (option.action == Action::version) {
            // command_given_ is needed because line_.command starts as record, which would
            // otherwise count as a conflict with the first command option. Repeating the same
            // command is accepted; on a conflict line_.command keeps the first one, so the usage
            // hint shows that.
            line_.version = true;
        } else if (command_given_ && line_.command != option.command) {
            line_.error = option_name(line_.command) + " and " + option_name(option.command) +
                          " are two commands; give one";
        } else {
            line_.command = option.command;
            command_given_ = true;
        }
    }

    // The first branch that applies decides the message: options that do not suit the command come
    // before missing or surplus operands. The order also protects the indexing, since the branches
    // that read operands[1] or operands[3] run only once the count is known to reach them. --check
    // and --standings pass with one file or more.
    void check_operands() {
        const Command command = line_.command;
        const std::vector<std::string>& operands = line_.operands;
        const std::string name = option_name(command);
        if (format_given_ && command != Command::standings && command != Command::levels) {
            line_.error = "--format goes with --standings or --levels";
        } else if ((rank_by_given_ || line_.ratings) && command != Command::standings &&
                   command != Command::serve) {
            line_.error = std::string(rank_by_given_ ? "--rank-by" : "--ratings") +
                          " goes with --standings or --serve";
        } else if (listen_given_ && command != Command::serve) {
            line_.error = "--listen goes with --serve";
        } else if (command == Command::record) {
            check_round_numbers();
        } else if (command == Command::serve) {
            check_serve_operands();
        } else if (operands.empty()) {
            line_.error = name + (command == Command::correct || command == Command::remove
                                      ? " needs a round file and a level number"
                                  : command == Command::levels  ? " needs a round file"
                                  : command == Command::restore ? " needs a saved level's file"
                                  : command == Command::rename
                                      ? " needs a round file, an entrant's name and a new name"
                                      : " needs at least one round file");
        } else if (command == Command::levels && operands.size() > 1) {
            line_.error =
                name + " takes one round file; " + quoted_text(operands[1]) + " is one too many";
        } else if (command == Command::restore && operands.size() > 1) {
            line_.error = name + " takes one saved level's file; " + quoted_text(operands[1]) +
                          " is one too many";
        } else if (command == Command::rename && operands.size() != 3) {
            // No operands at all was answered above, so fewer than three means one or two here,
            // and the message can take the round file as given.
            line_.error = operands.size() < 3
                              ? name +
                                    " needs an entrant's name and a new name after the round "
                                    "file"
                              : name + " takes a round file, an entrant's name and a new name; " +
                                    quoted_text(operands[3]) + " is one too many";
        } else if (command == Command::correct || command == Command::remove) {
            // The level number is judged before surplus words, so "--correct FILE x y" complains
            // about x, not y.
            if (operands.size() < 2)
                line_.error = name + " needs a level number after the round file";
            else if (!level_operand(operands[1]))
                line_.error = quoted_text(operands[1]) + " is not a level number (1 or more)";
            else if (operands.size() > 2)
                line_.error = name + " takes a round file and a level number; " +
                              quoted_text(operands[2]) + " is one too many";
        }
    }

    // The tournament as a recording run takes it, and at most one folder.
    void check_serve_operands() {
        const std::vector<std::string>& operands = line_.operands;
        if (operands.empty()) {
            line_.error = "--serve needs a tournament number";
        } else if (!starts_with_number(operands[0].c_str())) {
            line_.error = quoted_text(operands[0]) + " is not a tournament number";
        } else if (operands.size() > 2) {
            line_.error = "--serve takes a tournament number and a folder; " +
                          quoted_text(operands[2]) + " is one too many";
        } else {
            // The round is passed as 0 because --serve takes none. The result goes straight into
            // line_.error, where an empty text means the line is usable. The folder is not
            // examined here.
            line_.error = round_numbers_problem(argument_value(operands[0].c_str()), 0);
        }
    }

    // Only the first two operands are read; further ones are ignored, as they always were.
    void check_round_numbers() {
        const std::vector<std::string>& operands = line_.operands;
        // No operands at all is valid and leaves the error empty, since a recording run then asks
        // for both numbers.
        if (!operands.empty() && !starts_with_number(operands[0].c_str())) {
            line_.error = quoted_text(operands[0]) + " is not a tournament number";
        } else if (operands.size() > 1 && !starts_with_number(operands[1].c_str())) {
            line_.error = quoted_text(operands[1]) + " is not a round number";
        } else if (!operands.empty()) {
            // A missing round is passed as a null pointer, which keeps it distinct from a round
            // given as "0".
            line_.error = round_arguments_problem(
                operands[0].c_str(), operands.size() > 1 ? operands[1].c_str() : nullptr);
        }
    }

    const std::vector<std::string>& arguments_;
    // Index of the next unread word, shared by parse and long_option.
    std::size_t next_ = 0;
    bool command_given_ = false;
    bool format_given_ = false;
    bool rank_by_given_ = false;
    bool listen_given_ = false;
    // Held as text until the whole line is read, because the command it must suit may come later.
    std::string rank_by_;  // as given
    CommandLine line_;
};

}  // namespace

std::string option_name(Command command) {
    switch (command) {
        case Command::record:
            return "";
        case Command::check:
            return "--check";
        case Command::standings:
            return "--standings";
        case Command::levels:
            return "--levels";
        case Command::correct:
            return "--correct";
        case Command::remove:
            return "--remove";
        case Command::restore:
            return "--restore";
        case Command::rename:
            return "--rename";
        case Command::serve:
            return "--serve";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new Command is left out.
    return "";
}

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    return Parser(arguments).parse();
}

std::string usage_hint(Command command) {
    constexpr std::string_view kMore = "  ('zorfe --help' lists every command)";
    std::string hint;
    for (const Usage& usage : kUsages)
        if (usage.command == command) hint = laid_out(usage.text, "Usage: ");
    // After the last line where it fits, else on a line of its own.
    const std::size_t last_line = hint.rfind('\n') + 1;  // 0 when there is one line
    // Measures the last line alone. For --check that is 28 characters, and with the 38 of kMore
    // 66, which fits in 80 columns. For --levels it is 47 + 38 = 85, so the addition moves to its
    // own line, without its two leading blanks.
    if (hint.size() - last_line + kMore.size() <= kTerminalLines.width)
        hint += kMore;
    else
        hint += "\n       " + std::string(kMore.substr(2));
    return hint;
}

// Only the reason is wrapped; the usage keeps its own line breaks, which wrapping could disturb.
// The status is returned for the caller to pass on, and nothing here ends the process.
int refuse_command_line(Command command, const std::string& why, TextOut& err) {
    // Laid out within 80 columns wherever it goes: a person reads it.
    for (const std::string& line : wrap_words(message_line(Message(why)), kTerminalLines))
        err << line << '\n';
    err << usage_hint(command) << '\n';
    return exit_status::kRefused;
}

const char* help_text() {
    // Built on the first call and kept in a static, so the returned pointer stays valid after the
    // call and the caller must not free it.
    static const std::string help = make_help();
    return help.c_str();
}

}  // namespace zorfe
