#include <gmock/gmock.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <fstream>

#include "support/qt/Screenshot.h"
#include "support/qt/TestBundle.h"
#include "ui/kit/WrappingText.h"
#include "ui/support/AboutSheet.h"

namespace {

using testing::ElementsAre;

class AboutSheetTest : public testing::Test {
protected:
    void SetUp() override {
        bundle = TestBundle::make(TestBundle::textEntry("CFBundleShortVersionString", "1.4") +
                                  TestBundle::textEntry("CFBundleVersion", "10") +
                                  TestBundle::textEntry("TarnwickReleaseDate", "2025-03-07"));
    }
    void TearDown() override {
        sheet.reset();
        TestBundle::reset();
    }

    void addNotes(const std::string& name, const std::string& text) {
        const auto folder = bundle / "Contents" / "Resources" / "ReleaseNotes";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    AboutSheet& open() {
        sheet = std::make_unique<AboutSheet>([this] { ++checks; });
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return *sheet;
    }

    QListWidget* list() const { return sheet->findChild<QListWidget*>(QStringLiteral("releases")); }
    QScrollArea* notes() const { return sheet->findChild<QScrollArea*>(QStringLiteral("notes")); }

    QString label(const char* name) const {
        return sheet->findChild<QLabel*>(QString::fromUtf8(name))->text();
    }

    // The texts of the notes pane of that name, top to bottom.
    QStringList pane(const char* name) const {
        QStringList texts;
        for (auto* text : notes()->widget()->findChildren<WrappingLabel*>(QString::fromUtf8(name)))
            texts << text->text();
        return texts;
    }

    QStringList rows() const {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row) texts << list()->item(row)->text();
        return texts;
    }

    void click(int row) {
        QListWidget* releases = list();
        QTest::mouseClick(releases->viewport(), Qt::LeftButton, {},
                          releases->visualItemRect(releases->item(row)).center());
    }

    QPushButton* button(const QString& text) const {
        for (auto* candidate : sheet->findChildren<QPushButton*>())
            if (candidate->text() == text) return candidate;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // A screen with room for the full size.
    Sheet::ScopedVisibleArea screen{QSize(1440, 900)};
    std::filesystem::path bundle;
    std::unique_ptr<AboutSheet> sheet;
    int checks = 0;
};

TEST_F(AboutSheetTest, StepsThroughTheReleasesEachShownFromItsTop) {
    std::string longNotes = "# Fixes\n";
    for (int item = 0; item < 60; ++item) longNotes += "Fix number " + std::to_string(item) + "\n";
    addNotes("1.4-9.txt", longNotes);
    addNotes("1.4-10.txt", "Leading line\n# New\nA <b>bold</b> claim\n#Not a heading\n# Empty\n");
    addNotes("1.3-7.txt", "# Older\n" + longNotes);
    addNotes("notes.txt", "# Skipped\n");

    open();
    EXPECT_EQ(sheet->size(), QSize(760, 490));
    EXPECT_EQ(label("version"), "Version 1.4 (build 10)\nRelease date: 07-Mar-25");
    EXPECT_EQ(rows(), (QStringList{"1.4 · Build 10", "1.4 · Build 9", "1.3 · Build 7"}));

    // Shown with the newest release selected; its text as written.
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(sheet->selection(), "1.4-10");
    EXPECT_EQ(label("notesTitle"), "What’s new in 1.4 · Build 10");
    EXPECT_EQ(pane("heading"), (QStringList{"Changes", "New", "Empty"}));
    EXPECT_EQ(pane("item"), (QStringList{"Leading line", "A <b>bold</b> claim", "#Not a heading"}));

    click(1);
    EXPECT_EQ(sheet->selection(), "1.4-9");
    EXPECT_EQ(label("notesTitle"), "What’s new in 1.4 · Build 9");
    EXPECT_EQ(pane("item").size(), 60);
    QScrollBar* scroll = notes()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());

    click(2);
    EXPECT_EQ(label("notesTitle"), "What’s new in 1.3 · Build 7");
    EXPECT_GT(notes()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(notes()->verticalScrollBar()->value(), 0);

    // No row selected: the pane falls back to the first release.
    list()->clearSelection();
    EXPECT_EQ(sheet->selection(), std::nullopt);
    EXPECT_EQ(label("notesTitle"), "What’s new in 1.4 · Build 10");

    // Shown again after choosing an older release: the newest is selected again.
    click(1);
    sheet->hide();
    sheet->show();
    EXPECT_EQ(sheet->selection(), "1.4-10");
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(label("notesTitle"), "What’s new in 1.4 · Build 10");
}

// Every text of the pane lies whole within the pane: a token longer than a
// line is broken inside it, and a title with room beside it keeps one line.
TEST_F(AboutSheetTest, NotesWrapWithinThePaneAndLongTokensBreak) {
    const std::string token = "src/ui/support/" + std::string(180, 'x') + ".cpp";
    addNotes("1.4-10.txt", "# Fixes\nShort item\nA path " + token + " no longer clips its release\nLast item\n");
    addNotes("1.4-9.txt", "\n");
    open();
    saveScreenshot(sheet.get(), QStringLiteral("about-long-token"));
    const int paneWidth = notes()->viewport()->width();
    ASSERT_GT(paneWidth, 300);
    const auto texts = notes()->widget()->findChildren<WrappingLabel*>();
    ASSERT_EQ(texts.size(), 5);
    for (WrappingLabel* text : texts) {
        SCOPED_TRACE(text->text().toStdString());
        EXPECT_LE(text->mapTo(notes()->viewport(), QPoint(text->width(), 0)).x(), paneWidth);
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    }
    // The long item takes several lines.
    EXPECT_GT(texts[3]->height(), 2 * texts[3]->fontMetrics().height());

    click(1);
    saveScreenshot(sheet.get(), QStringLiteral("about-release-without-groups"));
    auto* title = notes()->widget()->findChild<WrappingLabel*>(QStringLiteral("notesTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("What’s new in 1.4 · Build 9"));
    EXPECT_LT(title->height(), 2 * title->fontMetrics().height());
}

TEST_F(AboutSheetTest, ReleasesSharingAnIdentityShowTheFirstOfThem) {
    addNotes("2.0-007.txt", "# First\nZeros\n");
    addNotes("2.0-7.txt", "# Second\nPlain\n");
    open();
    EXPECT_EQ(rows(), (QStringList{"2.0 · Build 7", "2.0 · Build 7"}));
    click(1);
    EXPECT_EQ(pane("heading"), (QStringList{"First"}));
}

TEST_F(AboutSheetTest, CheckForUpdatesKeepsTheSheetOpenAndReturnCloses) {
    addNotes("1.4-10.txt", "# New\nThing\n");
    open();
    QPushButton* check = button(QStringLiteral("Check for Updates…"));
    QPushButton* close = button(QStringLiteral("Close"));
    EXPECT_TRUE(close->isDefault());
    EXPECT_FALSE(check->isDefault());
    EXPECT_FALSE(check->autoDefault());

    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(sheet->isVisible());

    // Return goes to Close even while the check button has the focus.
    check->setFocus();
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AboutSheetTest, WithoutUsableNotesOnlyTheHeaderAndButtonsShow) {
    for (const bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "folder with unusable files" : "no folder");
        if (folderExists) addNotes("notes.txt", "# No build\n");
        open();
        EXPECT_EQ(sheet->width(), 410);
        EXPECT_EQ(list(), nullptr);
        EXPECT_EQ(notes(), nullptr);
        EXPECT_EQ(label("title"), "About Tarnwick");
        EXPECT_EQ(label("version"), "Version 1.4 (build 10)\nRelease date: 07-Mar-25");
        EXPECT_EQ(sheet->selection(), std::nullopt);
        QTest::mouseClick(button(QStringLiteral("Check for Updates…")), Qt::LeftButton);
        EXPECT_TRUE(sheet->isVisible());
    }
    EXPECT_EQ(checks, 2);
}

}  // namespace
