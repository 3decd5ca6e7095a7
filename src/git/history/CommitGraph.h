#pragma once

#include <chrono>
#include <string>
#include <vector>

// The laid-out history and its values.
struct CommitGraph {
    // One commit as read from git.
    struct Commit {
        std::string id;                   // full object name
        std::vector<std::string> parents; // first parent first; empty for a root
        std::string shortID;              // as git abbreviated it
        std::string refs;                 // git's decoration text, verbatim
        std::string subject;
        std::chrono::sys_seconds committedAt{};
        bool isStash = false;

        friend bool operator==(const Commit&, const Commit&) = default;
    };
};
