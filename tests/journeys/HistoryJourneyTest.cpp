#include <QPushButton>

#include "journeys/Journey.h"
#include "ui/comparison/DiffView.h"
#include "ui/history/CommitDetailView.h"
#include "ui/history/CommitGraphView.h"
#include "ui/history/FileHistoryView.h"
#include "ui/history/HistoryMatchList.h"
#include "ui/history/HistoryPatchView.h"
#include "ui/history/HistorySearchView.h"
#include "ui/history/SearchFieldPicker.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/StatePane.h"

namespace {

using testing::HasSubstr;

// src/parser.cpp is added, then 320 commits change nothing of it, then it
// is fixed, renamed to src/reader.cpp and changed under its new name: the
// commit that added it lies beyond the first page of history.
FixtureRepository parserHistory() {
    auto fixture = FixtureRepository::create("main", "tools");
    std::string stream;
    int mark = 0;
    const auto commit = [&](const std::string& subject, const std::string& parser) {
        ++mark;
        stream += "commit refs/heads/main\nmark :" + std::to_string(mark) + "\n";
        stream += "committer T <t@example.com> " + std::to_string(1'700'000'000 + 60 * mark) + " +0000\n";
        stream += "data " + std::to_string(subject.size()) + "\n" + subject + "\n";
        if (mark > 1) stream += "from :" + std::to_string(mark - 1) + "\n";
        stream += "M 100644 inline src/parser.cpp\ndata " + std::to_string(parser.size()) + "\n" + parser + "\n";
        stream += "M 100644 inline steps.txt\ndata " + std::to_string(std::to_string(mark).size() + 1) +
                  "\n" + std::to_string(mark) + "\n\n";
    };
    commit("Add the parser", "parse();\n");
    for (int step = 1; step <= 320; ++step) commit("Step " + std::to_string(step), "parse();\n");
    commit("Fix the parser", "parse(input);\n");
    fixture.git({"fast-import", "--quiet"}, stream);
    fixture.git({"reset", "-q", "--hard", "main"});
    fixture.git({"mv", "src/parser.cpp", "src/reader.cpp"});
    fixture.commit("Rename the parser to reader");
    fixture.commitFile("src/reader.cpp", "parse(input);\nread();\n", "Teach the reader");
    return fixture;
}

class HistoryJourney : public Journey {
protected:
    // Opens the history window from the header's search button.
    HistorySearchView* openSearch() {
        if (!click(shown<PlainButton>("searchHistory"))) return nullptr;
        HistorySearchView* window = nullptr;
        (void)waitUntil("the history window", [&] { return (window = shownWindow<HistorySearchView>()); });
        return window;
    }

    // Types `text` into the window's search field and waits for its matches.
    QStringList search(HistorySearchView* window, const QString& text) {
        if (!type(window->searchField(), text)) return {};
        (void)waitUntil("the search's matches", [&] {
            return window->content()->text() != QStringLiteral("Reading history…") &&
                   !rowTexts(window->list()).isEmpty();
        });
        return rowTexts(window->list());
    }

    // Chooses the match that says `subject` and "Show in graph".
    Assertion showInGraph(HistorySearchView* window, const QString& subject) {
        QPointer<HistorySearchView> guarded = window;
        if (auto chosen = clickRow(window->list(), rowWithText(window->list(), subject)); !chosen)
            return chosen;
        if (auto shown = click(window->findChild<QPushButton*>("showInGraph")); !shown) return shown;
        return waitUntil("the history window closing", [&] { return !guarded || !guarded->isVisible(); });
    }

    // The selected graph row's subject as the details show it, once the
    // graph has selected it and scrolled it into view.
    QString revealed() const {
        CommitGraphView* view = graph();
        auto* details = shown<CommitDetailView>("commitDetails");
        if (!view || !details) return {};
        const QString subject = textOf(details, "subject");
        const int row = graphRow(subject);
        const auto [first, end] = view->rowsInView();
        if (row < 0 || !view->isSelected(row) || row < first || row >= end) return {};
        return subject;
    }
};

// Searches by message and by path reveal their commits in the main graph,
// reading further pages for an old one; a file's history follows a rename.
TEST_F(HistoryJourney, SearchRevealAndFollowAFileAcrossARename) {
    const auto repository = parserHistory();
    const std::string references = git(repository, {"show-ref", "--head"});
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 300)) << "the first page";
    EXPECT_EQ(graphRow(QStringLiteral("Add the parser")), -1);

    // By message.
    HistorySearchView* window = openSearch();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(textOf(window, "title"), "Search history");
    EXPECT_EQ(search(window, QStringLiteral("parser")),
              (QStringList{"Rename the parser to reader", "Fix the parser", "Add the parser"}));
    picture(QStringLiteral("8-search-by-message"));
    ASSERT_TRUE(showInGraph(window, QStringLiteral("Fix the parser")));
    EXPECT_TRUE(shows([&] { return revealed(); }, QString("Fix the parser")));

    // An old commit: the graph reads on until it holds it.
    window = openSearch();
    ASSERT_NE(window, nullptr);
    ASSERT_THAT(search(window, QStringLiteral("parser")), testing::Contains(QString("Add the parser")));
    ASSERT_TRUE(showInGraph(window, QStringLiteral("Add the parser")));
    EXPECT_TRUE(shows([&] { return revealed(); }, QString("Add the parser")));
    EXPECT_GT(graphRows().size(), 300);
    picture(QStringLiteral("8-revealed-beyond-the-first-page"));

    // By path.
    window = openSearch();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(click(window->picker()));
    ASSERT_TRUE(click(window->picker()->option(Git::HistoryField::path)));
    EXPECT_EQ(window->picker()->text(), "File path");
    EXPECT_EQ(search(window, QStringLiteral("reader")),
              (QStringList{"Teach the reader", "Rename the parser to reader"}));
    ASSERT_TRUE(showInGraph(window, QStringLiteral("Teach the reader")));
    EXPECT_TRUE(shows([&] { return revealed(); }, QString("Teach the reader")));

    // The history of src/reader.cpp, from the commit's changed files.
    auto* details = shown<CommitDetailView>("commitDetails");
    ASSERT_TRUE(waitUntil("the changed files", [&] {
        return rowWithText(details->fileList(), QStringLiteral("src/reader.cpp")).isValid();
    }));
    QListView* files = details->fileList();
    const QModelIndex reader = rowWithText(files, QStringLiteral("src/reader.cpp"));
    ASSERT_TRUE(chooseFromContextMenu(files->viewport(), files->visualRect(reader).center(),
                                      QStringLiteral("Show File History…")));
    QPointer<HistorySearchView> history;
    ASSERT_TRUE(waitUntil("the file's history", [&] { return (history = shownWindow<HistorySearchView>()); }));
    EXPECT_EQ(textOf(history, "title"), "File history");
    EXPECT_EQ(textOf(history, "path"), "src/reader.cpp");
    ASSERT_TRUE(shows([&] { return history ? rowTexts(history->list()) : QStringList(); },
                      QStringList{"Teach the reader", "Rename the parser to reader", "Fix the parser", "Add the parser"}));
    const auto fileLine = [&](const QString& subject) {
        return rowWithText(history->list(), subject).data(HistoryMatchModel::FileLineRole).toString();
    };
    EXPECT_EQ(fileLine(QStringLiteral("Rename the parser to reader")), "src/parser.cpp → src/reader.cpp");
    EXPECT_EQ(fileLine(QStringLiteral("Add the parser")), "src/parser.cpp");
    ASSERT_TRUE(clickRow(history->list(), rowWithText(history->list(), QStringLiteral("Fix the parser"))));
    const auto patch = [&]() -> std::string {
        auto* shownPatch = history ? qobject_cast<HistoryPatchView*>(history->fileHistory()->change()) : nullptr;
        auto* diff = shownPatch ? shownPatch->findChild<DiffView*>() : nullptr;
        return diff ? diff->diff() : std::string();
    };
    ASSERT_TRUE(waitUntil("the change to the file", [&] { return !patch().empty(); }));
    EXPECT_THAT(patch(), HasSubstr("-parse();\n+parse(input);\n"));
    picture(QStringLiteral("8-file-history"));
    ASSERT_TRUE(click(history->findChild<QPushButton*>("close")));
    ASSERT_TRUE(waitUntil("the file's history closing", [&] { return !history || !history->isVisible(); }));

    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"show-ref", "--head"}), references);
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

}  // namespace
