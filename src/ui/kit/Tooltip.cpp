/*
 * Attaches an application-drawn tooltip to a widget by giving it a named child QObject that
 * filters the widget's enter, leave, hide, move and resize events and reports them to the
 * TooltipContainer above it. appTooltip and truncationTooltip create that child or reuse it. A
 * truncation declaration recomputes its text from TruncatingLabels whenever labelChanged walks up
 * from a label. Every content update also rewrites the widget's accessible description, so the
 * text is exposed even where no container draws a bubble.
 */
#include "ui/kit/Tooltip.h"

#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include "ui/kit/TooltipContainer.h"
#include "ui/kit/TruncatingLabel.h"

// Empty strings are dropped rather than joined, so an empty heading leaves no blank line: text
// "Open" plus a section with an empty heading and items "a", "b" gives "Open\na\nb".
QString TooltipContent::description() const {
    QStringList lines;
    auto add = [&](const QString& line) {
        if (!line.isEmpty()) lines << line;
    };
    add(text);
    for (const auto& section : sections) {
        add(section.heading);
        for (const auto& item : section.items) add(item);
    }
    return lines.join(QLatin1Char('\n'));
}

QString shortcutTooltip(const QString& action, const QKeySequence& shortcut) {
    // NativeText writes the sequence in the current platform's notation, so one shortcut reads
    // differently per platform.
    return QStringLiteral("%1 (%2)").arg(action, shortcut.toString(QKeySequence::NativeText));
}

QString truncationTooltipText(const std::optional<QString>& clippedText, const QString& fallback,
                              const QString& detail) {
    // With no clipped label the fallback is returned as is and the detail is ignored; with clipped
    // text "" and detail "x" the result is just "x".
    if (!clippedText) return fallback;
    QStringList lines;
    if (!clippedText->isEmpty()) lines << *clippedText;
    if (!detail.isEmpty()) lines << detail;
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The object name lets Declaration::of find the declaration among the widget's direct children
// without any registry.
const QString declarationName = QStringLiteral("tarnwick_tooltip");

// The tooltip declared on one widget. It follows the pointer's entering and
// leaving the widget (both arrive for every widget on the way down to the one
// under the pointer, so targets nest) and reports them to the container.
class Declaration final : public QObject {
public:
    // As a child of the widget the declaration is deleted with it, and its destructor then
    // withdraws the hover.
    explicit Declaration(QWidget* widget) : QObject(widget), widget_(widget) {
        setObjectName(declarationName);
        widget->installEventFilter(this);
        // Declared under a resting pointer: the wait starts now.
        if (widget->underMouse()) container_ = TooltipContainer::of(widget);
    }

    // The key is built from this pointer, so the container's target must be removed before the
    // object goes away.
    ~Declaration() override { leave(); }

    // The dynamic_cast yields null for any other direct child that carries the same object name.
    static Declaration* of(const QWidget* widget) {
        if (!widget) return nullptr;
        return dynamic_cast<Declaration*>(
            widget->findChild<QObject*>(declarationName, Qt::FindDirectChildrenOnly));
    }

    const TooltipContent& content() const { return content_; }

    void setText(const QString& text) {
        // Clearing the truncation options makes followLabels a no-op, so later label changes
        // cannot overwrite the plain text.
        truncation_.reset();
        setContent({text, {}});
    }

    void setTruncation(TruncationTooltipOptions options) {
        truncation_ = std::move(options);
        followLabels();
    }

    // Reads the labels inside the widget again.
    void followLabels() {
        if (!truncation_) return;
        std::optional<QString> clipped;
        // The widget itself is checked first, then all its descendants in findChildren order; each
        // clipped label overwrites `clipped`, so the last clipped one wins.
        if (auto* self = qobject_cast<TruncatingLabel*>(widget_); self && self->isClipped())
            clipped = self->text();
        for (auto* label : widget_->findChildren<TruncatingLabel*>())
            if (label->isClipped()) clipped = label->text();
        setContent({truncationTooltipText(clipped, truncation_->fallback, truncation_->detail),
                    truncation_->sections});
    }

    bool isTruncation() const { return truncation_.has_value(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false always lets the widget receive the event as well.
        if (watched != widget_) return false;
        switch (event->type()) {
        case QEvent::Enter:
            enter();
            break;
        case QEvent::Leave:
        // Hiding withdraws the target just as leaving does, so no bubble stays over a widget that
        // is no longer shown.
        case QEvent::Hide:
            leave();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The bubble follows a target that moves under a resting pointer.
            if (container_) report();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void setContent(TooltipContent content) {
        // The description is written before the equality check, so it is set even for unchanged
        // content and without a container.
        widget_->setAccessibleDescription(content.description());
        if (content == content_) return;
        content_ = std::move(content);
        if (container_) report();
    }

    void enter() {
        // Looked up on each entry; when no container lies above the widget within its window,
        // nothing is reported.
        container_ = TooltipContainer::of(widget_);
        if (container_) report();
    }

    void leave() {
        // container_ is a QPointer, so a container deleted meanwhile reads as null and is skipped.
        if (container_) container_->unhover(key());
        container_ = nullptr;
    }

    void report() {
        int depth = 0;
        // Counts the widgets from this one up to, but not including, its window: a button in a
        // frame in the window's central widget gets depth 3.
        for (const QWidget* w = widget_; w && !w->isWindow(); w = w->parentWidget()) ++depth;
        container_->hover(key(), widget_, widget_->rect(), content_, depth);
    }

    // A whole-widget target leaves the index and rectangle empty, so this declaration alone
    // identifies it.
    TooltipKey key() const { return {this, {}, {}}; }

    QWidget* widget_;
    TooltipContent content_;
    std::optional<TruncationTooltipOptions> truncation_;
    // Set while the pointer is inside and a container shows the tooltip.
    QPointer<TooltipContainer> container_;
};

}  // namespace

void appTooltip(QWidget* widget, const QString& text) {
    Declaration* declaration = Declaration::of(widget);
    // The description is cleared here explicitly; the destructor only unhovers, withdrawing any
    // bubble.
    if (text.isEmpty()) {
        if (declaration) {
            widget->setAccessibleDescription({});
            delete declaration;
        }
        return;
    }
    // Reusing an existing declaration keeps a widget from collecting several event filters and
    // targets.
    if (!declaration) declaration = new Declaration(widget);
    declaration->setText(text);
}

void truncationTooltip(QWidget* widget, TruncationTooltipOptions options) {
    Declaration* declaration = Declaration::of(widget);
    if (!declaration) declaration = new Declaration(widget);
    // setTruncation computes the content at once from the labels present now.
    declaration->setTruncation(std::move(options));
}

std::optional<TooltipContent> declaredTooltip(const QWidget* widget) {
    if (const Declaration* declaration = Declaration::of(widget)) return declaration->content();
    return std::nullopt;
}

namespace TooltipDeclarations {

void labelChanged(QWidget* label) {
    // Every truncation declaration from the label up to its window is refreshed, so nested
    // declarations all see the change; the walk stops at the window like TooltipContainer::of.
    for (QWidget* w = label; w; w = w->parentWidget()) {
        if (Declaration* declaration = Declaration::of(w); declaration && declaration->isTruncation())
            declaration->followLabels();
        if (w->isWindow()) break;
    }
}

}  // namespace TooltipDeclarations
