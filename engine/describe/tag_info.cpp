// The tag-information text of a file (getTagInfo): from its ID3v2 tag,
// completed from its ID3v1 tag, else from the decoders and input plug-ins.
//
// Rules kept here:
// - Of the ID3v2 frames TIT2, TPE1, TALB, TYER and TRCK the last of each kind
//   wins; texts are cut to 255 bytes on a character boundary. The track is
//   the whole TRCK text as a number, 0 when it is not one ("7/12").
// - ID3v1 fills only what ID3v2 left empty (a zero track included).
// - The decoders are asked only when the tags give nothing; their text is
//   taken as they give it, cut to the 4096-byte buffer.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "id3/id3.h"
#include "platform/boundary_guard.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr int32_t kFrameTextBytes = 256;

struct TagDeleter {
    void operator()(TID3v2* tag) const { id3v2Free(tag); }
};
using TagHandle = std::unique_ptr<TID3v2, TagDeleter>;

std::string frameContent(TID3v2Frame* frame) {
    char text[kFrameTextBytes] = {};
    id3v2GetStringField(frame, "content", text, kFrameTextBytes - 1);
    return text;
}

void readId3v2(const std::string& fileName, TagFields& fields) {
    const TagHandle tag(id3v2Create());
    if (!tag || id3v2Load(tag.get(), fileName.c_str()) != 0) return;
    const int32_t count = id3v2FrameCount(tag.get());
    for (int32_t i = 0; i < count; ++i) {
        TID3v2Frame* frame = id3v2GetFrame(tag.get(), i);
        char id[5] = {};
        char name[32] = {};
        id3v2FrameType(frame, id, name, nullptr);
        const std::string_view kind = id;
        if (kind == "tit2") fields.title = frameContent(frame);
        if (kind == "tpe1") fields.artist = frameContent(frame);
        if (kind == "talb") fields.album = frameContent(frame);
        if (kind == "tyer") fields.year = frameContent(frame);
        if (kind == "trck") fields.track = plainInteger(frameContent(frame)).value_or(0);
    }
}

void fillFromId3v1(const std::string& fileName, TagFields& fields) {
    uint8_t tag[128] = {};
    if (readTag(fileName.c_str(), tag) != 0) return;
    char title[SV_ID3V1_TEXT_BYTES], artist[SV_ID3V1_TEXT_BYTES], album[SV_ID3V1_TEXT_BYTES],
        year[SV_ID3V1_TEXT_BYTES];
    int32_t track = 0;
    decodeTagSized(tag, title, artist, album, year, nullptr, SV_ID3V1_TEXT_BYTES, &track, nullptr);
    const auto fill = [](std::string& field, const char* value) {
        if (field.empty()) field = value;
    };
    fill(fields.title, title);
    fill(fields.artist, artist);
    fill(fields.album, album);
    fill(fields.year, year);
    if (fields.track == 0) fields.track = track;
}

}  // namespace

std::string tagTextOfFile(std::string_view fileName) {
    const std::string name(fileName);
    TagFields fields;
    readId3v2(name, fields);
    const bool complete = !fields.title.empty() && !fields.artist.empty() &&
                          !fields.album.empty() && !fields.year.empty() && fields.track != 0;
    if (!complete) fillFromId3v1(name, fields);
    return fields.anySet() ? tagInfoText(fields) : std::string();
}

std::string decoderInfoText(std::string_view fileName) {
    const std::string name(fileName);
    // Nearly 9 KiB: kept off the stack of the threads that describe files.
    const auto record = std::make_unique<checkFileRec>();
    record->fileName = name.c_str();
    record->request = SV_CHECK_TAG_INFO;
    if (checkFile(record.get()) != SV_OK) return {};
    const std::string_view text(record->tagInformation,
                                strnlen(record->tagInformation, sizeof record->tagInformation));
    return std::string(cutUtf8(text, kTagInfoBytes - 1));
}

}  // namespace sv::engine

extern "C" SV_EXPORT void getTagInfo(const char* fileName, char* text) {
    using namespace sv::engine;
    if (!text) return;
    text[0] = '\0';
    if (!fileName || !*fileName) return;
    sv::boundaryGuard("getTagInfo", [&] {
        std::string found = tagTextOfFile(fileName);
        if (found.empty()) found = decoderInfoText(fileName);
        sv::copyToBuffer(text, kTagInfoBytes, found);
    });
}
