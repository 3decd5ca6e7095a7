#include "ui/kit/WrappedText.h"

#include <QEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The room its margins take across and down (its frame among them).
QSize marginsSize(const QWidget* widget) {
    const QMargins margins = widget->contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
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
        viewport()->setCursor(Qt::IBeamCursor);
    } else {
        setTextInteractionFlags(Qt::NoTextInteraction);
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::NoContextMenu);
        viewport()->setCursor(Qt::ArrowCursor);
    }
    // With a limit, never taller than its text; without one, as tall as its
    // text at the width given, which a maximum (the height at the hinted
    // width) would cut in a narrow column.
    QSizePolicy policy(QSizePolicy::Preferred,
                       maximumTextHeight() ? QSizePolicy::Maximum : QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    followPalette();
    // Also when a caller changes the document itself (tab stops, plain text).
    connect(document(), &QTextDocument::contentsChanged, this, &WrappedText::forgetMeasures);
}

void WrappedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setPlainText(text);
}

void WrappedText::setColor(const QColor& color) {
    color_ = color;
    followPalette();
}

void WrappedText::forgetMeasures() {
    measured_.reset();
    idealWidth_.reset();
    maximumTextHeight_.reset();
    showScrollBarIfNeeded();
    updateGeometry();
}

// Left to Qt, a bar shown while the layout passed through a smaller size
// narrows the text until it no longer fits, and so stays for good: the bar
// shows only when the text is taller than the view at its whole width.
void WrappedText::showScrollBarIfNeeded() {
    const QSize margins = marginsSize(this);
    const bool fits = textHeight(width() - margins.width()) <= height() - margins.height();
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void WrappedText::resizeEvent(QResizeEvent* event) {
    showScrollBarIfNeeded();
    QTextEdit::resizeEvent(event);
}

// Layouts ask again and again for the same width; a long text is laid out once per width.
int WrappedText::textHeight(int width) const {
    if (!measured_ || measured_->first != width) {
        const std::unique_ptr<QTextDocument> copy(document()->clone());
        copy->setTextWidth(std::max(width, 1));
        measured_ = {width, static_cast<int>(std::ceil(copy->size().height()))};
    }
    return measured_->second;
}

// Layouts ask with every height they work out: the lines are measured once per font.
std::optional<int> WrappedText::maximumTextHeight() const {
    if (!maximumTextHeight_) maximumTextHeight_ = measureMaximumTextHeight();
    return *maximumTextHeight_;
}

std::optional<int> WrappedText::measureMaximumTextHeight() const {
    if (options_.maxHeight <= 0 && !options_.maxLines) return std::nullopt;
    // As tall as whole lines of this font, however the document spaces them.
    const auto linesHeight = [&](int count) {
        QTextDocument lines;
        lines.setDocumentMargin(0);
        lines.setDefaultFont(font());
        lines.setDefaultTextOption(document()->defaultTextOption());
        lines.setPlainText(QStringList(std::max(count, 1), QStringLiteral("Xg")).join(QLatin1Char('\n')));
        return static_cast<int>(std::ceil(lines.size().height()));
    };
    if (options_.maxHeight <= 0) return linesHeight(*options_.maxLines);
    // The lines that fit the height, and at least one: a sliver of the next
    // would read as a line cut in half.
    const int first = linesHeight(1);
    const int step = std::max(1, linesHeight(2) - first);
    int count = 1 + std::max(0, (options_.maxHeight - first) / step);
    while (count > 1 && linesHeight(count) > options_.maxHeight) --count;
    return linesHeight(count);
}

int WrappedText::heightForWidth(int width) const {
    const int height = textHeight(width - marginsSize(this).width());
    return std::min(height, maximumTextHeight().value_or(height)) + marginsSize(this).height();
}

// Its longest line, but never so wide that a long message widens what holds
// it: the width comes from the layout.
QSize WrappedText::sizeHint() const {
    if (!idealWidth_) {
        const std::unique_ptr<QTextDocument> copy(document()->clone());
        copy->setTextWidth(-1);
        idealWidth_ = static_cast<int>(std::ceil(copy->idealWidth()));
    }
    const int width =
        std::min(*idealWidth_, fontMetrics().averageCharWidth() * 30) + marginsSize(this).width();
    return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const {
    const int few = fontMetrics().averageCharWidth() * 4 + marginsSize(this).width();
    return {std::min(sizeHint().width(), few), fontMetrics().height() + marginsSize(this).height()};
}

void WrappedText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) forgetMeasures();
    if (event->type() == QEvent::PaletteChange) followPalette();
}

void WrappedText::wheelEvent(QWheelEvent* event) {
    // QTextEdit would zoom a read-only text on Ctrl and the wheel.
    if (verticalScrollBar()->maximum() > 0 && !(event->modifiers() & Qt::ControlModifier))
        QAbstractScrollArea::wheelEvent(event);
    else
        event->ignore();
}

void WrappedText::followPalette() {
    QPalette colors = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colors.setColor(group, QPalette::Text, color_.value_or(colors.color(group, QPalette::WindowText)));
    colors.setColor(QPalette::Disabled, QPalette::Text,
                    colors.color(QPalette::Disabled, QPalette::WindowText));
    colors.setColor(QPalette::Base, Qt::transparent);
    if (colors != palette()) setPalette(colors);
}
