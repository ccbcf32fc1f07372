// The command line: its switches (arguments starting with '/', lower-cased,
// without the slash), its paths (every other argument, in order) and the open
// flags and start state they select. No Qt here: the launcher uses it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sv::app {

enum OpenFlags : int32_t { openEnqueue = 1, openStart = 2, openFind = 4, openReplace = 8 };

class Switches {
  public:
    // The arguments after the program name.
    explicit Switches(const std::vector<std::string>& arguments);

    bool has(std::string_view name) const;
    const std::vector<std::string>& list() const { return switches_; }
    const std::vector<std::string>& paths() const { return paths_; }

    // openEnqueue, openStart and openFind from "enqueue", "start" and "find".
    int32_t openFlags() const;
    // "play" turns playing on whatever autoStart says; "stop", tested after it, wins.
    bool playWanted(bool autoStart) const;

  private:
    std::vector<std::string> switches_;
    std::vector<std::string> paths_;
};

// Only the whole first argument, compared exactly, asks to unregister.
bool isUnregisterRequest(const std::vector<std::string>& arguments);

// A path as the running copy must see it: absolute (relative to `folder`), and a
// folder without its trailing separator. URLs and drive forms are kept as given.
std::string absolutePath(std::string_view path, std::string_view folder);

}  // namespace sv::app
