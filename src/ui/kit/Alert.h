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
};

// Shows the box over `parent` and returns at once. `answered` receives the
// index of the chosen button exactly once: the last button's when the box
// goes unanswered (its window closed), so whoever waits for it always hears.
QMessageBox* present(QWidget* parent, const Content& content, Qt::WindowModality modality,
                     std::function<void(int button)> answered);

// Sets the detail as plain text: messages from git, servers and the file
// system are never read as markup.
void setDetail(QMessageBox* box, const QString& detail);

}  // namespace Alert
