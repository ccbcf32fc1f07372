// Audio CD on a CD image the test makes (three tracks of counting samples):
// the drive's root as a playlist (its record made on first use), the
// player instance reading a track digitally into the fast WAV sink, seeking,
// the end of a track, and two instances on one drive, of which only the
// latest to open acts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decoders/tests/fixtures.h"
#include "engine/cd/table_of_contents.h"
#include "engine/cd/tests/cd_fixture.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"
#include "platform/drive_table.h"
#include "platform/message_queue.h"
#include "platform/shared_field.h"
#include "svdsp/svdsp.h"
#include "tests/support/cd_image.h"
#include "tests/support/instance_replies.h"

namespace {

using sv::test::CdFixture;

using sv::test::event;
using sv::test::Reply;
using sv::test::status;

class CdPlayer : public CdFixture {
  protected:
    void configure() override {
        image = sv::test::makeCdImage(dir.path(), "disc", {{300}, {450}, {200}});
        setConfigString("cdImages", image.cue.c_str());
        setenv("SVDSP_SINK", ("wav:" + dir.file("out.wav") + ",fast=20").c_str(), 1);
        outFree();  // the next stream opens the output with this sink
        window = sv::registerWindowTarget();
    }
    void TearDown() override {
        for (uint32_t instance : started) stopPlugin(instance);
        CdFixture::TearDown();
        outFree();
        sv::unregisterWindowTarget(window);
        unsetenv("SVDSP_SINK");
    }

    uint32_t discId() const {
        sv::engine::cd::TableOfContents toc{image.trackStarts, image.audioTracks, image.leadOut};
        return sv::engine::cd::discId(toc);
    }

    uint32_t open(const std::string& name, playStatus& block) {
        openContext* context = nullptr;
        const uint32_t instance = inOpen(name.c_str(), window, &block, &context);
        if (instance) started.push_back(instance);
        return instance;
    }

    Reply next() { return sv::test::nextReply(window); }
    std::vector<Reply> until(const Reply& last) { return sv::test::repliesUntil(window, last); }

    // What the output played, complete once the engine has shut it down.
    sv::test::Pcm played() {
        for (uint32_t instance : started) stopPlugin(instance);
        started.clear();
        freePlugins();
        return sv::test::readWav(dir.file("out.wav"));
    }

    // Frames of the output that differ from track `track` played from `from`.
    static size_t mismatches(const sv::test::Pcm& out, int track, int64_t from) {
        size_t wrong = 0;
        for (size_t frame = 0; frame < out.frames(); ++frame)
            for (int channel = 0; channel < 2; ++channel)
                if (out.samples[frame * 2 + channel] !=
                    sv::test::cdImageSample(track, from + int64_t(frame), channel))
                    ++wrong;
        return wrong;
    }

    sv::test::CdImage image;
    sv::TargetId window = 0;
    std::vector<uint32_t> started;
};

TEST_F(CdPlayer, TheDriveRootListsTheTracksAndMakesTheDiscsRecord) {
    const std::vector<sv::CdDrive> drives = sv::cdDrives();
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].letter, 'D');
    EXPECT_EQ(drives[0].device, image.cue);
    EXPECT_TRUE(drives[0].audio);
    EXPECT_EQ(cddbId('d'), discId());

    const std::string record = cddbFile(sv::formatText("%8.8x.cdb", discId()));
    EXPECT_FALSE(std::filesystem::exists(record));
    // The new record takes the titles that "cdplayer.ini" keeps under the
    // disc's identity.
    const std::string ini = dir.file("cdplayer.ini");
    std::ofstream(ini) << "[other]\nartist=No\n[" << drives[0].mediaIdentity
                       << "]\nartist=Band\ntitle=Live\n0=Opening\n2=Closing\n";
    setConfigString("cdPlayerIni", ini.c_str());
    takeBroadcasts();
    sv::PlaylistPtr pl(createPlaylist(0));
    ASSERT_EQ(plLoad(pl.get(), "D:\\", 0), 0);
    ASSERT_EQ(plGetCount(pl.get()), 3);
    const int32_t lengths[] = {4000, 6000, 2666};
    const char* const titles[] = {"Opening", "Track 2", "Closing"};
    EXPECT_EQ(description("D:\\"), "Band / Live");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(plGetName(pl.get(), i)), sv::formatText("D:\\track%02d.cda", i + 1));
        EXPECT_EQ(std::string(plGetDesc(pl.get(), i)), titles[i]);
        EXPECT_EQ(plGetRec(pl.get(), i)->time, lengths[i]);
        EXPECT_EQ(plGetRec(pl.get(), i)->flags, flCDTrack);
    }
    // The record exists now and the list of known discs was announced.
    EXPECT_TRUE(std::filesystem::exists(record));
    const auto announced = takeBroadcasts(std::chrono::seconds(2));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].message, uint32_t{BC_Pl_Change});
    EXPECT_STREQ(announced[0].block.c_str(), "CD:\\*.m3u");

    // A title given to the drive's track is the known disc's track's too.
    EXPECT_EQ(setDesc("D:\\track02.cda", "Second"), -1);
    EXPECT_EQ(description("D:\\track02.cda"), "Second");
    EXPECT_EQ(description(sv::formatText("CD:\\%8.8x\\track02.cda", discId())), "Second");
    ASSERT_EQ(plLoad(pl.get(), "D:\\", 0), 0);
    EXPECT_EQ(std::string(plGetDesc(pl.get(), 1)), "Second");
}

TEST_F(CdPlayer, ATrackPlaysDigitallyFromWhereItWasSoughtToItsEnd) {
    playStatus block{};
    const uint32_t id = open("D:\\track02.cda", block);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(until({IN_RE_Open_Ok, id, SV_OPENED_OUTPUT}),
              (std::vector<Reply>{status(id, 4), status(id, 2), {IN_RE_Open_Ok, id, 0x80}}));
    EXPECT_EQ(sv::loadShared(block.lengthMs), 6000);
    EXPECT_EQ(sv::loadShared(block.sampleRate), 44100);
    EXPECT_EQ(sv::loadShared(block.bitsPerSample), 16);
    EXPECT_EQ(sv::loadShared(block.channels), 2);
    EXPECT_EQ(sv::loadShared(block.bitRate), 1411200);

    inSeek(id, 1000);
    EXPECT_EQ(until(status(id, 2)), (std::vector{status(id, 5), status(id, 2)}));
    EXPECT_EQ(sv::loadShared(block.positionMs), 1000);

    // The end: stopped, IN_RE_Eof, and the track stays open until closed.
    inPlay(id, 0, 0);
    EXPECT_EQ(until(event(IN_RE_Eof, id)),
              (std::vector{status(id, 5), status(id, 1), status(id, 2), event(IN_RE_Eof, id)}));
    EXPECT_GE(sv::loadShared(block.positionMs), 6000 - 15 - 1);
    inClose(id, 0, 0);
    EXPECT_EQ(until(event(IN_RE_Closed, id)),
              (std::vector{status(id, 0), event(IN_RE_Closed, id)}));

    // Exactly the track's samples from the second on, to (nearly) its end.
    const sv::test::Pcm out = played();
    ASSERT_EQ(out.rate, 44100);
    const int64_t trackFrames = 450 * 588, from = 44100;
    EXPECT_LE(int64_t(out.frames()), trackFrames - from);
    EXPECT_GE(int64_t(out.frames()), trackFrames - from - 44100 * 15 / 1000 - 1);
    EXPECT_EQ(mismatches(out, 1, from), 0u);
}

TEST_F(CdPlayer, OnlyTheLatestInstanceOnADriveActs) {
    playStatus first{}, second{};
    const uint32_t a = open("D:\\track01.cda", first);
    ASSERT_NE(a, 0u);
    until({IN_RE_Open_Ok, a, 0x80});
    const uint32_t b = open("D:\\track03.cda", second);
    ASSERT_NE(b, 0u);
    until({IN_RE_Open_Ok, b, 0x80});

    // The first instance's commands are ignored without a reply.
    inSeek(a, 500);
    inPlay(a, 0, 0);
    inStop(b, 0, 0);  // not playing: ignored too
    inPlay(b, 0, 0);
    EXPECT_EQ(until(status(b, 1)), (std::vector{status(b, 5), status(b, 1)}));
    inStop(a, 0, 0);
    inStop(b, 0, 0);
    EXPECT_EQ(next(), status(b, 2));
    EXPECT_EQ(sv::loadShared(first.positionMs), 0);

    // Closing works for both (the first never played: it only says it
    // closed); the drive's owner stays the latest.
    inClose(a, 0, 0);
    EXPECT_EQ(until(event(IN_RE_Closed, a)), (std::vector{event(IN_RE_Closed, a)}));
    inPlay(b, 0, 0);
    EXPECT_EQ(until(status(b, 1)), (std::vector{status(b, 5), status(b, 1)}));
}

TEST_F(CdPlayer, NamesThatAreNoPlayableTrackAreNotClaimedForOpening) {
    for (const char* name : {"D:\\track04.cda", "CD:\\0b012a02\\track01.cda", "E:\\track01.cda"}) {
        checkFileRec file{};
        file.fileName = name;
        file.request = SV_CHECK_OPEN;
        EXPECT_EQ(checkFile(&file), SV_NOT_MINE) << name;
    }
}

}  // namespace
