// The engine's language unit behind setEngineLang: the switch reaches the
// engine's own texts, also while engine threads look texts up.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"
#include "tests/support/temp_dir.h"

namespace sv::engine {
namespace {

namespace fs = std::filesystem;

// Loads a ru translation from a temp folder, then falls back with null arguments. It then flips
// between ru and en 100 times while four threads look the same text up; any lookup that is neither
// complete text counts as wrong.
TEST(EngineLanguage, SetEngineLangSwitchesWhileEngineThreadsLookUp) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "ru");
    test::writeFile(dir.file("ru/engine.dat"), "Decoder=Декодер\r\n");
    const std::string folder = dir.path().string();

    setEngineLang(folder.c_str(), "ru", "engine.dat");
    EXPECT_EQ(localize("Decoder###Decoder"), "Декодер");
    // Null arguments return lookups to the untranslated text.
    setEngineLang(nullptr, nullptr, nullptr);
    EXPECT_EQ(localize("Decoder###Decoder"), "Decoder");

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop.load()) {
                const std::string text = localize("Decoder###Decoder");
                if (text != "Decoder" && text != "Декодер") ++wrong;
            }
        });
    // Only ru/engine.dat exists in the folder, so "en" yields the untranslated text.
    for (int i = 0; i < 100; ++i) setEngineLang(folder.c_str(), i % 2 ? "en" : "ru", "engine.dat");
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    setEngineLang("", "en", "");
    // Switching languages only reads the file; its content stays unchanged.
    EXPECT_EQ(test::readFile(dir.file("ru/engine.dat")), "Decoder=Декодер\r\n");
}

}  // namespace
}  // namespace sv::engine
