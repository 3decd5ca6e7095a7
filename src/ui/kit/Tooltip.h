#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

class QKeySequence;
class QWidget;

// The application's own tooltips (never QWidget::setToolTip).
//
// A widget declares its tooltip with appTooltip() or truncationTooltip(); an
// item view's rows declare theirs through ItemViewTooltips (ItemViewTooltips.h).
// A TooltipContainer at the presentation root (TooltipContainer.h) shows one
// bubble, for the smallest hovered target, once the pointer has rested on it
// for 450 ms, and hides it as soon as the pointer leaves. Without a container
// above it (a separate window without its own) a tooltip shows nothing; its
// accessible description is set all the same.
//
//   appTooltip(refreshButton, QStringLiteral("Refresh Repository (Ctrl+R)"));
//   truncationTooltip(row);  // the full text of a clipped TruncatingLabel inside `row`

// A headed list of lines, drawn under a bubble's main text.
struct TooltipSection {
    QString heading;
    QStringList items;

    bool operator==(const TooltipSection&) const = default;
};

// What one tooltip shows: a main text and headed lists.
struct TooltipContent {
    QString text;
    QList<TooltipSection> sections;

    // The text, then each section's heading and items, empty ones dropped,
    // joined with line feeds. It is the target's accessible description; an
    // empty description shows no bubble.
    QString description() const;

    bool operator==(const TooltipContent&) const = default;
};

Q_DECLARE_METATYPE(TooltipContent)

// The model role under which an index offers its tooltip as a TooltipContent,
// for views whose delegate is no ItemTooltipSource (ItemViewTooltips.h).
inline constexpr int TooltipRole = Qt::UserRole + 0x5401;

// The text of a truncation tooltip: the clipped label's full text with the
// detail on the next line while a label is clipped, else the fallback.
QString truncationTooltipText(const std::optional<QString>& clippedText, const QString& fallback,
                              const QString& detail);

// The tooltip of a control whose action has a keyboard shortcut: the action,
// then the shortcut as this platform writes it, in parentheses
// ("Search history (Ctrl+F)"; "(⌘F)" on macOS).
QString shortcutTooltip(const QString& action, const QKeySequence& shortcut);

// Declares `text` as the widget's tooltip. An empty text removes the widget's
// tooltip: no bubble, no accessible description, no hover tracking.
void appTooltip(QWidget* widget, const QString& text);

struct TruncationTooltipOptions {
    // Always shown, under the main text.
    QList<TooltipSection> sections;
    // The main text while no TruncatingLabel inside the widget is clipped.
    QString fallback;
    // A line under the full text of a clipped label.
    QString detail;
};

// Declares a tooltip that follows the TruncatingLabels inside `widget` at any
// depth: while one is clipped (the last clipped one in child order) the main
// text is its full text, else `fallback`. Declared even when it is empty.
void truncationTooltip(QWidget* widget, TruncationTooltipOptions options = {});

// The tooltip the widget declares now; none without a declaration.
std::optional<TooltipContent> declaredTooltip(const QWidget* widget);

namespace TooltipDeclarations {
// A TruncatingLabel tells the truncation tooltips above it that its text or
// its clipping changed.
void labelChanged(QWidget* label);
}  // namespace TooltipDeclarations
