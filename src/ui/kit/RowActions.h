#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QVariantAnimation>
#include <cstddef>
#include <functional>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

// The buttons a list shows on the row under the pointer, at the row's
// trailing end: they slide in from the trailing edge while fading in
// (ease-out, 140 ms) and leave the same way; the row gives up the room they
// take. One bar serves the whole list, so rows stay painted by their delegate.
//
//   auto* actions = new RowActions(view, inset);
//   QAbstractButton* remove = actions->add(new PlainButton({}, Symbols::icon("trash")));
//   actions->setPrepare([](const QModelIndex& row) { ... which buttons show, enabled ... });
//   connect(actions, &RowActions::triggered, ...);  // (button, row)
//   // the delegate narrows the row by actions->reservedWidth(index)
class RowActions final : public QObject {
    Q_OBJECT
public:
    static constexpr int duration = 140;
    // Room between the row's content and the bar.
    static constexpr int spacing = 4;
    // Room between the bar's buttons.
    static constexpr int buttonSpacing = 2;

    // The bar stands `inset` inside the row's trailing end.
    explicit RowActions(QAbstractItemView* view, int inset = 0);

    // Appends `button` to the bar, which owns it from now on.
    template <typename Button>
    Button* add(Button* button) {
        addButton(button);
        return button;
    }
    // The buttons in the order they were added.
    QAbstractButton* button(std::size_t index = 0) const { return buttons_.at(index); }
    QWidget* bar() const { return bar_; }

    // Called whenever the bar comes to a row, and by sync(): the owner shows,
    // hides, enables and disables the buttons for that row there. A bar whose
    // buttons are all hidden does not show.
    void setPrepare(std::function<void(const QModelIndex& row)> prepare);
    // Prepares the current row again (what its buttons depend on changed).
    void sync();

    // While pinned, the bar stays on its row whatever the pointer does (a
    // popup opened from one of its buttons has taken the pointer).
    void setPinned(bool pinned);
    bool pinned() const { return pinned_; }

    // The row the bar stands on (or is leaving); invalid when none.
    const QPersistentModelIndex& row() const { return row_; }
    // How far the bar has come in, from 0 (gone) to 1 (in place).
    double shown() const { return shown_; }
    // The width the row at `index` gives up for the bar now.
    int reservedWidth(const QModelIndex& index) const;

    // Whether the bar moves at all: not where the style has widget
    // animations switched off (the desktop's "reduce animations" setting).
    static bool animates(const QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // `button` was clicked on this row: the one it was pressed on.
    void triggered(QAbstractButton* button, const QModelIndex& index);

private:
    void addButton(QAbstractButton* button);
    void follow();
    void hover(const QModelIndex& index);
    void setShown(double shown);
    void leave();
    void place();
    bool hasButtonsShown() const;

    QAbstractItemView* view_;
    QWidget* bar_;
    std::vector<QAbstractButton*> buttons_;
    std::function<void(const QModelIndex&)> prepare_;
    int inset_;
    bool pinned_ = false;
    QPersistentModelIndex row_;
    // The row under the bar when one of its buttons was pressed.
    QPersistentModelIndex pressedRow_;
    double shown_ = 0;
    QVariantAnimation animation_;
};
