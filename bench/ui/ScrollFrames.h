#pragma once

// One frame of scrolling a list a page at a time (back to the top after the
// last): the view scrolled and its visible rows painted, once an iteration.

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

inline void scrollFrames(benchmark::State& state, QAbstractScrollArea& view) {
    QWidget* viewport = view.viewport();
    QScrollBar* bar = view.verticalScrollBar();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QPainter painter(&frame);
        viewport->render(&painter);
    }
}
