#include "ui/history/SearchFieldPicker.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Overlay.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace {

QString titleOf(Git::HistoryField field) {
    const auto raw = Git::rawValue(field);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

std::size_t position(Git::HistoryField field) {
    const auto& all = Git::allHistoryFields;
    const auto found = std::find(all.begin(), all.end(), field);
    return found == all.end() ? 0 : static_cast<std::size_t>(found - all.begin());
}

bool isListKey(int key) {
    switch (key) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down: return true;
        default: return false;
    }
}

// Lies over the whole window while the list is open and takes the clicks
// outside it: they close the list and go no further.
class ListLayer final : public QWidget {
public:
    ListLayer(QWidget* window, std::function<void()> close)
        : QWidget(window), close_(std::move(close)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        close_();
    }

private:
    std::function<void()> close_;
};

// The list's frame: the control background, a one-point border in the
// secondary colour.
class ListFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        painter.setPen(Style::secondaryText(palette()));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

SearchFieldPicker::SearchFieldPicker(QWidget* window, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("searchFieldPicker"));
    setAccessibleName(QStringLiteral("Search by"));
    setText(titleOf(field_));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(buttonWidth, buttonHeight);
    InteractiveHover::attach(this);
    makeList(window);
    connect(this, &QAbstractButton::clicked, this, [this] {
        setHighlighted(field_);
        setChoosing(!choosing_);
        setFocus(Qt::MouseFocusReason);
    });
}

SearchFieldPicker::~SearchFieldPicker() {
    // The layer belongs to the window, which may outlive the picker.
    delete layer_.data();
}

void SearchFieldPicker::makeList(QWidget* window) {
    layer_ = new ListLayer(window, [this] { setChoosing(false); });
    layer_->setObjectName(QStringLiteral("searchFieldLayer"));
    Overlay::cover(layer_, Overlay::Pointer::stops);
    layer_->hide();

    list_ = new ListFrame(layer_);
    list_->setObjectName(QStringLiteral("searchFieldOptions"));
    auto* shadow = new QGraphicsDropShadowEffect(list_);
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    list_->setGraphicsEffect(shadow);
    auto* rows = new QVBoxLayout(list_);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    for (std::size_t at = 0; at < Git::allHistoryFields.size(); ++at) {
        const Git::HistoryField field = Git::allHistoryFields[at];
        auto* row = new PlainButton(titleOf(field), {}, list_);
        row->setObjectName(titleOf(field));
        // The keyboard stays with the picker's button while the list is open.
        row->setFocusPolicy(Qt::NoFocus);
        row->setPadding({10, 0, 10, 0});
        row->setMinimumHeight(rowHeight);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Checked marks the current field for accessibility.
        row->setCheckable(true);
        row->installEventFilter(this);
        connect(row, &QAbstractButton::clicked, this, [this, field] { choose(field); });
        rows->addWidget(row);
        options_[at] = row;
    }
}

QAbstractButton* SearchFieldPicker::option(Git::HistoryField field) const {
    return options_[position(field)];
}

void SearchFieldPicker::choose(Git::HistoryField field) {
    const bool changed = field != field_;
    field_ = field;
    setText(titleOf(field_));
    setChoosing(false);
    if (changed) emit fieldChanged(field_);
    emit chosen(field_);
}

void SearchFieldPicker::setChoosing(bool choosing) {
    choosing_ = choosing;
    if (!layer_) return;
    if (choosing) {
        for (std::size_t at = 0; at < options_.size(); ++at)
            options_[at]->setChecked(Git::allHistoryFields[at] == field_);
        placeList();
        layer_->show();
        layer_->raise();
    } else {
        layer_->hide();
    }
    update();
}

void SearchFieldPicker::setHighlighted(Git::HistoryField field) {
    highlighted_ = field;
    for (std::size_t at = 0; at < options_.size(); ++at)
        InteractiveHover::of(options_[at])->setSelected(Git::allHistoryFields[at] == field);
}

void SearchFieldPicker::moveHighlight(int step) {
    const auto last = static_cast<long>(Git::allHistoryFields.size()) - 1;
    const long to = std::clamp(static_cast<long>(position(highlighted_)) + step, 0L, last);
    setHighlighted(Git::allHistoryFields[static_cast<std::size_t>(to)]);
}

// Directly under the button, its left edge on the button's, as wide as it.
void SearchFieldPicker::placeList() {
    QWidget* window = layer_->parentWidget();
    layer_->setGeometry(window->rect());
    const QRect button(mapTo(window, QPoint(0, 0)), size());
    list_->setGeometry(button.left(), button.bottom() + 1, button.width(),
                       list_->sizeHint().height());
}

bool SearchFieldPicker::event(QEvent* event) {
    // The open list's keys come here before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && choosing_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isListKey(key->key()) && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QAbstractButton::event(event);
}

bool SearchFieldPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        for (std::size_t at = 0; at < options_.size(); ++at)
            if (watched == options_[at]) setHighlighted(Git::allHistoryFields[at]);
    }
    return QAbstractButton::eventFilter(watched, event);
}

void SearchFieldPicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (choosing_) {
        switch (key) {
            case Qt::Key_Escape: setChoosing(false); return event->accept();
            case Qt::Key_Return:
            case Qt::Key_Enter: choose(highlighted_); return event->accept();
            case Qt::Key_Up: moveHighlight(-1); return event->accept();
            case Qt::Key_Down: moveHighlight(1); return event->accept();
            default: break;
        }
    } else if (key == Qt::Key_Down) {
        setHighlighted(field_);
        setChoosing(true);
        return event->accept();
    } else if (isListKey(key)) {
        // The window's own: its default and cancel buttons.
        return event->ignore();
    }
    QAbstractButton::keyPressEvent(event);
}

void SearchFieldPicker::focusOutEvent(QFocusEvent* event) {
    if (choosing_) setChoosing(false);
    QAbstractButton::focusOutEvent(event);
}

// The hover tint painted by InteractiveHover lies under the control
// background, so it is painted again over it.
void SearchFieldPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, 3, 3);
    painter.fillPath(shape, palette().color(QPalette::Base));
    const auto look = InteractiveHover::of(this)->appearance();
    paintHoverTint(painter, rect(), palette(), look.tint);

    const QRect inner = rect().adjusted(10, 0, -10, 0);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(ink);
    painter.drawText(inner.adjusted(0, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
    const QRect arrow(inner.right() - 7, inner.center().y() - 4, 8, 8);
    Symbols::paint(painter, arrow, "arrowtriangle.down.fill", ink);

    painter.setPen(QPen(Style::secondaryText(palette()), 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(Style::accent(palette()), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}

QSize SearchFieldPicker::sizeHint() const {
    return {buttonWidth, buttonHeight};
}
