#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>

#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/WrappedText.h"

// The whole text of a label, a truncating label or a wrapped text (what its
// tooltip or scrolling shows of a cut one); empty for anything else.
inline QString wholeText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* label = qobject_cast<const TruncatingLabel*>(widget)) return label->text();
    if (const auto* text = qobject_cast<const WrappedText*>(widget)) return text->text();
    return {};
}

// The text of the widget of that name inside `inside`, while it is shown in
// `inside`'s window; empty when it is hidden or absent.
inline QString shownText(const QWidget* inside, const char* name) {
    for (const QWidget* widget : inside->findChildren<QWidget*>(QString::fromUtf8(name)))
        if (widget->isVisibleTo(inside->window())) return wholeText(widget);
    return {};
}

// git's message with a control of each kind, and how it shows wherever git's
// messages are shown: its line breaks, tabs and the backslashes of git's own
// quoting as they are, a bidirectional control ("bidi" U+202E "evil" would
// read "bidilive"), colour codes and a C1 control as escapes.
inline const std::string gitMessageWithControls =
    "fatal: 'bidi\u202Eevil' moved\n\x1B[33mwarning:\x1B[0m see\t\"caf\\303\\251\"\xC2\x85";
inline const QString shownGitMessage = QStringLiteral(
    "fatal: 'bidi\\u202Eevil' moved\n\\x1B[33mwarning:\\x1B[0m see\t\"caf\\303\\251\"\\u0085");
