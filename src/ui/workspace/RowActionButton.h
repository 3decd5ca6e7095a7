#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QVariantAnimation>

class QAbstractItemView;
class QPushButton;
class QWidget;

// The button a list shows on the row under the pointer, at the row's trailing
// end: it slides in from the trailing edge while fading in (ease-out,
// 140 ms) and leaves the same way; the row gives up the room it takes. One
// button serves the whole list, so rows stay painted by their delegate.
class RowActionButton final : public QObject {
    Q_OBJECT
public:
    static constexpr int duration = 140;
    // Room between the row's content and the button.
    static constexpr int spacing = 4;

    // The button stands `inset` inside the row's trailing end.
    RowActionButton(QAbstractItemView* view, const QString& title, int inset = 0);

    QPushButton* button() const { return button_; }
    // The row the button stands on (or is leaving); invalid when none.
    const QPersistentModelIndex& row() const { return row_; }
    // How far the button has come in, from 0 (gone) to 1 (in place).
    double shown() const { return shown_; }
    // The width the row at `index` gives up for the button now.
    int reservedWidth(const QModelIndex& index) const;

    // Whether the button moves at all: not where the style has widget
    // animations switched off (the desktop's "reduce animations" setting).
    static bool animates(const QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The button was clicked on this row.
    void triggered(const QModelIndex& index);

private:
    void follow();
    void hover(const QModelIndex& index);
    void setShown(double shown);
    void leave();
    void place();

    QAbstractItemView* view_;
    QPushButton* button_;
    int inset_;
    QPersistentModelIndex row_;
    double shown_ = 0;
    QVariantAnimation animation_;
};
