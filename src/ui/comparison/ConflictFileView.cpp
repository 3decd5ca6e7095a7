#include "ui/comparison/ConflictFileView.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/Text.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/MergedText.h"
#include "ui/kit/Overlay.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/Style.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

// Stands in for the pane of a side that has no text to show.
void coverPane(ComparisonPane* pane, const QString& text) {
    auto* cover = new QLabel(text, pane);
    cover->setObjectName(QStringLiteral("sideCover"));
    cover->setTextFormat(Qt::PlainText);
    cover->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cover->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cover->setMargin(8);
    cover->setAutoFillBackground(true);
    cover->setBackgroundRole(QPalette::Base);
    Overlay::cover(cover);
}

}  // namespace

ConflictFileView::ConflictFileView(Git::MergeConflict conflict,
                                   std::shared_ptr<const FileComparison> sides,
                                   const QString& destination, const QString& incoming,
                                   Choose choose, QWidget* parent)
    : QWidget(parent),
      conflict_(std::move(conflict)),
      sides_(std::move(sides)),
      choose_(std::move(choose)) {
    setObjectName(QStringLiteral("conflictFile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* path = new TruncatingLabel(QString::fromStdString(Text::visibleControls(conflict_.path)),
                                     this);
    path->setObjectName(QStringLiteral("conflictPath"));
    path->setFont(Style::headlineFont(path->font()));
    truncationTooltip(path);
    layout->addWidget(path);
    layout->addWidget(makeSides(destination, incoming), 1);
    if (conflict_.workingText) layout->addWidget(makeEditor(), 1);
}

ConflictFileView::~ConflictFileView() = default;

QWidget* ConflictFileView::makeSides(const QString& destination, const QString& incoming) {
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    tables_ = new ComparisonTables(sides_, nullptr, Clock::system(), area);
    grid->addWidget(tables_, 1, 0, 1, 2);

    const std::optional<Git::ConflictVersion>* versions[2] = {&conflict_.ours, &conflict_.theirs};
    const QString names[2] = {destination, incoming};
    for (int side : {0, 1}) {
        const auto& version = *versions[side];
        // A long name is cut, not allowed to widen its column: each button
        // stays under its own pane.
        auto* heading = TruncatingLabel::fitted(names[side], area);
        heading->setObjectName(side == 0 ? QStringLiteral("oursHeading")
                                         : QStringLiteral("theirsHeading"));
        heading->setFont(Style::headlineFont(heading->font()));
        grid->addWidget(heading, 0, side);
        if (!version) coverPane(tables_->pane(side), QStringLiteral("File deleted"));
        else if (!version->text) coverPane(tables_->pane(side), QStringLiteral("Non-text file"));

        auto* use = SheetControls::button(
            version ? QStringLiteral("Use this version") : QStringLiteral("Use deletion"),
            side == 0 ? "useOurs" : "useTheirs", area);
        appTooltip(use, QStringLiteral("Use the version from ") + names[side]);
        connect(use, &QPushButton::clicked, this, [this, side] {
            choose_(side == 0 ? Git::Resolution(Git::KeepOurs{}) : Git::Resolution(Git::KeepTheirs{}));
        });
        sideButtons_[side] = use;
        grid->addWidget(use, 2, side, Qt::AlignLeft);
    }
    return area;
}

QWidget* ConflictFileView::makeEditor() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SheetControls::headlineLabel(QStringLiteral("Merged result"), area));

    editor_ = new QPlainTextEdit(area);
    editor_->setObjectName(QStringLiteral("mergedResult"));
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setFrameShape(QFrame::Box);
    editor_->setLineWidth(1);
    editor_->setPlainText(QString::fromUtf8(conflict_.workingText->data(),
                                            static_cast<qsizetype>(conflict_.workingText->size())));
    filled_ = editorText();
    column->addWidget(editor_, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    useEdited_ = SheetControls::button(QStringLiteral("Use edited result"), "useEdited", area);
    connect(useEdited_, &QPushButton::clicked, this, [this] {
        if (!markers_) choose_(Git::EditedText{mergedText()});
    });
    row->addWidget(useEdited_);
    markerNote_ = new QLabel(QStringLiteral("Remove the conflict markers before applying your edit."),
                             area);
    markerNote_->setObjectName(QStringLiteral("markerNote"));
    markerNote_->setTextFormat(Qt::PlainText);
    markerNote_->setFont(Style::captionFont(markerNote_->font()));
    row->addWidget(markerNote_);
    row->addStretch(1);
    column->addLayout(row);

    connect(editor_, &QPlainTextEdit::textChanged, this, &ConflictFileView::textChanged);
    textChanged();
    return area;
}

// The editor's text with its blocks joined by line feeds; unlike
// toPlainText() this keeps non-breaking spaces and U+2028 as typed.
QString ConflictFileView::editorText() const {
    QString text = editor_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool ConflictFileView::edited() const {
    return editor_ && editorText() != filled_;
}

std::string ConflictFileView::mergedText() const {
    if (!conflict_.workingText) return {};
    if (!edited()) return *conflict_.workingText;
    return MergedText::inFileForm(editorText().toStdString(), *conflict_.workingText);
}

void ConflictFileView::textChanged() {
    markers_ = MergedText::hasConflictMarkers(mergedText());
    useEdited_->setEnabled(!markers_);
    markerNote_->setVisible(markers_);
}
