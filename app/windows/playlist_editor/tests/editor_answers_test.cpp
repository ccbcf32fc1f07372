// Information answers (7024) in an editor that owns its playlist: a tagged
// answer goes to its line while that line still holds the name, anything
// else finds its lines by name (any case); a batch end recomputes the totals;
// line 0's answer retitles the window.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "app/windows/playlist_editor/tests/editor_fixture.h"

namespace {

using namespace sv::app;
using namespace sv::test;

class EditorAnswersTest : public EditorFixture {
  protected:
    std::unique_ptr<EditorModel> editor() {
        auto made = owned({{0, kRoot, file("list.s3u"), ""},
                           {1, kGroup, "", "Side A"},
                           {2, kFile, file("a.wav"), ""},
                           {2, kFile, file("b.wav"), ""},
                           {1, kFile, file("a.wav"), ""}});
        // The view stays registered on the document, so each test removes it before the model goes
        // away.
        made->document().addObserver(view);
        return made;
    }
    // The record starts zeroed and strncpy copies at most size-1 bytes, so both names stay
    // nul-terminated. The tag goes in the playlist field and the line in index.
    fileInfoRec answer(const std::string& name, int32_t tag, int32_t index,
                       const std::string& desc = "Described") const {
        fileInfoRec rec{};
        std::strncpy(rec.fileName, name.c_str(), sizeof rec.fileName - 1);
        std::strncpy(rec.desc, desc.c_str(), sizeof rec.desc - 1);
        rec.playlist = tag;
        rec.index = index;
        rec.time = 61000;
        rec.sizeKB = 900;
        std::strcpy(rec.info, "title=T\n");
        return rec;
    }
    std::vector<std::string> descriptions(const EditorModel& model) const {
        std::vector<std::string> texts;
        for (int32_t line = 0; line < model.lineCount(); ++line)
            texts.emplace_back(plGetDesc(model.playlist(), line));
        return texts;
    }

    RecordingObserver view;
};

TEST_F(EditorAnswersTest, AnAnswerReachesItsLineOrEveryLineOfItsName) {
    const std::string a = file("a.wav");
    auto probe = editor();
    // A throwaway editor tells which tag a fresh editor gets. The loop asserts that each new model
    // carries that same tag, so the cases can be built beforehand.
    const int32_t tag = probe->queryTag();
    probe->document().removeObserver(view);
    probe.reset();
    struct Case {
        const char* what;
        fileInfoRec rec;
        std::vector<std::string> expected;
    };
    auto upper = a;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"tagged, in range", answer(a, tag, 4), {"", "Side A", "", "", "Described"}},
        {"tagged, beyond the lines",
         answer(a, tag, 99),
         {"", "Side A", "Described", "", "Described"}},
        {"tagged, negative", answer(a, tag, -7), {"", "Side A", "Described", "", "Described"}},
        // The line moved since the query: the name decides.
        {"tagged, another name there",
         answer(a, tag, 3),
         {"", "Side A", "Described", "", "Described"}},
        {"untagged, other case",
         answer(upper, 12345, 3),
         {"", "Side A", "Described", "", "Described"}},
        {"another editor's tag",
         answer(a, tag + 1, 4),
         {"", "Side A", "Described", "", "Described"}},
        {"a name not in the list", answer(file("zzz.wav"), tag, 2), {"", "Side A", "", "", ""}},
        {"nothing described", answer(a, tag, 2, ""), {"", "Side A", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = editor();
        ASSERT_EQ(model->queryTag(), tag);
        model->applyAnswer(c.rec);
        EXPECT_EQ(descriptions(*model), c.expected);
        model->document().removeObserver(view);
    }
}

TEST_F(EditorAnswersTest, StoresOnlyWhatIsKnownAndTotalsFollowAtTheBatchEnd) {
    auto model = editor();
    const Playlist pl = model->playlist();
    model->applyAnswer(answer(file("b.wav"), model->queryTag(), 3));
    EXPECT_EQ(plGetRec(pl, 3)->time, 61000);
    EXPECT_EQ(std::string(plGetInfo(pl, 3)), "title=T\n");
    EXPECT_TRUE(view.heardAny("row 3"));
    EXPECT_FALSE(view.heardAny("totals"));

    // A missing file (size -1) and an unknown time keep what the line has.
    fileInfoRec missing = answer(file("b.wav"), model->queryTag(), 3, "");
    // Size -1, time 0 and empty description and information count as unknown, so each keeps its
    // earlier value.
    missing.sizeKB = -1;
    missing.time = 0;
    missing.info[0] = '\0';
    model->applyAnswer(missing);
    EXPECT_EQ(plGetRec(pl, 3)->time, 61000);
    EXPECT_EQ(plGetRec(pl, 3)->sizeKB, 900);
    EXPECT_EQ(std::string(plGetDesc(pl, 3)), "Described");
    EXPECT_EQ(std::string(plGetInfo(pl, 3)), "title=T\n");

    // Another requester's batch end after answers that changed a time.
    model->applyAnswer(answer("", 777, 0, ""));
    EXPECT_TRUE(view.heardAny("totals"));
    EXPECT_EQ(plGetRec(pl, 1)->time, 61000);
    EXPECT_EQ(plGetRec(pl, 0)->time, 61000);
    EXPECT_EQ(plGetRec(pl, 1)->sizeKB, 900);

    // The own batch end always recomputes.
    view.heard.clear();
    // Its own batch end recomputes once. A second foreign batch end with nothing changed since is
    // silent.
    model->applyAnswer(answer("", model->queryTag(), 0, ""));
    EXPECT_EQ(view.heard, std::vector<std::string>{"totals"});
    view.heard.clear();
    model->applyAnswer(answer("", 777, 0, ""));
    EXPECT_TRUE(view.heard.empty());
    model->document().removeObserver(view);
}

TEST_F(EditorAnswersTest, LineZeroRetitlesAndTheCurrentPlaylistIsLeftToTheMainWindow) {
    auto model = editor();
    // Before any answer the title is the file name without its extension.
    EXPECT_EQ(model->title(), "list");
    model->applyAnswer(answer(file("list.s3u"), model->queryTag(), 0, "My list"));
    EXPECT_EQ(model->title(), "My list");
    EXPECT_TRUE(view.heardAny("title"));
    model->document().removeObserver(view);

    // For the current playlist an answer stores nothing in the editor; the description stays
    // empty.
    makeCurrent({{0, kRoot, "", "Now"}, {1, kFile, file("a.wav"), ""}});
    auto onCurrent = set.openCurrent();
    onCurrent->applyAnswer(answer(file("a.wav"), onCurrent->queryTag(), 1));
    EXPECT_EQ(std::string(plGetDesc(sequencer.playlist(), 1)), "");
    // Its views still hear the main window's answers through the set.
    RecordingObserver currentView;
    onCurrent->document().addObserver(currentView);
    sequencer.notifyLineChanged(0);
    sequencer.notifyTotalsChanged();
    EXPECT_EQ(currentView.heard, (std::vector<std::string>{"row 0", "title", "totals"}));
    onCurrent->document().removeObserver(currentView);
}

}  // namespace
