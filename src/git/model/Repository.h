#pragma once

#include <functional>
#include <string>

// A working folder of the repository list, identified by its path exactly as
// stored (no normalisation: a trailing slash makes a different repository).
struct Repository {
    std::string path;

    const std::string& id() const { return path; }
    // The folder's name: the last component of the path.
    std::string name() const;

    friend bool operator==(const Repository&, const Repository&) = default;
};

template <>
struct std::hash<Repository> {
    std::size_t operator()(const Repository& repository) const noexcept {
        return std::hash<std::string>{}(repository.path);
    }
};
