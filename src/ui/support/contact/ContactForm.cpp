/*
 * Hosts the contact page in a web view and answers its messages. A script injected at document
 * creation gives the page tarnwick.post(name, body), which reaches a ContactMessageHandler over a
 * web channel and then receive(); identity messages go to the preferences, form messages to a
 * background send whose outcome returns to the page through call(). Each successful load fills in
 * the diagnostics and the saved name and e-mail. The sending flag shuts out every message from
 * submission until the page hears the outcome.
 */
#include "ui/support/contact/ContactForm.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

#include "app/Background.h"
#include "app/Preferences.h"
#include "platform/Bundle.h"
#include "ui/support/contact/ContactMessageHandler.h"

namespace {

// Channel object names and message names at once: the bridge looks up handlers by them and
// receive() compares against them.
const QString contactName = QStringLiteral("contact");
const QString identityName = QStringLiteral("contactIdentity");

// Defines tarnwick.post(name, body) in the page before its own scripts run.
// The channel connects asynchronously; messages posted before it is up wait.
const char* const bridgeScript = R"JS(
(function () {
    "use strict";
    var handlers = null, waiting = [];
    function deliver(name, body) {
        if (Object.prototype.hasOwnProperty.call(handlers, name)) handlers[name].postMessage(body);
    }
    Object.defineProperty(window, "tarnwick", {
        value: Object.freeze({
            post: function (name, body) {
                if (handlers) deliver(name, body); else waiting.push([name, body]);
            }
        })
    });
    new QWebChannel(qt.webChannelTransport, function (channel) {
        handlers = channel.objects;
        waiting.splice(0).forEach(function (message) { deliver(message[0], message[1]); });
    });
})();
)JS";

QWebEngineScript bridge() {
    // The channel script from Qt's resources comes first in the same source, so QWebChannel is
    // defined when the bridge code runs.
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channel.open(QIODevice::ReadOnly);
    QWebEngineScript script;
    script.setName(QStringLiteral("contactBridge"));
    script.setSourceCode(QString::fromUtf8(channel.readAll()) + QString::fromUtf8(bridgeScript));
    // Injected at document creation so tarnwick.post exists before any script of the page runs.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Messages from embedded frames are not taken.
    script.setRunsOnSubFrames(false);
    return script;
}

// A function expression, not a call: call() appends the JSON arguments. textContent sets the
// details as text, never as markup.
const QString fillInScript = QStringLiteral(
    "(function (details, savedName, savedEmail) {\n"
    "document.querySelector('#details').textContent = details;\n"
    "document.querySelector('#person').value = savedName;\n"
    "document.querySelector('#email').value = savedEmail;\n"
    "})");

// The page's message field holds more than blanks, or an image was added.
const QString draftScript = QStringLiteral(
    "(function () {\n"
    "var message = document.querySelector('#message');\n"
    "return (message !== null && message.value.trim() !== '') ||\n"
    "       document.querySelectorAll('#thumbnails li').length > 0;\n"
    "})()");

}  // namespace

ContactForm::Options ContactForm::Options::bundled() {
    Options options;
    // Without a bundle folder the page stays unset, and the form comes up unavailable.
    if (const auto bundle = Bundle::folder()) options.page = *bundle / "Contents" / "Resources" / "Contact.html";
    options.endpoint = ContactSubmission::bundledEndpoint();
    return options;
}

void ContactForm::prepareProcess() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Either the real or the effective user id of 0 counts as root.
    if (::getuid() == 0 || ::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

ContactForm::ContactForm(std::shared_ptr<Preferences> preferences, Options options, QWidget* parent)
    : QWidget(parent),
      preferences_(std::move(preferences)),
      options_(std::move(options)),
      diagnostics_(ContactSubmission::diagnostics()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(this);
    layout->addWidget(view_);

    const QString file = options_.page ? QString::fromStdString(options_.page->string()) : QString();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());

    // Its own off-the-record profile: nothing the page stores outlives the form.
    profile_ = new QWebEngineProfile(this);
    // The page gets the URL it is to load, the only one its navigation check lets through.
    page_ = new ContactPage(profile_, url, options_.chooseImage, view_);
    // The page reads no file but itself.
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page_->scripts().insert(bridge());
    auto* channel = new QWebChannel(page_);
    // One handler per message name; the bridge's deliver() drops any name that has no handler
    // here.
    channel->registerObject(contactName, new ContactMessageHandler(contactName, this));
    channel->registerObject(identityName, new ContactMessageHandler(identityName, this));
    // The same world as the bridge script, so qt.webChannelTransport is there for it.
    page_->setWebChannel(channel, QWebEngineScript::MainWorld);
    view_->setPage(page_);

    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // Reports can come for addresses other than the page's own; only the page's own URL
        // counts.
        if (info.url() != page_->pageUrl()) return;
        // Every successful load, reloads included, fills the form again from the saved values.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) fillIn();
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) setUnavailable();
    });
    // A renderer that could not start, or ended, leaves nothing to type into.
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, &ContactForm::setUnavailable);

    // A missing page leaves the form unavailable from the start without emitting
    // becameUnavailable(), and nothing is loaded.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        unavailable_ = true;
        return;
    }
    page_->load(url);
}

// The page goes before the profile it runs in, and its renderer's end then
// is no news.
ContactForm::~ContactForm() {
    // Disconnected first so a renderer ending during teardown reaches no slot of a half-destroyed
    // form.
    page_->disconnect(this);
    // Deleting the view deletes the page with it; the profile, a child of the form, goes
    // afterwards with the other children.
    delete view_;
}

void ContactForm::receive(const QString& name, const QJsonValue& body) {
    // While sending, every message is dropped, the close request too.
    if (sending_) return;
    if (name == identityName) return storeIdentity(body);
    if (name != contactName) return;
    // Only the string "close" asks to close; any other string, a number or an array is ignored.
    if (body.isString() && body.toString() == QStringLiteral("close")) {
        emit closeRequested();
        return;
    }
    if (body.isObject()) submit(body.toObject());
}

void ContactForm::holdsDraft(std::function<void(bool)> answer) {
    // Without a page there is no draft; the answer comes at once, before this returns.
    if (unavailable_) return answer(false);
    page_->runJavaScript(draftScript, QWebEngineScript::MainWorld,
                         [form = QPointer(this), answer = std::move(answer)](const QVariant& held) {
                             if (form) answer(held.toBool());
                         });
}

void ContactForm::storeIdentity(const QJsonValue& body) {
    if (!body.isObject()) return;
    const QJsonObject message = body.toObject();
    // Every value must be a string: {"field": "name", "value": "x"} is stored under contact.name,
    // while a number anywhere in the object drops the message.
    for (const QJsonValue& value : message)
        if (!value.isString()) return;
    const QString field = message.value(QStringLiteral("field")).toString();
    if (field != QStringLiteral("name") && field != QStringLiteral("email")) return;
    if (!message.contains(QStringLiteral("value"))) return;
    preferences_->setString(QStringLiteral("contact.") + field,
                            message.value(QStringLiteral("value")).toString().toStdString());
}

void ContactForm::fillIn() {
    const auto saved = [this](const char* key) {
        // A key never stored gives an empty string, so the page's field is set empty rather than
        // left untouched.
        return QString::fromStdString(preferences_->string(QString::fromLatin1(key)).value_or(""));
    };
    // The order matches fillInScript's parameters: details, saved name, saved e-mail.
    call(fillInScript, {diagnostics_, saved("contact.name"), saved("contact.email")});
}

void ContactForm::submit(const QJsonObject& form) {
    const QJsonObject payload = ContactSubmission::payload(form, diagnostics_);
    // The flag goes up before the endpoint check, so the failure without an endpoint also goes
    // through finish() and lowers it.
    setSending(true);
    if (!options_.endpoint) return finish(ContactSubmission::noEndpoint());
    Background::run(
        this,
        [endpoint = *options_.endpoint,
         body = QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString(),
         timeout = options_.timeout] { return ContactSubmission::send(endpoint, body, timeout); },
        [this](const Result<long>& status) {
            // A result without a value counts as no connection; a status is judged by
            // ContactSubmission::answered().
            finish(status.hasValue() ? ContactSubmission::answered(status.value())
                                     : ContactSubmission::notConnected());
        });
}

void ContactForm::finish(const ContactSubmission::Outcome& outcome) {
    // The page is told the outcome before the flag drops and messages are taken again.
    call(QStringLiteral("finished"), {outcome.success, outcome.feedback});
    setSending(false);
}

void ContactForm::setSending(bool sending) {
    sending_ = sending;
    // Emitted on every call, even when the value does not change.
    emit sendingChanged(sending);
}

void ContactForm::setUnavailable() {
    // Only the first cause emits becameUnavailable(); a load failure after the renderer ended
    // stays silent.
    if (unavailable_) return;
    unavailable_ = true;
    emit becameUnavailable();
}

// A JSON array is a JavaScript expression: the values cross as data, so no
// text of theirs can end a string or a statement.
void ContactForm::call(const QString& function, const QJsonArray& arguments) {
    // For example, "finished" with [true, "Thanks"] runs finished.apply(null, [true,"Thanks"]); in
    // the page's main world.
    page_->runJavaScript(function + QStringLiteral(".apply(null, ") +
                             QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) +
                             QStringLiteral(");"),
                         QWebEngineScript::MainWorld);
}
