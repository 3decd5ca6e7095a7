#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include "ui/support/contact/ContactForm.h"

// What the page reaches under one message name through the web channel: the
// name is the object's name, and each body goes to the form.
class ContactMessageHandler final : public QObject {
    Q_OBJECT
public:
    ContactMessageHandler(const QString& name, ContactForm* form) : QObject(form), form_(form) {
        setObjectName(name);
    }

    Q_INVOKABLE void postMessage(const QJsonValue& body) {
        if (form_) form_->receive(objectName(), body);
    }

private:
    QPointer<ContactForm> form_;
};
