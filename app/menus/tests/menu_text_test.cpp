// The menu text language, line by line.
#include <gtest/gtest.h>

#include "app/menus/menu_text.h"

namespace sv::app {
namespace {

// The fields default to false, so most cases name only a caption and a command.
struct Expected {
    const char* caption;
    const char* command;
    bool isSubmenu = false, hasSubmenu = false, checked = false;
};

TEST(MenuText, EachLineIsAnItem) {
    const struct Case {
        const char* what;
        const char* text;
        std::vector<Expected> items;
    } cases[] = {
        {"a localisable caption and a submenu",
         "MnuTools###Tools|\\toolsmenu",
         {{"Tools", "toolsmenu", true}}},
        {"a command that offers a submenu",
         "FavOpenAll###Open all|/open3:/music/a.m3u",
         {{"Open all", "open3:/music/a.m3u", false, true}}},
        {"marks in their order",
         "A|\\/*x\nB|*/y\nC|/*z",
         {{"A", "x", true, true, true},
          {"B", "/y", false, false, true},
          {"C", "z", false, true, true}}},
        {"a plain caption, a separator, every line break",
         "Plain|play\r\n\rLast|stop\r",
         {{"Plain", "play"}, {"", ""}, {"Last", "stop"}}},
        {"no bar: no caption, the whole line is the command", "play2", {{"", "play2"}}},
        {"a bar first: no caption", "|stop", {{"", "stop"}}},
        {"only the first bar divides", "A|b|c", {{"A", "b|c"}}},
        {"a bar alone: a separator", "|", {{"", ""}}},
        {"'/' before '\\' leaves the backslash in the command",
         "A|/\\x\nB|*\\y",
         {{"A", "\\x", false, true}, {"B", "\\y", false, false, true}}},
        {"LF then CR is two breaks", "A|a\n\rB|b", {{"A", "a"}, {"", ""}, {"B", "b"}}},
        {"a keyed caption shows its default",
         "MnuEq###Equalizer/Mixer...|eq\n###Bare|bare",
         {{"Equalizer/Mixer...", "eq"}, {"Bare", "bare"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto items = parseMenuText(QString::fromUtf8(c.text));
        // Stops this case if the count differs, before items is indexed past its end.
        ASSERT_EQ(items.size(), c.items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->caption.toStdString(), c.items[i].caption) << i;
            EXPECT_EQ(items[i]->command.toStdString(), c.items[i].command) << i;
            EXPECT_EQ(items[i]->isSubmenu, c.items[i].isSubmenu) << i;
            EXPECT_EQ(items[i]->hasSubmenu, c.items[i].hasSubmenu) << i;
            EXPECT_EQ(items[i]->checked, c.items[i].checked) << i;
        }
    }
}

}  // namespace
}  // namespace sv::app
