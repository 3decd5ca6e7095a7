/*
 * Builds the about sheet: a header with the icon, name and installed version, then the release
 * list and a scrolling notes pane when the bundle carries release notes, and the update and close
 * buttons. Picking a row stores its release identity through select(), which rebuilds the pane
 * through showNotes(); shownRelease() decides which release that pane shows. Each showing selects
 * the first row again. Without release notes the sheet is a fixed narrow box with no list and no
 * pane.
 */
#include "ui/support/AboutSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/Divider.h"
#include "ui/kit/Style.h"
#include "ui/kit/WrappingText.h"

namespace {

// Side in pixels of the square icon label and of the pixmap taken from the window icon.
constexpr int iconSize = 52;
// The sheet's fixed width when there are no release notes; its height then comes from the layout.
constexpr int narrowWidth = 410;
constexpr QSize wideSize{760, 490};
constexpr QSize screenMargins{64, 96};
constexpr int releaseColumnWidth = 182;

// Plain text format, so text from the bundle shows as written and is never read as rich text
// markup.
QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The label's font scaled from the body size, in bold: the title, the notes'
// title and the headings step down from the body font by these factors.
void emphasise(QLabel* label, qreal scale) {
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
}

// With a 13 pt body font the title becomes 13 × 1.7 = 22.1 pt and the notes' title 14.95 pt;
// headings keep 13 pt and only turn bold.
constexpr qreal titleScale = 1.7;
constexpr qreal notesTitleScale = 1.15;
constexpr qreal headlineScale = 1.0;

// A bullet drawn rather than written, so that readers of the item hear its
// text alone.
class Bullet final : public QWidget {
public:
    explicit Bullet(QWidget* parent) : QWidget(parent) {
        // One glyph's advance wide and one line tall, so the item text beside it starts the same
        // distance in on every row.
        setFixedSize(fontMetrics().horizontalAdvance(bullet()), fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // The baseline sits at the ascent, so the glyph lines up with the first line of the item
        // text.
        painter.drawText(QPoint(0, fontMetrics().ascent()), bullet());
    }

private:
    static QString bullet() { return QStringLiteral("•"); }
};

// A release with version 2.1 and build 45 reads "2.1 · Build 45"; the same text heads its notes.
QString rowText(const ReleaseNotes& release) {
    return QString::fromStdString(release.version) + QStringLiteral(" · Build ") +
           QString::number(release.build);
}

}  // namespace

AboutSheet::AboutSheet(std::function<void()> checkForUpdates, QWidget* parent)
    : Sheet(parent), releases_(ReleaseNotes::bundled()), checkForUpdates_(std::move(checkForUpdates)) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About Tarnwick"));

    auto* root = new QVBoxLayout(this);
    root->setSpacing(16);
    root->setContentsMargins(24, 24, 24, 24);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(QApplication::windowIcon().pixmap(iconSize, iconSize));
    header->addWidget(icon, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* title = textLabel(QStringLiteral("About Tarnwick"), this);
    title->setObjectName(QStringLiteral("title"));
    emphasise(title, titleScale);
    lines->addWidget(title);
    auto* version = textLabel(QString::fromStdString(InstalledRelease::description()), this);
    version->setObjectName(QStringLiteral("version"));
    QPalette secondary = version->palette();
    secondary.setColor(QPalette::WindowText, Style::secondaryText(secondary));
    version->setPalette(secondary);
    lines->addWidget(version);
    header->addLayout(lines, 1);
    root->addLayout(header);

    // The list and the notes pane exist only with release notes; otherwise list_ and notes_ stay
    // null, which showEvent() and showNotes() check.
    if (!releases_.empty()) {
        root->addWidget(new Divider(Qt::Horizontal, this));
        auto* row = new QHBoxLayout;
        row->setSpacing(18);

        auto* column = new QVBoxLayout;
        auto* releasesLabel = textLabel(QStringLiteral("Releases"), this);
        emphasise(releasesLabel, headlineScale);
        column->addWidget(releasesLabel);
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("releases"));
        list_->setFrameShape(QFrame::NoFrame);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        for (const auto& release : releases_) {
            auto* item = new QListWidgetItem(rowText(release), list_);
            // The row keeps the release identity for the selection handler; two releases sharing
            // one identity would both show the first one's notes.
            item->setData(Qt::UserRole, QString::fromStdString(release.id()));
        }
        column->addWidget(list_, 1);
        auto* columnWidget = new QWidget(this);
        columnWidget->setFixedWidth(releaseColumnWidth);
        column->setContentsMargins(0, 0, 0, 0);
        columnWidget->setLayout(column);
        row->addWidget(columnWidget);

        row->addWidget(new Divider(Qt::Vertical, this));

        notes_ = new QScrollArea(this);
        notes_->setObjectName(QStringLiteral("notes"));
        notes_->setFrameShape(QFrame::NoFrame);
        notes_->setWidgetResizable(true);
        notes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        row->addWidget(notes_, 1);
        root->addLayout(row, 1);

        connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
            const auto chosen = list_->selectedItems();
            // An emptied selection passes none, which shownRelease() turns into the first release.
            select(chosen.isEmpty() ? std::nullopt
                                    : std::optional(chosen.front()->data(Qt::UserRole).toString().toStdString()));
        });
    }

    root->addWidget(new Divider(Qt::Horizontal, this));
    auto* buttons = new QHBoxLayout;
    checkButton_ = new QPushButton(QStringLiteral("Check for Updates…"), this);
    connect(checkButton_, &QPushButton::clicked, this, [this] {
        if (checkForUpdates_) checkForUpdates_();
    });
    buttons->addWidget(checkButton_);
    buttons->addStretch(1);
    closeButton_ = new QPushButton(QStringLiteral("Close"), this);
    setDefaultButton(closeButton_);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(closeButton_);
    root->addLayout(buttons);

    if (releases_.empty()) {
        // Takes the layout's height at 410 pixels when it reports one above zero, else the size
        // hint's height.
        setFixedSize(narrowWidth, heightForWidth(narrowWidth) > 0 ? heightForWidth(narrowWidth)
                                                                   : sizeHint().height());
    } else {
        fitToVisibleArea(wideSize, screenMargins);
        // selection_ is still empty here, so this first pane shows the first release.
        showNotes();
    }
}

AboutSheet::~AboutSheet() = default;

// A selection that names no release falls back to the first one, just as no selection does.
const ReleaseNotes* AboutSheet::shownRelease() const {
    if (releases_.empty()) return nullptr;
    if (selection_) {
        const auto found = std::find_if(releases_.begin(), releases_.end(),
                                        [&](const ReleaseNotes& release) { return release.id() == *selection_; });
        if (found != releases_.end()) return &*found;
    }
    return &releases_.front();
}

// Each presentation starts at the newest release.
void AboutSheet::showEvent(QShowEvent* event) {
    Sheet::showEvent(event);
    // Selecting row 0 fires the selection handler only when the selection changes; the select()
    // below covers a row 0 already selected, and returns at once when the handler stored the same
    // identity.
    if (list_) list_->setCurrentRow(0);
    select(releases_.empty() ? std::nullopt : std::optional(releases_.front().id()));
}

void AboutSheet::select(std::optional<std::string> identity) {
    // Equal identities, both none included, leave the pane as it is, so repeated selection signals
    // do not rebuild it.
    if (identity == selection_) return;
    selection_ = std::move(identity);
    showNotes();
}

// A new pane for each release, shown from its top.
void AboutSheet::showNotes() {
    const ReleaseNotes* release = shownRelease();
    // Nothing to build without the pane, which exists only with release notes.
    if (!notes_ || !release) return;

    // The texts take the pane's whole width and wrap within it, a word too
    // long for a line broken inside it, so nothing runs past the pane's edge.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("notesContent"));
    auto* stack = new QVBoxLayout(content);
    stack->setSpacing(12);
    stack->setContentsMargins(0, 0, 0, 0);
    const auto text = [content](const QString& shown, const char* name, qreal scale) {
        auto* label = new WrappingLabel(shown, content);
        label->setObjectName(QString::fromLatin1(name));
        // A scale of 0 leaves the item texts in the body font, not bold.
        if (scale > 0) emphasise(label, scale);
        return label;
    };

    stack->addWidget(text(QStringLiteral("What’s new in ") + rowText(*release), "notesTitle", notesTitleScale));
    for (const auto& group : release->groups) {
        auto* heading = text(QString::fromStdString(group.heading), "heading", headlineScale);
        // The 4 pixel top margin adds to the stack spacing of 12, setting each heading further
        // from the items above it.
        heading->setContentsMargins(0, 4, 0, 0);
        stack->addWidget(heading);
        for (const auto& item : group.items) {
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            // Aligned to the top so the bullet stays beside the first line when the item wraps
            // onto several.
            line->addWidget(new Bullet(content), 0, Qt::AlignTop);
            line->addWidget(text(QString::fromStdString(item), "item", 0), 1);
            stack->addLayout(line);
        }
    }
    stack->addStretch(1);
    notes_->setWidget(content);
    notes_->verticalScrollBar()->setValue(0);
}
