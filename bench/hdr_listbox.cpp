// THdrListBox against a QListView on a QStringListModel with word wrap,
// offscreen, 100,000 rows: album headers, bold lines and some lines long
// enough to wrap (the list view gets the same texts without the codes).
//
// Fill: setting the rows and painting the first page. Last line but one:
// "hdr_listbox fill ratio <ours/QListView>".
// Paging: from the top to the bottom a page at a time, each page painted.
// Last line: "hdr_listbox ratio <ours/QListView>".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QStringListModel>
#include <cstdio>
#include <cstdlib>

#include "app/controls/hdr_list_box.h"
#include "bench/page_through.h"
#include "bench/ratio_reporter.h"

namespace {

constexpr int kRows = 100000;
constexpr QSize kSize{360, 480};

struct Rows {
    QStringList coded;  // for THdrListBox
    QStringList plain;  // the same texts for the list view
};

const Rows& rows() {
    static const Rows made = [] {
        Rows r;
        r.coded.reserve(kRows);
        r.plain.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            QString text;
            QString codes;
            if (i % 40 == 0) {
                codes = QStringLiteral("\x01");
                text = QStringLiteral("Album %1 - Harbour Lights (1998)").arg(i / 40 + 1);
            } else if (i % 7 == 0) {
                codes = QStringLiteral("\x02");
                text = QStringLiteral("%1. Morning Tide").arg(i % 40);
            } else if (i % 5 == 0) {
                text = QStringLiteral(
                           "%1. A long title of the evening set, recorded live at the "
                           "harbour with the whole band and the choir")
                           .arg(i % 40);
            } else {
                text = QStringLiteral("%1. Night Radio").arg(i % 40);
            }
            r.coded.append(codes + text);
            r.plain.append(text);
        }
        return r;
    }();
    return made;
}

using sv::bench::pageThrough;
using sv::bench::paintPage;

struct OurList {
    OurList() {
        box.resize(kSize);
        box.show();
    }
    sv::controls::THdrListBox box;
};

struct ReferenceList {
    ReferenceList() {
        view.setWordWrap(true);
        view.setModel(&model);
        view.resize(kSize);
        view.show();
    }
    QStringListModel model;
    QListView view;
};

void fillOurs(benchmark::State& state) {
    QImage target(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        OurList list;
        list.box.setLines(rows().coded);
        paintPage(list.box, target);
    }
}

void fillReference(benchmark::State& state) {
    QImage target(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        ReferenceList list;
        list.model.setStringList(rows().plain);
        paintPage(list.view, target);
    }
}

void pageOurs(benchmark::State& state) {
    QImage target(kSize, QImage::Format_RGB32);
    OurList list;
    list.box.setLines(rows().coded);
    for (auto _ : state) pageThrough(list.box, target);
}

void pageReference(benchmark::State& state) {
    QImage target(kSize, QImage::Format_RGB32);
    ReferenceList list;
    list.model.setStringList(rows().plain);
    paintPage(list.view, target);
    for (auto _ : state) pageThrough(list.view, target);
}

using sv::bench::ratio;

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    rows();
    sv::bench::addTimed("hdr_listbox/fill_hdr_listbox", fillOurs, 3);
    sv::bench::addTimed("hdr_listbox/fill_qlistview", fillReference, 3);
    sv::bench::addTimed("hdr_listbox/page_hdr_listbox", pageOurs, 2);
    sv::bench::addTimed("hdr_listbox/page_qlistview", pageReference, 2);
    benchmark::Initialize(&argc, argv);
    sv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name, int iterations) {
        return reporter.time(sv::bench::timedRunName(name, iterations));
    };
    std::printf("hdr_listbox fill ratio %.2f\n", ratio(time("hdr_listbox/fill_hdr_listbox", 3),
                                                       time("hdr_listbox/fill_qlistview", 3)));
    std::printf("hdr_listbox ratio %.2f\n", ratio(time("hdr_listbox/page_hdr_listbox", 2),
                                                  time("hdr_listbox/page_qlistview", 2)));
    return 0;
}
