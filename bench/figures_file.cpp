/*
 * Swaps the text between two markers by reading the file whole, cutting it at both and writing it
 * back.
 */
#include "figures_file.h"

#include <stdexcept>

#include "measure.h"
#include "support/temp_dir.h"

namespace zorfe::bench {

void write_figures_into(const std::string& path, const std::string& figures) {
    const std::string text = test::read_file(path);
    const std::size_t begin = text.find(kFiguresBegin);
    const std::size_t end = text.find(kFiguresEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error(path + " has no markers for the benchmark figures");
    const std::size_t after_begin = begin + std::string(kFiguresBegin).size();
    // Both markers stay in place for the next run; `figures` needs its own final newline.
    const std::string updated = text.substr(0, after_begin) + "\n" + figures + text.substr(end);
    write_file_synced(path, updated);
}

}  // namespace zorfe::bench
