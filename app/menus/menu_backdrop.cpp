/*
 * Captures the screen under a menu once, in prepare, and blends each finished picture of its list
 * over that kept copy in compose, using the pixel functions of menu_fx. prepare has to run first:
 * it settles the effect, clamps the alpha settings to 0-255 and keeps the capture in
 * Format_ARGB32. compose does nothing while no capture is kept. A process-wide function set
 * through setBackgroundCapture replaces the real screen grab.
 */
#include "app/menus/menu_backdrop.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <span>

#include "app/menus/menu_compositor.h"
#include "app/menus/menu_effects.h"

namespace sv::app {

namespace {

BackgroundCapture& captureOverride() {
    static BackgroundCapture capture;
    return capture;
}

// Grabs from the screen that holds the area's centre, or from the primary screen when none does;
// with no screen at all the result is a null image, which prepare turns into no effect.
QImage captureScreen(const QRect& area) {
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // grabWindow(0) takes screen coordinates relative to the screen.
    const QPoint at = area.topLeft() - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), area.width(), area.height()).toImage();
}

std::span<uint32_t> words(QImage& image) {
    return {reinterpret_cast<uint32_t*>(image.bits()), size_t(image.sizeInBytes()) / 4};
}

std::span<const uint32_t> words(const QImage& image) {
    return {reinterpret_cast<const uint32_t*>(image.constBits()), size_t(image.sizeInBytes()) / 4};
}

}  // namespace

void setBackgroundCapture(BackgroundCapture capture) {
    captureOverride() = std::move(capture);
}

MenuEffect MenuBackdrop::prepare(const QRect& area, const MenuLook& look) {
    effect_ = look.effect;
    // Cleared first, so a capture from an earlier showing never survives a prepare that ends
    // without one.
    kept_ = QImage();
    alphaConst_ = clampedAlpha(look.alphaConst);
    alphaMain_ = clampedAlpha(look.alphaMain);
    alphaGrad_ = clampedAlpha(look.alphaGrad);
    texture_ =
        look.texture.isNull() ? QImage() : look.texture.convertToFormat(QImage::Format_ARGB32);
    if (effect_ == MenuEffect::None || area.isEmpty()) return effect_ = MenuEffect::None;
    if (effect_ == MenuEffect::DynamicUniform) {
        // With a manager running, effect 4 needs no capture; without one it becomes Uniform and
        // captures like effect 1.
        if (compositingManagerRunning()) return effect_;
        effect_ = MenuEffect::Uniform;
    }
    const QImage captured = captureOverride() ? captureOverride()(area) : captureScreen(area);
    // A capture of any other size than the area would not line up with the list's pixels, so it
    // counts as failed.
    if (captured.isNull() || captured.size() != area.size()) return effect_ = MenuEffect::None;
    kept_ = captured.convertToFormat(QImage::Format_ARGB32);
    return effect_;
}

void MenuBackdrop::compose(QImage& picture) const {
    if (kept_.isNull() || picture.isNull()) return;
    if (effect_ != MenuEffect::Uniform && effect_ != MenuEffect::Gradient &&
        effect_ != MenuEffect::Texture)
        return;
    // The list paints at the screen's pixel ratio; the kept copy follows it.
    QImage background =
        picture.size() == kept_.size()
            ? kept_.copy()
            : kept_.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
    QImage menu = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = menu.width(), height = menu.height();
    // Rows of a Format_ARGB32 image are whole words with no padding.
    switch (effect_) {
        case MenuEffect::Uniform:
            menu_fx::blendUniform(words(std::as_const(menu)), words(background), alphaConst_);
            break;
        case MenuEffect::Gradient:
            menu_fx::gradientAlpha(words(menu), width, height, alphaGrad_, alphaMain_);
            // blendByAlpha reads the alpha bytes that gradientAlpha has just written into `menu`,
            // so the two have to run in this order.
            menu_fx::blendByAlpha(words(std::as_const(menu)), words(background));
            break;
        default: {
            // A null texture_ gives width and height 0, which textureAlpha treats as no texture,
            // making every pixel opaque so that the menu fully covers the capture.
            const menu_fx::Texture texture{words(texture_), texture_.width(), texture_.height()};
            menu_fx::textureAlpha(words(menu), width, height, texture, alphaGrad_, alphaMain_);
            menu_fx::blendByAlpha(words(std::as_const(menu)), words(background));
            break;
        }
    }
    // The result covers the menu: opaque whatever the capture's alpha was.
    for (uint32_t& pixel : words(background)) pixel |= 0xFF000000u;
    const qreal ratio = picture.devicePixelRatio();
    picture = background.convertToFormat(picture.format());
    picture.setDevicePixelRatio(ratio);
}

}  // namespace sv::app
