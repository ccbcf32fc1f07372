// INI profile files: the host's reading rules, rewrites that keep every
// untouched byte, new lines in the right places, and failed writes.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Fixture that gives each test a fresh temporary directory and a profile path inside it; the file
// does not exist until a test writes or saves it.
class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override { setDebugLogPath(""); }
    // Clears the injected write fault after every test, so a test that stops early between setting
    // and clearing it cannot make later tests' writes fail.
    void TearDown() override { setAtomicWriteFaultForTest(-1); }

    test::TempDir dir;
    // Declared after dir because members are built in declaration order and this initialiser calls
    // dir.file.
    std::string path = dir.file("player.ini");
};

// Input for the reading test. It holds a line before any section and duplicate keys that differ
// only in case. It also has a second header that matches [General] once case and spaces are
// ignored, text after a closing bracket, a line starting with "#", and a ";" in the middle of a
// value.
const char kReadingCases[] =
    "; leading comment\n"
    "top=before any section\n"
    "[General]\n"
    "Name = Sonvel Player  \n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Mismatch=\"abc'\n"
    "OnlyQuote=\"\n"
    "Empty=\n"
    "dup=first\n"
    "DUP=second\n"
    "  Spaced Key\t =  v  \n"
    "Number=42\n"
    "Signed=-17\n"
    "Plus=+8\n"
    "Junk=12abc\n"
    "NotNum=abc\n"
    "QuotedNum=\"7\"\n"
    "Big=99999999999999999999\n"
    "Ünïcode=ja\n"
    "[ general ]\n"
    "Name=second section\n"
    "[Other]junk after the header\n"
    "#hash=comment\n"
    "key=value ; not a comment\n"
    "=no name\n";

// The expected values show how lookups work. Section and key names match without case, including
// non-ASCII letters, and with outer spaces trimmed. Values lose outer spaces unless wrapped in a
// matching pair of quotes; a lone or mismatched quote stays as text. The first of two duplicate
// keys wins. Keys before any section, lines starting with "#" and lines with an empty name are
// never found.
TEST_F(ProfileTest, ReadsLikeTheHostProfileFunctions) {
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"General", "Name", "Sonvel Player"},
        {" GENERAL ", "nAmE ", "Sonvel Player"},
        {"General", "Quoted", "  spaced  "},
        {"General", "Single", "x"},
        {"General", "Mismatch", "\"abc'"},
        {"General", "OnlyQuote", "\""},
        {"General", "Empty", ""},
        {"General", "dup", "first"},
        {"General", "spaced key", "v"},
        {"General", "ÜNÏCODE", "ja"},
        {"", "top", std::nullopt},
        {"Other", "#hash", std::nullopt},
        {"Other", "key", "value ; not a comment"},
        {"Other", "", std::nullopt},
        {"Missing", "Name", std::nullopt},
        {"General", "Missing", std::nullopt},
    };
    ProfileFile profile = ProfileFile::parse(path, kReadingCases);
    for (const auto& c : cases)
        EXPECT_EQ(profile.value(c.section, c.key), c.expected) << c.section << "/" << c.key;

    struct IntegerCase {
        const char* key;
        int64_t expected;
    };
    // integer() reads leading digits with an optional sign, so "12abc" gives 12 and "+8" gives 8.
    // Quotes are removed first, so "\"7\"" gives 7. Empty, non-numeric, missing and out-of-range
    // values all return the default.
    const std::vector<IntegerCase> integers = {
        {"Number", 42}, {"Signed", -17}, {"Plus", 8}, {"Junk", 12},    {"QuotedNum", 7},
        {"NotNum", -1}, {"Empty", -1},   {"Big", -1}, {"Missing", -1},
    };
    for (const auto& c : integers)
        EXPECT_EQ(profile.integer("general", c.key, -1), c.expected) << c.key;

    // "[ general ]" adds no second name and "[Other]junk…" still names Other. keyNames skips the
    // "#hash" and "=no name" lines.
    EXPECT_EQ(profile.sectionNames(), (Strings{"General", "Other"}));
    EXPECT_EQ(profile.keyNames("other"), Strings{"key"});
    auto general = profile.section("GENERAL");
    // The 17 key lines of the first [General] block minus the later DUP give 16; the second
    // block's Name is not counted either. Index 6 is the first dup.
    ASSERT_EQ(general.size(), 16u);
    EXPECT_EQ(general[6], (std::pair<std::string, std::string>{"dup", "first"}));
    EXPECT_TRUE(profile.section("Missing").empty());
}

// Loading and saving without changes must reproduce the file byte for byte: the leading bytes,
// CRLF endings, indentation, the junk line and the missing final newline.
TEST_F(ProfileTest, RewriteKeepsEveryUntouchedByte) {
    const std::string original =
        "\xEF\xBB\xBF; comment\r\n"
        "\r\n"
        "[Main]\r\n"
        "  Volume =  5 \r\n"
        "junk line without equals\r\n"
        "\t# hash comment\r\n"
        "[Other]\r\n"
        "x=1";
    test::writeFile(path, original);
    std::optional<ProfileFile> profile = ProfileFile::load(path);
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->save());
    EXPECT_EQ(test::readFile(path), original);

    ASSERT_TRUE(profile->setValue("main", "volume", "7"));
    ASSERT_TRUE(profile->setValue("Other", "y", "2"));
    ASSERT_TRUE(profile->save());
    // The changed line keeps its key spelling, indentation and the spaces around "=", but loses
    // the trailing space after the old value. The unterminated last line "x=1" first gets a CRLF,
    // then y=2 is added with the file's own CRLF ending.
    EXPECT_EQ(test::readFile(path),
              "\xEF\xBB\xBF; comment\r\n"
              "\r\n"
              "[Main]\r\n"
              "  Volume =  7\r\n"
              "junk line without equals\r\n"
              "\t# hash comment\r\n"
              "[Other]\r\n"
              "x=1\r\n"
              "y=2\r\n");
}

// The expected text shows where new lines go. a2 goes after A's last key line, ahead of the
// comment and blank line that lead into [B]. b1 goes straight after the [B] header. C and D are
// appended at the end. A blank line is put before a new section only when the text does not
// already end in one, so [C] gets none and [D] gets one. DUP changes only the first dup line.
TEST_F(ProfileTest, NewKeysAndSectionsGoInTheirPlaces) {
    ProfileFile profile = ProfileFile::parse(path,
                                             "[A]\n"
                                             "a1=1\n"
                                             "dup=first\n"
                                             "dup=second\n"
                                             "; about B\n"
                                             "\n"
                                             "[B]\n"
                                             "; only a comment\n"
                                             "\n");
    EXPECT_TRUE(profile.setValue("a", "a2", "2"));
    EXPECT_TRUE(profile.setValue("A", "DUP", "changed"));
    EXPECT_TRUE(profile.setValue("B", "b1", "x"));
    EXPECT_TRUE(profile.setValue("C", "c1", "y"));
    EXPECT_TRUE(profile.setValue("D", "d1", ""));
    EXPECT_EQ(profile.text(),
              "[A]\n"
              "a1=1\n"
              "dup=changed\n"
              "dup=second\n"
              "a2=2\n"
              "; about B\n"
              "\n"
              "[B]\n"
              "b1=x\n"
              "; only a comment\n"
              "\n"
              "[C]\n"
              "c1=y\n"
              "\n"
              "[D]\n"
              "d1=\n");
}

// Refused names and values are those that would break the line format: a CR or LF in the value, a
// "]" in the section or an empty one, an "=" in the key, a blank key, or a key starting with "["
// or ";". The final check shows a refusal leaves the text unchanged.
TEST_F(ProfileTest, NamesAndValuesThatCannotBeWrittenAreRefused) {
    ProfileFile profile = ProfileFile::parse(path, "[A]\nk=v\n");
    EXPECT_FALSE(profile.setValue("A", "k", "two\nlines"));
    EXPECT_FALSE(profile.setValue("A", "k", "cr\r"));
    EXPECT_FALSE(profile.setValue("A]", "k", "v"));
    EXPECT_FALSE(profile.setValue("", "k", "v"));
    EXPECT_FALSE(profile.setValue("A", "k=x", "v"));
    EXPECT_FALSE(profile.setValue("A", " ", "v"));
    EXPECT_FALSE(profile.setValue("A", "[X]", "v"));
    EXPECT_FALSE(profile.setValue("A", ";k", "v"));
    EXPECT_EQ(profile.text(), "[A]\nk=v\n");
}

TEST_F(ProfileTest, DeletesRemoveTheirLines) {
    ProfileFile profile = ProfileFile::parse(path,
                                             "; top\n"
                                             "[A]\n"
                                             "k=1\n"
                                             "; kept\n"
                                             "K = 2\n"
                                             "other=3\n"
                                             "[B]\n"
                                             "b=1\n"
                                             "; goes with B\n"
                                             "[a]\n"
                                             "k=again\n"
                                             "[C]\n"
                                             "c=1");
    // Removes both the "k=1" and "K = 2" lines of the first [A] block but not the comment between
    // them. The later "[a]" block is untouched, so the next deleteKey finds nothing and returns
    // false.
    EXPECT_TRUE(profile.deleteKey("a", "K"));
    EXPECT_FALSE(profile.deleteKey("A", "k"));
    EXPECT_FALSE(profile.deleteKey("Missing", "k"));
    // Removing a section takes its header, its keys and the comment lines inside its block.
    EXPECT_TRUE(profile.deleteSection("b"));
    EXPECT_FALSE(profile.deleteSection("B"));
    EXPECT_EQ(profile.text(),
              "; top\n"
              "[A]\n"
              "; kept\n"
              "other=3\n"
              "[a]\n"
              "k=again\n"
              "[C]\n"
              "c=1");
    // Unlike deleteKey, deleteSection removes every block whose name matches, so both [A] and [a]
    // go; the "; top" line before any section stays.
    EXPECT_TRUE(profile.deleteSection("A"));
    EXPECT_EQ(profile.text(), "; top\n[C]\nc=1");
}

TEST_F(ProfileTest, FailedWriteLeavesOldFileAndObject) {
    test::writeFile(path, "[A]\nk=old\n");
    std::optional<ProfileFile> profile = ProfileFile::load(path);
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->setValue("A", "k", "new"));
    std::string pending = profile->text();

    // From here, writes through the atomic file layer fail with EIO, as the checks below expect,
    // until the fault is set back to -1.
    setAtomicWriteFaultForTest(3);
    std::string error;
    EXPECT_FALSE(profile->save(&error));
    EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
    // writeProfileString has no error out-parameter, so its failure is checked through the debug
    // output.
    test::DebugCapture debug;
    EXPECT_FALSE(writeProfileString(path, "A", "k", "other"));
    EXPECT_TRUE(debug.contains(std::strerror(EIO)));
    setAtomicWriteFaultForTest(-1);

    // The failed save left the file as it was and kept the edited text in the object, so the retry
    // after clearing the fault writes the pending change.
    EXPECT_EQ(test::readFile(path), "[A]\nk=old\n");
    EXPECT_EQ(profile->text(), pending);
    EXPECT_TRUE(profile->save());
    EXPECT_EQ(readProfileString(path, "a", "K", "none"), "new");
}

TEST_F(ProfileTest, UnreadableFileIsNotReplaced) {
    // A directory at the profile path makes loading fail. The writer must then refuse rather than
    // replace it, and both readers fall back to their defaults.
    fs::create_directory(path);
    std::string error;
    EXPECT_EQ(ProfileFile::load(path, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(writeProfileString(path, "A", "k", "v"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(readProfileString(path, "A", "k", "fallback"), "fallback");
    EXPECT_EQ(readProfileInteger(path, "A", "k", 5), 5);
}

// Four threads write ten keys each into their own section of one file through the free functions.
// Finding four sections of ten keys afterwards shows that no call overwrote another thread's
// section.
TEST_F(ProfileTest, FreeFunctionsFromSeveralThreadsLoseNothing) {
    constexpr int kThreads = 4, kKeys = 10;
    {
        // The jthreads join when this block closes, so the checks below run only after every write
        // has finished.
        std::vector<std::jthread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([this, t] {
                for (int i = 0; i < kKeys; ++i)
                    EXPECT_TRUE(writeProfileString(path, "S" + std::to_string(t),
                                                   "k" + std::to_string(i), std::to_string(i)));
            });
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(
            readProfileInteger(path, "S" + std::to_string(t), "k" + std::to_string(kKeys - 1), -1),
            kKeys - 1);
    std::optional<ProfileFile> profile = ProfileFile::load(path);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->sectionNames().size(), size_t{kThreads});
    for (const auto& name : profile->sectionNames())
        EXPECT_EQ(profile->keyNames(name).size(), size_t{kKeys}) << name;
}

}  // namespace
}  // namespace sv
