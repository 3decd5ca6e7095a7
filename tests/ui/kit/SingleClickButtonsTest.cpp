/*
 * Checks that, with SingleClickButtons installed, a double click on each of four button kinds
 * emits clicked only once and lets no stray release reach the widget beneath. It also checks that
 * the next plain click and a space key press still click. Each kind is built fresh inside its own
 * Surface window, so click and release counts start at zero for every case.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>
#include <vector>

#include "ui/kit/PlainButton.h"
#include "ui/kit/SingleClickButtons.h"

namespace {

// What lies under a button, counting the releases that fall through to it.
class Surface final : public QWidget {
public:
    // Counted by mouseReleaseEvent; the test expects it to stay zero, so any release the button
    // passes up to its parent shows here.
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        ++releases;
        // Handing the event on keeps the base widget's own handling.
        QWidget::mouseReleaseEvent(event);
    }
};

TEST(SingleClickButtons, ADoubleClickClicksOnceAndTheNextClickAndKeysClickAgain) {
    QObject application;
    SingleClickButtons::install(&application);
    using Make = std::function<QAbstractButton*()>;
    const std::vector<std::pair<const char*, Make>> buttons{
        {"kit", [] { return new PlainButton(QStringLiteral("Undo")); }},
        {"push", [] { return new QPushButton(QStringLiteral("Stage hunk")); }},
        {"tool", [] { return new QToolButton; }},
        {"check box", [] { return new QCheckBox(QStringLiteral("Private")); }},
    };
    for (const auto& [name, make] : buttons) {
        // Tags every failure inside the loop with the button kind being tried.
        SCOPED_TRACE(name);
        Surface surface;
        auto* layout = new QVBoxLayout(&surface);
        QAbstractButton* button = make();
        layout->addWidget(button);
        surface.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
        QSignalSpy clicks(button, &QAbstractButton::clicked);

        // The window system's double click: press, release, the second
        // press as a double click, release.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        // Four events, one signal: the first click counts, and the double-click press with its
        // release adds nothing.
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_EQ(surface.releases, 0) << "a release without its press fell through";

        // After the double click an ordinary click brings the count to 2 and a space key press to
        // 3, so no state left over swallows later input.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks.count(), 2);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicks.count(), 3);
    }
}

}  // namespace
