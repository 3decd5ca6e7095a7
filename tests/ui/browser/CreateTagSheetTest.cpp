#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "support/qt/Typing.h"
#include "ui/browser/BrowserFixture.h"
#include "ui/browser/CreateTagSheet.h"
#include "ui/browser/TagList.h"
#include "ui/history/CommitGraphView.h"

namespace {

// A clone of the bare "origin" whose main has two commits, "First" and
// "Second", and a tag "v1.0" on "First".
struct TagTarget {
    FixtureRepository origin = FixtureRepository::createBare("main", "origin.git");
    FixtureRepository repo = FixtureRepository::publishedClone(origin);
    std::string first = repo.head();
    std::string second = repo.commitFile("file", "2\n", "Second");

    TagTarget() { repo.git({"tag", "-a", "-m", "Released", "v1.0", first}); }
};

class CreateTagSheetTest : public BrowserTest {
protected:
    // Chooses "Create Tag…" in the graph's menu of the commit on `row`.
    CreateTagSheet* openFromGraph(int row) {
        auto* graph = view->findChild<CommitGraphView*>();
        EXPECT_NE(graph, nullptr);
        if (!graph) return nullptr;
        const QPoint at = graph->rowRect(row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, graph->viewport()->mapToGlobal(at));
        QApplication::sendEvent(graph->viewport(), &event);
        QMenu* menu = nullptr;
        for (auto* each : graph->findChildren<QMenu*>())
            if (each->isVisible()) menu = each;
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Create Tag…")) action->trigger();
        menu->close();
        return shownSheet();
    }

    CreateTagSheet* shownSheet() const {
        CreateTagSheet* found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (auto* sheet : view->findChildren<CreateTagSheet*>())
                if (sheet->isVisible()) found = sheet;
            return found != nullptr;
        });
        return found;
    }

    static QString redLine(const CreateTagSheet& sheet) { return shownText(&sheet, "error"); }

    static void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        field->del();
        typeText(field, text);
    }

    // What `git cat-file -p` shows of the tag's message.
    std::string annotation(const std::string& name) const {
        const std::string object = repo.git({"cat-file", "-p", "refs/tags/" + name});
        return object.substr(object.find("\n\n") + 2);
    }

    TagTarget target;
    const FixtureRepository& repo = target.repo;
};

TEST_F(CreateTagSheetTest, TheNameIsCheckedAsItIsTyped) {
    open(repo);
    CreateTagSheet* sheet = openFromGraph(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->target().commit.id, target.second);
    EXPECT_EQ(shownText(sheet, "commit"),
              QString::fromStdString(repo.git({"log", "-1", "--format=%h · %s"})).trimmed());

    const QString spaces = QStringLiteral(
        "Tag names cannot contain spaces. Put the release description in the annotation.");
    struct Case {
        QString typed;
        bool enabled;
        QString red;
    };
    const std::vector<Case> cases{
        {QString(), false, {}},
        {QStringLiteral("v1.4"), true, {}},
        {QStringLiteral("  v1.4 "), true, {}},
        {QStringLiteral("   "), false, {}},
        {QStringLiteral("v 1.4"), false, spaces},
        {QStringLiteral("v1.4\u00A0beta"), false, spaces},
        {QStringLiteral("v1.4\tbeta"), false, spaces},
    };
    for (const auto& c : cases) {
        sheet->nameField()->setText(c.typed);
        EXPECT_EQ(sheet->createButton()->isEnabled(), c.enabled) << c.typed.toStdString();
        EXPECT_EQ(redLine(*sheet), c.red) << c.typed.toStdString();
    }
    sheet->nameField()->setText(QStringLiteral("v1.4 beta"));
    saveScreenScreenshot(QStringLiteral("create-tag-sheet-spaces"));

    // Escape cancels: nothing is created and the window lets the target go.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->tagTarget(); }));
    EXPECT_EQ(trimmed(repo.git({"tag"})), "v1.0");
}

// The commit's subject shows as git's messages do: "bidi" U+202E "evil"
// would read "bidilive".
TEST_F(CreateTagSheetTest, TheSubjectShowsItsControlsAsEscapes) {
    const auto tip = repo.commitFile("file", "3\n", "Merge branch 'bidi\u202Eevil'\tC:\\dir");
    open(repo);
    CreateTagSheet* sheet = openFromGraph(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->target().commit.id, tip);
    EXPECT_EQ(shownText(sheet, "commit"),
              QString::fromStdString(trimmed(repo.git({"log", "-1", "--format=%h"}))) +
                  QStringLiteral(" · Merge branch 'bidi\\u202Eevil'\tC:\\dir"));
}

TEST_F(CreateTagSheetTest, TheGitLayersRefusalStaysInTheSheetUntilTheNameChanges) {
    open(repo);
    view->requestTag(workspace->graph()->value().rows.at(0).commit);
    CreateTagSheet* sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    struct Case {
        QString typed;
        std::string red;  // the start of the message
    };
    const std::vector<Case> cases{
        {QStringLiteral("-v1"), "Enter a tag name such as v1.4. A leading dash is invalid."},
        {QStringLiteral("v1..4"), "“v1..4” is not a valid Git tag name. Try a name such as v1.4."},
        // The name reads as in the lists, escaped once.
        {QStringLiteral("v1\u202E..4"),
         "“v1\\u202E..4” is not a valid Git tag name. Try a name such as v1.4."},
        {QStringLiteral("v1.0"), "fatal: tag 'v1.0' already exists"},
    };
    for (const auto& c : cases) {
        type(sheet->nameField(), c.typed);
        type(sheet->annotationField(), QStringLiteral("Kept"));
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !redLine(*sheet).isEmpty(); }))
            << c.typed.toStdString();
        EXPECT_EQ(redLine(*sheet).toStdString().rfind(c.red, 0), 0u) << redLine(*sheet).toStdString();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->isEnabled());
        EXPECT_EQ(sheet->nameField()->text(), c.typed);
        // Editing the annotation keeps the message; editing the name clears it.
        QTest::keyClicks(sheet->annotationField(), QStringLiteral("!"));
        EXPECT_FALSE(redLine(*sheet).isEmpty());
        QTest::keyClicks(sheet->nameField(), QStringLiteral("x"));
        EXPECT_EQ(redLine(*sheet), QString());
    }
    EXPECT_EQ(trimmed(repo.git({"tag"})), "v1.0");
    EXPECT_EQ(annotation("v1.0"), "Released\n");
}

TEST_F(CreateTagSheetTest, ACreatedTagIsAlwaysAnnotatedAndReadAgain) {
    open(repo);
    browser()->setTab(BrowserTab::tags);
    struct Case {
        QString typed;
        QString annotation;
        std::string name;
        std::string stored;
    };
    const std::vector<Case> cases{
        {QStringLiteral(" v2.0 "), QStringLiteral("Version 2 released"), "v2.0",
         "Version 2 released\n"},
        {QStringLiteral("v3.0"), QString(), "v3.0", "v3.0\n"},
        // Only white space is as blank as nothing.
        {QStringLiteral("v3.1"), QStringLiteral("   "), "v3.1", "v3.1\n"},
    };
    for (const auto& c : cases) {
        // The sheet deletes itself once it has closed.
        const QPointer<CreateTagSheet> sheet = openFromGraph(1);
        ASSERT_NE(sheet, nullptr) << c.name;
        type(sheet->nameField(), c.typed);
        if (!c.annotation.isEmpty()) type(sheet->annotationField(), c.annotation);
        if (c.name == "v2.0") saveScreenScreenshot(QStringLiteral("create-tag-sheet"));
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet || !sheet->isVisible(); })) << c.name;
        ASSERT_TRUE(settle());

        EXPECT_EQ(repo.git({"cat-file", "-t", "refs/tags/" + c.name}), "tag\n") << c.name;
        EXPECT_EQ(repo.revParse(c.name + "^{commit}"), target.first) << c.name;
        EXPECT_EQ(annotation(c.name), c.stored) << c.name;
        EXPECT_FALSE(view->tagTarget());
        // The window read the repository again: the new tag is listed.
        EXPECT_GE(browser()->tagList()->model().indexOf(c.name).row(), 0) << c.name;
    }
}

}  // namespace
