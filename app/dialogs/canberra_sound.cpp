#include "app/dialogs/canberra_sound.h"

#include <canberra.h>

#include "platform/debug_output.h"

namespace sv::dialogs {

CanberraSound::~CanberraSound() {
    if (context_) ca_context_destroy(context_);
}

bool CanberraSound::open() {
    if (context_) return true;
    if (failed_) return false;
    int error = ca_context_create(&context_);
    if (error == CA_SUCCESS) {
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Sonvel", nullptr);
        error = ca_context_open(context_);
    }
    if (error != CA_SUCCESS) {
        debugLine(std::string("Event sounds off: ") + ca_strerror(error));
        if (context_) ca_context_destroy(context_);
        context_ = nullptr;
        failed_ = true;
        return false;
    }
    return true;
}

void CanberraSound::play(const std::string& event) {
    if (event.empty() || !open()) return;
    // ca_context_play returns at once; a sound already playing goes on. A
    // failure (no such event in the theme, the device gone) stays silent.
    ca_context_play(context_, 0, CA_PROP_EVENT_ID, event.c_str(), nullptr);
}

}  // namespace sv::dialogs
