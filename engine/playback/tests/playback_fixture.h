// The fixture of the playback control tests: an installation whose plugins
// folder holds the real decoders and the test decoder (tdec1.dec,
// tdec2.dec), the output going to the fast WAV sink (at most twenty times
// real time), and a window target of the test's receiving the replies.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "decoders/tests/fixtures.h"
#include "engine/engine.h"
#include "platform/message_queue.h"
#include "platform/shared_field.h"
#include "svdsp/svdsp.h"
#include "tests/support/debug_capture.h"
#include "tests/support/engine_installation.h"
#include "tests/support/instance_replies.h"
#include "tests/support/temp_dir.h"

namespace sv::engine::test {

using sv::test::event;
using sv::test::Pcm;
using sv::test::Reply;

class PlaybackFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        sv::test::makeEngineInstallation(dir);
        sv::test::installPlugin(dir, MPG123_DECODER, "mpg123.dec");
        sv::test::installPlugin(dir, SNDFILE_DECODER, "sndfile.dec");
        sv::test::installPlugin(dir, TEST_DECODER, "tdec1.dec");
        sv::test::installPlugin(dir, TEST_DECODER, "tdec2.dec");
        // Fast, but no more than twenty times real time: a test may have to
        // act while a stream still plays, even when a busy machine holds its
        // thread up for a while.
        setenv("SVDSP_SINK", ("wav:" + dir.file("out.wav") + ",fast=20").c_str(), 1);
        outFree();  // the next stream opens the output with this sink
        initPlugins();
        window = sv::registerWindowTarget();
    }

    void TearDown() override {
        stopInstances();
        freePlugins();
        outFree();
        sv::unregisterWindowTarget(window);
        unsetenv("SVDSP_SINK");
        unsetenv("XDG_CONFIG_HOME");
    }

    // Opens into `status`, or the fixture's block.
    uint32_t open(const std::string& file, playStatus* status = nullptr) {
        const uint32_t instance = inOpen(file.c_str(), window, status ? status : &block, &context);
        if (instance) started.push_back(instance);
        return instance;
    }

    uint32_t openNext() {
        const uint32_t instance = inOpenNext(&context);
        if (instance) started.push_back(instance);
        return instance;
    }

    void stopInstances() {
        for (uint32_t instance : started) stopPlugin(instance);
        started.clear();
    }

    Reply next() { return sv::test::nextReply(window); }
    std::vector<Reply> until(const Reply& last) { return sv::test::repliesUntil(window, last); }

    // The replies of one instance, taken from the window until it closed;
    // those of other instances are kept for later.
    std::vector<Reply> untilClosed(uint32_t instance) {
        std::vector<Reply> mine;
        for (auto it = others.begin(); it != others.end();) {
            if (it->instance != instance) {
                ++it;
                continue;
            }
            mine.push_back(*it);
            it = others.erase(it);
        }
        while (mine.empty() || mine.back() != event(IN_RE_Closed, instance)) {
            const Reply reply = next();
            if (reply.message == 0) break;
            (reply.instance == instance ? mine : others).push_back(reply);
        }
        return mine;
    }

    int32_t field(int32_t playStatus::*member) { return sv::loadShared(block.*member); }

    std::string writeWav(const std::string& name, const Pcm& pcm) {
        const std::string path = dir.file(name);
        sv::test::writeWav(path, pcm);
        return path;
    }

    static void writeText(const std::string& path) { std::ofstream(path) << "no audio here\n"; }

    // What the output played: complete once freePlugins has shut the output
    // down, before it ends the instances.
    Pcm played() {
        stopInstances();
        freePlugins();
        return sv::test::readWav(dir.file("out.wav"));
    }

    sv::test::TempDir dir;
    sv::test::DebugCapture debug;
    sv::TargetId window = 0;
    playStatus block{};
    openContext* context = nullptr;
    std::vector<uint32_t> started;
    std::vector<Reply> others;
};

}  // namespace sv::engine::test
