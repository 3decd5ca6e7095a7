#include "git/model/Change.h"

#include <unordered_set>

#include "platform/Enumeration.h"

std::string_view rawValue(Change::Area area) {
    switch (area) {
        case Change::Area::staged: return "staged";
        case Change::Area::unstaged: return "unstaged";
        case Change::Area::untracked: return "untracked";
        case Change::Area::conflict: return "conflict";
    }
    return {};
}

std::optional<Change::Area> Change::areaFromRawValue(std::string_view text) {
    return fromRawValue(allAreas, text);
}

std::string Change::id() const {
    std::string identity(rawValue(area));
    identity += ':';
    identity += path;
    return identity;
}

std::string_view Change::status() const {
    switch (code) {
        case 'A': case '?': return "Added";
        case 'D': return "Deleted";
        case 'R': return "Renamed";
        case 'C': return "Copied";
        case 'T': return "Type changed";
        case 'U': return "Conflict";
        default: return "Modified";
    }
}

bool Change::canStageLines() const {
    if (area == Area::untracked) return true;
    return area == Area::unstaged && (code == 'M' || code == 'A' || code == 'D') && !isSubmodule;
}

bool Change::canStageHunks() const {
    return area == Area::unstaged && code == 'M' && !isSubmodule;
}

std::size_t WorkingChanges::changedFileCount() const {
    std::unordered_set<std::string_view> paths;
    for (const auto& change : changes) paths.insert(change.path);
    return paths.size();
}
