// The language unit: lookups against a language folder on disk, the
// write-back that only ever extends the file, the Russian plural, and
// switching while other threads look texts up.
#include "platform/language.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_root.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Lays out a temporary folder with one subfolder per language, each holding data files. write()
// creates the subfolder as needed and returns the file's path for later checks.
class LanguageFolder : public ::testing::Test {
  protected:
    // Turns fault injection off after each test, since writeBack goes through the atomic file
    // writer.
    void TearDown() override { setAtomicWriteFaultForTest(-1); }

    std::string write(const std::string& language, const std::string& name,
                      const std::string& bytes) {
        fs::create_directories(dir.path() / language);
        const std::string path = dir.file(language + "/" + name);
        test::writeFile(path, bytes);
        return path;
    }
    std::string folder() const { return dir.path().string(); }

    test::TempDir dir;
};

using Localize = LanguageFolder;

TEST_F(Localize, AnswersFromTheFileOrTheDefault) {
    // Lines end in CRLF, a bare CR, a bare LF, or nothing at the end of the file. The s literal
    // keeps the embedded NUL in the string.
    write("en", "messages.dat",
          "First=first line\r\n"
          "junk line without equals\n"
          "Twice=the first entry\r"
          "Twice=the second entry\r\n"
          "Equals=a=b=c\r\n"
          "Case=upper\r\n"
          "Zero=before\0after\r\n"
          "a=b=keyed with equals\r\n"
          "Last=no line end"s);
    LanguageUnit unit;
    unit.setLanguage(folder(), "en", "messages.dat");
    // The text before the first "###" is the key and the rest is the default. The answers behave
    // like a prefix match on "key=": "a=b" finds the line "a=b=keyed with equals" and returns what
    // follows "a=b=", while "a" returns everything after the first '='. The first matching line
    // wins, a value stops at a NUL, and text without "###" comes back unchanged.
    const struct {
        const char* keyed;
        const char* expected;
    } cases[] = {
        {"First###default", "first line"},  // the very first line
        {"Twice###default", "the first entry"},
        {"Equals###default", "a=b=c"},
        {"case###lower default", "lower default"},  // keys are case-sensitive
        {"Zero###default", "before"},
        {"a=b###default", "keyed with equals"},
        {"a###default", "b=keyed with equals"},
        {"Last###default", "no line end"},
        {"plain text", "plain text"},
        {"Missing###the default", "the default"},
        {"Split###one###two", "one###two"},
    };
    for (const auto& c : cases) EXPECT_EQ(unit.localize(c.keyed), c.expected) << c.keyed;
}

// localize records a missing key and its default in memory. The line reaches the file only when
// setLanguage switches away.
TEST_F(Localize, MissingKeyIsAddedOnceAtTheNextSwitch) {
    const std::string path = write("en", "messages.dat", "Old=old\r\n");
    LanguageUnit unit;
    unit.setLanguage(folder(), "en", "messages.dat");
    EXPECT_EQ(unit.localize("New###new text"), "new text");
    EXPECT_EQ(unit.localize("New###another default"), "new text");  // found in the buffer
    EXPECT_EQ(test::readFile(path), "Old=old\r\n");
    unit.setLanguage(folder(), "de", "messages.dat");  // no such folder
    EXPECT_EQ(test::readFile(path), "Old=old\r\nNew=new text\r\n");
    // In a language with no folder, every lookup falls back to its default.
    EXPECT_EQ(unit.localize("Old###default"), "default");
    EXPECT_EQ(unit.localize("Other###x"), "x");
    // Returning to en reads the extended file, and the line already written is not appended again.
    unit.setLanguage(folder(), "en", "messages.dat");
    EXPECT_EQ(unit.localize("Old###default"), "old");
    EXPECT_EQ(test::readFile(path), "Old=old\r\nNew=new text\r\n");
}

// A default with a line break, or a key with a CR, cannot be stored as one line, so neither is
// recorded. The default is still returned.
TEST_F(Localize, TextsThatCannotBeOneLineAreNotRecorded) {
    const std::string path = write("en", "messages.dat", "");
    {
        LanguageUnit unit;
        unit.setLanguage(folder(), "en", "messages.dat");
        EXPECT_EQ(unit.localize("Two###line\nbreak"), "line\nbreak");
        EXPECT_EQ(unit.localize("Break\r###x"), "x");
    }
    // Checked after the unit is destroyed, so destruction adds nothing either.
    EXPECT_EQ(test::readFile(path), "");
}

TEST_F(Localize, LegacyFileIsReadInItsCodePageAndWrittenBackAsUtf8) {
    // "Загрузка" and "Été" in Windows-1251 and Windows-1252.
    const std::string ru =
        write("ru", "messages.dat", "Loading=\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0\r\n");
    const std::string fr = write("fr", "messages.dat", "Summer=\xC9t\xE9\r\n");
    LanguageUnit unit;
    unit.setLanguage(folder(), "ru", "messages.dat");
    EXPECT_EQ(unit.localize("Loading###Loading..."), "Загрузка");
    unit.localize("New###new");
    unit.setLanguage(folder(), "fr", "messages.dat");
    EXPECT_EQ(unit.localize("Summer###Summer"), "Été");
    // Adding New makes the ru file be written back whole in UTF-8, old line included. The fr file
    // had nothing added and keeps its original bytes.
    EXPECT_EQ(test::readFile(ru), "Loading=Загрузка\r\nNew=new\r\n");
    EXPECT_EQ(test::readFile(fr), "Summer=\xC9t\xE9\r\n");  // nothing added: untouched
}

TEST_F(Localize, LanguageNumberAndNamesThatLeaveTheFolder) {
    write("en", "messages.dat", "A=en\r\n");
    write("x", "messages.dat", "A=x\r\n");
    // ID is read as bare hexadecimal. A space, a 0x prefix, a non-hex letter, an empty value or
    // nine digits each give 0.
    const struct {
        const char* id;
        uint32_t expected;
    } ids[] = {{"0409", 0x409}, {"419", 0x419}, {"ffFF", 0xffff}, {"", 0},
               {"04 09", 0},    {"0x409", 0},   {"123456789", 0}, {"zz", 0}};
    LanguageUnit unit;
    for (const auto& c : ids) {
        // info.dat is rewritten before each switch, so every setLanguage reads it afresh.
        write("en", "info.dat", std::string("[Common]\r\nName=English\r\nID=") + c.id + "\r\n");
        unit.setLanguage(folder(), "en", "messages.dat");
        EXPECT_EQ(unit.languageId(), c.expected) << c.id;
    }
    // Without info.dat the number is 0, but the messages still load.
    fs::remove(dir.path() / "en" / "info.dat");
    unit.setLanguage(folder(), "en", "messages.dat");
    EXPECT_EQ(unit.languageId(), 0u);
    EXPECT_EQ(unit.localize("A###default"), "en");

    // Names from the settings never reach outside the language folder.
    test::writeFile(dir.file("messages.dat"), "A=climbed\r\n");
    fs::create_directories(dir.path() / "en" / "sub");
    const struct {
        std::string folder;
        const char* language;
    } climbs[] = {
        {folder() + "/x", ".."}, {folder(), "en/sub/.."}, {folder(), "."}, {folder(), ""}};
    for (const auto& c : climbs) {
        unit.setLanguage(c.folder, c.language, "messages.dat");
        EXPECT_EQ(unit.localize("A###default"), "default") << c.language;
    }
    // The file name may not climb out of the language folder either.
    unit.setLanguage(folder(), "en", "../x/messages.dat");
    EXPECT_EQ(unit.localize("A###default"), "default");
}

TEST(Format, TemplateIsTranslatedThenFilledIn) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "ru");
    test::writeFile(dir.file("ru/messages.dat"),
                    "SavePrompt=Сохранить изменения в %s?\r\n"
                    "Crash=%n%s%s%s\r\n"
                    "Swapped=%d из %s\r\n"
                    "Percent=100%% из %s\r\n");
    LanguageUnit unit;
    unit.setLanguage(dir.path().string(), "ru", "messages.dat");
    // format uses the translated template only when its placeholders match those of the default;
    // Crash and Swapped do not match. Arguments are inserted as text, even for %d, and are never
    // looked up. %% becomes %, and a missing argument becomes empty.
    const struct {
        const char* keyed;
        std::vector<std::string_view> arguments;
        const char* expected;
    } cases[] = {
        {"SavePrompt###Save changes to %s?", {"Rock"}, "Сохранить изменения в Rock?"},
        // A name holding "###" or '%' is shown as it is, never read as a key.
        {"SavePrompt###Save changes to %s?", {"a###b %s"}, "Сохранить изменения в a###b %s?"},
        // Placeholders that differ from the default's: the default is used.
        {"Crash###Error in %s", {"x.mp3"}, "Error in x.mp3"},
        {"Swapped###%s of %d", {"a", "2"}, "a of 2"},
        {"Percent###100%% of %s", {"it"}, "100% из it"},
        {"Missing###%s and %s", {"one"}, "one and "},
    };
    for (const auto& c : cases) EXPECT_EQ(unit.format(c.keyed, c.arguments), c.expected) << c.keyed;
}

using LanguageWriteBack = LanguageFolder;

TEST_F(LanguageWriteBack, OnlyAfterAdditions) {
    const std::string path = write("en", "messages.dat", "A=a\r\n");
    // The inode is recorded first: an atomic rewrite would put a new file under the same name, so
    // an unchanged inode shows the file was never replaced.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    {
        LanguageUnit unit;
        unit.setLanguage(folder(), "en", "messages.dat");
        EXPECT_EQ(unit.localize("A###x"), "a");
        EXPECT_TRUE(unit.writeBack());
        unit.setLanguage(folder(), "en", "messages.dat");
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // never replaced
    EXPECT_EQ(test::readFile(path), "A=a\r\n");
}

TEST_F(LanguageWriteBack, EditsMadeMeanwhileAreKept) {
    const std::string path = write("en", "messages.dat", "A=a");
    LanguageUnit unit;
    unit.setLanguage(folder(), "en", "messages.dat");
    unit.localize("B###b");
    unit.localize("C###c");
    // A translator edits the file while the program runs, and adds C.
    test::writeFile(path, "A=translated\r\nC=own c");
    // writeBack reads the file again first. The translator's edits stay, and C is not appended
    // because the file now holds it. Only B is added, after a CRLF that ends the last line, which
    // had none.
    EXPECT_TRUE(unit.writeBack());
    EXPECT_EQ(test::readFile(path), "A=translated\r\nC=own c\r\nB=b\r\n");
    EXPECT_TRUE(unit.writeBack());  // nothing left to add
    EXPECT_EQ(test::readFile(path), "A=translated\r\nC=own c\r\nB=b\r\n");
}

TEST_F(LanguageWriteBack, FailedOrImpossibleWritesChangeNothing) {
    const std::string path = write("en", "messages.dat", "A=a\r\n");
    LanguageUnit unit;
    unit.setLanguage(folder(), "en", "messages.dat");
    unit.localize("B###b");
    // With a write fault injected, writeBack reports failure and the file keeps its old bytes.
    setAtomicWriteFaultForTest(3);
    EXPECT_FALSE(unit.writeBack());
    setAtomicWriteFaultForTest(-1);
    EXPECT_EQ(test::readFile(path), "A=a\r\n");

    // A file removed meanwhile is not made again.
    unit.localize("C###c");
    fs::remove(path);
    // C is pending, yet writeBack returns false because the file is gone.
    EXPECT_FALSE(unit.writeBack());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(LanguageWriteBack, ReadOnlyFileStillTranslates) {
    const std::string path = write("en", "messages.dat", "A=a\r\n");
    // The folders are opened to others so that a process without root can reach the file. chmod
    // then makes the file read-only to everyone.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.path() / "en",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    chmod(path.c_str(), 0444);
    const std::string root = folder();
    // Runs the body without root's rights and folds every check into one bool. NotRun means the
    // rights could not be given up.
    const test::WithoutRoot result = test::runWithoutRoot([&] {
        LanguageUnit unit;
        unit.setLanguage(root, "en", "messages.dat");
        const bool translated = unit.localize("A###x") == "a" && unit.localize("B###b") == "b";
        const bool refused = !unit.writeBack();
        return translated && refused && test::readFile(path) == "A=a\r\n";
    });
    if (result == test::WithoutRoot::NotRun) GTEST_SKIP() << "cannot give up root's rights";
    EXPECT_EQ(result, test::WithoutRoot::Passed);
}

// Russian chooses the form from the last two digits. A count ending in 1, but not in 11, takes
// "файл". One ending in 2 to 4, but not in 12 to 14, takes "файла". Anything else takes "файлов",
// and -1 behaves like 1. English is singular only for exactly 1.
TEST(Plural, FileAfterACount) {
    const struct {
        int64_t count;
        const char* russian;
        const char* english;
    } cases[] = {
        {0, "файлов", "files"},  {1, "файл", "file"},      {2, "файла", "files"},
        {4, "файла", "files"},   {5, "файлов", "files"},   {11, "файлов", "files"},
        {12, "файлов", "files"}, {14, "файлов", "files"},  {21, "файл", "files"},
        {22, "файла", "files"},  {111, "файлов", "files"}, {112, "файлов", "files"},
        {101, "файл", "files"},  {-1, "файл", "files"},
    };
    // The folder is empty, so no file translates the words and the built-in forms are checked.
    test::TempDir dir;
    LanguageUnit russian;
    russian.setLanguage(dir.path().string(), "ru", "messages.dat");
    LanguageUnit english;
    english.setLanguage(dir.path().string(), "en", "messages.dat");
    for (const auto& c : cases) {
        EXPECT_EQ(russian.pluralOfFile(c.count), c.russian) << c.count;
        EXPECT_EQ(english.pluralOfFile(c.count), c.english) << c.count;
    }
}

TEST(Plural, EnglishWordsAreTranslatable) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "de");
    // The English words come from the NFile and NFiles keys, so a language file can replace them.
    test::writeFile(dir.file("de/messages.dat"), "NFile=Datei\r\nNFiles=Dateien\r\n");
    LanguageUnit unit;
    unit.setLanguage(dir.path().string(), "de", "messages.dat");
    EXPECT_EQ(unit.pluralOfFile(1), "Datei");
    EXPECT_EQ(unit.pluralOfFile(3), "Dateien");
}

// Four threads look texts up, and add new ones, while the unit switches
// between two languages; every answer is whole: one language's or the
// default. Run under the thread sanitizer too.
TEST(EngineLanguage, SwitchingWhileFourThreadsLookUp) {
    test::TempDir dir;
    for (const char* language : {"en", "ru"}) {
        fs::create_directories(dir.path() / language);
        test::writeFile(dir.file(std::string(language) + "/engine.dat"),
                        std::string("Decoder=decoder ") + language + "\r\n");
    }
    LanguageUnit unit;
    unit.setLanguage(dir.path().string(), "en", "engine.dat");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                const std::string text = unit.localize("Decoder###default");
                if (text != "decoder en" && text != "decoder ru" && text != "default") ++wrong;
                // Thread t adds keys from New(t*100) to New(t*100+99), so the switches below have
                // additions to write back while lookups go on.
                unit.localize("New" + std::to_string(t * 100 + i % 100) + "###added");
            }
        });
    }
    // 100 switches that alternate between the two languages, starting with ru and ending on en.
    for (int i = 0; i < 100; ++i)
        unit.setLanguage(dir.path().string(), i % 2 ? "en" : "ru", "engine.dat");
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // The return value is not checked. The loop below only needs each file to start with its own
    // entry and hold whole lines.
    unit.writeBack();
    // Both files still hold their own entry first, and whole lines only.
    for (const char* language : {"en", "ru"}) {
        LanguageUnit reader;
        reader.setLanguage(dir.path().string(), language, "engine.dat");
        EXPECT_EQ(reader.localize("Decoder###default"), std::string("decoder ") + language);
    }
}

}  // namespace
}  // namespace sv
