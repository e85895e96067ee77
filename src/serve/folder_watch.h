// The folder's changes as inotify tells them: every write that appends or rewrites in
// place, every file renamed in or out, created or removed. Watching takes nothing from
// anyone: no lock, no open file of theirs.
#pragma once

#include <set>
#include <string>

namespace zorfe {

struct FolderChanges {
    std::set<std::string> names;  // of the entries that changed
    bool lost = false;            // the kernel dropped some: the whole folder must be read
    bool folder_gone = false;     // the folder was removed or renamed
};

class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // False when the folder cannot be watched, with the reason in `error`.
    bool start(const std::string& folder, std::string& error);
    // Readable when there are changes to take (for poll).
    int fd() const { return fd_; }
    // What was told since the last call; empty when nothing was.
    FolderChanges take();

private:
    int fd_ = -1;
};

}  // namespace zorfe
