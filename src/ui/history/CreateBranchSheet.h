#pragma once

#include <functional>
#include <string>

#include "ui/kit/Sheet.h"

class QLineEdit;
class QPushButton;

// The graph toolbar's small sheet for a new branch at HEAD: a name field,
// Cancel, and "Create and switch", which hands the name on exactly as typed
// (the repository operations judge it) once it holds more than white space.
class CreateBranchSheet final : public Sheet {
    Q_OBJECT
public:
    CreateBranchSheet(std::function<void(const std::string& name)> create, QWidget* parent);

    QLineEdit* nameField() const { return name_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void submit();

    std::function<void(const std::string&)> createBranch_;
    QLineEdit* name_;
    QPushButton* cancel_;
    QPushButton* create_;
};
