#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/describe/internal.h"

namespace sv::engine {
namespace {

namespace fs = std::filesystem;

TEST(CacheRecords, RoundTripAndByteLayout) {
    const std::string desc = encodeDescRecord({0x0102030405060708ull, "Artist \"Title\""});
    EXPECT_EQ(desc.substr(0, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    EXPECT_EQ(desc.back(), '\0');
    const auto descBack = decodeDescRecord(desc);
    ASSERT_TRUE(descBack);
    EXPECT_EQ(descBack->stamp, 0x0102030405060708ull);
    EXPECT_EQ(descBack->text, "Artist \"Title\"");

    const std::string info = encodeInfoRecord({4321, -1, kAlwaysValidStamp, "title=T\nartist=A"});
    EXPECT_EQ(info.substr(0, 8), std::string("\xE1\x10\0\0\xFF\xFF\xFF\xFF", 8));
    EXPECT_EQ(info.substr(8, 8), std::string(8, '\xFF'));
    const auto infoBack = decodeInfoRecord(info);
    ASSERT_TRUE(infoBack);
    EXPECT_EQ(infoBack->sizeKB, 4321);
    EXPECT_EQ(infoBack->timeMs, -1);
    EXPECT_EQ(infoBack->stamp, kAlwaysValidStamp);
    EXPECT_EQ(infoBack->text, "title=T\nartist=A");
}

// Records come from cache files anyone may have written.
TEST(CacheRecords, DamagedRecordsDecodeSafely) {
    EXPECT_FALSE(decodeDescRecord(std::string(7, 'x')));
    EXPECT_FALSE(decodeInfoRecord(std::string(15, 'x')));
    // No terminator: the text runs to the end of the record.
    EXPECT_EQ(decodeDescRecord(std::string(8, '\0') + "abc")->text, "abc");
    EXPECT_EQ(decodeDescRecord(std::string(8, '\0'))->text, "");
    // Over-long texts are cut to what their fields hold, on a character
    // boundary ("é" is two bytes and would straddle byte 255).
    const std::string longText = std::string(254, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(decodeDescRecord(std::string(8, '\0') + longText)->text, std::string(254, 'a'));
    const std::string longInfo(5000, 'i');
    EXPECT_EQ(decodeInfoRecord(std::string(16, '\0') + longInfo)->text.size(), kTagInfoBytes - 1);
}

TEST(CacheRecords, StampsGoStaleWhenTheFileChangesOrGoes) {
    const fs::path folder = fs::temp_directory_path() / ("sv-stamps-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "a.mp3").string();
    std::ofstream(file) << "x";
    const uint64_t stamp = stampForNewRecord(file);
    EXPECT_NE(stamp, kAlwaysValidStamp);
    EXPECT_TRUE(stampStillValid(stamp, file));
    // Written a second after the record: stale.
    const auto later = fs::last_write_time(file) + std::chrono::seconds(1);
    fs::last_write_time(file, later);
    EXPECT_FALSE(stampStillValid(stamp, file));
    EXPECT_TRUE(stampStillValid(kAlwaysValidStamp, file));
    fs::remove(file);
    EXPECT_FALSE(stampStillValid(stamp, file));
    EXPECT_FALSE(lastWriteFileTime(file));
    fs::remove_all(folder);
    // FILETIME counts 100 ns ticks from 1601: 2026 lies near 1.34e17.
    EXPECT_GT(fileTimeNow(), 133'000'000'000'000'000ull);
    EXPECT_LT(fileTimeNow(), 140'000'000'000'000'000ull);
}

}  // namespace
}  // namespace sv::engine
