#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

class QPushButton;

// The one view for content that is unavailable (nothing open, nothing to
// show, a reading that failed): centred, a symbol, a title, an optional
// description and an optional prominent action. Texts are plain.
//
//   auto* empty = new EmptyState("checkmark.circle", QStringLiteral("Nothing to revert"));
//   auto* failed = new EmptyState("exclamationmark.circle",
//                                 QStringLiteral("Couldn’t read commit history"), message);
//   auto* none = new EmptyState("folder", QStringLiteral("Open a Git repository"), description);
//   none->addAction(QStringLiteral("Open Repository…"), [&] { model.openRepository(); });
class EmptyState final : public QWidget {
    Q_OBJECT
public:
    // An empty symbol name shows no symbol.
    EmptyState(std::string_view symbol, const QString& title, const QString& description = {},
               QWidget* parent = nullptr);

    // Adds the prominent action button under the description.
    QPushButton* addAction(const QString& title);
    QPushButton* addAction(const QString& title, std::function<void()> action);
};
