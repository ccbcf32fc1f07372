// The system's event sounds as the dialogs play them: a named event from the
// desktop's sound theme ("dialog-warning", ...), started asynchronously.
// play() never waits for the sound and never stops one already playing;
// without a sound device it does nothing. GUI thread only.
#pragma once

#include <memory>
#include <string>

namespace sv::dialogs {

class SystemSound {
  public:
    virtual ~SystemSound() = default;
    virtual void play(const std::string& event) = 0;
};

// The process's sounds: the desktop's (libcanberra) unless replaced.
SystemSound& systemSound();
// Replaces the process's sounds (tests install a recorder); null restores
// the desktop's.
void setSystemSound(std::unique_ptr<SystemSound> sound);

}  // namespace sv::dialogs
