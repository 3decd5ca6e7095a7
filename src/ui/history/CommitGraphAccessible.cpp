#include "ui/history/CommitGraphAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <map>

#include "ui/history/CommitGraphView.h"

namespace {

// One row, by its position in the graph; it reads the view on every call, so
// it describes whatever row holds that position now.
class RowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(CommitGraphView* view, int row) : view_(view), row_(row) {}

    bool isValid() const override { return view_ && row_ < view_->rowLayout().count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_ ? view_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_->viewport()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override {
        if (!isValid() || type != QAccessible::Name) return {};
        return view_->accessibleName(row_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = view_->rowRect(row_);
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // Pressing a row selects it, as a click does.
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) view_->select(row_);
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selected = view_->isSelected(row_);
        const auto [first, last] = view_->rowsInView();
        state.invisible = row_ < first || row_ >= last;
        return state;
    }

private:
    QPointer<CommitGraphView> view_;
    int row_;
};

// The viewport: a list of the rows in view.
class RowsAccessible final : public QAccessibleWidget {
public:
    RowsAccessible(QWidget* viewport, CommitGraphView* view)
        : QAccessibleWidget(viewport, QAccessible::List), view_(view) {}

    ~RowsAccessible() override {
        for (const auto& [row, id] : rows_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override {
        const auto [first, last] = view_->rowsInView();
        return last - first;
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        const int row = view_->rowsInView().first + index;
        auto found = rows_.find(row);
        if (found == rows_.end())
            found = rows_.emplace(row, QAccessible::registerAccessibleInterface(
                                           new RowAccessible(view_, row))).first;
        return QAccessible::accessibleInterface(found->second);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const int row = view_->rowAt(view_->viewport()->mapFromGlobal(QPoint(x, y)));
        const int index = row - view_->rowsInView().first;
        return row < 0 ? nullptr : child(index);
    }

private:
    CommitGraphView* view_;
    // Row position to the registered interface; they go with this one.
    mutable std::map<int, QAccessible::Id> rows_;
};

// Asked for every object, once for each class of its chain, most derived
// first. The graph's viewport is a plain widget, so only the QWidget step is
// looked at: objects of other libraries may carry no type information for a
// cast (Qt WebEngine's items do not).
QAccessibleInterface* accessibleRows(const QString& className, QObject* object) {
    if (className != QLatin1String(QWidget::staticMetaObject.className())) return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    auto* view = qobject_cast<CommitGraphView*>(widget->parentWidget());
    if (!view || view->viewport() != widget) return nullptr;
    return new RowsAccessible(widget, view);
}

}  // namespace

namespace CommitGraphAccessible {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRows);
        return true;
    }();
    (void)installed;
}

}  // namespace CommitGraphAccessible
