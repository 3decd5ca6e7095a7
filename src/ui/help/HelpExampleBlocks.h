#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "ui/help/HelpStyle.h"

class QBoxLayout;

// The pieces the example panels are built from. Every one is static: none
// reacts to the pointer.
namespace HelpExampleBlocks {

using HelpStyle::TextOptions;
using HelpStyle::TextStyle;

// Content on a filled rounded rectangle, `padding` inside it; a negative
// radius makes a capsule.
class Backdrop final : public QWidget {
    Q_OBJECT
public:
    Backdrop(QWidget* content, const QMargins& padding, const QColor& fill, double radius,
             QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    double radius_;
};

// A secondary explanation under an example.
QWidget* caption(const QString& text);

// The title in bold caption; under it the from-text, an arrow and the to-text in semibold.
QWidget* changePair(const QString& title, const QString& from, const QString& to);

// The name on the leading side; the symbol and the value on the trailing side.
QWidget* exampleRow(const QString& name, std::string_view symbol, const QString& value);

// A label on the leading side and its content (or value) on the trailing side.
QWidget* labelledRow(const QString& label, QWidget* content);
QWidget* labelledRow(const QString& label, const QString& value);

// A centred column: the symbol in the accent colour, the title, the detail.
// Several in one row share it equally.
QWidget* panel(std::string_view symbol, const QString& title, const QString& detail);

// A titled line of a file on a tinted background.
QWidget* diffSide(const QString& title, const QString& line, const QColor& color);

// The element on a capsule of `fill`, `padding` points left and right.
QWidget* capsule(QWidget* content, int padding, const QColor& fill);

// The widget moved `points` in from the leading edge.
QWidget* indented(QWidget* content, int points);

// A horizontal row of the elements, centred vertically; nullptr stands for a
// flexible space.
QWidget* row(std::initializer_list<QWidget*> elements, std::optional<int> spacing = std::nullopt,
             Qt::Alignment alignment = Qt::AlignVCenter);

QWidget* divider(Qt::Orientation orientation = Qt::Horizontal);

}  // namespace HelpExampleBlocks
