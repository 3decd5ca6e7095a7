#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/Background.h"
#include "ui/clone/CloneForm.h"

class QLabel;
class QLineEdit;
class QListView;
class RepositoryChoiceModel;
class PlainButton;

// The clone sheet's GitHub address field: a text field with a disclosure
// button and, while open, the list of the signed-in account's repositories
// under it. Its state is the sheet's CloneForm; the picker changes it as the
// user types, clicks and presses keys, then calls `changed` so that the sheet
// shows the new state (render() included).
class RepositoryPicker final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 26;
    static constexpr int visibleRows = 5;

    RepositoryPicker(CloneForm& form, std::function<void()> changed, QWidget* parent = nullptr);
    ~RepositoryPicker() override;

    // Shows the form's picker state; starts or drops the list's reading when
    // the list opened or closed.
    void render();

    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Applies a change of the form, then lets the sheet show it.
    void change(const std::function<void()>& apply);
    void followListOpening();
    void load();

    CloneForm& form_;
    std::function<void()> changed_;

    QLineEdit* field_;
    PlainButton* disclosure_;
    QWidget* panel_;
    QLabel* message_;
    QWidget* loading_;
    QListView* list_;
    RepositoryChoiceModel* model_;

    // The list was open at the last render; each opening reads anew until
    // the names are loaded.
    bool listWasOpen_ = false;
    std::optional<std::string> shownHighlight_;
    Background::Loader loader_;
    std::stop_source stop_;
};
