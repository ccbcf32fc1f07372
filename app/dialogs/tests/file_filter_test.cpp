// The filter text of the file dialogs as Qt name filters.
#include <gtest/gtest.h>

#include "app/dialogs/file_filter.h"
#include "app/dialogs/tests/dialog_fixture.h"

namespace sv::dialogs::test {
namespace {

TEST(FileFilter, PairsBecomeQtNameFilters) {
    const struct {
        const char* text;
        QStringList filters;
    } cases[] = {
        {"Playlists (*.m3u, *.pls)|*.m3u;*.pls|All files (*.*)|*.*",
         {"Playlists (*.m3u, *.pls) (*.m3u *.pls)", "All files (*.*) (*)"}},
        {"Bitmaps|*.bmp", {"Bitmaps (*.bmp)"}},
        {"Sound| *.wav ; ;*.flac |", {"Sound (*.wav *.flac)"}},
        {"|*.mp3", {"(*.mp3)"}},
        // A name whose pattern field is missing or unusable gives no filter.
        {"Lonely name", {}},
        {"Odd|*.a|Trailing name", {"Odd (*.a)"}},
        {"Spaces|*.a b;(x)|Ok|*.ok", {"Ok (*.ok)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFileFilter(QString::fromUtf8(c.text)), c.filters) << c.text;
}

TEST(FileFilter, TheSelectedFilterIsFoundByItsWholeTextOrItsName) {
    const QStringList filters = parseFileFilter("Playlists (*.m3u)|*.m3u|All files (*.*)|*.*");
    EXPECT_EQ(fileFilterIndex(filters, "Playlists (*.m3u) (*.m3u)"), 1);
    EXPECT_EQ(fileFilterIndex(filters, "All files (*.*)"), 2);
    EXPECT_EQ(fileFilterIndex(filters, "All files"), 0);
    EXPECT_EQ(fileFilterIndex(filters, ""), 0);
}

}  // namespace
}  // namespace sv::dialogs::test
