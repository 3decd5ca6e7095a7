#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/kit/Alert.h"

namespace {

QAbstractButton* buttonOf(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

TEST(Alert, ShowsItsContentAndAnswersOnceWithTheChosenButton) {
    struct Case {
        const char* name;
        Alert::Content content;
        std::function<void(QMessageBox*)> act;
        int expected;
    };
    const Alert::Content offer{"Tarnwick 1.5 is available", "", {"Download update", "Later"}};
    const Case cases[] = {
        {"Return chooses the default", offer, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
        {"Escape chooses the last", offer, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 1},
        {"a click",
         {"Couldn’t check for updates.", "The answer held <b>markup</b>.", {"OK"}},
         [](QMessageBox* box) { buttonOf(box, QStringLiteral("OK"))->click(); }, 0},
        {"gone unanswered with its window: the last", offer, [](QMessageBox* box) { delete box; }, 1},
    };
    QWidget window;
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> answers;
        QMessageBox* box = Alert::present(&window, c.content, Qt::ApplicationModal,
                                          [&](int button) { answers.push_back(button); });
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->text(), c.content.message);
        EXPECT_EQ(box->informativeText(), c.content.detail);
        if (!c.content.detail.isEmpty()) {
            auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->textFormat(), Qt::PlainText);
        }
        EXPECT_EQ(box->defaultButton()->text(), c.content.buttons.front());
        EXPECT_TRUE(answers.empty());

        QPointer<QMessageBox> shown = box;
        c.act(box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
        EXPECT_THAT(answers, testing::ElementsAre(c.expected));
    }
}

}  // namespace
