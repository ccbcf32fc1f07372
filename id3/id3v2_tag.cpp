// ID3v2 tag objects: the frame list in file order followed by frames added
// later. The tag owns its frames; a frame pointer stays valid until the frame
// is deleted or the tag freed. Index errors go to the debug output.
#include <algorithm>

#include "id3/internal.h"

using namespace sv::id3;

namespace {

// A null identifier becomes empty, which matches no stored frame and fails isValidFrameId.
std::string_view idOf(const char* id) {
    return textOrEmpty(id);
}

}  // namespace

// make_unique can throw, and nothing may be thrown across this boundary; the caller owns the tag.
extern "C" SV_EXPORT TID3v2* id3v2Create() {
    try {
        return std::make_unique<TID3v2>().release();
    } catch (...) {
        debugLine("id3v2Create: out of memory");
        return nullptr;
    }
}

// Frees the tag and, through its unique_ptrs, every frame; pointers into it are dead afterwards.
extern "C" SV_EXPORT void id3v2Free(TID3v2* tag) {
    std::unique_ptr<TID3v2> owned(tag);
}

extern "C" SV_EXPORT int32_t id3v2FrameCount(TID3v2* tag) {
    return tag ? static_cast<int32_t>(tag->frames.size()) : 0;
}

extern "C" SV_EXPORT TID3v2Frame* id3v2GetFrame(TID3v2* tag, int32_t index) {
    if (!tag) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= tag->frames.size()) {
        debugLine("id3v2GetFrame: index " + std::to_string(index) + " out of range (" +
                  std::to_string(tag->frames.size()) + " frames)");
        return nullptr;
    }
    return tag->frames[static_cast<size_t>(index)].get();
}

// Stored identifiers are lower-case, so "TIT2" finds "tit2"; the first match in list order wins.
extern "C" SV_EXPORT TID3v2Frame* id3v2FindFrame(TID3v2* tag, const char* id) {
    if (!tag) return nullptr;
    for (const auto& frame : tag->frames)
        if (equalsIgnoreCase(frame->id, idOf(id))) return frame.get();
    return nullptr;
}

// An unknown identifier gets a frame with no data (length 0). The frame is appended only after its
// data is set, so a refusal appends nothing.
extern "C" SV_EXPORT TID3v2Frame* id3v2AddFrame(TID3v2* tag, const char* id) {
    if (!tag || !isValidFrameId(idOf(id))) return nullptr;
    try {
        auto frame = makeFrame(idOf(id));
        if (frame->type && !setFrameData(*frame, newFrameData(*frame->type))) return nullptr;
        tag->frames.push_back(std::move(frame));
        return tag->frames.back().get();
    } catch (...) {
        debugLine("id3v2AddFrame: out of memory");
        return nullptr;
    }
}

// Matches by pointer, so a frame of another tag gives -1. Erasing frees the frame and moves every
// later index down by one.
extern "C" SV_EXPORT int32_t id3v2DelFrame(TID3v2* tag, TID3v2Frame* frame) {
    if (!tag || !frame) return -1;
    auto& frames = tag->frames;
    const auto found = std::find_if(frames.begin(), frames.end(),
                                    [&](const auto& owned) { return owned.get() == frame; });
    if (found == frames.end()) return -1;
    const auto index = static_cast<int32_t>(found - frames.begin());
    frames.erase(found);
    return index;
}
