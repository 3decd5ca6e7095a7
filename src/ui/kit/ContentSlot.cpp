#include "ui/kit/ContentSlot.h"

#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace ContentSlot {

void discard(QWidget* widget) {
    widget->hide();
    widget->deleteLater();
}

void clear(QLayout* layout) {
    // All out first: a loop that took the layout's first item until none was
    // left would take what a hide handler adds, and never end while each
    // handler adds again. A handler may also delete a widget still waiting.
    std::vector<QPointer<QWidget>> taken;
    while (QLayoutItem* item = layout->takeAt(0)) {
        taken.emplace_back(item->widget());
        delete item;
    }
    for (const QPointer<QWidget>& widget : taken)
        if (widget) discard(widget);
}

void fill(QWidget* slot, QWidget* content) {
    clear(slot->layout());
    slot->layout()->addWidget(content);
    content->show();
}

}  // namespace ContentSlot
