// The configuration store: named values of the current section in one of two
// backends (the registry store, or the INI file config.dat in the per-user
// directory), and binary records as whole blocks.
//
// Rules kept here:
// - Keys compare without case in both backends; a record's file name is its
//   key in lower case, so "dspData" and "DSPDATA" are one record.
// - Engine threads read while the main thread writes: the store's state and
//   the cached config.dat are guarded by one mutex. Reads are short (a stat
//   of config.dat and a lookup), so readers and the writer take turns fairly.
// - Other processes of ours write config.dat too: a write holds the lock file
//   config.dat.lock from reading the file to renaming the new one over it
//   (the registry store does the same with its own), so no update is lost.
//   Reads take no lock; the rename is atomic.
// - Setters never report failure, but never lose the old value either: every
//   file is written whole to a temporary and renamed, and a failed write
//   leaves the previous file and the previous value.
// - Readers get at most kConfigStringMax bytes of text, cut on a character
//   boundary, whatever the backend holds.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/runtime/config.h"
#include "platform/atomic_file.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/file_lock.h"
#include "platform/file_stamp.h"
#include "platform/host.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr const char* kRegistryRoot = "Software\\Dranto\\SvEngine";

class ConfigStore {
  public:
    explicit ConfigStore(const std::string& executablePath) {
        std::string program = executablePath.empty() ? sv::executablePath() : executablePath;
        dirs_ = computeDirectories(program);
        section_ = std::string(path::fileName(program));
        registry_ = std::make_unique<RegistryStore>(path::join(xdgConfigHome(), "sonvel/registry"));
    }

    const Directories& dirs() const { return dirs_; }
    std::string configFile() const { return path::join(dirs_.perUser, "config.dat"); }

    bool setMode(std::string_view section, bool fileMode) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        section_ = std::string(section);
        fileMode_ = fileMode;
        return fileMode_;
    }

    std::optional<std::string> readText(std::string_view key) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        if (fileMode_) {
            loadProfileLocked();
            return profile_ ? profile_->value(section_, key) : std::nullopt;
        }
        std::string regKey = registryKey();
        if (auto text = registry_->readString(regKey, key)) return text;
        if (auto number = registry_->readInteger(regKey, key)) return std::to_string(*number);
        return std::nullopt;
    }

    void writeText(std::string_view key, std::string_view text) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        if (!fileMode_) {
            if (!registry_->writeString(registryKey(), key, text))
                debugLinef("setConfig: cannot store %.*s", static_cast<int>(key.size()),
                           key.data());
            return;
        }
        // Another program of ours may have rewritten config.dat since it was
        // read: under the lock the file is read again, whatever its stamp
        // says, and the change applied to what it holds now.
        const FileLock writer(lockPathFor(configFile()));
        profile_.reset();
        loadProfileLocked();
        if (!profile_) return;
        ProfileFile changed = *profile_;
        std::string error;
        if (!changed.setValue(section_, key, text) || !changed.save(&error)) {
            debugLinef("setConfig: cannot store %.*s in %s %s", static_cast<int>(key.size()),
                       key.data(), configFile().c_str(), error.c_str());
            return;
        }
        profile_ = std::move(changed);
        profileStamp_ = stampOf(configFile());
    }

    bool readRecord(std::string_view key, void* buffer, size_t size) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        if (!fileMode_) {
            auto bytes = registry_->readBinary(registryKey(), key);
            if (!bytes || bytes->size() != size) return false;
            if (size) std::memcpy(buffer, bytes->data(), size);
            return true;
        }
        auto file = recordFile(key);
        if (!file) return false;
        auto bytes = readWholeFile(*file);
        // A longer record file is accepted: its first bytes are the record.
        if (!bytes || bytes->size() < size) return false;
        if (size) std::memcpy(buffer, bytes->data(), size);
        return true;
    }

    void writeRecord(std::string_view key, const void* buffer, size_t size) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        std::string_view bytes(static_cast<const char*>(buffer), size);
        if (!fileMode_) {
            std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), size);
            if (!registry_->writeBinary(registryKey(), key, data))
                debugLinef("setConfigRec: cannot store %.*s", static_cast<int>(key.size()),
                           key.data());
            return;
        }
        auto file = recordFile(key);
        std::string error;
        if (!file) {
            debugLinef("setConfigRec: %.*s is no record name", static_cast<int>(key.size()),
                       key.data());
        } else {
            std::filesystem::create_directories(dirs_.perUser);
            chmod(file->c_str(), 0644);  // a read-only record file is rewritten all the same
            if (!writeFileAtomically(*file, bytes, &error))
                debugLinef("setConfigRec: %s", error.c_str());
        }
    }

    std::optional<std::string> recordFile(std::string_view key) const {
        if (key.empty()) return std::nullopt;
        return path::contained(dirs_.perUser, lowerCase(key) + ".dat");
    }

  private:
    std::string registryKey() const REQUIRES(mutex_) {
        return std::string(kRegistryRoot) + "\\" + section_;
    }

    // (Re)loads config.dat unless the copy in memory is the file on disk.
    void loadProfileLocked() REQUIRES(mutex_) {
        FileStamp stamp = stampOf(configFile());
        if (profile_ && profileStamp_ == stamp) return;
        std::string error;
        profile_ = ProfileFile::load(configFile(), &error);
        profileStamp_ = stamp;
        if (!profile_) debugLinef("config: %s", error.c_str());
    }

    Mutex mutex_;
    Directories dirs_;  // fixed when the store is made, like registry_
    std::string section_ GUARDED_BY(mutex_);
    bool fileMode_ GUARDED_BY(mutex_) = false;
    std::unique_ptr<RegistryStore> registry_;
    std::optional<ProfileFile> profile_ GUARDED_BY(mutex_);
    FileStamp profileStamp_ GUARDED_BY(mutex_);
};

// The current store. Immortal: any thread may read a setting at exit.
struct CurrentStore {
    Mutex mutex;
    std::shared_ptr<ConfigStore> store GUARDED_BY(mutex);
};

CurrentStore& currentStore() {
    static Immortal<CurrentStore> current;
    return *current;
}

std::shared_ptr<ConfigStore> store() {
    CurrentStore& current = currentStore();
    MutexLock lock(current.mutex);
    if (!current.store) current.store = std::make_shared<ConfigStore>(std::string());
    return current.store;
}

bool isNumberBody(std::string_view digits, int base) {
    if (digits.empty()) return false;
    for (char c : digits)
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c))
                         : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    return true;
}

}  // namespace

void resetConfigStore(const std::string& executablePath) {
    auto fresh = std::make_shared<ConfigStore>(executablePath);
    CurrentStore& current = currentStore();
    MutexLock lock(current.mutex);
    current.store = std::move(fresh);
}

const Directories& directories() {
    return store()->dirs();
}

std::string configFilePath() {
    return store()->configFile();
}

std::optional<std::string> recordFilePath(std::string_view key) {
    return store()->recordFile(key);
}

std::optional<std::string> readConfigText(std::string_view key, size_t maxBytes) {
    auto text = store()->readText(key);
    if (!text) return std::nullopt;
    return std::string(cutUtf8(*text, maxBytes));
}

std::optional<int32_t> parseConfigInteger(std::string_view text) {
    bool negative = false;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    } else if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!isNumberBody(text, base) || text.size() > 10) return std::nullopt;
    int64_t value = std::strtoll(std::string(text).c_str(), nullptr, base);
    if (base == 16) {
        if (value > 0xFFFFFFFFLL) return std::nullopt;
        return static_cast<int32_t>(static_cast<uint32_t>(value));  // 0xFFFFFFFF is -1
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace sv::engine

using namespace sv::engine;

namespace {

std::string_view keyOf(const char* key) {
    return key ? std::string_view(key) : std::string_view();
}

}  // namespace

extern "C" SV_EXPORT int32_t setConfigMode(const char* section, int32_t fileMode) {
    return sv::boundaryGuard("setConfigMode", int32_t{0}, [&] {
        return store()->setMode(keyOf(section), fileMode != 0) ? 1 : 0;
    });
}

extern "C" SV_EXPORT void configStringN(const char* key, char* buffer, int32_t size,
                                        const char* defaultText) {
    if (!buffer || size <= 0) return;
    const std::optional<std::string> text = sv::boundaryGuard(
        "configString", [&] { return readConfigText(keyOf(key), kConfigStringMax); });
    sv::copyToBuffer(buffer, static_cast<size_t>(size), text ? *text : keyOf(defaultText));
}

extern "C" SV_EXPORT void configString(const char* key, char* buffer, const char* defaultText) {
    configStringN(key, buffer, SV_CONFIG_STRING_SIZE, defaultText);
}

extern "C" SV_EXPORT int32_t configInt(const char* key, int32_t defaultValue) {
    return sv::boundaryGuard("configInt", defaultValue, [&] {
        auto text = readConfigText(keyOf(key), kConfigStringMax);
        if (!text) return defaultValue;
        return parseConfigInteger(*text).value_or(defaultValue);
    });
}

extern "C" SV_EXPORT int32_t configBool(const char* key, int32_t defaultValue) {
    return configInt(key, defaultValue ? 1 : 0) != 0 ? kTrue : 0;
}

extern "C" SV_EXPORT int32_t configRec(const char* key, void* buffer, int32_t size) {
    if (!buffer || size < 0) return 0;
    return sv::boundaryGuard("configRec", int32_t{0}, [&] {
        return store()->readRecord(keyOf(key), buffer, static_cast<size_t>(size)) ? kTrue : 0;
    });
}

extern "C" SV_EXPORT void setConfigString(const char* key, const char* text) {
    sv::boundaryGuard("setConfigString", [&] { store()->writeText(keyOf(key), keyOf(text)); });
}

extern "C" SV_EXPORT void setConfigInt(const char* key, int32_t value) {
    setConfigString(key, std::to_string(value).c_str());
}

extern "C" SV_EXPORT void setConfigBool(const char* key, int32_t value) {
    setConfigString(key, value ? "1" : "0");
}

extern "C" SV_EXPORT void setConfigRec(const char* key, const void* buffer, int32_t size) {
    if ((!buffer && size > 0) || size < 0) return;
    sv::boundaryGuard("setConfigRec",
                      [&] { store()->writeRecord(keyOf(key), buffer, static_cast<size_t>(size)); });
}
