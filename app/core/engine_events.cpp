// The playback replies only, until the whole set of engine events lands.
#include "app/core/engine_events.h"

#include <cstring>

#include "app/core/error_report.h"
#include "app/core/sequencer.h"
#include "app/core/sequencer_view.h"
#include "id3/id3.h"

namespace sv::app {

// Keeps references to the sequencer and the view, so both must outlive this object; the favourites
// file name is moved in.
EngineEvents::EngineEvents(Sequencer& sequencer, SequencerView& view, Playlist favorites,
                           std::string favoritesFile)
    : sequencer_(sequencer),
      view_(view),
      favorites_(favorites),
      favoritesFile_(std::move(favoritesFile)) {}

void EngineEvents::setKnownMasterVolume(int32_t volume, bool mute) {
    masterVolume_ = volume;
    masterMute_ = mute;
}

bool EngineEvents::handle(const EngineMessage& message) {
    // The sender is cut to 32 bits to serve as the instance identity the sequencer receives.
    const auto instance = static_cast<uint32_t>(message.sender);
    // Zero-fills `out`, then copies at most its size: a 2-byte block for IN_RE_Status fills only
    // two bytes of `code` and the rest stay 0, while a longer block is cut.
    auto blockAs = [&](auto& out) {
        std::memset(&out, 0, sizeof out);
        std::memcpy(&out, message.block.data(), std::min(message.block.size(), sizeof out));
    };
    switch (message.number) {
        case IN_RE_Open_Ok: {
            inOpenOkRec opened;
            blockAs(opened);
            guarded("IN_RE_Open_Ok", [&] { sequencer_.openOk(instance, opened); });
            return true;
        }
        case IN_RE_Open_Err:
            guarded("IN_RE_Open_Err", [&] { sequencer_.openFailed(instance); });
            return true;
        case IN_RE_Status: {
            int32_t code;
            blockAs(code);
            guarded("IN_RE_Status", [&] { sequencer_.statusChanged(instance, code); });
            return true;
        }
        case IN_RE_Eof:
            guarded("IN_RE_Eof", [&] { sequencer_.endOfFile(instance); });
            return true;
        case IN_RE_Closed:
            // Both steps share one guard, so an exception from closed() also skips id3v2DoBatch
            // for this message.
            guarded("IN_RE_Closed", [&] {
                sequencer_.closed(instance);
                id3v2DoBatch(nullptr);
            });
            return true;
        case CMD_Scan:
            // Here the sender carries the scan direction, not a playback instance.
            guarded("CMD_Scan", [&] { sequencer_.scan(static_cast<int>(message.sender)); });
            return true;
        // Unknown numbers return false so the caller can pass them on.
        default:
            return false;
    }
}

}  // namespace sv::app
