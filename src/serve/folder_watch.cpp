/*
 * Turns inotify's queue for one folder into a summary: start opens a non-blocking descriptor and
 * sets the watch, then take empties the queue into one set, where repeated events for a name count
 * once.
 */
#include "folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "base/file_io.h"

namespace zorfe {

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) close(fd_);
}

bool FolderWatch::start(const std::string& folder, std::string& error) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = file_io::reason(errno);
        return false;
    }
    // IN_ONLYDIR makes the watch fail when the path is not a folder.
    constexpr uint32_t kMask = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                               IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                               IN_ONLYDIR;
    if (inotify_add_watch(fd_, folder.c_str(), kMask) < 0) {
        error = file_io::reason(errno);
        return false;
    }
    return true;
}

FolderChanges FolderWatch::take() {
    FolderChanges changes;
    alignas(inotify_event) char buffer[16 << 10];
    for (;;) {
        const ssize_t got = file_io::read_some(fd_, buffer, sizeof buffer);
        if (got <= 0) break;  // EAGAIN: all taken
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & IN_Q_OVERFLOW) changes.lost = true;
            // IN_IGNORED comes without being in kMask, when the watch itself is removed, as after
            // an unmount.
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                changes.folder_gone = true;
            // len counts the zero bytes that pad the name: "a.txt" comes with len 16, so strnlen
            // cuts it to 5 while `at` moves on by 32. Events on the folder itself have len 0.
            if (event.len > 0)
                changes.names.insert(std::string(buffer + at + sizeof event,
                                                 strnlen(buffer + at + sizeof event, event.len)));
            at += sizeof event + event.len;
        }
    }
    return changes;
}

}  // namespace zorfe
