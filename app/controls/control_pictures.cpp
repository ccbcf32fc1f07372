/*
 * Reads the control pictures from the resource archive once, either on the first request or on an
 * explicit load, and keeps them in a function-local optional that later calls return. Each picture
 * is read by name and its magenta pixels are made transparent. The required pictures that are
 * missing are reported together, in one line on the debug output.
 */
#include "app/controls/control_pictures.h"

#include <QCoreApplication>
#include <filesystem>
#include <optional>

#include "app/skin/resource_archive.h"
#include "platform/debug_output.h"

namespace sv::controls {

namespace {

std::optional<ControlPictures>& shared() {
    // Empty until the first load. A later loadControlPictures assigns into it, so references
    // returned earlier stay valid and see the new set.
    static std::optional<ControlPictures> pictures;
    return pictures;
}

QPixmap keyed(const app::ResourceArchive& archive, std::string_view name) {
    QImage image = archive.image(name);
    // A null image gives a null pixmap, which the controls take as a request to draw a plain
    // shape.
    if (image.isNull()) return {};
    // ARGB32 gives every pixel an alpha byte and lets each scan line be read as QRgb values.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(255, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) == (key & 0xffffff)) line[x] = 0;
    }
    return QPixmap::fromImage(image);
}

ControlPictures readPictures(const std::string& archivePath) {
    ControlPictures pictures;
    app::ResourceArchive archive;
    std::error_code error;
    // A missing archive is a normal installation without pictures; open()
    // reports only archives that are there and damaged.
    if (std::filesystem::exists(archivePath, error)) archive.open(archivePath);
    pictures.archiveFound = archive.isOpen();
    // These five may be absent without any report.
    pictures.button = keyed(archive, "controls\\button.bmp");
    pictures.exclam = keyed(archive, "misc\\exclam.bmp");
    pictures.error = keyed(archive, "misc\\error.bmp");
    pictures.info = keyed(archive, "misc\\info.bmp");
    pictures.confirm = keyed(archive, "misc\\confirm.bmp");

    std::string missing;
    auto required = [&](QPixmap& pixmap, const char* name) {
        pixmap = keyed(archive, name);
        // Names are joined with commas, so two missing give "controls\check.bmp,
        // controls\knob.bmp".
        if (pixmap.isNull()) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    required(pictures.check, "controls\\check.bmp");
    required(pictures.knob, "controls\\knob.bmp");
    required(pictures.sliderBk, "controls\\slider_bk.bmp");
    required(pictures.sliderTh, "controls\\slider_th.bmp");
    required(pictures.sliderBkh, "controls\\slider_bkh.bmp");
    required(pictures.sliderThh, "controls\\slider_thh.bmp");
    if (!missing.empty())
        debugLinef("Control pictures missing from %s: %s; drawing plain shapes instead",
                   archivePath.c_str(), missing.c_str());
    return pictures;
}

}  // namespace

const ControlPictures& controlPictures() {
    // A first call with no earlier load finds the archive from the program's own path.
    if (!shared())
        shared() = readPictures(
            app::resourceArchivePath(QCoreApplication::applicationFilePath().toStdString()));
    return *shared();
}

void loadControlPictures(const std::string& archivePath) {
    shared() = readPictures(archivePath);
}

}  // namespace sv::controls
