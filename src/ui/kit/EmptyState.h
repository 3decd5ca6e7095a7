#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

class QPushButton;

// A centred notice in place of missing content: a symbol, a title, an
// optional description and an optional action button.
class EmptyState final : public QWidget {
    Q_OBJECT
public:
    EmptyState(std::string_view symbol, const QString& title, const QString& description = {},
               QWidget* parent = nullptr);

    // Adds the prominent action button under the description.
    QPushButton* addAction(const QString& title);
};
