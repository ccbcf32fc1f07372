// The registry store: a file-backed tree of keys holding string, integer and
// binary values, in place of the current user's registry. Key paths use
// backslashes ("Software\Dranto\Common"); key and value names compare without
// case and keep the case they were created with. Every change is written
// through to the file at once, atomically; a change that cannot be written is
// undone in memory too. A file changed by someone else since it was read is
// read again before the next access. Each change holds the lock file
// "<file>.lock" (platform/file_lock.h) from reading the file to replacing it,
// so stores in several processes never lose each other's changes. All members
// are safe to call from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace sv {

enum class RegistryValueKind { String, Integer, Binary };

class SV_EXPORT RegistryStore {
  public:
    explicit RegistryStore(std::string filePath);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The process-wide store in $XDG_CONFIG_HOME/sonvel/registry. The file and
    // its folder (mode 0700) are made on the first change.
    static RegistryStore& user();

    const std::string& filePath() const;

    // A leading backslash and empty components are ignored; the empty path is
    // the root. Key names cannot hold control characters.
    bool keyExists(std::string_view key) const;
    bool createKey(std::string_view key);
    bool deleteKey(std::string_view key);  // with all its subkeys; never the root
    std::vector<std::string> subKeys(std::string_view key) const;
    std::vector<std::string> valueNames(std::string_view key) const;

    // The default value of a key has the empty name. Reading a value of another
    // kind gives nothing; there is no conversion between kinds.
    std::optional<RegistryValueKind> valueKind(std::string_view key, std::string_view name) const;
    std::optional<std::string> readString(std::string_view key, std::string_view name) const;
    std::optional<int64_t> readInteger(std::string_view key, std::string_view name) const;
    std::optional<std::vector<uint8_t>> readBinary(std::string_view key,
                                                   std::string_view name) const;

    // Missing keys on the way are created. False when the file cannot be
    // written (the failure goes to the debug output) or the key path is invalid.
    bool writeString(std::string_view key, std::string_view name, std::string_view value);
    bool writeInteger(std::string_view key, std::string_view name, int64_t value);
    bool writeBinary(std::string_view key, std::string_view name, std::span<const uint8_t> value);
    bool deleteValue(std::string_view key, std::string_view name);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sv
