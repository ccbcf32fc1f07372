// Library: loading a module, finding its names, and when it is unloaded.
#include "platform/library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace sv {
namespace {

using AnswerFunction = int();

// Asks the loader without loading: RTLD_NOLOAD only finds a module already in.
bool moduleIsLoaded() {
    void* handle = dlopen(TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(moduleIsLoaded()) << "a test left the module loaded"; }
};

TEST_F(LibraryTest, CallsAFunctionAndMissesUnknownNames) {
    std::string error;
    auto library = Library::open(TEST_MODULE_PATH, &error);
    ASSERT_TRUE(library) << error;
    EXPECT_EQ(library->path(), TEST_MODULE_PATH);
    auto* answer = library->function<AnswerFunction>("svTestModuleAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(library->symbol("svNoSuchFunction"), nullptr);
    EXPECT_EQ(library->symbol(nullptr), nullptr);
}

TEST_F(LibraryTest, ReportsWhyAModuleCannotBeLoaded) {
    sv::test::TempDir dir;
    const std::string notAModule = dir.file("text.so");
    sv::test::writeFile(notAModule, "plain text, not a module");
    for (const std::string& path : {dir.file("missing.so"), notAModule}) {
        std::string error;
        EXPECT_EQ(Library::open(path, &error), std::nullopt) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(Library::open(path), std::nullopt);  // no error text asked for
    }
}

TEST_F(LibraryTest, StaysLoadedWhileAnOwnerLivesAndUnloadsAfterTheLast) {
    auto first = Library::open(TEST_MODULE_PATH, nullptr);
    ASSERT_TRUE(first);
    auto* answer = first->function<AnswerFunction>("svTestModuleAnswer");

    Library second = std::move(*first);
    first.reset();
    EXPECT_TRUE(moduleIsLoaded());
    EXPECT_EQ(answer(), 42);

    auto other = Library::open(TEST_MODULE_PATH, nullptr);
    ASSERT_TRUE(other);
    Library third = std::move(*other);  // a second handle to the same module
    third = std::move(second);          // closes the second handle, takes the first
    EXPECT_FALSE(second.isLoaded());
    EXPECT_EQ(second.symbol("svTestModuleAnswer"), nullptr);
    EXPECT_TRUE(moduleIsLoaded());
    EXPECT_EQ(third.function<AnswerFunction>("svTestModuleAnswer")(), 42);

    { Library last = std::move(third); }
    EXPECT_FALSE(moduleIsLoaded());
}

TEST_F(LibraryTest, ReleasedModuleOutlivesItsObject) {
    {
        auto library = Library::open(TEST_MODULE_PATH, nullptr);
        ASSERT_TRUE(library);
        library->release();
        EXPECT_EQ(library->function<AnswerFunction>("svTestModuleAnswer")(), 42);
    }
    EXPECT_TRUE(moduleIsLoaded());

    // Drop the released reference so the other tests start from an unloaded module.
    void* handle = dlopen(TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    dlclose(handle);
    dlclose(handle);
    EXPECT_FALSE(moduleIsLoaded());
}

}  // namespace
}  // namespace sv
