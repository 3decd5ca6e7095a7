#include "ui/history/HistorySearchView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Preferences.h"
#include "platform/Text.h"
#include "ui/history/FileHistoryView.h"
#include "ui/history/HistoryMatchList.h"
#include "ui/history/SearchFieldPicker.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"

namespace {

std::vector<Git::HistoryMatch> gitSearch(const HistoryQuery& query, std::stop_token stop) {
    return Git::historyMatches(query.repository, query.field, query.term, query.limit, query.file,
                               query.revision, std::move(stop));
}

QString placeholder(Git::HistoryField field) {
    if (field == Git::HistoryField::hash) return QStringLiteral("Commit ID (at least 4 characters)");
    const auto raw = Git::rawValue(field);
    return QStringLiteral("Search ") +
           QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toLower();
}

}  // namespace

HistorySearchView::HistorySearchView(HistoryRequest request,
                                     std::map<std::string, std::string> branchNames,
                                     std::function<void(const std::string&)> reveal,
                                     std::shared_ptr<Preferences> preferences, Options options,
                                     QWidget* parent)
    : Sheet(parent),
      request_(std::move(request)),
      reveal_(std::move(reveal)),
      preferences_(std::move(preferences)),
      clock_(options.clock ? std::move(options.clock) : Clock::system()),
      search_(options.search ? std::move(options.search) : HistorySearchFunction(gitSearch)) {
    setObjectName(QStringLiteral("historyWindow"));
    const QString title = isFileHistory() ? QStringLiteral("File history") : QStringLiteral("Search history");
    setWindowTitle(title);
    fitToVisibleArea(isFileHistory() ? QSize(1320, 780) : QSize(880, 650), {64, 96}, {1000, 800});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto* heading = SheetControls::titleLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    layout->addWidget(heading);

    if (isFileHistory()) {
        auto* path = plainLabel(QString::fromStdString(Text::visibleControls(*request_.path)), this);
        path->setObjectName(QStringLiteral("path"));
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(path);
    } else {
        layout->addWidget(makeSearchRow());
    }

    model_ = new HistoryMatchModel(std::move(branchNames), request_.path, this);
    QWidget* column = makeResultsColumn();

    // The content: reading, "No matching commits", or the body, which shows
    // nothing, the error, or the results.
    content_ = new StatePane(this);
    content_->setObjectName(QStringLiteral("content"));
    body_ = new QWidget;
    pages_ = new QStackedLayout(body_);
    blank_ = new QWidget;
    pages_->addWidget(blank_);
    errorLabel_ = SheetControls::errorLabel();
    errorLabel_->setObjectName(QStringLiteral("error"));
    errorLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pages_->addWidget(errorLabel_);
    if (isFileHistory()) {
        fileHistory_ = new FileHistoryView(request_.repository(), preferences_, column);
        results_ = fileHistory_;
    } else {
        results_ = column;
    }
    pages_->addWidget(results_);
    content_->showContent(body_);
    layout->addWidget(content_, 1);
    layout->addWidget(makeButtonRow());
    startRun();
}

void HistorySearchView::showEvent(QShowEvent* event) {
    Sheet::showEvent(event);
    if (event->spontaneous()) return;
    // The search field takes the keyboard in a search; the list in a file's history.
    if (isFileHistory())
        list_->setFocus();
    else
        searchField_->setFocus();
}

HistorySearchView::~HistorySearchView() {
    // Nobody waits for the running search any more.
    stop_.request_stop();
}

void HistorySearchView::done(int result) {
    // A closed window starts no search and shows no result.
    runs_.cancel();
    pause_.reset();
    stop_.request_stop();
    Sheet::done(result);
}

QWidget* HistorySearchView::makeSearchRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("searchRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(plainLabel(QStringLiteral("Search by"), row));
    line->addSpacing(8);
    picker_ = new SearchFieldPicker(this, row);
    line->addWidget(picker_);
    line->addSpacing(20);
    searchField_ = new QLineEdit(row);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setMaximumWidth(360);
    searchField_->setPlaceholderText(placeholder(picker_->field()));
    line->addWidget(searchField_, 1);
    line->addStretch(0);
    connect(searchField_, &QLineEdit::textChanged, this, &HistorySearchView::setQuery);
    connect(picker_, &SearchFieldPicker::fieldChanged, this, &HistorySearchView::fieldChanged);
    connect(picker_, &SearchFieldPicker::chosen, this,
            [this] { searchField_->setFocus(Qt::OtherFocusReason); });
    return row;
}

QWidget* HistorySearchView::makeResultsColumn() {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("results"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    list_ = new QListView(column);
    list_->setObjectName(QStringLiteral("matches"));
    list_->setModel(model_);
    list_->setItemDelegate(new HistoryMatchDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setResizeMode(QListView::Adjust);
    ItemViewTooltips::attach(list_);
    ItemViewHover::attach(list_);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (selecting_) return;
        const QModelIndexList chosen = list_->selectionModel()->selectedIndexes();
        select(chosen.isEmpty() ? std::nullopt
                                : std::optional(chosen.first().data(HistoryMatchModel::IDRole)
                                                    .toString()
                                                    .toStdString()));
    });
    stack->addWidget(list_, 1);
    loadMore_ = SheetControls::button(QStringLiteral("Load more commits"), "loadMore");
    connect(loadMore_, &QPushButton::clicked, this, &HistorySearchView::loadMore);
    stack->addWidget(loadMore_, 0, Qt::AlignLeft);
    return column;
}

QWidget* HistorySearchView::makeButtonRow() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    close_ = SheetControls::button(QStringLiteral("Close"), "close");
    connect(close_, &QPushButton::clicked, this, &HistorySearchView::reject);
    line->addWidget(close_);
    show_ = SheetControls::button(QStringLiteral("Show in graph"), "showInGraph");
    connect(show_, &QPushButton::clicked, this, &HistorySearchView::showInGraph);
    line->addWidget(show_);
    setDefaultButton(show_);
    return row;
}

// ----- state

Git::HistoryField HistorySearchView::field() const {
    return picker_ ? picker_->field() : Git::HistoryField::message;
}

const std::vector<Git::HistoryMatch>& HistorySearchView::matches() const {
    return model_->rows();
}

const Git::HistoryMatch* HistorySearchView::selected() const {
    if (!selection_) return nullptr;
    for (const auto& match : matches())
        if (match.id == *selection_) return &match;
    return nullptr;
}

bool HistorySearchView::hasSearch() const {
    return isFileHistory() || !term().isEmpty();
}

// ----- actions

void HistorySearchView::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    if (searchField_ && searchField_->text() != query) searchField_->setText(query);
    limit_ = pageSize;
    searchIfKeyChanged();
}

void HistorySearchView::fieldChanged() {
    searchField_->setPlaceholderText(placeholder(field()));
    limit_ = pageSize;
    searchIfKeyChanged();
}

void HistorySearchView::loadMore() {
    limit_ += pageSize;
    searchIfKeyChanged();
}

void HistorySearchView::select(const std::optional<std::string>& id) {
    if (id == selection_) return;
    selection_ = id;
    showSelection(false);
}

void HistorySearchView::showInGraph() {
    if (!selection_ || !selected() || loading_) return;
    const std::string id = *selection_;
    reveal_(id);
    accept();
}

// ----- searching

// A change that leaves the term, the field and the limit as they were (a
// space typed after the word) starts nothing: the run going on stays.
void HistorySearchView::searchIfKeyChanged() {
    const Key key{term(), field(), limit_};
    if (runKey_ == key) return;
    startRun();
}

void HistorySearchView::startRun() {
    runKey_ = Key{term(), field(), limit_};
    const auto generation = runs_.start();
    pause_.reset();
    // The search that this one replaces goes on no longer.
    stop_.request_stop();
    stop_ = std::stop_source();

    error_.reset();
    loading_ = hasSearch();
    if (!hasSearch()) {
        showRows({});
        selection_.reset();
        more_ = false;
        render();
        emit resultsShown();
        return;
    }
    render();
    // Typing runs one search, for the text the user stops at; a file's
    // history is read at once.
    if (isFileHistory())
        launch(generation);
    else
        pause_ = clock_->after(searchPause, [this, generation] { launch(generation); });
}

void HistorySearchView::launch(Background::Loader::Generation generation) {
    if (!runs_.isCurrent(generation)) return;
    const HistoryQuery query{.repository = request_.repository(),
                             .field = field(),
                             .term = term().toStdString(),
                             .limit = limit_ + 1,
                             .file = request_.path,
                             .revision = request_.revision};
    Background::run(
        this, [search = search_, query, stop = stop_.get_token()] { return search(query, stop); },
        [this, generation](Result<std::vector<Git::HistoryMatch>> outcome) {
            if (runs_.isCurrent(generation)) apply(std::move(outcome));
        });
}

void HistorySearchView::apply(Result<std::vector<Git::HistoryMatch>> outcome) {
    loading_ = false;
    if (!outcome.hasValue()) {
        error_ = outcome.error();
        showRows({});
        selection_.reset();
    } else {
        auto& found = outcome.value();
        more_ = limit_ < found.size();
        if (more_) found.resize(limit_);
        // The selection stays while its commit is among the results; else
        // the first result is selected.
        const bool kept = selection_ && std::any_of(found.begin(), found.end(), [&](const auto& match) {
                              return match.id == *selection_;
                          });
        if (!kept) selection_ = found.empty() ? std::nullopt : std::optional(found.front().id);
        showRows(std::move(found));
    }
    render();
    emit resultsShown();
}

// ----- what the window shows

void HistorySearchView::render() {
    // The selection's view is rebuilt before the body shows again, so a view
    // about to be replaced never starts a reading of its own.
    showSelection(true);
    if (error_) {
        errorLabel_->setText(shownMessage(*error_));
        pages_->setCurrentWidget(errorLabel_);
        content_->showContent(body_);
    } else if (loading_) {
        // Also while a further page loads.
        content_->showReading(QStringLiteral("Reading history…"));
    } else if (matches().empty() && hasSearch()) {
        content_->showUnavailable("magnifyingglass", QStringLiteral("No matching commits"));
    } else if (matches().empty()) {
        pages_->setCurrentWidget(blank_);
        content_->showContent(body_);
    } else {
        loadMore_->setVisible(more_);
        pages_->setCurrentWidget(results_);
        content_->showContent(body_);
    }
}

void HistorySearchView::showRows(std::vector<Git::HistoryMatch> rows) {
    // Rows that go or move take the list's selection with them; the window's
    // own selection is what decides, shown again by render().
    selecting_ = true;
    model_->setRows(std::move(rows));
    selecting_ = false;
}

void HistorySearchView::showSelection(bool reread) {
    {
        selecting_ = true;
        const QModelIndex index = selection_ ? model_->indexOf(*selection_) : QModelIndex();
        if (index.isValid()) {
            list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        } else {
            list_->selectionModel()->clearSelection();
        }
        selecting_ = false;
    }
    // The split stands in for the list only while results are shown.
    if (fileHistory_ && !loading_ && !error_ && !matches().empty())
        fileHistory_->showMatch(selected(), reread);
    show_->setEnabled(selected() && !loading_);
}
