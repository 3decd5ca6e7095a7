/*
 * Shows the contact form in a sheet whose stacked layout switches to an empty-state notice when
 * the form reports it cannot load. Every way out (the page's own close, Escape, the window's
 * close, the notice's Close button) goes through leave. leave refuses while dismissal is blocked
 * by the form's sending state or while an earlier exit is still pending. It then asks the form,
 * through a callback, whether it holds a draft, and asks the person before discarding one.
 * leaving_ is the state these steps share, so only one exit runs at a time.
 */
#include "ui/support/contact/ContactSheet.h"

#include <QPointer>
#include <QShortcut>
#include <QStackedLayout>
#include <QWebEngineView>

#include "ui/kit/Alert.h"
#include "ui/kit/EmptyState.h"

namespace {

// The largest size the sheet takes and the room kept around it on screen, both handed to
// fitToVisibleArea.
constexpr QSize largest{620, 720};
constexpr QSize screenMargins{64, 96};

}  // namespace

ContactSheet::ContactSheet(std::shared_ptr<Preferences> preferences, QWidget* parent)
    : ContactSheet(std::move(preferences), ContactForm::Options::bundled(), parent) {}

ContactSheet::ContactSheet(std::shared_ptr<Preferences> preferences, ContactForm::Options options,
                           QWidget* parent)
    : Sheet(parent), form_(new ContactForm(std::move(preferences), std::move(options), this)),
      stack_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("contact"));
    setWindowTitle(QStringLiteral("Contact Us"));
    fitToVisibleArea(largest, screenMargins);
    stack_->addWidget(form_);

    // The web view never hands Escape back to the dialog, so the sheet takes
    // the key before the page sees it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);

    // The page's close ends as Accepted, while Escape and reject end as Rejected; both still pass
    // the draft check in leave.
    connect(form_, &ContactForm::closeRequested, this, [this] { leave(QDialog::Accepted); });
    // While a message is in flight this blocks dismissal, which both leave and its deferred close
    // check.
    connect(form_, &ContactForm::sendingChanged, this, &Sheet::setDismissalBlocked);
    connect(form_, &ContactForm::becameUnavailable, this, &ContactSheet::showUnavailable);
    // The form can already be unavailable when the sheet is built, before the connection above
    // could ever fire.
    if (form_->unavailable()) showUnavailable();
}

void ContactSheet::showEvent(QShowEvent* event) {
    Sheet::showEvent(event);
    // Focus goes to the web view only while the form is on top; once the notice has replaced it
    // there is nothing to focus in the page.
    if (stack_->currentWidget() == form_) form_->view()->setFocus();
}

void ContactSheet::reject() {
    leave(QDialog::Rejected);
}

void ContactSheet::leave(int result) {
    // A second way out taken while the page or the person is still being asked is dropped, so at
    // most one alert is open.
    if (dismissalBlocked() || leaving_) return;
    leaving_ = true;
    const auto close = [this, result] {
        leaving_ = false;
        // Checked again, because sending may have started while the page or the person was being
        // asked.
        if (!dismissalBlocked()) done(result);
    };
    // The answer comes back through a callback, so leaving_ stays set until it runs.
    form_->holdsDraft([this, close](bool draft) {
        if (!draft) return close();
        Alert::present(this,
                       {.message = QStringLiteral("Discard this message?"),
                        .detail = QStringLiteral("The message you wrote and the images you added will be lost."),
                        .buttons = {QStringLiteral("Discard"), QStringLiteral("Cancel")},
                        .destructive = true},
                       Qt::WindowModal, [this, close, sheet = QPointer(this)](int button) {
                           // The alert may answer after the sheet is gone; the QPointer is then
                           // null and nothing of the sheet is touched.
                           if (!sheet) return;
                           // Cleared on Cancel too, so a later Escape asks again; button 0 is
                           // Discard, the first of the buttons listed.
                           leaving_ = false;
                           if (button == 0) close();
                       });
    });
}

void ContactSheet::showUnavailable() {
    auto* empty = new EmptyState("exclamationmark.circle", QStringLiteral("Contact form unavailable"),
                                 QStringLiteral("The contact page couldn’t be loaded."), this);
    // Close rejects, so it also passes through leave and the draft check.
    empty->addAction(QStringLiteral("Close"), [this] { reject(); });
    stack_->addWidget(empty);
    stack_->setCurrentWidget(empty);
}
