// Playlists as other programs write them: byte-order marks, UTF-16, file://
// URLs, Windows code pages; and files that are no playlists at all (a FIFO,
// a file above the size limit) refused without holding the loading thread.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_files_fixture.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "platform/unique_fd.h"
#include "tests/support/debug_capture.h"

namespace sv::test {
namespace {

// "/a b/é" -> "file:///a%20b/%C3%A9", as the other players write local paths.
std::string fileUrl(std::string_view localPath) {
    // Keeps ASCII letters, digits and "/-._~" as they are and writes every other byte as %XX: a
    // space becomes %20, and é, whose UTF-8 bytes are C3 A9, becomes %C3%A9.
    std::string url = "file://";
    for (const char c : localPath) {
        // isalnum needs a non-negative value; bytes of 0x80 and above are always escaped, whatever
        // the locale would accept.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 &&
            (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos)) {
            url += c;
            continue;
        }
        url += formatText("%%%02X", byte);
    }
    return url;
}

std::string utf16(std::string_view utf8, const char* charset, std::string_view mark) {
    // Dereferences the conversion result without a check, so the charset must be one fromUtf8 can
    // convert to; the mark is prepended as raw bytes.
    return std::string(mark) + *fromUtf8(utf8, charset);
}

class ForeignPlaylists : public PlaylistFilesFixture {
  protected:
    void SetUp() override {
        PlaylistFilesFixture::SetUp();
        // Every playlist below names only these files, so a missing entry cannot explain a failed
        // case.
        for (const char* name : kEntries) makeFile(name);
    }
    void TearDown() override {
        // The cases set LC_ALL, and it must not leak into later tests.
        unsetenv("LC_ALL");
        PlaylistFilesFixture::TearDown();
    }

    // Every file the playlists below name; all exist.
    static constexpr const char* kEntries[] = {"lists/Café Ärger.mp3", "lists/sub/b c.mp3",
                                               "up.mp3", "lists/Привет ёж.mp3"};

    // The load, run where a blocked read cannot hang the test: when it has
    // not returned in time, a writer opened on the FIFO ends the read.
    std::vector<Line> loadedWithoutBlocking(const std::string& name,
                                            const std::string& fifo) const {
        // The lambda captures by reference, which holds because the future is always waited on
        // before returning.
        auto load = std::async(std::launch::async, [&] { return loaded(name); });
        if (load.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return load.get();
        ADD_FAILURE() << "loading " << name << " blocked on " << fifo;
        // A non-blocking open for writing fails until a reader has the FIFO open, so the loop
        // keeps retrying. Each writer closes at the end of its pass, which gives the blocked
        // reader end of file.
        for (;;) {
            const UniqueFd writer(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            if (load.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
        }
        return load.get();
    }
};

TEST_F(ForeignPlaylists, EveryEntryOpens) {
    const std::string cafe = "Café Ärger.mp3";
    const std::string sub = "sub/b c.mp3";
    const std::string russian = "Привет ёж.mp3";
    const std::string lists = music("lists/");
    struct Case {
        std::string what, file, bytes;
        std::vector<std::string> entries;  // below the music folder
        std::string locale = "C.UTF-8", codePage = "";
    };
    const std::vector<Case> cases{
        {"UTF-8 mark and #EXTINF",
         "bom.m3u",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:215,Artist - Café\r\n" + cafe + "\r\n#EXTINF:-1,B\r\n" +
             sub + "\r\n",
         {"lists/" + cafe, "lists/" + sub}},
        {"UTF-8 mark before the first entry",
         "bare.m3u",
         "\xEF\xBB\xBF" + sub + "\n../up.mp3\n",
         {"lists/" + sub, "up.mp3"}},
        {"M3U of file:// URLs",
         "urls.m3u",
         "#EXTM3U\n" + fileUrl(lists + cafe) + "\n" + fileUrl(music("up.mp3")) + "\n" +
             fileUrl(lists + russian) + "\n",
         {"lists/" + cafe, "up.mp3", "lists/" + russian}},
        {"PLS of file:// URLs",
         "urls.pls",
         "[playlist]\nFile1=" + fileUrl(lists + sub) + "\nTitle1=B\nLength1=-1\nFile2=" +
             fileUrl(lists + cafe) + "\nNumberOfEntries=2\nVersion=2\n",
         {"lists/" + sub, "lists/" + cafe}},
        {"UTF-16LE .m3u8 with CR LF and backslashes",
         "wide.m3u8",
         utf16("#EXTM3U\r\n#EXTINF:1,Привет\r\nsub\\b c.mp3\r\n..\\up.mp3\r\n" + russian + "\r\n",
               "UTF-16LE", "\xFF\xFE"),
         {"lists/" + sub, "up.mp3", "lists/" + russian}},
        {"UTF-16BE PLS",
         "wide.pls",
         utf16("[playlist]\r\nFile1=" + cafe + "\r\nFile2=sub\\b c.mp3\r\nNumberOfEntries=2\r\n",
               "UTF-16BE", "\xFE\xFF"),
         {"lists/" + cafe, "lists/" + sub}},
        {"Windows-1252 on a German system",
         "ansi.m3u",
         *fromUtf8("#EXTINF:1,Café\r\n" + cafe + "\r\n..\\up.mp3\r\n", "CP1252"),
         {"lists/" + cafe, "up.mp3"},
         "de_DE.UTF-8"},
        {"Windows-1251 on a Ukrainian system",
         "cyr.m3u",
         *fromUtf8(russian + "\r\n" + sub + "\r\n", "CP1251"),
         {"lists/" + russian, "lists/" + sub},
         "uk_UA.UTF-8"},
        {"Windows-1251 named by the setting",
         "set.m3u",
         *fromUtf8(russian + "\r\n", "CP1251"),
         {"lists/" + russian},
         "en_US.UTF-8",
         "1251"},
        {"a code page iconv does not know falls back to the locale",
         "bad.m3u",
         *fromUtf8(cafe + "\r\n", "CP1252"),
         {"lists/" + cafe},
         "C",
         "no-such-page"},
    };
    // Each case sets its locale and code page before writing. An empty code page leaves the
    // setting unset, so the locale decides.
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale.c_str(), 1);
        setConfigString("plcodepage", c.codePage.c_str());
        writeFile(lists + c.file, c.bytes);
        std::vector<Line> expected;
        // Entries are expected as absolute paths under the music folder, each with 0x4000.
        for (const std::string& entry : c.entries) expected.push_back({music(entry), 0, 0x4000});
        EXPECT_EQ(loaded(lists + c.file), expected) << c.what;
    }
}

// Only local file URLs become paths; other URLs and text stay as they are.
TEST_F(ForeignPlaylists, OtherUrlsStayAsTheyAre) {
    const std::string file = music("lists/mixed.m3u");
    writeFile(file,
              "http://host/a%20b.mp3\nfile://server/share/c%20d.mp3\nfile:///bad%zz.mp3\n"
              "file://localhost" +
                  music("up.mp3") + "\n");
    std::vector<std::string> names;
    for (const Line& line : loaded(file)) names.push_back(line.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"http://host/a%20b.mp3", "file://server/share/c%20d.mp3",
                                        "file:///bad%zz.mp3", music("up.mp3")}));

    // Writing keeps plain paths.
    ASSERT_EQ(plSave(playlistOf({{music("up.mp3")}}).get(), file.c_str(), 0x400), 0);
    // 0x400 writes the entry relative to the playlist's own folder, with CR LF.
    EXPECT_EQ(readFile(file), "../up.mp3\r\n");
}

// A FIFO named like a playlist or autorun.inf (the folder lister lists it)
// reads as an empty file instead of waiting for a writer.
TEST_F(ForeignPlaylists, AFifoDoesNotBlockTheLoad) {
    makeFolder("fifo");
    const std::string playlist = music("fifo/x.m3u");
    const std::string autorun = music("fifo/autorun.inf");
    ASSERT_EQ(::mkfifo(playlist.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(autorun.c_str(), 0600), 0);

    // The FIFO playlist loads as no lines instead of waiting for a writer.
    EXPECT_EQ(loadedWithoutBlocking(playlist, playlist), std::vector<Line>{});
    // The FIFO autorun.inf reads as empty, so the folder is listed, and x.m3u gets playlist flags
    // from its name alone.
    EXPECT_EQ(loadedWithoutBlocking(music("fifo"), autorun),
              (std::vector<Line>{{playlist, 0, 0x404}}));
}

TEST_F(ForeignPlaylists, FilesAboveTheLimitAreRefused) {
    const std::string file = music("lists/huge.m3u");
    // The exact limit is accepted and one byte more is refused.
    for (const size_t size : {engine::kTextFileMaxBytes, engine::kTextFileMaxBytes + 1}) {
        writeFile(file, "../up.mp3\r\n");
        // truncate extends the file with a hole, so the test needs no real space; the bytes after
        // the entry read as zeros, and only up.mp3 is loaded.
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);  // sparse
        const DebugCapture debug;
        const std::vector<Line> lines = loaded(file);
        if (size == engine::kTextFileMaxBytes) {
            EXPECT_EQ(lines, (std::vector<Line>{{music("up.mp3"), 0, 0x4000}}));
        } else {
            EXPECT_TRUE(lines.empty());
            // The message names the path and the limit in bytes.
            EXPECT_TRUE(debug.contains("huge.m3u' is larger than 67108864 bytes"));
        }
    }
}

}  // namespace
}  // namespace sv::test
