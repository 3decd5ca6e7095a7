#include "ui/kit/Alert.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <utility>

namespace Alert {

QMessageBox* present(QWidget* parent, const Content& content, Qt::WindowModality modality,
                     std::function<void(int)> answered) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(modality);
    box->setTextFormat(Qt::PlainText);
    box->setText(content.message);
    if (!content.detail.isEmpty()) setDetail(box, content.detail);
    if (!QApplication::windowIcon().isNull())
        box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));

    QList<QAbstractButton*> buttons;
    for (qsizetype index = 0; index < content.buttons.size(); ++index) {
        const auto role = index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons.append(box->addButton(content.buttons[index], role));
    }
    if (!buttons.isEmpty()) {
        box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
        box->setEscapeButton(buttons.back());
    }

    const int last = std::max<int>(0, static_cast<int>(buttons.size()) - 1);
    auto pending = std::make_shared<std::function<void(int)>>(std::move(answered));
    const auto reply = [pending](int button) {
        if (auto answer = std::exchange(*pending, nullptr)) answer(button);
    };
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, last, reply] {
        const auto chosen = buttons.indexOf(box->clickedButton());
        reply(chosen < 0 ? last : static_cast<int>(chosen));
    });
    QObject::connect(box, &QObject::destroyed, [last, reply] { reply(last); });
    box->show();
    return box;
}

void setDetail(QMessageBox* box, const QString& detail) {
    box->setInformativeText(detail);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

}  // namespace Alert
