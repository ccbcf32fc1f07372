// The file menu of a 10,000-file group against a QListWidget, offscreen:
// showing the menu and then taking 10,000 description answers while it is
// open (each found by path through the menu's index), against filling the
// list widget with the same captions and setting 10,000 texts by row.
// Last line: "menus ratio <ours/QListWidget>".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/menus/menu_builder.h"
#include "app/menus/menu_live_updates.h"
#include "app/menus/menu_sources.h"
#include "bench/ratio_reporter.h"

namespace {

// The playlist holds one group line plus this many file lines.
constexpr int kFiles = 10000;

// These are parallel lists indexed by file number: the path, the menu caption and the description
// answer for that path.
struct Texts {
    std::vector<std::string> paths;
    QStringList captions, answers;
};

// Built only once; main calls it before registering, so construction stays outside the timed runs.
const Texts& texts() {
    static const Texts made = [] {
        Texts t;
        for (int i = 0; i < kFiles; ++i) {
            t.paths.push_back("/music/Harbour Lights/" + std::to_string(i) + " Night Radio.mp3");
            t.captions.append(QStringLiteral("%1 Night Radio").arg(i));
            t.answers.append(QStringLiteral("Harbour Lights - Night Radio, part %1").arg(i));
        }
        return t;
    }();
    return made;
}

// One group of 10,000 files, nothing else the file menu needs.
class BenchSources : public sv::app::MenuSources {
  public:
    BenchSources() : playlist_(createPlaylist(0)) {
        PlLine group{flBranch | flFolder, 0, 0, kFiles, 0, 0, 0};
        plAddLine(playlist_, &group, "/music/Harbour Lights", "Harbour Lights", "");
        for (int i = 0; i < kFiles; ++i) {
            PlLine file{0, 1, 180000, 0, 4000, 0, 0};
            // The QByteArray from toUtf8 lives until the end of the full expression, so constData
            // stays valid for the whole call.
            plAddLine(playlist_, &file, texts().paths[size_t(i)].c_str(),
                      texts().captions[i].toUtf8().constData(), "");
        }
    }
    // playlist_ is owned by this object, created in the constructor and freed here.
    ~BenchSources() override { freePlaylist(playlist_); }
    Playlist currentPlaylist() const override { return playlist_; }
    Playlist favorites() const override { return nullptr; }
    Playlist recent() const override { return nullptr; }
    // Group 0 and file 1 point at the group line and its first file; the overrides after this
    // return empty values, nullptr or the fallback, so the menu draws only on the current
    // playlist.
    int32_t currentGroup() const override { return 0; }
    int32_t currentFile() const override { return 1; }
    std::string baseFolder() const override { return {}; }
    std::string perUserFolder() const override { return {}; }
    bool setting(std::string_view, bool fallback) const override { return fallback; }
    std::string skinName() const override { return {}; }
    std::string skinVisType() const override { return {}; }
    bool consoleOpen() const override { return false; }
    bool alwaysOnTop() const override { return false; }
    visSettings visualiser() const override { return {}; }
    std::vector<sv::app::VisModule> visModules() const override { return {}; }

  private:
    Playlist playlist_;
};

void ours(benchmark::State& state) {
    BenchSources sources;
    const sv::app::MenuBuilder builder(sources);
    for (auto _ : state) {
        auto* menu = new sv::app::TSMenu;
        builder.buildMenu(QStringLiteral("l2menu"), *menu);
        // The events are processed so the popup is actually shown before the updates begin.
        menu->popup(QPoint(100, 100), QStringLiteral("lt"));
        QCoreApplication::processEvents();
        // Each answer is located by its path through the menu's index, and this lookup is the work
        // being compared.
        for (int i = 0; i < kFiles; ++i)
            sv::app::updateDescription(QString::fromStdString(texts().paths[size_t(i)]),
                                       texts().answers[i], 200000);
        // The queued repaints from the updates are processed inside the timed loop, and the
        // reference does the same.
        QCoreApplication::processEvents();
        menu->close();
        QCoreApplication::processEvents();
    }
}

// The reference sets each text by row number directly and needs no lookup.
void reference(benchmark::State& state) {
    for (auto _ : state) {
        auto* list = new QListWidget;
        list->addItems(texts().captions);
        list->move(100, 100);
        list->show();
        QCoreApplication::processEvents();
        for (int i = 0; i < kFiles; ++i) list->item(i)->setText(texts().answers[i]);
        QCoreApplication::processEvents();
        // The widget is deleted in every iteration, so each run starts from an empty list.
        delete list;
        QCoreApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    texts();
    // Both benchmarks get five iterations, and timedRunName rebuilds the matching run name when
    // the times are read below.
    sv::bench::addTimed("menus/file_menu", ours, 5);
    sv::bench::addTimed("menus/qlistwidget", reference, 5);
    benchmark::Initialize(&argc, argv);
    sv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name) {
        return reporter.time(sv::bench::timedRunName(name, 5));
    };
    // A value below 1 means the file menu finished faster than the list widget.
    std::printf("menus ratio %.2f\n",
                sv::bench::ratio(time("menus/file_menu"), time("menus/qlistwidget")));
    return 0;
}
