// The records are the library's own structures byte for byte (svdsp.h fixes
// their sizes), so they go to and from the store whole. Field 4 of the
// parameters is the handle of the device open now: it means nothing in a
// later run and is stored as 0, so that reopening a device does not count as
// a change of the settings.
#include "app/core/output_settings.h"

#include "app/core/stored_settings.h"
#include "engine/engine.h"
#include "svdsp/svdsp.h"

namespace sv::app {

namespace {

constexpr const char* kParamsKey = "outParams";
constexpr const char* kEqualizerKey = "dspData";

}  // namespace

void applySavedOutputSettings() {
    outParamsRec params{};
    if (configRec(kParamsKey, &params, sizeof params)) outSetParams(&params);
    dspDataRec equalizer{};
    if (configRec(kEqualizerKey, &equalizer, sizeof equalizer)) outSetEqualizer(&equalizer);
}

void saveOutputSettings() {
    outParamsRec params{};
    outGetParams(&params);
    params.deviceHandle = 0;
    storeRecord(kParamsKey, &params, sizeof params);
    dspDataRec equalizer{};
    outGetEqualizer(&equalizer);
    storeRecord(kEqualizerKey, &equalizer, sizeof equalizer);
}

}  // namespace sv::app
