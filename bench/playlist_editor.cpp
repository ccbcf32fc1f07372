// The playlist editor over a 100,000-line playlist, offscreen.
//
// Paging: the playlist opens in an editor (its document, the shared item
// model and the list with the editor's row painter and nine columns) and the
// list pages from the top to the bottom, each page painted. The reference is
// a QTreeView over a plain table model holding the same texts.
//
// Stall: the open editor takes an information answer for every line, posted
// to its own message target through the bus by a thread, while a 10 ms timer
// on the main thread records the longest gap between its ticks.
//
// Lines: "playlist_editor stall_ms <gap>", last "playlist_editor ratio
// <ours/reference>".
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/quiet_sequencer_view.h"
#include "app/core/sequencer.h"
#include "app/shell/message_bridge.h"
#include "app/windows/playlist_editor/editor_columns.h"
#include "app/windows/playlist_editor/editor_host.h"
#include "app/windows/playlist_editor/editor_item_model.h"
#include "app/windows/playlist_editor/editor_model.h"
#include "app/windows/playlist_editor/editor_row_delegate.h"
#include "app/windows/playlist_editor/editor_set.h"
#include "bench/music_library.h"
#include "bench/page_through.h"
#include "bench/ratio_reporter.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "platform/text.h"

namespace {

constexpr int kIterations = 3;
constexpr QSize kSize{760, 480};

// The library under a playlist's own line 0, with times and sizes.
const sv::PlaylistPtr& libraryPlaylist() {
    static const sv::PlaylistPtr playlist = [] {
        sv::PlaylistPtr pl{createPlaylist(0)};
        PlLine root{};
        root.flags = sv::app::kRootLineFlags;
        plAddLine(pl.get(), &root, "/music/library.s3u", "Library", nullptr);
        int32_t n = 0;
        for (const sv::bench::LibraryLine& entry : sv::bench::musicLibrary(true)) {
            PlLine line{};
            line.flags = entry.flags;
            line.level = entry.level + 1;
            if (!(entry.flags & flBranch)) {
                line.time = 120000 + (n * 7919) % 300000;
                line.sizeKB = 2000 + (n * 31) % 9000;
            }
            ++n;
            plAddLine(pl.get(), &line, entry.name.c_str(), entry.desc.c_str(), nullptr);
        }
        plCalcTimes(pl.get());
        return pl;
    }();
    return playlist;
}

sv::PlaylistPtr copyOfLibrary() {
    sv::PlaylistPtr copy{createPlaylist(0)};
    plCopy(copy.get(), libraryPlaylist().get());
    return copy;
}

using sv::bench::pageThrough;
using sv::bench::paintPage;

// The list as an editor window sets it up.
void setUpList(QTreeView& view) {
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.resize(kSize);
}

// The editors' side: the sequencer the main window would have, the editor
// set over it.
struct Editors {
    Editors() : sequencer(host, quiet), sequencerHost(sequencer), set(sequencerHost) {}
    ~Editors() {
        sequencer.closeAll();
        sv::unregisterWindowTarget(host);
    }
    sv::TargetId host = sv::registerWindowTarget();
    sv::app::QuietSequencerView quiet;
    sv::app::Sequencer sequencer;
    sv::app::SequencerHost sequencerHost;
    sv::app::EditorSet set;
};

// One open editor: its model, the shared item model and the list.
struct OpenEditor {
    explicit OpenEditor(Editors& editors) : model(editors.set.openOwned(copyOfLibrary())) {
        items = sv::app::EditorItemModel::of(model->sharedDocument());
        setUpList(view);
        view.setItemDelegate(new sv::app::EditorRowDelegate(&view));
        view.setModel(items.get());
        for (int column = 0; column < sv::app::kEditorColumnCount; ++column)
            view.setColumnWidth(column, sv::app::kEditorColumns[size_t(column)].defaultWidth);
    }
    std::unique_ptr<sv::app::EditorModel> model;
    std::shared_ptr<sv::app::EditorItemModel> items;
    QTreeView view;
};

void ours(benchmark::State& state) {
    Editors editors;
    QImage target(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        OpenEditor editor(editors);
        pageThrough(editor.view, target);
    }
}

// The reference: the same nine texts a row, in a plain table model.
class PlainTableModel : public QAbstractTableModel {
  public:
    explicit PlainTableModel(std::vector<QStringList> rows) : rows_(std::move(rows)) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : sv::app::kEditorColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return rows_[size_t(index.row())][index.column()];
    }

  private:
    std::vector<QStringList> rows_;
};

const std::vector<QStringList>& plainTexts() {
    static const std::vector<QStringList> texts = [] {
        const Playlist pl = libraryPlaylist().get();
        std::vector<QStringList> rows;
        for (int32_t line = 0; line < plGetCount(pl); ++line) {
            QStringList row{QString::fromStdString(sv::app::editorLineCaption(pl, line))};
            for (int column = 1; column < sv::app::kEditorColumnCount; ++column)
                row.append(QString::fromStdString(sv::app::editorColumnText(pl, line, column)));
            rows.push_back(std::move(row));
        }
        return rows;
    }();
    return texts;
}

void reference(benchmark::State& state) {
    QImage target(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        PlainTableModel model(plainTexts());
        QTreeView view;
        setUpList(view);
        view.setModel(&model);
        for (int column = 0; column < sv::app::kEditorColumnCount; ++column)
            view.setColumnWidth(column, sv::app::kEditorColumns[size_t(column)].defaultWidth);
        pageThrough(view, target);
    }
}

// The longest gap of a 10 ms main-thread timer while a thread posts a tagged
// answer for every line to the editor's own target.
double stallMs() {
    Editors editors;
    OpenEditor editor(editors);
    editor.view.show();
    const int32_t lines = editor.model->lineCount();
    int32_t applied = 0;
    sv::app::MessageBridge bridge([&](const sv::app::EngineMessage& message) {
        if (message.number != RE_File_Info || message.block.size() < sizeof(fileInfoRec)) return;
        fileInfoRec answer;
        std::memcpy(&answer, message.block.data(), sizeof answer);
        editor.model->applyAnswer(answer);
        ++applied;
    });
    const Playlist pl = editor.model->playlist();
    std::vector<std::string> names;
    names.reserve(size_t(lines));
    for (int32_t line = 0; line < lines; ++line) names.emplace_back(plGetName(pl, line));

    QEventLoop loop;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        if (applied == lines) loop.quit();
    });
    const int32_t tag = editor.model->queryTag();
    const uint32_t target = bridge.target();
    sinceTick.start();
    ticks.start();
    std::thread poster([&] {
        for (int32_t line = 0; line < lines; ++line) {
            fileInfoRec answer{};
            sv::copyToBuffer(answer.fileName, sizeof answer.fileName, names[size_t(line)]);
            sv::copyToBuffer(answer.desc, sizeof answer.desc,
                             "Artist - Title " + std::to_string(line));
            answer.playlist = tag;
            answer.index = line;
            answer.time = 180000 + line % 1000;
            answer.sizeKB = 4000;
            pluginMsg(target, RE_File_Info, &answer, int32_t(sizeof answer));
        }
    });
    loop.exec();
    poster.join();
    return double(longest);
}

}  // namespace

int main(int argc, char** argv) {
    sv::setDebugLogPath("");
    // Settings of a folder of its own, never the user's.
    std::string folder = (std::filesystem::temp_directory_path() / "sonvel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    setenv("SONVEL_HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("SVDSP_SINK", "null", 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setConfigMode("Sonvel", 1);
    QApplication application(argc, argv);
    libraryPlaylist();  // built once, outside the timed runs
    plainTexts();
    sv::bench::addTimed("playlist_editor/ours", ours, kIterations);
    sv::bench::addTimed("playlist_editor/plain_table_model", reference, kIterations);
    benchmark::Initialize(&argc, argv);
    sv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("playlist_editor stall_ms %.0f\n", stallMs());
    const auto time = [&](const char* name) {
        return reporter.time(sv::bench::timedRunName(name, kIterations));
    };
    std::printf(
        "playlist_editor ratio %.2f\n",
        sv::bench::ratio(time("playlist_editor/ours"), time("playlist_editor/plain_table_model")));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
