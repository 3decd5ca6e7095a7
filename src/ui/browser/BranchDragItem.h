#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

// What a dragged branch row carries, so that dropping it on another branch
// can merge it there: the repository's path and the branch's full reference
// name. It travels as one compact JSON object {"repository", "ref"} under the
// application's own MIME type, in no other form.
struct BranchDragItem {
    static constexpr std::string_view mimeType = "local.tarnwick.branch";

    std::string repository;
    std::string ref;

    // The JSON text; none when either field is not valid UTF-8, which JSON
    // cannot carry unchanged (a reference name is git's bytes).
    std::optional<std::string> encoded() const;
    // The item of a JSON object with the string members "repository" and
    // "ref" (others are ignored); none for anything else.
    static std::optional<BranchDragItem> decoded(std::string_view json);

    // The drag's data, or null when the item cannot be encoded.
    QMimeData* mimeData() const;
    // The items a drop delivers: none or one, since anything malformed is
    // left out.
    static std::vector<BranchDragItem> items(const QMimeData& data);

    friend bool operator==(const BranchDragItem&, const BranchDragItem&) = default;
};
