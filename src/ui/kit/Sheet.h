#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <initializer_list>
#include <optional>

class QPushButton;
class TooltipContainer;

// The base of every sheet: a window-modal dialog over its parent's window.
//
//   class RevertSheet final : public Sheet {
//   public:
//       explicit RevertSheet(QWidget* parent) : Sheet(parent) {
//           fitToVisibleArea({1040, 740}, {64, 96});   // min(1040, W − 64) × min(740, H − 96)
//           ... build the content; appTooltip() works inside (the sheet has its own container)
//           setDefaultButton(revertButton);           // the one button Return presses
//       }
//   };
//   auto* sheet = new RevertSheet(window);
//   sheet->setAttribute(Qt::WA_DeleteOnClose);
//   connect(sheet, &QDialog::finished, ...);  // set the request back to none
//   sheet->open();
//
// A window shows one sheet at a time: a sheet opened while another of the same
// window is up waits and opens when that one closes. While an operation runs
// the sheet blocks its dismissal (Escape, Cancel's reject(), closing the
// window); closing by code with accept() or done() always works. No button
// but the default one reacts to Return.
class Sheet : public QDialog {
    Q_OBJECT
public:
    explicit Sheet(QWidget* parent);
    ~Sheet() override;

    void open() override;
    // Opened, and waiting for another sheet of its window to close.
    bool isWaiting() const;

    void setDismissalBlocked(bool blocked);
    bool dismissalBlocked() const { return dismissalBlocked_; }

    // Makes `button` the default and every other button of the sheet not default.
    void setDefaultButton(QPushButton* button);

    // Disables the parts while the sheet's operation runs. Disabling takes the
    // keyboard from the control that had it and Qt gives it to nobody, so
    // when the operation ends it goes back: to that control, or, when that
    // was a button or is gone, to the edited field (its text selected, to be
    // typed over), else to the first control that takes it.
    void lockContent(std::initializer_list<QWidget*> parts, bool locked);
    // The field a failure of the sheet's operation is about.
    void setEditedField(QWidget* field);

    // The size of the screen area windows may use: the main screen's
    // available area, `withoutScreen` without a screen, or what a test set.
    static QSize visibleArea(QSize withoutScreen = {1200, 900});
    // For tests: the visible area while the object lives.
    class ScopedVisibleArea {
    public:
        explicit ScopedVisibleArea(QSize area);
        ~ScopedVisibleArea();
        ScopedVisibleArea(const ScopedVisibleArea&) = delete;
        ScopedVisibleArea& operator=(const ScopedVisibleArea&) = delete;

    private:
        std::optional<QSize> previous_;
    };
    // Each side: the smaller of `largest` and the visible area less `margins`.
    static QSize fittedSize(QSize largest, QSize margins, QSize visible);
    // Fixes the sheet's size to fittedSize() of the visible area.
    void fitToVisibleArea(QSize largest, QSize margins, QSize withoutScreen = {1200, 900});

    TooltipContainer* tooltips() const { return tooltips_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class SheetQueue;
    void presentNow();
    void leaveQueue();
    void settleButtons();
    void focusMoved(QWidget* now);
    void giveKeyboardBack();

    bool dismissalBlocked_ = false;
    QPointer<QPushButton> defaultButton_;
    bool contentLocked_ = false;
    QPointer<QWidget> keyboardBeforeLock_;
    QPointer<QWidget> editedField_;
    TooltipContainer* tooltips_;
    QMetaObject::Connection focusWatch_;
};
