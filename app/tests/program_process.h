// Starting the staged program (or its launcher) as a child process in a
// private set of folders, and talking to it through its request socket.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace sv::test {

// The stage tree the tests run against ($SONVEL_STAGE, set by CTest).
std::string stageFolder();

// One user's world: per-user directory, runtime, config, data and state
// folders, all inside one temporary folder.
class ProgramWorld {
  public:
    ProgramWorld();

    std::string home() const { return root_.file("home"); }
    std::string runtime() const { return root_.file("runtime"); }
    std::string dataHome() const { return root_.file("xdgdata"); }
    std::string file(const std::string& name) const { return root_.file(name); }
    std::string socketPath() const { return runtime() + "/sonvel/SVWindow"; }

    std::map<std::string, std::string>& environment() { return environment_; }

    // A small WAV file of silence-free tone in the world's folder.
    std::string makeWav(const std::string& name, int milliseconds = 200) const;
    // A 44.1 kHz 16-bit stereo WAV file whose both channels hold
    // sampleAt(frame) for each frame.
    std::string makeWavOf(const std::string& name, uint32_t frames,
                          const std::function<int16_t(uint32_t)>& sampleAt) const;

  private:
    TempDir root_;
    std::map<std::string, std::string> environment_;
};

struct ExitStatus {
    bool exited = false;  // false: killed by a signal, or still running at the deadline
    int code = -1;
    int signal = 0;
};

class ChildProcess {
  public:
    // Starts `program` with `arguments` in `folder` with the world's environment;
    // standard error goes to stderrFile when given.
    ChildProcess(ProgramWorld& world, const std::string& program,
                 const std::vector<std::string>& arguments, const std::string& folder = {},
                 const std::string& stderrFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    ExitStatus wait(std::chrono::milliseconds limit = std::chrono::seconds(30));
    void kill(int signal);

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// The 16-bit samples of a WAV file with a 44-byte header.
std::vector<int16_t> samplesOf(const std::string& wav);

std::string programPath();   // stage/bin/sonvel
std::string launcherPath();  // stage/sonvel

// The reply to a run command, or nothing when no copy answers.
std::optional<std::string> runCommand(const ProgramWorld& world, const std::string& command);

// The program's "debug.state" once it reports ready (waits up to `limit`).
std::optional<std::string> waitUntilReady(
    const ProgramWorld& world, std::chrono::milliseconds limit = std::chrono::seconds(30));

// The values of "key=value" lines of a state text; repeated keys in order.
std::vector<std::string> stateValues(const std::string& state, const std::string& key);
std::string stateValue(const std::string& state, const std::string& key);

// Asks the program to close through an external request and waits for its end.
ExitStatus closeProgram(const ProgramWorld& world, ChildProcess& child);

}  // namespace sv::test
