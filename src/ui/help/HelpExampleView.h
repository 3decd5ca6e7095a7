#pragma once

#include <QWidget>

#include "ui/help/HelpGuide.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// The illustration under a section of the guide: fixed sample content on a
// rounded panel, one item under the other. Only the lesson stepper and the
// staging example's button react to the user.
class HelpExampleView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 14;
    static constexpr int itemSpacing = 12;

    explicit HelpExampleView(HelpExample example, QWidget* parent = nullptr);

    const HelpExample& example() const { return example_; }

    // The staging example: whether the sample file stands in the staged list.
    bool staged() const { return staged_; }
    // Its button ("Stage File" or "Unstage"); none in other examples.
    QPushButton* stagingButton() const { return stageButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildStaging();
    void setStaged(bool staged);

    HelpExample example_;
    QVBoxLayout* stack_;
    bool staged_ = false;
    // The staging example's parts.
    QLabel* unstagedHeading_ = nullptr;
    QLabel* stagedHeading_ = nullptr;
    QWidget* file_ = nullptr;
    QPushButton* stageButton_ = nullptr;
};
