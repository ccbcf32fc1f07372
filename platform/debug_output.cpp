// Debug output. One mutex guards the log file, the console state and the
// listener table; listeners are called after it is released so that a listener
// may itself write a line.
#include "platform/debug_output.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/immortal.h"

namespace sv {

namespace {

// A log file larger than this many bytes (1048576) is moved aside when openLog opens it; a file of
// exactly that size is kept.
constexpr std::uintmax_t kLogRotateSize = 1 << 20;

struct DebugOutput {
    std::mutex mutex;
    std::optional<std::string> logPath;  // unset: the default, chosen on first use
    std::FILE* log = nullptr;
    // Latches after a failed open or an empty path: openLog then returns null without retrying,
    // until closeLog clears it, and only setDebugLogPath calls closeLog.
    bool logFailed = false;
    bool consoleOpen = false;
    // Tokens count up from 1, and the map keeps listeners in token order, which is the order in
    // which debugLine calls them.
    int nextToken = 1;
    std::map<int, DebugListener> listeners;
};

DebugOutput& output() {
    static Immortal<DebugOutput> instance;  // never destroyed: threads may log at exit
    return *instance;
}

std::string defaultLogPath() {
    std::string home = environmentOr("SONVEL_HOME", "");
    if (!home.empty()) return home + "/debug.log";
    return xdgStateHome() + "/sonvel/debug.log";
}

void closeLog(DebugOutput& out) {
    if (out.log) std::fclose(out.log);
    out.log = nullptr;
    out.logFailed = false;
}

// Called with the mutex held; opens the log on its first use and returns the open file, or null
// once an attempt has failed.
std::FILE* openLog(DebugOutput& out) {
    if (out.log || out.logFailed) return out.log;
    if (!out.logPath) out.logPath = defaultLogPath();
    if (out.logPath->empty()) {
        out.logFailed = true;
        return nullptr;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path(*out.logPath);
    fs::create_directories(path.parent_path(), error);
    // file_size on a missing file sets error and returns the largest uintmax_t, which passes the
    // size test; the !error check stops that case from renaming. The rename replaces any earlier
    // .1 file.
    if (fs::file_size(path, error) > kLogRotateSize && !error)
        fs::rename(path, path.string() + ".1", error);
    // The "e" mode is the glibc flag that opens the file close-on-exec.
    out.log = std::fopen(path.c_str(), "ae");
    out.logFailed = out.log == nullptr;
    return out.log;
}

}  // namespace

std::string formatTextV(const char* format, va_list args) {
    va_list copy;
    // The measuring call consumes its va_list, so it works on a copy and args stays unread for the
    // second call.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative count means an encoding error; both that and an empty result return an empty
    // string.
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    // Passing size()+1 lets vsnprintf put its terminating zero into the string's own terminator
    // slot.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return text;
}

void debugLine(std::string_view text) {
    DebugOutput& out = output();
    std::vector<DebugListener> listeners;
    {
        std::lock_guard lock(out.mutex);
        // Any line written opens the console again after releaseDebugConsole.
        out.consoleOpen = true;
        std::string line(text);
        line += '\n';
        ::write(STDERR_FILENO, line.data(), line.size());
        if (std::FILE* log = openLog(out)) {
            std::fwrite(line.data(), 1, line.size(), log);
            std::fflush(log);
        }
        // Listeners are copied so they can run after the lock is released: they may write lines or
        // remove themselves, and a listener removed meanwhile may still receive this one line.
        // They get the text without the newline.
        for (auto& [token, listener] : out.listeners) listeners.push_back(listener);
    }
    for (auto& listener : listeners) listener(text);
}

void debugLinef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    debugLine(text);
}

void setDebugLogPath(const std::string& path) {
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    closeLog(out);
    out.logPath = path;
}

std::string debugLogPath() {
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    // The default path is worked out on each call and not stored; openLog stores it when it first
    // opens the log.
    return out.logPath ? *out.logPath : defaultLogPath();
}

bool debugConsoleOpen() {
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    return out.consoleOpen;
}

void openDebugConsole() {
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    out.consoleOpen = true;
}

void releaseDebugConsole() {
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    out.consoleOpen = false;
}

int addDebugListener(DebugListener listener) {
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    int token = out.nextToken++;
    out.listeners.emplace(token, std::move(listener));
    return token;
}

void removeDebugListener(int token) {
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    // A token that is not registered is ignored.
    out.listeners.erase(token);
}

}  // namespace sv
