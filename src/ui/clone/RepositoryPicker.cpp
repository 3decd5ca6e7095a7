/*
 * Builds the clone sheet's GitHub address field: a borderless line edit and a disclosure button in
 * an outlined row, above a panel that shows an error or empty message, a busy line, or the
 * matching repositories. Every user action changes the shared CloneForm and then calls the sheet's
 * callback, and render() copies the form back into the widgets. When the list's open state flips,
 * render() starts or drops a background reading of repository names. Two guards apply to each
 * reading: a loader generation discards late results, and a stop source asks git to stop.
 */
#include "ui/clone/RepositoryPicker.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "git/command/Clone.h"
#include "ui/clone/RepositoryChoiceModel.h"
#include "ui/kit/BusyLine.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace {

// The control background with a 1-point outline in the secondary colour
// inside its bounds; the picker's field row (rounded) and list panel.
class OutlinedBox final : public QWidget {
public:
    explicit OutlinedBox(double cornerRadius) : cornerRadius_(cornerRadius) {
        // With the styled background off, only paintEvent fills the box.
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a point keeps the whole 1-point outline inside the widget; drawn on
        // rect() itself, half of the outline would fall outside and be clipped.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Style::secondaryText(palette()), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(bounds, cornerRadius_, cornerRadius_);
    }

private:
    double cornerRadius_;
};

// A repository row: its label on one line, tinted while highlighted or hovered.
class RepositoryRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool highlighted = index.data(RepositoryChoiceModel::highlightedRole).toBool();
        const auto look = hoverAppearance(option, highlighted);
        paintHoverTint(*painter, option.rect, option.palette, look.tint);
        // The label keeps 8 points clear on each side, and a label wider than the space left ends
        // in an ellipsis.
        const QRect text = option.rect.adjusted(8, 0, -8, 0);
        const QString label = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight,
                                                            text.width());
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
        painter->restore();
        // This is painted last, after the painter state is restored, so it lies over both the tint
        // and the label.
        paintBrightening(*painter, option.rect, look.brightness);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Every row has the same height that render() uses to size the list, so the list always
        // shows whole rows.
        return {option.rect.width(), RepositoryPicker::rowHeight};
    }
};

// Only these keys go to the form; any other key stays with the line edit.
std::optional<CloneForm::Key> pickerKey(int key) {
    switch (key) {
        case Qt::Key_Up: return CloneForm::Key::up;
        case Qt::Key_Down: return CloneForm::Key::down;
        case Qt::Key_Return:
        case Qt::Key_Enter: return CloneForm::Key::enter;
        case Qt::Key_Escape: return CloneForm::Key::escape;
        default: return std::nullopt;
    }
}

}  // namespace

RepositoryPicker::RepositoryPicker(CloneForm& form, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), form_(form), changed_(std::move(changed)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* row = new OutlinedBox(3);
    row->setObjectName(QStringLiteral("repositoryField"));
    auto* rowLayout = new QHBoxLayout(row);
    // The 1-point right margin keeps the disclosure button inside the outline.
    rowLayout->setContentsMargins(8, 0, 1, 0);
    rowLayout->setSpacing(0);
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("repository"));
    field_->setPlaceholderText(QStringLiteral("Name or owner/repository"));
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A transparent base lets the outlined row's own background show through the field.
    QPalette transparent = field_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(transparent);
    // The filter sees key presses and focus changes before the field handles them.
    field_->installEventFilter(this);
    rowLayout->addWidget(field_, 1);
    disclosure_ = new PlainButton(
        {}, Symbols::icon("arrowtriangle.down.fill", palette().color(QPalette::ButtonText)));
    disclosure_->setObjectName(QStringLiteral("disclosure"));
    disclosure_->setIconSize({8, 8});
    // The symbol centred in 28 × 26, all of it clickable.
    disclosure_->setPadding({10, 9, 10, 9});
    disclosure_->setFixedSize(28, 26);
    // Because the button takes no focus, clicking it does not move focus out of the field, which
    // would end the editing through eventFilter.
    disclosure_->setFocusPolicy(Qt::NoFocus);
    disclosure_->setAccessibleName(QStringLiteral("Choose GitHub repository"));
    rowLayout->addWidget(disclosure_);
    row->setFixedHeight(26);
    layout->addWidget(row);

    panel_ = new OutlinedBox(0);
    panel_->setObjectName(QStringLiteral("repositoryList"));
    auto* panelLayout = new QVBoxLayout(panel_);
    // The 1-point margins keep the message, busy line and list inside the panel's outline.
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("listMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setContentsMargins(6, 6, 6, 6);
    panelLayout->addWidget(message_);
    loading_ = makeBusyLine(QStringLiteral("Loading repositories…"));
    loading_->setObjectName(QStringLiteral("listLoading"));
    loading_->setContentsMargins(6, 6, 6, 6);
    panelLayout->addWidget(loading_);
    model_ = new RepositoryChoiceModel(this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("repositories"));
    list_->setModel(model_);
    list_->setItemDelegate(new RepositoryRowDelegate(list_));
    // The list takes neither focus nor selection. Its highlight comes only from the form through
    // the highlighted role, and it moves with the arrow keys pressed in the field.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ItemViewHover::attach(list_);
    panelLayout->addWidget(list_);
    layout->addWidget(panel_);

    // textEdited fires only for the user's own edits, so render() writing the form's address into
    // the field does not feed back into typeRepository.
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&] { form_.typeRepository(text.toStdString()); }); });
    connect(disclosure_, &PlainButton::clicked, this, [this] {
        change([this] { form_.toggleList(); });
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The row hands back the full name through idRole, not the label, which may be only the
        // short name.
        const std::string id = index.data(RepositoryChoiceModel::idRole).toString().toStdString();
        change([&] { form_.chooseRepository(id); });
    });
    // listWasOpen_ starts false, so a form whose list is already open starts its reading here.
    render();
}

RepositoryPicker::~RepositoryPicker() {
    // Asks a running reading of names to stop when the picker goes away.
    stop_.request_stop();
}

void RepositoryPicker::change(const std::function<void()>& apply) {
    apply();
    changed_();
}

bool RepositoryPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* press = static_cast<QKeyEvent*>(event);
            const auto key = pickerKey(press->key());
            // A key that the form does not map or does not take returns false, so the field
            // handles it as usual; a taken key is consumed.
            if (!key || !form_.press(*key)) return false;
            changed_();
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const bool editing = event->type() == QEvent::FocusIn;
            // Another window coming up (the credential prompt that the list's
            // reading may start) or a context menu leaves the field the
            // focus of its own window: the list stays.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (!editing && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
                return false;
            // Only a real change goes through change(). clearFocus() in render() sends a FocusOut
            // that finds the form already matching, so it does not call the sheet back again.
            if (form_.editingRepository != editing) change([&] { form_.setEditingRepository(editing); });
            // The field still receives its own focus events.
            return false;
        }
        default:
            return false;
    }
}

void RepositoryPicker::render() {
    followListOpening();
    const QString address = QString::fromStdString(form_.address);
    // The text is set only when it differs, because setText would move the cursor while the user
    // types.
    if (field_->text() != address) field_->setText(address);
    if (form_.editingRepository && !field_->hasFocus() && isVisible()) field_->setFocus();
    if (!form_.editingRepository && field_->hasFocus()) field_->clearFocus();

    panel_->setVisible(form_.listOpen);
    const auto matches = form_.matches();
    // An error takes precedence. Once the names are loaded and none match, a placeholder message
    // shows; while they are still loading, only the busy line shows. A hidden message keeps its
    // last text.
    if (form_.listError) {
        message_->setText(shownMessage(*form_.listError));
        message_->setFont(Style::captionFont(font()));
        message_->setForegroundRole(QPalette::WindowText);
    } else if (form_.repositories && matches.empty()) {
        message_->setText(QStringLiteral("No matching repositories"));
        message_->setFont(font());
        message_->setForegroundRole(QPalette::PlaceholderText);
    }
    message_->setVisible(form_.listError || (form_.repositories && matches.empty()));
    loading_->setVisible(!form_.listError && !form_.repositories);
    list_->setVisible(!form_.listError && !matches.empty());

    // For example, 12 matches show 5 rows at 130 points with the rest scrolled, while 2 matches
    // show 52 points.
    const int shownRows = std::min(static_cast<int>(matches.size()), visibleRows);
    list_->setFixedHeight(shownRows * rowHeight);
    // The entries are replaced before the highlight is set, so that indexOf searches the new rows.
    model_->setEntries(matches);
    model_->setHighlighted(form_.highlighted);
    // The list scrolls only when the highlight moves, so other renders leave the user's own
    // scrolling alone.
    if (form_.highlighted != shownHighlight_) {
        shownHighlight_ = form_.highlighted;
        const QModelIndex row = model_->indexOf(shownHighlight_);
        if (row.isValid()) list_->scrollTo(row, QAbstractItemView::EnsureVisible);
    }
}

void RepositoryPicker::followListOpening() {
    // Nothing happens unless listOpen changed since the last render, so repeated renders do not
    // restart a running reading.
    if (form_.listOpen == listWasOpen_) return;
    listWasOpen_ = form_.listOpen;
    // Closing drops a reading in flight; the next opening starts afresh.
    loader_.cancel();
    stop_.request_stop();
    if (form_.wantsReading()) load();
}

void RepositoryPicker::load() {
    form_.listError.reset();
    // With no parent folder chosen, git runs in the home folder.
    const std::string folder = form_.parent.value_or(QDir::homePath().toStdString());
    const auto generation = loader_.start();
    // Each reading gets a fresh stop source, because the previous one has already been asked to
    // stop and its tokens would stop the new reading at once.
    stop_ = std::stop_source();
    const std::stop_token stop = stop_.get_token();
    Background::run(
        this, [folder, stop] { return Git::cloneRepositoryNames(folder, stop); },
        [this, generation](Result<std::vector<std::string>> names) {
            // A result from a reading that was cancelled or replaced is dropped, so closing or
            // reopening the list never shows old names or errors.
            if (!loader_.isCurrent(generation)) return;
            if (names.hasValue()) {
                form_.repositories = RepositoryChoice::choices(names.value());
            } else {
                form_.listFailed(names.error());
            }
            changed_();
        });
}
