#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;

// A double-click on a button clicks it once. The window system reports the
// second press of a double-click as a double-click event, which a Qt button
// takes for another press, so the release after it clicks again: the action
// runs twice, the second time on whatever a quick reload put under the
// pointer meanwhile. Installed on the application, this drops that second
// press and its release for every enabled button (the kit's and Qt's own, in
// sheets, toolbars and alerts alike). Keys click as before.
//
//   SingleClickButtons::install(app);  // for as long as `app` lives
class SingleClickButtons final : public QObject {
    Q_OBJECT
public:
    static void install(QObject* owner);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SingleClickButtons(QObject* owner) : QObject(owner) {}

    // The button whose second press was dropped: its release goes too, so
    // that the widgets around it see no release without a press.
    QPointer<QAbstractButton> dropped_;
};
