// What the playlist-file tests share: loading and saving through the exported
// calls, the broadcasts a save sends, and a fake removable medium.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/playlist/tests/playlist_fixture.h"
#include "platform/atomic_file.h"
#include "platform/message_queue.h"
#include "platform/path.h"

namespace sv::test {

// A fake medium: names below `mountPoint` are on a disc with `serial`.
struct FakeMedium {
    std::string mountPoint;
    uint32_t serial = 0;
};

// Adds to PlaylistFixture a cddb folder, a medium probe answered from `media`, and a window target
// that collects BC_Pl_Change broadcasts; TearDown undoes these in reverse order before the base
// TearDown runs.
class PlaylistFilesFixture : public PlaylistFixture {
  protected:
    void SetUp() override {
        PlaylistFixture::SetUp();
        setConfigString("cddbDir", dir.file("cddb").c_str());
        // The probe captures `this`, so TearDown clears it before the fixture is destroyed.
        engine::setMediumProbeForTest([this](std::string_view name) { return mediumOf(name); });
        broadcasts = registerWindowTarget();
        addBroadcastFilter(broadcasts, BC_Pl_Change);
    }
    void TearDown() override {
        delBroadcastFilter(broadcasts, BC_Pl_Change);
        unregisterWindowTarget(broadcasts);
        engine::setMediumProbeForTest({});
        // Restores the atomic-write fault hook so that a fault one test injected cannot reach the
        // next test.
        setAtomicWriteFaultForTest(-1);
        PlaylistFixture::TearDown();
    }

    std::optional<engine::Medium> mediumOf(std::string_view name) const {
        for (const FakeMedium& medium : media) {
            const std::string root = medium.mountPoint;
            // The separator check matches whole components only: a medium at /mnt/cd covers
            // /mnt/cd/x but not /mnt/cdx. The index is in range because a name that starts with
            // root and differs from it is longer. The first matching medium wins.
            if (name == root || (name.starts_with(root) && path::isSeparator(name[root.size()])))
                return engine::Medium{medium.serial, root};
        }
        return std::nullopt;
    }

    std::vector<Line> loaded(const std::string& name, int32_t options = 0,
                             int32_t* result = nullptr) const {
        const PlaylistPtr pl = engine::newPlaylist();
        // The load's return code reaches the caller only through `result`; the lines are read even
        // when the load fails.
        const int32_t code = plLoad(pl.get(), name.c_str(), options);
        if (result) *result = code;
        return linesOf(pl.get());
    }

    // The 260-byte blocks of the BC_Pl_Change broadcasts sent so far.
    std::vector<std::string> takeBroadcasts() const {
        std::vector<std::string> blocks;
        Message message;
        while (takeTargetMessage(broadcasts, message)) {
            auto* block = reinterpret_cast<void*>(message.lParam);
            // Each lParam is a block that is copied by its _mgetsize size and then released with
            // _mfree, so taking the broadcasts also empties the target's queue.
            std::string data(static_cast<size_t>(_mgetsize(block)), '\0');
            std::memcpy(data.data(), block, data.size());
            _mfree(block);
            blocks.push_back(std::move(data));
        }
        return blocks;
    }

    std::vector<FakeMedium> media;
    TargetId broadcasts = 0;
};

}  // namespace sv::test
