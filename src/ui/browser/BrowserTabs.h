#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

// The pages of the repository browser, left to right.
enum class BrowserTab { branches, stashes, tags };

namespace BrowserTabs {
inline constexpr std::array<BrowserTab, 3> allCases{BrowserTab::branches, BrowserTab::stashes,
                                                    BrowserTab::tags};
// The tab's title, which is also its raw value: "Branches", "Stashes", "Tags".
QString title(BrowserTab tab);
// The tab of a title; none for any other text.
std::optional<BrowserTab> fromTitle(const QString& title);
}  // namespace BrowserTabs

// One tab: its title and, on the Stashes tab while there are stashes, a red
// count badge; drawn selected while it is the current tab.
class BrowserTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit BrowserTabButton(BrowserTab tab, QWidget* parent = nullptr);

    BrowserTab tab() const { return tab_; }
    void setCurrent(bool current);
    // The badge's count; none at 0.
    void setBadge(int count);
    int badge() const { return badge_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect badgeRect() const;

    BrowserTab tab_;
    int badge_ = 0;
};

// The bar of tab buttons over a rounded background.
class BrowserTabBar final : public QWidget {
    Q_OBJECT
public:
    explicit BrowserTabBar(QWidget* parent = nullptr);

    void setCurrent(BrowserTab tab);
    void setStashCount(int count);
    BrowserTabButton* button(BrowserTab tab) const;

signals:
    void chosen(BrowserTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<BrowserTabButton*> buttons_;
};
