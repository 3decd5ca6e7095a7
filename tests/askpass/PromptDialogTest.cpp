/*
 * Drives the askpass prompt dialog in the test process with synthetic keys and clicks. answer runs
 * AskPass::ask as the program would, polls every 5 ms for the modal PromptDialog, hands it to the
 * case's responder, then reads back what ask wrote to a temporary file. The other tests build the
 * dialog directly and check its labels, found by object name, along with echo mode, placeholder,
 * focus and layout for each kind of git prompt.
 */
#include "askpass/PromptDialog.h"

#include <cstdio>
#include <functional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

#include "support/qt/Screenshot.h"
#include "support/ui/LayoutCheck.h"

namespace {

using AskPass::PromptDialog;

// The host whose password prompts get the token wording; prompts for any other host keep the
// generic title.
const QString webHost = QStringLiteral("github.com");

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs the prompt as the program does and answers it once it is on screen.
Outcome answer(const QString& prompt, const std::function<void(PromptDialog&)>& respond) {
    // ask writes the answer here, and reading it back after a rewind gives exactly what the
    // program would print.
    std::FILE* output = std::tmpfile();
    QTimer poll;
    // ask blocks in the dialog's own event loop, and this timer fires inside that loop. It stops
    // before responding, so a responder that leaves the dialog open is not called a second time.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<PromptDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            respond(*dialog);
        }
    });
    poll.start(5);
    Outcome outcome;
    outcome.status = AskPass::ask(prompt, webHost, output);
    std::rewind(output);
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
        outcome.output.append(buffer, n);
    }
    std::fclose(output);
    return outcome;
}

// Keys go to the window, which hands them to its focus widget like real ones.
void type(PromptDialog& dialog, const QString& text) {
    // Each character is sent as a Latin-1 key, so only Latin-1 text can be typed this way; the
    // UTF-8 test brings its text in through the clipboard instead.
    for (const QChar c : text) QTest::keyClick(dialog.windowHandle(), c.toLatin1());
}

void press(PromptDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(dialog.windowHandle(), key, modifiers);
}

// Matches on the visible button text; returns null if there is none, and the cases that click
// assume the button exists.
QPushButton* button(PromptDialog& dialog, const QString& text) {
    for (auto* candidate : dialog.findChildren<QPushButton*>()) {
        if (candidate->text() == text) return candidate;
    }
    return nullptr;
}

QString labelText(PromptDialog& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    // "(none)" stands for a missing label, so a case can expect a label's absence.
    return label ? label->text() : QStringLiteral("(none)");
}

const QString otherHostPrompt = QStringLiteral("Password for 'https://example.com': ");

struct AnswerCase {
    const char* name;
    QString prompt;
    std::function<void(PromptDialog&)> respond;
    int status;
    std::string output;
};

// Return and Enter both continue, and the answer is printed as typed, spaces included, with a
// newline added. An empty field, Escape and Cancel give status 1 and print nothing. Return still
// continues while Cancel has the focus.
TEST(PromptDialog, printsOnlyANonEmptyAnswerGivenWithContinue) {
    const AnswerCase cases[] = {
        {"spaces are kept", otherHostPrompt,
         [](auto& d) { type(d, "  tok  "); press(d, Qt::Key_Return); }, 0, "  tok  \n"},
        {"token", QStringLiteral("Password for 'https://octo@github.com': "),
         [](auto& d) { type(d, "ghp_1"); press(d, Qt::Key_Enter); }, 0, "ghp_1\n"},
        {"user name", QStringLiteral("Username for 'https://github.com': "),
         [](auto& d) { type(d, "octo"); button(d, "Continue")->click(); }, 0, "octo\n"},
        {"empty field", otherHostPrompt, [](auto& d) { press(d, Qt::Key_Return); }, 1, ""},
        {"escape", otherHostPrompt, [](auto& d) { type(d, "tok"); press(d, Qt::Key_Escape); }, 1, ""},
        {"cancel", otherHostPrompt, [](auto& d) { type(d, "tok"); button(d, "Cancel")->click(); }, 1,
         ""},
        {"return on cancel still continues", otherHostPrompt,
         [](auto& d) {
             type(d, "tok");
             button(d, "Cancel")->setFocus();
             press(d, Qt::Key_Return);
         },
         0, "tok\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = answer(c.prompt, c.respond);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.output, c.output) << c.name;
    }
}

// Ctrl+A must select the typed "old", and Ctrl+V must replace it with the clipboard text. The
// output is the UTF-8 bytes of that text.
TEST(PromptDialog, pastesAndSelectsAllByKeyboardAndPrintsUtf8) {
    QApplication::clipboard()->setText(QStringLiteral("pässwörd"));
    const Outcome outcome = answer(otherHostPrompt, [](PromptDialog& dialog) {
        type(dialog, "old");
        press(dialog, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(dialog.field()->selectedText(), QStringLiteral("old"));
        press(dialog, Qt::Key_V, Qt::ControlModifier);
        press(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "p\xC3\xA4ssw\xC3\xB6rd\n");
}

// The dialog must stay on top and start with the keyboard already in the field, so typing reaches
// it without a click.
TEST(PromptDialog, comesToTheFrontWithTheKeyboardInTheField) {
    PromptDialog dialog(otherHostPrompt, webHost);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(QApplication::focusWidget(), dialog.field());
}

struct LookCase {
    const char* name;
    QString prompt;
    QString message;
    QString informative;
    QLineEdit::EchoMode echo;
    QString placeholder;
    QString link;
};

// A username prompt for the web host keeps the generic title and normal echo, with no link. Its
// password prompts become token prompts that name the user from the address when there is one. A
// prompt for another host is shown as given, with password echo.
TEST(PromptDialog, showsTheKindOfPrompt) {
    const QString tokenText =
        QStringLiteral(" to continue. One fine-grained token can cover selected repositories or all "
                       "repositories under the same owner. To push, grant Contents read and write "
                       "access.");
    const QString tokenLink = QStringLiteral(
        "<a href=\"https://github.com/settings/personal-access-tokens\">Manage tokens on GitHub…</a>");
    const LookCase cases[] = {
        {"user name on the GitHub host", QStringLiteral("Username for 'https://github.com': "),
         QStringLiteral("Tarnwick · Git authentication"),
         QStringLiteral("Username for 'https://github.com': "), QLineEdit::Normal, {},
         QStringLiteral("(none)")},
        {"token with a user", QStringLiteral("Password for 'https://octo@github.com': "),
         QStringLiteral("GitHub personal access token"),
         QStringLiteral("Paste your token for octo") + tokenText, QLineEdit::Password,
         QStringLiteral("Personal access token"), tokenLink},
        {"token without a user", QStringLiteral("Password for 'https://github.com': "),
         QStringLiteral("GitHub personal access token"), QStringLiteral("Paste your token") + tokenText,
         QLineEdit::Password, QStringLiteral("Personal access token"), tokenLink},
        {"another host", otherHostPrompt, QStringLiteral("Tarnwick · Git authentication"),
         otherHostPrompt, QLineEdit::Password, {}, QStringLiteral("(none)")},
    };
    for (const auto& c : cases) {
        PromptDialog dialog(c.prompt, webHost);
        EXPECT_EQ(labelText(dialog, "message"), c.message) << c.name;
        EXPECT_EQ(labelText(dialog, "informative"), c.informative) << c.name;
        EXPECT_EQ(dialog.field()->echoMode(), c.echo) << c.name;
        EXPECT_EQ(dialog.field()->placeholderText(), c.placeholder) << c.name;
        EXPECT_EQ(labelText(dialog, "tokenLink"), c.link) << c.name;
    }
}

// Git names the address it asks for, however long: every kind of prompt
// shows it whole, with room for the field and the buttons.
TEST(PromptDialog, showsALongAddressWhole) {
    const QString address =
        QStringLiteral("https://settlement-engineering@git.example.com/settlement-engineering/"
                       "QuarterlySettlementReconciliationServiceWithLegacyAdaptersForEveryRegion.git");
    // Covers a username prompt, a password prompt, and a token prompt with a long user name on the
    // web host; screenshots are numbered 1 to 3.
    const QString prompts[] = {QStringLiteral("Username for '%1': ").arg(address),
                               QStringLiteral("Password for '%1': ").arg(address),
                               QStringLiteral("Password for 'https://settlement-engineering@github.com': ")};
    for (int kind = 0; kind < 3; ++kind) {
        PromptDialog dialog(prompts[kind], webHost);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(LayoutCheck::isWhole(&dialog)) << prompts[kind].toStdString();
        saveScreenshot(&dialog, QStringLiteral("askpass-prompt-%1").arg(kind + 1));
    }
}

// A prompt naming an address longer than a line shows all of it, broken
// inside the address, within the field's width.
TEST(PromptDialog, wrapsALongAddressWithinTheFieldsWidth) {
    // 150 'x' characters give the address no natural break, so wrapping has to break inside it.
    const QString prompt = QStringLiteral("Password for 'https://someone@git.example.com/") +
                           QString(150, QLatin1Char('x')) + QStringLiteral(".git': ");
    PromptDialog dialog(prompt, webHost);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    saveScreenScreenshot(QStringLiteral("askpass-long-address"));
    auto* informative = dialog.findChild<QLabel*>(QStringLiteral("informative"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->text(), prompt);
    // The label matches the field's width and is at least as tall as its text needs at that width,
    // so no line is clipped; its right edge stays inside the dialog.
    EXPECT_EQ(informative->width(), dialog.field()->width());
    EXPECT_GE(informative->height(), informative->heightForWidth(informative->width()));
    // The address spreads over several lines instead of running past the edge.
    EXPECT_GE(informative->height(), 3 * informative->fontMetrics().height());
    EXPECT_LE(informative->mapTo(&dialog, QPoint(informative->width(), 0)).x(), dialog.width());
}

}  // namespace
