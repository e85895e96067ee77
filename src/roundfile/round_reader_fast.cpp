// This file is compiled optimised in every build type but the sanitizer build (see
// src/roundfile/CMakeLists.txt): a recording run reads the whole of a long round file
// through plain_runs before it appends, and unoptimised vector code would make a debug
// build's run cost many times what it costs in the build that ships.
#include "round_reader_fast.h"

#include <array>
#include <bit>
#include <cstring>

#include "base/text_bytes.h"
#include "format.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZORFE_X86 1
#endif

namespace zorfe::fast_read {

const char* written_number_slowly(const char* p, int& value) {
    const bool negative = *p == '-';
    p += negative;
    auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
    unsigned d = digit(*p);
    if (d > 9) return nullptr;
    if (d == 0) {
        // No leading zero, no "-0".
        if (negative || digit(p[1]) <= 9) return nullptr;
        value = 0;
        return p + 1;
    }
    int magnitude = static_cast<int>(d);
    for (int more = 0; (d = digit(*++p)) <= 9; ++more) {
        if (more == 4) return nullptr;
        magnitude = magnitude * 10 + static_cast<int>(d);
    }
    if (magnitude > 32767 + static_cast<int>(negative)) return nullptr;
    value = negative ? -magnitude : magnitude;
    return p;
}

namespace {

// For a number of nodes known to the compiler, so that the loops over a line's items and
// cells are unrolled.
template <int kNodes>
const char* written_block_of(const char* p, int entrants, LevelResult& result, RawLineEnds& ends) {
    int minutes = 0;
    p = written_number(p, minutes);
    if (!p || !(p = ends.end_line(p))) return nullptr;
    result.minutes = static_cast<int16_t>(minutes);
    for (int slot = 0; slot < kNodes; ++slot) {
        constexpr int kCount = kNodes + 4;
        int values[kCount];
        for (int i = 0; i + 1 < kCount; ++i) {
            p = written_number(p, values[i]);
            if (!p || *p != ' ') return nullptr;
            ++p;
        }
        p = written_number(p, values[kCount - 1]);
        if (!p || !(p = ends.end_line(p))) return nullptr;
        bool cells_within = true;
        for (int column = 0; column < kNodes; ++column) {
            const int cell = values[1 + column];
            cells_within &= kCellRange.holds(cell);
            result.frags[slot][column] = static_cast<int16_t>(cell);
        }
        const int total = row_total_of(values + 1, slot, kNodes);
        const int place = values[kNodes + 2];
        const int bonus = values[kNodes + 3];
        if (!cells_within || values[0] < 0 || values[0] >= entrants ||
            values[kNodes + 1] != total || !kPlaceRange.holds(place) || !kBonusRange.holds(bonus))
            return nullptr;
        result.entrant[slot] = static_cast<int16_t>(values[0]);
        result.totals[slot] = static_cast<int16_t>(total);
        result.place[slot] = static_cast<int16_t>(place);
        result.bonus[slot] = static_cast<int16_t>(bonus);
    }
    return ends.end_line(p);
}

}  // namespace

const char* written_block(const char* p, int nodes, int entrants, LevelResult& result,
                          RawLineEnds& ends) {
    switch (nodes) {
        case 1:
            return written_block_of<1>(p, entrants, result, ends);
        case 2:
            return written_block_of<2>(p, entrants, result, ends);
        case 3:
            return written_block_of<3>(p, entrants, result, ends);
        case 4:
            return written_block_of<4>(p, entrants, result, ends);
        default:
            return nullptr;
    }
}

namespace {

// What the layout depends on in 64 bytes, one bit per byte (bit i for byte i): line
// feeds, carriage returns, the bytes that may not begin a line (white space and control
// bytes other than CR: a line that begins with one may be blank), and whether a Ctrl-Z is
// among them.
struct Masks {
    uint64_t lf = 0;
    uint64_t cr = 0;
    uint64_t low = 0;
    bool ctrl_z = false;
};

constexpr std::size_t kChunk = 64;

[[gnu::always_inline]] inline Masks plain_masks(const char* p) {
    Masks m;
    for (std::size_t i = 0; i < kChunk; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        m.lf |= uint64_t{c == '\n'} << i;
        m.cr |= uint64_t{c == '\r'} << i;
        m.low |= uint64_t{c <= ' ' && c != '\r'} << i;
        m.ctrl_z |= c == static_cast<unsigned char>(kCtrlZ);
    }
    return m;
}

#if defined(ZORFE_X86)
[[gnu::always_inline]] inline Masks sse2_masks(const char* p) {
    Masks m;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
    const __m128i blank = _mm_set1_epi8(' ');
    __m128i any_ctrl_z = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i is_cr = _mm_cmpeq_epi8(x, cr);
        const __m128i is_low = _mm_cmpeq_epi8(_mm_min_epu8(x, blank), x);
        any_ctrl_z = _mm_or_si128(any_ctrl_z, _mm_cmpeq_epi8(x, ctrl_z));
        const auto shift = static_cast<unsigned>(16 * i);
        m.lf |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf)))} << shift;
        m.cr |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(is_cr))} << shift;
        m.low |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_andnot_si128(is_cr, is_low)))}
                 << shift;
    }
    m.ctrl_z = _mm_movemask_epi8(any_ctrl_z) != 0;
    return m;
}

[[gnu::always_inline, gnu::target("avx2")]] inline uint64_t avx2_bits(__m256i low, __m256i high) {
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i avx2_low(__m256i x, __m256i is_cr) {
    const __m256i blank = _mm256_set1_epi8(' ');
    return _mm256_andnot_si256(is_cr, _mm256_cmpeq_epi8(_mm256_min_epu8(x, blank), x));
}

[[gnu::target("avx2")]] inline Masks avx2_masks(const char* p) {
    Masks m;
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i ctrl_z = _mm256_set1_epi8(kCtrlZ);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i cr_low = _mm256_cmpeq_epi8(low, cr);
    const __m256i cr_high = _mm256_cmpeq_epi8(high, cr);
    m.lf = avx2_bits(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf));
    m.cr = avx2_bits(cr_low, cr_high);
    m.low = avx2_bits(avx2_low(low, cr_low), avx2_low(high, cr_high));
    const __m256i any_ctrl_z =
        _mm256_or_si256(_mm256_cmpeq_epi8(low, ctrl_z), _mm256_cmpeq_epi8(high, ctrl_z));
    m.ctrl_z = !_mm256_testz_si256(any_ctrl_z, any_ctrl_z);
    return m;
}
#endif

// Bit i of the result: whether an odd number of the bits 0..i of x are set.
[[gnu::always_inline]] inline uint64_t prefix_parity(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

#if defined(ZORFE_X86)
// The same in one carry-less multiplication by all ones.
[[gnu::target("pclmul,sse2")]] inline uint64_t prefix_parity_clmul(uint64_t x) {
    const __m128i product =
        _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)), _mm_set1_epi8(-1), 0);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(product));
}
#endif

// For nodes + 1 lines a block: a bit for every (nodes + 1)-th rank, from rank 0; and, for
// a rank r and c non-empty lines in a window (index c - r + kMaxNodes), the rank of that
// block start in the next window: r - c modulo nodes + 1.
constexpr auto kEveryBlock = [] {
    std::array<uint64_t, kMaxNodes + 1> every{};
    for (int nodes = 1; nodes <= kMaxNodes; ++nodes)
        for (int rank = 0; rank < 64; rank += nodes + 1) every[nodes] |= uint64_t{1} << rank;
    return every;
}();
constexpr auto kRemainder = [] {
    std::array<std::array<uint8_t, 2 * kChunk>, kMaxNodes + 1> remainder{};
    for (int nodes = 1; nodes <= kMaxNodes; ++nodes)
        for (int k = 0; k < static_cast<int>(2 * kChunk); ++k)
            remainder[nodes][static_cast<std::size_t>(k)] =
                static_cast<uint8_t>(((kMaxNodes - k) % (nodes + 1) + (nodes + 1)) % (nodes + 1));
    return remainder;
}();

// The low bits of `bits` put in the places of the set bits of `mask`, lowest first.
[[gnu::always_inline]] inline uint64_t deposit(uint64_t bits, uint64_t mask) {
    uint64_t out = 0;
    for (; mask != 0 && bits != 0; mask &= mask - 1, bits >>= 1)
        if (bits & 1) out |= mask & (0 - mask);
    return out;
}

#if defined(ZORFE_X86)
[[gnu::target("bmi2")]] inline uint64_t deposit_bmi2(uint64_t bits, uint64_t mask) {
    return _pdep_u64(bits, mask);
}
#endif

// The set bits of a word. Without the processor's instruction std::popcount is a call
// into the compiler's support library, one more symbol for every run to bind: the bits
// are added up in place instead.
[[gnu::always_inline]] inline int count_bits(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

#if defined(ZORFE_X86)
[[gnu::target("popcnt")]] inline int count_bits_popcnt(uint64_t x) { return std::popcount(x); }
#endif

// The runs are read window by window from the masks, with a step per block but none per
// line. A window is 64 bytes: the 5 before the ones it reads (so that what a byte needs to
// know of the bytes before it is at hand) and 59 bytes more. Where every line end is CR LF,
// a line begins after each LF; it is empty exactly when it begins with CR (it is then the
// two bytes CR LF); a line that is not empty begins a block exactly when the line before it
// is empty (the byte three before it is an LF), and an empty line closes a block exactly
// when the line before it is not. So each block and the empty lines after it (its closing
// one, two for each separator) stand between two block starts, and:
// - a block has nodes + 1 lines when nodes + 1 non-empty lines begin between its start and
//   the next block's;
// - the empty lines after it are odd in number when an even number of empty lines and block
//   starts come before the next block start, counted from the first block start; at least
//   three, when the next block does not begin two bytes after the closing line begins.
// The runs are taken up to the closing line of the last block so verified.
constexpr int kHistory = 5;
constexpr std::size_t kStep = kChunk - kHistory;
constexpr uint64_t kOwn = ~uint64_t{0} << kHistory;

// The window whose own bytes begin `at` bytes after `from`. Before `from` stand two empty
// lines, as far as the bits can tell (LF, CR LF, CR LF): the first window is given those.
template <Masks (*Load)(const char*)>
[[gnu::always_inline]] inline Masks window(const char* from, std::size_t at) {
    if (at != 0) return Load(from + at - kHistory);
    Masks m = Load(from);
    m.lf = m.lf << kHistory | 0b10101;
    m.cr = m.cr << kHistory | 0b01010;
    m.low <<= kHistory;
    return m;
}

template <Masks (*Load)(const char*), uint64_t (*Parity)(uint64_t),
          uint64_t (*Deposit)(uint64_t, uint64_t), int (*Popcount)(uint64_t)>
inline PlainRuns scan(const char* begin, std::size_t size, int nodes, bool after_block) {
    PlainRuns taken;
    // The empty lines before the first block: two for each separator, and after a block
    // at least one separator.
    std::size_t first = 0;
    while (first + 1 < size && begin[first] == '\r' && begin[first + 1] == '\n') first += 2;
    if ((first / 2) % 2 != 0 || (after_block && first == 0) || size - first < kChunk) return taken;
    const char* const from = begin + first;
    size -= first;
    const auto block_lines = static_cast<uint64_t>(nodes) + 1;
    uint64_t parity_before = 0;  // all ones when an odd number came before the window
    uint64_t starts_before = 0, nonempty_before = 0;
    // The rank among the window's non-empty lines of the next block start: the first is
    // the first line.
    int next_block = 0;
    const uint64_t every_block = kEveryBlock[nodes];
    std::size_t at = 0;
    uint64_t unsound = 0;  // in the window at `at`: the block starts from the first unsound on
    for (Masks m = window<Load>(from, 0);; m = Load(from + at - kHistory)) {
        if (m.ctrl_z) {
            unsound = ~uint64_t{0};
            break;
        }
        const uint64_t starts = (m.lf << 1) & kOwn;
        const uint64_t after_empty = m.lf << 3;
        const uint64_t empty = starts & m.cr;
        const uint64_t nonempty = starts & ~m.cr;
        const uint64_t block_starts = nonempty & after_empty;
        const uint64_t closing = (m.lf << 1) & m.cr & ~after_empty;  // from bit 3 on
        const uint64_t counted = empty | block_starts;
        const uint64_t parity = Parity(counted) ^ parity_before;  // up to and with each bit
        // Every LF right after a CR and every CR right before an LF (one at the window's end
        // is matched in the next window); no line that begins with white space; an odd
        // number of empty lines before each block start, at least three.
        const uint64_t wrong = (((m.cr << 1) ^ m.lf) & kOwn) | (starts & m.low) |
                               (((parity ^ counted) | (closing << 2)) & block_starts);
        if (wrong != 0) {
            unsound = ~uint64_t{0};
            break;
        }
        // Each block start nodes + 1 non-empty lines after the one before: the block starts
        // are the non-empty lines whose rank among them is the next one's plus a multiple
        // of nodes + 1.
        const uint64_t misplaced = Deposit(every_block << next_block, nonempty) ^ block_starts;
        if (misplaced != 0) {
            unsound = ~((misplaced & (0 - misplaced)) - 1);
            break;
        }
        next_block = kRemainder[nodes][Popcount(nonempty) - next_block + kMaxNodes];
        parity_before = 0 - (parity >> 63);
        starts_before += static_cast<uint64_t>(Popcount(starts));
        nonempty_before += static_cast<uint64_t>(Popcount(nonempty));
        at += kStep;
        if (at + kStep > size) break;
    }
    // The last sound block start: in the window where the reading stopped, before the first
    // unsound one, or in a window before it (the counts before that window taken back).
    uint64_t block_starts = 0, starts = 0, nonempty = 0;
    for (std::size_t step = at;; step -= kStep) {
        if (step + kStep <= size) {
            const Masks m = window<Load>(from, step);
            starts = (m.lf << 1) & kOwn;
            nonempty = starts & ~m.cr;
            block_starts = nonempty & (m.lf << 3);
            if (step == at) {
                block_starts &= ~unsound;
            } else {
                starts_before -= static_cast<uint64_t>(Popcount(starts));
                nonempty_before -= static_cast<uint64_t>(Popcount(nonempty));
            }
        }
        if (block_starts != 0) {
            at = step;
            break;
        }
        if (step == 0) return taken;
    }
    const uint64_t bit = uint64_t{1} << (63 - std::countl_zero(block_starts));
    const uint64_t blocks_lines =
        nonempty_before + static_cast<uint64_t>(Popcount(nonempty & (bit - 1)));
    const uint64_t blocks = blocks_lines / block_lines;  // each of them sound
    if (blocks == 0) return taken;
    // From there back over the separators to the end of the closing line before them: an
    // empty line whose line before is empty too is a separator's.
    const std::size_t start = at + static_cast<std::size_t>(std::countr_zero(bit)) - kHistory;
    std::size_t end = start;
    while (from[end - 5] == '\n') end -= 2;
    const auto separator_lines = static_cast<uint64_t>((start - end) / 2);
    const uint64_t lines = starts_before + static_cast<uint64_t>(Popcount(starts & (bit - 1)));
    taken.bytes = first + end;
    taken.lines = first / 2 + static_cast<std::size_t>(lines - separator_lines);
    taken.blocks = static_cast<std::size_t>(blocks);
    // The empty lines taken: each block's closing one and two for each separator.
    const uint64_t empties = first / 2 + lines - separator_lines - blocks_lines;
    taken.separators = static_cast<int>((empties - blocks) / 2);
    return taken;
}

[[gnu::flatten]] PlainRuns scan_plain(const char* begin, std::size_t size, int nodes,
                                      bool after_block) {
    return scan<plain_masks, prefix_parity, deposit, count_bits>(begin, size, nodes, after_block);
}

#if defined(ZORFE_X86)
[[gnu::flatten]] PlainRuns scan_sse2(const char* begin, std::size_t size, int nodes,
                                     bool after_block) {
    return scan<sse2_masks, prefix_parity, deposit, count_bits>(begin, size, nodes, after_block);
}

// Flattened: the vector code is inlined here, where the processor's extensions may be used.
[[gnu::target("avx2,popcnt,bmi,bmi2,pclmul"), gnu::flatten]] PlainRuns scan_avx2(const char* begin,
                                                                                 std::size_t size,
                                                                                 int nodes,
                                                                                 bool after_block) {
    return scan<avx2_masks, prefix_parity_clmul, deposit_bmi2, count_bits_popcnt>(
        begin, size, nodes, after_block);
}

// Read each time (a few loads of what the C library found at start): kept in a local
// static, it would need a thread-safe guard, two more symbols for every run to bind.
bool has_avx2() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("pclmul");
}
#endif

}  // namespace

PlainRuns plain_runs(const char* begin, std::size_t size, int nodes, bool after_block,
                     ByteMasks masks) {
    if (nodes < 1 || nodes > kMaxNodes) return {};
#if defined(ZORFE_X86)
    if (masks == ByteMasks::best) masks = has_avx2() ? ByteMasks::avx2 : ByteMasks::sse2;
    if (masks == ByteMasks::avx2 && !has_avx2()) masks = ByteMasks::sse2;
    if (masks == ByteMasks::avx2) return scan_avx2(begin, size, nodes, after_block);
    if (masks == ByteMasks::sse2) return scan_sse2(begin, size, nodes, after_block);
#endif
    return scan_plain(begin, size, nodes, after_block);
}

}  // namespace zorfe::fast_read
