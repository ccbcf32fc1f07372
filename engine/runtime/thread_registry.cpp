// The registry of the engine's named threads and the processor-time table the
// resource window shows. One mutex guards the list. Each entry keeps a ring of
// its last five samples of (kernel, user, wall-clock) time in 100 ns units; a
// thread's first sample is taken when it registers, and the process entry
// "Total" starts from the process's start, so the first listing already shows
// real shares.
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/diagnostics.h"
#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace sv::engine {

namespace {

constexpr int kRingSize = 5;
constexpr double kHighlightShare = 20.0;  // percent of kernel + user time

struct Sample {
    double kernel = 0, user = 0, wall = 0;
};

struct Entry {
    std::string name;
    uint32_t threadId = 0;
    void* handle = nullptr;
    bool total = false;
    int samples = 0;
    std::array<Sample, kRingSize> ring{};  // ring[0] is the newest

    void push(const Sample& sample) {
        for (int i = kRingSize - 1; i > 0; --i) ring[i] = ring[i - 1];
        ring[0] = sample;
        if (samples < kRingSize) ++samples;
    }
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    bool totalAdded = false;
};

Registry& registry() {
    static Immortal<Registry> instance;  // threads may unregister at exit
    return *instance;
}

double ticksTo100ns(double ticks) {
    static const double perTick = 1e7 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return ticks * perTick;
}

double wallClockNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e7 + static_cast<double>(now.tv_nsec) / 100.0;
}

// Fields of a /proc stat file after the command name (which may hold blanks
// and parentheses, so it is skipped up to the last ')'). Field 3 is the first.
std::vector<std::string> statFields(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    size_t close = text.rfind(')');
    if (close == std::string::npos) return fields;
    std::istringstream rest(text.substr(close + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

// utime is field 14 and stime field 15; starttime field 22.
constexpr size_t kUtime = 14 - 3, kStime = 15 - 3, kStartTime = 22 - 3;

double fieldValue(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() ? std::stod(fields[index]) : 0.0;
}

Sample sampleOf(const Entry& entry) {
    Sample sample;
    sample.wall = wallClockNow();
    std::string path;
    if (entry.total) {
        path = "/proc/self/stat";
    } else if (pid_t tid = nativeThreadId(entry.threadId)) {
        path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    } else {
        // The thread is gone or not ours: no new processor time.
        sample.kernel = entry.samples ? entry.ring[0].kernel : 0;
        sample.user = entry.samples ? entry.ring[0].user : 0;
        return sample;
    }
    try {
        auto fields = statFields(path);
        sample.user = ticksTo100ns(fieldValue(fields, kUtime));
        sample.kernel = ticksTo100ns(fieldValue(fields, kStime));
    } catch (const std::exception&) {
        // A malformed stat line counts as no time.
    }
    return sample;
}

// The process entry starts at the process's start with no time used.
Sample processStartSample() {
    Sample start;
    try {
        double startTicks = fieldValue(statFields("/proc/self/stat"), kStartTime);
        start.wall = ticksTo100ns(startTicks);  // since boot, like CLOCK_MONOTONIC
    } catch (const std::exception&) {
        start.wall = wallClockNow();
    }
    return start;
}

std::string buildLine(Entry& entry) {
    entry.push(sampleOf(entry));
    double kernel = 0, user = 0, wall = 0;
    for (int i = 0; i + 1 < entry.samples; ++i) {
        kernel += entry.ring[i].kernel - entry.ring[i + 1].kernel;
        user += entry.ring[i].user - entry.ring[i + 1].user;
        wall += entry.ring[i].wall - entry.ring[i + 1].wall;
    }
    std::string id = entry.total ? std::string("\x01") : std::to_string(entry.threadId);
    std::string letter =
        entry.total ? std::string() : priorityLetter(threadPriority(entry.threadId));
    return threadTableLine(id, entry.name, letter, kernel, user, wall);
}

}  // namespace

std::string priorityLetter(int priority) {
    switch (priority) {
        case kPriorityIdle:
            return "I";
        case kPriorityLowest:
            return "L";
        case kPriorityBelowNormal:
            return "B";
        case kPriorityNormal:
            return "N";
        case kPriorityAboveNormal:
            return "A";
        case kPriorityHighest:
            return "H";
        case kPriorityTimeCritical:
            return "T";
        default:
            return "";
    }
}

std::string threadTableLine(const std::string& idColumn, const std::string& name,
                            const std::string& priorityLetter, double kernel, double user,
                            double wall) {
    if (wall <= 0)
        return formatText("%s\t%s\t%s\tn/a\tn/a\n", idColumn.c_str(), name.c_str(),
                          priorityLetter.c_str());
    double kernelShare = kernel * 100.0 / wall;
    double userShare = user * 100.0 / wall;
    std::string line = formatText("%s\t%s\t%s\t%0.2f%%\t%0.2f%%\n", idColumn.c_str(), name.c_str(),
                                  priorityLetter.c_str(), kernelShare, userShare);
    if (kernelShare + userShare >= kHighlightShare) line.insert(0, "\x02");
    return line;
}

std::string threadDisplayName(uint32_t threadId) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (const Entry& entry : reg.entries)
        if (entry.threadId == threadId && !entry.total) return entry.name;
    return std::to_string(threadId);
}

}  // namespace sv::engine

using namespace sv::engine;

extern "C" SV_EXPORT void debugAddThread(const char* name, uint32_t threadId, void* threadHandle) {
    Entry entry;
    entry.name = name ? name : "";
    entry.threadId = threadId;
    entry.handle = threadHandle;
    entry.push(sampleOf(entry));
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.entries.push_back(std::move(entry));
}

extern "C" SV_EXPORT void debugDelThread(uint32_t threadId) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (auto it = reg.entries.begin(); it != reg.entries.end(); ++it)
        if (it->threadId == threadId && !it->total) {
            reg.entries.erase(it);
            return;
        }
}

extern "C" SV_EXPORT void debugGetThreadName(uint32_t threadId, char* buffer, int32_t size) {
    if (size > 0) sv::copyToBuffer(buffer, static_cast<size_t>(size), threadDisplayName(threadId));
}

extern "C" SV_EXPORT void debugGetThreadList(char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    std::string table =
        "\x01"
        "ID\tName\tPr\tKrn\tUsr\n";
    std::string lines;
    {
        Registry& reg = registry();
        std::lock_guard lock(reg.mutex);
        if (!reg.totalAdded) {
            Entry total;
            total.name = "Total";
            total.total = true;
            total.push(processStartSample());
            reg.entries.insert(reg.entries.begin(), std::move(total));
            reg.totalAdded = true;
        }
        for (Entry& entry : reg.entries) lines.insert(0, buildLine(entry));
    }
    table += lines;
    // Cut after the last whole line that fits; only a buffer too small for the
    // heading gets a line cut on a character boundary.
    size_t room = static_cast<size_t>(size) - 1;
    if (table.size() > room && room > 0) {
        size_t lineEnd = table.rfind('\n', room - 1);
        if (lineEnd != std::string::npos) table.resize(lineEnd + 1);
    }
    sv::copyToBuffer(buffer, static_cast<size_t>(size), table);
}
