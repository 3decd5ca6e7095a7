#include "ui/workspace/RowActionButton.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"

RowActionButton::RowActionButton(QAbstractItemView* view, const QString& title, int inset)
    : QObject(view), view_(view), button_(new QPushButton(title, view->viewport())), inset_(inset) {
    button_->setObjectName(QStringLiteral("rowAction"));
    button_->setAutoDefault(false);
    button_->setFont(Style::captionFont(button_->font()));
    button_->setGraphicsEffect(new QGraphicsOpacityEffect(button_));
    button_->hide();
    InteractiveHover::attach(button_);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (row_.isValid()) emit triggered(row_);
    });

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
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &RowActionButton::follow);
    QAbstractItemModel* model = view_->model();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &RowActionButton::follow, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsMoved, this, &RowActionButton::follow,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &RowActionButton::follow,
            Qt::QueuedConnection);
}

bool RowActionButton::animates(const QWidget* widget) {
    return widget->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, widget) > 0;
}

int RowActionButton::reservedWidth(const QModelIndex& index) const {
    if (!row_.isValid() || index != row_) return 0;
    return static_cast<int>(std::lround(shown_ * (button_->sizeHint().width() + spacing)));
}

bool RowActionButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_->viewport()) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            hover(view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
            // Onto the button itself the pointer is still over its row.
            if (!button_->underMouse()) hover({});
            break;
        case QEvent::Resize: place(); break;
        default: break;
    }
    return false;
}

// After scrolling or a change of rows: the row now under a resting pointer.
void RowActionButton::follow() {
    QWidget* viewport = view_->viewport();
    if (!viewport->underMouse()) return hover({});
    hover(view_->indexAt(viewport->mapFromGlobal(QCursor::pos())));
}

void RowActionButton::hover(const QModelIndex& index) {
    const QPersistentModelIndex previous = row_;
    const double target = index.isValid() ? 1 : 0;
    if (index.isValid() && index != row_) {
        // Another row: the button comes in there afresh.
        animation_.stop();
        shown_ = 0;
        row_ = index;
        if (previous.isValid()) view_->viewport()->update(view_->visualRect(previous));
    } else if (!index.isValid() && !row_.isValid()) {
        // Its row is gone: so is the button, at once.
        animation_.stop();
        return leave();
    }
    if (!animates(view_)) {
        animation_.stop();
        setShown(target);
        if (target == 0) leave();
        return;
    }
    if (animation_.state() == QAbstractAnimation::Running &&
        animation_.endValue().toDouble() == target)
        return;
    if (shown_ == target) return;
    animation_.stop();
    animation_.setStartValue(shown_);
    animation_.setEndValue(target);
    animation_.start();
}

void RowActionButton::setShown(double shown) {
    shown_ = shown;
    if (row_.isValid()) view_->viewport()->update(view_->visualRect(row_));
    place();
}

// The button has gone: it stands on no row any more.
void RowActionButton::leave() {
    shown_ = 0;
    if (row_.isValid()) view_->viewport()->update(view_->visualRect(row_));
    row_ = QPersistentModelIndex();
    place();
}

void RowActionButton::place() {
    if (!row_.isValid() || shown_ <= 0) {
        button_->hide();
        return;
    }
    const QRect rect = view_->visualRect(row_);
    const QSize size = button_->sizeHint();
    const int height = std::min(size.height(), rect.height());
    const int slide = static_cast<int>(std::lround((1 - shown_) * (size.width() + spacing)));
    button_->setGeometry(rect.right() + 1 - inset_ - size.width() + slide,
                         rect.top() + (rect.height() - height) / 2, size.width(), height);
    static_cast<QGraphicsOpacityEffect*>(button_->graphicsEffect())->setOpacity(shown_);
    button_->show();
}
