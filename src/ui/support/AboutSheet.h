#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ReleaseNotes.h"
#include "ui/kit/Sheet.h"

class QListWidget;
class QPushButton;
class QScrollArea;

// The about sheet: the application's icon, name and installed version, the
// release notes shipped in the bundle one release at a time, and a button
// that asks for a manual update check. The notes are read when the sheet is
// made; the only state it keeps is the selected release.
class AboutSheet final : public Sheet {
    Q_OBJECT
public:
    explicit AboutSheet(std::function<void()> checkForUpdates, QWidget* parent = nullptr);
    ~AboutSheet() override;

    const std::vector<ReleaseNotes>& releases() const { return releases_; }
    // The identity of the chosen release; none when no row is selected.
    const std::optional<std::string>& selection() const { return selection_; }
    // The release whose notes the pane shows: the first one whose identity is
    // the selection, else the first of the list; none without releases.
    const ReleaseNotes* shownRelease() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void select(std::optional<std::string> identity);
    void showNotes();

    std::vector<ReleaseNotes> releases_;
    std::optional<std::string> selection_;
    std::function<void()> checkForUpdates_;

    QListWidget* list_ = nullptr;
    QScrollArea* notes_ = nullptr;
    QPushButton* checkButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};
