// Host facts: the XDG folders as the environment sets them, names, own path.
#include "platform/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace sv {
namespace {

// Sets or unsets a variable for the scope and puts the old value back.
class ScopedVariable {
  public:
    // Saves the current value before changing it. If the variable was unset, old_ stays empty, so
    // the destructor unsets it rather than setting it to an empty string.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Copying is deleted because a copy would restore the old value a second time.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// One row per XDG base folder: the variable, the function that reads it, and the default under
// HOME that applies when the variable is unset or not absolute.
struct XdgFolder {
    const char* variable;
    std::string (*function)();
    const char* underHome;
};

const std::vector<XdgFolder> kXdgFolders = {
    {"XDG_CONFIG_HOME", xdgConfigHome, "/.config"},
    {"XDG_DATA_HOME", xdgDataHome, "/.local/share"},
    {"XDG_STATE_HOME", xdgStateHome, "/.local/state"},
    {"XDG_CACHE_HOME", xdgCacheHome, "/.cache"},
};

class HostTest : public ::testing::Test {
  protected:
    sv::test::TempDir home;
    // Declared after home, so the folder exists before HOME points at it. Destroyed first, so HOME
    // is restored before the folder is removed.
    ScopedVariable homeVariable{"HOME", home.path().c_str()};
};

TEST_F(HostTest, XdgFoldersFollowTheirVariableWhenAbsolute) {
    for (const auto& folder : kXdgFolders) {
        SCOPED_TRACE(folder.variable);
        const std::string absolute = home.file("elsewhere");
        {
            ScopedVariable set(folder.variable, absolute.c_str());
            EXPECT_EQ(folder.function(), absolute);
        }
        // As the XDG base directory rule requires, a relative or empty value is ignored and the
        // default under HOME is used.
        for (const char* ignored : {"relative/dir", ""}) {
            ScopedVariable set(folder.variable, ignored);
            EXPECT_EQ(folder.function(), home.path().string() + folder.underHome);
        }
        ScopedVariable unset(folder.variable, nullptr);
        EXPECT_EQ(folder.function(), home.path().string() + folder.underHome);
    }
}

TEST_F(HostTest, RuntimeFolderHasNoDefault) {
    {
        ScopedVariable set("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(xdgRuntimeDir(), "/run/user/1000");
    }
    {
        // A relative runtime folder is refused. With no usable value the answer is empty, since no
        // default is made up.
        ScopedVariable set("XDG_RUNTIME_DIR", "run/user");
        EXPECT_EQ(xdgRuntimeDir(), "");
    }
    ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(xdgRuntimeDir(), "");
}

TEST_F(HostTest, HomeFollowsTheVariable) {
    EXPECT_EQ(homeFolder(), home.path().string());
}

TEST(HostFactsTest, EnvironmentFallsBackWhenUnsetOrEmpty) {
    const char* name = "SONVEL_HOST_TEST_VARIABLE";
    {
        ScopedVariable unset(name, nullptr);
        // environmentOr treats an empty value the same as an unset one.
        EXPECT_EQ(environmentOr(name, "fallback"), "fallback");
    }
    {
        ScopedVariable empty(name, "");
        EXPECT_EQ(environmentOr(name, "fallback"), "fallback");
    }
    ScopedVariable set(name, "value");
    EXPECT_EQ(environmentOr(name, "fallback"), "value");
}

TEST(HostFactsTest, NamesTheUserTheHostAndTheProgram) {
    EXPECT_FALSE(userName().empty());
    const std::string host = hostName();
    EXPECT_FALSE(host.empty());
    // The host name must have no domain part.
    EXPECT_EQ(host.find('.'), std::string::npos);
    const std::string program = executablePath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    // executablePath must give the absolute path of the running test binary.
    EXPECT_TRUE(program.ends_with("/platform_path_test")) << program;
}

}  // namespace
}  // namespace sv
