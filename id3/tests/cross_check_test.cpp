// Cross-checks with independent tools: tags written here are read by eyeD3;
// tags eyeD3 and mid3v2 write as ID3v2.3 and ID3v2.4 (and a v2.2 tag built
// here) are read here as the tools read them, non-ASCII text included; and
// after svid3 changes one frame and saves, the tools still find every other
// frame. A test skips when its tool is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"
#include "id3/tests/tool_runner.h"

namespace sv::id3::test {
namespace {

// eyeD3's view of a file: one line per text frame, user text frame and
// comment, printed by a module that eyeD3 loads (its pymod plug-in).
constexpr const char* kTextDumpModule = R"(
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

// eyeD3's view of every frame, the same for a tag of any version: dates as one
// timestamp (v2.3 TYER, TDAT and TIME read from their bytes, which eyeD3 does
// not parse), pictures and other binary frames by a digest of their bytes,
// MIME types in lower case (v2.2 names image formats in capitals).
constexpr const char* kFrameDumpModule = R"(
import hashlib

def text(frame_set, fid):
    if fid not in frame_set:
        return ''
    data = frame_set[fid][0].data
    codec = ('latin1', 'utf_16', 'utf_16_be', 'utf8')[data[0]]
    return data[1:].decode(codec).rstrip('\x00')

def audioFile(audio_file):
    tag = audio_file.tag
    if tag is None:
        return
    fs = tag.frame_set
    date = text(fs, b'TDRC')
    if not date and b'TYER' in fs:
        day, time = text(fs, b'TDAT'), text(fs, b'TIME')
        date = text(fs, b'TYER')
        date += '-%s-%s' % (day[2:], day[:2]) if day else ''
        date += 'T%s:%s' % (time[:2], time[2:]) if time else ''
    print('date', date, sep='\t')
    print('original date', text(fs, b'TDOR') or text(fs, b'TORY'), sep='\t')
    for frames in fs.values():
        for f in frames:
            fid = f.id.decode()
            if fid in ('TDRC', 'TYER', 'TDAT', 'TIME', 'TDOR', 'TORY'):
                continue
            if fid == 'TXXX':
                print(fid, f.description, f.text, sep='\t')
            elif fid == 'COMM':
                print(fid, f.lang.decode(), f.description, f.text, sep='\t')
            elif fid == 'APIC':
                print(fid, f.picture_type, f.description, f.mime_type.lower(),
                      hashlib.md5(f.image_data).hexdigest(), sep='\t')
            elif fid.startswith('T'):
                print(fid, f.text, sep='\t')
            elif fid.startswith('W'):
                print(fid, f.url, sep='\t')
            else:
                print(fid, hashlib.md5(f.data).hexdigest(), sep='\t')
)";

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// svid3's reading of the file's text frames, user text frames and comments.
// `separator` "\t" gives eyeD3's form of a line, "=" mid3v2's.
std::vector<std::string> ourTextLines(const std::string& path, const std::string& separator) {
    Tag tag;
    id3v2Load(tag, path.c_str());
    std::vector<std::string> lines;
    for (int32_t i = 0; i < id3v2FrameCount(tag); ++i) {
        TID3v2Frame* frame = id3v2GetFrame(tag, i);
        if (!frame->type) continue;  // its fields are not open to callers
        const std::string id = asciiUpper(frame->id);
        const std::string content = stringField(frame, "content");
        if (id == "TXXX") {
            lines.push_back(id + separator + stringField(frame, "desc") + separator + content);
        } else if (id == "COMM") {
            const std::string language = stringField(frame, "language");
            const std::string desc = stringField(frame, "desc");
            lines.push_back(separator == "=" ? id + "=" + desc + "=" + language + "=" + content
                                             : id + "\t" + language + "\t" + desc + "\t" + content);
        } else if (id[0] == 'T') {
            lines.push_back(id + separator + content);
        }
    }
    return sorted(lines);
}

class CrossCheck : public ::testing::Test {
  protected:
    void SetUp() override { writeFile(path, fakeAudio(20)); }

    // The first of the programs that is not installed; empty when all are.
    static std::string missing(std::initializer_list<const char*> programs) {
        for (const char* program : programs)
            if (!onPath(program)) return program;
        return {};
    }

    std::vector<std::string> eyeD3(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"eyeD3", "--no-config", "--no-color"});
        return runTool(std::move(arguments), dir.path());
    }

    std::vector<std::string> eyeD3Lines(const char* module = kTextDumpModule) {
        writeFile(dir.file("dump.py"), module);
        return sorted(eyeD3({"-P", "pymod", "-m", dir.file("dump.py"), path}));
    }

    // mid3v2's listing without its heading: "ID=text" for every frame, v2.2
    // frames under their later identifiers. (peer_readers_test.cpp reads the
    // tags svid3 writes with mutagen, the library under mid3v2.)
    std::vector<std::string> mid3v2Lines() {
        std::vector<std::string> lines = runTool({"mid3v2", "-l", path}, dir.path());
        if (!lines.empty()) lines.erase(lines.begin());
        return sorted(lines);
    }

    TempDir dir;
    std::string path = dir.file("check.mp3");
};

TEST_F(CrossCheck, EyeD3ReadsWhatWeWrite) {
    if (const auto tool = missing({"eyeD3"}); !tool.empty())
        GTEST_SKIP() << tool << " is not installed";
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

    const std::vector<std::string> expected = sorted({
        "TIT2\tTïtle ☃ ÿ",
        "TPE1\tCafé Müller",
        "TOPE\tEuro € sign",
        "TALB\tAlbum",
        "TCOM\tComposer ✓ 日本",
        "TPUB\tPub ☃",
        "TXXX\tMYDESC\tvälue",
        "COMM\tdeu\tdesc\tCömment ☃",
    });
    EXPECT_EQ(eyeD3Lines(), expected);
    EXPECT_EQ(ourTextLines(path, "\t"), expected);
}

TEST_F(CrossCheck, WeReadWhatEyeD3WritesInBothVersions) {
    if (const auto tool = missing({"eyeD3"}); !tool.empty())
        GTEST_SKIP() << tool << " is not installed";
    struct Case {
        int version;
        const char* encoding;
        std::string title, artist, comment, user;
    };
    const std::vector<Case> cases = {
        {3, "utf16", "Tïtle ☃", "Ärtist 日本", "Cömment ✓", "välue ☃"},
        {3, "latin1", "Tïtle", "Café Müller", "Cömment", "välue"},
        {4, "utf8", "Tïtle ☃", "Ärtist 日本", "Cömment ✓", "välue ☃"},
        {4, "utf16", "Tïtle ☃", "Ärtist 日本", "Cömment ✓", "välue ☃"},
        {4, "utf16-be", "Tïtle ☃", "Ärtist 日本", "Cömment ✓", "välue ☃"},
        {4, "latin1", "Tïtle", "Café Müller", "Cömment", "välue"},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.version) + " " + c.encoding;
        writeFile(path, fakeAudio(20));
        eyeD3({"--to-v2." + std::to_string(c.version), "--encoding", c.encoding, "-t", c.title,
               "-a", c.artist, "-A", "Album", "--publisher", c.artist, "--add-comment",
               c.comment + ":desc:eng", "--user-text-frame", "MYDESC:" + c.user, "--text-frame",
               "TCOP:" + c.title, path});
        const std::vector<std::string> theirs = eyeD3Lines();
        ASSERT_GE(theirs.size(), 6u) << what;
        EXPECT_EQ(readFile(path).substr(0, 4), "ID3" + bytes({c.version})) << what;
        EXPECT_NE(std::find(theirs.begin(), theirs.end(), "TIT2\t" + c.title), theirs.end());
        EXPECT_EQ(ourTextLines(path, "\t"), theirs) << what;
    }
}

// A v2.2 tag as older taggers wrote it; no tool at hand writes v2.2.
std::string v22Fixture() {
    const std::string z = bytes({0});
    const auto utf16 = [&](std::string_view text) {
        const Bytes units = utf8ToUtf16Le(text);
        return "\xFF\xFE" + std::string(units.begin(), units.end()) + z + z;
    };
    const std::string picture = "\x89PNG\r\n\x1A\n" + std::string(300, '\xFF') + z + "\xE0";
    const std::string body = frame22("TT2", "\x01" + utf16("Tïtle ☃")) +
                             frame22("TP1", z + "Caf\xE9") + frame22("TAL", z + "Album") +
                             frame22("TYE", z + "2004") + frame22("TDA", z + "0605") +
                             frame22("TCO", z + "Jazz") + frame22("TRK", z + "3/12") +
                             frame22("COM", z + "eng" + "desc" + z + "C\xF6mment") +
                             frame22("TXX", "\x01" + utf16("MYDESC") + utf16("välue ☃")) +
                             frame22("PIC", z +
                                                "PNG\x03"
                                                "Front" +
                                                z + picture);
    return tag(body, 2) + fakeAudio(20);
}

// The tool writes a tag (or the fixture is written here): svid3 reads every
// text frame as mid3v2 does, changes the title and saves v2.3; eyeD3 then
// finds every frame it found before, with only the title changed.
TEST_F(CrossCheck, AfterAnEditTheToolsFindEveryOtherFrame) {
    if (const auto tool = missing({"eyeD3", "mid3v2"}); !tool.empty())
        GTEST_SKIP() << tool << " is not installed";
    writeFile(dir.file("cover.png"), "\x89PNG\r\n\x1A\n" + std::string(400, '\xFF') + "\xE0\x01");
    struct Case {
        const char* what;
        std::vector<std::string> command;  // empty: the v2.2 fixture
        int major;
    };
    const std::vector<Case> cases = {
        {"mid3v2, v2.4 in UTF-8",
         {"mid3v2",
          "-t",
          "Tïtle ☃",
          "-a",
          "Ärtist 日本",
          "-A",
          "Album",
          "-y",
          "2004-05-06",
          "-g",
          "Rock",
          "-T",
          "3/12",
          "-c",
          "desc:Cömment ☃:deu",
          "--TXXX",
          "MYDESC:välue",
          "--TSOA",
          "Sört",
          "--TPE2",
          "Band",
          "--TCOM",
          "Cömposer",
          "--WOAR",
          "http://x.org/",
          "-p",
          dir.file("cover.png") + ":Front ☃:3:image/png",
          path},
         4},
        {"eyeD3, v2.4 in UTF-16BE",
         {"eyeD3",
          "--no-config",
          "--to-v2.4",
          "--encoding",
          "utf16-be",
          "-t",
          "Tïtle ☃",
          "-a",
          "Ärtist 日本",
          "-A",
          "Album ✓",
          "--recording-date",
          "2004-05-06T07:08",
          "--orig-release-date",
          "1999",
          "--release-date",
          "2005-02-03",
          "--add-comment",
          "Cömment ☃:desc:eng",
          "--user-text-frame",
          "MYDESC:välue",
          "--text-frame",
          "TSOP:Sört",
          "--add-image",
          dir.file("cover.png") + ":FRONT_COVER:Front ☃",
          path},
         4},
        {"v2.2 built here", {}, 2},
    };
    for (const auto& c : cases) {
        writeFile(path, c.command.empty() ? v22Fixture() : fakeAudio(20));
        if (!c.command.empty()) runTool(c.command, dir.path());
        ASSERT_EQ(readFile(path).substr(0, 4), "ID3" + bytes({c.major})) << c.what;
        const std::vector<std::string> listed = mid3v2Lines();
        for (const std::string& line : ourTextLines(path, "=")) {
            if (line.starts_with("TYER") || line.starts_with("TDAT") || line.starts_with("TIME") ||
                line.starts_with("TORY"))
                continue;  // mid3v2 shows them as one timestamp
            EXPECT_NE(std::find(listed.begin(), listed.end(), line), listed.end())
                << c.what << ": " << line;
        }

        const std::vector<std::string> before = eyeD3Lines(kFrameDumpModule);
        ASSERT_GE(before.size(), 8u) << c.what;
        Tag tag;
        ASSERT_EQ(id3v2Load(tag, path.c_str()), 0) << c.what;
        id3v2SetStringField(id3v2FindFrame(tag, "TIT2"), "content", "Neu ☃");
        ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), 0) << c.what;
        EXPECT_EQ(readFile(path).substr(0, 4), "ID3" + bytes({3})) << c.what;

        std::vector<std::string> expected = before;
        for (std::string& line : expected)
            if (line.starts_with("TIT2\t")) line = "TIT2\tNeu ☃";
        EXPECT_EQ(eyeD3Lines(kFrameDumpModule), sorted(expected)) << c.what;
    }
}

}  // namespace
}  // namespace sv::id3::test
