#pragma once

#include <vector>

#include "git/model/Stash.h"
#include "ui/kit/Popover.h"

class QListView;

// The Pop button's popover when several stashes are listed: one row per
// stash in list order, its message in at most two lines over a caption of
// its selector, branch and date; what is cut shows whole in its tooltip.
// Clicking a row closes the popover and reports the stash.
class StashChoices final : public Popover {
    Q_OBJECT
public:
    static constexpr int idealWidth = 340;
    static constexpr int maximumWidth = 440;
    static constexpr int maximumHeight = 320;

    explicit StashChoices(std::vector<Git::Stash> stashes, QWidget* parent = nullptr);

    // The caption line of a row: selector, branch when known, and date.
    static QString caption(const Git::Stash& stash);
    // The caption of row `row` as it is drawn: a branch too long for the row
    // is cut in its middle, the selector and the date stay whole.
    QString shownCaption(int row) const;

    QListView* list() const { return list_; }

signals:
    void chosen(const Git::Stash& stash);

private:
    std::vector<Git::Stash> stashes_;
    QListView* list_;
};
