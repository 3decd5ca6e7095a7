#include "ui/kit/ItemViewPointer.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/kit/PointerPosition.h"

ItemViewPointer::ItemViewPointer(QAbstractItemView* view, std::function<void()> changed)
    : QObject(view), view_(view), changed_(std::move(changed)) {
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ItemViewPointer::followResting);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ItemViewPointer::followResting);
    watchModel();
}

// The view has no signal for a new model: it is looked for at every change.
void ItemViewPointer::watchModel() {
    QAbstractItemModel* model = view_->model();
    if (model == model_) return;
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (!model) return;
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, signal, this, &ItemViewPointer::followResting);
    connect(model, &QAbstractItemModel::modelReset, this, &ItemViewPointer::followResting);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ItemViewPointer::followResting);
    connect(model, &QAbstractItemModel::dataChanged, this, &ItemViewPointer::followResting);
}

void ItemViewPointer::follow() {
    watchModel();
    changed_();
}

// Rows moved under the pointer without its moving: where it rests is asked
// again, since a menu, a sheet or a child of the viewport may have taken its
// moves and leaving meanwhile.
void ItemViewPointer::followResting() {
    position_ = pointerOver(view_->viewport());
    follow();
}

bool ItemViewPointer::eventFilter(QObject* watched, QEvent* event) {
    // The view and its viewport still send events while the view is destroyed,
    // after the view's own part has gone; the cast sees that and nothing follows.
    const QObject* view = watched == view_ ? watched : watched->parent();
    if (qobject_cast<const QAbstractItemView*>(view) != view_) return false;
    if (watched == view_) {
        if (event->type() == QEvent::EnabledChange) followResting();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
        position_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        follow();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        position_.reset();
        follow();
        break;
    case QEvent::Resize:
        followResting();
        break;
    default:
        break;
    }
    return false;
}
