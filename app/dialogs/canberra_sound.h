// The desktop's event sounds through libcanberra. The context is opened at
// the first play; when it cannot be opened (no sound system, no device) the
// sounds stay silent for the rest of the process instead of retrying.
#pragma once

#include <string>

#include "app/dialogs/system_sound.h"

struct ca_context;

namespace sv::dialogs {

class CanberraSound : public SystemSound {
  public:
    CanberraSound() = default;
    ~CanberraSound() override;
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    void play(const std::string& event) override;

  private:
    bool open();

    ca_context* context_ = nullptr;
    bool failed_ = false;
};

}  // namespace sv::dialogs
