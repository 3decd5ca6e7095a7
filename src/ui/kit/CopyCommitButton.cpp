/*
 * A 24-point icon button that hands its clicks to a replaceable action and draws its own hover
 * tint. Entering, leaving, activation changes and enabled changes each repaint it, because the
 * tint depends on hover, on enablement and on the window being active.
 */
#include "ui/kit/CopyCommitButton.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Symbols.h"

namespace {

constexpr double hoverTint = 0.12;
constexpr int symbolSize = 16;

}  // namespace

CopyCommitButton::CopyCommitButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)) {
    setAccessibleName(QStringLiteral("Copy commit ID to clipboard"));
    setIcon(Symbols::icon("doc.on.doc"));
    setIconSize(QSize(symbolSize, symbolSize));
    setCursor(Qt::PointingHandCursor);
    // The action is read at click time, so setAction takes effect from the next click; an empty
    // action makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void CopyCommitButton::setAction(std::function<void()> action) {
    action_ = std::move(action);
}

bool CopyCommitButton::showsHoverTint() const {
    return underMouse() && isEnabled() && isActiveWindow();
}

QSize CopyCommitButton::sizeHint() const {
    return {24, 24};
}

void CopyCommitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (showsHoverTint()) paintHoverTint(painter, QRectF(rect()), palette(), hoverTint);
    // The 16-point icon frame is centred on the widget: in a 24-point button, rect().center() is
    // 11 and the frame's centre is 7, so the frame moves 4 points each way.
    const QRect frame(QPoint(0, 0), iconSize());
    icon().paint(&painter, frame.translated(rect().center() - frame.center()), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void CopyCommitButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void CopyCommitButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

void CopyCommitButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button drops the pointing hand and falls back to its parent's cursor.
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) update();
}

void copyToClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
