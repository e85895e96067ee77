// Bytes handed to the round reader a few at a time, as a pipe or a slow disk hands them,
// and everything the reader hands out, as it hands it out.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "roundfile/round_reader.h"

namespace zorfe::test {

class PieceSource : public ByteSource {
public:
    PieceSource(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, bytes_.size() - pos_});
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t pos_ = 0;
};

// Unlike RoundKeeper, keeps the levels a damaged file hands out past its report's end.
struct Handed : RoundHandler {
    void header(const RoundState& read) override {
        ++headers;
        header_read = read;
    }
    void level(const StoredLevel& read) override { levels.push_back(read); }
    void problem(const RoundProblem& read) override { problems.push_back(read); }
    int headers = 0;
    RoundState header_read;
    std::vector<StoredLevel> levels;
    std::vector<RoundProblem> problems;
};

}  // namespace zorfe::test
