#pragma once

#include <string>
#include <vector>

// One entry of the GitHub repository list in the clone sheet.
struct RepositoryChoice {
    // The full name owner/repository as GitHub reports it; the identity.
    std::string id;
    // The last non-empty piece of `id` split at "/", or `id` when it has none.
    std::string name;
    // What the row shows: `name`, or `id` when another entry's short name is
    // the same apart from letter case.
    std::string label;

    bool operator==(const RepositoryChoice&) const = default;

    // The entries for GitHub's full names, labelled and sorted by short name,
    // then by full name.
    static std::vector<RepositoryChoice> choices(const std::vector<std::string>& fullNames);
};
