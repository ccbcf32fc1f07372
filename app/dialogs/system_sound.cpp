/*
 * Holds the process's one SystemSound, making a CanberraSound on first use unless another was
 * installed.
 */
#include "app/dialogs/system_sound.h"

#include "app/dialogs/canberra_sound.h"

namespace sv::dialogs {

namespace {

std::unique_ptr<SystemSound>& installed() {
    static std::unique_ptr<SystemSound> sound;
    return sound;
}

}  // namespace

SystemSound& systemSound() {
    std::unique_ptr<SystemSound>& sound = installed();
    if (!sound) sound = std::make_unique<CanberraSound>();
    return *sound;
}

// Passing null makes the next systemSound call create a CanberraSound again.
void setSystemSound(std::unique_ptr<SystemSound> sound) {
    installed() = std::move(sound);
}

}  // namespace sv::dialogs
