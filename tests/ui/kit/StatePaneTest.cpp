#include <gtest/gtest.h>

#include <QLabel>
#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QPointer>
#include <QProgressBar>

#include "support/qt/QtPrinters.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/StatePane.h"

namespace {

QString shownTitle(const StatePane& pane) {
    for (auto* label : pane.findChildren<QLabel*>(QStringLiteral("title")))
        if (label->isVisibleTo(&pane)) return label->text();
    return {};
}

TEST(StatePane, ShowsEachStateAndKeepsTheSameContentAcrossAReading) {
    StatePane pane;
    pane.show();
    pane.showReading(QStringLiteral("Reading changes…"));
    EXPECT_EQ(pane.state(), StatePane::State::reading);
    EXPECT_EQ(shownTitle(pane), QStringLiteral("Reading changes…"));
    EXPECT_NE(pane.findChild<QProgressBar*>(), nullptr);

    pane.showUnavailable("exclamationmark.triangle", QStringLiteral("Couldn’t read changes"),
                         QStringLiteral("<b>fatal</b>"));
    EXPECT_EQ(pane.state(), StatePane::State::unavailable);
    EXPECT_EQ(shownTitle(pane), QStringLiteral("Couldn’t read changes"));

    // A failed list reading: its message alone, never read as markup.
    pane.showMessage(QStringLiteral("<b>fatal</b>: bad object"));
    EXPECT_EQ(pane.state(), StatePane::State::unavailable);
    EXPECT_EQ(shownTitle(pane), QStringLiteral("<b>fatal</b>: bad object"));
    for (auto* label : pane.findChildren<QLabel*>(QStringLiteral("title")))
        if (label->isVisibleTo(&pane)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }

    QPointer<QListView> list = new QListView;
    pane.showContent(list);
    EXPECT_EQ(pane.content(), list);
    EXPECT_TRUE(list->isVisible());

    // A reading in between hides the content; showing it again keeps the same widget.
    pane.showReading(QStringLiteral("Reading changes…"));
    EXPECT_EQ(pane.content(), nullptr);
    EXPECT_FALSE(list->isVisible());
    pane.showContent(list);
    EXPECT_EQ(pane.content(), list);
    EXPECT_TRUE(list->isVisible());

    // Other content replaces it, and the replaced widget goes.
    auto* other = new QListView;
    pane.showContent(other);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(pane.content(), other);
}

// A pane told the same notice again after every reading of its model keeps
// the one shown; another description makes a new one.
TEST(StatePane, KeepsTheNoticeShownWhenToldItAgain) {
    StatePane pane;
    pane.show();
    const QString title = QStringLiteral("Couldn’t read diff");
    pane.showUnavailable("exclamationmark.circle", title, QStringLiteral("fatal: one"));
    QPointer<EmptyState> shown = pane.findChild<EmptyState*>();
    pane.showUnavailable("exclamationmark.circle", title, QStringLiteral("fatal: one"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown.isNull());

    pane.showUnavailable("exclamationmark.circle", title, QStringLiteral("fatal: two"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(pane.text(), title);
}

}  // namespace
