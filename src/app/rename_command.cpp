/*
 * Renames an entrant by putting a new header in front of the round file's unchanged remaining
 * bytes. Both names are first turned into code page 437, the form in which the header's names are
 * compared. The file is then opened for update, the entrant looked up and the new name checked for
 * a clash. The new bytes are read back in memory before they replace the file, so a refusal up to
 * then leaves it as it was.
 */
#include "rename_command.h"

#include <optional>

#include "base/cp437.h"
#include "base/exit_status.h"
#include "base/message.h"
#include "base/shown_text.h"
#include "report/text_encoding.h"
#include "round_file_failure.h"
#include "roundfile/header.h"
#include "roundfile/held_round_file.h"
#include "roundfile/text_mode.h"
#include "signals_held.h"
#include "stored_levels.h"

namespace zorfe {
namespace {

struct NameInFile {
    std::string stored;  // code page 437
    std::string why;     // empty when the name can be stored
};

// The name given on the command line as the file would store it, with what registration
// would refuse in it: no name, more than one word, a control character, a character that
// code page 437 lacks, more than seven characters.
NameInFile name_in_file(const std::string& given) {
    NameInFile name;
    if (given.empty()) return {"", "is empty"};
    for (std::size_t at = 0; at < given.size();) {
        const Utf8Character character = utf8_character_at(given, at);
        at += character.length;
        if (!character.good) return {"", "is not UTF-8 text"};
        const char32_t c = character.code_point;
        // Tab to carriage return count as blanks, so this test must come before the one for
        // control characters. A leading or trailing blank is refused here too.
        if (c == ' ' || (c >= '\t' && c <= '\r')) return {"", "is more than one word"};
        if (c < 0x20 || c == 0x7F) return {"", "has a control character"};
        const int byte = unicode_to_cp437(c);
        if (byte < 0) {
            std::string letter;
            append_utf8(letter, c);
            return {"", "has " + quoted_text(letter) +
                            ", which a round file cannot store (code page 437 lacks it)"};
        }
        name.stored += static_cast<char>(byte);
    }
    // Each character became one byte, so the size counts characters: an é takes two bytes in UTF-8
    // but one here. A name that is too long still fills stored, so callers must look at why.
    if (name.stored.size() > static_cast<std::size_t>(kMaxNameLength))
        name.why = "is longer than " + std::to_string(kMaxNameLength) + " characters";
    return name;
}

std::string names_of(const RoundState& header) {
    std::string names;
    for (int e = 0; e < header.entrant_count; ++e)
        names += (e ? ", " : "") + name_utf8(name_text(header.entrants[e]));
    return names;
}

}  // namespace

int run_rename_command(const std::vector<std::string>& operands, TextOut& err) {
    const std::string& path = operands.at(0);
    const NameInFile old_name = name_in_file(operands.at(1));
    const NameInFile new_name = name_in_file(operands.at(2));
    // A fault in the old name gets no message of its own: such a name just matches no entrant in
    // the loop below.
    if (!new_name.why.empty()) {
        write_message(err, path,
                      "the new name " + quoted_text(operands.at(2)) + " " + new_name.why +
                          "; the file was not changed");
        return exit_status::kRefused;
    }
    HeldRoundFile file(path);
    const std::optional<RoundContents> round = read_held(file, HeldRoundFile::Use::update, err);
    if (!round) return exit_status::kRefused;
    const RoundState& header = round->header;
    int slot = -1;
    // The loop goes on after a match, so that a clash is found wherever the other entrant stands.
    // An entrant that bears the old name is no clash, which lets a rename to the same name reach
    // its own answer below.
    for (int e = 0; e < header.entrant_count; ++e) {
        const std::string_view stored = name_text(header.entrants[e]);
        if (old_name.why.empty() && stored == old_name.stored) slot = e;
        if (stored == new_name.stored && stored != old_name.stored) {
            write_message(err, path,
                          quoted_text(operands.at(2)) +
                              " is already an entrant of the round; the file was not changed");
            return exit_status::kRefused;
        }
    }
    if (slot < 0) {
        write_message(err, path,
                      "no entrant is named " + quoted_text(operands.at(1)) +
                          "; the round's entrants: " + names_of(header));
        return exit_status::kRefused;
    }
    if (old_name.stored == new_name.stored) {
        write_message(err, path,
                      "the entrant is named " + quoted_text(operands.at(2)) +
                          " already; the file was not rewritten");
        return exit_status::kDone;
    }

    // A sound file's header is exactly as the writer writes it: the new one takes its
    // place, and every byte after it stays.
    RoundState renamed = header;
    set_name(renamed.entrants[static_cast<std::size_t>(slot)], new_name.stored);
    // The old header is formatted again to learn its length, which is where the bytes to keep
    // begin. Both headers get the same level number, so the level field does not change.
    const std::string before = to_file_text(format_header(header, header.level_number));
    const std::string after = to_file_text(format_header(renamed, header.level_number));
    const std::string_view bytes = file.bytes();
    const std::string new_bytes = after + std::string(bytes.substr(before.size()));
    const RoundRead check = read_round(new_bytes);
    // The first test shows that the cut fell at the header's end, the others that the result reads
    // without a problem, with the entrants meant and as many levels as before.
    if (bytes.substr(0, before.size()) != before || !check.ok() ||
        check.round.header.entrants != renamed.entrants ||
        check.round.levels.size() != round->levels.size()) {
        write_message(err, path,
                      "the renamed file would not read back as meant; it was not changed "
                      "(please report this)");
        return exit_status::kWriteFailed;
    }
    std::string kept;
    if (const std::optional<RoundFileFailure> failure = round_file_failure([&] {
            const SignalsHeld held;
            kept = file.replace(new_bytes);
        })) {
        write_message(err, path, failure->what);
        return failed_change_status(*failure);
    }
    write_message(err, path,
                  "entrant " + name_utf8(old_name.stored) + " renamed " +
                      name_utf8(new_name.stored) + "; the file as it was is kept as " + kept);
    return exit_status::kDone;
}

}  // namespace zorfe
