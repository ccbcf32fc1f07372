// Reading the ID3v2 tags of many files: svid3 against TagLib (audio properties
// off) in the same run, on 1,200 generated files that look like MP3s (an
// ID3v2.3 tag with the usual text frames, a comment and a small picture, then
// MPEG frames). Both read title, artist, album, year, track and comment as
// UTF-8. The last line printed is "tag_read ratio <svid3 time / TagLib time>".
#include <benchmark/benchmark.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tstring.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_reporter.h"
#include "id3/id3.h"

namespace {

// Kept as paths in files(), which both readers go through on every iteration.
constexpr int kFileCount = 1200;

// ID3v2.3 frame sizes are plain 32-bit big-endian: 300 becomes 00 00 01 2C.
std::string bigEndian32(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The tag header's size uses four bytes of 7 bits each, top bit clear: 300 = 2·128 + 44 becomes 00
// 00 02 2C.
std::string synchsafe(uint32_t value) {
    return {char(value >> 21 & 0x7F), char(value >> 14 & 0x7F), char(value >> 7 & 0x7F),
            char(value & 0x7F)};
}

// A four-character ID, the content's size, two zero flag bytes, then the content.
std::string frame(std::string_view id, const std::string& content) {
    return std::string(id) + bigEndian32(uint32_t(content.size())) + std::string(2, '\0') + content;
}

// Encoding 0 for even files, UTF-16 with a byte-order mark for odd ones.
std::string text(const std::string& ascii, bool unicode) {
    if (!unicode) return std::string(1, '\0') + ascii + std::string(1, '\0');
    // Encoding byte 1, then a little-endian byte-order mark. Each ASCII character followed by a
    // zero byte is its UTF-16LE unit, and the text ends with a two-byte terminator.
    std::string units = "\x01\xFF\xFE";
    for (char c : ascii) units += std::string{c, '\0'};
    return units + std::string(2, '\0');
}

std::string fileBytes(int index) {
    // Only title, artist and album alternate encodings; year, track and genre are always written
    // with encoding 0.
    const bool unicode = index % 2 == 1;
    const std::string number = std::to_string(index);
    // COMM is encoding 0, language "eng", an empty description, then the text. APIC is encoding 0,
    // a MIME type, picture type 3, an empty description and 2,048 filler bytes. The 1,024 zero
    // bytes at the end are padding counted in the tag size.
    std::string body =
        frame("TIT2", text("Title of song " + number, unicode)) +
        frame("TPE1", text("Artist " + std::to_string(index % 37), unicode)) +
        frame("TALB", text("Album " + std::to_string(index % 11), unicode)) +
        frame("TYER", text(std::to_string(1960 + index % 60), false)) +
        frame("TRCK", text(std::to_string(1 + index % 20), false)) +
        frame("TCON", text("(17)Rock", false)) +
        frame("COMM",
              std::string(1, '\0') + "eng" + std::string(1, '\0') + "A comment on file " + number) +
        frame("APIC", std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + "\x03" +
                          std::string(1, '\0') + std::string(2048, char(index % 200))) +
        std::string(1024, '\0');
    // "ID3", version 3.0, no flags, then the synchsafe body size; the 10 header bytes are not
    // counted.
    std::string file = "ID3" + std::string{3, 0, 0} + synchsafe(uint32_t(body.size())) + body;
    // Twenty 417-byte blocks after the tag, each starting with the same four bytes and filled with
    // its block number.
    for (int block = 0; block < 20; ++block) {
        std::string audio = "\xFF\xFB\x90\x00";
        audio.resize(417, char(block));
        file += audio;
    }
    return file;
}

std::vector<std::string>& files() {
    static std::vector<std::string> paths;
    return paths;
}

// Aborts when no temporary folder can be made. Returns the folder so main can remove it after the
// run.
std::filesystem::path makeFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tag-read-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    for (int i = 0; i < kFileCount; ++i) {
        const std::string path = pattern + "/song" + std::to_string(i) + ".mp3";
        std::ofstream(path, std::ios::binary) << fileBytes(i);
        files().push_back(path);
    }
    return pattern;
}

// A case-exact comparison against lowercase IDs, so a frame counts only when id3v2FrameType writes
// its ID in this form.
bool isWanted(std::string_view id) {
    return id == "tit2" || id == "tpe1" || id == "talb" || id == "tyer" || id == "trck" ||
           id == "comm";
}

void svid3ReadTags(benchmark::State& state) {
    // Buffers are reused across files. value takes up to 256 characters plus a terminator, as the
    // call below is given 256.
    char id[5], name[32], value[257];
    int32_t groupEnd = 0;
    size_t characters = 0;
    for (auto _ : state) {
        for (const std::string& path : files()) {
            TID3v2* tag = id3v2Create();
            // The frames are read only when the load returns 0; the tag is freed either way.
            if (id3v2Load(tag, path.c_str()) == 0) {
                for (int32_t i = 0; i < id3v2FrameCount(tag); ++i) {
                    TID3v2Frame* frame = id3v2GetFrame(tag, i);
                    id3v2FrameType(frame, id, name, &groupEnd);
                    if (!isWanted(id)) continue;
                    id3v2GetStringField(frame, "content", value, 256);
                    // The running character count gives DoNotOptimize a result that depends on
                    // every read.
                    characters += std::char_traits<char>::length(value);
                }
            }
            id3v2Free(tag);
        }
    }
    benchmark::DoNotOptimize(characters);
}

void taglibReadTags(benchmark::State& state) {
    size_t characters = 0;
    for (auto _ : state) {
        for (const std::string& path : files()) {
            // The false turns off reading of audio properties. Files without an ID3v2 tag add
            // nothing.
            TagLib::MPEG::File file(path.c_str(), false);
            const TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
            if (!tag) continue;
            characters += tag->title().to8Bit(true).size() + tag->artist().to8Bit(true).size() +
                          tag->album().to8Bit(true).size() + tag->comment().to8Bit(true).size() +
                          std::to_string(tag->year()).size() + std::to_string(tag->track()).size();
        }
    }
    benchmark::DoNotOptimize(characters);
}

BENCHMARK(svid3ReadTags)->Unit(benchmark::kMillisecond);
BENCHMARK(taglibReadTags)->Unit(benchmark::kMillisecond);

using sv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = makeFiles();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The folder goes before the ratio is printed, as the benchmarks are done with it.
    std::filesystem::remove_all(folder);
    const double theirs = reporter.time("taglibReadTags");
    // Prints 0 when the TagLib time is not positive.
    std::printf("tag_read ratio %.3f\n",
                theirs > 0 ? reporter.time("svid3ReadTags") / theirs : 0.0);
    return 0;
}
