// The module listing over the test module libraries (engine/vis/tests):
// file-name order, getter order, libraries without the export or with a
// faulting getter left out, a getter that never ends bounded; and the rule
// for module names that come from commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/vis_modules.h"
#include "platform/debug_output.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder with an empty "vis" folder in it. install copies a
// library built into TEST_VIS_MODULES into that folder under any chosen name, so one build can
// appear under several names and extensions.
class VisModuleFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        sv::setDebugLogPath("");
        fs::create_directories(folder());
    }
    std::string folder() const { return dir_.file("vis"); }
    void install(const std::string& built, const std::string& as) const {
        fs::copy_file(std::string(TEST_VIS_MODULES) + "/" + built, folder() + "/" + as);
    }
    sv::test::TempDir dir_;
};

// Flattens each module to "file,index,description", so a whole listing can be compared as one
// vector.
std::vector<std::string> summary(const std::vector<sv::app::VisModule>& modules) {
    std::vector<std::string> lines;
    for (const auto& module : modules)
        lines.push_back(module.file + "," + std::to_string(module.index) + "," +
                        module.description);
    return lines;
}

// Only b_copy.DLL and two_modules.dll should be listed. a_plain_library.dll lacks the getter
// export, c_crashing.dll faults, the .so file has the wrong extension, d_folder.dll is a folder
// and e_text.dll cannot be loaded.
TEST_F(VisModuleFolder, ListsEveryModuleOfEveryModuleLibraryInOrder) {
    install("two_modules.dll", "two_modules.dll");
    install("two_modules.dll", "b_copy.DLL");
    install("not_a_module.dll", "a_plain_library.dll");
    install("crashing_getter.dll", "c_crashing.dll");
    install("two_modules.dll", "two_modules.so");  // not a "*.dll" file
    fs::create_directories(folder() + "/d_folder.dll");
    sv::test::writeFile(folder() + "/e_text.dll", "not a library");

    // The ".DLL" upper case still matches, because the extension test ignores case. b_copy.DLL
    // comes first because the names are sorted by bytes and 'b' is before 't'.
    EXPECT_EQ(summary(sv::app::listVisModules(folder())),
              (std::vector<std::string>{
                  "b_copy.DLL,0,Test module one", "b_copy.DLL,1,Test module two",
                  "two_modules.dll,0,Test module one", "two_modules.dll,1,Test module two"}));
    // A folder that does not exist gives an empty list rather than throwing, since the iteration
    // uses an error_code.
    EXPECT_TRUE(sv::app::listVisModules(dir_.file("missing")).empty());
}

// The listing stops at the 256-module limit, so the indices run from 0 to 255. Each description is
// cut to 255 bytes when no terminator is found before that.
TEST_F(VisModuleFolder, AGetterThatNeverEndsIsBoundedAndItsTextsCut) {
    install("endless_getter.dll", "endless.dll");
    auto modules = sv::app::listVisModules(folder());
    ASSERT_EQ(modules.size(), 256u);
    EXPECT_EQ(modules.back().index, 255);
    EXPECT_EQ(modules.front().description, std::string(255, 'x'));
}

TEST_F(VisModuleFolder, OnlyAPlainNameOfAFileInTheFolderNamesAModule) {
    install("two_modules.dll", "two_modules.dll");
    fs::create_directories(folder() + "/sub.dll");
    // For a 40-byte folder the name is 218 'n's, because 40 + 1 + 218 = 259. That is the longest
    // path accepted, since a full path of 260 bytes or more is refused.
    const std::string room(259 - folder().size() - 1, 'n');  // folder + '/' + name = 259 bytes
    sv::test::writeFile(folder() + "/" + room, "");
    sv::test::writeFile(folder() + "/" + room + "n", "");
    // The file is created outside the folder so that "../x.so" names a real file and is refused
    // for its separator, not for being missing.
    sv::test::writeFile(dir_.file("x.so"), "");

    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"two_modules.dll", true},
        {room, true},
        {room + "n", false},  // 260 bytes with the folder: no room for the terminator
        {"../x.so", false},
        {"a/b", false},
        {"two_modules.dll/", false},
        {"..\\x.so", false},
        {".", false},
        {"..", false},
        {"", false},
        {std::string(300, 'a'), false},
        {"missing.dll", false},
        {"sub.dll", false},
        {std::string("two_modules.dll\0.txt", 20), false},
        {folder() + "/two_modules.dll", false},
    };
    // Each case is streamed with its name, so a failing case shows which name broke the rule. The
    // 20-byte name is refused for its NUL byte, the absolute path for its separators, "sub.dll"
    // for being a folder and the 300 'a's for their length.
    for (const auto& c : cases)
        EXPECT_EQ(sv::app::isVisModuleName(folder(), c.name), c.accepted) << c.name;
}

}  // namespace
