#pragma once

#include <QAbstractButton>
#include <QMargins>

#include "ui/kit/InteractiveHover.h"

// A button without a bezel: its icon and text on nothing but the hover
// highlight (InteractiveHover), which it carries from the start. What the
// application's plain-styled buttons and row-like buttons are made of.
//
//   auto* add = new PlainButton(QStringLiteral("Add"), Symbols::icon("plus"));
//   add->setPadding({8, 4, 8, 4});
//   InteractiveHover::of(add)->setSelected(true);
//   appTooltip(add, QStringLiteral("Add a repository"));
//
// With setIconAbove(true) the icon stands centred over the text, as on a
// toolbar's buttons; the text is then cut at its end when short of room.
class PlainButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlainButton(const QString& text = {}, const QIcon& icon = {}, QWidget* parent = nullptr,
                         InteractiveHover::Options hover = {});

    // Room around the icon and text, inside the highlight.
    void setPadding(const QMargins& padding);
    // Between the icon and the text.
    void setSpacing(int spacing);
    // The icon over the text instead of before it.
    void setIconAbove(bool above);
    bool iconAbove() const { return iconAbove_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins padding_{4, 2, 4, 2};
    int spacing_ = 6;
    bool iconAbove_ = false;
};
