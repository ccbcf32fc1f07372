/*
 * Tests the configuration store in both backends, mode 0 keeping values in the registry store and
 * mode 1 in a section of config.dat, by writing through the setConfig calls and reading back
 * through the config calls. The fixture gives every test a fresh installation: it points the XDG
 * folders into a temporary folder, clears SONVEL_HOME and only then resets the store, which
 * derives its folders from the program path and these variables. Further tests cover the folders
 * themselves, defaults, the stored text forms of numbers, records, cut texts, writes that fail
 * partway, and readers and writers on several threads and processes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "engine/runtime/config_keys.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/registry.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using sv::test::readFile;
using sv::test::writeFile;

// A fresh installation in a temporary folder: the program at app/bin/sonvel,
// the user's folders under the temporary folder.
class ConfigStore : public ::testing::Test {
  protected:
    // The environment must be in place before resetConfigStore, which reads it to choose the
    // folders; clearing SONVEL_HOME keeps the per-user folder under the installation.
    void SetUp() override {
        sv::setDebugLogPath("");
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        unsetenv("SONVEL_HOME");
        fs::create_directories(dir.file("app/bin"));
        sv::engine::resetConfigStore(dir.file("app/bin/sonvel"));
    }
    void TearDown() override {
        // Turns off the injected write fault so that a test failing while it is set does not break
        // the writes of the next test.
        sv::setAtomicWriteFaultForTest(-1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    std::string perUser() const { return sv::engine::directories().perUser; }
    // Reads key as text into a buffer of the engine's string size; the fallback "<default>" shows
    // where a key was never stored.
    std::string text(const char* key, const char* fallback = "<default>") {
        char buffer[SV_CONFIG_STRING_SIZE];
        configString(key, buffer, fallback);
        return buffer;
    }

    sv::test::TempDir dir;
};

// The base directory is the folder holding the program, minus a last folder named exactly "bin";
// "Bin" is kept because the match is case-sensitive.
TEST(ConfigDirectories, BaseDirectoryDropsAFinalBinFolder) {
    struct Case {
        const char* program;
        const char* base;
    };
    const std::vector<Case> cases = {
        {"/opt/sonvel/bin/sonvel", "/opt/sonvel"},
        {"/opt/sonvel/sonvel", "/opt/sonvel"},
        {"/opt/Sonvel/Bin/sonvel", "/opt/Sonvel/Bin"},  // host names keep their case
        {"/home/ann/Apps/Player/bin/sonvel", "/home/ann/Apps/Player"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sv::engine::baseDirectoryFor(c.program), c.base) << c.program;
}

// Without SONVEL_HOME, data lies in base/data and the per-user folder is one level below it, with
// an '@' in its name, created when the store is reset. SONVEL_HOME replaces the per-user folder
// and is created as well.
TEST_F(ConfigStore, DirectoriesFollowTheInstallationOrTheEnvironment) {
    const auto& dirs = sv::engine::directories();
    EXPECT_EQ(dirs.base, dir.file("app"));
    EXPECT_EQ(dirs.data, dir.file("app/data"));
    EXPECT_EQ(fs::path(dirs.perUser).parent_path(), dir.file("app/data"));
    EXPECT_NE(dirs.perUser.find('@'), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dirs.perUser));  // made before anything is written
    EXPECT_EQ(sv::engine::configFilePath(), dirs.perUser + "/config.dat");

    setenv("SONVEL_HOME", dir.file("home").c_str(), 1);
    sv::engine::resetConfigStore(dir.file("app/bin/sonvel"));
    EXPECT_EQ(sv::engine::directories().perUser, dir.file("home"));
    EXPECT_TRUE(fs::is_directory(dir.file("home")));
    unsetenv("SONVEL_HOME");

    if (geteuid() != 0) {  // root writes into read-only folders
        fs::create_directories(dir.file("ro/bin"));
        // With only read and enter rights on the installation the store cannot use base/data, so
        // data falls back to the sonvel folder under XDG_DATA_HOME.
        fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
        sv::engine::resetConfigStore(dir.file("ro/bin/sonvel"));
        EXPECT_EQ(sv::engine::directories().data, dir.file("data/sonvel"));
        // Write rights come back so the temporary folder can be removed.
        fs::permissions(dir.file("ro"), fs::perms::owner_all);
    }
}

// Each key with a default text, and every record key, must read as its default in both backends: a
// boolean "1" as -1 with all bits set, an integer as the text's atoi value, a string as itself,
// and a record as 0 because nothing was stored.
TEST_F(ConfigStore, AFreshInstallationAnswersEveryDefault) {
    for (int fileMode : {0, 1}) {
        setConfigMode("Sonvel", fileMode);
        for (const auto& key : sv::engine::configKeys()) {
            // Keys without a default text, other than records, have nothing to compare and are
            // skipped.
            if (!key.defaultText && key.kind != sv::engine::ConfigKind::Record) continue;
            switch (key.kind) {
                case sv::engine::ConfigKind::Bool: {
                    int32_t expected = std::string(key.defaultText) == "1" ? -1 : 0;
                    EXPECT_EQ(configBool(key.name, expected), expected) << key.name;
                    break;
                }
                case sv::engine::ConfigKind::Int: {
                    int32_t expected = std::atoi(key.defaultText);
                    EXPECT_EQ(configInt(key.name, expected), expected) << key.name;
                    break;
                }
                case sv::engine::ConfigKind::String:
                    EXPECT_EQ(text(key.name, key.defaultText), key.defaultText) << key.name;
                    break;
                case sv::engine::ConfigKind::Record: {
                    std::vector<char> record(static_cast<size_t>(key.recordSize));
                    EXPECT_EQ(configRec(key.name, record.data(), key.recordSize), 0) << key.name;
                    break;
                }
            }
        }
    }
    EXPECT_STREQ(sv::engine::kDefaultTitleFormat, "@[%a%t][@[%n][%n. ]%a \"%t\"]");
}

// setConfigMode returns the backend it selected; in file mode each value is a key=value line under
// the section's heading in config.dat.
TEST_F(ConfigStore, FileBackendWritesTheSectionOfConfigDat) {
    EXPECT_EQ(setConfigMode("Sonvel", 1), 1);
    setConfigBool("autoStart", 0);
    setConfigInt("cfduration", 2500);
    setConfigString("skin", "Midnight Blue");
    std::string file = readFile(sv::engine::configFilePath());
    EXPECT_NE(file.find("[Sonvel]"), std::string::npos) << file;
    EXPECT_NE(file.find("autoStart=0"), std::string::npos) << file;
    EXPECT_NE(file.find("cfduration=2500"), std::string::npos) << file;

    // Keys are one key whatever their case.
    EXPECT_EQ(configBool("AutoStart", -1), 0);
    // Keys match regardless of case, both for a key already in the file and for one first written
    // in another case.
    setConfigBool("PreferFP", 0);
    EXPECT_EQ(configBool("preferFP", -1), 0);
    EXPECT_EQ(text("SKIN"), "Midnight Blue");

    // Another section does not see them; the registry backend neither.
    setConfigMode("Other", 1);
    // A section without the key answers with the default.
    EXPECT_EQ(configInt("cfduration", 3000), 3000);
    setConfigMode("Sonvel", 0);
    EXPECT_EQ(configInt("cfduration", 3000), 3000);
}

// The registry backend keeps the section's values as text under the engine's key path in a
// registry store under XDG_CONFIG_HOME, so the integer 7 is stored as "7"; reading matches keys
// regardless of case.
TEST_F(ConfigStore, RegistryBackendKeepsValuesUnderTheEngineKey) {
    EXPECT_EQ(setConfigMode("Host", 0), 0);
    setConfigInt("lastVisN", 7);
    setConfigString("lastVisC", "Spectrum");
    sv::RegistryStore registry(dir.file("config/sonvel/registry"));
    EXPECT_EQ(registry.readString("Software\\Dranto\\SvEngine\\Host", "lastVisN"), "7");
    EXPECT_EQ(configInt("LASTVISN", 0), 7);
    EXPECT_EQ(text("lastvisc"), "Spectrum");
}

// Integers are read as optionally signed decimals or as 0x or 0X hex; trailing text, an empty or
// digitless value, or a decimal above INT32_MAX gives the default 5, while hex 0xFFFFFFFF gives
// its 32-bit pattern, -1. Each form is stored as text first, so both backends parse the same
// input.
TEST_F(ConfigStore, IntegersBooleansAndTheirStoredForms) {
    struct Case {
        const char* stored;
        int32_t read;  // with default 5
    };
    const std::vector<Case> cases = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"-80", -80},
        {"+12", 12},
        {"abc", 5},
        {"12abc", 5},
        {"0x", 5},
        {"", 5},
        {"2147483647", 2147483647},
        {"2147483648", 5},
        {"0xFFFFFFFF", -1},
    };
    for (int fileMode : {0, 1}) {
        setConfigMode("Sonvel", fileMode);
        for (const auto& c : cases) {
            setConfigString("number", c.stored);
            EXPECT_EQ(configInt("number", 5), c.read) << c.stored << " file mode " << fileMode;
        }
        setConfigString("flag", "abc");
        EXPECT_EQ(configBool("flag", 1), -1);  // unreadable: the default, as all bits set
        setConfigString("flag", "2");
        // Any readable nonzero value reads as -1, and writing a boolean stores only "1" whatever
        // nonzero value is passed.
        EXPECT_EQ(configBool("flag", 0), -1);
        setConfigBool("flag", 123);
        EXPECT_EQ(text("flag"), "1");
    }
}

// configRec returns -1 when it fills the buffer with exactly the requested size, and 0 when the
// stored record is shorter, as with 36 bytes stored and 40 asked for; key case is ignored here
// too.
TEST_F(ConfigStore, RecordsAreExactOrRefused) {
    const std::string record(36, '\x5a');
    for (int fileMode : {0, 1}) {
        setConfigMode("Sonvel", fileMode);
        setConfigRec("outParams", record.data(), 36);
        std::string back(36, '\0');
        EXPECT_EQ(configRec("OUTPARAMS", back.data(), 36), -1);
        EXPECT_EQ(back, record);
        std::string longer(40, '\0');
        EXPECT_EQ(configRec("outParams", longer.data(), 40), 0);  // shorter than asked
    }
    // A longer record file is accepted in the file backend, not in the registry.
    setConfigMode("Sonvel", 1);
    // The file backend keeps each record as the lower-case key plus .dat in the per-user folder.
    EXPECT_TRUE(fs::exists(perUser() + "/outparams.dat"));
    std::string first(20, '\0');
    // Asking for 20 of the 36 stored bytes returns the first 20 in file mode; the registry backend
    // refuses the same request.
    EXPECT_EQ(configRec("outParams", first.data(), 20), -1);
    EXPECT_EQ(first, record.substr(0, 20));
    setConfigMode("Sonvel", 0);
    EXPECT_EQ(configRec("outParams", first.data(), 20), 0);

    // A key that is no plain file name never reaches the disk.
    setConfigMode("Sonvel", 1);
    setConfigRec("../escape", record.data(), 36);
    // Neither the write nor the read uses the key with its path parts: no escape.dat appears next
    // to the per-user folder, and the read returns 0.
    EXPECT_FALSE(fs::exists(fs::path(perUser()).parent_path() / "escape.dat"));
    EXPECT_EQ(configRec("../escape", first.data(), 20), 0);
}

// configString keeps 1023 of 2000 characters. configStringN keeps at most size - 1 bytes plus the
// end zero: "Ünï" is 2 + 1 + 2 = 5 bytes and fills the 6-byte buffer, and the fallback of a
// missing key is cut the same way to "fallb".
TEST_F(ConfigStore, LongTextsAreCutToTheirBuffers) {
    for (int fileMode : {0, 1}) {
        setConfigMode("Sonvel", fileMode);
        setConfigString("texture", std::string(2000, 'a').c_str());
        EXPECT_EQ(text("texture"), std::string(1023, 'a'));

        setConfigString("texture", "Ünïcödé");  // two bytes per accented letter
        char small[6];
        configStringN("texture", small, sizeof small, "");
        EXPECT_STREQ(small, "Ünï");
        configStringN("missing", small, sizeof small, "fallback text");
        EXPECT_STREQ(small, "fallb");
    }
}

// With the fault set each write stops after three bytes, and both the text in config.dat and the
// record file must keep their old content byte for byte.
TEST_F(ConfigStore, AFailedWriteKeepsTheOldValue) {
    setConfigMode("Sonvel", 1);
    setConfigString("skin", "Old");
    const std::string record(30, 'r');
    setConfigRec("timer2", record.data(), 30);
    std::string fileBefore = readFile(sv::engine::configFilePath());

    sv::setAtomicWriteFaultForTest(3);  // every write breaks after 3 bytes
    setConfigString("skin", "New");
    const std::string other(30, 'x');
    setConfigRec("timer2", other.data(), 30);
    sv::setAtomicWriteFaultForTest(-1);

    EXPECT_EQ(text("skin"), "Old");
    EXPECT_EQ(readFile(sv::engine::configFilePath()), fileBefore);
    std::string back(30, '\0');
    EXPECT_EQ(configRec("timer2", back.data(), 30), -1);
    EXPECT_EQ(back, record);
}

// Three readers poll while the main thread writes 1 to 50 in order; a value lower than the last
// one seen, the default -1 of a key that seems missing, or one above 50 counts as bad, so a reader
// must never catch the key half written or absent.
TEST_F(ConfigStore, ReadersOnOtherThreadsSeeWholeValuesWhileOneWrites) {
    for (int fileMode : {0, 1}) {
        setConfigMode("Sonvel", fileMode);
        setConfigInt("curFileN", 0);
        std::atomic<bool> done{false};
        std::atomic<int> bad{0};
        std::vector<std::thread> readers;
        for (int r = 0; r < 3; ++r)
            readers.emplace_back([&] {
                int last = 0;
                while (!done) {
                    int value = configInt("curFileN", -1);
                    if (value < last || value > 50) ++bad;
                    last = value;
                }
            });
        for (int i = 1; i <= 50; ++i) setConfigInt("curFileN", i);
        done = true;
        // Joining before the check makes every reader's count final.
        for (auto& reader : readers) reader.join();
        EXPECT_EQ(bad.load(), 0);
        EXPECT_EQ(configInt("curFileN", -1), 50);
    }
}

// Runs `work(0)` … `work(count - 1)` in as many forked processes, released
// together once all are up; true when every one returned true. A child does
// nothing but its work and leaves with _exit, so the test's state in it is
// never torn down twice.
bool runInProcesses(int count, const std::function<bool(int)>& work) {
    // The children wait on one pipe: each closes its copy of the write end and reads until end of
    // file, which comes only when the parent closes the last write end after forking all of them.
    int gate[2];
    if (pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (int n = 0; n < count; ++n) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) > 0) {
            }
            _exit(work(n) ? 0 : 1);
        }
        // A failed fork adds no child, so the size check below makes the run fail.
        if (pid > 0) children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);  // every child reads end of file now and starts
    bool allDone = children.size() == static_cast<size_t>(count);
    for (pid_t child : children) {
        int status = 0;
        // allDone stands last in the && so every child is still waited for after one has failed; a
        // child counts only when it exited normally with status 0.
        allDone = waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}

// Two programs of ours share config.dat and the registry store file; each
// reads the file, changes it and writes it whole. Without a lock between the
// processes one of them writes over what the other just added.
TEST_F(ConfigStore, TwoProcessesWritingAtOnceLoseNothing) {
    // Each of two processes writes 500 keys of its own into one shared section, and then a fresh
    // store in this process must read back all 1000.
    constexpr int kProcesses = 2, kKeys = 500;
    // Every write syncs its file and folder; in memory (tmpfs) the thousand
    // writes take a moment instead of half a minute on a busy disk.
    const bool inMemory = fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0;
    // XDG_CONFIG_HOME is moved into the shared folder too, and TearDown unsets it after the test.
    const sv::test::TempDir shared(inMemory ? fs::path("/dev/shm") : fs::temp_directory_path());
    fs::create_directories(shared.file("app/bin"));
    setenv("XDG_CONFIG_HOME", shared.file("config").c_str(), 1);
    const std::string program = shared.file("app/bin/sonvel");
    for (int fileMode : {1, 0}) {
        SCOPED_TRACE(fileMode ? "config.dat" : "registry");
        // Each backend uses its own section, so keys left by the file pass cannot satisfy the
        // registry pass.
        const std::string section = "Shared" + std::to_string(fileMode);
        ASSERT_TRUE(runInProcesses(kProcesses, [&](int process) {
            sv::engine::resetConfigStore(program);  // a store of its own, as in another program
            setConfigMode(section.c_str(), fileMode);
            for (int i = 0; i < kKeys; ++i) {
                const std::string key = "p" + std::to_string(process) + "_" + std::to_string(i);
                setConfigInt(key.c_str(), i);
            }
            return true;
        }));

        // The parent resets its store as well, so it reads what the children left on disk.
        sv::engine::resetConfigStore(program);
        setConfigMode(section.c_str(), fileMode);
        int missing = 0;
        for (int process = 0; process < kProcesses; ++process)
            for (int i = 0; i < kKeys; ++i) {
                const std::string key = "p" + std::to_string(process) + "_" + std::to_string(i);
                // A key that is absent reads -1 and counts as missing, as does one holding any
                // other value.
                if (configInt(key.c_str(), -1) != i) ++missing;
            }
        EXPECT_EQ(missing, 0);
    }
}

}  // namespace
