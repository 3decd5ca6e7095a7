#pragma once

#include <vector>

#include "git/model/Stash.h"
#include "ui/kit/Popover.h"

class QListView;

// The Pop button's popover when several stashes are listed: one row per
// stash in list order, its message in at most two lines over a caption of
// its selector, branch and date. Clicking a row closes the popover and
// reports the stash.
class StashChoices final : public Popover {
    Q_OBJECT
public:
    static constexpr int idealWidth = 340;
    static constexpr int maximumWidth = 440;
    static constexpr int maximumHeight = 320;

    explicit StashChoices(std::vector<Git::Stash> stashes, QWidget* parent = nullptr);

    // The caption line of a row: selector, branch when known, and date.
    static QString caption(const Git::Stash& stash);

    QListView* list() const { return list_; }

signals:
    void chosen(const Git::Stash& stash);

private:
    std::vector<Git::Stash> stashes_;
    QListView* list_;
};
