#pragma once

#include <QAbstractButton>
#include <functional>

// A small borderless icon button that runs its owner's action; it copies
// nothing itself. It shows the pointing hand while enabled and the hover tint
// only while its window is the active one.
//
//   auto* copy = new CopyCommitButton([id] { copyToClipboard(id); });
//   appTooltip(copy, QStringLiteral("Copy to clipboard"));
//   copy->setAction(...);  // a rebuilt owner hands in its new action
class CopyCommitButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CopyCommitButton(std::function<void()> action = {}, QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    // Whether the hover tint is drawn now.
    bool showsHoverTint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> action_;
};

// Clears the clipboard, then puts `text` on it as plain text.
void copyToClipboard(const QString& text);
