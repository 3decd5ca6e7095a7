#include "ui/kit/SheetControls.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/PlainLabel.h"
#include "ui/kit/Style.h"

namespace SheetControls {

QVBoxLayout* makeContent(QWidget* sheet, QWidget*& content, int inset, int spacing) {
    auto* root = new QVBoxLayout(sheet);
    root->setContentsMargins(0, 0, 0, 0);
    content = new QWidget(sheet);
    content->setObjectName(QStringLiteral("content"));
    root->addWidget(content);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(spacing);
    return stack;
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    QFont font = Style::titleFont(label->font());
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* headlineLabel(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    label->setFont(Style::headlineFont(label->font()));
    return label;
}

QLabel* errorLabel(QWidget* parent) {
    auto* label = plainLabel({}, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Style::red(red));
    label->setPalette(red);
    return label;
}

WrappedText* errorArea(QWidget* parent, WrappedText::Options options) {
    auto* area = new WrappedText(options, parent);
    area->setObjectName(QStringLiteral("error"));
    area->setColor(Style::red(area->palette()));
    area->hide();
    return area;
}

void setError(WrappedText* area, const std::optional<QString>& message) {
    area->setText(message.value_or(QString()));
    area->setVisible(message.has_value());
}

QPushButton* button(const QString& title, const char* name, QWidget* parent,
                    InteractiveHover::Options hover) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    InteractiveHover::attach(button, hover);
    return button;
}

void makeProminent(QPushButton* button) {
    QPalette palette = button->palette();
    const QColor accent = Style::accent(palette);
    const QColor text = palette.color(QPalette::HighlightedText);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, accent);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    button->setPalette(palette);
}

}  // namespace SheetControls
