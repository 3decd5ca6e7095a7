#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <vector>

// What a window's backing store holds now, as the screen shows it: unlike
// QWidget::grab(), which paints every widget afresh, this keeps pixels that
// were left unrepainted.
inline QImage paintedPixels(QWidget* window) {
    QCoreApplication::processEvents();  // pending updates reach the store
    // A display server shows them a little later.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) QTest::qWait(150);
    return window->screen()->grabWindow(window->winId()).toImage();
}

// The tooltip bubbles in `image`: the bounds of each patch of the bubble's
// pure black at least `minimum` wide and high (text and frames stay below it).
inline std::vector<QRect> paintedBubbles(const QImage& image, QSize minimum = {24, 12}) {
    const int width = image.width();
    const int height = image.height();
    std::vector<char> seen(static_cast<std::size_t>(width * height), 0);
    const auto black = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
    };
    std::vector<QRect> bubbles;
    std::vector<QPoint> pending;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (seen[static_cast<std::size_t>(y * width + x)] || !black(x, y)) continue;
            QRect bounds(x, y, 1, 1);
            pending.assign(1, QPoint(x, y));
            seen[static_cast<std::size_t>(y * width + x)] = 1;
            while (!pending.empty()) {
                const QPoint at = pending.back();
                pending.pop_back();
                bounds |= QRect(at, QSize(1, 1));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = at + step;
                    if (next.x() < 0 || next.y() < 0 || next.x() >= width || next.y() >= height) continue;
                    auto& mark = seen[static_cast<std::size_t>(next.y() * width + next.x())];
                    if (mark || !black(next.x(), next.y())) continue;
                    mark = 1;
                    pending.push_back(next);
                }
            }
            if (bounds.width() >= minimum.width() && bounds.height() >= minimum.height())
                bubbles.push_back(bounds);
        }
    }
    return bubbles;
}
