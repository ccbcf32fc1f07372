// Channel mapping and sample packing for both working sample types, by the
// rule of svdsp/pcm.h. The packing loops are specialised per width: they run
// for every sample played.
#include "decoders/common/sample_conversion.h"

#include <algorithm>

#include "svdsp/pcm.h"

namespace sv::decoders {

namespace {

template <int Bits, class Sample>
void packAs(std::span<const Sample> samples, std::byte* out) {
    // Each sample takes Bits / 8 bytes, so sample i is written at i * width with no padding.
    constexpr size_t width = Bits / 8;
    for (size_t i = 0; i < samples.size(); ++i) pcm::write<Bits>(samples[i], out + i * width);
}

}  // namespace

template <class Sample>
void mixChannels(std::span<const Sample> in, int inChannels, int outChannels,
                 std::vector<Sample>& out) {
    // frames counts whole frames only, so a trailing partial frame is dropped.
    const size_t frames = in.size() / size_t(inChannels);
    out.resize(frames * size_t(outChannels));
    if (inChannels == outChannels) {
        // Only out.size() samples are copied, which is the whole frames, so a partial tail stays
        // behind.
        std::copy(in.begin(), in.begin() + ptrdiff_t(out.size()), out.begin());
        return;
    }
    for (size_t frame = 0; frame < frames; ++frame)
        pcm::mapFrame(in.data() + frame * size_t(inChannels), inChannels,
                      out.data() + frame * size_t(outChannels), outChannels);
}

template <class Sample>
void packSamples(std::span<const Sample> samples, int bits, std::byte* out) {
    // A width other than 8, 16, 24 or 32 writes nothing. read() expects a deliverable format, and
    // isDeliverable allows only these four.
    switch (bits) {
        case 8:
            return packAs<8>(samples, out);
        case 16:
            return packAs<16>(samples, out);
        case 24:
            return packAs<24>(samples, out);
        case 32:
            return packAs<32>(samples, out);
        default:
            return;
    }
}

void floatToInt32(std::span<const float> in, int32_t* out) {
    for (size_t i = 0; i < in.size(); ++i) out[i] = pcm::quantise<32>(in[i]);
}

// Only float and int32_t are instantiated, so other sample types have no definitions to link.
template void mixChannels<float>(std::span<const float>, int, int, std::vector<float>&);
template void mixChannels<int32_t>(std::span<const int32_t>, int, int, std::vector<int32_t>&);
template void packSamples<float>(std::span<const float>, int, std::byte*);
template void packSamples<int32_t>(std::span<const int32_t>, int, std::byte*);

}  // namespace sv::decoders
