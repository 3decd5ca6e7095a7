/*
 * Lays four child widgets side by side, with a 1-point separator and a DividerGrip between each
 * pair, and stores the widths of the three outer ones in the preferences. Each relayout reads the
 * stored widths and fits them to the current width through widths(preferred, total). It then
 * places the columns and grips and repaints the separators. During a drag, the widths shown at its
 * first step are kept in dragStart_, and every later translation is applied to that snapshot.
 * Keyboard steps apply 10 points to the widths shown now. moveDivider always writes all three
 * widths before relaying out.
 */
#include "ui/workspace/WorkspaceColumns.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "ui/kit/DividerGrip.h"

const std::array<const char*, 3> WorkspaceColumns::preferenceKeys{
    "columns.repositories", "columns.branches", "columns.inspector"};
const std::array<const char*, 3> WorkspaceColumns::dividerNames{
    "Repository divider", "Branch divider", "Details divider"};

namespace {

constexpr int gripWidth = 8;
// The grip spans 3.5 points left and 4.5 right of the separator's left edge.
constexpr double gripOffset = 3.5;
// An accessibility step moves a divider by this much.
constexpr double accessibilityStep = 10;

double sum(const WorkspaceColumns::Widths& widths) {
    return widths[0] + widths[1] + widths[2];
}

}  // namespace

WorkspaceColumns::WorkspaceColumns(std::shared_ptr<Preferences> preferences,
                                   QWidget* repositories, QWidget* branches, QWidget* graph,
                                   QWidget* inspector, QWidget* parent)
    : QWidget(parent),
      preferences_(std::move(preferences)),
      columns_{repositories, branches, graph, inspector} {
    // The columns are placed by hand in relayout(), with no layout manager, so they only need to
    // be children.
    for (QWidget* column : columns_) column->setParent(this);
    for (int i = 0; i < 3; ++i) {
        auto* grip = new DividerGrip(QString::fromUtf8(dividerNames[static_cast<std::size_t>(i)]),
                                     this);
        grip->setObjectName(QString::fromUtf8(preferenceKeys[static_cast<std::size_t>(i)]));
        // The grip reports the translation since the drag began, not since its last step. Applying
        // it to the snapshot taken at the first step keeps movements from adding up twice.
        connect(grip, &DividerGrip::dragChanged, this, [this, i](double translation) {
            if (!dragStart_) dragStart_ = widths();
            moveDivider(i, translation, *dragStart_);
        });
        // Clearing the snapshot makes the next drag start from the widths shown at that time.
        connect(grip, &DividerGrip::dragEnded, this, [this] { dragStart_.reset(); });
        connect(grip, &DividerGrip::stepped, this,
                [this, i](int direction) { moveDivider(i, direction * accessibilityStep, widths()); });
        grips_[static_cast<std::size_t>(i)] = grip;
    }
}

WorkspaceColumns::~WorkspaceColumns() = default;

// Example with defaults {190,390,540} (sum 1120) and minimums summing to 515, so surplus 605. At
// total 1500: 1500-3-340-515 = 642, ratio min(1, 642/605) = 1, so the defaults are shown. At total
// 1200: 342/605 ≈ 0.565, so column 0 is 155+35·0.565 ≈ 174.8. Below 858 the ratio is 0 and the
// minimums are shown, leaving the history column under 340. A surplus of zero or less keeps the
// preferred widths unchanged.
WorkspaceColumns::Widths WorkspaceColumns::widths(const Widths& preferred, double total) {
    const double surplus = sum(preferred) - sum(minimum);
    double ratio = 1;
    if (surplus > 0)
        ratio = std::min(1.0, std::max(0.0, total - separators - graphMinimum - sum(minimum)) /
                                  surplus);
    Widths shown;
    for (std::size_t i = 0; i < 3; ++i)
        shown[i] = minimum[i] + (preferred[i] - minimum[i]) * ratio;
    return shown;
}

WorkspaceColumns::Widths WorkspaceColumns::resized(int divider, double change,
                                                   const Widths& snapshot, double available) {
    Widths result = snapshot;
    // Example: snapshot {190,390,540} and change -50. The lower bound is 155-190 = -35, so moved
    // is -35, giving {155,425,540}. The sum stays the same, so the history column is untouched.
    if (divider == 0) {
        // Width moves between the first two columns only.
        const double moved = std::min(std::max(change, minimum[0] - snapshot[0]),
                                      snapshot[1] - minimum[1]);
        result[0] += moved;
        result[1] -= moved;
        return result;
    }
    // Divider 1 sits right of the browser, so moving it right grows that column. Divider 2 sits
    // left of the inspector, so moving it right shrinks it. Hence the sign flip below.
    const auto i = static_cast<std::size_t>(divider);
    // A column grows only into what the history column has above its minimum.
    const double room = std::max(0.0, available - separators - graphMinimum - sum(snapshot));
    const double wanted = divider == 1 ? change : -change;
    result[i] += std::min(std::max(wanted, minimum[i] - snapshot[i]), room);
    return result;
}

// Infinity counts as a number here: +inf is capped at largestStoredWidth, and -inf gives the
// minimum. A positive value below the minimum is kept as it is.
double WorkspaceColumns::preferredWidth(const QVariant& stored, int column) {
    const auto i = static_cast<std::size_t>(column);
    bool isNumber = false;
    const double width = stored.toDouble(&isNumber);
    if (!isNumber || std::isnan(width)) return defaults[i];
    // Only an edited preferences file holds these; they would hide the
    // column, overlap its neighbours or overflow the arithmetic.
    if (width < 0) return minimum[i];
    return std::min(width, largestStoredWidth);
}

WorkspaceColumns::Widths WorkspaceColumns::preferred() const {
    Widths widths;
    for (std::size_t i = 0; i < 3; ++i)
        widths[i] = preferredWidth(preferences_->value(QString::fromUtf8(preferenceKeys[i])),
                                   static_cast<int>(i));
    return widths;
}

WorkspaceColumns::Widths WorkspaceColumns::widths() const {
    return widths(preferred(), width());
}

// The snapshot holds the widths shown, not the stored ones. In a narrow window, the shrunk widths
// of the two undragged columns therefore replace their stored values as well.
void WorkspaceColumns::moveDivider(int divider, double change, const Widths& snapshot) {
    const Widths result = resized(divider, change, snapshot, width());
    for (std::size_t i = 0; i < 3; ++i)
        preferences_->setValue(QString::fromUtf8(preferenceKeys[i]), result[i]);
    relayout();
}

void WorkspaceColumns::resizeEvent(QResizeEvent* /*event*/) {
    relayout();
}

// Example: shown {190,390,540} at total 1500 puts the separators at 190, 581 and 959. The columns
// come out as 0+190, 191+390, 582+377 and 960+540. std::max(0, …) keeps widths from going negative
// when the window is narrower than the minimums.
void WorkspaceColumns::relayout() {
    const Widths shown = widths();
    const int total = width();
    const int h = height();
    const int repositoryEnd = static_cast<int>(std::lround(shown[0]));
    const int browserEnd = static_cast<int>(std::lround(shown[0] + 1 + shown[1]));
    const int inspectorStart = static_cast<int>(std::lround(total - shown[2]));
    separatorX_ = {repositoryEnd, browserEnd, inspectorStart - 1};

    columns_[0]->setGeometry(0, 0, std::max(0, repositoryEnd), h);
    columns_[1]->setGeometry(repositoryEnd + 1, 0, std::max(0, browserEnd - repositoryEnd - 1), h);
    columns_[2]->setGeometry(browserEnd + 1, 0, std::max(0, inspectorStart - 1 - browserEnd - 1),
                             h);
    columns_[3]->setGeometry(inspectorStart, 0, std::max(0, total - inspectorStart), h);

    // Grip positions use the unrounded widths. Each grip is 8 wide and starts 3.5 left of its
    // separator. Raising them keeps them above the columns they overlap.
    const std::array<double, 3> positions{shown[0], shown[0] + shown[1] + 1,
                                          total - shown[2] - 1};
    for (std::size_t i = 0; i < 3; ++i) {
        grips_[i]->setGeometry(static_cast<int>(std::lround(positions[i] - gripOffset)), 0,
                               gripWidth, h);
        grips_[i]->raise();
    }
    update();
}

void WorkspaceColumns::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The separator after the repository list is drawn in the text colour at 20% opacity; the
    // other two use the palette's Mid colour.
    QColor first = palette().color(QPalette::WindowText);
    first.setAlphaF(0.2f);
    painter.fillRect(separatorX_[0], 0, 1, height(), first);
    const QColor divider = palette().color(QPalette::Mid);
    painter.fillRect(separatorX_[1], 0, 1, height(), divider);
    painter.fillRect(separatorX_[2], 0, 1, height(), divider);
}
