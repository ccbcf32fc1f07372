// The fixed table behind findLine and findCtl: five lines by their
// component types, and the controls on them by control types, each tied to
// one mixer element. Identifiers are the table's, the same in every run and
// for every backend.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/mixer/mixer_backend.h"

namespace sv::engine {

struct MixerControl {
    int32_t id;
    int32_t line;
    uint32_t controlType;
    MixerElement element;
    bool isMute;  // the element's switch, inverted; else its volume
};

// The line identifier of a component type; nothing for types not in the table.
std::optional<int32_t> mixerLineId(uint32_t componentType);
// The table's control of that type on that line.
const MixerControl* mixerControlOn(int32_t line, uint32_t controlType);
// The table's control with that identifier.
const MixerControl* mixerControlById(int32_t id);
// Whether any control of the line has its element on `backend`.
bool mixerLinePresent(int32_t line, const MixerBackend& backend);
// Whether the element behind `control` has what the control needs.
bool mixerControlPresent(const MixerControl& control, const MixerBackend& backend);

}  // namespace sv::engine
