// The decoder host: a stream host whose sources are files opened with the
// decoder libraries. The open command names the decoder, or the host
// chooses one by the file; a file is closed at its end.
#include "engine/playback/decoder_host.h"

#include "engine/engine.h"
#include "engine/playback/decoder_matching.h"
#include "engine/playback/decoder_session.h"
#include "engine/playback/stream_host.h"
#include "platform/thread.h"

namespace sv::engine {

namespace {

class DecoderPlayer final : public StreamPlayer {
  public:
    const char* reportText() const override { return "Decoder###Decoder"; }

    std::unique_ptr<PcmSource> open(const inOpenCmd& command, const PcmFormat& output) override {
        const pluginRec* decoder =
            command.decoder ? command.decoder : chooseDecoder(command.fileName);
        if (!decoder) return nullptr;
        return DecoderSession::open(*decoder, command.fileName, output);
    }

    void priorityChanged() override { applyDecoderPriority(); }
};

}  // namespace

void applyDecoderPriority() {
    sv::setThreadPriority(configInt("decoder_priority", 2));
}

void runDecoderHost(uint32_t notifyTarget) {
    DecoderPlayer player;
    runStreamHost(notifyTarget, player);
}

}  // namespace sv::engine
