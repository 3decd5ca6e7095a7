#include "ui/comparison/FileComparisonView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "ui/comparison/ComparisonModel.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/kit/AppTooltipBubble.h"
#include "ui/kit/Divider.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Overlay.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TooltipLayout.h"

namespace {

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = Style::captionFont(label->font());
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

FileComparisonView::FileComparisonView(Load load, Options options, QWidget* parent)
    : QWidget(parent),
      load_(std::move(load)),
      stageLines_(std::move(options.stageLines)),
      clock_(std::move(options.clock)),
      stagingBusy_(options.stagingBusy) {
    setObjectName(QStringLiteral("fileComparison"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new Divider(Qt::Horizontal));
    state_ = new StatePane(this);
    layout->addWidget(state_, 1);
    showContent();
    refreshHeader();
}

FileComparisonView::~FileComparisonView() {
    // The tables, hidden as the window closes, speak after this part is gone.
    if (tables_) disconnect(tables_, nullptr, this, nullptr);
}

QWidget* FileComparisonView::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("comparisonHeader"));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Window);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(0, 6, 0, 6);
    lines->setSpacing(4);
    auto* titles = new QWidget(header);
    auto* row = new QHBoxLayout(titles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lines->addWidget(titles);

    // Two halves of equal width, over the two panes (see fitHeader()).
    auto* left = new QWidget(titles);
    headerLeft_ = left;
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(8, 0, 8, 0);
    leftRow->addWidget(captionLabel(QStringLiteral("Before"), left));
    leftRow->addStretch(1);

    auto* right = new QWidget(titles);
    headerRight_ = right;
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(8, 0, 8, 0);
    rightRow->addWidget(captionLabel(QStringLiteral("After"), right));
    rightRow->addStretch(1);

    // Where the controls go when the halves cannot hold them.
    controlsLine_ = new QWidget(header);
    controlsLine_->setObjectName(QStringLiteral("controlsLine"));
    auto* controlsRow = new QHBoxLayout(controlsLine_);
    controlsRow->setContentsMargins(8, 0, 8, 0);
    controlsRow->addStretch(1);
    controlsLine_->hide();
    lines->addWidget(controlsLine_);

    stageButton_ = new QPushButton(right);
    stageButton_->setObjectName(QStringLiteral("stageSelected"));
    stageButton_->setAutoDefault(false);
    stageButton_->setFont(Style::captionFont(stageButton_->font()));
    InteractiveHover::attach(stageButton_);
    connect(stageButton_, &QPushButton::clicked, this, [this] {
        if (const FileComparison* file = comparison(); file && stagesLines())
            stageLines_(*file, selectedRows_);
    });
    rightRow->addWidget(stageButton_);

    counter_ = new QLabel(right);
    counter_->setObjectName(QStringLiteral("changeCounter"));
    counter_->setTextFormat(Qt::PlainText);
    counter_->setFont(Style::captionFont(counter_->font()));
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rightRow->addWidget(counter_);

    previous_ = navigationButton(QStringLiteral("Previous change"), "chevron.up", [this] {
        if (selectedChange_ && *selectedChange_ > 0) navigate(*selectedChange_ - 1);
    }, right);
    next_ = navigationButton(QStringLiteral("Next change"), "chevron.down", [this] {
        const std::size_t following = selectedChange_ ? *selectedChange_ + 1 : 0;
        if (following < changeCount_) navigate(following);
    }, right);
    rightRow->addWidget(previous_);
    rightRow->addWidget(next_);

    for (QWidget* half : {left, right}) {
        half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(half, 1);
    }
    header->installEventFilter(this);
    return header;
}

// An image-only button whose whole frame is clickable; the pointing hand
// shows only while it is enabled.
PlainButton* FileComparisonView::navigationButton(const QString& title, const char* icon,
                                                  std::function<void()> action, QWidget* parent) {
    auto* button = new PlainButton({}, Symbols::icon(icon), parent);
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(24, 20);
    button->setPadding({5, 3, 5, 3});
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(title);
    appTooltip(button, title);
    connect(button, &PlainButton::clicked, button, std::move(action));
    return button;
}

void FileComparisonView::setStagingBusy(bool busy) {
    stagingBusy_ = busy;
    if (tables_) tables_->setStagingBusy(busy);
    refreshHeader();
}

// ----- loading

void FileComparisonView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) startLoading();
}

void FileComparisonView::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) loader_.cancel();
    QWidget::hideEvent(event);
}

void FileComparisonView::startLoading() {
    const auto generation = loader_.start();
    Background::run(
        this, [load = load_] { return load(); },
        [this, generation](Result<FileComparison> outcome) {
            if (loader_.isCurrent(generation)) apply(std::move(outcome));
        });
}

void FileComparisonView::apply(Result<FileComparison> outcome) {
    // Shown again with the same comparison, the tables stay as they are.
    const FileComparison* shown = comparison();
    const bool same = shown && outcome.hasValue() && *shown == outcome.value();
    if (!same) {
        using Loaded = Result<std::shared_ptr<const FileComparison>>;
        result_ = outcome.hasValue() ? Loaded::success(std::make_shared<const FileComparison>(
                                           std::move(outcome.value())))
                                     : Loaded::failure(outcome.error());
        changeCount_ = comparison() ? ComparisonModel::validChangeStarts(*comparison()).size() : 0;
        selectedRows_.clear();
        selectedChange_.reset();
        jumpRequest_.reset();
        stageTooltip_.reset();
    }
    // A comparison with changes opens at its first one.
    if (changeCount_ > 0) navigate(0);
    if (!same) showContent();
    reserveControlRoom();
    refreshHeader();
    emit resultChanged();
}

// ----- content

void FileComparisonView::showContent() {
    tables_ = nullptr;
    bubble_ = nullptr;
    if (!result_) return state_->showReading(QStringLiteral("Reading file…"));
    if (!result_->hasValue()) {
        return state_->showUnavailable("doc", QStringLiteral("File preview unavailable"),
                                       shownMessage(result_->error()));
    }
    const auto& file = result_->value();
    if (file->rows.empty()) return state_->showUnavailable("doc", QStringLiteral("File is empty"));

    ComparisonTables::Stage stage;
    if (stagesLines())
        stage = [this, file](const std::set<std::size_t>& rows) { stageLines_(*file, rows); };
    auto* content = new QWidget;
    auto* area = new QVBoxLayout(content);
    area->setContentsMargins(0, 0, 0, 0);
    tables_ = new ComparisonTables(file, std::move(stage), clock_, content);
    tables_->setStagingBusy(stagingBusy_);
    area->addWidget(tables_);
    connect(tables_, &ComparisonTables::selectionChanged, this,
            [this](const std::set<std::size_t>& rows) {
                selectedRows_ = rows;
                refreshHeader();
            });
    connect(tables_, &ComparisonTables::tooltipChanged, this,
            &FileComparisonView::stageTooltipChanged);
    connect(tables_, &ComparisonTables::scrollSelection, this,
            [this](const std::optional<std::size_t>& change) {
                selectedChange_ = change;
                refreshHeader();
            });
    if (jumpRequest_) tables_->setRequest(*jumpRequest_);

    // The "Stage this line" bubble is drawn over the tables.
    bubble_ = new AppTooltipBubble(content);
    bubble_->setObjectName(QStringLiteral("stageTooltip"));
    Overlay::cover(bubble_);
    state_->showContent(content);
}

void FileComparisonView::stageTooltipChanged(const std::optional<QRect>& rect) {
    stageTooltip_ = rect;
    if (!bubble_) return;
    if (!rect) return bubble_->clear();
    const QRectF target(*rect);
    bubble_->showTooltip(target, TooltipLayout::below(target, bubble_->height()),
                         TooltipContent{QStringLiteral("Stage this line"), {}});
}

// ----- header

const FileComparison* FileComparisonView::comparison() const {
    return result_ && result_->hasValue() ? result_->value().get() : nullptr;
}

bool FileComparisonView::stagesLines() const {
    const FileComparison* file = comparison();
    return file && file->allowsLineStaging && stageLines_;
}

void FileComparisonView::navigate(std::size_t index) {
    if (index >= changeCount_) return;
    selectedChange_ = index;
    jumpRequest_ = ChangeJump(index);
    if (tables_) tables_->setRequest(*jumpRequest_);
    refreshHeader();
}

void FileComparisonView::refreshHeader() {
    const bool loaded = comparison() != nullptr;
    stageButton_->setVisible(loaded && stagesLines() && !selectedRows_.empty());
    stageButton_->setText(QStringLiteral("Stage selected (%1)").arg(selectedRows_.size()));
    stageButton_->setEnabled(!stagingBusy_);

    counter_->setVisible(loaded && selectedChange_.has_value());
    if (selectedChange_)
        counter_->setText(QStringLiteral("%1 of %2").arg(*selectedChange_ + 1).arg(changeCount_));

    const std::size_t following = selectedChange_ ? *selectedChange_ + 1 : 0;
    previous_->setVisible(loaded);
    next_->setVisible(loaded);
    previous_->setEnabled(selectedChange_ && *selectedChange_ > 0);
    next_->setEnabled(following < changeCount_);
    fitHeader();
}

bool FileComparisonView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == controlsLine_->parentWidget()) fitHeader();
    return QWidget::eventFilter(watched, event);
}

// The widest the counter and the stage button get for this comparison keep
// their room while hidden or showing fewer digits, so that the controls stay
// in place while the user scrolls and selects. The header is arranged again.
void FileComparisonView::reserveControlRoom() {
    const bool loaded = comparison() != nullptr;
    const QString most = QString::number(changeCount_);
    counter_->setMinimumWidth(loaded ? counter_->fontMetrics().horizontalAdvance(most + QStringLiteral(" of ") + most)
                                     : 0);
    std::size_t changedRows = 0;
    if (const FileComparison* file = comparison(); file && stagesLines())
        for (std::size_t row = 0; row < file->rows.size(); ++row) changedRows += file->rows.changed(row);
    const QString title = stageButton_->text();
    stageButton_->setText(QStringLiteral("Stage selected (%1)").arg(changedRows));
    stageButton_->setMinimumWidth(changedRows > 0 ? stageButton_->sizeHint().width() : 0);
    stageButton_->setText(title);
    for (QWidget* control : {static_cast<QWidget*>(counter_), static_cast<QWidget*>(stageButton_)}) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(loaded && (control == counter_ || changedRows > 0));
        control->setSizePolicy(policy);
    }
    fitted_.reset();
}

// The halves ignore their contents' widths to stay over their panes, each
// title over its own. The controls stand at the end of the right half; when
// it cannot hold them, "Stage selected (n)" moves to the end of the left
// one; when that cannot hold it either, all of them go to a line of their
// own under the titles. No count and no counter is ever cut.
void FileComparisonView::fitHeader() {
    const int width = controlsLine_->parentWidget()->width();
    if (fitted_ == width) return;
    fitted_ = width;
    const auto need = [](QWidget* holder) {
        holder->layout()->invalidate();
        return holder->layout()->minimumSize().width();
    };
    // Puts the stage button after the flexible space of `stageIn`'s row and
    // the other controls after it in `restIn`'s, each hidden one kept hidden.
    const auto arrange = [&](QWidget* stageIn, QWidget* restIn) {
        const auto afterSpace = [&](QWidget* holder) { return holder == controlsLine_ ? 1 : 2; };
        const auto put = [](QWidget* holder, int index, QWidget* control) {
            const bool hidden = control->isHidden();
            static_cast<QBoxLayout*>(holder->layout())->insertWidget(index, control);
            control->setHidden(hidden);
        };
        put(stageIn, afterSpace(stageIn), stageButton_);
        int at = afterSpace(restIn) + (stageIn == restIn ? 1 : 0);
        for (QWidget* control : {static_cast<QWidget*>(counter_), static_cast<QWidget*>(previous_),
                                 static_cast<QWidget*>(next_)})
            put(restIn, at++, control);
    };
    const int half = width / 2;
    headerLeft_->setMinimumWidth(0);
    headerRight_->setMinimumWidth(0);
    arrange(headerRight_, headerRight_);
    bool twoLines = false;
    if (need(headerRight_) > half) {
        arrange(headerLeft_, headerRight_);
        if (need(headerLeft_) > half || need(headerRight_) > half) {
            arrange(controlsLine_, controlsLine_);
            twoLines = true;
        }
    }
    controlsLine_->setVisible(twoLines);
    headerLeft_->setMinimumWidth(need(headerLeft_));
    headerRight_->setMinimumWidth(need(headerRight_));
}
