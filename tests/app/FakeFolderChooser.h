#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/FolderChooser.h"

// A folder panel that answers at once with the choices the test queued (none
// once they run out) and notes what each opening proposed and each question
// it was asked. A clone's parent
// folder is the next choice's folder.
class FakeFolderChooser final : public FolderChooser {
public:
    struct Opening {
        bool create;
        std::string initialBranch;
    };

    std::optional<FolderChoice> choose(bool create, const std::string& initialBranch) override {
        openings.push_back({create, initialBranch});
        if (choices.empty()) return std::nullopt;
        auto choice = choices.front();
        choices.pop_front();
        return choice;
    }

    // The next queued answer; declined once they run out.
    bool confirmRootRepository(bool create) override {
        rootQuestions.push_back(create);
        if (rootAnswers.empty()) return false;
        const bool answer = rootAnswers.front();
        rootAnswers.pop_front();
        return answer;
    }

    std::optional<std::string> chooseCloneParent(const std::optional<std::string>& start) override {
        cloneParentStarts.push_back(start);
        if (choices.empty()) return std::nullopt;
        auto choice = choices.front();
        choices.pop_front();
        if (!choice) return std::nullopt;
        return choice->folder;
    }

    std::deque<std::optional<FolderChoice>> choices;
    std::vector<Opening> openings;
    std::deque<bool> rootAnswers;
    std::vector<bool> rootQuestions;  // the mode of each question asked
    std::vector<std::optional<std::string>> cloneParentStarts;
};
