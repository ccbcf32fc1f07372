// The program's Qt-free core: switches, the request wire, the instance lock,
// the runtime folder, the state files and the error report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/core/error_report.h"
#include "app/core/instance_lock.h"
#include "app/core/request_wire.h"
#include "app/core/runtime_folder.h"
#include "app/core/state_files.h"
#include "app/core/switches.h"
#include "platform/atomic_file.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace sv::app;
using sv::test::TempDir;

// ---- Switches ------------------------------------------------------------

TEST(Switches, CommandLinesGiveSwitchesPathsFlagsAndPlayState) {
    // Each case pairs a command line with the switches, paths, open flags and play decisions
    // expected from it; the two play fields are the results of playWanted(true) and
    // playWanted(false), the answers with and without auto-start.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> switches;
        std::vector<std::string> paths;
        int32_t flags;
        bool playWhenAutoStart, playWhenNoAutoStart;
        bool unregister;
    };
    // Switches are listed lowercased, without their slash and in order. With no switch, play
    // happens only under auto-start; /play forces it and a /stop cancels it even after /play.
    // isUnregisterRequest holds only for a lone, lowercase /unreg. The last case's /tmp starts
    // with a slash yet is expected among the paths, not the switches.
    const std::vector<Case> cases = {
        {{}, {}, {}, 0, true, false, false},
        {{"/PLAY"}, {"play"}, {}, 0, true, true, false},
        {{"/Stop"}, {"stop"}, {}, 0, false, false, false},
        {{"/play", "/STOP"}, {"play", "stop"}, {}, 0, false, false, false},
        {{"/Enqueue", "/START", "/find", "a.mp3"},
         {"enqueue", "start", "find"},
         {"a.mp3"},
         openEnqueue | openStart | openFind,
         true,
         false,
         false},
        {{"/unreg"}, {"unreg"}, {}, 0, true, false, true},
        {{"a.mp3", "/unreg"}, {"unreg"}, {"a.mp3"}, 0, true, false, false},
        {{"/UNREG"}, {"unreg"}, {}, 0, true, false, false},
        {{"/home/ann/a b.mp3", "/tmp"}, {}, {"/home/ann/a b.mp3", "/tmp"}, 0, true, false, false},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the first argument, or "(none)" for the empty command line.
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        const Switches switches(c.arguments);
        EXPECT_EQ(switches.list(), c.switches);
        EXPECT_EQ(switches.paths(), c.paths);
        // Only the enqueue, start and find case sets open flags; every other case expects 0.
        EXPECT_EQ(switches.openFlags(), c.flags);
        EXPECT_EQ(switches.playWanted(true), c.playWhenAutoStart);
        EXPECT_EQ(switches.playWanted(false), c.playWhenNoAutoStart);
        EXPECT_EQ(isUnregisterRequest(c.arguments), c.unregister);
    }
}

// absolutePath resolves a relative path against the given base, folds "..", drops a trailing
// separator and leaves a URL untouched; for example "../x.mp3" against the two-level base gives
// "/home/x.mp3".
TEST(Switches, PathsBecomeAbsoluteWithoutTrailingSeparator) {
    EXPECT_EQ(absolutePath("music/a.mp3", "/home/ann"), "/home/ann/music/a.mp3");
    EXPECT_EQ(absolutePath("/srv/music/", "/home/ann"), "/srv/music");
    EXPECT_EQ(absolutePath("../x.mp3", "/home/ann"), "/home/x.mp3");
    EXPECT_EQ(absolutePath("http://radio/x", "/home"), "http://radio/x");
}

// ---- Request wire --------------------------------------------------------

TEST(RequestWire, FramesSplitAnywhereArriveWholeAndInOrder) {
    // All four frames carry argument 5; the third payload is 11 bytes, "/b.mp3", a NUL and "junk",
    // to show where text() ends.
    std::string stream = sv::wire::encode(sv::wire::kBeginOpen, 5) +
                         sv::wire::encode(sv::wire::kAddPath, 5, "/a.mp3") +
                         sv::wire::encode(sv::wire::kAddPath, 5, std::string("/b.mp3\0junk", 11)) +
                         sv::wire::encode(sv::wire::kEndOpen, 5);
    sv::wire::Decoder decoder;
    std::vector<sv::wire::Request> got;
    // Feeding one byte at a time splits every frame at every possible position; after each byte
    // the inner loop drains every request that became ready, so none waits behind a later byte.
    for (char byte : stream) {
        decoder.feed(std::string_view(&byte, 1));
        sv::wire::Request request;
        while (decoder.next(request) == sv::wire::Decoder::Status::Ready) got.push_back(request);
    }
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].code, sv::wire::kBeginOpen);
    EXPECT_EQ(got[0].argument, 5);
    EXPECT_EQ(got[1].text(), "/a.mp3");
    // text() stops at the embedded NUL, so the trailing junk never reaches the path.
    EXPECT_EQ(got[2].text(), "/b.mp3");
    EXPECT_EQ(got[3].code, sv::wire::kEndOpen);
}

TEST(RequestWire, PayloadsAreBoundedByLengthAndPathsBy260Bytes) {
    sv::wire::Decoder decoder;
    // Only offsets 4 to 6 of the encoded frame are changed; the rest stays as encode produced it.
    std::string huge = sv::wire::encode(sv::wire::kAddPath, 0);
    huge[4] = huge[5] = huge[6] = '\x7f';  // announces far more than a request may carry
    decoder.feed(huge);
    sv::wire::Request request;
    // Broken comes from the header alone, before any of the announced payload has arrived.
    EXPECT_EQ(decoder.next(request), sv::wire::Decoder::Status::Broken);
    decoder.feed(sv::wire::encode(sv::wire::kEndOpen, 0));
    EXPECT_EQ(decoder.next(request), sv::wire::Decoder::Status::Broken)
        << "a broken stream stays broken";

    struct Case {
        std::string payload;
        bool accepted;
    };
    // pathOf accepts a 259-byte payload ("/" and 258 letters) and refuses 260; the third case is
    // the first 100 bytes of a longer string, so it passes. An empty payload and one starting with
    // a NUL are refused.
    const std::vector<Case> cases = {
        {"/" + std::string(258, 'a'), true},
        {"/" + std::string(259, 'a'), false},
        {std::string("/" + std::string(300, 'a')).substr(0, 100), true},
        {"", false},
        {std::string("\0/a.mp3", 7), false}};
    for (const Case& c : cases) {
        sv::wire::Request add{sv::wire::kAddPath, 0, c.payload};
        // The payload size is printed on failure so the cases can be told apart.
        EXPECT_EQ(sv::wire::pathOf(add).has_value(), c.accepted) << c.payload.size();
    }
}

// ---- Instance lock and runtime folder ------------------------------------

TEST(InstanceLock, OnlyOneHolderAtATime) {
    TempDir dir;
    const std::string file = dir.file("Sonvel_prg_mutex");
    InstanceLock first, second;
    // isHeld only inspects the lock file; it does not take it.
    EXPECT_FALSE(InstanceLock::isHeld(file));
    ASSERT_EQ(first.take(file), InstanceLock::Outcome::Taken);
    EXPECT_TRUE(InstanceLock::isHeld(file));
    EXPECT_EQ(second.take(file), InstanceLock::Outcome::HeldByAnother);
    // Assigning a default-constructed lock releases what first held, after which second takes it.
    first = InstanceLock();
    EXPECT_EQ(second.take(file), InstanceLock::Outcome::Taken);
}

TEST(RuntimeFolder, IsPrivateAndRefusesWhatIsNotOurFolder) {
    TempDir dir;
    // The runtime folder is expected under XDG_RUNTIME_DIR, pointed here at the temporary
    // directory, which is why folder is where each case prepares it.
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    const std::string folder = dir.file("sonvel");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool accepted;
    };
    // A missing folder is created and a world-open one accepted, both ending with mode 0700; a
    // symlink to a directory and a plain file are refused, with why saying so.
    const std::vector<Case> cases = {
        {"missing", [] {}, true},
        {"too open",
         [&] {
             fs::create_directory(folder);
             chmod(folder.c_str(), 0777);
         },
         true},
        {"a link",
         [&] {
             fs::create_directory(dir.file("elsewhere"));
             fs::create_directory_symlink(dir.file("elsewhere"), folder);
         },
         false},
        {"a file", [&] { sv::test::writeFile(folder, "x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from nothing; remove_all deletes a symlink left by the previous case
        // without following it into its target.
        fs::remove_all(folder);
        c.prepare();
        std::string why;
        const auto got = runtimeFolder(&why);
        EXPECT_EQ(got.has_value(), c.accepted) << why;
        if (got) {
            struct stat info {};
            // lstat, not stat, so a link would be examined as the link itself.
            ASSERT_EQ(lstat(got->c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
    // Restores the environment for the tests that run after this one.
    unsetenv("XDG_RUNTIME_DIR");
}

// ---- Editor files and stale temporaries ----------------------------------

class EditorFilesTest : public ::testing::Test {
  protected:
    // Two editor files carry the current "SVED0002" magic before their state; notes.txt carries an
    // older magic, and both reading and saving must leave it alone.
    void SetUp() override {
        fs::create_directories(folder_);
        sv::test::writeFile(folder_ + "/00000001", "SVED0002one");
        sv::test::writeFile(folder_ + "/00000002", "SVED0002two");
        sv::test::writeFile(folder_ + "/notes.txt", "SVED0001 an older format");
    }
    // Clearing the write fault in TearDown keeps a failed assertion from leaving it set for the
    // next test.
    void TearDown() override { sv::setAtomicWriteFaultForTest(-1); }
    std::string read(const std::string& name) const {
        return sv::test::readFile(folder_ + "/" + name);
    }
    bool exists(const std::string& name) const { return fs::exists(folder_ + "/" + name); }

    TempDir dir_;
    // Members initialise in declaration order, so dir_ exists before folder_ asks it for a file
    // name; swapping the two would call file() on an unconstructed TempDir.
    std::string folder_ = dir_.file("editors");
};

TEST_F(EditorFilesTest, ShutdownReplacesOpenEditorsAndDeletesOnlyClosedOnes) {
    const auto restored = readEditorFiles(folder_);
    ASSERT_EQ(restored.size(), 2u) << "the file with another magic is skipped";
    // The magic is stripped, leaving only the state after it.
    EXPECT_EQ(restored[1].state, "two");

    // The second argument lists the editors still open, the third the files read at start-up;
    // 00000001 was read but is no longer open, so it is deleted, and editorFileName(5) gives the
    // eight-digit 00000005.
    const std::vector<EditorFile> open = {{"00000002", "two, edited"}, {editorFileName(5), "five"}};
    ASSERT_TRUE(saveEditorFiles(folder_, open, {"00000001", "00000002"}));
    EXPECT_FALSE(exists("00000001")) << "its editor was closed";
    EXPECT_EQ(read("00000002"), "SVED0002two, edited");
    EXPECT_EQ(read("00000005"), "SVED0002five");
    EXPECT_EQ(read("notes.txt"), "SVED0001 an older format") << "skipped files stay";
}

TEST_F(EditorFilesTest, AFailedWriteKeepsEveryOldFile) {
    // With the fault armed, an atomic write fails; saveEditorFiles must then report why and leave
    // both old files as they were.
    sv::setAtomicWriteFaultForTest(0);
    std::string why;
    EXPECT_FALSE(saveEditorFiles(folder_, {{"00000001", "new one"}, {"00000002", "new two"}},
                                 {"00000001", "00000002"}, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(read("00000001"), "SVED0002one");
    EXPECT_EQ(read("00000002"), "SVED0002two");
    sv::setAtomicWriteFaultForTest(-1);
    // A name containing ".." is refused, and nothing appears in the parent folder.
    EXPECT_FALSE(saveEditorFiles(folder_, {{"../escaped", "x"}}, {}));
    EXPECT_FALSE(fs::exists(dir_.file("escaped")));
}

TEST(StateFilesTest, StaleTemporariesGoAndRealFilesStay) {
    TempDir dir;
    const StateFiles files(dir.path().string());
    fs::create_directories(files.editors());
    sv::test::writeFile(files.playlist(), "SVPL0010");
    // Temporaries are named with a leading dot, the real file's name and a six-character suffix,
    // one beside the playlist and one inside the editors folder.
    sv::test::writeFile(dir.file(".playlist.dat.Ab12Cd"), "SVPL00");
    sv::test::writeFile(files.editors() + "/.00000001.xY9zQw", "SVED");
    files.removeStaleTemporaries();
    EXPECT_TRUE(fs::exists(files.playlist()));
    EXPECT_FALSE(fs::exists(dir.file(".playlist.dat.Ab12Cd")));
    EXPECT_FALSE(fs::exists(files.editors() + "/.00000001.xY9zQw"));
    // ensureFileExists creates a missing file empty and reports success.
    EXPECT_TRUE(ensureFileExists(files.favorites()));
    EXPECT_EQ(sv::test::readFile(files.favorites()), "");
}

// ---- Error report --------------------------------------------------------

TEST(ErrorReport, AFailingHandlerIsReportedAndTheNextRuns) {
    sv::test::DebugCapture capture;
    bool nextRan = false;
    // guarded catches the exception and writes "name: type [what]" to the debug output, then
    // returns normally so the next guarded call still runs.
    guarded("RE_File_Info", [] { throw std::out_of_range("line 12"); });
    guarded("BC_Pl_Change", [&] { nextRan = true; });
    EXPECT_TRUE(capture.contains("RE_File_Info: std::out_of_range [line 12]"));
    EXPECT_TRUE(nextRan);
}

}  // namespace
