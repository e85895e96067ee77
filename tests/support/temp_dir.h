// A fresh folder for one test, removed afterwards, and whole-file helpers.
#pragma once

#include <string>
#include <vector>

namespace zorfe::test {

class TempDir {
public:
    // Under $TMPDIR (or /tmp), or under the given parent folder.
    TempDir();
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder that a glob shows, sorted: what a run left behind, temporary
    // files included, and not the lock files (dot-names).
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

}  // namespace zorfe::test
