/*
 * Takes the items of one line and turns them into checked numbers, adding a problem to the shared
 * Problems list wherever the text strays from the expected form. read_items comes first and fills
 * Items; number_at then parses one of them, and within tests the value it gave. A fault in spacing
 * does not stop the reading, whereas a bad number gives no value to go on with.
 */
#include "round_items.h"

#include "base/number.h"
#include "round_problems.h"

namespace zorfe::round_read {

void split_items(std::string_view line, Items& items) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        // White space at the end of the line leaves an empty item here, which must not be counted.
        if (i == start) continue;
        // With 40 items, 32 are kept and count still becomes 40, so an index below size() may have
        // no item behind it.
        if (items.kept_count < kKeptItems)
            items.kept[items.kept_count++] = {line.data() + start, i - start};
        ++items.count;
    }
}

Items read_items(Problems& problems, std::size_t number, const Line& line, bool ends_with_blank,
                 ProblemReach reach) {
    Items items;
    const std::string_view text = line.text;
    std::string fault;
    // The first fault found is the only one told, and LongLine::surrogate relies on this order
    // when it rebuilds the spacing.
    if (text.find_first_of("\t\v\f\r") != std::string_view::npos) {
        fault = problem::other_white_space();
    } else if (!text.empty() && text.front() == ' ') {
        fault = problem::begins_with_blank();
    } else if (text.find("  ") != std::string_view::npos) {
        fault = problem::two_blanks();
    } else if (ends_with_blank && (text.empty() || text.back() != ' ')) {
        fault = problem::must_end_with_blank();
    } else if (!ends_with_blank && !text.empty() && text.back() == ' ') {
        fault = problem::ends_with_blank();
    }
    if (!fault.empty()) problems.add(number, std::move(fault), reach);
    split_items(text, items);
    // A shortened long line has dropped these items from its text, so the count is made whole
    // here.
    items.count += line.hidden_items;
    return items;
}

std::optional<int> number_at(Problems& problems, std::size_t number, const Field& field,
                             const Items& items, std::size_t i, ProblemReach reach) {
    // `i` must be below kept_count, since the index is not checked.
    const std::string_view item = items[i];
    const WrittenNumber read = read_written_int16(item);
    switch (read.form) {
        case NumberForm::written:
            return read.value;
        case NumberForm::not_a_number:
            problems.add(number, problem::not_a_number(field.text(), item), reach);
            break;
        case NumberForm::out_of_range:
            problems.add(number, problem::outside_16_bits(field.text(), item), reach);
            break;
        case NumberForm::not_as_written:
            problems.add(number, problem::not_as_written(field.text(), item), reach);
            break;
    }
    return std::nullopt;
}

bool within(Problems& problems, std::size_t number, const Field& field, int value, FieldRange range,
            ProblemReach reach) {
    if (range.holds(value)) return true;
    problems.add(number, problem::outside_range(field.text(), value, range.low, range.high), reach);
    return false;
}

}  // namespace zorfe::round_read
