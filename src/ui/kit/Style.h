#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The few platform styles the controls share, in one place: where a control
// asks for "the caption font", "the secondary colour" or "the accent colour",
// it takes them from here.
namespace Style {

// The smaller font of captions, badges and tooltip bubbles.
QFont captionFont(const QFont& base);

// A note under a sheet's title: a little smaller than the body.
QFont calloutFont(const QFont& base);

// The title of a pane ("Repositories"): the base size, semibold.
QFont headlineFont(const QFont& base);

// A large title (a repository's name over its history): 1.3 times the base
// size, semibold.
QFont titleFont(const QFont& base);

// Text of lesser importance (descriptions, status words).
QColor secondaryText(const QPalette& palette);

// Makes the widget's text (a label's) the secondary colour.
void useSecondaryText(QWidget* widget);

// The accent colour that tints selected and hovered controls.
QColor accent(const QPalette& palette);

// The system green (added files), lighter on a dark palette.
QColor green(const QPalette& palette);

// The system red (removed lines), lighter on a dark palette.
QColor red(const QPalette& palette);

// The system blue (links, tinted tags, outgoing counts), lighter on a dark palette.
QColor blue(const QPalette& palette);

// The system orange (uncommitted-change counts), lighter on a dark palette.
QColor orange(const QPalette& palette);

// `color` at `opacity` (0 transparent, 1 opaque).
QColor withOpacity(QColor color, double opacity);

// How far apart two opaque colours read, from 1 (the same) to 21 (black on
// white), by their relative luminance; text wants at least 4.5.
double contrast(const QColor& a, const QColor& b);

}  // namespace Style
