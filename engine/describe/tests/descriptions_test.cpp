// Descriptions by the order of sources, the user's own description, and the
// scanner's real answers: cached ones come without asking a decoder (the
// counting claimant tda.dec logs every time it is asked), missing files say
// so, and the user's description survives the query setDesc queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/describe/internal.h"
#include "engine/describe/tests/describe_fixture.h"
#include "engine/plugin_api.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

// Adds a debug log in the temp folder, which receives tda.dec's "asked tda" lines, and a window
// target that receives the RE_File_Info answers.
class Descriptions : public DescribeFixture {
  protected:
    void SetUp() override {
        DescribeFixture::SetUp();
        sv::setDebugLogPath(dir.file("debug.log"));
        window = sv::registerWindowTarget();
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, so the plug-ins are freed last by the fixture.
        sv::unregisterWindowTarget(window);
        sv::setDebugLogPath("");
        DescribeFixture::TearDown();
    }

    std::string describe(const std::string& file) {
        char text[SV_DESC_SIZE];
        EXPECT_EQ(desc(file.c_str(), text), -1);
        return text;
    }

    // Reads only the cached description; "" when there is none or, as the tests show, when it went
    // stale.
    std::string cached(const std::string& file) {
        char text[SV_DESC_SIZE];
        cachedDesc(file.c_str(), text);
        return text;
    }

    // Queries the files as one batch; their answers in order.
    std::vector<fileInfoRec> query(const std::vector<std::string>& files) {
        // Each file's position becomes its index and 3 its playlist; finishQueryInfo then queues
        // the answer with an empty file name that ends the batch.
        for (size_t i = 0; i < files.size(); ++i)
            queryInfo(files[i].c_str(), window, 3, int32_t(i));
        finishQueryInfo(window, 3);
        return answersUntilMarker(window);
    }

    // Takes messages until the empty-named marker, or until 20 seconds pass without one; other
    // messages are skipped, and each answer block is copied before it is freed with _mfree.
    static std::vector<fileInfoRec> answersUntilMarker(sv::TargetId target) {
        std::vector<fileInfoRec> answers;
        for (sv::Message message;
             sv::takeTargetMessage(target, message, std::chrono::seconds(20));) {
            auto* block = reinterpret_cast<fileInfoRec*>(message.lParam);
            if (message.message != RE_File_Info || !block) continue;
            const fileInfoRec answer = *block;
            _mfree(block);
            if (answer.fileName[0] == '\0') break;
            answers.push_back(answer);
        }
        return answers;
    }

    // Rereads the whole log and counts every "asked tda"; moving one past each match start finds
    // the next one.
    int timesTdaWasAsked() {
        std::ifstream log(dir.file("debug.log"));
        std::stringstream text;
        text << log.rdbuf();
        int count = 0;
        for (size_t at = 0; (at = text.str().find("asked tda", at)) != std::string::npos; ++at)
            ++count;
        return count;
    }

    sv::TargetId window = 0;
};

// Sources in order: the plug-in that owns a "test:" name, then the ID3v2 tag (with a track it
// leads as "3. "), then descript.ion, then the name without its extension.
TEST_F(Descriptions, SourcesInOrderAndTheCacheKeepsTheResult) {
    const std::string tagged = audioFile("tagged.mp3");
    writeId3v2(tagged, {{"TPE1", "Artist"}, {"TIT2", "Title"}, {"TRCK", "3"}});
    const std::string listed = audioFile("listed.mp3");
    const std::string bare = audioFile("bare name.mp3");
    std::ofstream(dir.file("music/descript.ion")) << "listed.mp3 From the list\n";

    EXPECT_EQ(describe("test:owned"), "from the test plug-in");
    EXPECT_EQ(cached("test:owned"), "") << "a plug-in's description is not cached";
    EXPECT_EQ(describe(tagged), "3. Artist \"Title\"");
    EXPECT_EQ(describe(listed), "From the list");
    EXPECT_EQ(describe(bare), "bare name");

    // Cached now: a new description file changes nothing until the file does.
    std::ofstream(dir.file("music/descript.ion")) << "listed.mp3 Changed\n";
    EXPECT_EQ(cached(listed), "From the list");
    EXPECT_EQ(describe(listed), "From the list");
    // Moving the file's write time 5 seconds later makes the cached stamp stale, so the changed
    // list is read again.
    fs::last_write_time(listed, fs::last_write_time(listed) + std::chrono::seconds(5));
    EXPECT_EQ(cached(listed), "") << "stale after the file changed";
    EXPECT_EQ(describe(listed), "Changed");
}

TEST_F(Descriptions, TheUsersDescriptionWinsUntilRemoved) {
    const std::string tagged = audioFile("claim-tda song.tda");
    writeId3v2(tagged, {{"TPE1", "Artist"}, {"TIT2", "Title"}});
    // The broadcast filter lets this target receive RE_File_Info answers not addressed to it, such
    // as the one for setDesc's query.
    const sv::TargetId everyone = sv::registerWindowTarget();
    addBroadcastFilter(everyone, RE_File_Info);

    EXPECT_EQ(setDesc(tagged.c_str(), "My own words"), -1);
    EXPECT_EQ(describe(tagged), "My own words");
    // setDesc queued a query for every receiver; its answer keeps the user's
    // description while it builds the information from the tags.
    fileInfoRec answer{};
    for (sv::Message message; sv::takeTargetMessage(everyone, message, std::chrono::seconds(20));) {
        auto* block = reinterpret_cast<fileInfoRec*>(message.lParam);
        if (message.message == RE_File_Info && block) answer = *block;
        _mfree(block);
        if (message.message == RE_File_Info) break;
    }
    EXPECT_STREQ(answer.fileName, tagged.c_str());
    EXPECT_STREQ(answer.desc, "My own words");
    // The query setDesc queues carries -1 for playlist and index, unlike a scanner batch.
    EXPECT_EQ(answer.playlist, -1);
    EXPECT_EQ(answer.index, -1);
    EXPECT_NE(std::strstr(answer.info, "artist=Artist"), nullptr) << answer.info;
    EXPECT_EQ(cached(tagged), "My own words") << "the answer did not replace it";

    // An empty text removes the user's description; the tags then give it, without a track prefix
    // since there is no TRCK frame.
    setDesc(tagged.c_str(), "");
    EXPECT_EQ(cached(tagged), "");
    EXPECT_EQ(describe(tagged), "Artist \"Title\"");
    delBroadcastFilter(everyone, RE_File_Info);
    sv::unregisterWindowTarget(everyone);
}

// The ".tda" file with "claim-tda" in its name is claimed by tda.dec, which logs each question, so
// its log counts how often a decoder was asked.
TEST_F(Descriptions, ScannerAnswersFromTheCacheWithoutAskingDecoders) {
    const std::string claimed = audioFile("claim-tda song.tda");
    writeId3v2(claimed, {{"TPE1", "A"}, {"TIT2", "T"}, {"TYER", "1999"}});
    const std::string missing = dir.file("music/not there.mp3");

    const auto first = query({claimed});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_STREQ(first[0].desc, "A \"T\"");
    EXPECT_EQ(first[0].index, 0);
    EXPECT_EQ(first[0].playlist, 3);
    // The size is rounded to the nearest KiB: 512 is added before the division by 1024.
    EXPECT_EQ(first[0].sizeKB, int32_t((fs::file_size(claimed) + 512) / 1024));
    EXPECT_NE(std::strstr(first[0].info, "year=1999"), nullptr) << first[0].info;
    EXPECT_NE(std::strstr(first[0].info, "\nformat="), nullptr) << first[0].info;
    const int asked = timesTdaWasAsked();
    EXPECT_EQ(asked, 1);

    // A missing file is still answered: its name gives the description, sizeKB is -1, and no INFO
    // record is written for it.
    const auto gone = query({missing});
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_STREQ(gone[0].desc, "not there");
    EXPECT_EQ(gone[0].sizeKB, -1);
    EXPECT_FALSE(engine::readCacheRecord(missing, "INFO")) << "no record for a missing file";

    // The second answer must match the first in full while tda.dec is asked exactly once more.
    const auto second = query({claimed});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_STREQ(second[0].desc, first[0].desc);
    EXPECT_STREQ(second[0].info, first[0].info);
    EXPECT_EQ(second[0].sizeKB, first[0].sizeKB);
    EXPECT_EQ(timesTdaWasAsked(), asked + 1) << "the cached answer asked the decoder again";
}

// The scanner and the main thread work on one folder's records at once.
TEST_F(Descriptions, ScannerAndCallersShareOneFolder) {
    // Each file has only a title frame, so its description later reads "Unknown" for the artist.
    std::vector<std::string> files;
    for (int i = 0; i < 60; ++i) {
        files.push_back(audioFile("file" + std::to_string(i) + ".mp3"));
        writeId3v2(files.back(), {{"TIT2", "Song " + std::to_string(i)}});
    }
    // 180 queries on playlist 9 are queued while the main thread changes records of the same
    // folder, so both work on one cache file at once.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < files.size(); ++i)
            queryInfo(files[i].c_str(), window, 9, int32_t(i));
    finishQueryInfo(window, 9);
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < files.size(); ++i) {
            // Every third file gets the user's own words, the next is only described, the third
            // has its user's description removed.
            if (i % 3 == 0) setDesc(files[i].c_str(), ("mine " + std::to_string(i)).c_str());
            if (i % 3 == 1) describe(files[i]);
            if (i % 3 == 2) setDesc(files[i].c_str(), "");
        }
    }
    const auto answers = answersUntilMarker(window);
    EXPECT_GE(answers.size(), 3 * files.size());
    // The user's descriptions must survive the scanner's answers written around them.
    for (size_t i = 0; i < files.size(); i += 3)
        EXPECT_EQ(cached(files[i]), "mine " + std::to_string(i));
    for (size_t i = 1; i < files.size(); i += 3)
        EXPECT_EQ(describe(files[i]), "Unknown \"Song " + std::to_string(i) + "\"");
}

}  // namespace
}  // namespace sv::test
