#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdlib>

// Saves what `widget` shows as <name>.png in the folder named by
// TARNWICK_SCREENSHOTS, for a person to look at; does nothing without it.
// Tests never compare the pixels.
inline void saveScreenshot(QWidget* widget, const QString& name) {
    const char* folder = std::getenv("TARNWICK_SCREENSHOTS");
    if (!folder || !*folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    widget->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// The same for the whole screen, with every window on it (a window and the
// sheet over it), as the platform composes them.
inline void saveScreenScreenshot(const QString& name) {
    const char* folder = std::getenv("TARNWICK_SCREENSHOTS");
    if (!folder || !*folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    // What was just shown (a popup) reaches the display server after a few paints.
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}
