#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "git/command/FileComparison.h"
#include "git/operations/ConflictResolution.h"

class ComparisonTables;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// One conflicted file in the resolver: its path, the two sides in read-only
// comparison tables (the receiving side on the left) with a button under
// each, and, when the file can be edited as text, the merged-result editor
// holding the working-tree text with "Use edited result".
//
// An editor rewrites what it is given: it reads line endings back as line
// feeds, a carriage return on its own included. So the edited result is the
// working file's own bytes until the user changes the text; after a change it
// is the editor's text in the file's line-ending form (MergedText::inFileForm).
// Non-breaking spaces and U+2028 are read back as they are.
class ConflictFileView final : public QWidget {
    Q_OBJECT
public:
    using Choose = std::function<void(const Git::Resolution&)>;

    // `sides` compares the two sides' text (empty for a side that has none).
    ConflictFileView(Git::MergeConflict conflict, std::shared_ptr<const FileComparison> sides,
                     const QString& destination, const QString& incoming, Choose choose,
                     QWidget* parent = nullptr);
    ~ConflictFileView() override;

    const Git::MergeConflict& conflict() const { return conflict_; }

    // The editor; null unless the file can be edited as text.
    QPlainTextEdit* editor() const { return editor_; }
    // The user changed the editor's text since it was filled.
    bool edited() const;
    // What "Use edited result" writes.
    std::string mergedText() const;
    bool hasConflictMarkers() const { return markers_; }

    ComparisonTables* tables() const { return tables_; }
    // "Use this version" or "Use deletion" under the receiving (0) or incoming (1) side.
    QPushButton* sideButton(int side) const { return sideButtons_[side]; }
    QPushButton* useEditedButton() const { return useEdited_; }
    QLabel* markerNote() const { return markerNote_; }

private:
    QWidget* makeSides(const QString& destination, const QString& incoming);
    QWidget* makeEditor();
    QString editorText() const;
    void textChanged();

    Git::MergeConflict conflict_;
    std::shared_ptr<const FileComparison> sides_;
    Choose choose_;
    // The editor's text right after it was filled.
    QString filled_;
    bool markers_ = false;

    ComparisonTables* tables_ = nullptr;
    QPushButton* sideButtons_[2] = {};
    QPlainTextEdit* editor_ = nullptr;
    QPushButton* useEdited_ = nullptr;
    QLabel* markerNote_ = nullptr;
};
