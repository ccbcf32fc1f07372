/*
 * Loads the SDL2 shared library on first use and resolves the audio functions the device sink
 * calls into an SdlLibrary table. load() opens the library, resolves each name in turn and stops
 * at the first one missing, keeping the reason. It then releases the handle so SDL stays loaded.
 * sdlLibrary keeps the outcome in a static, so every call returns the same table, or null with the
 * same error.
 */
#include "svdsp/sdl_library.h"

#include <optional>
#include <type_traits>

#include "platform/library.h"

namespace sv::dsp {

namespace {

constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

struct Loaded {
    std::optional<sv::Library> library;
    SdlLibrary functions{};
    std::string error;
    bool complete = false;
};

// F is a function-pointer field; remove_pointer_t gives the function type for the typed lookup.
template <class F>
bool resolve(const sv::Library& library, const char* name, F& into, std::string& error) {
    into = library.function<std::remove_pointer_t<F>>(name);
    if (!into) error = std::string(kSdlLibraryName) + " lacks " + name;
    return into != nullptr;
}

Loaded load() {
    Loaded loaded;
    loaded.library = sv::Library::open(kSdlLibraryName, &loaded.error);
    if (!loaded.library) return loaded;
    const sv::Library& sdl = *loaded.library;
    SdlLibrary& f = loaded.functions;
    // The && chain stops at the first missing symbol, so later pointers stay null and complete
    // stays false.
    loaded.complete =
        resolve(sdl, "SDL_InitSubSystem", f.InitSubSystem, loaded.error) &&
        resolve(sdl, "SDL_QuitSubSystem", f.QuitSubSystem, loaded.error) &&
        resolve(sdl, "SDL_GetError", f.GetError, loaded.error) &&
        resolve(sdl, "SDL_GetNumAudioDevices", f.GetNumAudioDevices, loaded.error) &&
        resolve(sdl, "SDL_GetAudioDeviceName", f.GetAudioDeviceName, loaded.error) &&
        resolve(sdl, "SDL_OpenAudioDevice", f.OpenAudioDevice, loaded.error) &&
        resolve(sdl, "SDL_CloseAudioDevice", f.CloseAudioDevice, loaded.error) &&
        resolve(sdl, "SDL_PauseAudioDevice", f.PauseAudioDevice, loaded.error) &&
        resolve(sdl, "SDL_QueueAudio", f.QueueAudio, loaded.error) &&
        resolve(sdl, "SDL_GetQueuedAudioSize", f.GetQueuedAudioSize, loaded.error) &&
        resolve(sdl, "SDL_GetAudioDeviceStatus", f.GetAudioDeviceStatus, loaded.error);
    // SDL's threads may outlive any owner of ours: it stays loaded.
    loaded.library->release();
    return loaded;
}

}  // namespace

const SdlLibrary* sdlLibrary(std::string* error) {
    // A function-local static is initialised once even under concurrent first calls, so a failed
    // load is never retried.
    static const Loaded loaded = load();
    if (!loaded.complete && error) *error = loaded.error;
    return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace sv::dsp
