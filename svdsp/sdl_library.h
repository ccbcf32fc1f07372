// SDL2, loaded when the device sink is first wanted rather than with the
// output library: SDL brings some fifty libraries of its own (display
// servers, sound servers and their codecs), which a player that has not
// played yet need not load at start. The functions the device sink calls
// are resolved once; null when SDL cannot be loaded, with the reason.
#pragma once

#include <SDL.h>

#include <string>

namespace sv::dsp {

struct SdlLibrary {
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_GetNumAudioDevices) GetNumAudioDevices;
    decltype(&SDL_GetAudioDeviceName) GetAudioDeviceName;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_QueueAudio) QueueAudio;
    decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
};

// Loaded on the first call and kept for the rest of the run; null (and
// *error says why) when the library or one of its functions is missing.
const SdlLibrary* sdlLibrary(std::string* error = nullptr);

}  // namespace sv::dsp
