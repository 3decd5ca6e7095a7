/*
 * Lays out a view for unavailable content in one vertical box. From the top: an opening stretch,
 * an optional 44-point symbol, a bold heading 1.35 times the base size, an optional description in
 * secondary text, and a closing stretch. Action buttons are inserted just above that closing
 * stretch.
 */
#include "ui/kit/EmptyState.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/SheetControls.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/WrappingText.h"

namespace {

constexpr int symbolSize = 44;
constexpr int descriptionWidth = 420;

}  // namespace

EmptyState::EmptyState(std::string_view symbol, const QString& title, const QString& description,
                       QWidget* parent)
    : QWidget(parent) {
    // Centred between two stretches rather than by the layout's alignment, so
    // that the texts take the column's width and wrap within it.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addStretch(1);

    // With an empty symbol name no image is added, so the heading follows the opening stretch
    // directly.
    if (!symbol.empty()) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("symbol"));
        image->setPixmap(Symbols::icon(symbol).pixmap(symbolSize, symbolSize));
        image->setAlignment(Qt::AlignCenter);
        layout->addWidget(image, 0, Qt::AlignHCenter);
    }

    auto* heading = new WrappingLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setBold(true);
    // The heading is scaled from the label's own point size, so it follows the font the label
    // inherits.
    font.setPointSizeF(font.pointSizeF() * 1.35);
    heading->setFont(font);
    layout->addWidget(heading, 0, Qt::AlignHCenter);

    if (!description.isEmpty()) {
        auto* text = new WrappingLabel(description, this);
        text->setObjectName(QStringLiteral("description"));
        text->setAlignment(Qt::AlignCenter);
        // Lines no longer than is comfortable to read, shorter in a narrow column.
        text->setPreferredWidth(descriptionWidth);
        Style::useSecondaryText(text);
        layout->addWidget(text, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

QPushButton* EmptyState::addAction(const QString& title, std::function<void()> action) {
    QPushButton* button = addAction(title);
    // The action runs on each click; the connection's context is this view, so the connection goes
    // when the view does.
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

QPushButton* EmptyState::addAction(const QString& title) {
    auto* button = new QPushButton(title, this);
    // It is the default button, which in a dialog answers Return; auto-default is off, so taking
    // focus does not change which button is default.
    button->setDefault(true);
    button->setAutoDefault(false);
    SheetControls::makeProminent(button);
    // Above the closing stretch.
    auto* stack = static_cast<QVBoxLayout*>(layout());
    // The closing stretch is always the last item, so inserting at count() - 1 puts each new
    // button below earlier ones and still above the stretch.
    stack->insertWidget(stack->count() - 1, button, 0, Qt::AlignHCenter);
    return button;
}
