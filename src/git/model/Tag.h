#pragma once

#include <optional>
#include <string>

namespace Git {

// A tag of the repository.
struct Tag {
    std::string objectID;    // tag object for an annotated tag, commit for a lightweight one
    std::string annotation;  // trimmed message; empty when none or when it equals the name
    std::string name;        // without "refs/tags/"; git's bytes, decoded only for display
    std::optional<std::string> target;  // the commit finally marked, when there is one

    const std::string& id() const { return name; }

    friend bool operator==(const Tag&, const Tag&) = default;
};

}  // namespace Git
