#include "ui/kit/RowActions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>

RowActions::RowActions(QAbstractItemView* view, int inset)
    : QObject(view), view_(view), bar_(new QWidget(view->viewport())), inset_(inset) {
    bar_->setObjectName(QStringLiteral("rowActions"));
    auto* layout = new QHBoxLayout(bar_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(buttonSpacing);
    bar_->setGraphicsEffect(new QGraphicsOpacityEffect(bar_));
    bar_->hide();

    animation_.setDuration(duration);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setShown(value.toDouble()); });
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (shown_ <= 0) leave();
    });

    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
    // Rows move under a resting pointer when the list scrolls or changes.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &RowActions::follow);
    QAbstractItemModel* model = view_->model();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &RowActions::follow, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsMoved, this, &RowActions::follow,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &RowActions::follow,
            Qt::QueuedConnection);
}

void RowActions::addButton(QAbstractButton* button) {
    bar_->layout()->addWidget(button);
    buttons_.push_back(button);
    // A reload may bring another row under the bar between the press and the
    // click: the click is for the row the button was pressed on, and for none
    // once that row has gone.
    connect(button, &QAbstractButton::pressed, this, [this] { pressedRow_ = row_; });
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        const QPersistentModelIndex row = std::exchange(pressedRow_, {});
        if (row.isValid()) emit triggered(button, row);
    });
}

void RowActions::setPrepare(std::function<void(const QModelIndex& row)> prepare) {
    prepare_ = std::move(prepare);
}

void RowActions::sync() {
    if (!row_.isValid()) return;
    if (prepare_) prepare_(row_);
    if (!hasButtonsShown()) {
        animation_.stop();
        return leave();
    }
    place();
}

void RowActions::setPinned(bool pinned) {
    if (pinned_ == pinned) return;
    pinned_ = pinned;
    // Let go: the bar goes where the pointer is now.
    if (!pinned_) follow();
}

bool RowActions::hasButtonsShown() const {
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [](const QAbstractButton* button) { return !button->isHidden(); });
}

bool RowActions::animates(const QWidget* widget) {
    return widget->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, widget) > 0;
}

int RowActions::reservedWidth(const QModelIndex& index) const {
    if (!row_.isValid() || index != row_) return 0;
    return static_cast<int>(std::lround(shown_ * (bar_->sizeHint().width() + spacing)));
}

bool RowActions::eventFilter(QObject* watched, QEvent* event) {
    // The viewport still sends events while the view is destroyed, after the
    // view's own part has gone; the cast sees that and the bar follows nothing.
    const auto* view = qobject_cast<const QAbstractItemView*>(watched->parent());
    if (view != view_ || watched != view_->viewport()) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            hover(view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
            // Onto the bar itself the pointer is still over its row.
            if (!bar_->underMouse()) hover({});
            break;
        case QEvent::Resize: place(); break;
        default: break;
    }
    return false;
}

// After scrolling or a change of rows: the row now under a resting pointer.
void RowActions::follow() {
    QWidget* viewport = view_->viewport();
    if (!viewport->underMouse()) return hover({});
    hover(view_->indexAt(viewport->mapFromGlobal(QCursor::pos())));
}

void RowActions::hover(const QModelIndex& index) {
    if (pinned_ && row_.isValid()) return;
    const QPersistentModelIndex previous = row_;
    if (index.isValid() && index != row_) {
        // Another row: the bar comes in there afresh, with that row's buttons.
        animation_.stop();
        shown_ = 0;
        row_ = index;
        if (previous.isValid()) view_->viewport()->update(view_->visualRect(previous));
        if (prepare_) prepare_(row_);
    } else if (!index.isValid() && !row_.isValid()) {
        // Its row is gone: so is the bar, at once.
        animation_.stop();
        return leave();
    }
    const double target = index.isValid() && hasButtonsShown() ? 1 : 0;
    if (!animates(view_)) {
        animation_.stop();
        setShown(target);
        if (target == 0) leave();
        return;
    }
    if (animation_.state() == QAbstractAnimation::Running &&
        animation_.endValue().toDouble() == target)
        return;
    if (shown_ == target) {
        if (target == 0) leave();
        return;
    }
    animation_.stop();
    animation_.setStartValue(shown_);
    animation_.setEndValue(target);
    animation_.start();
}

void RowActions::setShown(double shown) {
    shown_ = shown;
    if (row_.isValid()) view_->viewport()->update(view_->visualRect(row_));
    place();
}

// The bar has gone: it stands on no row any more.
void RowActions::leave() {
    shown_ = 0;
    if (row_.isValid()) view_->viewport()->update(view_->visualRect(row_));
    row_ = QPersistentModelIndex();
    place();
}

void RowActions::place() {
    if (!row_.isValid() || shown_ <= 0) {
        bar_->hide();
        return;
    }
    bar_->layout()->activate();
    const QRect rect = view_->visualRect(row_);
    const QSize size = bar_->sizeHint();
    const int height = std::min(size.height(), rect.height());
    const int slide = static_cast<int>(std::lround((1 - shown_) * (size.width() + spacing)));
    bar_->setGeometry(rect.right() + 1 - inset_ - size.width() + slide,
                      rect.top() + (rect.height() - height) / 2, size.width(), height);
    static_cast<QGraphicsOpacityEffect*>(bar_->graphicsEffect())->setOpacity(shown_);
    bar_->show();
    // The row narrows or widens with the bar.
    view_->viewport()->update(rect);
}
