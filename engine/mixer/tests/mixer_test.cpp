// The mixer exports over the in-memory mixer (SONVEL_MIXER=fake, or a fake
// with some elements installed directly), the ALSA backend's pure parts, and
// the ALSA path on whatever this machine has: a card or none.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "engine/mixer/mixer_backend.h"

namespace {

using sv::engine::MixerElement;

// Each test opens the process-wide fake, whose values carry over from earlier tests, so every test
// sets what it later reads; TearDown closes and unsets the variable for the tests without this
// fixture.
class FakeMixerExports : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SONVEL_MIXER", "fake", 1);
        ASSERT_EQ(openMixer(), 0);
    }
    void TearDown() override {
        closeMixer();
        unsetenv("SONVEL_MIXER");
    }
    // When findLine fails, its -1 goes to findCtl as a line that no table row has, so this answers
    // -1 too.
    static int32_t speakers(uint32_t controlType) {
        return findCtl(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), controlType);
    }
    static int32_t volumeOf(int32_t control) {
        // Both start at -1 so the test sees whether getVolume wrote them; balance must come back
        // 0.
        int32_t volume = -1, balance = -1;
        getVolume(control, &volume, &balance);
        EXPECT_EQ(balance, 0);
        return volume;
    }
};

TEST_F(FakeMixerExports, EveryLineAndControlOfTheTableIsFoundWithDistinctIdentifiers) {
    const uint32_t sources[] = {
        MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER,
        MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, MIXERLINE_COMPONENTTYPE_SRC_LINE};
    // Twelve identifiers in all, one per table row; after sorting, std::unique leaves the end
    // unchanged only when none repeat.
    std::vector<int32_t> controls = {
        speakers(MIXERCONTROL_CONTROLTYPE_VOLUME), speakers(MIXERCONTROL_CONTROLTYPE_MUTE),
        speakers(MIXERCONTROL_CONTROLTYPE_BASS), speakers(MIXERCONTROL_CONTROLTYPE_TREBLE)};
    for (uint32_t source : sources) {
        int32_t line = findLine(source);
        ASSERT_NE(line, -1) << source;
        controls.push_back(findCtl(line, MIXERCONTROL_CONTROLTYPE_VOLUME));
        controls.push_back(findCtl(line, MIXERCONTROL_CONTROLTYPE_MUTE));
        // Bass is a row of the speakers line alone.
        EXPECT_EQ(findCtl(line, MIXERCONTROL_CONTROLTYPE_BASS), -1)
            << "tone controls are the speakers'";
    }
    for (int32_t control : controls) EXPECT_NE(control, -1);
    std::sort(controls.begin(), controls.end());
    EXPECT_EQ(std::unique(controls.begin(), controls.end()), controls.end());
    EXPECT_EQ(findLine(0x1234), -1);
    EXPECT_EQ(findCtl(99, MIXERCONTROL_CONTROLTYPE_VOLUME), -1);
}

TEST_F(FakeMixerExports, SetVolumeClampsAndSetsAllChannels) {
    const int32_t master = speakers(MIXERCONTROL_CONTROLTYPE_VOLUME);
    const struct {
        int32_t set, balance, reads;
    } cases[] = {{70000, 0, 65535}, {-5, 0, 0},        {1234, 0, 1234},      {65535, 500, 65535},
                 {0, -500, 0},      {INT32_MIN, 0, 0}, {INT32_MAX, 0, 65535}};
    for (const auto& c : cases) {
        EXPECT_EQ(setVolume(master, c.set, c.balance), 0) << c.set;
        EXPECT_EQ(volumeOf(master), c.reads) << c.set;
    }
}

TEST_F(FakeMixerExports, UnknownOrMismatchedControlsAnswerTheFailureValues) {
    const int32_t master = speakers(MIXERCONTROL_CONTROLTYPE_VOLUME);
    const int32_t mute = speakers(MIXERCONTROL_CONTROLTYPE_MUTE);
    ASSERT_EQ(setVolume(master, 100, 0), 0);
    setMute(mute, 0);
    // The mute control fails as a volume control because accessControl wants isMute false; failed
    // reads give 65535 and failed sets a nonzero errno value.
    for (int32_t unknown : {-1, 0, 0x7777, mute}) {
        EXPECT_EQ(volumeOf(unknown), 65535) << unknown;
        EXPECT_NE(setVolume(unknown, 5, 0), 0) << unknown;
    }
    // A volume control likewise fails as a mute control, and getMute's failure answer is -1, the
    // same value as muted.
    for (int32_t unknown : {-1, 0, 0x7777, master}) EXPECT_EQ(getMute(unknown), -1) << unknown;
    setMute(master, -1);  // a volume control has no switch: nothing changes
    // The rejected setMute touched neither the volume nor the switch set at the start.
    EXPECT_EQ(volumeOf(master), 100);
    EXPECT_EQ(getMute(mute), 0);
}

TEST_F(FakeMixerExports, MuteRoundTripsAndValuesOutliveAReopen) {
    const int32_t wave =
        findCtl(findLine(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), MIXERCONTROL_CONTROLTYPE_MUTE);
    // Any nonzero mute value switches the element off, and getMute reports that as -1.
    setMute(wave, -1);
    EXPECT_EQ(getMute(wave), -1);
    setMute(wave, 0);
    EXPECT_EQ(getMute(wave), 0);
    const int32_t master = speakers(MIXERCONTROL_CONTROLTYPE_VOLUME);
    ASSERT_EQ(setVolume(master, 4321, 0), 0);
    setMute(wave, 1);

    // While closed, each query gives its failure value.
    closeMixer();
    EXPECT_EQ(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), -1);
    EXPECT_EQ(volumeOf(master), 65535);
    EXPECT_EQ(getMute(wave), -1);
    EXPECT_NE(setVolume(master, 1, 0), 0);

    // Reopening installs the same process fake, so the volume and mute written before the close
    // are read back.
    ASSERT_EQ(openMixer(), 0);
    EXPECT_EQ(volumeOf(master), 4321);
    EXPECT_EQ(getMute(wave), -1);
}

TEST(FakeMixer, ASubsetOfElementsShowsOnlyTheirLinesAndControls) {
    // Installed directly, without SONVEL_MIXER; Master brings the volume and mute rows, Treble the
    // treble row.
    sv::engine::useMixerBackend(
        sv::engine::makeFakeMixer({MixerElement::Master, MixerElement::Treble}, 100));
    const int32_t speakers = findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
    ASSERT_NE(speakers, -1);
    EXPECT_NE(findCtl(speakers, MIXERCONTROL_CONTROLTYPE_VOLUME), -1);
    EXPECT_NE(findCtl(speakers, MIXERCONTROL_CONTROLTYPE_MUTE), -1);
    EXPECT_NE(findCtl(speakers, MIXERCONTROL_CONTROLTYPE_TREBLE), -1);
    EXPECT_EQ(findCtl(speakers, MIXERCONTROL_CONTROLTYPE_BASS), -1);
    for (uint32_t source : {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, MIXERLINE_COMPONENTTYPE_SRC_LINE})
        EXPECT_EQ(findLine(source), -1);

    // Only bass or treble: the speakers line is there, without a mute switch.
    sv::engine::useMixerBackend(sv::engine::makeFakeMixer({MixerElement::Bass}, 100));
    // Replacing the backend keeps identifiers, since they come from the table; the line now shows
    // through its bass control alone.
    EXPECT_EQ(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), speakers);
    EXPECT_EQ(findCtl(speakers, MIXERCONTROL_CONTROLTYPE_MUTE), -1);
    EXPECT_EQ(findCtl(speakers, MIXERCONTROL_CONTROLTYPE_VOLUME), -1);
    closeMixer();
}

// A zero timeout makes poll return at once; a positive count means the eventfd counter is nonzero.
bool readable(sv::engine::MixerBackend& mixer) {
    auto descriptors = mixer.pollDescriptors();
    return !descriptors.empty() && poll(descriptors.data(), descriptors.size(), 0) > 0;
}

TEST(FakeMixer, EveryChangeIsNotifiedOnceLikeACardsMixer) {
    auto fake = sv::engine::makeFakeMixer({MixerElement::Master, MixerElement::Pcm}, 0);
    sv::engine::useMixerBackend(fake);
    EXPECT_FALSE(readable(*fake));
    const int32_t master =
        findCtl(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), MIXERCONTROL_CONTROLTYPE_VOLUME);
    const int32_t waveMute =
        findCtl(findLine(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT), MIXERCONTROL_CONTROLTYPE_MUTE);
    // Three writes add three to the eventfd counter but mark only two elements, since the wave
    // line's mute is the Pcm element's switch.
    setVolume(master, 10, 0);
    setVolume(master, 20, 0);
    setMute(waveMute, -1);
    EXPECT_TRUE(readable(*fake));
    // One read empties the counter, and each changed element comes back once, in table order.
    EXPECT_EQ(fake->takeChanges(), (std::vector{MixerElement::Master, MixerElement::Pcm}));
    EXPECT_FALSE(readable(*fake));
    // A second take finds nothing: the read on the empty nonblocking eventfd fails, and the set
    // was cleared by the first take.
    EXPECT_TRUE(fake->takeChanges().empty());
    closeMixer();
}

TEST(MixerScale, RawRangesRoundTripAndReachBothEnds) {
    const struct {
        long minimum, maximum;
    } ranges[] = {{0, 31}, {0, 87}, {0, 127}, {-10, 10}, {-6400, 0}, {0, 65535}, {0, 1}};
    for (const auto& r : ranges) {
        EXPECT_EQ(sv::engine::scaleToMixerVolume(r.minimum, r.minimum, r.maximum), 0);
        EXPECT_EQ(sv::engine::scaleToMixerVolume(r.maximum, r.minimum, r.maximum), 65535);
        EXPECT_EQ(sv::engine::scaleFromMixerVolume(0, r.minimum, r.maximum), r.minimum);
        EXPECT_EQ(sv::engine::scaleFromMixerVolume(65535, r.minimum, r.maximum), r.maximum);
        // Steps of a ninety-seventh of the span, at least 1, so the small ranges are checked at
        // every raw value and 0 ... 65535 in steps of 675.
        for (long raw = r.minimum; raw <= r.maximum;
             raw += std::max(1L, (r.maximum - r.minimum) / 97)) {
            int32_t volume = sv::engine::scaleToMixerVolume(raw, r.minimum, r.maximum);
            ASSERT_EQ(sv::engine::scaleFromMixerVolume(volume, r.minimum, r.maximum), raw)
                << r.minimum << ".." << r.maximum;
        }
    }
    EXPECT_EQ(sv::engine::scaleToMixerVolume(16, 0, 31), 33825);  // 16 × 65535 / 31, rounded
    EXPECT_EQ(sv::engine::scaleFromMixerVolume(32768, 0, 31), 16);
    EXPECT_EQ(sv::engine::scaleToMixerVolume(50, 0, 31), 65535);  // outside: at the end
    EXPECT_EQ(sv::engine::scaleToMixerVolume(-3, 0, 31), 0);
    EXPECT_EQ(sv::engine::scaleFromMixerVolume(70000, 0, 31), 31);
    EXPECT_EQ(sv::engine::scaleToMixerVolume(5, 5, 5), 0);  // an empty range
    EXPECT_EQ(sv::engine::scaleFromMixerVolume(40000, 5, 5), 5);
}

TEST(MixerScale, TheOutputDevicesCardHoldsItsMixer) {
    // Card 2's empty name would be inside every device name, so it is skipped.
    const std::vector<std::pair<int, std::string>> cards = {
        {0, "HDA Intel PCH"}, {1, "USB Audio"}, {2, ""}};
    const struct {
        int32_t device;
        const char* name;
        const char* mixer;
    } cases[] = {
        {-1, "USB Audio, USB Audio", "default"},
        {0, "USB Audio, USB Audio", "hw:1"},
        {3, "HDA Intel PCH, ALC892 Analog", "hw:0"},
        {1, "Built-in Audio Analog Stereo", "default"},
        {1, "", "default"},
    };
    // The device number only tells the default device from a named one; the card comes from the
    // name, so device 3 maps to hw:0, and device 1 with no known card name maps to default.
    for (const auto& c : cases)
        EXPECT_EQ(sv::engine::alsaMixerDevice(c.device, c.name, cards), c.mixer) << c.name;
}

// This machine may have no sound card; either way nothing breaks and a
// failed open leaves every query at its failure value.
TEST(AlsaMixer, OpensTheDefaultMixerOrFailsCleanly) {
    // Unset so openMixer takes the ALSA path even if an earlier test left the variable set.
    unsetenv("SONVEL_MIXER");
    int32_t result = openMixer();
    if (result == 0) {
        int32_t line = findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
        int32_t master = findCtl(line, MIXERCONTROL_CONTROLTYPE_VOLUME);
        // A card may lack a Master element, in which case findCtl gives -1 and there is nothing to
        // read.
        if (master != -1) {
            int32_t volume = -1;
            getVolume(master, &volume, nullptr);
            EXPECT_GE(volume, 0);
            EXPECT_LE(volume, 65535);
        }
    } else {
        // A failed open answers a positive errno value, ENODEV when ALSA gives none.
        EXPECT_GT(result, 0);
        EXPECT_EQ(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), -1);
        int32_t volume = 0;
        // 0x101 and 0x102 are the table's Master volume and mute identifiers, used directly since
        // findCtl has nothing to give.
        getVolume(0x101, &volume, nullptr);
        EXPECT_EQ(volume, 65535);
        EXPECT_EQ(getMute(0x102), -1);
    }
    closeMixer();
}

}  // namespace
