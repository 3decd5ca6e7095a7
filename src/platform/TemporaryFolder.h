#pragma once

#include <filesystem>
#include <string>

// A fresh random UUID in upper-case 8-4-4-4-12 form.
std::string makeUuidString();

// A private folder (mode 0700) in the user's temporary directory, named
// prefix + UUID, removed with its contents when the object goes away.
// Creation failures throw std::system_error / std::filesystem::filesystem_error.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
