/*
 * A bar extent fixes the height at zero, so it takes no room.
 */
#include "ui/kit/PendingPane.h"

PendingPane::PendingPane(const char* name, Extent extent, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromUtf8(name));
    if (extent == Extent::bar) setFixedHeight(0);
}
