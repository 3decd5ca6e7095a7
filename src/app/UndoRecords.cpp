#include "app/UndoRecords.h"

#include <variant>

void UndoRecords::record(const Git::ToolbarAction& action, const Git::ToolbarState& expected,
                         const Repository& repository) {
    if (std::holds_alternative<Git::Redo>(action)) {
        undone_.erase(repository);
    } else if (std::holds_alternative<Git::Undo>(action) && expected.undoParent) {
        undone_.insert_or_assign(repository, UndoneCommit{.branch = expected.branch,
                                                          .parent = *expected.undoParent,
                                                          .commit = expected.tip});
    }
}

std::optional<std::string> UndoRecords::redoCommit(
    const Repository& repository, const std::optional<Git::ToolbarState>& shown) const {
    const auto record = undone_.find(repository);
    if (record == undone_.end() || !shown) return std::nullopt;
    if (shown->branch != record->second.branch || shown->tip != record->second.parent)
        return std::nullopt;
    return record->second.commit;
}
