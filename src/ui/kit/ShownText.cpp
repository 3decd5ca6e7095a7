/*
 * Runs text through Text::visibleControls, in message mode for messages, and wraps the result in a
 * QString.
 */
#include "ui/kit/ShownText.h"

#include "platform/Text.h"

QString shownName(std::string_view name) {
    return QString::fromStdString(Text::visibleControls(name));
}

QString shownMessage(std::string_view message) {
    return QString::fromStdString(Text::visibleControls(message, Text::Shown::message));
}
