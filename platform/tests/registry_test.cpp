// The registry store: values round-trip through the file whatever their bytes,
// names ignore case but keep it, damaged files load what is good, and a change
// that cannot be written leaves file and memory as they were.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Fixture with a fresh directory per test and a DebugCapture member, so messages produced anywhere
// in a test, including while a store loads, can be checked.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { setDebugLogPath(""); }
    // Clears the injected write fault even if a test stops before clearing it itself.
    void TearDown() override { setAtomicWriteFaultForTest(-1); }

    test::TempDir dir;
    std::string path = dir.file("registry");
    test::DebugCapture debug;
};

// Each text is used both as a value name and as its value under one key. Among them are an empty
// name, embedded NUL, invalid UTF-8, line breaks and a text shaped like a key header.
TEST_F(RegistryTest, AwkwardTextsRoundTripAsNamesAndValues) {
    const std::vector<std::string> texts = {
        "",
        "plain",
        "quote \" inside",
        "back\\slash and ends with one\\",
        "line\nbreak\r\nand\rreturn",
        "tab\tcontrol\x01\x1f\x7f",
        "Ünïcödé ✓ 日本語",
        "not UTF-8 \xff\xfe\xc3",
        std::string("nul\0inside", 10),
        "  spaces around  ",
        "\"]\n[Injected]\n\"x\"=s:y",
    };
    {
        RegistryStore store(path);
        for (const auto& text : texts)
            ASSERT_TRUE(store.writeString("Software\\Texts", text, text));
    }
    std::string file = test::readFile(path);
    // The file stays valid UTF-8 even though one text is not. The line count is three plus one per
    // value, so every CR and LF inside a text must have been escaped; a raw break would raise the
    // count.
    EXPECT_TRUE(isValidUtf8(file));
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3 + static_cast<long>(texts.size()));

    RegistryStore reloaded(path);
    EXPECT_EQ(reloaded.valueNames("Software\\Texts").size(), texts.size());
    // The text built to look like a header and value must load back as one ordinary value, not as
    // a new key.
    EXPECT_FALSE(reloaded.keyExists("Injected"));
    for (const auto& text : texts) EXPECT_EQ(reloaded.readString("Software\\Texts", text), text);
}

// Covers the int64 extremes and binary data containing 0x00, 0x0a, 0xff and a quote. An empty
// binary reads back as an empty vector, which is distinct from the nullopt returned for a missing
// value.
TEST_F(RegistryTest, IntegersAndBinariesRoundTripAndKindsStayStrict) {
    {
        RegistryStore store(path);
        ASSERT_TRUE(store.writeInteger("K", "min", INT64_MIN));
        ASSERT_TRUE(store.writeInteger("K", "max", INT64_MAX));
        ASSERT_TRUE(store.writeInteger("K", "zero", 0));
        ASSERT_TRUE(store.writeBinary("K", "bytes", Bytes{0x00, 0x0a, 0xff, 0x22}));
        ASSERT_TRUE(store.writeBinary("K", "empty", Bytes{}));
        ASSERT_TRUE(store.writeString("K", "number text", "12"));
    }
    RegistryStore store(path);
    EXPECT_EQ(store.readInteger("K", "min"), INT64_MIN);
    EXPECT_EQ(store.readInteger("K", "max"), INT64_MAX);
    EXPECT_EQ(store.readInteger("K", "zero"), 0);
    EXPECT_EQ(store.readBinary("K", "bytes"), (Bytes{0x00, 0x0a, 0xff, 0x22}));
    EXPECT_EQ(store.readBinary("K", "empty"), Bytes{});

    // Reads are strict about kind: an integer is not readable as a string, and the string "12" is
    // readable neither as an integer nor as binary.
    EXPECT_EQ(store.readString("K", "max"), std::nullopt);
    EXPECT_EQ(store.readInteger("K", "number text"), std::nullopt);
    EXPECT_EQ(store.readBinary("K", "number text"), std::nullopt);
    EXPECT_EQ(store.valueKind("K", "bytes"), RegistryValueKind::Binary);
    EXPECT_EQ(store.valueKind("K", "missing"), std::nullopt);

    // Writing another kind under an existing name replaces the kind as well as the value.
    ASSERT_TRUE(store.writeString("K", "max", "now text"));
    EXPECT_EQ(store.valueKind("K", "max"), RegistryValueKind::String);
    EXPECT_EQ(store.readInteger("K", "max"), std::nullopt);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheCaseTheyWereCreatedWith) {
    {
        RegistryStore store(path);
        // Leading, trailing and doubled backslashes are dropped, so this path and the next name
        // the same key. The next write with "LEFT" replaces the value, 20, but the name keeps the
        // spelling it was created with.
        ASSERT_TRUE(store.writeInteger("\\Software\\\\Dranto\\TEqWnd\\", "Left", 10));
        ASSERT_TRUE(store.writeInteger("SOFTWARE\\dranto\\teqwnd", "LEFT", 20));
        ASSERT_TRUE(store.writeString("software\\ÄPFEL", "Ünit", "x"));
    }
    RegistryStore store(path);
    EXPECT_EQ(store.subKeys(""), std::vector<std::string>{"Software"});
    // Subkeys come out in order without regard to case, as the alpha, B, Beta, gamma listing below
    // also shows.
    EXPECT_EQ(store.subKeys("software"), (std::vector<std::string>{"Dranto", "ÄPFEL"}));
    EXPECT_EQ(store.valueNames("Software\\Dranto\\TEqWnd"), std::vector<std::string>{"Left"});
    EXPECT_EQ(store.readInteger("software\\DRANTO\\tEqWnD", "left"), 20);
    EXPECT_EQ(store.readString("Software\\äpfel", "üNIT"), "x");
}

TEST_F(RegistryTest, DeleteKeyTakesSubkeysAndEnumerationFollows) {
    RegistryStore store(path);
    ASSERT_TRUE(store.writeInteger("A\\B\\C", "v", 1));
    ASSERT_TRUE(store.createKey("A\\B\\D"));
    ASSERT_TRUE(store.createKey("A\\gamma"));
    ASSERT_TRUE(store.createKey("A\\Beta"));
    ASSERT_TRUE(store.createKey("A\\alpha"));
    // An empty value name is accepted and can be deleted like any other.
    ASSERT_TRUE(store.writeString("A", "", "default"));
    EXPECT_EQ(store.subKeys("A"), (std::vector<std::string>{"alpha", "B", "Beta", "gamma"}));

    // Deleting a key removes its whole subtree, so C goes with B. The repeat delete returns false,
    // and so does the attempt on the root path "\\".
    ASSERT_TRUE(store.deleteKey("a\\b"));
    EXPECT_FALSE(store.keyExists("A\\B\\C"));
    EXPECT_FALSE(store.deleteKey("A\\B"));
    EXPECT_FALSE(store.deleteKey("\\"));
    EXPECT_TRUE(store.deleteValue("A", ""));
    EXPECT_FALSE(store.deleteValue("A", ""));

    RegistryStore reloaded(path);
    EXPECT_EQ(reloaded.subKeys("A"), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
    // alpha was made by createKey and never held a value, yet it is still listed after reload.
    EXPECT_TRUE(reloaded.keyExists("A\\alpha"));  // empty keys survive the file
    EXPECT_TRUE(reloaded.valueNames("A").empty());
}

TEST_F(RegistryTest, KeyNamesWithControlCharactersAreRefused) {
    RegistryStore store(path);
    EXPECT_FALSE(store.createKey("Soft\nware"));
    EXPECT_FALSE(store.writeString("A\\B]\r", "x", "y"));
    // Refused paths change nothing, so the file is not even created.
    EXPECT_FALSE(fs::exists(path));
}

// Each bad line is skipped and reported with its line number, while its neighbours still load. The
// reported lines are the junk line, "12x", the unclosed header and the value under it, the
// odd-length hex "0a0", the unknown escape and the unterminated name. "c" ends in CRLF and is
// still accepted. The [Good\Sub] header after the broken one resumes normal loading.
TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestLoads) {
    const std::string damaged =
        "SONVEL-REGISTRY 1\n"
        "[Good]\n"
        "\"a\"=s:one\n"
        "junk without form\n"
        "\"b\"=i:12x\n"
        "\"c\"=i:3\r\n"
        "[Broken\n"
        "\"lost\"=s:belongs to the broken key\n"
        "[Good\\Sub]\n"
        "\"d\"=b:0a0\n"
        "\"e\"=b:0aff\n"
        "\"f\"=s:bad \\q escape\n"
        "\"g=s:unterminated name\n"
        "\"h\"=s:ok\n";
    test::writeFile(path, damaged);
    RegistryStore store(path);
    EXPECT_EQ(store.readString("Good", "a"), "one");
    EXPECT_EQ(store.readInteger("Good", "c"), 3);
    EXPECT_EQ(store.readBinary("Good\\Sub", "e"), (Bytes{0x0a, 0xff}));
    EXPECT_EQ(store.readString("Good\\Sub", "h"), "ok");
    EXPECT_EQ(store.valueNames("Good"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(store.valueNames("Good\\Sub"), (std::vector<std::string>{"e", "h"}));
    for (const char* line :
         {"line 4 ", "line 5 ", "line 7 ", "line 8 ", "line 10 ", "line 12 ", "line 13 "})
        EXPECT_TRUE(debug.contains(line)) << line;
    EXPECT_EQ(test::readFile(path), damaged);  // reading never rewrites

    // The first write after loading a damaged file keeps the original bytes in a ".damaged" copy
    // beside it, then writes a file that still holds the good values.
    ASSERT_TRUE(store.writeInteger("Good", "new", 1));
    EXPECT_EQ(test::readFile(path + ".damaged"), damaged);
    EXPECT_EQ(RegistryStore(path).readString("Good\\Sub", "h"), "ok");
}

TEST_F(RegistryTest, FileThatCannotBeReadOrIsNewerIsNeverRewritten) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"folder in the way", [](const std::string& p) { fs::create_directory(p); }},
        {"newer format",
         [](const std::string& p) { test::writeFile(p, "SONVEL-REGISTRY 2\n[K]\n\"v\"=s:x\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        std::string casePath = caseDir.file("registry");
        c.make(casePath);
        // Only the directory case leaves `before` empty, which picks the directory check below;
        // the regular-file case has content.
        std::string before = fs::is_regular_file(casePath) ? test::readFile(casePath) : "";
        RegistryStore store(casePath);
        EXPECT_FALSE(store.writeString("K", "v", "new"));
        EXPECT_FALSE(store.deleteKey("K"));
        if (before.empty()) {
            EXPECT_TRUE(fs::is_directory(casePath));
        } else {
            EXPECT_EQ(test::readFile(casePath), before);
        }
    }
}

TEST_F(RegistryTest, FailedWriteKeepsOldFileAndOldValues) {
    RegistryStore store(path);
    ASSERT_TRUE(store.writeInteger("K", "v", 1));
    ASSERT_TRUE(store.createKey("K\\Sub"));
    std::string before = test::readFile(path);

    // From here every write through the atomic file layer fails with EIO, as the debug check
    // expects, until it is set back to -1.
    setAtomicWriteFaultForTest(10);
    // Three failing changes of different sorts: changing a value, adding a key, removing a key.
    // After each, both the file and the store's memory must stay as they were.
    EXPECT_FALSE(store.writeInteger("K", "v", 2));
    EXPECT_FALSE(store.writeInteger("K\\New", "w", 3));
    EXPECT_FALSE(store.deleteKey("K\\Sub"));
    setAtomicWriteFaultForTest(-1);

    EXPECT_TRUE(debug.contains(std::strerror(EIO)));
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(store.readInteger("K", "v"), 1);
    EXPECT_FALSE(store.keyExists("K\\New"));
    EXPECT_TRUE(store.keyExists("K\\Sub"));
    std::set<std::string> left;  // no temporary stays behind
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.insert(entry.path().filename().string());
    // Apart from the registry itself, only the lock file may remain, so no partly written
    // temporary file is left behind.
    EXPECT_EQ(left, (std::set<std::string>{"registry", "registry.lock"}));
}

// Each store sees the other's latest write on its next read, so later changes build on the shared
// file rather than on a stale copy.
TEST_F(RegistryTest, TwoStoresOnOneFileSeeEachOthersChanges) {
    RegistryStore first(path), second(path);
    ASSERT_TRUE(first.writeInteger("K", "x", 1));
    EXPECT_EQ(second.readInteger("K", "x"), 1);
    ASSERT_TRUE(second.writeInteger("K", "x", 2));
    EXPECT_EQ(first.readInteger("K", "x"), 2);

    // Each change starts from the other's latest file, so neither is lost.
    ASSERT_TRUE(first.writeString("K", "fromFirst", "a"));
    ASSERT_TRUE(second.writeString("K", "fromSecond", "b"));
    EXPECT_EQ(RegistryStore(path).valueNames("K"),
              (std::vector<std::string>{"fromFirst", "fromSecond", "x"}));

    ASSERT_TRUE(second.deleteKey("K"));
    EXPECT_FALSE(first.keyExists("K"));
}

// One store is shared by four threads writing 25 values each under separate keys. After reload,
// every key must hold all 25 values.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 4, kWrites = 25;
    RegistryStore store(path);
    {
        // The jthreads join when this block closes, before the file is reloaded.
        std::vector<std::jthread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&store, t] {
                for (int i = 0; i < kWrites; ++i)
                    EXPECT_TRUE(
                        store.writeInteger("K\\T" + std::to_string(t), "v" + std::to_string(i), i));
            });
    }
    RegistryStore reloaded(path);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(reloaded.valueNames("K\\T" + std::to_string(t)).size(), size_t{kWrites});
}

TEST_F(RegistryTest, UserStoreLivesInThePrivateConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // Points the config folder at the test directory; the earlier value is saved above and
    // restored before the checks that follow.
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    RegistryStore& user = RegistryStore::user();
    EXPECT_EQ(user.filePath(), dir.file("sonvel/registry"));
    EXPECT_TRUE(user.writeString("K", "v", "x"));
    if (saved)
        setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");

    struct stat info {};
    ASSERT_EQ(stat(dir.file("sonvel").c_str(), &info), 0);
    // The folder the store creates must be readable, writable and searchable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace sv
