#pragma once

#include <memory>

#include "ui/kit/Sheet.h"
#include "ui/support/contact/ContactForm.h"

class Preferences;
class QStackedLayout;

// The contact form in a sheet of fixed size. The page closes it by a message
// (its Cancel); while nothing is being sent, Escape and the window's close
// button close it too, so a page that cannot be shown never holds the user.
// Every way out closes at once while the form is empty and asks first while
// it holds a message or an image. While a message is being sent the sheet
// stays open.
class ContactSheet final : public Sheet {
    Q_OBJECT
public:
    // The bundle's page and support endpoint.
    ContactSheet(std::shared_ptr<Preferences> preferences, QWidget* parent);
    ContactSheet(std::shared_ptr<Preferences> preferences, ContactForm::Options options, QWidget* parent);

    ContactForm* form() const { return form_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Closes with `result`, after asking when the form holds what would be lost.
    void leave(int result);
    void showUnavailable();

    ContactForm* form_;
    QStackedLayout* stack_;
    // A way out was taken: the page is being asked, or the person, whether
    // to discard what the form holds.
    bool leaving_ = false;
};
