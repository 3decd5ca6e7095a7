/*
 * Exercises the contact sheet, whose form is a bundled web page in a QWebEngineView. The sheet
 * fills the page with diagnostics and the stored identity, and sends the form as JSON to a
 * loopback server. The helpers drive the page through runJavaScript. evaluate blocks until each
 * script answers. type fires input events. post sends messages the way the page's own script does.
 * click delivers a real mouse click to the view's focus proxy. Each test opens the sheet through
 * open(), which waits for #details to show the expected diagnostics before any test touches the
 * page. TearDown deletes any sheet still left.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QWebEngineView>
#include <csignal>
#include <cstdlib>

#include "app/Preferences.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "support/qt/Screenshot.h"
#include "support/qt/TestBundle.h"
#include "ui/kit/EmptyState.h"
#include "ui/support/contact/ContactSheet.h"

namespace {

using namespace std::chrono_literals;

// Before the application exists. Chromium's sandbox cannot start as root, nor
// in most containers; the tests load nothing but the bundled page.
const bool webEngineReady = [] {
    // This runs during static initialisation, before any QApplication is built, as both settings
    // require. With overwrite set to 0, a sandbox setting already present in the environment is
    // kept.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0) == 0;
}();

// The page's path is supplied by the build as a macro.
const std::filesystem::path bundledPage = TARNWICK_TEST_CONTACT_PAGE;

// The text as a JavaScript string literal.
QString literal(const QString& text) {
    // Encodes a one-element JSON array and drops its brackets, leaving a quoted, escaped string
    // that JavaScript also accepts. For example, a"b becomes ["a\"b"], which is then cut to
    // "a\"b".
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// What `script` evaluates to in the page.
QVariant evaluate(QWebEnginePage* page, const QString& script) {
    // The result is held in a shared_ptr because the callback may fire after a time-out, when this
    // function has already returned. It then writes to storage that is still alive.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    // A time-out records a failure but still returns an invalid QVariant, so the test goes on and
    // fails at its own checks.
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 10000))
        ADD_FAILURE() << "no answer to " << script.toStdString();
    return result->value_or(QVariant());
}

QString text(QWebEnginePage* page, const char* selector, const char* property = "value") {
    // Optional chaining makes a missing element give an empty result instead of a script error.
    return evaluate(page, QStringLiteral("document.querySelector('%1')?.%2").arg(QLatin1String(selector),
                                                                               QLatin1String(property)))
        .toString();
}

// Types `value` into the field as a person would: the page hears an input event.
void type(QWebEnginePage* page, const char* selector, const QString& value) {
    // Dispatching input lets the page's listeners react, for example by storing the name or
    // address.
    evaluate(page, QStringLiteral("(function (field) { field.value = %1; "
                                  "field.dispatchEvent(new Event('input')); return true; })"
                                  "(document.querySelector('%2'))")
                       .arg(literal(value), QLatin1String(selector)));
}

// Posts a message as the page's own script would.
void post(QWebEnginePage* page, const QString& name, const QString& bodyExpression) {
    // The body is pasted in as raw script, so callers can pass object literals, bare strings or
    // malformed shapes. The trailing true gives evaluate an answer to wait for.
    evaluate(page, QStringLiteral("tarnwick.post(%1, %2); true").arg(literal(name), bodyExpression));
}

// A body that is not a JSON object gives an empty object.
QJsonObject json(const std::string& body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

// Defaults used by send. Tests override single fields with designated initialisers.
struct Form {
    QString type = QStringLiteral("Asking a question");
    QString name = QStringLiteral("Ann Example");
    QString email = QStringLiteral("ann@example.com");
    QString message = QStringLiteral("Hello");
};

class ContactSheetTest : public testing::Test {
protected:
    void SetUp() override {
        // These entries produce the version, build and release-date lines expected in
        // `diagnostics`.
        TestBundle::make(TestBundle::textEntry("CFBundleShortVersionString", "1.4") +
                         TestBundle::textEntry("CFBundleVersion", "212") +
                         TestBundle::textEntry("TarnwickReleaseDate", "2025-03-07"));
        window.setGeometry(0, 0, 800, 820);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // sheet is a QPointer, so it is already null when the sheet deleted itself on close, and
        // deleting null does nothing.
        delete sheet.data();
        TestBundle::reset();
    }

    // With no endpoint, the sheet has no support address to send to. chooseImage ignores its
    // parent widget, counts each call, and returns whatever `chosen` holds at that moment. That is
    // none until a test sets it.
    ContactForm::Options options(std::optional<std::string> endpoint) {
        return {.page = bundledPage,
                .endpoint = std::move(endpoint),
                .timeout = 5s,
                .chooseImage = [this](QWidget*) {
                    ++choices;
                    return chosen;
                }};
    }

    // Opens the sheet and waits for the page to be filled in.
    ContactSheet* open(ContactForm::Options options) {
        // Overwrites the pointer, so any earlier sheet must already be closed and deleted.
        sheet = new ContactSheet(preferences, std::move(options), &window);
        // Closing deletes the sheet and nulls `sheet`. Several tests rely on that.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // An unavailable form has no page to wait on.
        if (!sheet->form()->unavailable()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return text(page(), "#details", "textContent") == diagnostics; },
                                        30000));
        }
        return sheet;
    }

    ContactPage* page() const { return sheet->form()->page(); }

    void send(const Form& form) {
        // Sets every field directly, without input events, then presses #send from script.
        evaluate(page(), QStringLiteral("document.querySelector('#type').value = %1;"
                                        "document.querySelector('#person').value = %2;"
                                        "document.querySelector('#email').value = %3;"
                                        "document.querySelector('#message').value = %4;"
                                        "document.querySelector('#send').click(); true")
                             .arg(literal(form.type), literal(form.name), literal(form.email),
                                  literal(form.message)));
    }

    // Waits for the page to show this feedback; its tone: "good" or "bad".
    bool shows(const QString& feedback, const QString& tone) {
        // Passes only when both the text and the className match, within 30 seconds.
        return QTest::qWaitFor(
            [&] {
                return text(page(), "#feedback", "textContent") == feedback &&
                       text(page(), "#feedback", "className") == tone;
            },
            30000);
    }

    // The key goes to the focus proxy, the widget that takes input for the web view, just as a key
    // pressed inside the page would.
    void pressEscape() { QTest::keyClick(sheet->form()->view()->focusProxy(), Qt::Key_Escape); }

    // A person's click on the page's button: the page may open the image
    // chooser only on one.
    void click(const char* selector) {
        // The centre of the element's bounding rectangle is used as a point in the focus proxy's
        // widget coordinates.
        const QVariantList box = evaluate(page(), QStringLiteral(
            "(function (r) { return [r.x + r.width / 2, r.y + r.height / 2]; })"
            "(document.querySelector('%1').getBoundingClientRect())").arg(QLatin1String(selector))).toList();
        // A missing element makes the script throw, so evaluate gives no list and this assertion
        // stops the click.
        ASSERT_EQ(box.size(), 2);
        QTest::mouseClick(sheet->form()->view()->focusProxy(), Qt::LeftButton, {},
                          QPoint(box[0].toInt(), box[1].toInt()));
    }

    int shownImages() {
        return evaluate(page(), QStringLiteral("document.querySelectorAll('#thumbnails img').length")).toInt();
    }

    // A small PNG file to choose.
    static std::filesystem::path imageFile() {
        // A 6×6 red PNG. Its file name, dot.png, is expected in the request.
        const auto file = TestEnvironment::makeFolder("image") / "dot.png";
        QImage dot(6, 6, QImage::Format_RGB32);
        dot.fill(Qt::red);
        EXPECT_TRUE(dot.save(QString::fromStdString(file.string())));
        return file;
    }

    // The question asked before the form's content is discarded, once shown;
    // none when the sheet closed without asking.
    QMessageBox* discardQuestion() {
        // Polls for up to 5 seconds and stops early once the sheet is gone. It returns the last
        // visible message box found among the sheet's children, or null if none appeared.
        QMessageBox* shown = nullptr;
        QTest::qWaitFor([&] {
            if (!sheet) return true;
            for (auto* box : sheet->findChildren<QMessageBox*>())
                if (box->isVisible()) shown = box;
            return shown != nullptr;
        }, 5000);
        return shown;
    }

    bool closes() {
        // A local QPointer, so the wait sees the sheet's deletion as well as its hiding.
        QPointer<ContactSheet> closing = sheet;
        return QTest::qWaitFor([&] { return !closing || !closing->isVisible(); }, 5000);
    }

    // Must match the bundle entries written in SetUp, followed by the system's product name.
    const QString diagnostics = QStringLiteral("Version 1.4 (build 212)\nRelease date: 07-Mar-25\n") +
                                QSysInfo::prettyProductName();
    // Shared with every sheet opened in a test, so stored values carry over from one open to the
    // next.
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    QWidget window;
    QPointer<ContactSheet> sheet;
    std::optional<QString> chosen;
    int choices = 0;
};

TEST_F(ContactSheetTest, FillsInTheDiagnosticsAndTheLastIdentityAndStoresWhatIsTyped) {
    open(options(std::nullopt));
    EXPECT_EQ(text(page(), "#person"), QString());
    EXPECT_EQ(text(page(), "#email"), QString());

    type(page(), "#person", QStringLiteral("Ann Example"));
    type(page(), "#email", QStringLiteral("ann@example.com"));
    // Waits on the address because it is typed last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preferences->string("contact.email").has_value(); }));
    EXPECT_EQ(preferences->string("contact.name"), "Ann Example");
    EXPECT_EQ(preferences->string("contact.email"), "ann@example.com");

    // Messages that are not a name or an address store nothing; an empty
    // address is stored as empty.
    for (const char* body : {R"({field: "phone", value: "123"})", R"({field: "name"})",
                             R"({field: "name", value: 5})", R"({field: "name", value: "X", extra: 1})",
                             R"("name")", R"(["name", "X"])", R"({field: "email", value: ""})"})
        post(page(), QStringLiteral("contactIdentity"), QString::fromLatin1(body));
    // The empty address is posted last, so once it is stored the earlier messages have been
    // handled. Only then is the name checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preferences->string("contact.email") == ""; }));
    EXPECT_EQ(preferences->string("contact.name"), "Ann Example");

    // The next presentation fills in what was stored.
    sheet->accept();
    ASSERT_TRUE(closes());
    // Reopening with the same preferences restores the name and the stored empty address.
    open(options(std::nullopt));
    EXPECT_EQ(text(page(), "#person"), QStringLiteral("Ann Example"));
    EXPECT_EQ(text(page(), "#email"), QString());
    saveScreenshot(sheet, QStringLiteral("contact-sheet"));

    // A problem report shows the diagnostics that go with it.
    evaluate(page(), QStringLiteral("(function (topic) { topic.value = 'Reporting a problem'; "
                                    "topic.dispatchEvent(new Event('change')); return true; })"
                                    "(document.querySelector('#type'))"));
    // Choosing a problem report reveals the diagnostics section.
    EXPECT_FALSE(
        evaluate(page(), QStringLiteral("document.querySelector('#diagnostics').hidden")).toBool());
    EXPECT_EQ(text(page(), "#details", "textContent"), diagnostics);
    // For the picture only: the page's next frame reaches the view a little later.
    if (std::getenv("TARNWICK_SCREENSHOTS")) QTest::qWait(500);
    saveScreenshot(sheet, QStringLiteral("contact-sheet-diagnostics"));
}

TEST_F(ContactSheetTest, NamesThatLookLikeScriptRoundTripUnchanged) {
    // Pasted into script text, any of these would end the string and run the rest.
    const QString name = QStringLiteral(
        "O'Brien \"Ann\" \\ </script><script>window.injected = 1</script>'; window.injected = 2; '"
        "\"; window.injected = 3; \"\u2028${window.injected = 4}`");
    // Stored before the sheet opens, so the page is filled in from it.
    preferences->setString("contact.name", name.toStdString());
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{.status = 200}; });
    open(options(server.url("/contactSupport")));

    EXPECT_EQ(text(page(), "#person"), name);
    // Typed back, stored and sent as it stands.
    type(page(), "#person", name + QStringLiteral("!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preferences->string("contact.name") == (name + "!").toStdString(); }));
    // Only the name is overridden; the other fields keep the Form defaults.
    send({.name = name});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(json(server.requests()[0].body).value(QStringLiteral("name")).toString(), name);
    // None of the fragments in the name ran as script.
    EXPECT_EQ(evaluate(page(), QStringLiteral("typeof window.injected")), QVariant(QStringLiteral("undefined")));
}

struct AnswerCase {
    const char* name;
    std::optional<int> status;  // none: no answer at all
    bool success;
    QString feedback;
};

// Lets googletest print a case by its name.
void PrintTo(const AnswerCase& answer, std::ostream* out) { *out << answer.name; }

class ContactAnswers : public ContactSheetTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ContactAnswers, SendTheFormAsJsonAndTellThePage) {
    const AnswerCase& answer = GetParam();
    // A status answers at once; without one the server stalls past the time-out.
    LoopbackServer server([&](const LoopbackServer::Request&) {
        // With no status, the reply is held for 60 seconds, far past the 500 ms time-out set
        // below.
        return answer.status ? LoopbackServer::Reply{.status = *answer.status, .body = "{}"}
                             : LoopbackServer::Reply{.delay = 60s};
    });
    auto opened = options(server.url("/contactSupport"));
    // A short time-out keeps the no-answer case quick.
    opened.timeout = 500ms;
    open(std::move(opened));

    send({.type = QStringLiteral("Reporting a problem"), .message = QStringLiteral("It broke.\nTwice.")});
    ASSERT_TRUE(shows(answer.feedback, answer.success ? QStringLiteral("good") : QStringLiteral("bad")));
    EXPECT_FALSE(sheet->form()->sending());
    // Sending has finished, so dismissing the sheet is allowed again.
    EXPECT_FALSE(sheet->dismissalBlocked());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/contactSupport");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The images array is empty here. The diagnostics are included because this is a problem
    // report.
    EXPECT_EQ(json(request.body), (QJsonObject{{"type", "Reporting a problem"},
                                               {"name", "Ann Example"},
                                               {"email", "ann@example.com"},
                                               {"message", "It broke.\nTwice."},
                                               {"images", QJsonArray()},
                                               {"diagnostics", diagnostics}}));
    // A success clears the message; a failure keeps it for another try.
    EXPECT_EQ(text(page(), "#message"), answer.success ? QString() : QStringLiteral("It broke.\nTwice."));
}

// Of the listed statuses, only 200 and 202 count as success. 201 and 500 get the same general
// failure text. The last argument names each instance after its case, such as "ok".
INSTANTIATE_TEST_SUITE_P(
    Statuses, ContactAnswers,
    testing::Values(
        AnswerCase{"ok", 200, true, QStringLiteral("Your message has been received. We’ll email you a confirmation.")},
        AnswerCase{"accepted", 202, true,
                   QStringLiteral("Your message has been received. We’ll email you a confirmation.")},
        AnswerCase{"created", 201, false, QStringLiteral("We couldn’t accept your message. Please try again.")},
        AnswerCase{"badRequest", 400, false,
                   QStringLiteral("Please check your name, email and message (up to eight images).")},
        AnswerCase{"tooLarge", 413, false,
                   QStringLiteral("Your message is too large. Please remove or resize an image.")},
        AnswerCase{"tooMany", 429, false,
                   QStringLiteral("You’ve sent several messages. Please try again in an hour.")},
        AnswerCase{"serverError", 500, false, QStringLiteral("We couldn’t accept your message. Please try again.")},
        AnswerCase{"noAnswer", std::nullopt, false, QStringLiteral("Couldn’t connect. Please try again.")}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(ContactSheetTest, RefusedConnectionsAndAMissingSupportHostFailClearly) {
    RefusingPort refusing;
    // The endpoint is a host whose port refuses connections.
    open(options("http://" + refusing.host() + "/contactSupport"));
    send({});
    EXPECT_TRUE(shows(QStringLiteral("Couldn’t connect. Please try again."), QStringLiteral("bad")));
    sheet->accept();
    ASSERT_TRUE(closes());

    // No host configured: the page hears so at once and nothing is sent anywhere.
    open(options(std::nullopt));
    send({});
    EXPECT_TRUE(shows(QStringLiteral("This copy of Tarnwick has no support address, so messages can’t be sent."),
                      QStringLiteral("bad")));
    // Sending never started, so it is already over.
    EXPECT_FALSE(sheet->form()->sending());
}

TEST_F(ContactSheetTest, OnlyAProblemReportCarriesTheDiagnostics) {
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{.status = 200}; });
    open(options(server.url("/contactSupport")));

    // A problem report carries the sheet's own diagnostics in place of the forged ones. Any other
    // type, a missing type or a non-string type carries none. An absent key and an empty string
    // both read back as an empty QString here.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral(R"({type: "Reporting a problem", diagnostics: "forged"})"), diagnostics},
        {QStringLiteral(R"({type: "Asking a question", diagnostics: "forged"})"), QString()},
        {QStringLiteral(R"({message: "no type"})"), QString()},
        {QStringLiteral(R"({type: 7})"), QString()},
    };
    for (std::size_t at = 0; at < cases.size(); ++at) {
        post(page(), QStringLiteral("contact"), cases[at].first);
        // Each post adds exactly one request.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == at + 1; }));
        // Waits for sending to finish before the next post, because messages posted during a send
        // are held back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->form()->sending(); }));
        EXPECT_EQ(json(server.requests()[at].body).value(QStringLiteral("diagnostics")).toString(), cases[at].second)
            << cases[at].first.toStdString();
    }
}

TEST_F(ContactSheetTest, StaysOpenWhileSendingAndClosesWhenIdle) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        // The delay keeps the request in flight while the test tries to close the sheet.
        return LoopbackServer::Reply{.status = 200, .delay = 1500ms};
    });
    open(options(server.url("/contactSupport")));

    send({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }));
    ASSERT_TRUE(sheet->form()->sending());
    // Neither Escape nor close() ends the sheet while it is sending.
    pressEscape();
    sheet->close();
    // Every message waits out the submission, the page's "close" too.
    post(page(), QStringLiteral("contact"), QStringLiteral(R"("close")"));
    post(page(), QStringLiteral("contactIdentity"), QStringLiteral(R"({field: "name", value: "Later"})"));
    post(page(), QStringLiteral("contact"), QStringLiteral(R"({type: "Asking a question"})"));
    // Gives the held messages a chance to act. None has, as the next checks show.
    QTest::qWait(200);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(preferences->string("contact.name").has_value());

    ASSERT_TRUE(shows(QStringLiteral("Your message has been received. We’ll email you a confirmation."),
                      QStringLiteral("good")));
    // After the reply, the sheet is still open and no second request was made, though a close and
    // another form were posted during the send.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(sheet->isVisible());
    pressEscape();
    EXPECT_TRUE(closes());
}

TEST_F(ContactSheetTest, ThePageOrTheWindowCloseItWhileIdle) {
    open(options(std::nullopt));
    QSignalSpy finished(sheet.data(), &QDialog::finished);
    post(page(), QStringLiteral("contact"), QStringLiteral(R"("close")"));
    ASSERT_TRUE(closes());
    // The first finished signal carries Accepted when the page itself asks to close.
    EXPECT_EQ(finished.value(0).value(0).toInt(), QDialog::Accepted);

    open(options(std::nullopt));
    // Closing the window with an idle, empty form closes the sheet without asking.
    sheet->close();
    EXPECT_TRUE(closes());
}

// Escape, the window's close button or the page's Cancel: an empty form
// closes at once; one that holds a message or an image asks first, and
// Return keeps it.
TEST_F(ContactSheetTest, LeavingAFormThatHoldsAMessageOrAnImageAsksFirst) {
    open(options(std::nullopt));
    pressEscape();
    ASSERT_TRUE(closes());
    // The sheet was deleted on close.
    EXPECT_EQ(sheet, nullptr);  // no question was left behind

    open(options(std::nullopt));
    click("#cancel");
    ASSERT_TRUE(closes());
    EXPECT_EQ(sheet, nullptr);

    struct Case {
        const char* name;
        std::function<void()> fill;
        std::function<void()> leave;
        QDialog::DialogCode result;
    };
    const auto typeMessage = [this] { type(page(), "#message", QStringLiteral("The graph hides a branch")); };
    // Escape and the window's close button finish the sheet as rejected; the page's Cancel
    // finishes it as accepted.
    const Case cases[] = {
        {"a typed message, Escape", typeMessage, [this] { pressEscape(); }, QDialog::Rejected},
        {"an image alone, the window's close button",
         [this] {
             // The image is chosen before the click, so the chooser hands it over at once.
             chosen = QString::fromStdString(imageFile().string());
             click("#add-image");
             ASSERT_TRUE(QTest::qWaitFor([&] { return shownImages() == 1; }));
         },
         [this] { sheet->close(); }, QDialog::Rejected},
        {"a typed message, the page's Cancel", typeMessage, [this] { click("#cancel"); }, QDialog::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(options(std::nullopt));
        c.fill();
        // Kept so the test can check the form is unchanged after Return.
        const QString message = text(page(), "#message");
        c.leave();
        QPointer<QMessageBox> question = discardQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), QStringLiteral("Discard this message?"));
        EXPECT_TRUE(sheet->isVisible());
        saveScreenScreenshot(QStringLiteral("contact-sheet-discard-question"));

        // Return keeps the form as it was: the answer comes before the
        // question goes, and the sheet is not finished.
        QSignalSpy finished(sheet.data(), &QDialog::finished);
        // Return answers the question with the choice that keeps the form.
        QTest::keyClick(question, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return question.isNull(); }));
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(text(page(), "#message"), message);

        // The question box took the focus, so the sheet is made active again before the second
        // attempt to leave.
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        c.leave();
        question = discardQuestion();
        ASSERT_NE(question, nullptr);
        // The Discard button is found by its text.
        for (auto* button : question->buttons())
            if (button->text() == QStringLiteral("Discard")) button->click();
        ASSERT_TRUE(closes());
        // The first finished signal carries the result expected for this way of leaving.
        EXPECT_EQ(finished.value(0).value(0).toInt(), c.result);
    }
}

TEST_F(ContactSheetTest, AMissingPageStillLetsThePersonLeave) {
    auto missing = options(std::nullopt);
    // The folder is new, so this page does not exist.
    missing.page = TestEnvironment::makeFolder("contact") / "Contact.html";
    open(missing);
    auto* empty = sheet->findChild<EmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    saveScreenshot(sheet, QStringLiteral("contact-sheet-unavailable"));
    // There is no web view here, so Escape goes to the sheet itself.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(closes());

    open(missing);
    // The button inside the empty state closes the sheet.
    sheet->findChild<EmptyState*>()->findChild<QPushButton*>()->click();
    EXPECT_TRUE(closes());
}

// A renderer that cannot run leaves no page to type into or to ask: the
// sheet says so and closes at once, the message typed before included.
TEST_F(ContactSheetTest, ARendererThatEndsShowsTheFormUnavailable) {
    open(options(std::nullopt));
    type(page(), "#message", QStringLiteral("The graph hides a branch"));
    const qint64 renderer = page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    // Ends the renderer process at once with a POSIX signal.
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);

    QLabel* title = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (auto* label : sheet->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("Contact form unavailable")) title = label;
        return title != nullptr;
    }, 10000));
    EXPECT_TRUE(sheet->form()->unavailable());
    saveScreenshot(sheet, QStringLiteral("contact-sheet-renderer-ended"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    // The sheet closes without asking, even though a message had been typed.
    EXPECT_TRUE(closes());
}

TEST_F(ContactSheetTest, NavigatesNowhereButThePageAndOpensNoWindows) {
    open(options(std::nullopt));
    type(page(), "#person", QStringLiteral("Still here"));
    // Each refused navigation is recorded with its address.
    QSignalSpy refused(page(), &ContactPage::navigationRefused);
    const QUrl other = QUrl::fromLocalFile(QString::fromStdString(
        (TestEnvironment::makeFolder("other") / "Other.html").string()));
    // Both an outside site and another local file are refused.
    for (const QString& address : {QStringLiteral("https://example.com/"), other.toString()}) {
        evaluate(page(), QStringLiteral("location.href = %1; true").arg(literal(address)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); })) << address.toStdString();
        EXPECT_EQ(refused.takeFirst().value(0).toUrl(), QUrl(address));
    }
    // The opener gets a window that closes at once: none was made.
    evaluate(page(), QStringLiteral("window.opened = window.open('https://example.com/'); true"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return evaluate(page(), QStringLiteral("!window.opened || window.opened.closed")).toBool();
    }));
    // The page is still the bundled one and was not reloaded, since the typed name survives.
    EXPECT_EQ(page()->url(), QUrl::fromLocalFile(QString::fromStdString(bundledPage.string())));
    EXPECT_EQ(text(page(), "#person"), QStringLiteral("Still here"));
}

TEST_F(ContactSheetTest, TheImageButtonChoosesOneImageThatIsSentAlong) {
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{.status = 200}; });
    open(options(server.url("/contactSupport")));
    const auto file = imageFile();
    QFile saved(QString::fromStdString(file.string()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray png = saved.readAll();

    // The first click finds nothing chosen: it counts as a choice but adds no image.
    click("#add-image");
    ASSERT_TRUE(QTest::qWaitFor([&] { return choices == 1; }));
    chosen = QString::fromStdString(file.string());
    click("#add-image");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownImages() == 1; }));
    EXPECT_EQ(choices, 2);
    saveScreenshot(sheet, QStringLiteral("contact-sheet-image"));

    send({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }));
    // The image is sent with its file name, its type and its bytes in base64.
    EXPECT_EQ(json(server.requests()[0].body).value(QStringLiteral("images")),
              (QJsonArray{QJsonObject{{"name", "dot.png"}, {"type", "image/png"},
                                      {"data", QString::fromLatin1(png.toBase64())}}}));
}

}  // namespace
