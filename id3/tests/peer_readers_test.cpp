// Tags we save, read back by the libraries the rest of the desktop reads tags
// with: TagLib (linked here) and mutagen (run through the system's Python).
// Every frame svid3 saved must reach both with the same identifier and the
// same text or bytes, and the audio after the tag must stay byte for byte as it
// was. The same holds for the ID3v1 fields.
#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/privateframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/urllinkframe.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"
#include "id3/tests/tool_runner.h"

namespace sv::id3::test {
namespace {

// A single zero is the ANSI terminator and the pair zz is the UTF-16 terminator, as in the frame
// fixtures.
const std::string z = bytes({0});
const std::string zz = bytes({0, 0});

// Binary data in a listing: its length and CRC-32 (Python's zlib.crc32 agrees).
std::string digest(const void* data, size_t size) {
    // The format matches the Python script's blob helper, '%d:%08x', so listings from both sides
    // compare as plain strings.
    char text[32];
    const auto crc = ::crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size));
    std::snprintf(text, sizeof text, "%zu:%08lx", size, static_cast<unsigned long>(crc));
    return text;
}

std::string line(std::initializer_list<std::string> fields) {
    std::string out;
    // Fields are joined by tabs with no leading tab: {"A", "B"} gives "A\tB".
    for (const std::string& field : fields) out += (out.empty() ? "" : "\t") + field;
    return out;
}

// A date is spread over TYER, TDAT and TIME in v2.3; TagLib gives it as one
// TDRC. Listings carry it as one "date" line, so the readers compare.
std::vector<std::string> normalised(std::vector<std::string> lines) {
    // Each entry is an identifier, a tab and the text. substr(5) skips the identifier and the tab.
    std::map<std::string, std::string> parts;
    std::vector<std::string> out;
    for (const std::string& entry : lines) {
        const std::string id = entry.substr(0, 4);
        if (id == "TYER" || id == "TDAT" || id == "TIME" || id == "TDRC")
            parts[id] = entry.size() > 5 ? entry.substr(5) : "";
        else
            out.push_back(entry);
    }
    // TDRC wins over TYER. TDAT is day then month, so TYER "2004", TDAT "0605" and TIME "1230"
    // combine to "2004-05-06T12:30".
    std::string date = parts.count("TDRC") ? parts["TDRC"] : parts["TYER"];
    if (const std::string day = parts["TDAT"]; day.size() == 4)
        date += "-" + day.substr(2, 2) + "-" + day.substr(0, 2);
    if (const std::string time = parts["TIME"]; time.size() == 4)
        date += "T" + time.substr(0, 2) + ":" + time.substr(2, 2);
    if (!date.empty()) out.push_back("date\t" + date);
    // Sorting makes the comparison independent of frame order.
    std::sort(out.begin(), out.end());
    return out;
}

// The strings of a text frame that the definitions do not describe (v2.4
// frames that taggers also put into v2.3 tags, such as TDRC and TSOA).
std::string undefinedText(const TID3v2Frame* frame) {
    const ByteView data = frame->bytes();
    if (data.empty()) return {};
    // Encodings 1 and 2 use two-byte units. Without a BOM, encoding 2 is read big-endian; with a
    // BOM, FE FF selects big-endian.
    const uint8_t encoding = data[0];
    const bool wide = encoding == 1 || encoding == 2;
    std::vector<std::string> strings;
    for (size_t at = 1, step = wide ? 2 : 1; at < data.size();) {
        size_t end = at;
        // In UTF-16 only a zero unit (two zero bytes) ends a string. The end + step bound keeps
        // data[end + 1] inside the data, and an unterminated string ends at its last whole unit.
        while (end + step <= data.size() && (data[end] != 0 || (wide && data[end + 1] != 0)))
            end += step;
        const ByteView piece = data.subspan(at, std::min(end, data.size()) - at);
        if (!wide) {
            strings.push_back(legacyToUtf8(piece));
        } else {
            const bool bom = piece.size() >= 2 && (piece[0] == 0xFF || piece[0] == 0xFE);
            strings.push_back(
                utf16ToUtf8(piece.subspan(bom ? 2 : 0), bom ? piece[0] == 0xFE : encoding == 2));
        }
        // This skips the terminator. Past the last string the loop ends, and the strings are
        // joined with "/".
        at = end + step;
    }
    std::string joined;
    for (const std::string& text : strings) joined += (joined.empty() ? "" : "/") + text;
    return joined;
}

// svid3's view of a tag object, frame by frame.
std::vector<std::string> ourFrames(TID3v2* tag) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < id3v2FrameCount(tag); ++i) {
        TID3v2Frame* frame = id3v2GetFrame(tag, i);
        const std::string id = asciiUpper(frame->id);
        // The 200000-byte limit keeps long lyrics and comments whole, since stringField cuts at
        // its limit.
        const auto text = [&](const char* field) { return stringField(frame, field, 200000); };
        const auto binary = [&](const char* field) {
            int32_t length = 0;
            const uint8_t* data = id3v2GetBinaryField(frame, field, &length);
            return digest(data, size_t(length));
        };
        if (id == "TXXX") {
            lines.push_back(line({id, text("desc"), text("content")}));
        } else if (id == "COMM" || id == "USLT") {
            lines.push_back(line({id, text("language"), text("desc"), text("content")}));
        } else if (id == "APIC") {
            lines.push_back(
                line({id, text("mimetype"), std::to_string(id3v2GetIntField(frame, "pictype")),
                      text("desc"), binary("data")}));
        } else if (id == "POPM") {
            // The e-mail address runs up to the first zero and the rating byte follows it. The
            // remaining bytes are the play counter, read big-endian: 00 07 gives 7.
            const std::string data = frameData(frame);
            const size_t end = data.find('\0');
            uint64_t count = 0;
            for (size_t at = end + 2; at < data.size(); ++at)
                count = count << 8 | uint8_t(data[at]);
            lines.push_back(line({id, data.substr(0, end), std::to_string(uint8_t(data[end + 1])),
                                  std::to_string(count)}));
        } else if (id == "PRIV") {
            const std::string data = frameData(frame);
            const size_t end = data.find('\0');
            lines.push_back(line(
                {id, data.substr(0, end), digest(data.data() + end + 1, data.size() - end - 1)}));
        } else if (id[0] == 'T' && !frame->type) {
            lines.push_back(line({id, undefinedText(frame)}));
        } else if (id[0] == 'T' || id[0] == 'W') {
            lines.push_back(line({id, text("content")}));
        } else {
            // Any other frame is listed by its identifier and a digest of its data field.
            lines.push_back(line({id, binary("data")}));
        }
    }
    return normalised(lines);
}

std::string utf8(const TagLib::String& text) {
    // Passing true asks TagLib for UTF-8 instead of Latin-1.
    return text.to8Bit(true);
}

std::string joined(const TagLib::StringList& texts, size_t from = 0) {
    std::string out;
    // The from argument skips leading entries. For TXXX, index 0 of the field list is the
    // description, so the values start at index 1.
    for (size_t i = from; i < texts.size(); ++i) out += (i > from ? "/" : "") + utf8(texts[i]);
    return out;
}

// TagLib's view of the file's ID3v2 tag; empty without one. The version
// comes first, so a tag TagLib takes for another version shows.
std::vector<std::string> taglibFrames(const std::string& path) {
    // False skips reading audio properties. ID3v2Tag(false) returns null instead of creating a tag
    // when the file has none.
    TagLib::MPEG::File file(path.c_str(), false);
    TagLib::ID3v2::Tag* tag = file.isValid() ? file.ID3v2Tag(false) : nullptr;
    if (!tag) return {};
    std::vector<std::string> lines;
    for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
        const std::string id(frame->frameID().data(), frame->frameID().size());
        using namespace TagLib::ID3v2;
        // UserTextIdentificationFrame derives from TextIdentificationFrame in TagLib, so it must
        // be tested first or TXXX would be listed as a plain text frame.
        if (auto* user = dynamic_cast<UserTextIdentificationFrame*>(frame)) {
            lines.push_back(line({id, utf8(user->description()), joined(user->fieldList(), 1)}));
        } else if (auto* text = dynamic_cast<TextIdentificationFrame*>(frame)) {
            lines.push_back(line({id, joined(text->fieldList())}));
        } else if (auto* comment = dynamic_cast<CommentsFrame*>(frame)) {
            const TagLib::ByteVector language = comment->language();
            lines.push_back(line({id, std::string(language.data(), language.size()),
                                  utf8(comment->description()), utf8(comment->text())}));
        } else if (auto* lyrics = dynamic_cast<UnsynchronizedLyricsFrame*>(frame)) {
            const TagLib::ByteVector language = lyrics->language();
            lines.push_back(line({id, std::string(language.data(), language.size()),
                                  utf8(lyrics->description()), utf8(lyrics->text())}));
        } else if (auto* picture = dynamic_cast<AttachedPictureFrame*>(frame)) {
            const TagLib::ByteVector data = picture->picture();
            lines.push_back(line({id, utf8(picture->mimeType()), std::to_string(picture->type()),
                                  utf8(picture->description()), digest(data.data(), data.size())}));
        } else if (auto* rating = dynamic_cast<PopularimeterFrame*>(frame)) {
            lines.push_back(line({id, utf8(rating->email()), std::to_string(rating->rating()),
                                  std::to_string(rating->counter())}));
        } else if (auto* priv = dynamic_cast<PrivateFrame*>(frame)) {
            const TagLib::ByteVector data = priv->data();
            lines.push_back(line({id, utf8(priv->owner()), digest(data.data(), data.size())}));
        } else if (auto* url = dynamic_cast<UrlLinkFrame*>(frame)) {
            lines.push_back(line({id, utf8(url->url())}));
        } else {
            // A frame TagLib does not map to any class above is listed with a marker, which then
            // differs from this library's listing.
            lines.push_back(line({id, "(not understood)"}));
        }
    }
    return normalised(lines);
}

// mutagen's view of the file's ID3v2 tag, in the same form, with the frames
// as stored (no conversion to v2.4 identifiers).
constexpr const char* kMutagenDump = R"(
import sys, zlib
from mutagen.id3 import ID3
def blob(b): return '%d:%08x' % (len(b), zlib.crc32(b))
for f in ID3(sys.argv[1], translate=False).values():
    fid = f.FrameID
    if fid == 'TXXX': fields = [f.desc, '/'.join(f.text)]
    elif fid in ('COMM', 'USLT'):
        fields = [f.lang, f.desc, f.text if fid == 'USLT' else '/'.join(f.text)]
    elif fid == 'APIC': fields = [f.mime, str(int(f.type)), f.desc, blob(f.data)]
    elif fid == 'POPM': fields = [f.email, str(f.rating), str(getattr(f, 'count', 0))]
    elif fid == 'PRIV': fields = [f.owner, blob(f.data)]
    elif fid.startswith('T'): fields = ['/'.join(str(t) for t in f.text)]
    elif fid.startswith('W'): fields = [f.url]
    else: fields = ['(not understood)']
    print('\t'.join([fid] + fields).replace('\n', '\r'))
)";

// Makes the tagged files of the cases the way a modern tagger does.
constexpr const char* kMutagenWrite = R"(
import sys
from mutagen.id3 import (ID3, TIT2, TPE1, TALB, TDRC, TSOA, TXXX, COMM, TCON, TRCK,
                         USLT, POPM, APIC)
path, version, padding = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
cover = bytes((i * 7919 + i // 3) % 256 for i in range(100000))
t = ID3()
t.add(TIT2(encoding=3, text='Tïtle ☃'))
t.add(TPE1(encoding=3, text=['Ärtist 日本', 'Second']))
t.add(TALB(encoding=3, text='Album ✓'))
t.add(TDRC(encoding=3, text='2004-05-06'))
t.add(TSOA(encoding=3, text='Sört'))
t.add(TXXX(encoding=3, desc='MYDESC', text='välue'))
t.add(COMM(encoding=3, lang='deu', desc='desc', text='Cömment ☃'))
t.add(TCON(encoding=3, text='Rock'))
t.add(TRCK(encoding=3, text='3/12'))
t.add(USLT(encoding=3, lang='eng', desc='', text='Line one\nLïne two ☃'))
t.add(POPM(email='ann@example.org', rating=196, count=7))
t.add(TXXX(encoding=3, desc='REPLAYGAIN_TRACK_GAIN', text='-6.50 dB'))
t.add(APIC(encoding=3, mime='image/png', type=3, desc='Front ☃', data=cover))
t.save(path, v2_version=version, padding=lambda info: padding)
)";

// The tests look for Python at this fixed path only; the fixture skips when it is missing.
constexpr const char* kPython = "/usr/bin/python3";

class PeerReaders : public ::testing::Test {
  protected:
    // Skips unless Python runs and can import mutagen, then writes both scripts into the temporary
    // folder.
    void SetUp() override {
        if (::access(kPython, X_OK) != 0 || runTool({kPython, "-c", "import mutagen; print('ok')"},
                                                    dir.path()) != std::vector<std::string>{"ok"})
            GTEST_SKIP() << "mutagen is not installed";
        writeFile(dir.file("dump.py"), kMutagenDump);
        writeFile(dir.file("write.py"), kMutagenWrite);
    }

    std::vector<std::string> mutagenFrames() {
        std::vector<std::string> lines = runTool({kPython, dir.file("dump.py"), path}, dir.path());
        // The dump script writes newlines inside texts as '\r' so that each frame stays on one
        // output line. This puts them back, which the USLT lyrics need.
        for (std::string& entry : lines) std::replace(entry.begin(), entry.end(), '\r', '\n');
        return normalised(lines);
    }

    void writeWithMutagen(int version, int padding) {
        runTool(
            {kPython, dir.file("write.py"), path, std::to_string(version), std::to_string(padding)},
            dir.path());
        // Checks that mutagen really wrote a tag of the requested major version.
        ASSERT_EQ(readFile(path).substr(0, 4), "ID3" + bytes({version}));
    }

    // What follows the file's leading tag.
    std::string afterTag() {
        const std::string file = readFile(path);
        const auto header = parseTagHeader(view(file));
        // The audio starts after the 10-byte header plus the tag size. Without a parsable header,
        // the whole file is returned.
        return header ? file.substr(kTagHeaderBytes + header->size) : file;
    }

    TempDir dir;
    std::string path = dir.file("song.mp3");
    std::string audio = fakeAudio(40);
};

TEST_F(PeerReaders, EveryFrameWeSaveReachesTagLibAndMutagen) {
    struct Case {
        const char* what;
        std::string title;
        std::string original;  // the file before; empty: made with mutagen
        int version = 0;       // mutagen's tag version
        int padding = 0;       // mutagen's padding
        enum { grows, inPlace, any } size = any;
    };
    // The 0xC0 flag byte sets the unsynchronisation and extended-header bits. The 100 zero bytes
    // of padding leave room for the edit to fit without moving the audio.
    const std::string oldLayout =  // unsynchronised, with a 6-byte extended header
        tag(bigEndian32(6) + zz + bigEndian32(0) + frame("TIT2", z + "Old") +
                frame("TPE1", z + "Caf\xE9") + frame("PRIV", "me" + z + "\xFF" + z + "\xE0\x01") +
                std::string(100, '\0'),
            3, 0xC0);
    // An empty original means mutagen writes the file, with version 0 standing for v2.4. The grows
    // cases expect a larger file, and the inPlace cases expect the same size.
    const std::vector<Case> cases = {
        {"new tag, ASCII title", "Plain title", audio, 0, 0, Case::grows},
        {"new tag, non-ASCII title", "Tïtle ☃ 日本", audio, 0, 0, Case::grows},
        {"v2.4 with thirteen frames", "Neu ☃", {}},
        {"v2.3 with a 100 KB cover, the audio moves", std::string(300, 'x'), {}, 3, 0, Case::grows},
        {"v2.3, the edit fits in place", "Short", {}, 3, 4000, Case::inPlace},
        {"written with the old layout", "Again", oldLayout + audio, 0, 0, Case::inPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.original.empty() ? audio : c.original);
        if (c.original.empty()) writeWithMutagen(c.version ? c.version : 4, c.padding);
        const size_t sizeBefore = readFile(path).size();

        Tag tag;
        // The load result is not asserted, so an untagged file simply starts with an empty tag and
        // gets a new TIT2.
        id3v2Load(tag, path.c_str());
        TID3v2Frame* title = id3v2FindFrame(tag, "TIT2");
        if (!title) title = id3v2AddFrame(tag, "TIT2");
        id3v2SetStringField(title, "content", c.title.c_str());
        ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), 0);

        const std::vector<std::string> saved = ourFrames(tag);
        ASSERT_NE(std::find(saved.begin(), saved.end(), "TIT2\t" + c.title), saved.end());
        // Whatever the input, the saved header is expected to be ID3v2.3 with flag byte 0x80, the
        // v2.3 unsynchronisation bit.
        EXPECT_EQ(readFile(path).substr(0, 6), "ID3" + bytes({3, 0, 0x80}));
        EXPECT_EQ(taglibFrames(path), saved);
        EXPECT_EQ(mutagenFrames(), saved);
        // Every case also checks that the audio after the tag is byte for byte the fake audio.
        EXPECT_EQ(afterTag(), audio);
        if (c.size == Case::grows) {
            EXPECT_GT(readFile(path).size(), sizeBefore);
        } else if (c.size == Case::inPlace) {
            EXPECT_EQ(readFile(path).size(), sizeBefore);
        }
    }
}

// The v2.4 file keeps all thirteen frames (its date now in TYER and TDAT).
TEST_F(PeerReaders, ModernTaggersFramesAllSurviveTheEdit) {
    writeFile(path, audio);
    // Mutagen writes a v2.4 tag with 1024 bytes of padding.
    writeWithMutagen(4, 1024);
    const std::vector<std::string> before = mutagenFrames();
    Tag tag;
    ASSERT_EQ(id3v2Load(tag, path.c_str()), 0);
    ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), 0);
    std::vector<std::string> after = taglibFrames(path);
    // The mutagen script adds thirteen frames. After normalising, TYER and TDAT fold back into one
    // date line, so thirteen lines remain.
    ASSERT_EQ(after.size(), 13u);
    // v2.3 keeps one string per text frame: the two artists are joined by "/".
    EXPECT_EQ(after, before);
}

struct V1Fields {
    std::string title, artist, album, year, comment;
    int track = 0, genre = 0;
    // The defaulted comparison and the stream operator below let EXPECT_EQ compare whole records
    // and print them when they differ.
    bool operator==(const V1Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const V1Fields& f) {
    return out << f.title << "|" << f.artist << "|" << f.album << "|" << f.year << "|" << f.comment
               << "|" << f.track << "|" << f.genre;
}

// Parses the last 128 bytes as an ID3v1 tag converted to v2.3 frames, and prints six lines. The
// track prints as 0 when absent, and the genre is not printed.
constexpr const char* kMutagenV1Dump = R"(
import sys
from mutagen.id3 import ParseID3v1
data = open(sys.argv[1], 'rb').read()[-128:]
f = ParseID3v1(data, v2_version=3)
def text(id): return str(f[id].text[0]) if id in f else ''
print(text('TIT2'), text('TPE1'), text('TALB'), text('TYER'), text('COMM'),
      text('TRCK') or '0', sep='\n')
)";

// The ID3v1 fields we write read the same in TagLib, mutagen and svid3.
TEST_F(PeerReaders, Id3v1FieldsReadTheSameEverywhere) {
    // The first two cases fit ISO-8859-1. The others need transliteration or '?', and the last
    // also has an empty year and genre 255.
    const std::vector<V1Fields> cases = {
        {"Plain", "Artist", "Album", "1999", "Comment", 3, 17},
        {"Café Müller", "Ärtist", "Ålbum", "2004", "Cömment", 12, 8},
        {"Don’t “stop” 5€", "Ŝvejk", "Fünf — Sechs…", "2024", "Œuvre ™", 1, 0},
        {"日本 ☃", "Кино", "a", "", "", 0, 255},
    };
    writeFile(dir.file("v1dump.py"), kMutagenV1Dump);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        writeFile(path, audio);
        std::array<uint8_t, 128> raw{};
        encodeTag(raw.data(), c.title.c_str(), c.artist.c_str(), c.album.c_str(), c.year.c_str(),
                  c.comment.c_str(), uint8_t(c.track), uint8_t(c.genre));
        ASSERT_EQ(writeTag(path.c_str(), raw.data()), 0);

        std::array<uint8_t, 128> stored{};
        ASSERT_EQ(readTag(path.c_str(), stored.data()), 0);
        char title[31], artist[31], album[31], year[5], comment[31];
        int32_t track = 0, genre = 0;
        decodeTag(stored.data(), title, artist, album, year, comment, &track, &genre);
        const V1Fields ours{title, artist, album, year, comment, track, genre};

        TagLib::MPEG::File file(path.c_str(), false);
        TagLib::ID3v1::Tag* v1 = file.ID3v1Tag(false);
        ASSERT_NE(v1, nullptr);
        // TagLib gives year 0 when there is none, which is compared as an empty year.
        const V1Fields taglib{utf8(v1->title()),     utf8(v1->artist()),
                              utf8(v1->album()),     v1->year() ? std::to_string(v1->year()) : "",
                              utf8(v1->comment()),   int(v1->track()),
                              int(v1->genreNumber())};
        EXPECT_EQ(taglib, ours);

        const auto lines = runTool({kPython, dir.file("v1dump.py"), path}, dir.path());
        ASSERT_EQ(lines.size(), 6u);
        const V1Fields mutagen{
            lines[0], lines[1], lines[2], lines[3], lines[4], std::stoi(lines[5]), ours.genre};
        EXPECT_EQ(mutagen, ours);
        // Text that fits ISO-8859-1 arrives unchanged.
        if (c.title == "Plain" || c.title == "Café Müller") {
            // Only for these two cases is the round trip compared with the input itself.
            EXPECT_EQ(ours, c);
        }
    }
}

}  // namespace
}  // namespace sv::id3::test
