/*
 * Lays out the help window and keeps its parts in step. Its state is the query and the selected
 * topic's identity. setQuery() and setSelection() change them, then refresh() pushes the matches
 * and selection into the list model. refresh() also moves the list's current row while
 * syncingList_ is set, so the list's own handler does not feed the change back. Last, it rebuilds
 * the right pane as a scrolling page of the shown topic, or an empty-state placeholder when
 * nothing matches. The page is rebuilt only when the shown topic changes.
 */
#include "ui/help/TarnwickHelpView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/help/HelpExampleView.h"
#include "ui/help/HelpStyle.h"
#include "ui/help/HelpTopicList.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/TooltipContainer.h"

namespace {

using HelpStyle::TextStyle;

// Also sets the page pane's first width, twice this width, before the splitter fits both panes to
// the window.
constexpr QSize smallestSize{650, 360};
constexpr int listMinimumWidth = 200;
constexpr int listIdealWidth = 245;
constexpr int listMaximumWidth = 340;
constexpr int fieldMargin = 10;
constexpr int pageMargin = 24;
constexpr int pageSpacing = 16;
constexpr int sectionSpacing = 5;
constexpr int exampleMargin = 4;

// Text of the page the reader can select and copy.
QLabel* selectable(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QLabel* pageText(const QString& text) {
    return selectable(HelpStyle::paragraph(text));
}

QLabel* heading(const QString& text, const HelpStyle::TextOptions& options) {
    return selectable(HelpStyle::heading(text, options));
}

}  // namespace

TarnwickHelpView::TarnwickHelpView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpView"));
    setMinimumSize(smallestSize);
    tooltipContainer(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    // Neither pane can be dragged down to nothing.
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);

    auto* left = new QWidget(splitter_);
    left->setObjectName(QStringLiteral("topicPane"));
    left->setMinimumWidth(listMinimumWidth);
    left->setMaximumWidth(listMaximumWidth);
    auto* leftStack = new QVBoxLayout(left);
    leftStack->setContentsMargins(0, 0, 0, 0);
    searchField_ = new QLineEdit(left);
    searchField_->setObjectName(QStringLiteral("searchHelp"));
    searchField_->setPlaceholderText(QStringLiteral("Search help"));
    searchField_->setAccessibleName(QStringLiteral("Search help"));
    searchField_->setClearButtonEnabled(true);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, 0);
    fieldRow->addWidget(searchField_);
    leftStack->addLayout(fieldRow);

    model_ = new HelpTopicListModel(this);
    list_ = new QListView(left);
    list_->setObjectName(QStringLiteral("topics"));
    list_->setModel(model_);
    list_->setItemDelegate(new HelpTopicDelegate(list_));
    // The selected topic is painted from the model's SelectedRole; the view still tracks a current
    // index, which the connection below listens to.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Safe because the delegate gives every row the same height.
    list_->setUniformItemSizes(true);
    ItemViewHover::attach(list_);
    ItemViewTooltips::attach(list_);
    leftStack->addWidget(list_);

    right_ = new QWidget(splitter_);
    right_->setObjectName(QStringLiteral("topicPagePane"));
    auto* rightStack = new QVBoxLayout(right_);
    rightStack->setContentsMargins(0, 0, 0, 0);

    // Extra width goes to the page, so the topic list keeps its size as the window widens.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({listIdealWidth, smallestSize.width() * 2});

    // Choosing a row, with the pointer or the arrow keys, selects its topic.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Ignores the current-index moves refresh() makes itself; an invalid index, set
                // when the selection is not listed, leaves the selection alone.
                if (syncingList_ || !current.isValid()) return;
                setSelection(model_->topics()[static_cast<std::size_t>(current.row())]->id());
            });
    // textChanged also fires for the setText in setQuery(); that call returns early because query_
    // already holds the text.
    connect(searchField_, &QLineEdit::textChanged, this, &TarnwickHelpView::setQuery);

    // Closed from the keyboard as other windows here are, from any of its parts.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(keys, this);
        // Fires wherever focus is in the window, not only in this widget.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { window()->close(); });
    }

    // Starts on the guide's first topic with an empty query, which lists every topic.
    selection_ = helpTopics().front().id();
    refresh();
}

void TarnwickHelpView::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    // Keeps the field in step when the query is set from code.
    if (searchField_->text() != query) searchField_->setText(query);
    // A topic still listed stays selected wherever it moved; else the first match.
    const auto found = matches();
    // When a narrower query still lists the selected topic, it stays selected; otherwise the first
    // match is selected, or none for no match.
    const bool kept = selection_ && std::any_of(found.begin(), found.end(), [&](const HelpTopic* topic) {
                          return topic->id() == *selection_;
                      });
    if (!kept) selection_ = found.empty() ? std::nullopt : std::optional<QString>(found.front()->id());
    // Passes the matches already found, so the search does not run twice.
    refresh(found);
}

void TarnwickHelpView::setSelection(const std::optional<QString>& id) {
    // Choosing the topic already selected keeps its page and scroll position.
    if (id == selection_) return;
    selection_ = id;
    refresh();
}

std::vector<const HelpTopic*> TarnwickHelpView::matches() const {
    return helpMatches(query_);
}

const HelpTopic* TarnwickHelpView::shownTopic() const {
    return shownIn(matches());
}

const HelpTopic* TarnwickHelpView::shownIn(const std::vector<const HelpTopic*>& found) const {
    for (const HelpTopic* topic : found)
        if (selection_ && topic->id() == *selection_) return topic;
    // setSelection() accepts any id, so a selection missing from the matches falls back to the
    // first.
    return found.empty() ? nullptr : found.front();
}

void TarnwickHelpView::refresh(const std::vector<const HelpTopic*>& found) {
    {
        syncingList_ = true;
        model_->setTopics(found, selection_);
        const auto row = selection_ ? model_->row(*selection_) : std::nullopt;
        // NoUpdate moves only the current index and leaves the view's selection untouched; with no
        // listed selection the index is cleared.
        list_->selectionModel()->setCurrentIndex(row ? model_->index(*row) : QModelIndex(),
                                                 QItemSelectionModel::NoUpdate);
        syncingList_ = false;
    }

    const HelpTopic* shown = shownIn(found);
    // Narrowing the search while the shown topic stays keeps its page and scroll position.
    if (shown && page_ && pageTopic_ == shown->id()) return;  // the same page, scrolled where it was
    // Only one of page_ and noResults_ exists at a time; deleting the null one does nothing.
    delete page_;
    page_ = nullptr;
    delete noResults_;
    noResults_ = nullptr;
    if (shown) {
        page_ = makePage(*shown);
        pageTopic_ = shown->id();
        right_->layout()->addWidget(page_);
        page_->show();
    } else {
        noResults_ = new EmptyState("magnifyingglass", QStringLiteral("No Results for “%1”").arg(query_),
                                    QStringLiteral("Check the spelling or try a new search."), right_);
        noResults_->setObjectName(QStringLiteral("noResults"));
        right_->layout()->addWidget(noResults_);
        noResults_->show();
    }
}

QScrollArea* TarnwickHelpView::makePage(const HelpTopic& topic) {
    auto* scroll = new QScrollArea(right_);
    scroll->setObjectName(QStringLiteral("topicPage"));
    // The content follows the viewport's width, so paragraphs wrap and nothing scrolls sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    stack->setSpacing(pageSpacing);
    stack->addWidget(heading(topic.title, {.style = TextStyle::title, .weight = QFont::Bold}));
    for (const HelpSection& section : topic.sections) {
        auto* block = new QWidget(content);
        // A section's title names its widget, so each block can be found by its title.
        block->setObjectName(section.id());
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(sectionSpacing);
        lines->addWidget(heading(section.title, {.style = TextStyle::headline}));
        lines->addWidget(pageText(section.body));
        if (section.example) {
            lines->addSpacing(exampleMargin);
            lines->addWidget(new HelpExampleView(*section.example, block));
        }
        stack->addWidget(block);
    }
    // Holds the sections at the top when the page is shorter than the viewport.
    stack->addStretch(1);
    // The scroll area takes ownership of the content and deletes it with the page.
    scroll->setWidget(content);
    return scroll;
}
