/*
 * Queues the sheets of a window so that one shows at a time, and gives each sheet its dismissal,
 * Return and keyboard rules. A SheetQueue lives as a named direct child of the parent's window.
 * open() asks it to present the sheet, which either shows at once through presentNow() or waits in
 * a deque of QPointers; leaveQueue(), run on finished and on destruction, brings the next one up.
 * settleButtons() keeps Return on the default button alone, and runs on show and whenever focus
 * reaches a button that is auto-default again. lockContent() and giveKeyboardBack() save focus
 * before an operation and restore it afterwards.
 */
#include "ui/kit/Sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <deque>

#include "ui/kit/TooltipContainer.h"

namespace {

// A function-local static, created on first use; while it is empty the screen decides the visible
// area.
std::optional<QSize>& visibleAreaOverride() {
    static std::optional<QSize> area;
    return area;
}

}  // namespace

// The sheets of one window: the one shown and those waiting their turn.
class SheetQueue final : public QObject {
public:
    explicit SheetQueue(QWidget* window) : QObject(window) { setObjectName(name); }

    static SheetQueue* find(const QWidget* window) {
        // Found by object name among the window's direct children, so of() reuses the queue it
        // created earlier instead of adding another.
        return dynamic_cast<SheetQueue*>(window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    }

    static SheetQueue* of(QWidget* window) {
        if (auto* queue = find(window)) return queue;
        return new SheetQueue(window);
    }

    void request(Sheet* sheet) {
        if (sheet == current_ || isWaiting(sheet)) return;
        // A current sheet that is no longer visible does not hold up the new one, which takes its
        // place.
        if (current_ && current_->isVisible()) {
            waiting_.emplace_back(sheet);
            return;
        }
        present(sheet);
    }

    bool isWaiting(const Sheet* sheet) const {
        return std::any_of(waiting_.begin(), waiting_.end(),
                           [&](const QPointer<Sheet>& waiting) { return waiting == sheet; });
    }

    // The shown sheet closed or went away: the next one waiting comes up.
    void closed(const Sheet* sheet) {
        // Drops this sheet if it was still waiting, together with any waiting sheet that has
        // already been destroyed.
        std::erase_if(waiting_, [&](const QPointer<Sheet>& waiting) { return !waiting || waiting == sheet; });
        // A waiting sheet that closes leaves the shown one in place; the queue moves on only for
        // the shown sheet, or when the current one is gone.
        if (sheet != current_ && current_) return;
        current_ = nullptr;
        while (!waiting_.empty()) {
            QPointer<Sheet> next = waiting_.front();
            waiting_.pop_front();
            // Skips sheets deleted since the erase above; the return ends the loop once the first
            // live sheet is presented.
            if (next) return present(next);
        }
    }

private:
    static inline const QString name = QStringLiteral("tarnwick_sheets");

    void present(Sheet* sheet) {
        current_ = sheet;
        sheet->presentNow();
    }

    QPointer<Sheet> current_;
    std::deque<QPointer<Sheet>> waiting_;
};

Sheet::Sheet(QWidget* parent) : QDialog(parent), tooltips_(tooltipContainer(this)) {
    setWindowModality(Qt::WindowModal);
    connect(this, &QDialog::finished, this, [this] { leaveQueue(); });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { focusMoved(now); });
}

Sheet::~Sheet() {
    // ~QDialog hides the sheet, which moves the keyboard once this part is gone.
    disconnect(focusWatch_);
    // Also runs here, not only on finished, so a sheet deleted without finishing still lets the
    // next one come up.
    leaveQueue();
}

void Sheet::leaveQueue() {
    // Without a parent there is no window and so no queue; open() then shows such a sheet at once.
    if (!parentWidget()) return;
    if (SheetQueue* queue = SheetQueue::find(parentWidget()->window())) queue->closed(this);
}

void Sheet::open() {
    if (!parentWidget()) return presentNow();
    SheetQueue::of(parentWidget()->window())->request(this);
}

bool Sheet::isWaiting() const {
    if (!parentWidget()) return false;
    const SheetQueue* queue = SheetQueue::find(parentWidget()->window());
    return queue && queue->isWaiting(this);
}

void Sheet::presentNow() {
    QDialog::open();
}

void Sheet::setDismissalBlocked(bool blocked) {
    dismissalBlocked_ = blocked;
}

void Sheet::reject() {
    if (dismissalBlocked_) return;
    QDialog::reject();
}

void Sheet::setDefaultButton(QPushButton* button) {
    defaultButton_ = button;
    settleButtons();
}

void Sheet::lockContent(std::initializer_list<QWidget*> parts, bool locked) {
    // Only an unlock that follows a lock gives the keyboard back; a repeated lock keeps the focus
    // saved by the first one.
    const bool released = contentLocked_ && !locked;
    if (locked && !contentLocked_) keyboardBeforeLock_ = focusWidget();
    contentLocked_ = locked;
    for (QWidget* part : parts) part->setEnabled(!locked);
    if (released) giveKeyboardBack();
}

void Sheet::setEditedField(QWidget* field) {
    editedField_ = field;
}

void Sheet::giveKeyboardBack() {
    const auto takes = [](const QWidget* widget) {
        return widget && widget->isEnabled() && widget->isVisible() &&
               (widget->focusPolicy() & Qt::TabFocus);
    };
    // Moved on meanwhile (to Cancel, say): it stays there.
    if (takes(focusWidget())) return;
    QWidget* target = keyboardBeforeLock_;
    // A saved button gives way to the edited field, so the keyboard lands on the text to correct;
    // the button is kept only when no such field takes the keyboard.
    if (!takes(target) || qobject_cast<QAbstractButton*>(target)) {
        if (takes(editedField_)) target = editedField_;
        else if (!takes(target)) target = nullptr;
    }
    // Failing both, the first widget of this sheet in the focus chain that takes Tab focus; the
    // walk stops when it comes back round to the sheet.
    for (QWidget* next = nextInFocusChain(); !target && next && next != this;
         next = next->nextInFocusChain()) {
        if (takes(next) && next->window() == this) target = next;
    }
    if (!target) return;
    target->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(target); field && target == editedField_)
        field->selectAll();
}

void Sheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Without setDefaultButton(), the last button its builder marked default, in findChildren()
    // order, becomes the default.
    if (!defaultButton_) {
        for (auto* button : findChildren<QPushButton*>())
            if (button->isDefault()) defaultButton_ = button;
    }
    settleButtons();
}

// Return belongs to the default button alone: a button that would become the
// default while focused (Qt's auto-default) is not allowed to.
void Sheet::settleButtons() {
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        if (button != defaultButton_) button->setDefault(false);
    }
    if (defaultButton_) defaultButton_->setDefault(true);
}

void Sheet::focusMoved(QWidget* now) {
    auto* button = qobject_cast<QPushButton*>(now);
    // Only a button of this sheet that is auto-default needs settling, since settleButtons()
    // clears that flag on every button it finds.
    if (!button || button->window() != this || !button->autoDefault()) return;
    // A button added after the sheet was shown.
    settleButtons();
}

QSize Sheet::visibleArea(QSize withoutScreen) {
    if (visibleAreaOverride()) return *visibleAreaOverride();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().size();
    return withoutScreen;
}

// Keeps the override already in force, so nested scopes restore their areas in reverse order.
Sheet::ScopedVisibleArea::ScopedVisibleArea(QSize area) : previous_(visibleAreaOverride()) {
    visibleAreaOverride() = area;
}

Sheet::ScopedVisibleArea::~ScopedVisibleArea() {
    visibleAreaOverride() = previous_;
}

QSize Sheet::fittedSize(QSize largest, QSize margins, QSize visible) {
    // For example, largest 1040×740, margins 64×96 and visible 1280×800 give min(1040, 1216) ×
    // min(740, 704) = 1040×704.
    return {std::min(largest.width(), visible.width() - margins.width()),
            std::min(largest.height(), visible.height() - margins.height())};
}

void Sheet::fitToVisibleArea(QSize largest, QSize margins, QSize withoutScreen) {
    setFixedSize(fittedSize(largest, margins, visibleArea(withoutScreen)));
}
