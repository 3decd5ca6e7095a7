#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `widget` key by key, as a person would. Unlike
// QTest::keyClicks it takes any character, not only ASCII ones.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}
