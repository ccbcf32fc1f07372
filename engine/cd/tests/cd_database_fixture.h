// An installation of its own for the CD database tests: the CD database folder
// is <temp>/app/cddb and the per-user folder (where "cdplayer.ini" lives by
// default) <temp>/home.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/cd/internal.h"
#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "tests/support/engine_installation.h"
#include "tests/support/temp_dir.h"

namespace sv::engine::cd {

class CdDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Before the store starts: it takes the per-user folder from here.
        setenv("SONVEL_HOME", dir.file("home").c_str(), 1);
        sv::test::makeEngineInstallation(dir);
    }
    void TearDown() override {
        setAtomicWriteFaultForTest(-1);
        unsetenv("SONVEL_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

  public:
    // A record as it comes from a disc: three tracks, some titles.
    static DiscRecord threeTracks(uint32_t discId = 0x1a2b3c03) {
        DiscRecord record;
        record.discId = discId;
        record.ensureTracks(3);
        record.trackOffsets = {150, 18000, 33000};
        record.leadOut = 45000;
        record.discLengthSeconds = 600;
        record.submittedVia = kSubmittedVia;
        record.mediaIdentity = "2b3c4d5e6f";
        record.discTitle = "A / B";
        record.trackTitles = {"x", "y", ""};
        record.extendedDiscText = "notes\non two lines";
        record.playOrder = {2, 0, 1};
        return record;
    }

  protected:
    std::string cdPlayerIni() const { return dir.file("home/cdplayer.ini"); }

    sv::test::TempDir dir;
};

}  // namespace sv::engine::cd
