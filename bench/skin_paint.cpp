// Skins against plain Qt, offscreen, on the staged default skin.
//
// Loading: the default skin's normal form (description, includes, every
// control's keys and its bitmap) against QImage loading its main.bmp alone,
// the least any skin costs. Last line but one: "skin_load ratio <ours/QImage>".
//
// Painting: 2,000 renders of a skinned window at the skin's default size
// (every control painted from the skin, the main window's labels on the
// `control` entries) against 2,000 renders of a same-sized QWidget that
// paints one QPixmap; the skin's controls painted alone onto an image are
// timed too, for information.
// Last line: "skin_paint ratio <ours/QWidget>".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/controls/base_skin_window.h"
#include "app/controls/s_label.h"
#include "app/skin/skin_geometry.h"
#include "app/skin/skin_loader.h"
#include "app/skin/skin_paint.h"
#include "bench/ratio_reporter.h"
#include "platform/debug_output.h"

namespace {

constexpr int kLoadIterations = 200;
constexpr int kRenders = 2000;

const std::string& home() {
    static const std::string folder = SONVEL_STAGE_DIR;
    return folder;
}

std::string mainBitmap() {
    return home() + "/skins/default/main.bmp";
}

void loadSkin(benchmark::State& state) {
    for (auto _ : state) {
        const auto loaded = sv::skin::loadMainSkin(home(), "default", false);
        if (!loaded) state.SkipWithError(loaded.error.c_str());
        benchmark::DoNotOptimize(loaded.skin.get());
    }
}

void loadBitmap(benchmark::State& state) {
    for (auto _ : state) {
        QImage image(QString::fromStdString(mainBitmap()));
        if (image.isNull()) state.SkipWithError("main.bmp does not load");
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The main window's look: the skin and a label on each `control` entry the
// main window fills.
std::unique_ptr<sv::controls::TBaseSkinWindow> skinnedWindow() {
    auto window = std::make_unique<sv::controls::TBaseSkinWindow>();
    using sv::controls::LabelMode;
    for (const auto& [name, mode] : {std::pair{"l1", LabelMode::marquee},
                                     {"l2", LabelMode::marquee},
                                     {"pos", LabelMode::normal},
                                     {"total", LabelMode::normal},
                                     {"pltotal", LabelMode::normal}}) {
        auto* label = new sv::controls::TSLabel(window.get());
        label->setObjectName(QString::fromLatin1(name));
        label->setMode(mode);
        label->setCaption(QStringLiteral("Aurora Lane - Harbour Lights"));
    }
    const auto loaded = sv::skin::loadMainSkin(home(), "default", false);
    if (!loaded) return nullptr;
    window->SetSkin(loaded.skin);
    window->resize(loaded.skin->defSize);
    return window;
}

class PixmapWidget : public QWidget {
  public:
    explicit PixmapWidget(const QPixmap& pixmap) : pixmap_(pixmap) { resize(pixmap.size()); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap_);
    }

  private:
    QPixmap pixmap_;
};

// Seconds for kRenders renders of `widget` into an image of its size.
double secondsToRender(QWidget& widget, QImage& target) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRenders; ++i) widget.render(&target);
    benchmark::DoNotOptimize(target.constBits());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct RenderTimes {
    double skinned = 0, pixmap = 0;
};

// The skinned window and the pixmap widget rendered in alternating rounds,
// each side's best round kept: a burst of load elsewhere on the machine
// then slows one round of both sides, not the whole of one side.
RenderTimes timeRenders(QWidget& skinned, QWidget& pixmap) {
    constexpr int kRounds = 9;
    QImage skinnedTarget(skinned.size(), QImage::Format_RGB32);
    QImage pixmapTarget(pixmap.size(), QImage::Format_RGB32);
    RenderTimes best{1e9, 1e9};
    for (int round = 0; round < kRounds; ++round) {
        best.skinned = std::min(best.skinned, secondsToRender(skinned, skinnedTarget));
        best.pixmap = std::min(best.pixmap, secondsToRender(pixmap, pixmapTarget));
    }
    return best;
}

// The skin's controls alone painted onto an image, without a widget.
void paintSkinOnly(benchmark::State& state) {
    const auto loaded = sv::skin::loadMainSkin(home(), "default", false);
    QImage target(loaded.skin->defSize, QImage::Format_RGB32);
    const auto layout = sv::skin::clientRect(target.width(), target.height());
    for (auto _ : state) {
        for (int i = 0; i < kRenders; ++i) {
            QPainter painter(&target);
            sv::skin::paintControls(painter, *loaded.skin, layout, target.rect());
        }
    }
}

using sv::bench::ratio;

}  // namespace

int main(int argc, char** argv) {
    sv::setDebugLogPath("");
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    sv::bench::addTimed("skin_paint/load_default_skin", loadSkin, kLoadIterations);
    sv::bench::addTimed("skin_paint/load_main_bmp_with_qimage", loadBitmap, kLoadIterations);
    sv::bench::addTimed("skin_paint/paint_skin_only", paintSkinOnly, 3);
    benchmark::Initialize(&argc, argv);
    sv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name, int iterations) {
        return reporter.time(sv::bench::timedRunName(name, iterations));
    };
    std::printf("skin_load ratio %.2f\n",
                ratio(time("skin_paint/load_default_skin", kLoadIterations),
                      time("skin_paint/load_main_bmp_with_qimage", kLoadIterations)));
    const auto window = skinnedWindow();
    if (!window) {
        std::printf("the default skin does not load\n");
        return 1;
    }
    PixmapWidget pixmap(QPixmap::fromImage(
        QImage(QString::fromStdString(mainBitmap())).copy(QRect(QPoint(0, 0), window->size()))));
    window->show();
    pixmap.show();
    const RenderTimes renders = timeRenders(*window, pixmap);
    std::printf("%d renders: skinned window %.1f ms, pixmap widget %.1f ms (best of 9 rounds)\n",
                kRenders, renders.skinned * 1e3, renders.pixmap * 1e3);
    std::printf("skin_paint ratio of the skin's controls alone (for information) %.2f\n",
                ratio(time("skin_paint/paint_skin_only", 3) / 1e3, renders.pixmap));
    std::printf("skin_paint ratio %.2f\n", ratio(renders.skinned, renders.pixmap));
    return 0;
}
