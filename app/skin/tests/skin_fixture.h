// A throw-away installation for skin tests: HOME with a skins folder, and
// helpers that write descriptions and bitmaps into it.
#pragma once

#include <QImage>
#include <string>
#include <string_view>

#include "app/skin/skin_reader.h"

namespace sv::skin::test {

// Makes sure a QGuiApplication exists (fonts need one); offscreen platform.
void ensureGuiApplication();

class SkinHome {
  public:
    SkinHome();
    ~SkinHome();
    SkinHome(const SkinHome&) = delete;
    SkinHome& operator=(const SkinHome&) = delete;

    const std::string& home() const { return home_; }
    std::string skins() const { return home_ + "/skins"; }
    // Writes text to skins/<relative>, making its folders; returns the path.
    std::string write(const std::string& relative, std::string_view text) const;
    // Saves a BMP of the given size and colour to skins/<relative>.
    std::string writeBitmap(const std::string& relative, int width, int height,
                            QRgb color = 0xff000000) const;
    // A complete skin folder: main.skn/main.bmp and mini/main.skn/main.bmp.
    void writeMainSkin(const std::string& name,
                       std::string_view description = "shape=full\n") const;

  private:
    std::string home_;
};

// A skin built from description text (read as skins/test.skn of a home
// that has none of its includes) over a bitmap.
SkinLoadResult skinFromText(std::string_view text, QImage bitmap = QImage());

}  // namespace sv::skin::test
