/*
 * gtest calls these PrintTo overloads when an assertion over these Qt values fails, so the failure
 * shows readable text instead of raw bytes.
 */
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable gtest output for the Qt values tests compare.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Prints a bracketed, comma-separated list of quoted strings, for example ["a", "b"].
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i) *out << ", ";
        PrintTo(texts[i], out);
    }
    *out << ']';
}

// Position then size: x 3, y 4, width 10, height 20 prints as QRect(3, 4, 10 x 20).
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

inline void PrintTo(const QRectF& r, std::ostream* out) {
    *out << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

inline void PrintTo(const QSize& s, std::ostream* out) {
    *out << "QSize(" << s.width() << " x " << s.height() << ')';
}

inline void PrintTo(const QSizeF& s, std::ostream* out) {
    *out << "QSizeF(" << s.width() << " x " << s.height() << ')';
}
