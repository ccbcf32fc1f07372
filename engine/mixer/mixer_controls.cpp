// Lines and controls of the mixer as a fixed table. A control identifier is
// 0x100 × line + the control's place on it, so identifiers never change
// with the card.
#include "engine/mixer/mixer_controls.h"

#include <algorithm>
#include <array>

#include "engine/engine.h"

namespace sv::engine {

namespace {

// One row of the line table: the identifier findLine answers and the component type that selects
// it.
struct MixerLine {
    int32_t id;
    uint32_t componentType;
};

// Line identifiers 1 to 5, each the high byte of its controls' identifiers in kControls; each
// component type appears once, so mixerLineId's first match is the only one.
constexpr std::array<MixerLine, 5> kLines{{
    {1, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS},
    {2, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
    {3, MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER},
    {4, MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC},
    {5, MIXERLINE_COMPONENTTYPE_SRC_LINE},
}};

using E = MixerElement;
constexpr uint32_t kVolume = MIXERCONTROL_CONTROLTYPE_VOLUME;
constexpr uint32_t kMute = MIXERCONTROL_CONTROLTYPE_MUTE;

// Master's line carries four controls and every other line carries volume and mute; the Bass and
// Treble rows have isMute false, so getVolume and setVolume reach them as their element's volume.
constexpr std::array<MixerControl, 12> kControls{{
    {0x101, 1, kVolume, E::Master, false},
    {0x102, 1, kMute, E::Master, true},
    {0x103, 1, MIXERCONTROL_CONTROLTYPE_BASS, E::Bass, false},
    {0x104, 1, MIXERCONTROL_CONTROLTYPE_TREBLE, E::Treble, false},
    {0x201, 2, kVolume, E::Pcm, false},
    {0x202, 2, kMute, E::Pcm, true},
    {0x301, 3, kVolume, E::Synth, false},
    {0x302, 3, kMute, E::Synth, true},
    {0x401, 4, kVolume, E::Cd, false},
    {0x402, 4, kMute, E::Cd, true},
    {0x501, 5, kVolume, E::Line, false},
    {0x502, 5, kMute, E::Line, true},
}};

}  // namespace

std::optional<int32_t> mixerLineId(uint32_t componentType) {
    auto line = std::find_if(kLines.begin(), kLines.end(), [&](const MixerLine& entry) {
        return entry.componentType == componentType;
    });
    if (line == kLines.end()) return std::nullopt;
    return line->id;
}

// First row matching both line and type, or null; a line without rows, such as 99, or bass asked
// for on a source line, gives null.
const MixerControl* mixerControlOn(int32_t line, uint32_t controlType) {
    for (const auto& control : kControls)
        if (control.line == line && control.controlType == controlType) return &control;
    return nullptr;
}

const MixerControl* mixerControlById(int32_t id) {
    for (const auto& control : kControls)
        if (control.id == id) return &control;
    return nullptr;
}

bool mixerControlPresent(const MixerControl& control, const MixerBackend& backend) {
    return control.isMute ? backend.hasMute(control.element) : backend.hasVolume(control.element);
}

bool mixerLinePresent(int32_t line, const MixerBackend& backend) {
    return std::any_of(kControls.begin(), kControls.end(), [&](const MixerControl& control) {
        return control.line == line && mixerControlPresent(control, backend);
    });
}

}  // namespace sv::engine
