#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <optional>

// Where a screenshot named `name` goes: <name>.png in the folder named by
// TARNWICK_SCREENSHOTS; none without it.
inline std::optional<QString> screenshotPath(const QString& name) {
    const char* folder = std::getenv("TARNWICK_SCREENSHOTS");
    if (!folder || !*folder) return std::nullopt;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    return QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png"));
}

// Saves what `widget` shows, for a person to look at; does nothing without
// TARNWICK_SCREENSHOTS. Tests never compare the pixels.
inline void saveScreenshot(QWidget* widget, const QString& name) {
    if (const auto path = screenshotPath(name)) widget->grab().save(*path);
}

// The same for the whole screen, sheets and popups over the window included
// (on a display server; the offscreen platform has nothing to show).
inline void saveScreenScreenshot(const QString& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto path = screenshotPath(name);
    if (!path || !screen) return;
    // What was just shown reaches the display server's screen after a few paints.
    QTest::qWait(300);
    screen->grabWindow(0).save(*path);
}

// The same for the whole screen, with every window on it (a window and the
// sheet over it), as the platform composes them.
inline void saveScreenScreenshot(const QString& name) {
    const char* folder = std::getenv("TARNWICK_SCREENSHOTS");
    if (!folder || !*folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}
