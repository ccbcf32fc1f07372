// The frame definitions: which fields each ID3v2 frame kind has, and the
// display list of frame kinds. Both come from the library's own definition text
// (frame_definitions_text.inc), parsed once on first use and read-only after.
//
// Rules kept here:
// - A frame's type is the first definition line that lists its identifier.
// - A field size of 0 becomes 1 for `encoding`, 3 for `language`, 4 for `number`.
// - Lines are trimmed of spaces and control characters, so LF and CR LF texts
//   read the same; empty lines are ignored.
#include <charconv>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr std::string_view kDefinitionText =
#include "id3/frame_definitions_text.inc"
    ;

// Always returns at least one part, because the rest of the text is pushed before the search
// result is checked: "" gives one empty part and "a,,b," gives "a", "", "b", "".
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// Any other kind keeps size 0.
int32_t defaultSize(std::string_view kind) {
    if (kind == "encoding") return 1;
    if (kind == "language") return 3;
    if (kind == "number") return 4;
    return 0;
}

// Words are split on single spaces, so the line must come already trimmed; words[0] always exists.
// With one word the name repeats the kind. A size word that is not wholly a non-negative decimal
// number ("12x", "-3", or one too big for the field) falls back to 0, and so to the default:
// "language lang" ends with size 3.
FieldDef parseField(std::string_view line) {
    const auto words = split(line, ' ');
    FieldDef field;
    field.kind = std::string(words[0]);
    field.name = std::string(words.size() > 1 ? words[1] : words[0]);
    if (words.size() > 2) {
        const std::string_view size = words[2];
        auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), field.size);
        if (error != std::errc() || end != size.data() + size.size() || field.size < 0)
            field.size = 0;
    }
    if (field.size == 0) field.size = defaultSize(field.kind);
    return field;
}

// A trailing comma marks the end of a group. The id is everything before '=', lowercased; without
// '=' the whole line is the id and the name stays empty. "TIT2 = Title," gives id "tit2", name
// "Title", groupEnd true.
DisplayEntry parseDisplayEntry(std::string_view line) {
    DisplayEntry entry;
    if (!line.empty() && line.back() == ',') {
        entry.groupEnd = true;
        line = trimSpacesAndControls(line.substr(0, line.size() - 1));
    }
    const size_t equals = line.find('=');
    entry.id = asciiLower(trimSpacesAndControls(line.substr(0, equals)));
    if (equals != std::string_view::npos)
        entry.name = std::string(trimSpacesAndControls(line.substr(equals + 1)));
    return entry;
}

// The whole line is kept as the type's text. Indices are stored rather than pointers because later
// push_backs may move the vector. emplace leaves an existing key alone, which is how an earlier
// line keeps an identifier.
void addDefinitionLine(FrameDefinitions& definitions, std::string_view line) {
    const size_t index = definitions.types.size();
    definitions.types.push_back(TFrameType{std::string(line), {}});
    for (std::string_view id : split(line, ',')) {
        id = trimSpacesAndControls(id);
        if (!id.empty()) definitions.typeById.emplace(asciiLower(id), index);
    }
}

// The caller passes only non-empty lines, so front() is defined. A field line before any type line
// has no type to join and is dropped.
void addLine(FrameDefinitions& definitions, std::string_view line) {
    if (line.front() == '@') {
        DisplayEntry entry = parseDisplayEntry(trimSpacesAndControls(line.substr(1)));
        // For a repeated display id the map keeps the first index, though both entries stay in the
        // list.
        definitions.displayById.emplace(entry.id, definitions.display.size());
        definitions.display.push_back(std::move(entry));
    } else if (line.front() == '>') {
        if (definitions.types.empty()) return;
        definitions.types.back().fields.push_back(
            parseField(trimSpacesAndControls(line.substr(1))));
    } else {
        addDefinitionLine(definitions, line);
    }
}

}  // namespace

FrameDefinitions parseFrameDefinitions(std::string_view text) {
    FrameDefinitions definitions;
    for (std::string_view line : split(text, '\n')) {
        line = trimSpacesAndControls(line);
        if (!line.empty()) addLine(definitions, line);
    }
    return definitions;
}

// The local static is built once, even when threads race to the first call.
const FrameDefinitions& frameDefinitions() {
    static const FrameDefinitions definitions = parseFrameDefinitions(kDefinitionText);
    return definitions;
}

// Keys were stored lowercased, so the caller must lowercase lowerId. The pointer refers to the
// static definitions and stays valid.
const TFrameType* findFrameType(std::string_view lowerId) {
    const auto& definitions = frameDefinitions();
    const auto found = definitions.typeById.find(std::string(lowerId));
    return found == definitions.typeById.end() ? nullptr : &definitions.types[found->second];
}

const DisplayEntry* findDisplayEntry(std::string_view lowerId) {
    const auto& definitions = frameDefinitions();
    const auto found = definitions.displayById.find(std::string(lowerId));
    return found == definitions.displayById.end() ? nullptr : &definitions.display[found->second];
}

}  // namespace sv::id3

using namespace sv::id3;

namespace {

constexpr size_t kIdBytes = 5;
constexpr size_t kNameBytes = 32;

// groupEnd is written as -1 for true and 0 for false, and only when the pointer is non-null;
// without an entry the name is empty.
void putEntry(const DisplayEntry* entry, std::string_view id, char* idOut, char* nameOut,
              int32_t* groupEnd) {
    copyToBuffer(idOut, kIdBytes, id);
    copyToBuffer(nameOut, kNameBytes, entry ? std::string_view(entry->name) : "");
    if (groupEnd) *groupEnd = entry && entry->groupEnd ? -1 : 0;
}

}  // namespace

extern "C" SV_EXPORT int32_t id3v2TypeCount() {
    return static_cast<int32_t>(frameDefinitions().display.size());
}

extern "C" SV_EXPORT void id3v2GetType(int32_t index, char* id, char* name, int32_t* groupEnd) {
    const auto& display = frameDefinitions().display;
    // An out-of-range index is logged and still fills the outputs, with an empty id and name.
    if (index < 0 || static_cast<size_t>(index) >= display.size()) {
        debugLine("id3v2GetType: index " + std::to_string(index) + " out of range");
        putEntry(nullptr, "", id, name, groupEnd);
        return;
    }
    const DisplayEntry& entry = display[static_cast<size_t>(index)];
    putEntry(&entry, entry.id, id, name, groupEnd);
}

extern "C" SV_EXPORT void id3v2FrameType(TID3v2Frame* frame, char* id, char* name,
                                         int32_t* groupEnd) {
    // A null frame gives an empty id; a frame id missing from the display list keeps its id with
    // an empty name.
    const std::string_view frameId = frame ? std::string_view(frame->id) : "";
    putEntry(frame ? findDisplayEntry(frameId) : nullptr, frameId, id, name, groupEnd);
}
