// The POSIX file mechanism that every reader and writer of the program shares: whole
// reads and writes that ride out interruptions, temporary names beside a file, syncing a
// file's folder, the run's lock and the check that a name still names an open file.
// Policy (what to write where, and when) stays with the callers.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "base/descriptor.h"

namespace zorfe::file_io {

// The text of an errno value, for messages.
std::string reason(int error);

// Writes all of `bytes`; 0 or errno (EIO for a write that makes no progress).
int write_all(int fd, std::string_view bytes);
// The same at a file offset, leaving the file position alone.
int pwrite_all(int fd, std::string_view bytes, off_t offset);

// Reads up to `count` bytes at `offset` onto the end of `out`; fewer only at the end of
// the file. 0 or errno.
int pread_onto(int fd, std::string& out, std::size_t count, off_t offset);

// One read(2) that is retried while it is interrupted: the bytes read, 0 at the end,
// -1 with errno set on an error.
ssize_t read_some(int fd, void* buffer, std::size_t size);

// One pread(2) that is retried while it is interrupted; as read_some.
ssize_t pread_some(int fd, void* buffer, std::size_t size, off_t offset);

// Closes the descriptor; 0 or errno. An interruption is no failure: on Linux the
// descriptor is gone then all the same.
int close_descriptor(int fd);

// A write past the file size limit must fail with EFBIG like any other write error
// instead of ending the process by SIGXFSZ, so that the caller can put the file back.
void ignore_file_size_signal();

// The folder that holds `path` ("." for a bare name).
std::string folder_of(const std::string& path);

// A new file beside `path`, in the same folder so that it can be renamed or linked over
// the name, created exclusively with `mode`; its name goes to `name`. -1 with errno set
// when none can be made.
int create_beside(const std::string& path, mode_t mode, std::string& name);

// Gives the open file the owner and permissions of `like`, the file it is to replace: the
// owner only where we have the right to give files away, the permissions always. 0 or
// errno.
int keep_owner_and_mode(int fd, const struct stat& like);

// Makes the entries of the folder that holds `path` durable: a new or renamed name
// survives a crash. 0 or errno.
int sync_folder(const std::string& path);

// Removes the temporary names beside `path` that runs which are gone left behind (killed
// before they could remove them). Only to be called while holding the lock of `path`, so
// that no run of the same file can be making one. The number of names removed.
int remove_stale_beside(const std::string& path);

// Takes an exclusive lock on the open file, waiting for it. 0 or errno.
int lock_wait(int fd);

// Takes an exclusive lock on the open file without waiting. 0 or errno (EWOULDBLOCK when
// another holder has it).
int lock_now(int fd);

// The descriptor is the file that the path names at this moment (a rename may have put
// another one in its place, or an unlink taken it away).
bool names_same_file(int fd, const std::string& path);
// Whether two looks (fstat, lstat) saw the same file.
inline bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a temporary name when the scope is left, unless it became the file's name.
class TempName {
public:
    explicit TempName(std::string name) : name_(std::move(name)) {}
    ~TempName();
    TempName(const TempName&) = delete;
    TempName& operator=(const TempName&) = delete;
    const char* c_str() const { return name_.c_str(); }
    void keep() { name_.clear(); }
    void remove_now();

private:
    std::string name_;
};

}  // namespace zorfe::file_io
