/*
 * Builds a scratch skin installation for tests. SkinHome makes a unique temporary folder holding a
 * skins subfolder, writes descriptions and BMP files under it, and deletes the whole tree when
 * destroyed. skinFromText writes a description into such a folder, runs it through the line reader
 * and the skin builder, and returns the result.
 */
#include "app/skin/tests/skin_fixture.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/skin/skin_lines.h"

namespace sv::skin::test {

namespace fs = std::filesystem;

// argc and argv are static because QGuiApplication keeps references to them for its lifetime.
// Passing 0 to setenv keeps a platform the caller already chose.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "app_skin_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
}

SkinHome::SkinHome() {
    std::string pattern = (fs::temp_directory_path() / "skin-home-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, hence a writable buffer.
    home_ = mkdtemp(pattern.data());
    fs::create_directories(skins());
}

SkinHome::~SkinHome() {
    std::error_code error;
    // Uses the error_code overload so that cleanup never throws from the destructor.
    fs::remove_all(home_, error);
}

std::string SkinHome::write(const std::string& relative, std::string_view text) const {
    const fs::path file = fs::path(skins()) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

std::string SkinHome::writeBitmap(const std::string& relative, int width, int height,
                                  QRgb color) const {
    const fs::path file = fs::path(skins()) / relative;
    fs::create_directories(file.parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(QString::fromStdString(file.string()), "BMP");
    return file.string();
}

void SkinHome::writeMainSkin(const std::string& name, std::string_view description) const {
    write(name + "/main.skn", description);
    writeBitmap(name + "/main.bmp", 40, 20);
    write(name + "/mini/main.skn", description);
    writeBitmap(name + "/mini/main.bmp", 30, 10);
}

SkinLoadResult skinFromText(std::string_view text, QImage bitmap) {
    // The home exists only for this call: the text is written there so its path and skins folder
    // are real, then everything is removed once the skin is built.
    const SkinHome home;
    const std::string path = home.write("test.skn", text);
    return buildSkin(descriptionLines(std::string(text), path, home.skins()), std::move(bitmap));
}

}  // namespace sv::skin::test
