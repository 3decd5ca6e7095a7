/*
 * Checks that LayoutCheck::faults reports each kind of layout fault on exactly the widget that has
 * it, and reports nothing in the look-alike cases that are not faults. Each Case builds widgets
 * into a 300×200 window and names one widget "fault". Every case does this, including those that
 * expect no fault, because the test asserts that the widget exists. The parameterised test shows
 * the window and requires either one fault of the expected kind on that widget or isWhole to be
 * true. Helpers place widgets at fixed geometry outside any layout, and build a scroll area, an
 * elided painted line with optional tooltips, and a clipping row with an overflow menu. A last
 * test checks that visiblePart is cut by every ancestor.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/ui/LayoutCheck.h"
#include "ui/kit/ElidingButton.h"
#include "ui/kit/ElidingComboBox.h"
#include "ui/kit/PaintedTooltips.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/WrappedText.h"

namespace {

using LayoutCheck::Fault;

// It wraps at its spaces but exceeds the widths the cases give it on one line.
const QString longText = QStringLiteral("a text far too long for the little room it is given here");
// Qt breaks a wrapping line at spaces, hyphens and slashes, never inside this.
const QString longToken = QStringLiteral("e83c5163316f89bfbde7d9ab23ca2e25604af290e83c5163316f89bfbde7d9ab");

// A 300×200 window whose content `build` places; the widgets the check
// should name are called "fault".
struct Case {
    const char* what;
    // Receives the 300×200 window and adds children to it before the window is shown.
    std::function<void(QWidget* window)> build;
    // The kind of fault expected of the widget named "fault", if any.
    std::optional<Fault> expected;
};

// Lets gtest print a case by its description rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// `widget` at a fixed place and size inside `parent`, outside any layout.
template <typename T>
T* placed(T* widget, QWidget* parent, QRect geometry, const char* name = "fault") {
    // With no layout managing the widget, the geometry set here is the one the check sees.
    widget->setParent(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A scroll area filling `window` whose 300×1000 content holds `inside` at its foot.
QScrollArea* scrolling(QWidget* window, QWidget* inside, Qt::ScrollBarPolicy bars) {
    // The area covers the whole window, so its viewport is about 200 high, while the content is
    // 1000 high. The widget at y 950 is therefore visible only after scrolling.
    auto* area = placed(new QScrollArea, window, {0, 0, 300, 200}, "area");
    area->setVerticalScrollBarPolicy(bars);
    auto* content = new QWidget;
    content->resize(280, 1000);
    placed(inside, content, {10, 950, 120, 30});
    area->setWidget(content);
    return area;
}

// Paints its text in one line within `room`, as a row or a cell is painted,
// under a tooltip of that text while `withTooltip`.
class PaintedLine final : public QWidget {
public:
    PaintedLine(QString text, QRect room, bool withTooltip) : text_(std::move(text)), room_(room) {
        if (withTooltip)
            tooltips_.emplace(this, [this](const QPoint& at) {
                return room_.contains(at) ? std::vector<PaintedTooltip>{{room_, {text_, {}}}}
                                          : std::vector<PaintedTooltip>{};
            });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The text is tail-elided into room_ only, not the whole widget, so the check has to judge
        // the painted text rather than the widget's size.
        TruncatingText::paint(painter, room_, font(), palette(), palette().color(QPalette::WindowText), text_,
                              nullptr, TruncationMode::tail);
    }

private:
    QString text_;
    QRect room_;
    std::optional<PaintedTooltips> tooltips_;
};

// A row that cuts its button "Stash" off, beside a "»" button whose menu
// offers `offered`.
void overflowingRow(QWidget* window, const QString& offered) {
    // The 200-wide row clips the 80-wide "Stash" button at x 180 to its first 20 pixels. The "»"
    // button sits beside the row in the window, so it is not clipped.
    auto* row = placed(new QWidget, window, {0, 0, 200, 40}, "row");
    placed(new QPushButton(QStringLiteral("Stash")), row, {180, 5, 80, 30});
    auto* more = placed(new QToolButton, window, {210, 5, 30, 30}, "more");
    auto* menu = new QMenu(more);
    // The test expects "&Stash" to count as offering "Stash", so a mnemonic ampersand does not
    // hide the match.
    menu->addAction(offered);
    more->setMenu(menu);
}

const Case cases[] = {
    // What is cut, out of reach or overlapping.
    {"a label narrower than its text",
     [](QWidget* w) { placed(new QLabel(longText), w, {10, 10, 120, 20}); }, Fault::cut},
    {"a wrapping label lower than its lines",
     [](QWidget* w) {
         // Two copies of the text wrap to several lines in 120 pixels, but only 20 pixels of
         // height show.
         auto* label = placed(new QLabel(longText + ' ' + longText), w, {10, 10, 120, 20});
         label->setWordWrap(true);
     },
     Fault::cut},
    {"a wrapping label narrower than one unbroken word",
     [](QWidget* w) {
         // The token has no break point, so wrapping cannot bring it under 150 pixels, however
         // tall the label is.
         auto* label = placed(new QLabel(longToken), w, {10, 10, 150, 150});
         label->setWordWrap(true);
     },
     Fault::cut},
    {"a truncating label elided with no tooltip to show its whole text",
     [](QWidget* w) { placed(new TruncatingLabel(longText), w, {10, 10, 120, 20}); }, Fault::cut},
    {"a push button narrower than its title",
     [](QWidget* w) { placed(new QPushButton(QStringLiteral("Merge feature into main")), w, {10, 10, 80, 30}); },
     Fault::cut},
    {"a check box narrower than its title",
     [](QWidget* w) { placed(new QCheckBox(longText), w, {10, 10, 120, 24}); }, Fault::cut},
    {"a plain button beside its icon, narrower than its title",
     [](QWidget* w) { placed(new PlainButton(QStringLiteral("Stage selected (2)")), w, {10, 10, 50, 24}); },
     Fault::cut},
    {"a choice box narrower than its choice",
     [](QWidget* w) {
         auto* box = placed(new QComboBox, w, {10, 10, 90, 26});
         box->addItem(QStringLiteral("Existing repository"));
     },
     Fault::cut},
    {"a choice box whose field holds its choice but not the pixel the label keeps each side",
     [](QWidget* w) {
         auto* box = placed(new QComboBox, w, {10, 10, 400, 26});
         box->addItem(QStringLiteral("Existing repository"));
         QStyleOptionComboBox option;
         option.initFrom(box);
         option.rect.setWidth(400);
         // The edit field's width at 400 pixels. 400 minus that width is the frame and arrow
         // around the field.
         const int field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
         // Resizing to the overhead plus the text's advance plus one leaves the field just one
         // pixel wider than its text, which is less than a pixel of margin on each side.
         box->resize(400 - field + box->fontMetrics().horizontalAdvance(box->currentText()) + 1, 26);
     },
     Fault::cut},
    {"an eliding choice box lower than its line",
     [](QWidget* w) {
         // At 8 pixels high, even one elided line is cut vertically.
         auto* box = placed(new ElidingComboBox, w, {10, 10, 120, 8});
         box->addItem(QStringLiteral("upstream-remote-with-a-very-long-name-for-the-settlement-platform-team"));
     },
     Fault::cut},
    {"a field whose placeholder is wider than it",
     [](QWidget* w) {
         auto* field = placed(new QLineEdit, w, {10, 10, 100, 26});
         field->setPlaceholderText(longText);
     },
     Fault::cut},
    {"a text view that neither wraps nor scrolls",
     [](QWidget* w) {
         auto* view = placed(new QPlainTextEdit(longText + '\n' + longText), w, {10, 10, 150, 100});
         view->setLineWrapMode(QPlainTextEdit::NoWrap);
         // With no wrapping and no horizontal bar, the end of each 150-pixel-wide line is
         // unreachable.
         view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
     },
     Fault::cut},
    {"a wrapped text given fewer lines than it grows to",
     [](QWidget* w) {
         auto* text = placed(new WrappedText({.maxLines = 3}), w, {10, 10, 150, 10});
         text->setText(longToken);
         // One font line short of the height its lines need at width 150, while the three-line
         // limit would let it grow.
         text->resize(150, text->heightForWidth(150) - text->fontMetrics().height());
     },
     Fault::cut},
    {"a wrapped text at its most lines, scrolling to the rest",
     [](QWidget* w) {
         auto* text = placed(new WrappedText({.maxLines = 2}), w, {10, 10, 150, 10});
         text->setText(longToken + longToken);
         // Given the full height-for-width, any further text is reached by its scroll bar, which
         // the two-line limit allows.
         text->resize(150, text->heightForWidth(150));
     },
     std::nullopt},
    {"a text view scrolling a text that fits it without its scroll bar",
     [](QWidget* w) {
         auto* view = placed(new QTextEdit(QStringLiteral("fatal: Branch rename failed")), w, {10, 10, 250, 60});
         // The short text fits, so a permanent bar only takes room, and the test expects it to be
         // reported as cut.
         view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
     },
     Fault::cut},
    {"a label partly outside its parent",
     [](QWidget* w) {
         auto* box = placed(new QWidget, w, {0, 0, 150, 100}, "box");
         // The label runs from x 120 to 200 in a 150-wide parent, so 50 of its pixels fall
         // outside.
         placed(new QLabel(QStringLiteral("Branch")), box, {120, 10, 80, 20});
     },
     Fault::cut},
    {"a button pushed past its parent's left edge",
     [](QWidget* w) {
         auto* box = placed(new QWidget, w, {50, 0, 150, 100}, "box");
         // A negative x puts 20 pixels of the button beyond the parent's left edge, where nothing
         // can scroll to them. This is reported as out of reach rather than cut.
         placed(new QPushButton(QStringLiteral("Resolve conflicts…")), box, {-20, 10, 140, 30});
     },
     Fault::outOfReach},
    {"a painted line given less room than its ellipsis",
     [](QWidget* w) { placed(new PaintedLine(longText, {10, 10, 2, 20}, true), w, {0, 0, 300, 200}); },
     Fault::cut},
    {"a painted line elided with no tooltip to show its whole text",
     [](QWidget* w) { placed(new PaintedLine(longText, {10, 10, 120, 20}, false), w, {0, 0, 300, 200}); },
     Fault::cut},
    {"a button past its window's edge",
     [](QWidget* w) { placed(new QPushButton(QStringLiteral("Pop")), w, {280, 10, 80, 30}); },
     Fault::outOfReach},
    {"a button a scroll area cannot scroll to: its bar is off",
     [](QWidget* w) { scrolling(w, new QPushButton(QStringLiteral("Push")), Qt::ScrollBarAlwaysOff); },
     Fault::outOfReach},
    {"a button past the end of its scroll area's range",
     [](QWidget* w) {
         // Laid on the viewport below the content the bar scrolls through.
         QScrollArea* area = scrolling(w, new QWidget, Qt::ScrollBarAsNeeded);
         // Clears the name that scrolling gave the empty filler, so that only the button below
         // carries "fault".
         area->findChild<QWidget*>(QStringLiteral("fault"))->setObjectName(QString());
         // The button sits on the viewport at y 1250, past the 1000-high content, and so lies
         // beyond anything the bar can scroll to.
         placed(new QPushButton(QStringLiteral("Load More")), area->viewport(), {10, 1250, 120, 30});
     },
     Fault::outOfReach},
    {"a button hidden by a clipping row whose overflow menu leaves it out",
     [](QWidget* w) { overflowingRow(w, QStringLiteral("Pop")); }, Fault::outOfReach},
    {"two buttons laid over each other",
     [](QWidget* w) {
         placed(new QPushButton(QStringLiteral("Use this version")), w, {10, 10, 130, 30});
         // The two buttons share x 100 to 140. Only the first is named "fault", so the test
         // expects the fault to be reported on it.
         placed(new QPushButton(QStringLiteral("Use this version")), w, {100, 10, 130, 30}, "other");
     },
     Fault::overlap},

    // What must not be taken for a fault.
    {"a truncating label narrower than its text: it shows an ellipsis and its row the whole text",
     [](QWidget* w) {
         placed(new TruncatingLabel(longText), w, {10, 10, 120, 20});
         // Unlike the same label without it, the window gets truncationTooltip here, so the elided
         // text is expected to count as whole.
         truncationTooltip(w);
     },
     std::nullopt},
    {"an eliding button narrower than its title: its tooltip tells it whole",
     [](QWidget* w) {
         placed(new ElidingButton(QStringLiteral("Merge feature/a-long-branch into main")), w, {10, 10, 150, 30});
     },
     std::nullopt},
    {"an eliding choice box narrower than its choice: its tooltip tells it whole",
     [](QWidget* w) {
         auto* box = placed(new ElidingComboBox, w, {10, 10, 120, 26});
         box->addItem(QStringLiteral("upstream-remote-with-a-very-long-name-for-the-settlement-platform-team"));
     },
     std::nullopt},
    {"a plain button over its icon, narrower than its title: it elides",
     [](QWidget* w) {
         auto* button = placed(new PlainButton(QStringLiteral("Stash everything")), w, {10, 10, 40, 48});
         // With the icon above, the narrow button is expected to elide its title, whereas beside
         // its icon the same squeeze counts as cut.
         button->setIconAbove(true);
     },
     std::nullopt},
    {"a painted line elided under a tooltip that shows it whole",
     [](QWidget* w) { placed(new PaintedLine(longText, {10, 10, 120, 20}, true), w, {0, 0, 300, 200}); },
     std::nullopt},
    {"a painted line elided where its widget's parent cuts it from sight",
     [](QWidget* w) {
         auto* box = placed(new QWidget, w, {0, 0, 300, 100}, "box");
         // The painted room at y 150 lies below the 100-high box, so its elided text is never
         // visible and cannot be faulted.
         placed(new PaintedLine(longText, {10, 150, 120, 20}, false), box, {0, 0, 300, 200});
     },
     std::nullopt},
    {"a wrapping label given the height of its lines",
     [](QWidget* w) {
         auto* layout = new QVBoxLayout(w);
         auto* label = new QLabel(longText + ' ' + longText + ' ' + longText);
         label->setObjectName(QStringLiteral("fault"));
         label->setWordWrap(true);
         layout->addWidget(label);
         // The layout gives the label the height its wrapped lines need, and the stretch takes the
         // remaining height.
         layout->addStretch();
     },
     std::nullopt},
    {"a rich text label that fits",
     [](QWidget* w) {
         placed(new QLabel(QStringLiteral("<b>main</b> is ahead")), w, {10, 10, 200, 24});
     },
     std::nullopt},
    {"a field whose typed text is wider than it",
     [](QWidget* w) {
         auto* field = placed(new QLineEdit(longText), w, {10, 10, 100, 26});
         // Typed text may be wider than the field, which scrolls it. Only the placeholder is
         // required to fit.
         field->setPlaceholderText(QStringLiteral("Name"));
     },
     std::nullopt},
    {"a button below the fold of a scroll area with its bar",
     [](QWidget* w) { scrolling(w, new QPushButton(QStringLiteral("Push")), Qt::ScrollBarAsNeeded); },
     std::nullopt},
    {"a button under a list's rows, which the list scrolls to",
     [](QWidget* w) {
         auto* list = placed(new QListWidget, w, {0, 0, 300, 200}, "list");
         for (int row = 0; row < 40; ++row) list->addItem(QString::number(row));
         auto* button = new QPushButton(QStringLiteral("Load More"));
         button->setObjectName(QStringLiteral("fault"));
         // The last row is sized to the button, so the list can scroll the whole button into view.
         list->item(39)->setSizeHint(button->sizeHint());
         list->setItemWidget(list->item(39), button);
     },
     std::nullopt},
    {"a hidden button past the window's edge",
     [](QWidget* w) { placed(new QPushButton(QStringLiteral("Pop")), w, {280, 10, 80, 30})->hide(); },
     std::nullopt},
    {"a button hidden by a clipping row that its overflow menu offers",
     [](QWidget* w) { overflowingRow(w, QStringLiteral("&Stash")); }, std::nullopt},
    {"a layer over its parent's whole rectangle",
     [](QWidget* w) {
         placed(new QPushButton(QStringLiteral("OK")), w, {10, 10, 80, 30});
         // A transparent layer covering the parent is expected not to count as overlapping the
         // button beneath it.
         placed(new QWidget, w, w->rect(), "layer");
     },
     std::nullopt},
};

class LayoutCheckTest : public testing::TestWithParam<Case> {};

TEST_P(LayoutCheckTest, NamesTheFaultyWidgetAndNothingElse) {
    auto window = std::make_unique<QWidget>();
    window->resize(300, 200);
    GetParam().build(window.get());
    parkPointer();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Scrolls to the top so that the button in the list's last row is out of view when the check
    // runs.
    if (auto* list = window->findChild<QListWidget*>()) list->scrollToTop();

    const auto found = LayoutCheck::faults(window.get());
    const QWidget* named = window->findChild<QWidget*>(QStringLiteral("fault"));
    ASSERT_TRUE(named);
    if (const auto expected = GetParam().expected) {
        // On a wrong count, isWhole's message lists every fault that was found.
        ASSERT_EQ(found.size(), 1u) << LayoutCheck::isWhole(window.get()).message();
        EXPECT_EQ(found[0].fault, *expected) << found[0].why.toStdString();
        EXPECT_EQ(found[0].widget, named) << found[0].where.toStdString();
        EXPECT_FALSE(LayoutCheck::isWhole(window.get()));
    } else {
        // For these cases, the widget named "fault" only needs to exist. Nothing may be reported
        // anywhere in the window.
        EXPECT_TRUE(LayoutCheck::isWhole(window.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutCheckTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             // Builds a valid test name from the description: letters and digits
                             // are kept, spaces become underscores, and everything else is
                             // dropped. The cast to unsigned char keeps isalnum defined for
                             // non-ASCII bytes.
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                                 else if (*c == ' ') name += '_';
                             return name;
                         });

TEST(LayoutCheckVisiblePart, IsTheRectangleCutByEveryAncestor) {
    QWidget window;
    window.resize(300, 200);
    auto* box = placed(new QWidget, &window, {200, 0, 100, 100}, "box");
    // The box spans x 200 to 300 and y 0 to 100. The button at (60, 80) and size 80×40 overhangs
    // it by 40 pixels to the right and 20 below.
    auto* inner = placed(new QPushButton(QStringLiteral("OK")), box, {60, 80, 80, 40});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The result is in the button's own coordinates: its top-left 40×20, the part inside both the
    // box and the window.
    EXPECT_EQ(LayoutCheck::visiblePart(inner), QRect(0, 0, 40, 20));
    // At x 120, the button starts past the box's 100-pixel width, so no part of it is visible.
    inner->move(120, 0);
    EXPECT_TRUE(LayoutCheck::visiblePart(inner).isEmpty());
    // Hiding an ancestor empties the visible part even though the geometry is unchanged.
    box->hide();
    EXPECT_TRUE(LayoutCheck::visiblePart(inner).isEmpty());
}

}  // namespace
