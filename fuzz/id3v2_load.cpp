// Fuzzes the ID3v2 side with outside bytes: loading every leading tag of a
// file (versions 2.2, 2.3 and 2.4, each into the v2.3 model), reading every
// field of every frame, changing a few, and saving the tag back as v2.3 (in
// place or with the file rewritten). A tag that saved must load again with the
// same frames; a save that was refused (a leading tag that cannot be read)
// must leave the file exactly as it was.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "id3/id3.h"

namespace {

const char* const kFieldNames[] = {"encoding", "language", "content",  "desc",
                                   "mimetype", "pictype",  "filename", "data"};

// One folder for the whole run, in memory when the system has /dev/shm.
const std::string& workFile() {
    static const std::string path = [] {
        std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/id3v2-fuzz-XXXXXX"
                                                                  : "/tmp/id3v2-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        static const std::string folder = pattern;
        std::atexit([] { std::filesystem::remove_all(folder); });
        return pattern + "/input.mp3";
    }();
    return path;
}

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void writeInput(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Everything the interface shows of a tag: identifiers and every field, read
// as text, number and bytes.
std::string digest(TID3v2* tag) {
    std::string seen;
    char text[301];
    for (int32_t i = 0; i < id3v2FrameCount(tag); ++i) {
        TID3v2Frame* frame = id3v2GetFrame(tag, i);
        char id[5], name[32];
        int32_t groupEnd = 0;
        id3v2FrameType(frame, id, name, &groupEnd);
        seen += std::string(id) + "|" + name + "|";
        for (const char* field : kFieldNames) {
            id3v2GetStringField(frame, field, text, 300);
            seen += std::string(text) + "|" + std::to_string(id3v2GetIntField(frame, field)) + "|";
            int32_t length = 0;
            const uint8_t* bytes = id3v2GetBinaryField(frame, field, &length);
            if (bytes) seen.append(reinterpret_cast<const char*>(bytes), size_t(length));
            seen += "\n";
        }
    }
    return seen;
}

void changeSomeFields(TID3v2* tag) {
    if (id3v2FrameCount(tag) == 0) return;
    TID3v2Frame* first = id3v2GetFrame(tag, 0);
    id3v2SetStringField(first, "desc", "Beschreibung ☃");
    id3v2SetStringField(first, "language", "deu");
    id3v2SetIntField(first, "pictype", 300);
    TID3v2Frame* last = id3v2GetFrame(tag, id3v2FrameCount(tag) - 1);
    id3v2SetStringField(last, "content", "Zeile 1\nZeile 2 €");
    id3v2SetBinaryField(last, "data", "\xFF\xE0\xFF", 3);
    if (id3v2FrameCount(tag) > 2) id3v2DelFrame(tag, id3v2GetFrame(tag, 1));
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saves and loads again; the digest of what loaded.
bool saveAndLoad(TID3v2* tag, const std::string& path, std::string& loaded) {
    const std::string before = readWhole(path);
    if (id3v2Save(tag, path.c_str(), 0, nullptr) != 0) {
        check(readWhole(path) == before);
        return false;
    }
    TID3v2* again = id3v2Create();
    id3v2Load(again, path.c_str());
    loaded = digest(again);
    id3v2Free(again);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = workFile();
    writeInput(path, data, size);
    checkForID3v2(path.c_str());
    TID3v2* tag = id3v2Create();
    id3v2Load(tag, path.c_str());
    digest(tag);
    changeSomeFields(tag);
    std::string first, second;
    // The first save drops frames without data; from then on save and load
    // must agree with each other.
    if (saveAndLoad(tag, path, first)) {
        id3v2Load(tag, path.c_str());
        if (saveAndLoad(tag, path, second)) check(first == second);
    }
    id3v2Free(tag);
    return 0;
}
