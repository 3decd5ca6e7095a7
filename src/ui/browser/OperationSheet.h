#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/Result.h"
#include "ui/kit/Sheet.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class WrappedText;

// What a sheet's operation hands back: nothing, or the failure's text.
using OperationCompletion = std::function<void(Result<std::monostate>)>;

// The end of an operation sheet's column.
struct OperationFooter {
    // The error's text can be selected and copied.
    bool selectableError = true;
    // Beside the buttons while the operation runs, for one that may wait on
    // a remote; none for one that ends at once.
    QString busy;
};

// What the browser's sheets that run one operation share: while it runs the
// sheet is disabled and cannot be dismissed; success closes it; a failure
// is shown inside it in red, and it stays open with the user's input, the
// keyboard back in the field the user was editing.
class OperationSheet : public Sheet {
    Q_OBJECT
public:
    bool saving() const { return saving_; }

protected:
    // A column `width` wide with 12 points between items, 20 of them inside
    // the sheet's edges; the error line and the buttons come last.
    OperationSheet(int width, QWidget* parent);
    QVBoxLayout* column() const { return column_; }
    // Adds the error area, then the busy line, a flexible space, "Cancel"
    // and `action`.
    void finish(QPushButton* action, const OperationFooter& footer = {});

    // Runs `operation` unless one runs already.
    void run(const std::function<void(OperationCompletion done)>& operation);
    // Shows the running state and the red line; subclasses add their own parts.
    virtual void render();
    // The red line: the last failure's message until it is cleared.
    virtual std::optional<QString> message() const;
    const std::optional<std::string>& error() const { return error_; }
    void clearError();

    // A plain label that wraps.
    static QLabel* plainLabel(const QString& text, const char* name = nullptr);

private:
    void ended(const Result<std::monostate>& result);

    bool saving_ = false;
    std::optional<std::string> error_;
    QWidget* content_;
    QVBoxLayout* column_;
    WrappedText* errorArea_ = nullptr;
    QWidget* busy_ = nullptr;
    QWidget* buttons_ = nullptr;
};
