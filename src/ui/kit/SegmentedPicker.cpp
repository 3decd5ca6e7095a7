/*
 * Builds an exclusive QButtonGroup of checkable tool buttons, one per segment, with each button's
 * group id equal to its segment index. Clicks reach idClicked, which emits currentChanged only
 * when the index differs from chosen_. setCurrent() checks a button while the group's signals are
 * blocked and updates chosen_, so a later click on that same segment stays silent.
 */
#include "ui/kit/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>
#include <QSignalBlocker>

#include "ui/kit/InteractiveHover.h"

SegmentedPicker::SegmentedPicker(const QString& title, const QStringList& segments,
                                 QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_->setExclusive(true);
    for (int index = 0; index < segments.size(); ++index) {
        // Tool buttons: as wide as their titles, where push buttons would
        // take a minimum width each.
        auto* button = new QToolButton(this);
        button->setText(segments[index]);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setCheckable(true);
        InteractiveHover::attach(button);
        group_->addButton(button, index);
        layout->addWidget(button);
    }
    // With no segments no button exists, so checkedId() gives -1 while chosen_ stays 0.
    if (!segments.isEmpty()) group_->button(0)->setChecked(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        // Clicking the chosen segment again changes nothing.
        if (index != chosen_) {
            chosen_ = index;
            emit currentChanged(index);
        }
    });
}

int SegmentedPicker::current() const {
    return group_->checkedId();
}

void SegmentedPicker::setCurrent(int index) {
    // An index with no button, such as 5 in a picker of three segments, leaves the choice as it
    // was.
    if (QAbstractButton* button = group_->button(index)) {
        const QSignalBlocker quiet(group_);
        button->setChecked(true);
        chosen_ = index;
    }
}

QAbstractButton* SegmentedPicker::segment(int index) const {
    return group_->button(index);
}
