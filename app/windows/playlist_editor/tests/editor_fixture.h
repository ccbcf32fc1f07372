// The playlist editor models on the real engine and the real sequencer: a
// quiet sequencer view, the editor set listening to the sequencer, and
// playlists built line by line so each test states its tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/core/quiet_sequencer_view.h"
#include "app/core/sequencer.h"
#include "app/windows/playlist_editor/editor_document.h"
#include "app/windows/playlist_editor/editor_host.h"
#include "app/windows/playlist_editor/editor_model.h"
#include "app/windows/playlist_editor/editor_set.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"
#include "platform/message_queue.h"
#include "tests/support/temp_dir.h"

namespace sv::test {

// One line of a tree: its level, flags, name and description.
struct Line {
    int32_t level;
    int32_t flags;
    std::string name;
    std::string desc;
};

inline constexpr int32_t kFile = 0;
inline constexpr int32_t kGroup = sv::app::kGroupLineFlags;
inline constexpr int32_t kRoot = sv::app::kRootLineFlags;

inline void fill(Playlist pl, const std::vector<Line>& lines) {
    plClear(pl);
    for (const Line& line : lines) {
        PlLine record{};
        record.level = line.level;
        record.flags = line.flags;
        plAddLine(pl, &record, line.name.c_str(), line.desc.c_str(), "");
    }
}

// The tree as "level caption" per line.
inline std::vector<std::string> outline(const sv::app::EditorModel& editor) {
    std::vector<std::string> lines;
    for (int32_t line = 0; line < editor.lineCount(); ++line)
        lines.push_back(std::to_string(plGetRec(editor.playlist(), line)->level) + " " +
                        editor.rowCaption(line));
    return lines;
}

// What the views of a document hear, one text per call.
class RecordingObserver : public sv::app::DocumentObserver {
  public:
    void rowsInserted(int32_t first, int32_t count) override { add("ins", first, count); }
    void rowsRemoved(int32_t first, int32_t count) override { add("del", first, count); }
    void rowChanged(int32_t line) override { heard.push_back("row " + std::to_string(line)); }
    void totalsChanged() override { heard.push_back("totals"); }
    void modifiedChanged(bool modified) override {
        heard.push_back(modified ? "modified" : "saved");
    }
    void currentLineChanged(int32_t oldLine, int32_t newLine) override {
        add("current", oldLine, newLine);
    }
    void titleChanged() override { heard.push_back("title"); }
    bool heardAny(const std::string& what) const {
        for (const std::string& text : heard)
            if (text == what) return true;
        return false;
    }
    std::vector<std::string> heard;

  private:
    void add(const char* what, int32_t a, int32_t b) {
        heard.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

class EditorFixture : public ::testing::Test {
  protected:
    EditorFixture() {
        // The engine takes its folders once a process: one home for all.
        static const TempDir home;
        setenv("SONVEL_HOME", home.file("home").c_str(), 1);
        sequencer.addListener(&set);
    }
    ~EditorFixture() override {
        sequencer.removeListener(&set);
        sv::unregisterWindowTarget(window);
    }

    // A private playlist of `lines` in a new editor.
    std::unique_ptr<sv::app::EditorModel> owned(const std::vector<Line>& lines) {
        PlaylistPtr pl(createPlaylist(0));
        fill(pl.get(), lines);
        return set.openOwned(std::move(pl));
    }
    // The current playlist becomes `lines`.
    void makeCurrent(const std::vector<Line>& lines) {
        fill(sequencer.playlist(), lines);
        sequencer.refreshPlaylist();
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    std::string playlistFile(const std::string& name, const std::string& text) const {
        writeFile(dir.file(name), text);
        return dir.file(name);
    }

    TempDir dir;
    sv::app::QuietSequencerView view;
    uint32_t window = sv::registerWindowTarget();
    sv::app::Sequencer sequencer{window, view};
    sv::app::SequencerHost host{sequencer};
    sv::app::EditorSet set{host};
};

}  // namespace sv::test
