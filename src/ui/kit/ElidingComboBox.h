#pragma once

#include <QComboBox>

// A choice box whose choice is drawn with an ellipsis in its middle when the
// row leaves it less room than the text needs, the whole choice then in its
// tooltip: for choices that are names (remotes). Its list opens as wide as
// its longest choice, as far as the screen allows, so that the choices show
// whole there; one the screen still cuts shows whole in its tooltip.
// currentText() is always the whole choice.
class ElidingComboBox final : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The choice drawn now, as it fits.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textRoom(int boxWidth) const;
    void follow();

    bool elided_ = false;
};
