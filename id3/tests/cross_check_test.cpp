// Cross-check with an independent tool: tags written here are read by eyeD3,
// and tags eyeD3 writes are read here; both must agree on every text frame,
// non-ASCII text included. Skipped when eyeD3 is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const size_t colon = std::min(folders.find(':'), folders.size());
        const auto candidate = std::filesystem::path(folders.substr(0, colon)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    return false;
}

// eyeD3's view of a file: one line per text frame, user text frame and
// comment, printed by a module that eyeD3 loads (its pymod plug-in).
constexpr const char* kDumpModule = R"(
def audioFile(audio_file):
    tag = audio_file.tag
    if tag is None:
        return
    for frames in tag.frame_set.values():
        for f in frames:
            fid = f.id.decode()
            if fid == 'TXXX':
                print('TXXX', f.description, f.text, sep='\t')
            elif fid == 'COMM':
                print('COMM', f.lang.decode(), f.description, f.text, sep='\t')
            elif fid.startswith('T'):
                print(fid, f.text, sep='\t')
)";

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

class CrossCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onPath("eyeD3")) GTEST_SKIP() << "eyeD3 is not installed";
        writeFile(dir.file("dump.py"), kDumpModule);
        writeFile(path, fakeAudio(20));
    }

    // Runs eyeD3 with its home and configuration inside the test's folder.
    std::string eyeD3(const std::string& arguments) {
        const std::string command = "cd " + shellQuoted(dir.path()) +
                                    " && HOME=" + shellQuoted(dir.path()) +
                                    " PYTHONIOENCODING=utf-8 eyeD3 " + "--no-config --no-color " +
                                    arguments + " 2>/dev/null";
        std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
        std::string output;
        std::array<char, 4096> buffer;
        while (pipe && fgets(buffer.data(), int(buffer.size()), pipe.get()))
            output += buffer.data();
        return output;
    }

    std::vector<std::string> eyeD3Lines() {
        const std::string output =
            eyeD3("-P pymod -m " + shellQuoted(dir.file("dump.py")) + " " + shellQuoted(path));
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(output.substr(start, end - start));
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The same lines from svid3's reading of the file.
    std::vector<std::string> ourLines() {
        Tag tag;
        id3v2Load(tag, path.c_str());
        std::vector<std::string> lines;
        for (int32_t i = 0; i < id3v2FrameCount(tag); ++i) {
            TID3v2Frame* frame = id3v2GetFrame(tag, i);
            const std::string id = asciiUpper(frame->id);
            if (id == "TXXX") {
                lines.push_back(id + "\t" + stringField(frame, "desc") + "\t" +
                                stringField(frame, "content"));
            } else if (id == "COMM") {
                lines.push_back(id + "\t" + stringField(frame, "language") + "\t" +
                                stringField(frame, "desc") + "\t" + stringField(frame, "content"));
            } else if (id[0] == 'T') {
                lines.push_back(id + "\t" + stringField(frame, "content"));
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    TempDir dir;
    std::string path = dir.file("check.mp3");
};

TEST_F(CrossCheck, EyeD3ReadsWhatWeWrite) {
    Tag tag;
    const auto text = [&](const char* id, const char* value, bool ansi = false) {
        TID3v2Frame* frame = id3v2AddFrame(tag, id);
        if (ansi) id3v2SetIntField(frame, "encoding", 0);
        id3v2SetStringField(frame, "content", value);
        return frame;
    };
    text("TIT2", "Tïtle ☃ ÿ");
    text("TPE1", "Café Müller", true);  // stays 8-bit
    text("TOPE", "Euro € sign", true);  // 0x80 in Windows-1252, so UTF-16
    text("TALB", "Album");
    text("TCOM", "Composer ✓ 日本");
    text("TPUB", "Pub ☃", true);  // switches itself to UTF-16
    TID3v2Frame* user = text("TXXX", "välue");
    id3v2SetStringField(user, "desc", "MYDESC");
    TID3v2Frame* comment = text("COMM", "Cömment ☃");
    id3v2SetStringField(comment, "desc", "desc");
    id3v2SetStringField(comment, "language", "deu");
    ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), 0);

    std::vector<std::string> expected = {
        "TIT2\tTïtle ☃ ÿ",     "TPE1\tCafé Müller",          "TOPE\tEuro € sign",
        "TALB\tAlbum",         "TCOM\tComposer ✓ 日本",      "TPUB\tPub ☃",
        "TXXX\tMYDESC\tvälue", "COMM\tdeu\tdesc\tCömment ☃",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(eyeD3Lines(), expected);
    EXPECT_EQ(ourLines(), expected);
}

TEST_F(CrossCheck, WeReadWhatEyeD3Writes) {
    struct Case {
        const char* encoding;
        std::string title, artist, comment, user;
    };
    const std::vector<Case> cases = {
        {"utf16", "Tïtle ☃", "Ärtist 日本", "Cömment ✓", "välue ☃"},
        {"latin1", "Tïtle", "Café Müller", "Cömment", "välue"},
    };
    for (const auto& c : cases) {
        writeFile(path, fakeAudio(20));
        eyeD3("--to-v2.3 --encoding " + std::string(c.encoding) + " -t " + shellQuoted(c.title) +
              " -a " + shellQuoted(c.artist) + " -A " + shellQuoted("Album") + " --publisher " +
              shellQuoted(c.artist) + " --add-comment " + shellQuoted(c.comment + ":desc:eng") +
              " --user-text-frame " + shellQuoted("MYDESC:" + c.user) + " --text-frame " +
              shellQuoted("TCOP:" + c.title) + " " + shellQuoted(path));
        const std::vector<std::string> theirs = eyeD3Lines();
        ASSERT_GE(theirs.size(), 6u) << c.encoding;
        EXPECT_EQ(readFile(path).substr(0, 4), "ID3" + bytes({3})) << c.encoding;
        EXPECT_NE(std::find(theirs.begin(), theirs.end(), "TIT2\t" + c.title), theirs.end());
        EXPECT_EQ(ourLines(), theirs) << c.encoding;
    }
}

}  // namespace
}  // namespace sv::id3::test
