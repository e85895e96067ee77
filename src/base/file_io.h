// The POSIX file mechanism that every reader and writer of the program shares: whole
// reads and writes that ride out interruptions, temporary names beside a file, syncing a
// file's folder, the write lock, who holds it, and the looks that tell whether a name
// still names an open file and whether anyone changed it. Policy (what to write where,
// and when) stays with the callers.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/descriptor.h"

namespace zorfe::file_io {

// The text of an errno value, for messages.
std::string reason(int error);

// Writes all of `bytes`; 0 or errno (EIO for a write that makes no progress). `written`,
// when given, gets how many went in, also on a failure: none means the file is as it was.
int write_all(int fd, std::string_view bytes, std::size_t* written = nullptr);
// The same at a file offset, leaving the file position alone.
int pwrite_all(int fd, std::string_view bytes, off_t offset, std::size_t* written = nullptr);

// Reads up to `count` bytes at `offset` onto the end of `out`; fewer only at the end of
// the file. 0 or errno.
int pread_onto(int fd, std::string& out, std::size_t count, off_t offset);

// The one chunked copy: the bytes of `from` from `begin` up to `end` (or to the file's
// end, when `end` is negative), read with pread(2) a piece of at most kCopyChunk bytes at a
// time and handed to `sink` (0 or errno) in order. 0 or errno: EIO when the file ends
// before `end`.
inline constexpr std::size_t kCopyChunk = 64u << 10;
template <typename Sink>
int copy_range(int from, off_t begin, off_t end, Sink sink);

// Every byte of `from` from `begin` to `end` (or its end) written to `to`; 0 or errno.
int copy_to(int from, off_t begin, off_t end, int to);

// A new file of that name, made exclusively with `mode`, holding `bytes`, synced, and its
// name synced into the folder; removed again on a failure. 0 or errno (EEXIST when the name
// is taken).
int write_new_file(const std::string& path, std::string_view bytes, mode_t mode);

// Removes the name: 0 or errno.
int remove_name(const std::string& path);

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

// A write to a pipe that nobody reads any more must fail with EPIPE like any other write
// error instead of ending the process by SIGPIPE: once a change is in a file, the exit
// status has to say so, whatever became of the outputs.
void ignore_broken_pipe_signal();

// The folder that holds `path` ("." for a bare name).
std::string folder_of(const std::string& path);

// A new file beside `path`, in the same folder so that it can be renamed or linked over
// the name, created exclusively with `mode`; its name goes to `name`. -1 with errno set
// when none can be made.
int create_beside(const std::string& path, mode_t mode, std::string& name);

// Gives the open file exactly the owner, group and permissions of `like`, the file it is
// to replace. 0 or errno: EPERM when we may not give the file that owner or group (it is
// then not to take the old one's place), or when the permissions did not stay as asked.
int keep_owner_and_mode(int fd, const struct stat& like);

// A second name beside `path` for the open file, named as create_beside names its files
// and made without writing the file again (the name goes to `name`): 0 or errno (EXDEV,
// EPERM, ENOTSUP and the like where the file system has no hard links).
int link_beside(int fd, const std::string& path, std::string& name);

// Swaps what two names name, in one step: 0 or errno (EINVAL, ENOSYS and the like where
// the file system cannot).
int exchange_names(const std::string& a, const std::string& b);

// Renames `from` over `to` in one step, as rename(2) does: 0 or errno. (Through the call
// that exchange_names needs too: rename itself would be one more symbol to bind.)
int rename_over(const std::string& from, const std::string& to);

// Renames `from` to `to` where no file of that name exists, in one step: 0 or errno
// (EEXIST when one does; EINVAL and the like where the file system cannot).
int rename_if_free(const std::string& from, const std::string& to);

// Makes the entries of the folder that holds `path` durable: a new or renamed name
// survives a crash. 0 or errno.
int sync_folder(const std::string& path);

// The temporary names beside `path` ("<path>.tmp-PID-N", as create_beside makes them)
// whose process is gone (killed before it could remove them) are removed, and in the same
// look at the folder those beside `also`, a second name in that folder, when one is given.
// Only to be called while holding the lock of the file they were made for, so that no
// live writer of it can be making one; a name that is a second name of `held` (the file
// whose lock we hold), is stale whatever its process id says. The number of names removed.
int remove_stale_beside(const std::string& path, const struct stat* held = nullptr,
                        const std::string& also = {});

// Takes the write lock on the whole open file without waiting. The lock belongs to the
// open file description, not to the process, so closing another descriptor of the same
// file never drops it; and it needs a descriptor open for writing. 0 or errno
// (EWOULDBLOCK when another holder has a lock in its way).
int lock_now(int fd);

// The same, where only a write lock stands in the way: read locks, which anyone who may
// read the file can take, are let be, and the file is then not locked (`taken` false).
// 0 or errno (EWOULDBLOCK while another holder has a write lock on it).
int lock_unless_read_locked(int fd, bool& taken);

// Opens `path` for reading and writing as a lock file, creating it with mode 0600 when
// there is none; never a symbolic link, a FIFO or anything but a regular file. The
// descriptor, or -1 with errno set (EINVAL: not a regular file).
int open_lock_file(const std::string& path);

// The umask of the process, read without changing it for longer than the call.
mode_t current_umask();

// The process that holds a lock on the file `file` describes, where /proc can tell it: 0
// when it cannot be named (a process of another user, or no /proc).
pid_t lock_holder(const struct stat& file);

// The name of a process's program as the kernel keeps it (at most 15 bytes, as they come);
// empty when it cannot be read.
std::string process_name(pid_t pid);

// The descriptor is the file that the path names at this moment (a rename may have put
// another one in its place, or an unlink taken it away).
bool names_same_file(int fd, const std::string& path);
// Whether two looks (fstat, lstat) saw the same file.
inline bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
// Whether two looks at one file saw it as it was: the same size, and written to or changed
// at the same moment (any write moves both times on; nobody but the kernel can set the
// change time back).
inline bool same_state(const struct stat& a, const struct stat& b) {
    return same_file(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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

template <typename Sink>
int copy_range(int from, off_t begin, off_t end, Sink sink) {
    std::string chunk;
    for (off_t offset = begin; end < 0 || offset < end;) {
        chunk.clear();
        const std::size_t want =
            end < 0 ? kCopyChunk
                    : static_cast<std::size_t>(std::min<off_t>(end - offset, kCopyChunk));
        if (const int error = pread_onto(from, chunk, want, offset)) return error;
        if (chunk.empty()) return end < 0 ? 0 : EIO;
        if (const int error = sink(std::string_view(chunk))) return error;
        offset += static_cast<off_t>(chunk.size());
    }
    return 0;
}

}  // namespace zorfe::file_io
