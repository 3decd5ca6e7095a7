#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMessageBox;
class QWidget;

// Alerts that ask: a message box with a message, an optional detail and its
// buttons, carrying the application's icon as the system's own alerts do.
namespace Alert {

struct Content {
    QString message;
    QString detail;       // empty for none
    QStringList buttons;  // the first is the default; the last answers Escape
    // The first button destroys something (deletes, discards): the last one
    // is the default instead, so that Return never destroys.
    bool destructive = false;
};

// Shows the box over `parent` and returns at once. `answered` receives the
// index of the chosen button exactly once: the last button's when the box
// goes unanswered (its window closed), so whoever waits for it always hears.
QMessageBox* present(QWidget* parent, const Content& content, Qt::WindowModality modality,
                     std::function<void(int button)> answered);

// The look every alert shares, the error alerts too: the application's icon,
// the message in bold, and room for the detail to read as lines rather than
// a narrow column.
void style(QMessageBox* box);

// Sets the detail, shown under the message (as a WrappedText named
// "alertDetail") as plain text: messages from git, servers and the file
// system are never read as markup. It can be selected and copied, and git's
// hard-wrapped hints are joined to wrap at the box's width.
void setDetail(QMessageBox* box, const QString& detail);

// git's message with each run of "hint: " lines, which git breaks at a fixed
// column, joined into one line per paragraph; other lines and their breaks
// stay as they are, trailing line feeds go.
QString reflowed(const QString& message);

}  // namespace Alert
