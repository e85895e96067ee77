#include "round_file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "round_file_open.h"

namespace zorfe {
namespace {

using file_io::reason;

std::string octal_mode(mode_t mode) {
    std::string digits;
    for (int shift = 9; shift >= 0; shift -= 3)
        digits += static_cast<char>('0' + ((mode >> shift) & 7));
    return digits;
}

std::string cannot_keep_owner(const struct stat& seen) {
    return "cannot be rewritten with its owner (uid " + std::to_string(seen.st_uid) +
           "), group (gid " + std::to_string(seen.st_gid) + ") and mode (" +
           octal_mode(seen.st_mode & 07777) + ") kept";
}

// The old file under a temporary name beside it: a second name of it, or a synced copy
// with its permissions and times where the file system has no hard links. 0 or errno.
int keep_beside(const std::string& base, int held, const struct stat& seen, std::string& name) {
    const int link_error = file_io::link_beside(held, base, name);
    if (link_error == 0) return 0;
    if (link_error != EXDEV && link_error != EPERM && link_error != ENOTSUP &&
        link_error != EOPNOTSUPP && link_error != EMLINK && link_error != ENOSYS &&
        link_error != ENOENT)
        return link_error;
    Descriptor copy(file_io::create_beside(base, 0600, name));
    if (copy.get() < 0) return errno;
    int error = file_io::copy_to(held, 0, -1, copy.get());
    if (!error) error = file_io::keep_owner_and_mode(copy.get(), seen);
    const struct timespec times[2] = {seen.st_atim, seen.st_mtim};
    if (!error && ::futimens(copy.get(), times) != 0) error = errno;
    if (!error && ::fsync(copy.get()) != 0) error = errno;
    if (error) ::unlink(name.c_str());
    return error;
}

}  // namespace

ReplaceOutcome replace_round_file(const std::string& path, int held, const struct stat& seen,
                                  const Replacement& replacement) {
    ReplaceOutcome outcome;
    const std::string base = temp_name_base(path);
    std::string new_path;
    Descriptor fd(file_io::create_beside(base, 0600, new_path));
    if (fd.get() < 0) {
        outcome.error = errno;
        outcome.failed = "no file can be made beside it: " + reason(outcome.error);
        return outcome;
    }
    file_io::TempName new_temp(new_path);
    const auto fail = [&](int error, std::string what) {
        outcome.error = error;
        outcome.failed = std::move(what);
        return outcome;
    };
    if (const int error = replacement.write(fd.get()))
        return fail(error, "could not be written: " + reason(error));
    if (const int error = file_io::keep_owner_and_mode(fd.get(), seen))
        return fail(error, error == EPERM ? cannot_keep_owner(seen)
                                          : "could not be written: " + reason(error));
    // The new file's bytes must be on disk before its name can replace the old one's.
    if (::fsync(fd.get()) != 0) return fail(errno, "could not be written: " + reason(errno));
    // The new file is ours from the moment it carries the name: no writer can get in
    // between.
    // (A reader that opened the new file by its temporary name may hold a read lock on it:
    // that is let be, as on the round file itself.)
    bool taken = false;
    if (const int error = file_io::lock_unless_read_locked(fd.get(), taken))
        return fail(error, "cannot be locked: " + reason(error));
    const auto changed_meanwhile = [&](const std::string& changed) {
        outcome.failed = changed + " while zorfe had it open";
        outcome.changed_meanwhile = true;
        return outcome;
    };
    std::string changed = changed_since(held, path, seen);
    if (changed.empty() && replacement.still_as_read) changed = replacement.still_as_read();
    if (!changed.empty()) return changed_meanwhile(changed);

    // The two names swapped in one step: the old file then carries the temporary name, and
    // a last look at it tells whether another program changed it after the look above; if
    // so, they are swapped back. A writer that opens the name afterwards writes into the
    // new file, after the change.
    const int exchanged = file_io::exchange_names(new_temp.c_str(), path);
    if (exchanged == 0) {
        struct stat old_now {};
        struct stat named {};
        if (::fstat(held, &old_now) != 0 || ::lstat(new_temp.c_str(), &named) != 0)
            changed = "could not be looked at (" + reason(errno) + ")";
        else if (!file_io::same_file(old_now, named))
            changed = "was replaced by another file";
        else if (old_now.st_size != seen.st_size || old_now.st_mtim.tv_sec != seen.st_mtim.tv_sec ||
                 old_now.st_mtim.tv_nsec != seen.st_mtim.tv_nsec)
            changed = "was written to by another program";
        else if (replacement.still_as_read)
            changed = replacement.still_as_read();
        if (!changed.empty()) {
            if (file_io::exchange_names(new_temp.c_str(), path) != 0) new_temp.keep();
            return changed_meanwhile(changed);
        }
        outcome.fd = fd.release();
        if (replacement.keep_old) {
            // The old file itself becomes the kept copy: nothing of it is written again.
            const std::string kept_name = kept_copy_name(path);
            outcome.kept =
                file_io::rename_over(new_temp.c_str(), kept_name) == 0 ? kept_name : new_path;
            new_temp.keep();
        }
        outcome.sync_error = file_io::sync_folder(path);
        return outcome;
    }
    if (exchanged != EINVAL && exchanged != ENOSYS && exchanged != ENOTSUP &&
        exchanged != EOPNOTSUPP)
        return fail(exchanged, "cannot be replaced: " + reason(exchanged));

    // A file system that cannot swap two names: the old file is kept under a second name
    // (or as a copy), then the new one is renamed over it.
    std::string kept_path;
    if (replacement.keep_old) {
        if (const int error = keep_beside(base, held, seen, kept_path))
            return fail(error, "the file as it was could not be kept: " + reason(error));
    }
    file_io::TempName kept_temp(kept_path);
    if (const int error = file_io::rename_over(new_temp.c_str(), path))
        return fail(error, "cannot be replaced: " + reason(error));
    new_temp.keep();
    outcome.fd = fd.release();
    if (replacement.keep_old) {
        // The copy takes the kept name only now, so that a change that did not happen
        // never costs the previous step of undo.
        const std::string kept_name = kept_copy_name(path);
        outcome.kept =
            file_io::rename_over(kept_temp.c_str(), kept_name) == 0 ? kept_name : kept_path;
        kept_temp.keep();
    }
    outcome.sync_error = file_io::sync_folder(path);
    return outcome;
}

}  // namespace zorfe
