// Reading one control from its block. The order matters where defaults
// depend on each other: the kind on the actions, the fill on the kind, the
// state looks on the fill, and the default bitmap sources on the shape.
#include "app/skin/skin_control.h"

namespace sv::skin {

namespace {

void readShape(TSkinCtl& ctl, const std::string& value, SkinTokenizer& tokenizer) {
    // "none" or an empty value gives an all-zero rectangle. "full" anchors the second corner at
    // offset 0 from the far edges, so it covers the whole layout. "polygon" reads pairs after the
    // word: 7 or 8 tokens both give 3 points. Anything else is read as two anchored corners from
    // tokens 1–4.
    const SkinTokens& tokens = tokenizer.tokens(value);
    const std::string_view word = tokenAt(tokens, 0);
    if (value.empty() || word == "none") {
        ctl.rect = {};
    } else if (word == "full") {
        ctl.rect = {{0, 0, false, false}, {0, 0, true, true}};
    } else if (word == "polygon") {
        ctl.shape = SkinShape::polygon;
        ctl.points = readAnchoredPoints(tokens, 1, (tokens.size() - 1) / 2);
    } else {
        ctl.rect = {readAnchoredPoint(tokens, 1), readAnchoredPoint(tokens, 3)};
    }
}

void readKind(TSkinCtl& ctl) {
    // The kind is first guessed from the actions: both onaction and offaction make a state button,
    // otherwise any action makes a button. Because action1 falls back to action and action falls
    // back to name, a control with only `name` becomes a button.
    if (!ctl.onaction.empty() && !ctl.offaction.empty())
        ctl.kind = SkinCtlKind::statebutton;
    else if (!ctl.action.empty() || !ctl.action1.empty())
        ctl.kind = SkinCtlKind::button;
    else
        ctl.kind = SkinCtlKind::simple;
    // A recognised `type` overrides the guess; an unknown or missing one keeps it.
    const std::string type = ctl.value("type");
    if (type == "simple") ctl.kind = SkinCtlKind::simple;
    if (type == "button") ctl.kind = SkinCtlKind::button;
    if (type == "statebutton") ctl.kind = SkinCtlKind::statebutton;
    if (type == "header") ctl.kind = SkinCtlKind::header;
    if (type == "control") ctl.kind = SkinCtlKind::control;
}

void readFill(TSkinCtl& ctl) {
    const std::string fill = ctl.value("fill");
    // Without a valid `fill`, controls of kind `control` paint nothing and every other kind takes
    // bitmap pieces, which is why readKind must run before this.
    if (fill == "none")
        ctl.fill = SkinFill::none;
    else if (fill == "color")
        ctl.fill = SkinFill::color;
    else if (fill == "bitmap")
        ctl.fill = SkinFill::bitmap;
    else if (fill == "gradient")
        ctl.fill = SkinFill::gradient;
    else
        ctl.fill = ctl.kind == SkinCtlKind::control ? SkinFill::none : SkinFill::bitmap;
}

constexpr std::array<const char*, 4> kStateKeys = {"normal", "hilite", "down", "hilitedown"};

// The control's shape on the bitmap, as drawn like the window at its default
// size: a polygon by the bounding box of its points.
SkinRect shapeOnBitmap(const TSkinCtl& ctl, const SkinSourceDefaults& defaults) {
    // The shape is resolved against a rectangle of the bitmap's size, so a far-anchored corner
    // counts from the bitmap's right or bottom edge.
    const SkinRect bitmap = clientRect(defaults.bitmapWidth, defaults.bitmapHeight);
    if (ctl.shape == SkinShape::polygon) return boundingBox(resolve(ctl.points, bitmap));
    return resolve(ctl.rect, bitmap);
}

void readSources(TSkinCtl& ctl, const SkinSourceDefaults& defaults, SkinTokenizer& tokenizer) {
    std::array<std::optional<SkinSource>, 4> given;
    for (size_t state = 0; state < 4; ++state) {
        const std::string value = ctl.value(kStateKeys[state]);
        if (value.empty()) continue;
        const SkinTokens& tokens = tokenizer.tokens(value);
        // Four numbers give a full source rectangle. Anything else is read as a top-left point,
        // stored as a zero-size rectangle flagged position-only.
        if (tokens.size() == 4) {
            given[state] = SkinSource{readRect(tokens, 0), false};
        } else {
            const QPoint at = readPoint(tokens, 0);
            given[state] = SkinSource{{at.x(), at.y(), at.x(), at.y()}, true};
        }
    }
    // With no `normal` key, the control's own area on the bitmap is the piece it shows.
    const SkinSource normal = given[0].value_or(SkinSource{shapeOnBitmap(ctl, defaults), false});
    auto moved = [&normal](QPoint offset) {
        // Derived states keep the normal source's position-only flag and only shift its rectangle.
        return SkinSource{normal.rect.moved(offset), normal.positionOnly};
    };
    ctl.sources[0] = normal;
    ctl.sources[1] = given[1].value_or(moved(defaults.hiliteOffset));
    ctl.sources[2] = given[2].value_or(moved(defaults.downOffset));
    // A zero hilite-down offset means "look like down": with a down offset of (0,20) and none for
    // hilite-down, both use the down source, whether that source was given or derived.
    ctl.sources[3] = given[3].value_or(
        defaults.hiliteDownOffset.isNull() ? ctl.sources[2] : moved(defaults.hiliteDownOffset));
}

void readColors(TSkinCtl& ctl, SkinTokenizer& tokenizer) {
    for (size_t state = 0; state < 4; ++state)
        ctl.colors[state] = readColor(tokenAt(tokenizer.tokens(ctl.value(kStateKeys[state])), 0));
}

void readGradients(TSkinCtl& ctl, SkinTokenizer& tokenizer) {
    const std::string normal = ctl.value("normal");
    for (size_t state = 0; state < 4; ++state) {
        const std::string value = ctl.value(kStateKeys[state]);
        // A state without its own key reuses the normal gradient, so one `normal` line gives all
        // four states the same corners.
        ctl.gradients[state] = readCorners(tokenizer.tokens(value.empty() ? normal : value));
    }
}

}  // namespace

TSkinCtl readSkinControl(SkinKeys keys, const SkinSourceDefaults& defaults,
                         SkinTokenizer& tokenizer) {
    TSkinCtl ctl;
    ctl.keys = std::move(keys);
    // The shape is read before anything else because readSources derives the default bitmap piece
    // from it.
    readShape(ctl, ctl.value("shape"), tokenizer);
    ctl.action = ctl.value("action");
    if (ctl.action.empty()) ctl.action = ctl.value("name");
    ctl.action1 = ctl.value("action1");
    // action1 is filled before readKind runs, so a control with only `action` or `name` is guessed
    // as a button.
    if (ctl.action1.empty()) ctl.action1 = ctl.action;
    ctl.relaction = ctl.value("relaction");
    ctl.onaction = ctl.value("onaction");
    ctl.offaction = ctl.value("offaction");
    readKind(ctl);
    readFill(ctl);
    // Only the per-state table that matches the fill is read; the other two keep their zero
    // defaults.
    if (ctl.fill == SkinFill::color) readColors(ctl, tokenizer);
    if (ctl.fill == SkinFill::bitmap) readSources(ctl, defaults, tokenizer);
    if (ctl.fill == SkinFill::gradient) readGradients(ctl, tokenizer);
    const std::string point = ctl.value("point");
    // Without a `point` key this stays empty, and anchorPoint then falls back to the centre of the
    // bounds.
    if (!point.empty()) ctl.point = readAnchoredPoint(tokenizer.tokens(point), 0);
    ctl.state = SkinState::normal;
    ctl.tipText.clear();
    return ctl;
}

}  // namespace sv::skin
