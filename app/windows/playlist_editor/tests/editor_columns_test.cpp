// The editor's column texts from real playlist lines: the time and size
// formats at their boundaries, the tag keys of the information text, and the
// caption's fallback to the quick description.
#include <gtest/gtest.h>

#include "app/windows/playlist_editor/editor_columns.h"
#include "engine/playlist_ptr.h"

namespace {

using sv::app::editorColumnText;

// Zero and negative times show nothing. Partial seconds are dropped (999 ms gives "0:00"), and
// hours appear from 3 600 000 ms.
TEST(EditorColumns, TimesAroundAnHour) {
    const struct {
        int32_t milliseconds;
        const char* text;
    } cases[] = {
        {0, ""},
        {-5000, ""},
        {999, "0:00"},
        {65'000, "1:05"},
        {3'599'999, "59:59"},
        {3'600'000, "1:00:00"},
        {3'661'000, "1:01:01"},
        {36'000'000, "10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sv::app::formatEditorTime(c.milliseconds), c.text) << c.milliseconds;
}

// Sizes of 1024 KB and up show in MB with one decimal: 1536 gives "1.5 MB".
TEST(EditorColumns, SizesInKilobytesBelow1024ThenMegabytes) {
    const struct {
        int32_t kb;
        const char* text;
    } cases[] = {{0, ""},           {-1, ""},         {1, "1 KB"},
                 {1023, "1023 KB"}, {1024, "1.0 MB"}, {1536, "1.5 MB"}};
    for (const auto& c : cases) EXPECT_EQ(sv::app::formatEditorSize(c.kb), c.text) << c.kb;
}

// The first line has no description, so its caption is the file name without folder and extension,
// and track=0 shows nothing. The second line's description becomes its caption.
TEST(EditorColumns, LineTextsFromRecordAndInformation) {
    sv::PlaylistPtr pl(createPlaylist(0));
    PlLine file{};
    file.time = 3'725'000;
    file.sizeKB = 2048;
    plAddLine(pl.get(), &file, "/music/Band - Song.mp3", "",
              "format=MPEG 1 Layer 3\ntitle=Song\nartist=Band\nalbum=Live\nyear=1999\ntrack=0");
    PlLine described{};
    described.sizeKB = 12;
    plAddLine(pl.get(), &described, "/music/other.ogg", "My own words", "track=7\ntitle=");

    // Columns in order: caption, time, format, size, title, artist, album, year, track.
    const char* first[] = {"Band - Song", "1:02:05", "MPEG 1 Layer 3", "2.0 MB", "Song",
                           "Band",        "Live",    "1999",           ""};
    for (int column = 0; column < sv::app::kEditorColumnCount; ++column)
        EXPECT_EQ(editorColumnText(pl.get(), 0, column), first[column]) << column;

    const char* second[] = {"My own words", "", "", "12 KB", "", "", "", "", "7"};
    for (int column = 0; column < sv::app::kEditorColumnCount; ++column)
        EXPECT_EQ(editorColumnText(pl.get(), 1, column), second[column]) << column;

    // Out of range asks nothing of the engine.
    EXPECT_EQ(editorColumnText(pl.get(), 2, 0), "");
    EXPECT_EQ(editorColumnText(pl.get(), -1, 0), "");
    EXPECT_EQ(editorColumnText(pl.get(), 0, 9), "");
    EXPECT_EQ(editorColumnText(pl.get(), 0, -1), "");
}

}  // namespace
