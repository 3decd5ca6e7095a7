/*
 * Makes a QLabel fixed to plain text, so no rich-text detection applies.
 */
#include "ui/kit/PlainLabel.h"

#include <QLabel>

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
