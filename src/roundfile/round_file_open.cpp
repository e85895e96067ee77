#include "round_file_open.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "round_reader.h"
#include "shown_bytes.h"

namespace zorfe {
namespace {

using file_io::reason;

constexpr int kOpenAttempts = 100;

OpenedRoundFile opened_as(Descriptor& fd, const struct stat& look) {
    OpenedRoundFile opened;
    opened.fd = fd.release();
    opened.look = look;
    return opened;
}

OpenedRoundFile failed(int error_number, std::string error) {
    OpenedRoundFile opened;
    opened.error_number = error_number;
    opened.error = std::move(error);
    return opened;
}

std::string octal_mode(mode_t mode) {
    std::string digits;
    for (int shift = 9; shift >= 0; shift -= 3)
        digits += static_cast<char>('0' + ((mode >> shift) & 7));
    return digits;
}

std::string not_ours(const struct stat& st);

// Why a name that exists cannot be opened for writing, in the words the organiser needs.
std::string update_failure(int error, const std::string& path) {
    if (error == ELOOP) return "is a symbolic link, not a regular file";
    if (error == EISDIR) return "is a folder, not a round file";
    if (error == EROFS) return "is on a read-only file system";
    if (error == EACCES || error == EPERM) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return "is a folder, not a round file";
            if (!S_ISREG(st.st_mode)) return "is not a regular file";
            if ((st.st_mode & 0222) == 0) return "is read-only";
            if (std::string why = not_ours(st); !why.empty()) return why;
        }
    }
    return "cannot be opened for update: " + reason(error);
}

bool in_my_groups(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 &&
           std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whoever else may change the file could change what this run writes, or have planted it:
// only a file of the running user (or one of their groups) that others cannot write is used.
std::string not_ours(const struct stat& st) {
    if ((st.st_mode & S_IWOTH) != 0)
        return "is writable by every user (mode " + octal_mode(st.st_mode & 07777) +
               "); zorfe writes only to a round file that others cannot change";
    if (st.st_uid == ::geteuid() || in_my_groups(st.st_gid)) return {};
    return "belongs to another user (uid " + std::to_string(st.st_uid) + ", gid " +
           std::to_string(st.st_gid) + "); zorfe writes only to a round file of your user or group";
}

}  // namespace

std::string why_owner_cannot_stay(const struct stat& st) {
    if (::geteuid() == 0 || (st.st_uid == ::geteuid() && in_my_groups(st.st_gid))) return {};
    return "belongs to uid " + std::to_string(st.st_uid) + " and gid " + std::to_string(st.st_gid) +
           "; rewritten by you it would change hands, so only its owner can change it this way";
}

namespace {

// A name for a message: shown as it stands when it is plain, else escaped and quoted.
std::string shown_plain(std::string name) {
    const bool plain =
        std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127; });
    return plain ? name : shown_bytes(name, '\'');
}

// The lock file's own name, without its folder, as a message about the round file shows it.
std::string shown_name(const std::string& lock_path) {
    return shown_plain(lock_path.substr(lock_path.rfind('/') + 1));
}

// The user a process runs as, by name where the system knows one.
std::string user_of(pid_t pid) {
    struct stat st {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return {};
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(st.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    return "uid " + std::to_string(st.st_uid);
}

// Who holds the file, as the organiser who is refused can act on it: another run of zorfe
// (someone recording or changing this round) or another program, the process and its
// user to find it by, and that the file is free again once it has ended.
std::string held_by(const struct stat& st) {
    const pid_t holder = file_io::lock_holder(st);
    if (holder <= 0) return "is in use by another program; try again once it has ended";
    const std::string name = shown_plain(file_io::process_name(holder));
    const bool zorfe = name == "zorfe";
    std::string who = zorfe          ? "another run of zorfe"
                      : name.empty() ? "another program"
                                     : "the program " + name;
    who += " (process " + std::to_string(holder);
    if (const std::string user = user_of(holder); !user.empty()) who += ", user " + user;
    return "is in use by " + who + "); try again once " + (zorfe ? "that run" : "it") +
           " has ended";
}

// Why the lock file beside the round file cannot be opened.
std::string lock_file_failure(int error, const std::string& path) {
    return "cannot be locked: its lock file " + shown_name(lock_file_name(path)) +
           (error == EINVAL ? " is not a regular file"
                            : " cannot be opened (" + reason(error) + ")");
}

// Whether a lock file of that name is missing and cannot be made: a folder that the user
// may not write in, where the round file's own lock has to do, as in earlier versions.
bool no_lock_file_can_be_made(int error, const std::string& path) {
    struct stat st {};
    return (error == EACCES || error == EPERM || error == EROFS) &&
           ::lstat(lock_file_name(path).c_str(), &st) != 0 && errno == ENOENT;
}

// The writers' lock, taken on the lock file beside the round file.
OpenedRoundFile take_writers_lock(const std::string& path, Descriptor& lock) {
    lock.reset(file_io::open_lock_file(lock_file_name(path)));
    if (lock.get() < 0) {
        const int error = errno;
        return failed(error, lock_file_failure(error, path));
    }
    struct stat look {};
    if (::fstat(lock.get(), &look) != 0) return failed(errno, lock_file_failure(errno, path));
    if (const int error = file_io::lock_now(lock.get())) {
        lock.reset(-1);
        if (error == EWOULDBLOCK) return failed(error, held_by(look));
        return failed(error, "cannot be locked: " + reason(error));
    }
    return {};
}

// The lock file given the round file's owner and group, and a mode that lets only the
// classes of users who may write `round` (a file's stat, or the mode that a new one gets)
// open it; where that cannot be done, why a reader could then hold the round up.
std::string fit_lock_file(int lock, const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    const mode_t writers = mode & (S_IWUSR | S_IWGRP);
    const mode_t wanted = writers | (writers << 1);
    struct stat look {};
    if (::fstat(lock, &look) != 0) return lock_file_failure(errno, path);
    // Each as far as the running user may: what could not be done is judged below.
    if ((look.st_uid != uid || look.st_gid != gid) && ::fchown(lock, uid, gid) != 0 &&
        ::fchown(lock, static_cast<uid_t>(-1), gid) != 0) {
    }
    if ((look.st_mode & 07777) != wanted && ::fchmod(lock, wanted) != 0) {
    }
    if (::fstat(lock, &look) != 0) return lock_file_failure(errno, path);
    const std::string name = shown_name(lock_file_name(path));
    if ((look.st_mode & 0666 & ~wanted) != 0)
        return "cannot be locked safely: its lock file " + name + " (mode " +
               octal_mode(look.st_mode & 07777) +
               ") may be opened by users who cannot write the round file, and only its owner "
               "(uid " +
               std::to_string(look.st_uid) + ") can change that (chmod " + octal_mode(wanted) +
               " " + name + ")";
    // Its owner can always open it: one of the round file's writers, as far as can be told.
    const bool owner_writes = look.st_uid == uid || look.st_uid == ::geteuid() ||
                              look.st_uid == 0 || (look.st_gid == gid && (mode & S_IWGRP));
    if (!owner_writes)
        return "cannot be locked safely: its lock file " + name + " belongs to uid " +
               std::to_string(look.st_uid) + ", who may not write the round file";
    return {};
}

OpenedRoundFile open_for_update(const std::string& path) {
    Descriptor lock(-1);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // O_NONBLOCK keeps a FIFO of that name from holding the run up; it is refused below.
        Descriptor fd(
            ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        if (fd.get() < 0) {
            const int error = errno;
            if (error != ENOENT) return failed(error, update_failure(error, path));
            // No file: under the writers' lock nobody else makes one, once the name is
            // found free again under it.
            if (lock.get() < 0) {
                if (OpenedRoundFile refused = take_writers_lock(path, lock); lock.get() < 0) {
                    if (no_lock_file_can_be_made(refused.error_number, path))
                        return failed(refused.error_number,
                                      "cannot be created: " + reason(refused.error_number));
                    return refused;
                }
                continue;
            }
            const mode_t mode = 0664 & ~file_io::current_umask();
            if (std::string why = fit_lock_file(lock.get(), path, ::geteuid(), ::getegid(), mode);
                !why.empty())
                return failed(0, std::move(why));
            OpenedRoundFile none = failed(ENOENT, "no such file");
            none.lock = std::move(lock);
            return none;
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            return failed(errno, "cannot be opened for update: " + reason(errno));
        if (!S_ISREG(st.st_mode)) return failed(0, "is not a regular file");
        // Even where the permissions do not bind (root), a file the organiser made
        // read-only is meant to stay as it is.
        if ((st.st_mode & 0222) == 0) return failed(0, "is read-only");
        if (std::string why = not_ours(st); !why.empty()) return failed(0, std::move(why));
        // Of the flags a descriptor can change only O_NONBLOCK was set: clearing them all
        // clears it.
        if (::fcntl(fd.get(), F_SETFL, 0) != 0)
            return failed(errno, "cannot be opened for update: " + reason(errno));
        bool beside = true;  // the writers' lock is held on the lock file
        if (lock.get() < 0) {
            if (OpenedRoundFile refused = take_writers_lock(path, lock); lock.get() < 0) {
                if (!no_lock_file_can_be_made(refused.error_number, path)) return refused;
                beside = false;
            }
        }
        // The round file's own lock keeps out a writer of an earlier version; a reader's
        // read lock on it is let be, unless this lock is the only one.
        bool taken = false;
        if (const int error = beside ? file_io::lock_unless_read_locked(fd.get(), taken)
                                     : file_io::lock_now(fd.get())) {
            if (error == EWOULDBLOCK) return failed(error, held_by(st));
            return failed(error, "cannot be locked: " + reason(error));
        }
        if (!file_io::names_same_file(fd.get(), path)) continue;  // replaced meanwhile
        // Under the lock no live writer of this file is making a temporary name: the ones
        // left by killed writers go before the names are counted, since a copy killed
        // before it could remove its name would otherwise count as a second name for good.
        // Also those named after the round file itself, as earlier versions named them.
        file_io::remove_stale_beside(temp_name_base(path), &st, path);
        if (::fstat(fd.get(), &st) != 0)
            return failed(errno, "cannot be opened for update: " + reason(errno));
        // Updated in place, the other names would change along with this one; replaced by
        // rename, they would silently keep the old file.
        if (st.st_nlink > 1)
            return failed(0, "has " + std::to_string(st.st_nlink) +
                                 " names (hard links); zorfe writes only to a file with one name");
        if (static_cast<unsigned long long>(st.st_size) > kMaxRoundFileBytes)
            return failed(EFBIG, too_large_for_a_round_file());
        if (std::string why =
                beside ? fit_lock_file(lock.get(), path, st.st_uid, st.st_gid, st.st_mode) : "";
            !why.empty())
            return failed(0, std::move(why));
        OpenedRoundFile opened = opened_as(fd, st);
        opened.lock = std::move(lock);
        return opened;
    }
    return failed(0, "keeps being replaced while it is opened");
}

OpenedRoundFile open_for_reading(const std::string& path) {
    // Not blocking, so that a named pipe is refused instead of waiting for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        return failed(error, error == ENOENT ? "no such file" : "cannot be read: " + reason(error));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(errno, "cannot be read: " + reason(errno));
    if (S_ISDIR(st.st_mode)) return failed(EISDIR, "is a folder, not a round file");
    if (!S_ISREG(st.st_mode)) return failed(0, "is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > kMaxRoundFileBytes)
        return failed(EFBIG, too_large_for_a_round_file());
    return opened_as(fd, st);
}

}  // namespace

OpenedRoundFile open_round_file(const std::string& path, RoundAccess access) {
    return access == RoundAccess::update ? open_for_update(path) : open_for_reading(path);
}

OpenedRoundFile create_round_file(const std::string& path, std::string_view bytes,
                                  Descriptor lock) {
    std::string temp_path;
    Descriptor fd(file_io::create_beside(temp_name_base(path), 0664, temp_path));
    if (fd.get() < 0) return failed(errno, "cannot be created: " + reason(errno));
    file_io::TempName temp(temp_path);
    // The new file is whole, synced and locked before its name appears, and the name
    // appears at once or not at all: a kill leaves no round file, or a whole one.
    bool taken = false;
    int error = file_io::write_all(fd.get(), bytes);
    if (!error && ::fsync(fd.get()) != 0) error = errno;
    if (!error) error = file_io::lock_unless_read_locked(fd.get(), taken);
    if (error) return failed(error, "cannot be created: " + reason(error));

    if (::linkat(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), 0) == 0) {
        // Should the temporary name stay (a failed unlink, a kill right here), the next
        // writer removes it under the lock before it counts the file's names.
        temp.remove_now();
    } else {
        error = errno;
        if (error == EEXIST) return failed(EEXIST, "was created by another program meanwhile");
        if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EMLINK &&
            error != ENOSYS)
            return failed(error, "cannot be created: " + reason(error));
        // A file system without hard links: the temporary name is renamed to the round
        // file's, where no file of that name has appeared meanwhile.
        if (const int renamed = file_io::rename_if_free(temp.c_str(), path)) {
            if (renamed == EEXIST)
                return failed(EEXIST, "was created by another program meanwhile");
            return failed(renamed, "cannot be created: " + reason(renamed));
        }
        temp.keep();
    }
    OpenedRoundFile opened;
    if (::fstat(fd.get(), &opened.look) != 0) {
        // The file this call made goes again: the caller could not tell it from another's.
        const int looked = errno;
        ::unlink(path.c_str());
        return failed(looked, "cannot be created: " + reason(looked));
    }
    // Also those named after the round file itself, as earlier versions named them.
    file_io::remove_stale_beside(temp_name_base(path), &opened.look, path);
    // The name must survive a crash as well as the bytes; the caller says what a failure
    // here means for what it writes next.
    opened.sync_error = file_io::sync_folder(path);
    opened.fd = fd.release();
    opened.lock = std::move(lock);
    return opened;
}

std::string lock_file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, base) + "." + path.substr(base) + ".lock";
}

std::string changed_since(int fd, const std::string& path, const struct stat& seen) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        if (errno == ENOENT) return "was removed";
        return "could not be looked at (" + reason(errno) + ")";
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0) return "could not be looked at (" + reason(errno) + ")";
    if (!file_io::same_file(held, named)) return "was replaced by another file";
    if (held.st_size != seen.st_size) {
        return "changed its size from " + std::to_string(seen.st_size) + " to " +
               std::to_string(held.st_size) +
               " bytes (another program wrote to it or cut it short)";
    }
    if (!file_io::same_state(held, seen)) return "was rewritten by another program";
    return {};
}

std::string too_large_for_a_round_file() {
    return "too large to be a round file (over " + std::to_string(kMaxRoundFileBytes >> 20) +
           " MiB)";
}

std::ptrdiff_t HeldFileSource::read_some(char* buffer, std::size_t size) {
    const ssize_t n = file_io::pread_some(fd_, buffer, size, offset_);
    if (n > 0) offset_ += n;
    return n;
}

std::string kept_copy_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path;
    for (std::size_t i = base; i < name.size(); ++i)
        if (name[i] == '.') name[i] = '-';
    return name + ".bak";
}

std::string temp_name_base(const std::string& path) { return kept_copy_name(path); }

}  // namespace zorfe
