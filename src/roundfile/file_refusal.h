// Why a round file cannot be used at all, in the same words for every command that opens
// one: the recording run, the reports and the level changes. No file name: the message
// writer puts it in front.
#pragma once

#include <sys/types.h>

#include <string>

namespace zorfe {

enum class FileAccess { read, update };

// open(2) failed with `error`.
std::string open_refusal(int error, FileAccess access);

// What the open name is when it is no regular file (a folder, a FIFO, a device); empty for
// a regular file.
std::string kind_refusal(mode_t mode);

// A file past the size that any round file can reach.
std::string too_large_refusal();

// Reading (or looking at) the open file failed with `error`.
std::string read_refusal(int error);

}  // namespace zorfe
