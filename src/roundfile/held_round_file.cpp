#include "held_round_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "file_refusal.h"
#include "round_reader.h"

namespace zorfe {
namespace {

using file_io::create_beside;
using file_io::lock_now;
using file_io::names_same_file;
using file_io::pread_onto;
using file_io::reason;
using file_io::TempName;
using file_io::write_all;

constexpr int kOpenAttempts = 100;

FileAccess access_of(HeldRoundFile::Use use) {
    return use == HeldRoundFile::Use::update ? FileAccess::update : FileAccess::read;
}

[[noreturn]] void not_changed(const std::string& what, int error) {
    throw RoundFileError(what + ": " + reason(error) + "; the file was not changed");
}

// A file beside `name` holding `bytes`, with the permissions, owner and times of `like`,
// synced; its descriptor and its name.
int write_beside(const std::string& name, std::string_view bytes, const struct stat& like,
                 bool keep_times, std::string& temp_path) {
    Descriptor fd(create_beside(name, 0600, temp_path));
    if (fd.get() < 0) not_changed("no file can be made beside it", errno);
    if (const int error = write_all(fd.get(), bytes)) {
        ::unlink(temp_path.c_str());
        not_changed("could not be written", error);
    }
    int error = file_io::keep_owner_and_mode(fd.get(), like);
    if (!error && keep_times) {
        const struct timespec times[2] = {like.st_atim, like.st_mtim};
        if (::futimens(fd.get(), times) != 0) error = errno;
    }
    if (!error && ::fsync(fd.get()) != 0) error = errno;
    if (error) {
        ::unlink(temp_path.c_str());
        not_changed("could not be written", error);
    }
    return fd.release();
}

}  // namespace

std::string kept_copy_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path;
    for (std::size_t i = base; i < name.size(); ++i)
        if (name[i] == '.') name[i] = '-';
    return name + ".bak";
}

HeldRoundFile::~HeldRoundFile() {
    if (fd_ >= 0) ::close(fd_);
}

void HeldRoundFile::open(Use use) {
    if (fd_ >= 0) throw RoundFileError("is already open");
    const int mode = use == Use::update ? O_RDWR : O_RDONLY;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // O_NONBLOCK keeps a FIFO of that name from holding us up; it is refused below.
        Descriptor fd(::open(path_.c_str(), mode | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        if (fd.get() < 0) throw RoundFileError(open_refusal(errno, access_of(use)));
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) throw RoundFileError(read_refusal(errno));
        if (!S_ISREG(st.st_mode)) throw RoundFileError(kind_refusal(st.st_mode));
        // Even where the permissions do not bind (root), a file the organiser made
        // read-only is meant to stay as it is.
        if (use == Use::update && (st.st_mode & 0222) == 0) throw RoundFileError("is read-only");
        if (const int error = lock_now(fd.get())) {
            if (error == EWOULDBLOCK) throw RoundFileError("is in use by another run of zorfe");
            throw RoundFileError("cannot be locked: " + reason(error));
        }
        if (!names_same_file(fd.get(), path_)) continue;  // replaced while we waited
        if (::fstat(fd.get(), &st) != 0) throw RoundFileError(read_refusal(errno));
        // Replaced by rename, the file's other names would silently keep the old one.
        if (use == Use::update && st.st_nlink > 1)
            throw RoundFileError("has " + std::to_string(st.st_nlink) +
                                 " names (hard links); zorfe changes only a file with one "
                                 "name, so that no other name is left with the old file");
        if (static_cast<unsigned long long>(st.st_size) > kMaxRoundFileBytes)
            throw RoundFileError(too_large_refusal());
        bytes_.clear();
        // Under the lock nothing else writes it, but read to the real end all the same.
        for (;;) {
            const std::size_t before = bytes_.size();
            if (const int error =
                    pread_onto(fd.get(), bytes_, 64 * 1024, static_cast<off_t>(before)))
                throw RoundFileError(read_refusal(error));
            if (bytes_.size() == before) break;
            if (bytes_.size() > kMaxRoundFileBytes) throw RoundFileError(too_large_refusal());
        }
        fd_ = fd.release();
        return;
    }
    throw RoundFileError("keeps being replaced while it is opened");
}

std::string HeldRoundFile::replace(std::string_view new_bytes) {
    if (fd_ < 0) throw RoundFileError("is not open");
    struct stat old {};
    if (::fstat(fd_, &old) != 0) not_changed("cannot be read", errno);
    const std::string kept_name = kept_copy_name(path_);
    file_io::ignore_file_size_signal();
    // Copies that a killed correction left behind; we hold the lock, so none is in use.
    file_io::remove_stale_beside(kept_name);

    // Both temporary names are made from the kept copy's name, so that no pattern for
    // round files matches them either.
    std::string new_path;
    Descriptor new_fd(write_beside(kept_name, new_bytes, old, false, new_path));
    TempName new_temp(new_path);
    std::string copy_path;
    const Descriptor copy_fd(write_beside(kept_name, bytes_, old, true, copy_path));
    TempName copy_temp(copy_path);

    // The new file is ours from the moment it carries the name: no run can get in between.
    if (const int error = lock_now(new_fd.get())) not_changed("cannot be locked", error);
    if (!names_same_file(fd_, path_))
        throw RoundFileError("was replaced by another program meanwhile; it was not changed");
    if (::rename(new_temp.c_str(), path_.c_str()) != 0) not_changed("cannot be replaced", errno);
    new_temp.keep();
    ::close(fd_);
    fd_ = new_fd.release();
    bytes_.assign(new_bytes);

    // The copy takes the kept name only now, so that a change that did not happen never
    // costs the previous step of undo.
    std::string kept = kept_name;
    if (::rename(copy_temp.c_str(), kept_name.c_str()) != 0) kept = copy_path;
    copy_temp.keep();
    if (const int error = file_io::sync_folder(path_))
        throw ChangeNotDurable("was changed (the file as it was is kept as " + kept +
                               "), but the change could not be made durable: " + reason(error));
    return kept;
}

}  // namespace zorfe
