// Frame definitions: the parser's rules on small texts, and the library's own
// definitions and display list as the system defines them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

// One display-list entry; groupEnd is nonzero on the last entry of a group (-1 from the system
// list, true from the parser).
struct Entry {
    std::string id, name;
    int32_t groupEnd = 0;
};

// The buffers start as "?" so that an index error visibly leaves empty strings rather than stale
// text.
Entry displayEntry(int32_t index) {
    char id[5] = "?", name[32] = "?";
    Entry entry;
    id3v2GetType(index, id, name, &entry.groupEnd);
    entry.id = id, entry.name = name;
    return entry;
}

// Renders a field as "kind name size" for comparison with expected lists.
std::string describe(const FieldDef& field) {
    return field.kind + " " + field.name + " " + std::to_string(field.size);
}

// The field line before any identifier line is ignored. An identifier line is kept as written,
// spaces included. A field with no name takes its kind as its name, encoding defaults to size 1
// and language to 3, a size that is not a number becomes 4, and trailing spaces are trimmed. In a
// display line, the spaces around the name are dropped and a trailing comma marks a group end.
TEST(FrameDefinitionParser, LinesFieldsAndDisplayEntries) {
    const FrameDefinitions parsed = parseFrameDefinitions(
        ">binary orphan\r\n"
        "  aaaa, bbbb ,cccc\r\n"
        ">encoding\r\n"
        "> language  \r\n"
        ">number n 2\r\n"
        ">number m abc\r\n"
        "\r\n"
        "bbbb,dddd\r\n"
        ">enctext content\r\n"
        "@aaaa = First ,\r\n"
        "@dddd=Second\r\n");
    ASSERT_EQ(parsed.types.size(), 2u);
    EXPECT_EQ(parsed.types[0].identifiers, "aaaa, bbbb ,cccc");
    std::vector<std::string> fields;
    for (const auto& field : parsed.types[0].fields) fields.push_back(describe(field));
    EXPECT_EQ(fields, (std::vector<std::string>{"encoding encoding 1", "language language 3",
                                                "number n 2", "number m 4"}));
    // "bbbb" appears on both identifier lines, and the first line wins; "aaa" is only a prefix of
    // a listed id and is not a key.
    EXPECT_EQ(parsed.typeById.at("bbbb"), 0u);  // the first line that lists it
    EXPECT_EQ(parsed.typeById.at("dddd"), 1u);
    EXPECT_EQ(parsed.typeById.count("aaa"), 0u);
    ASSERT_EQ(parsed.display.size(), 2u);
    EXPECT_EQ(parsed.display[0].id, "aaaa");
    EXPECT_EQ(parsed.display[0].name, "First");
    EXPECT_TRUE(parsed.display[0].groupEnd);
    EXPECT_FALSE(parsed.display[1].groupEnd);
}

// The system list has 74 entries, ending groups with -1 at eight places, and every id it shows has
// a frame definition; the names are compared exactly as stored.
TEST(FrameDefinitions, DisplayListOfTheSystem) {
    EXPECT_EQ(id3v2TypeCount(), 74);
    struct Case {
        int32_t index;
        Entry entry;
    };
    const std::vector<Case> cases = {
        {0, {"tit2", "Title", 0}},           {5, {"trck", "Track #", -1}},
        {4, {"tpos", "# of a set", 0}},      {11, {"tpe4", "Modified by", -1}},
        {34, {"tlen", "Length (msec)", 0}},  {37, {"tlan", "Language", -1}},
        {40, {"woaf", "Auidofile site", 0}}, {45, {"wpub", "Publisher site", -1}},
        {73, {"ufid", "Unique file ID", 0}},
    };
    for (const auto& c : cases) {
        const Entry entry = displayEntry(c.index);
        EXPECT_EQ(entry.id, c.entry.id) << c.index;
        EXPECT_EQ(entry.name, c.entry.name) << c.index;
        EXPECT_EQ(entry.groupEnd, c.entry.groupEnd) << c.index;
    }
    int32_t groupEnds = 0;
    for (int32_t i = 0; i < id3v2TypeCount(); ++i) {
        const Entry entry = displayEntry(i);
        groupEnds += entry.groupEnd != 0;
        EXPECT_NE(findFrameType(entry.id), nullptr) << entry.id << " has no definition";
    }
    EXPECT_EQ(groupEnds, 8);
}

// Index 74 equals the entry count, one past the last valid index.
TEST(FrameDefinitions, IndexErrorsGiveEmptyEntries) {
    DebugLines debug;
    const Entry entry = displayEntry(74);
    EXPECT_EQ(entry.id, "");
    EXPECT_EQ(entry.name, "");
    EXPECT_TRUE(debug.contains("id3v2GetType: index 74 out of range"));
}

// Size 0 marks a field whose length is not fixed; "tsoa" has no definition even though frames with
// that id can be added.
TEST(FrameDefinitions, FieldsOfTheSystemsFrameKinds) {
    struct Case {
        const char* id;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"tit2", {"encoding encoding 1", "enctext content 0"}},
        {"tyer", {"encoding encoding 1", "enctext content 0"}},
        {"wpub", {"text content 0"}},
        {"wxxx", {"encoding encoding 1", "enctext desc 0", "text content 0"}},
        {"ipls", {"encoding encoding 1", "menctext content 0"}},
        {"comm",
         {"encoding encoding 1", "language language 3", "enctext desc 0", "fenctext content 0"}},
        {"apic",
         {"encoding encoding 1", "text mimetype 0", "number pictype 1", "enctext desc 0",
          "binary data 0"}},
        {"ufid", {"binary data 0"}},
    };
    for (const auto& c : cases) {
        const TFrameType* type = findFrameType(c.id);
        ASSERT_NE(type, nullptr) << c.id;
        std::vector<std::string> fields;
        for (const auto& field : type->fields) fields.push_back(describe(field));
        EXPECT_EQ(fields, c.fields) << c.id;
    }
    EXPECT_EQ(findFrameType("tsoa"), nullptr);
}

// A known frame gives its lower-case id, name and group end. The unknown TSOA frame gives an empty
// name and overwrites groupEnd with 0, and since it has no type, field writes to it leave its data
// empty.
TEST(FrameDefinitions, FrameTypeOfKnownAndUnknownFrames) {
    Tag tag;
    char id[5], name[32];
    int32_t groupEnd = 7;
    id3v2FrameType(id3v2AddFrame(tag, "TRCK"), id, name, &groupEnd);
    EXPECT_EQ(std::string(id) + "|" + name + "|" + std::to_string(groupEnd), "trck|Track #|-1");
    TID3v2Frame* unknown = id3v2AddFrame(tag, "TSOA");
    ASSERT_NE(unknown, nullptr);
    id3v2FrameType(unknown, id, name, &groupEnd);
    EXPECT_EQ(std::string(id) + "|" + name + "|" + std::to_string(groupEnd), "tsoa||0");
    EXPECT_EQ(frameData(unknown), "");  // no type, no data: its fields are out of reach
    id3v2SetStringField(unknown, "content", "x");
    EXPECT_EQ(frameData(unknown), "");
}

}  // namespace
}  // namespace sv::id3::test
