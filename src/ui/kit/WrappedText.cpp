#include "ui/kit/WrappedText.h"

#include <QEvent>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// A document laid out as the widget lays out its own.
int laidOutHeight(const QString& text, const QFont& font, const QTextOption& option, int width) {
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(std::max(width, 1));
    return static_cast<int>(std::ceil(document.size().height()));
}

}  // namespace

WrappedText::WrappedText(Options options, QWidget* parent) : QTextEdit(parent), options_(options) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(0);
    // The window's background shows through, as under a label, and no caret
    // blinks in a text that cannot be edited.
    viewport()->setAutoFillBackground(false);
    setCursorWidth(0);
    if (options_.selectable) {
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setTextInteractionFlags(Qt::NoTextInteraction);
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
        viewport()->setCursor(Qt::ArrowCursor);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    measured_.reset();
    setPlainText(text);
    showScrollBarIfNeeded();
    updateGeometry();
}

// Left to Qt, a bar shown while the layout passed through a smaller size
// narrows the text until it no longer fits, and so stays for good: the bar
// shows only when the text is taller than the view at its whole width.
void WrappedText::showScrollBarIfNeeded() {
    const int frame = 2 * frameWidth();
    const bool fits = textHeight(width() - frame) <= height() - frame;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void WrappedText::resizeEvent(QResizeEvent* event) {
    showScrollBarIfNeeded();
    QTextEdit::resizeEvent(event);
}

void WrappedText::setColor(const QColor& color) {
    QPalette colored = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colored.setColor(group, QPalette::Text, color);
    setPalette(colored);
}

// Layouts ask again and again for the same width; a long text is laid out once per width.
int WrappedText::textHeight(int width) const {
    if (!measured_ || measured_->first != width)
        measured_ = {width, laidOutHeight(text_, font(), document()->defaultTextOption(), width)};
    return measured_->second;
}

int WrappedText::maximumTextHeight() const {
    if (options_.maxHeight > 0) return options_.maxHeight;
    // As tall as that many lines of this font, however the document spaces them.
    QStringList lines(std::max(options_.maxLines, 1), QStringLiteral("Xg"));
    return laidOutHeight(lines.join(QLatin1Char('\n')), font(), document()->defaultTextOption(),
                         1000);
}

int WrappedText::heightForWidth(int width) const {
    const int frame = 2 * frameWidth();
    return std::min(textHeight(width - frame), maximumTextHeight()) + frame;
}

// Never wider than the room it is given: the width comes from the layout.
QSize WrappedText::sizeHint() const {
    const int width = fontMetrics().averageCharWidth() * 30;
    return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void WrappedText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    measured_.reset();
    showScrollBarIfNeeded();
    updateGeometry();
}
