// Saving an editor's playlist: what the decision asks for each kind of
// line 0 (the facts come from real files through the engine's predicates),
// the answers to its boxes, and a real write read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/playlist_editor/save_decision.h"
#include "engine/playlist_ptr.h"
#include "tests/support/temp_dir.h"

namespace {

using sv::app::SaveStep;
using Outcome = sv::app::SaveTarget::Outcome;

constexpr int32_t kOwnLine = flS3U | flBranch | flPlaylist;

// An editor's playlist: line 0 named `name`, one file, and a group with a
// file when grouped.
sv::PlaylistPtr editorPlaylist(const std::string& name, bool grouped, const std::string& folder) {
    sv::PlaylistPtr pl(createPlaylist(0));
    PlLine own{};
    own.flags = kOwnLine;
    plAddLine(pl.get(), &own, name.c_str(), "", "");
    PlLine line{};
    line.level = 1;
    plAddLine(pl.get(), &line, (folder + "/a.mp3").c_str(), "", "");
    if (grouped) {
        PlLine group{};
        group.flags = flBranch | flGroup;
        group.level = 1;
        plAddLine(pl.get(), &group, "", "Group", "");
        line.level = 2;
        plAddLine(pl.get(), &line, (folder + "/b.mp3").c_str(), "", "");
    }
    return pl;
}

// Dialog filters as description|pattern pairs; only S3U is offered when groups must survive the
// write.
std::string s3uOnly() {
    return "S3U playlists (*.s3u)|*.s3u";
}
std::string s3uAndOthers() {
    return s3uOnly() + "|Playlists (*.m3u, *.pls, *.aap)|*.m3u;*.pls;*.aap";
}

// Each case builds a real playlist and takes its facts through the engine's predicates, so the
// name's kind comes from what is on disk. Names that do not exist yet but carry a playlist
// extension ("list.s3u", "new.pls") are saved straight under that name.
TEST(EditorSave, DecisionForEachKindOfName) {
    sv::test::TempDir dir;
    const std::string folder = dir.path().string();
    { std::ofstream(dir.file("song.mp3")) << "ID3 audio bytes"; }
    { std::ofstream(dir.file("list.m3u")) << "a.mp3\n"; }
    // A real folder, so the "folder" case names an existing directory rather than a missing file.
    std::filesystem::create_directory(dir.file("sub"));

    // `saveAs` asks for "Save as"; `step` and `filter` are the expected decision, and `filter`
    // stays empty when no dialog is due.
    const struct {
        const char* what;
        std::string name;
        bool grouped;
        bool saveAs;
        SaveStep step;
        std::string filter;
    } cases[] = {
        {"no name", "", false, false, SaveStep::AskForFile, s3uAndOthers()},
        {"no name, grouped", "", true, false, SaveStep::AskForFile, s3uOnly()},
        {"URL", "http://example.org/list.m3u", false, false, SaveStep::AskForFile, s3uAndOthers()},
        {"folder", dir.file("sub"), false, false, SaveStep::AskForFile, s3uAndOthers()},
        // "edit:" of an audio file made it line 0: never write a playlist over it.
        {"audio file", dir.file("song.mp3"), false, false, SaveStep::AskForFile, s3uAndOthers()},
        {"flat .m3u", dir.file("list.m3u"), false, false, SaveStep::SaveUnderName, ""},
        {"grouped .m3u", dir.file("list.m3u"), true, false, SaveStep::AskSwitchToS3U, s3uOnly()},
        {"grouped .s3u", dir.file("list.s3u"), true, false, SaveStep::SaveUnderName, ""},
        {"new .pls", dir.file("new.pls"), false, false, SaveStep::SaveUnderName, ""},
        {"Save as", dir.file("list.s3u"), true, true, SaveStep::AskForFile, s3uOnly()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pl = editorPlaylist(c.name, c.grouped, folder);
        const auto facts = sv::app::saveFactsOf(pl.get(), c.saveAs);
        // `flat` must hold exactly when no group line was added.
        EXPECT_EQ(facts.flat, !c.grouped);
        const auto decision = sv::app::decideSave(facts);
        EXPECT_EQ(decision.step, c.step);
        EXPECT_EQ(decision.filter, c.filter);
    }

    sv::PlaylistPtr empty(createPlaylist(0));
    EXPECT_EQ(sv::app::decideSave(sv::app::saveFactsOf(empty.get(), true)).step,
              SaveStep::AlreadySaved);
}

TEST(EditorSave, AnswersToTheBoxesDecideTheFile) {
    // Facts set by hand: an existing local .m3u that holds groups, so the switch-to-S3U box must
    // come first.
    sv::app::SaveFacts grouped;
    grouped.lineCount = 3;
    grouped.fileName = "/music/list.m3u";
    grouped.flat = false;
    grouped.localFile = grouped.playlistFile = true;

    struct Answers {
        std::optional<bool> switchOk;       // nothing: the box must not appear
        std::optional<std::string> chosen;  // the dialog's answer
    };
    // Records every question in order as "box:" or "dialog:" plus its text. A box shown when
    // `switchOk` is empty fails the test.
    const auto run = [](const sv::app::SaveFacts& facts, const Answers& answers,
                        std::vector<std::string>* asked) {
        sv::app::SaveQuestions questions;
        questions.confirmSwitchToS3U = [&](const std::string& text) {
            asked->push_back("box:" + text);
            EXPECT_TRUE(answers.switchOk.has_value());
            return answers.switchOk.value_or(false);
        };
        questions.askForFile = [&](const std::string& filter) {
            asked->push_back("dialog:" + filter);
            return answers.chosen;
        };
        return sv::app::resolveSaveTarget(facts, questions);
    };

    std::vector<std::string> asked;
    // Refusing the switch cancels at once; the file dialog is never opened.
    auto target = run(grouped, {false, std::nullopt}, &asked);
    EXPECT_EQ(target.outcome, Outcome::Cancelled);
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "box:Playlist contains groups and therefore can be saved only in S3U "
                         "format."}));

    asked.clear();
    // Accepting the switch opens the dialog with the S3U-only filter, and the chosen name becomes
    // the file to write.
    target = run(grouped, {true, "/music/list.s3u"}, &asked);
    EXPECT_EQ(target.outcome, Outcome::Write);
    EXPECT_EQ(target.file, "/music/list.s3u");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "dialog:" + s3uOnly());

    asked.clear();
    // Accepting the switch but closing the dialog without a name still cancels.
    target = run(grouped, {true, std::nullopt}, &asked);
    EXPECT_EQ(target.outcome, Outcome::Cancelled);

    // The same .m3u without groups is written under its own name, with no box and no dialog.
    sv::app::SaveFacts flat = grouped;
    flat.flat = true;
    asked.clear();
    target = run(flat, {}, &asked);
    EXPECT_EQ(target.outcome, Outcome::Write);
    EXPECT_EQ(target.file, "/music/list.m3u");
    EXPECT_TRUE(asked.empty());

    // "Save as" forces the dialog even for a flat list, and an empty string from it counts as
    // cancelling.
    flat.saveAsAsked = true;
    target = run(flat, {std::nullopt, std::string()}, &asked);
    EXPECT_EQ(target.outcome, Outcome::Cancelled) << "an empty name is no answer";

    // Default facts leave nothing to save, and no question is asked.
    sv::app::SaveFacts empty;
    EXPECT_EQ(run(empty, {}, &asked).outcome, Outcome::NothingToSave);
}

TEST(EditorSave, WritesTheLinesBelowLineZeroInTheFormatOfTheExtension) {
    sv::test::TempDir dir;
    const std::string folder = dir.path().string();
    const auto grouped = editorPlaylist("", true, folder);

    std::string error;
    ASSERT_TRUE(sv::app::writeEditorPlaylist(grouped.get(), dir.file("out.s3u"), &error)) << error;
    sv::PlaylistPtr back(createPlaylist(0));
    // A load back that returns 0 reads the written S3U. The three lines are a.mp3, the group line
    // and b.mp3.
    ASSERT_EQ(plLoad(back.get(), dir.file("out.s3u").c_str(), 0), 0);
    ASSERT_EQ(plGetCount(back.get()), 3);
    EXPECT_EQ(std::string(plGetName(back.get(), 0)), folder + "/a.mp3");
    EXPECT_EQ(plGetRec(back.get(), 0)->level, 0) << "levels are one less in the file";
    EXPECT_TRUE(plGetRec(back.get(), 1)->flags & flGroup);
    EXPECT_EQ(plGetRec(back.get(), 2)->level, 1);

    // Flat lists for other programs: names relative to the list's folder.
    const auto flat = editorPlaylist("", false, folder);
    ASSERT_TRUE(sv::app::writeEditorPlaylist(flat.get(), dir.file("out.m3u"), &error)) << error;
    // M3U holds names relative to the list's folder, each ending in CR LF.
    EXPECT_EQ(sv::test::readFile(dir.file("out.m3u")), "a.mp3\r\n");
    ASSERT_TRUE(sv::app::writeEditorPlaylist(flat.get(), dir.file("out.pls"), &error)) << error;
    const std::string pls = sv::test::readFile(dir.file("out.pls"));
    EXPECT_EQ(pls.rfind("[playlist]\r\n", 0), 0u);
    EXPECT_NE(pls.find("=a.mp3\r\n"), std::string::npos);
    // Loading each flat file back resolves "a.mp3" against the list's folder, which gives the full
    // path again.
    for (const char* file : {"out.m3u", "out.pls"}) {
        ASSERT_EQ(plLoad(back.get(), dir.file(file).c_str(), 0), 0) << file;
        ASSERT_EQ(plGetCount(back.get()), 1) << file;
        EXPECT_EQ(std::string(plGetName(back.get(), 0)), folder + "/a.mp3") << file;
    }

    // A failed write says so and leaves nothing behind.
    error.clear();
    // The target's folder does not exist: the write fails, fills `error`, and does not create the
    // folder.
    EXPECT_FALSE(sv::app::writeEditorPlaylist(flat.get(), dir.file("missing/out.m3u"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(EditorSave, NamesInBoxTextsAreTakenLiterally) {
    // Printf-style sequences in the name must come out unchanged in each text. The M3U text does
    // not use the name at all.
    const std::string name = "/music/100% %s %d %n.m3u";
    EXPECT_EQ(sv::app::savePromptText(name), "Save changes to " + name + "?");
    EXPECT_EQ(sv::app::errorSavingText(name), "Error saving " + name);
    EXPECT_EQ(sv::app::cantSaveM3UText(name),
              "Playlist contains groups and therefore can be saved only in S3U format.");
}

}  // namespace
