#pragma once

#include <QString>
#include <optional>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/WrappedText.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The labels and buttons that sheets build their pages of (with plainLabel()
// of PlainLabel.h). Labels are plain text, so data that looks like markup
// shows as typed.
namespace SheetControls {

// The widget named "content" that fills `sheet` and holds its page: a
// vertical stack `inset` from every side with `spacing` between its items.
// Disabling it disables the whole page. Returns the stack.
QVBoxLayout* makeContent(QWidget* sheet, QWidget*& content, int inset, int spacing);

// A sheet's title: the title font, bold.
QLabel* titleLabel(const QString& text, QWidget* parent = nullptr);
// A heading over a list or a pane.
QLabel* headlineLabel(const QString& text, QWidget* parent = nullptr);
// A message in red that wraps and can be selected and copied.
QLabel* errorLabel(QWidget* parent = nullptr);
// A sheet's error area: git's message in red, wrapped (a long path or name
// broken where it must be), growing to a few lines and then scrolling, so
// nothing of it is cut. Hidden while it has no text (setError()).
WrappedText* errorArea(QWidget* parent = nullptr, WrappedText::Options options = {});
// Shows `message` in the area, or hides it.
void setError(WrappedText* area, const std::optional<QString>& message);

// A button with the shared hover highlight that leaves Return alone (only a
// sheet's default button takes it).
QPushButton* button(const QString& title, const char* name, QWidget* parent = nullptr,
                    InteractiveHover::Options hover = {});
// The accent-filled look of the button that carries a sheet's or a pane's
// main action, with the prominent hover highlight, without making it the
// default. Its text reads at a contrast of at least 4.5 to 1 at rest,
// hovered and pressed; disabled, it takes the plain grey look with text
// that stays as readable.
void makeProminent(QPushButton* button);

}  // namespace SheetControls
