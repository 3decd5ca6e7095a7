#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/kit/EmptyState.h"

namespace {

TEST(EmptyState, ShowsOnlyWhatItIsGivenAndRunsItsAction) {
    EmptyState bare("", QStringLiteral("No commits yet"));
    EXPECT_EQ(bare.findChild<QLabel*>(QStringLiteral("symbol")), nullptr);
    EXPECT_EQ(bare.findChild<QLabel*>(QStringLiteral("description")), nullptr);
    EXPECT_EQ(bare.findChild<QPushButton*>(), nullptr);

    int opened = 0;
    EmptyState full("folder", QStringLiteral("Open a Git repository"), QStringLiteral("<b>not markup</b>"));
    QPushButton* action = full.addAction(QStringLiteral("Open Repository…"), [&] { ++opened; });
    EXPECT_NE(full.findChild<QLabel*>(QStringLiteral("symbol")), nullptr);
    EXPECT_EQ(full.findChild<QLabel*>(QStringLiteral("description"))->textFormat(), Qt::PlainText);
    EXPECT_TRUE(action->isDefault());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

// git's message in a column narrower than a comfortable line: every word
// wraps within the column, a path longer than a line breaks inside, and the
// block stays centred.
TEST(EmptyState, TextsWrapWithinANarrowColumn) {
    const QString message = QStringLiteral(
        "fatal: unable to read tree (4b825dc642cb6eb9a060e54bf8d69288fbee4904) in "
        "/home/someone/projects/customer-billing-service-backend/.git/modules/vendored-dependency");
    for (const int width : {250, 600}) {
        EmptyState state("exclamationmark.circle", QStringLiteral("Couldn’t read commit history"),
                         message);
        state.resize(width, 500);
        state.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&state));
        for (const char* name : {"title", "description"}) {
            auto* label = state.findChild<QLabel*>(QString::fromUtf8(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_TRUE(label->wordWrap()) << name;
            EXPECT_TRUE(state.rect().contains(label->geometry())) << name << " " << width;
            // As tall as its lines at the width it got: nothing is cut below.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << " " << width;
            EXPECT_LE(std::abs(label->geometry().center().x() - state.rect().center().x()), 1)
                << name << " " << width;
        }
        auto* description = state.findChild<QLabel*>(QStringLiteral("description"));
        EXPECT_EQ(description->text(), message);
        // A comfortable line in a wide column, the whole column in a narrow one.
        EXPECT_LE(description->width(), 420) << width;
        EXPECT_GT(description->height(), 3 * description->fontMetrics().height()) << width;
        saveScreenshot(&state, QStringLiteral("empty-state-") + QString::number(width));
    }
}

}  // namespace
