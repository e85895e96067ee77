// The one reader of round files. The checker, the reports, the level commands and a
// recording run all read a file through it: the header, every run that reached the file
// and the level block it left, and each way in which the bytes differ from what zorfe
// writes, in the words of round_problems.h. A file is accepted only when nothing at all is
// wrong with it, so whatever is accepted can be written again, byte for byte, by the
// writer.
//
// The reader streams: it holds one bounded buffer and the line it is on, hands each level
// to the caller as it is read, and keeps nothing that grows with the file. Stretches that
// are exactly as the writer writes them go through a fast path (round_reader_fast.h) that
// decides as the careful reading does; the rest goes through the careful reading, which
// names each problem.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "level_block.h"
#include "round_problems.h"
#include "round_state.h"

namespace zorfe {

struct RoundProblem {
    std::size_t line = 0;  // 1-based line of the file
    std::string what;      // printable ASCII only: bytes taken from the file are escaped
    ProblemReach reach = ProblemReach::stays;
};

struct StoredLevel {
    std::size_t line = 0;  // the line of its minutes
    int run = 0;           // the run that recorded it, counted from 1
    LevelResult result;
};

struct RoundContents {
    RoundState header;  // level_number holds the stored level field
    int runs = 0;       // runs that reached the file: one, plus one per level separator
    std::vector<StoredLevel> levels;
};

struct RoundRead {
    RoundContents round;
    std::vector<RoundProblem> problems;  // in line order; empty when the file is sound
    bool ok() const { return problems.empty(); }
};

// Past this many problems a file is plainly not a round file; the rest of it is skipped
// (with a last problem that says so) so that the report stays readable.
constexpr std::size_t kMaxProblems = 100;

// Largest file worth reading: far above what 32767 runs of four nodes can write.
constexpr std::size_t kMaxRoundFileBytes = 16u << 20;

// What a read looks for.
enum class ReadScope {
    // Every problem and every level: the checker, the reports and the level commands.
    everything,
    // What decides whether a level appended to the file would read as it should: the
    // header in full, what text mode hides, and where the runs and their blocks stand (a
    // block of nodes + 1 lines, the empty lines between blocks), but not the items of a
    // block's lines; no level is handed out. So a recording run reads a long file at the
    // speed of looking at its bytes.
    layout,
};

struct ReadOptions {
    ReadScope scope = ReadScope::everything;
    // Tests and the fuzzer set this to read everything the careful way, to compare.
    bool careful_only = false;
};

// Receives what a reading finds, in file order, as a parser's table of callbacks does:
// the header once, as far as it could be read (a damaged one may leave fields at zero),
// before anything else; then each level block as it is read (a reading of the layout
// alone hands out none); then, once the bytes have ended, each problem in line order. A
// damaged file may hand out a few levels past the point where its report stops; callers
// act only on a sound file. Each callback does nothing unless it is overridden.
class RoundHandler {
public:
    virtual ~RoundHandler() = default;
    virtual void header(const RoundState&) {}
    virtual void level(const StoredLevel&) {}
    virtual void problem(const RoundProblem&) {}
};

// Reads the stored bytes of a round file, kept whole: the header, the levels as far as
// the report goes and every problem. Work grows linearly with the size.
RoundRead read_round(std::string_view bytes, const ReadOptions& options = {});

// Where a streamed read takes its bytes from, as read(2) gives them.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`: how many, 0 at the end, -1 with errno on an error.
    virtual std::ptrdiff_t read_some(char* buffer, std::size_t size) = 0;
};

// What a streamed read gives besides what it hands to its handler.
struct RoundScan {
    int runs = 0;
    std::size_t levels = 0;          // level blocks handed out (counted, in layout scope)
    std::size_t problems = 0;        // problems handed out
    int read_error = 0;              // errno of a read that failed: the problems then mean nothing
    std::size_t header_bytes = 0;    // the stored header's bytes, its closing empty line included
    std::size_t readable_bytes = 0;  // the bytes before the first Ctrl-Z (all, without one)
    bool ok() const { return problems == 0 && read_error == 0; }
};

// Keeps everything handed to it, as read_round gives it: for a file read whole into a
// RoundRead through a stream.
class RoundKeeper : public RoundHandler {
public:
    void header(const RoundState& header) override;
    void level(const StoredLevel& level) override;
    void problem(const RoundProblem& problem) override;
    // Room for this many levels before the first (else for as many as the level field
    // counts, once the header is read).
    void reserve_levels(std::size_t count) { read_.round.levels.reserve(count); }
    // Once the reading has ended: the round as far as its report goes, and the problems.
    RoundRead finish(const RoundScan& scan);

private:
    RoundRead read_;
};

constexpr std::size_t kReadBufferBytes = 64u << 10;

// The same reading as read_round over bytes taken from `source` through one buffer of
// `buffer_bytes` (at least 16), handed to `handler` as they are read; a line longer than
// the buffer is read through a digest that keeps of it only what a message can show.
RoundScan read_round(ByteSource& source, RoundHandler& handler, const ReadOptions& options = {},
                     std::size_t buffer_bytes = kReadBufferBytes);

}  // namespace zorfe
