#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <array>

#include "git/history/HistorySearch.h"

// The "Search by" control of the history window: a button showing the field
// searched and, while open, the list of the four fields hanging under it,
// drawn over the whole window. A transparent layer under the list covers the
// rest of the window, so a click outside the list only closes it.
//
// The keyboard stays on the button while the list is open: Down opens it,
// Up and Down move the highlight (without wrapping), Return chooses and
// Escape closes. Those keys are taken before any shortcut of the window, so
// its default and cancel buttons never see them while the list is open.
// With the list closed, Up, Return and Escape go on to the window.
class SearchFieldPicker final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonWidth = 172;
    static constexpr int buttonHeight = 28;
    static constexpr int rowHeight = 26;

    // `window` is where the list is drawn, over everything it holds.
    explicit SearchFieldPicker(QWidget* window, QWidget* parent = nullptr);
    ~SearchFieldPicker() override;

    Git::HistoryField field() const { return field_; }
    bool isChoosing() const { return choosing_; }
    // The entry marked in the open list: it follows the arrow keys and the pointer.
    Git::HistoryField highlighted() const { return highlighted_; }
    // The list's row for a field, and the layer that holds the list; both
    // hidden while the list is closed.
    QAbstractButton* option(Git::HistoryField field) const;
    QWidget* layer() const { return layer_; }

    // Sets the field, closes the list and reports the choice.
    void choose(Git::HistoryField field);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A field was chosen, the current one included; the search field takes
    // the keyboard next.
    void chosen(Git::HistoryField field);
    // The field searched is another one.
    void fieldChanged(Git::HistoryField field);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void makeList(QWidget* window);
    void setChoosing(bool choosing);
    void setHighlighted(Git::HistoryField field);
    // Moves the highlight by `step` entries, stopping at either end.
    void moveHighlight(int step);
    void placeList();

    Git::HistoryField field_ = Git::HistoryField::message;
    Git::HistoryField highlighted_ = Git::HistoryField::message;
    bool choosing_ = false;

    QPointer<QWidget> layer_;
    QWidget* list_ = nullptr;
    std::array<QAbstractButton*, Git::allHistoryFields.size()> options_{};
};
