/*
 * Builds a borderless row of a small busy bar and a plain-text label, pushed left by a trailing
 * stretch, and returns it without a parent.
 */
#include "ui/kit/BusyLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

QWidget* makeBusyLine(const QString& text) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* progress = new QProgressBar;
    // A range of 0 to 0 makes the bar indeterminate, so it animates without a value.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(48, 8);
    layout->addWidget(progress);
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addStretch();
    return line;
}
