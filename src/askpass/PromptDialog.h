#pragma once

#include <cstdio>

#include <QDialog>

class QLineEdit;

namespace AskPass {

// The one modal window of the program: git's question, one field, "Continue"
// and "Cancel".
class PromptDialog : public QDialog {
public:
    PromptDialog(const QString& prompt, const QString& webHost, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* field_ = nullptr;
};

// Asks for `prompt` and writes the answer and a line feed to `output`.
// Returns the exit status: 0 when a non-empty answer was written, else 1.
int ask(const QString& prompt, const QString& webHost, std::FILE* output);

}  // namespace AskPass
