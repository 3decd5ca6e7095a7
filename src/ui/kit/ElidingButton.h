#pragma once

#include <QPushButton>

// A push button whose title is drawn with an ellipsis in its middle when
// the row leaves it less room than the title needs, the whole title then in
// its tooltip: for titles that carry a name ("Merge <branch> into main").
// text() is always the whole title.
class ElidingButton final : public QPushButton {
    Q_OBJECT
public:
    explicit ElidingButton(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The title drawn now, as it fits.
    QString shownTitle() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the bezel takes around the title.
    int bezel() const;
    void follow();

    bool elided_ = false;
};
