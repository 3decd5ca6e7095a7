#include "ui/kit/EmptyState.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/kit/Symbols.h"

namespace {

constexpr int symbolSize = 44;
constexpr int descriptionWidth = 420;

}  // namespace

EmptyState::EmptyState(std::string_view symbol, const QString& title, const QString& description,
                       QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(8);

    if (!symbol.empty()) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("symbol"));
        image->setPixmap(Symbols::icon(symbol).pixmap(symbolSize, symbolSize));
        image->setAlignment(Qt::AlignCenter);
        layout->addWidget(image);
    }

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.35);
    heading->setFont(font);
    layout->addWidget(heading);

    if (!description.isEmpty()) {
        auto* text = new QLabel(description, this);
        text->setObjectName(QStringLiteral("description"));
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        // Wraps only what is wider than a comfortable line.
        // The text layout's own rounding needs a pixel or two beyond the advance.
        const int natural =
            static_cast<int>(std::ceil(QFontMetricsF(text->font()).horizontalAdvance(description))) + 2;
        text->setMinimumWidth(std::min(natural, descriptionWidth));
        text->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(text);
    }
}

QPushButton* EmptyState::addAction(const QString& title, std::function<void()> action) {
    QPushButton* button = addAction(title);
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

QPushButton* EmptyState::addAction(const QString& title) {
    auto* button = new QPushButton(title, this);
    button->setDefault(true);
    button->setAutoDefault(false);
    layout()->addWidget(button);
    static_cast<QVBoxLayout*>(layout())->setAlignment(button, Qt::AlignHCenter);
    return button;
}
