#include "ui/kit/WrappedText.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace {

// The narrowest the text is laid out: a few characters a line.
constexpr int narrowestCharacters = 8;

}  // namespace

WrappedText::WrappedText(const QString& text, QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

void WrappedText::setText(const QString& text) {
    if (text == toPlainText()) return;
    setPlainText(text);
    settle();
}

QString WrappedText::text() const {
    return toPlainText();
}

int WrappedText::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(std::max(1, width - margins.left() - margins.right()));
    return static_cast<int>(std::ceil(copy->size().height())) + margins.top() + margins.bottom();
}

QSize WrappedText::sizeHint() const {
    const QMargins margins = contentsMargins();
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(-1);
    const int width = static_cast<int>(std::ceil(copy->idealWidth())) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const {
    const int width = fontMetrics().averageCharWidth() * narrowestCharacters;
    return {width, fontMetrics().height()};
}

void WrappedText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A layout that gave less height than the lines need would scroll them
    // out of sight; the first line stays in view at least.
    verticalScrollBar()->setValue(0);
}

void WrappedText::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void WrappedText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) settle();
}

void WrappedText::settle() {
    // A tab indents by four spaces, as git's lists of paths expect.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    updateGeometry();
}
