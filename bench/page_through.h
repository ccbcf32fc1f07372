// Painting a scrolled list page by page, offscreen, for the list benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

namespace sv::bench {

inline void paintPage(QWidget& widget, QImage& target) {
    widget.render(&target);
    benchmark::DoNotOptimize(target.constBits());
}

// Pages from the top to the bottom through the vertical scroll bar.
inline void pageThrough(QAbstractScrollArea& area, QImage& target) {
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(0);
    paintPage(area, target);
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        paintPage(area, target);
    }
}

}  // namespace sv::bench
