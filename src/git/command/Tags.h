#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/model/Tag.h"

namespace Git {

// Every tag, in reference-name order. Names stay git's bytes, annotations are
// decoded as text. Malformed records are skipped.
std::vector<Tag> tags(const Repository& repository);

// Creates an annotated tag `name` at `target` (any revision). A blank message
// (empty or only white space) stores the name as message. Throws Git::Failure for an unusable name.
void createTag(const std::string& name, const std::string& message, const std::string& target,
               const Repository& repository);

// Tag name to object ID for the tags that every push address of `remote` has
// with the same object. Never prompts for credentials.
std::map<std::string, std::string> publishedTags(const std::string& remote,
                                                 const Repository& repository);

// The tags in "for-each-ref" output in the format `tags` asks for.
// `resolveTagOfTag` receives the object ID of a tag whose tag object names
// another tag and returns the commit the chain ends at, if any.
std::vector<Tag> parseTagList(
    std::string_view output,
    const std::function<std::optional<std::string>(const std::string& objectID)>& resolveTagOfTag);

// Tag name to object ID from "ls-remote --refs --tags" output.
std::map<std::string, std::string> parseRemoteTags(std::string_view output);

}  // namespace Git
