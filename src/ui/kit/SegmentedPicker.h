#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of joined choices of which exactly one is chosen: the segmented
// picker. Its title is not shown; it names the picker for accessibility.
//
//   auto* view = new SegmentedPicker(QStringLiteral("View"),
//                                    {QStringLiteral("Changes"), QStringLiteral("Side by Side")});
//   view->setCurrent(1);
//   connect(view, &SegmentedPicker::currentChanged, this, [](int index) { ... });
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& title, const QStringList& segments, QWidget* parent = nullptr);

    int current() const;
    // Chooses a segment without reporting it.
    void setCurrent(int index);
    QAbstractButton* segment(int index) const;

signals:
    // The user chose another segment.
    void currentChanged(int index);

private:
    QButtonGroup* group_;
    int chosen_ = 0;
};
