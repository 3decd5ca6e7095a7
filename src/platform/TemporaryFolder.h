#pragma once

#include <filesystem>
#include <string>

// A fresh random UUID in upper-case 8-4-4-4-12 form.
std::string makeUuidString();

// A private folder (mode 0700) in the user's temporary directory, named
// prefix + UUID, removed with its contents when the object goes away.
// Creation failures throw std::system_error / std::filesystem::filesystem_error.
//
// While the object lives, the process holds a lock on the folder (flock);
// the system drops it when the process ends, however it ends. A folder
// whose lock is free was left by a process that has gone, so another
// process may remove it: nothing depends on process IDs, which get reused.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Removes the folders named prefix + UUID in the temporary directory that
    // no living process holds. Returns how many were removed; what cannot be
    // read or removed is left alone.
    static int removeAbandoned(const std::string& prefix);

private:
    std::filesystem::path path_;
    int lock_ = -1;  // the folder itself, opened and locked
};
