#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <optional>
#include <string_view>

class QWidget;
class TruncatingLabel;

// The text styles and the small pieces of text the help window is made of:
// wrapped paragraphs, one-line labels, symbols and symbol labels.
namespace HelpStyle {

enum class TextStyle { body, callout, subheadline, caption, headline, title3, title };

QFont font(TextStyle style, const QFont& base);
// The fixed-pitch font at the size of `style`.
QFont monospaced(TextStyle style, const QFont& base);

struct TextOptions {
    TextStyle style = TextStyle::body;
    std::optional<QFont::Weight> weight;
    bool monospaced = false;
    bool secondary = false;
    std::optional<QColor> color;  // wins over secondary
};

// A paragraph: plain text that wraps to the width it is given.
QLabel* paragraph(const QString& text, const TextOptions& options = {}, QWidget* parent = nullptr);
// A one-line text; clipped with an ellipsis (and its tooltip) only when short of room.
TruncatingLabel* line(const QString& text, const TextOptions& options = {}, QWidget* parent = nullptr);

// The symbol alone, `size` points square, in `color` (the text colour when none).
QLabel* symbol(std::string_view name, int size, const QWidget* reference,
               std::optional<QColor> color = std::nullopt);

// The platform's standard label: the symbol, then the text, in one colour.
QWidget* symbolLabel(std::string_view name, const QString& text, const TextOptions& options = {});

// A paragraph that assistive technologies read as a heading.
QLabel* heading(const QString& text, const TextOptions& options = {}, QWidget* parent = nullptr);

}  // namespace HelpStyle

// The label heading() makes; its own class so that it can report its role.
class HelpHeadingLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};
