#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>

class QMouseEvent;

// A double-click does to a popup (a popover, a menu, a choice box's list)
// what one click does. The first click may open a popup, and the second press
// then lands outside it and closes it at once; or the first click closes one
// (a choice made), and the second press falls through to whatever lay under
// it, which takes it for a click of its own. Installed on the application,
// this drops the second press of a double-click, with the double-click event
// and the release that follow it, when the popup open now is not the one the
// first press met. Which presses make a double-click is the platform's rule:
// the style hints' interval and distance, on the events' own timestamps and
// screen positions. Keys, and presses that are not the second of a
// double-click, pass as before.
//
//   PopupDoubleClicks::install(app);  // for as long as `app` lives
class PopupDoubleClicks final : public QObject {
    Q_OBJECT
public:
    static void install(QObject* owner);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PopupDoubleClicks(QObject* owner) : QObject(owner) {}

    static bool isWindow(const QObject* object);
    // Whether `press` comes soon enough after the last one, and near enough
    // to it, to be its double-click.
    bool followsLastPress(const QMouseEvent& press) const;
    // Whether a popup opened or closed since the first press.
    bool popupChanged() const;

    // The latest press, and the popup that was open when the clicks it
    // belongs to began.
    struct Press {
        quint64 time;
        QPointF position;
        Qt::MouseButton button;
        QPointer<QObject> popup;
        bool hadPopup;
    };
    std::optional<Press> last_;
    // The buttons down now, as the windows were told.
    Qt::MouseButtons held_;
    // The buttons whose second press was dropped: their double-click event
    // and release go too, so that no widget sees half a click.
    Qt::MouseButtons dropping_;
};
