/*
 * Checks the help's example panels: in the full help window at two sizes, every panel must be tall
 * enough, show its texts unclipped, paint something, and run no git; standalone panels check the
 * staging toggle, which widgets react to the pointer, and the copy symbol. clippedTexts applies a
 * fit rule for each kind of widget (truncating labels, plain or wrapped labels, file lists, push
 * buttons, combo boxes) and also flags any text that reaches outside the panel. Each panel seen is
 * also saved as a screenshot named after the example and the window width.
 */
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <cmath>
#include <set>

#include "support/GitTrace.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/help/GraphReadingExamples.h"
#include "ui/help/HelpExampleView.h"
#include "ui/help/TarnwickHelpView.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

// History examples are named "history:" plus their shape's name and plain examples by their name
// alone; the name labels traces, is the key in the drawn set and becomes the screenshot file name.
std::string exampleName(const HelpExample& example) {
    if (const auto* history = std::get_if<HistoryExample>(&example)) return "history:" + name(history->shape);
    return name(std::get<PlainExample>(example));
}

// True only when the widget's whole rectangle, mapped into root's coordinates, lies inside root's
// rectangle.
bool inside(const QWidget* widget, const QWidget* root) {
    return root->rect().contains(QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()));
}

// The texts inside `root` that do not fit where they are shown: cut short,
// squeezed, or reaching out of `root`.
QStringList clippedTexts(const QWidget* root) {
    // Each clipped entry is the widget's text, so a failure lists what does not fit.
    QStringList clipped;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        // Widgets hidden relative to root are skipped, since nothing of them is seen.
        if (!widget->isVisibleTo(root)) continue;
        QString text;
        bool fits = true;
        // A TruncatingLabel fits only when it has not clipped, is at least as wide as its full
        // text width rounded down, and is one font line tall.
        if (const auto* label = qobject_cast<const TruncatingLabel*>(widget)) {
            text = label->text();
            fits = !label->isClipped() && label->width() >= std::floor(label->fullWidth()) &&
                   label->height() >= label->fontMetrics().height();
        } else if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty()) {
            text = label->text();
            // A wrapped text is as wide as its longest word.
            QString widest = text;
            // For wrapped labels the width test uses the widest word split on spaces; e.g. in
            // "Stage the file" the widest of the three words must fit.
            if (label->wordWrap()) {
                widest.clear();
                for (const QString& word : text.split(QLatin1Char(' ')))
                    if (label->fontMetrics().horizontalAdvance(word) > label->fontMetrics().horizontalAdvance(widest))
                        widest = word;
            }
            // Height must cover heightForWidth at the current width when wrapped, or one line of
            // the font otherwise.
            fits = label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(widest) &&
                   label->height() >= (label->wordWrap() ? label->heightForWidth(label->width())
                                                         : label->fontMetrics().height());
        } else if (const auto* list = qobject_cast<const QListView*>(widget)) {
            // Only the list's first row is checked; its label part comes from
            // FileChangeRow::layout, given the row rectangle and status, and must hold the whole
            // file name.
            const QModelIndex first = list->model()->index(0, 0);
            text = first.data().toString();
            const auto parts = FileChangeRow::layout(list->visualRect(first),
                                                     first.data(FileChangeRow::StatusRole).toString(), list->font());
            // The first row must also lie wholly within the list's viewport.
            fits = parts.label.width() >= list->fontMetrics().horizontalAdvance(text) &&
                   list->viewport()->rect().contains(list->visualRect(first));
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            text = button->text();
            // Buttons and combo boxes fit when they are at least as wide as their size hint.
            fits = button->width() >= button->sizeHint().width();
        } else if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
            text = box->currentText();
            fits = box->width() >= box->sizeHint().width();
        } else {
            continue;
        }
        // A widget that fits but reaches outside the panel still counts as clipped.
        if (!fits || !inside(widget, root)) clipped << text;
    }
    return clipped;
}

// Whether the panel painted anything besides its own background.
bool paintsContent(HelpExampleView* panel) {
    // Rendering at device pixel ratio 2 into a transparent image twice the panel's size; a 300x200
    // panel gives a 600x400 image.
    QImage image(panel->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    panel->render(&image);
    // The background is sampled at the top centre, two physical pixels down.
    const QColor background = image.pixelColor(image.width() / 2, 2);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y) != background && image.pixelColor(x, y).alpha() == 255) return true;
    return false;
}

}  // namespace

// Each example panel, in the help window at its default and at its smallest
// size, shows every text whole, inside the panel.
class HelpExamplesInTheWindow : public testing::TestWithParam<QSize> {};

// Every help topic is selected in turn and every example panel on its page is checked at this
// window size.
TEST_P(HelpExamplesInTheWindow, ShowEveryTextWhole) {
    GitTrace trace;
    parkPointer();
    TarnwickHelpView view;
    view.resize(GetParam());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    std::set<std::string> drawn;
    for (const HelpTopic& topic : helpTopics()) {
        // Selecting a topic rebuilds the page; processEvents lets its layout settle before sizes
        // are read.
        view.setSelection(topic.id());
        QApplication::processEvents();
        for (HelpExampleView* panel : view.page()->widget()->findChildren<HelpExampleView*>()) {
            const std::string example = exampleName(panel->example());
            SCOPED_TRACE(example);
            drawn.insert(example);
            // A panel shorter than its heightForWidth would squeeze or cut its contents.
            EXPECT_GE(panel->height(), panel->heightForWidth(panel->width()));
            EXPECT_THAT(clippedTexts(panel), testing::IsEmpty());
            EXPECT_TRUE(paintsContent(panel));
            // Colons are replaced by dashes for the file name, so a history example saves as
            // example-history-<shape>-<width>.
            const QString file = QString::fromStdString(example).replace(QLatin1Char(':'), QLatin1Char('-'));
            saveScreenshot(panel, QStringLiteral("example-%1-%2").arg(file).arg(GetParam().width()));
        }
    }
    // The set removes repeats, so this requires each plain example and each history shape to
    // appear on at least one topic page.
    EXPECT_EQ(drawn.size(), allPlainExamples.size() + allHistoryShapes.size());
    // Showing the help must not make the trace record any run.
    EXPECT_FALSE(trace.ranAny());
}

// The default window size and the smallest size; test names come out as 880x580 and 650x360.
INSTANTIATE_TEST_SUITE_P(Sizes, HelpExamplesInTheWindow, testing::Values(QSize(880, 580), QSize(650, 360)),
                         [](const testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// The sample file must sit under whichever heading currently counts it, with the heading counts
// and the button text updated on each click.
TEST(HelpExampleView, StagingMovesTheSampleFileBetweenTheLists) {
    HelpExampleView panel(PlainExample::staging);
    panel.resize(500, panel.heightForWidth(500));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The list headings are the labels whose text contains " · ", read in findChildren order.
    const auto headings = [&] {
        QStringList texts;
        for (const QLabel* label : panel.findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral(" · "))) texts << label->text();
        return texts;
    };
    // A missing label fails the test but returns an empty rectangle, so the caller goes on.
    const auto labelAt = [&](const QString& text) {
        for (const QLabel* label : panel.findChildren<QLabel*>())
            if (label->text() == text) return label->geometry();
        ADD_FAILURE() << text.toStdString();
        return QRect();
    };
    const QWidget* file = panel.findChild<QWidget*>(QStringLiteral("exampleFile"));
    ASSERT_NE(file, nullptr);
    // The file must be visible and lie wholly between the two labels' geometries.
    const auto fileLies = [&](const QString& above, const QString& below) {
        // Events are processed first so positions reflect the layout after the last click.
        QApplication::processEvents();
        return file->isVisible() && file->y() > labelAt(above).bottom() && file->geometry().bottom() < labelAt(below).top();
    };

    EXPECT_EQ(headings(), (QStringList{QStringLiteral("Unstaged · 1"), QStringLiteral("Staged · 0")}));
    EXPECT_EQ(panel.stagingButton()->text(), QStringLiteral("Stage File"));
    EXPECT_TRUE(fileLies(QStringLiteral("Unstaged · 1"), QStringLiteral("Staged · 0")));

    QTest::mouseClick(panel.stagingButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.staged());
    EXPECT_EQ(headings(), (QStringList{QStringLiteral("Unstaged · 0"), QStringLiteral("Staged · 1")}));
    EXPECT_EQ(panel.stagingButton()->text(), QStringLiteral("Unstage"));
    // Once staged, the file sits below "Staged · 1" and above the explanation text.
    EXPECT_TRUE(fileLies(QStringLiteral("Staged · 1"),
                         QStringLiteral("Try moving README.md between the two lists. This example only changes the guide.")));

    QTest::mouseClick(panel.stagingButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.staged());
    EXPECT_EQ(headings(), (QStringList{QStringLiteral("Unstaged · 1"), QStringLiteral("Staged · 0")}));
    EXPECT_TRUE(fileLies(QStringLiteral("Unstaged · 1"), QStringLiteral("Staged · 0")));
}

// Only the staging button and the lesson stepper react to the pointer, and
// only the sample commit ID can be selected.
TEST(HelpExampleView, EverythingElseIsStatic) {
    // Builds the full set of examples: every plain example plus one history example per shape.
    std::vector<HelpExample> examples(allPlainExamples.begin(), allPlainExamples.end());
    for (const HistoryShape shape : allHistoryShapes) examples.push_back(HistoryExample{shape});
    for (const HelpExample& example : examples) {
        SCOPED_TRACE(exampleName(example));
        HelpExampleView panel(example);
        std::vector<QWidget*> reacting;
        QStringList selectable;
        for (QWidget* widget : panel.findChildren<QWidget*>()) {
            // A widget reacts when it is marked with InteractiveHover or is a button or combo box;
            // selectable labels are gathered separately.
            if (InteractiveHover::of(widget) || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QComboBox*>(widget))
                reacting.push_back(widget);
            if (const auto* label = qobject_cast<QLabel*>(widget);
                label && label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
                selectable << label->text();
        }
        // The staging button is the only reacting widget there, and it must carry the hover
        // marking.
        if (example == HelpExample(PlainExample::staging)) {
            EXPECT_THAT(reacting, testing::ElementsAre(static_cast<QWidget*>(panel.stagingButton())));
            EXPECT_NE(InteractiveHover::of(panel.stagingButton()), nullptr);
        } else if (example == HelpExample(PlainExample::graph)) {
            const auto* stepper = panel.findChild<GraphReadingExamples*>();
            ASSERT_NE(stepper, nullptr);
            EXPECT_THAT(reacting, testing::UnorderedElementsAre(static_cast<QWidget*>(stepper->picker()),
                                                                static_cast<QWidget*>(stepper->previousButton()),
                                                                static_cast<QWidget*>(stepper->nextButton())));
        } else {
            EXPECT_THAT(reacting, testing::IsEmpty());
        }
        // Only the copyID example may have a mouse-selectable label, and its text must be exactly
        // the sample commit ID.
        if (example == HelpExample(PlainExample::copyID))
            EXPECT_EQ(selectable, QStringList{QStringLiteral("c81f04a36b0dee45784dc57bb187ca0b12fb1864")});
        else
            EXPECT_TRUE(selectable.isEmpty());
    }
}

// The copy symbol is a label holding a pixmap, and its accessible name gives the meaning.
TEST(HelpExampleView, CopyIDShowsTheCopySymbolAsAnImageOnly) {
    HelpExampleView panel(PlainExample::copyID);
    QStringList names;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        if (!label->pixmap().isNull() && !label->accessibleName().isEmpty()) names << label->accessibleName();
    EXPECT_EQ(names, QStringList{QStringLiteral("Copy commit ID")});
}
