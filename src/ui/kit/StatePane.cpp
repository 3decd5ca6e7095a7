/*
 * Shows one widget at a time in a margin-less vertical layout: a busy reading indicator, an
 * unavailable notice or plain message, or the caller's content widget. Each show method builds or
 * receives its widget and hands it to replace, which retires the widget shown and records the new
 * state and text. The content widget survives being replaced by a notice and is deleted only when
 * a different content widget takes its place.
 */
#include "ui/kit/StatePane.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/kit/EmptyState.h"

namespace {

QWidget* readingIndicator(const QString& message) {
    auto* indicator = new QWidget;
    auto* layout = new QVBoxLayout(indicator);
    layout->setAlignment(Qt::AlignCenter);
    auto* progress = new QProgressBar(indicator);
    // A range of 0 to 0 makes the bar busy, moving without a value.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(120);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    auto* text = new QLabel(message, indicator);
    text->setObjectName(QStringLiteral("title"));
    text->setTextFormat(Qt::PlainText);
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    return indicator;
}

}  // namespace

StatePane::StatePane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void StatePane::showReading(const QString& message) {
    // The same reading message again keeps the indicator that is shown instead of building a new
    // one.
    if (state_ == State::reading && text_ == message && shown_) return;
    replace(readingIndicator(message), State::reading, message);
}

void StatePane::showUnavailable(std::string_view symbol, const QString& title,
                                const QString& description) {
    // The same notice again keeps the one shown.
    if (state_ == State::unavailable && text_ == title && shown_ && symbol_ == symbol &&
        description_ == description)
        return;
    replace(new EmptyState(symbol, title, description), State::unavailable, title);
    // Set after replace, which clears both, so that a second identical call finds them and returns
    // early.
    symbol_ = symbol;
    description_ = description;
}

void StatePane::showMessage(const QString& text) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* label = new QLabel(text, holder);
    label->setObjectName(QStringLiteral("title"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    layout->addStretch();
    // Unlike showUnavailable this has no early return, so each call builds a new label even for
    // the same text.
    replace(holder, State::unavailable, text);
}

void StatePane::showContent(QWidget* content) {
    if (state_ == State::content && content == content_) return;
    // The previous content is deleted only when a different widget replaces it; showing the same
    // widget again after a notice keeps it.
    if (content_ && content_ != content) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    replace(content, State::content, {});
}

void StatePane::replace(QWidget* widget, State state, const QString& text) {
    // The old widget goes later, not at once: it may be what asked for the change.
    if (shown_ && shown_ != widget) {
        layout()->removeWidget(shown_);
        shown_->hide();
        // Content is only hidden, not deleted, so showing it again brings back its selection and
        // scroll position.
        if (shown_ != content_) shown_->deleteLater();
    }
    shown_ = widget;
    state_ = state;
    text_ = text;
    // Cleared for every state; showUnavailable sets them again after this returns.
    symbol_.clear();
    description_.clear();
    widget->setParent(this);
    layout()->addWidget(widget);
    // Shown now, not by the layout's queued show: whoever reads the pane after
    // this change sees the new state.
    widget->show();
}
