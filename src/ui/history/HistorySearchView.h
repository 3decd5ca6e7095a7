#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/Background.h"
#include "app/Requests.h"
#include "app/Result.h"
#include "git/history/HistorySearch.h"
#include "ui/kit/Clock.h"
#include "ui/kit/Sheet.h"

class FileHistoryView;
class HistoryMatchModel;
class Preferences;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedLayout;
class SearchFieldPicker;
class StatePane;

// What one search asks of git.
struct HistoryQuery {
    Repository repository;
    Git::HistoryField field = Git::HistoryField::message;
    std::string term;
    // How many matches to read: one more than are shown, which tells
    // whether there are more.
    std::size_t limit = 0;
    std::optional<std::string> file;
    std::string revision;
};

// Runs on a worker thread. A stop is requested once a newer search replaces
// it or the window closes; whatever it returns then is dropped.
using HistorySearchFunction =
    std::function<std::vector<Git::HistoryMatch>(const HistoryQuery&, std::stop_token)>;

struct HistorySearchViewOptions {
    // Times the pause before a search (tests pass their own).
    std::shared_ptr<Clock> clock = Clock::system();
    HistorySearchFunction search;  // Git::historyMatches when empty
};

// The history window, a sheet over the main window for one HistoryRequest.
//
// Without a path it searches the history of all references: the "Search by"
// picker chooses the field, and the text typed is searched 220 ms after the
// last change. With a path it lists the commits that changed that file,
// followed across renames, beside the selected commit's change to it.
// Results come in pages of 100; "Show in graph" hands the selected commit to
// `reveal` and closes the window.
//
// Searches run off the main thread. Each change of the search text, the
// field or the page count starts a new run and stops the one before, whose
// git is ended and whose outcome, should it still arrive, is dropped: only
// the newest search is ever shown.
class HistorySearchView final : public Sheet {
    Q_OBJECT
public:
    using Options = HistorySearchViewOptions;

    static constexpr std::size_t pageSize = 100;
    static constexpr std::chrono::milliseconds searchPause{220};

    HistorySearchView(HistoryRequest request, std::map<std::string, std::string> branchNames,
                      std::function<void(const std::string& commitID)> reveal,
                      std::shared_ptr<Preferences> preferences, Options options = {},
                      QWidget* parent = nullptr);
    ~HistorySearchView() override;

    const HistoryRequest& request() const { return request_; }
    bool isFileHistory() const { return request_.path.has_value(); }

    // ----- state

    const QString& query() const { return query_; }
    // The query without white space at either end.
    QString term() const { return query_.trimmed(); }
    Git::HistoryField field() const;
    std::size_t limit() const { return limit_; }
    const std::vector<Git::HistoryMatch>& matches() const;
    bool more() const { return more_; }
    bool loading() const { return loading_; }
    const std::optional<std::string>& error() const { return error_; }
    const std::optional<std::string>& selection() const { return selection_; }
    // The match whose ID is the selection; null when none is.
    const Git::HistoryMatch* selected() const;

    // ----- actions

    // The search text as typed.
    void setQuery(const QString& query);
    // "Load more commits": the same search with 100 more results.
    void loadMore();
    // Selects the match with that commit ID, or nothing.
    void select(const std::optional<std::string>& id);
    // "Show in graph".
    void showInGraph();

    // ----- what the window shows

    QLineEdit* searchField() const { return searchField_; }
    SearchFieldPicker* picker() const { return picker_; }
    QListView* list() const { return list_; }
    QPushButton* loadMoreButton() const { return loadMore_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* showButton() const { return show_; }
    StatePane* content() const { return content_; }
    QLabel* errorLabel() const { return errorLabel_; }
    // The split of file-history mode; null in search mode.
    FileHistoryView* fileHistory() const { return fileHistory_; }

    void done(int result) override;

signals:
    // A search's outcome was shown, or the content changed with no search.
    void resultsShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The three things a search depends on; a run starts when they change.
    struct Key {
        QString term;
        Git::HistoryField field;
        std::size_t limit;
        bool operator==(const Key&) const = default;
    };

    QWidget* makeSearchRow();
    QWidget* makeResultsColumn();
    QWidget* makeButtonRow();

    bool hasSearch() const;
    void fieldChanged();
    void searchIfKeyChanged();
    void startRun();
    void launch(Background::Loader::Generation generation);
    void apply(Result<std::vector<Git::HistoryMatch>> outcome);
    void render();
    // Shows the selection in the list and the right pane.
    void showRows(std::vector<Git::HistoryMatch> rows);
    void showSelection(bool reread);

    HistoryRequest request_;
    std::function<void(const std::string&)> reveal_;
    std::shared_ptr<Preferences> preferences_;
    std::shared_ptr<Clock> clock_;
    HistorySearchFunction search_;

    QString query_;
    std::size_t limit_ = pageSize;
    bool more_ = false;
    bool loading_ = false;
    std::optional<std::string> error_;
    std::optional<std::string> selection_;

    std::optional<Key> runKey_;
    Background::Loader runs_;
    Clock::Pending pause_;
    std::stop_source stop_;
    // Set while the window itself changes the list's selection.
    bool selecting_ = false;

    HistoryMatchModel* model_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    SearchFieldPicker* picker_ = nullptr;
    QListView* list_ = nullptr;
    QPushButton* loadMore_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* show_ = nullptr;
    StatePane* content_ = nullptr;
    QWidget* body_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QWidget* blank_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QWidget* results_ = nullptr;
    FileHistoryView* fileHistory_ = nullptr;
};
