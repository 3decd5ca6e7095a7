/*
 * Builds the inspector panel for one commit or stash. The constructor lays out a fixed header, a
 * divider and a scroll area whose content holds the subject, the ID row and a closing stretch,
 * then calls showState. showState inserts one state widget (busy line, error text or loaded
 * details) between the ID row and the stretch. On the first show, read_ runs through
 * Background::run, and its callback stores either details_ or errorMessage_ and calls showState
 * again, which swaps the old state widget out. The loaded widget fills the CommitFilesModel that
 * setSelectedPath also updates, and connects its file list to the actions_ callbacks.
 */
#include "ui/history/CommitDetailView.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/Background.h"
#include "ui/history/CommitFilesModel.h"
#include "ui/kit/BusyLine.h"
#include "ui/kit/CopyCommitButton.h"
#include "ui/kit/Divider.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/WrappedText.h"
#include "ui/kit/WrappingText.h"

namespace {

// Panel margins and the spacing between sections, in pixels; gap also spaces the scrolled content
// and the loaded stack.
constexpr int inset = 14;
constexpr int gap = 12;
// Side of the square copy button, applied with setFixedSize.
constexpr int copyButtonSize = 24;

// One line cut with an ellipsis where the inspector is too narrow for it,
// whole in its tooltip.
TruncatingLabel* truncatedLine(const QString& text, TruncationMode mode, QWidget* parent) {
    auto* label = new TruncatingLabel(text, parent);
    label->setMode(mode);
    truncationTooltip(label);
    return label;
}

// Takes the font by value and returns the changed copy, 1.25 times larger and bold, so a 12 pt
// font becomes 15 pt.
QFont subjectFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::Bold);
    return font;
}

// The file rows as one list as tall as its rows, inside the panel's own
// scrolling: only the rows in sight are painted, whatever their number.
class CommitFileList final : public QListView {
public:
    CommitFileList(QAbstractScrollArea* panelScroll, QWidget* parent)
        : QListView(parent), panelScroll_(panelScroll) {
        // No selection is kept by the view itself; which row looks selected comes from the model's
        // SelectedRole.
        setObjectName(QStringLiteral("changedFiles"));
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::NoSelection);
        // Uniform sizes let the view measure one row for all of them, which is also what sizeHint
        // assumes.
        setUniformItemSizes(true);
        // The list is always as tall as its rows, so it never needs its own scroll bars.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A fixed vertical policy makes the layout give the list exactly its sizeHint height.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // CustomContextMenu makes right clicks emit customContextMenuRequested, which makeLoaded
        // connects to the file menu.
        setContextMenuPolicy(Qt::CustomContextMenu);
        // The inspector's background shows through.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        setPalette(palette);
        viewport()->setAutoFillBackground(false);
    }

    QSize sizeHint() const override {
        // Height is the row count times the first row's height: 40 rows of 22 px ask for 880 px,
        // and a missing or empty model asks for 0.
        const int rows = model() ? model()->rowCount() : 0;
        const int rowHeight = rows > 0 ? sizeHintForRow(0) : 0;
        return {QListView::sizeHint().width(), rows * rowHeight};
    }
    // The minimum height equals the full height so the layout cannot squeeze rows out of sight,
    // while a zero width lets the list narrow with the inspector.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // The list never scrolls itself: the wheel scrolls the panel.
    void wheelEvent(QWheelEvent* event) override {
        // The event goes to the panel scroll area's vertical scroll bar, which scrolls the whole
        // panel.
        QCoreApplication::sendEvent(panelScroll_->verticalScrollBar(), event);
    }

private:
    // The scroll area whose scroll bar receives forwarded wheel events; the list does not delete
    // it.
    QAbstractScrollArea* panelScroll_;
};

}  // namespace

CommitDetailView::CommitDetailView(Repository repository, CommitGraph::Commit commit,
                                   std::optional<std::string> selectedPath, Actions actions,
                                   Read read, QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      commit_(std::move(commit)),
      actions_(std::move(actions)),
      read_(std::move(read)),
      files_(new CommitFilesModel(this)) {
    setObjectName(QStringLiteral("commitDetails"));
    if (!read_) {
        // The default read captures its own copies of the commit and repository, so it can run on
        // a pool thread without touching this widget.
        read_ = [commit = commit_, repository = repository_] {
            return Git::details(commit, repository);
        };
    }
    // Set before any files exist: the model emits nothing while empty, and the rows match this
    // path once setFiles fills it.
    files_->setSelectedPath(selectedPath);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(gap);
    // The header sits outside the scroll area, so the close button stays in place while the
    // details scroll.
    layout->addWidget(makeHeader());
    layout->addWidget(new Divider(Qt::Horizontal));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("detailsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget the content follows the viewport's width, so the wrapped texts wrap
    // to it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    scrolled_ = new QVBoxLayout(content);
    scrolled_->setContentsMargins(0, 0, 0, 0);
    scrolled_->setSpacing(gap);

    auto* subject = new WrappedText({.maxLines = std::nullopt}, content);
    subject->setText(shownMessage(commit_.subject));
    subject->setObjectName(QStringLiteral("subject"));
    subject->setFont(subjectFont(subject->font()));
    scrolled_->addWidget(subject);
    scrolled_->addWidget(makeIdentity());
    // The stretch sits at index 2 until showState inserts the state widget in front of it, keeping
    // short content at the top.
    scrolled_->addStretch(1);
    scroll->setWidget(content);
    // The inspector's background shows through (setWidget() turned filling on).
    content->setAutoFillBackground(false);
    // Stretch factor 1 gives the scroll area all the height the header and divider leave.
    layout->addWidget(scroll, 1);

    // Neither details_ nor errorMessage_ is set yet, so this shows the loading line; the read
    // itself waits for showEvent.
    showState();
}

CommitDetailView::~CommitDetailView() = default;

QWidget* CommitDetailView::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* title = SheetControls::headlineLabel(
        commit_.isStash ? QStringLiteral("Stash details") : QStringLiteral("Commit details"), header);
    title->setObjectName(QStringLiteral("title"));
    row->addWidget(title);
    row->addStretch(1);
    auto* close = new PlainButton({}, Symbols::icon("xmark"), header);
    close->setObjectName(QStringLiteral("close"));
    close->setAccessibleName(QStringLiteral("Show uncommitted changes"));
    appTooltip(close, QStringLiteral("Show uncommitted changes"));
    connect(close, &PlainButton::clicked, this, [this] {
        // An empty close action makes the button do nothing.
        if (actions_.close) actions_.close();
    });
    row->addWidget(close);
    return header;
}

QWidget* CommitDetailView::makeIdentity() {
    // Made without a parent; adding it to the scrolled layout reparents it.
    auto* identity = new QWidget;
    auto* row = new QHBoxLayout(identity);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QString id = QString::fromStdString(commit_.id);
    // Cut in the middle in a narrow inspector, so that the copy button beside it stays.
    TruncatingLabel* label = truncatedLine(id, TruncationMode::middle, identity);
    label->setObjectName(QStringLiteral("commitID"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A fixed-width system font at the caption's point size keeps the ID's characters aligned
    // while matching caption text in size.
    mono.setPointSizeF(Style::captionFont(font()).pointSizeF());
    label->setFont(mono);
    label->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(label, 0, Qt::AlignVCenter);
    // The lambda holds its own copy of the ID string.
    auto* copy = new CopyCommitButton([id] { copyToClipboard(id); }, identity);
    copy->setObjectName(QStringLiteral("copyCommitID"));
    copy->setFixedSize(copyButtonSize, copyButtonSize);
    appTooltip(copy, QStringLiteral("Copy to clipboard"));
    row->addWidget(copy, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return identity;
}

void CommitDetailView::setSelectedPath(const std::optional<std::string>& path) {
    // Forwarding only; the model emits a change only when the path really differs.
    files_->setSelectedPath(path);
}

CommitDetailView::DisplayState CommitDetailView::displayState() const {
    // A stored details value wins over an error, and with neither the panel is still loading.
    if (details_) return DisplayState::loaded;
    if (errorMessage_) return DisplayState::failed;
    return DisplayState::loading;
}

void CommitDetailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // started_ is never cleared, so hiding and showing the panel again does not start another
    // read.
    if (!started_) startReading();
}

// One read per panel. A panel that goes away before it ends takes the
// outcome's receiver with it, so the outcome is dropped.
void CommitDetailView::startReading() {
    started_ = true;
    Background::run(this, read_, [this](Result<Git::CommitDetails> result) {
        // Exactly one of details_ or errorMessage_ is set by the callback, and showState then
        // replaces the busy line with the matching widget.
        if (result.hasValue())
            details_ = std::move(result.value());
        else
            errorMessage_ = result.error();
        showState();
    });
}

void CommitDetailView::showState() {
    // At most one state widget lives in the scrolled layout: the new one is built first, then the
    // old one is taken out and scheduled for deletion.
    QWidget* shown = nullptr;
    switch (displayState()) {
        case DisplayState::loading:
            shown = makeBusyLine(QStringLiteral("Reading commit…"));
            shown->setObjectName(QStringLiteral("reading"));
            break;
        case DisplayState::failed: {
            // Made without a parent; insertWidget reparents it into the scrolled content.
            auto* error = new WrappedText({.maxLines = std::nullopt});
            error->setText(shownMessage(*errorMessage_));
            error->setObjectName(QStringLiteral("error"));
            Style::useSecondaryText(error);
            shown = error;
            break;
        }
        // details_ always holds a value here because displayState checks it first.
        case DisplayState::loaded: shown = makeLoaded(*details_); break;
    }
    if (state_) {
        scrolled_->removeWidget(state_);
        state_->deleteLater();
    }
    state_ = shown;
    // After the subject and the ID row, before the closing stretch.
    scrolled_->insertWidget(2, state_);
    // The state widget is added to a layout that is already built, so it is shown explicitly.
    state_->show();
}

QWidget* CommitDetailView::makeLoaded(const Git::CommitDetails& details) {
    auto* loaded = new QWidget;
    loaded->setObjectName(QStringLiteral("loaded"));
    auto* stack = new QVBoxLayout(loaded);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(gap);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    // Names are cut at their end where the column is narrow; dates wrap, so
    // that no number is lost.
    struct Field {
        const char* name;
        // A reference into details, used only inside the loop below; the widgets keep their own
        // QString copies.
        const std::string& value;
        bool isDate;
    };
    const Field fields[] = {
        {"Author", details.author, false},
        {"Authored", details.authored, true},
        {"Committer", details.committer, false},
        {"Committed", details.committed, true},
    };
    int row = 0;
    for (const auto& field : fields) {
        QLabel* label = plainLabel(QString::fromUtf8(field.name), loaded);
        Style::useSecondaryText(label);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        // A person's name is a name like a branch's: its controls show.
        const QString value =
            field.isDate ? QString::fromStdString(field.value) : shownName(field.value);
        QWidget* shown = field.isDate
                             ? static_cast<QWidget*>(new WrappingLabel(value, loaded))
                             : truncatedLine(value, TruncationMode::tail, loaded);
        // The object name is the lowercased field name, so "Authored" becomes "authored".
        shown->setObjectName(QString::fromUtf8(field.name).toLower());
        grid->addWidget(shown, row, 1, Qt::AlignTop);
        ++row;
    }
    // Column 1 takes all width the label column leaves.
    grid->setColumnStretch(1, 1);
    stack->addLayout(grid);

    // An empty body adds no widget, so no blank gap appears above the divider.
    if (!details.body.empty()) {
        auto* body = new WrappedText({.maxLines = std::nullopt}, loaded);
        body->setText(shownMessage(details.body));
        body->setObjectName(QStringLiteral("body"));
        stack->addWidget(body);
    }
    stack->addWidget(new Divider(Qt::Horizontal, loaded));

    QLabel* header = SheetControls::headlineLabel(
        QStringLiteral("Changed files · ") + QString::number(details.files.size()), loaded);
    header->setObjectName(QStringLiteral("filesHeader"));
    stack->addWidget(header);
    // The note appears only for merges, meaning more than one parent; stashes are excluded even
    // when they have several parents.
    if (commit_.parents.size() > 1 && !commit_.isStash) {
        QLabel* note = plainLabel(QStringLiteral("Compared with the first parent"), loaded);
        note->setObjectName(QStringLiteral("firstParentNote"));
        note->setFont(Style::captionFont(note->font()));
        Style::useSecondaryText(note);
        stack->addWidget(note);
    }
    // With no files the note is shown, and the list below still gets added but asks for zero
    // height.
    if (details.files.empty()) {
        QLabel* none = plainLabel(QStringLiteral("No file changes"), loaded);
        none->setObjectName(QStringLiteral("noFiles"));
        Style::useSecondaryText(none);
        stack->addWidget(none);
    }

    // Resetting the model refreshes every row, so each row's SelectedRole matches the path set
    // earlier.
    files_->setFiles(details.files);
    // The panel's scroll area is found among this widget's descendants so the list can forward
    // wheel events to it.
    fileList_ = new CommitFileList(findChild<QScrollArea*>(), loaded);
    fileList_->setModel(files_);
    fileList_->setItemDelegate(new FileChangeDelegate(fileList_));
    ItemViewTooltips::attach(fileList_);
    ItemViewHover::attach(fileList_);
    connect(fileList_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The file is looked up by the clicked row and passed to the select action; without an
        // action the click does nothing.
        if (actions_.select) actions_.select(files_->file(index.row()));
    });
    connect(fileList_, &QListView::customContextMenuRequested, this,
            [this](const QPoint& position) {
                const QModelIndex index = fileList_->indexAt(position);
                // A right click below the last row gives an invalid index and opens no menu.
                if (index.isValid())
                    contextMenu(index.row())->popup(fileList_->viewport()->mapToGlobal(position));
            });
    stack->addWidget(fileList_);
    return loaded;
}

QMenu* CommitDetailView::contextMenu(int row) {
    // The row must exist in the model, because file() uses at(); the file is copied so the menu
    // action keeps it after the model changes.
    const File file = files_->file(row);
    auto* menu = new QMenu(this);
    // Each menu deletes itself when closed, so menus built for repeated right clicks do not pile
    // up under the panel.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Show File History…")), &QAction::triggered, this,
            [this, file] {
                if (actions_.showHistory) actions_.showHistory(file);
            });
    return menu;
}
