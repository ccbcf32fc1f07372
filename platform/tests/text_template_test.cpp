// Placeholder templates: what counts as a placeholder, and filling in.
#include "platform/text_template.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// placeholdersOf lists the letter after each single "%" in order. "%%" is a literal percent, and a
// "%" followed by a space, a digit or nothing stays as text. Filling shows "%n" consumes no
// argument and outputs nothing: "%n%s%s" with A, B gives "AB".
TEST(Format, PlaceholdersAndFilling) {
    const struct {
        const char* pattern;
        const char* letters;
        const char* filled;  // with "A", "B"
    } cases[] = {
        {"Save %s?", "s", "Save A?"},
        {"%d of %s", "ds", "A of B"},
        {"100%% done", "", "100% done"},
        {"50% off", "", "50% off"},
        {"end %", "", "end %"},
        {"%n%s%s", "nss", "AB"},
        {"%%s", "", "%s"},
        {"%1", "", "%1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeholdersOf(c.pattern), c.letters) << c.pattern;
        EXPECT_EQ(fillTemplate(c.pattern, {"A", "B"}), c.filled) << c.pattern;
    }
    // The translated pattern is used only when its placeholder letters match the fallback's; two
    // %s against one, or %n against none, selects the fallback.
    EXPECT_EQ(templateToUse("Сохранить %s?", "Save %s?"), "Сохранить %s?");
    EXPECT_EQ(templateToUse("%s %s", "Save %s?"), "Save %s?");
    EXPECT_EQ(templateToUse("%n", "none"), "none");
}

}  // namespace
}  // namespace sv
