// What editors put on a drag and take from a drop: the uri-list both ways
// and the private block's checks against made-up or stale blocks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/windows/playlist_editor/editor_drag_data.h"

namespace {

using sv::app::decodeUriList;
using sv::app::encodeUriList;
using Names = std::vector<std::string>;

TEST(EditorDragData, DragOutListsLocalFilesAsFileUrlsAndUrlsAsTheyAre) {
    const Names names = {
        "/music/My Band/01 a&b.mp3",
        "/music/\xC3\xA9t\xC3\xA9 100%.ogg",
        "http://radio.example/stream?x=1",
        "CD:\\1a2b3c4d\\track01.cda",  // the program's own forms mean nothing outside
        "D:\\track05.cda",
        "relative/name.mp3",
        "",
    };
    EXPECT_EQ(encodeUriList(names),
              "file:///music/My%20Band/01%20a%26b.mp3\r\n"
              "file:///music/%C3%A9t%C3%A9%20100%25.ogg\r\n"
              "http://radio.example/stream?x=1\r\n");
    // What goes out comes back as the same names.
    EXPECT_EQ(decodeUriList(encodeUriList(names)), Names(names.begin(), names.begin() + 3));
    EXPECT_EQ(encodeUriList({}), "");
}

TEST(EditorDragData, DroppedUriListsAreDecodedAndCheckedLineByLine) {
    const std::string longName = "/" + std::string(258, 'x');  // 259 bytes: still fits
    const std::string tooLong = "/" + std::string(259, 'x');   // 260 bytes
    const std::string text =
        "# a comment\r\n"
        "file:///music/a%20b.mp3\r\n"
        "\r\n"
        "FILE://localhost/music/c.mp3\n"
        "https://example.org/a%20b.mp3\n"
        "file://otherhost/music/d.mp3\n"   // another machine's file
        "file:///music/bad%2.mp3\n"        // a broken escape
        "file:///music/two%0Alines.mp3\n"  // a name that is two lines
        "/music/not-a-uri.mp3\n"
        "file://" +
        longName +
        "\n"
        "file://" +
        tooLong +
        "\n"
        "http://example.org/" +
        std::string(250, 'y') +
        "\n"
        "file:///music/last.mp3";  // no line end
    EXPECT_EQ(decodeUriList(text),
              (Names{"/music/a b.mp3", "/music/c.mp3", "https://example.org/a%20b.mp3", longName,
                     "/music/last.mp3"}));
    EXPECT_TRUE(decodeUriList("").empty());
    EXPECT_TRUE(decodeUriList("\r\n\n#\n").empty());
}

TEST(EditorDragData, PrivateBlocksAreTakenOnlyFromOurEditorsWithinTheirLines) {
    constexpr int32_t kToken = 0x5EC12E7;
    const std::map<int32_t, int32_t> linesOf = {{3, 10}, {4, 0}};
    const auto lineCountOf = [&](int32_t editor) {
        const auto found = linesOf.find(editor);
        return found == linesOf.end() ? -1 : found->second;
    };
    const auto accept = [&](const std::vector<std::byte>& block) {
        return sv::app::acceptEditorDragBlock(block, kToken, lineCountOf);
    };
    const auto block = [](int32_t editor, int32_t token, int32_t first) {
        return sv::controls::encodeEditorDragRecord({editor, token, first});
    };

    const auto good = accept(block(3, kToken, 9));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->editorId, 3);
    EXPECT_EQ(good->firstSelected, 9);
    EXPECT_TRUE(accept(block(3, kToken, 0)));

    std::vector<std::byte> shorter = block(3, kToken, 1);
    shorter.pop_back();
    std::vector<std::byte> longer = block(3, kToken, 1);
    longer.push_back(std::byte{0});
    std::vector<std::byte> wrongMagic = block(3, kToken, 1);
    wrongMagic[7] = std::byte{'X'};
    const std::vector<std::vector<std::byte>> refused = {
        {},
        shorter,
        longer,
        wrongMagic,
        block(3, kToken + 1, 1),  // another process's editor, or a guess
        block(3, 0, 1),
        block(5, kToken, 1),   // no such editor
        block(3, kToken, 10),  // past the editor's lines
        block(3, kToken, -1),  // nothing selected
        block(4, kToken, 0),   // an editor without lines
    };
    for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_FALSE(accept(refused[i])) << i;
    EXPECT_FALSE(sv::app::acceptEditorDragBlock(block(3, kToken, 1), kToken, nullptr));
}

}  // namespace
