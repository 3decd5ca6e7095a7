#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "git/command/FileComparison.h"

// A file of `count` lines "line 1", "line 2" ... against a version where the
// lines at the indices in `replaced` read "line N changed" and a line "added
// after N" follows each line in `insertedAfter`. A line whose index is in
// `texts` reads that text instead, in both versions.
inline std::shared_ptr<FileComparison> numberedComparison(
    std::size_t count, const std::set<std::size_t>& replaced,
    const std::set<std::size_t>& insertedAfter = {}, bool allowsLineStaging = true,
    const std::map<std::size_t, std::string>& texts = {}) {
    std::string before;
    std::string after;
    for (std::size_t i = 0; i < count; ++i) {
        const auto text = texts.find(i);
        const std::string line = text != texts.end() ? text->second : "line " + std::to_string(i + 1);
        before += line + "\n";
        after += replaced.count(i) ? line + " changed\n" : line + "\n";
        if (insertedAfter.count(i)) after += "added after " + std::to_string(i + 1) + "\n";
    }
    return std::make_shared<FileComparison>(before, after, allowsLineStaging);
}

// The text of `count` lines "line 1\n", "line 2\n" ... where the lines whose
// numbers are in `edited` read "line N edited".
inline std::string numberedLines(int count, const std::set<int>& edited = {}) {
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += "line " + std::to_string(line) + (edited.count(line) ? " edited\n" : "\n");
    return text;
}
