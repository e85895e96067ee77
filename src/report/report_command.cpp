#include "report_command.h"

#include <optional>
#include <set>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "load_file.h"
#include "standings.h"
#include "standings_format.h"

namespace zorfe {
namespace {

constexpr const char* kUsage =
    "usage: zorfe --check FILE...\n"
    "       zorfe --standings [--format=text|csv|json|html] FILE...\n";

struct Request {
    bool standings = false;
    StandingsFormat format = StandingsFormat::text;
    std::vector<std::string> files;
};

// The page of a long season runs to a great many small writes: they are gathered here and
// handed to the output a large block at a time, instead of each going through the C
// library's stream on its own.
class BlockBuffer : public std::streambuf {
public:
    explicit BlockBuffer(std::streambuf* target) : target_(target), block_(kBlockBytes) {
        setp(block_.data(), block_.data() + block_.size());
    }
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return drain() && target_->pubsync() == 0 ? 0 : -1; }

private:
    static constexpr std::size_t kBlockBytes = 64u << 10;

    bool drain() {
        const std::streamsize size = pptr() - pbase();
        if (failed_ || (size > 0 && target_->sputn(pbase(), size) != size)) failed_ = true;
        setp(block_.data(), block_.data() + block_.size());
        return !failed_;
    }

    std::streambuf* target_;
    std::vector<char> block_;
    bool failed_ = false;
};

int usage_error(std::ostream& err, const std::string& message) {
    err << "zorfe: " << message << '\n' << kUsage;
    return 2;
}

// Every round file must read without a problem and belong to the same tournament; the
// report is written only when all of them do, so that nothing partial reaches the output.
// Each file's levels go into the model as soon as it is read, and its contents are let go.
int report_standings(const Request& request, std::ostream& out, std::ostream& err) {
    StandingsBuilder builder(detail_for(request.format));
    std::set<std::pair<dev_t, ino_t>> seen;
    std::string first_file;
    int tournament = 0;
    // The files are read side by side and handed on in order, each with its levels; only
    // the levels are kept, never a file's text.
    bool refused = false;
    read_round_files(request.files, true, [&](std::size_t i, const ReadRoundFile& file,
                                              const std::vector<StoredLevel>& levels) {
        const std::string& path = request.files[i];
        refused = true;
        if (!file.readable) {
            err << "zorfe: " << path << ": cannot be read: " << file.error << '\n';
            return false;
        }
        if (!seen.insert({file.device, file.inode}).second) {
            err << "zorfe: " << path << ": given twice; each round counts once\n";
            return false;
        }
        if (!file.scan.ok()) {
            write_problems(path, file.scan.problems, err);
            err << "zorfe: " << path << ": damaged; no standings made (see zorfe --check)\n";
            return false;
        }
        const RoundState& header = file.scan.header;
        if (first_file.empty()) {
            first_file = path;
            tournament = header.tournament_number;
        } else if (header.tournament_number != tournament) {
            err << "zorfe: " << path << ": tournament " << header.tournament_number << ", but "
                << first_file << " is tournament " << tournament
                << "; standings are over the rounds of one tournament\n";
            return false;
        }
        builder.begin_round(path, header);
        for (const StoredLevel& level : levels) builder.add_level(level);
        builder.end_round(file.scan.runs);
        refused = false;
        return true;
    });
    if (refused) return 2;
    if (std::streambuf* target = out.rdbuf()) {
        BlockBuffer block(target);
        std::ostream blocked(&block);
        write_standings(builder.finish(), request.format, blocked);
        if (!blocked.flush()) out.setstate(std::ios::badbit);
    } else {
        out.setstate(std::ios::badbit);
    }
    out.flush();
    return out ? 0 : 2;
}

}  // namespace

int run_report_command(ReportCommand command, const std::string& format,
                       const std::vector<std::string>& files, std::ostream& out,
                       std::ostream& err) {
    Request request;
    request.standings = command == ReportCommand::standings;
    if (!format.empty()) {
        if (!request.standings) return usage_error(err, "--check takes no --format");
        const auto named = standings_format_named(format);
        if (!named) return usage_error(err, "unknown format '" + format + "'");
        request.format = *named;
    }
    request.files = files;
    if (request.files.empty())
        return usage_error(err, std::string(request.standings ? "--standings" : "--check") +
                                    " needs at least one round file");
    if (!request.standings) return check_round_files(request.files, out, err);
    return report_standings(request, out, err);
}

}  // namespace zorfe
