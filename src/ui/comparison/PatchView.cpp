#include "ui/comparison/PatchView.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

QWidget* makePatchView(std::string patch) {
    auto* view = new QPlainTextEdit;
    view->setObjectName(QStringLiteral("patch"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(QString::fromStdString(patch));
    return view;
}
