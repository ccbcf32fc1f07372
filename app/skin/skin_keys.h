// The key=value lines of one block of a skin description, in file order.
// Lookups ignore the key's letter case and take the first line with that
// key; a missing key reads as "". Values themselves keep their case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sv::skin {

struct SkinKey {
    std::string name;   // trimmed text before the first '='
    std::string value;  // trimmed text after it
};

class SkinKeys {
  public:
    // Keeps a line that holds '='; other lines are comments and are dropped.
    void addLine(std::string_view line);

    std::string value(std::string_view name) const;
    bool has(std::string_view name) const;
    const std::vector<SkinKey>& list() const { return keys_; }

  private:
    const SkinKey* find(std::string_view name) const;
    std::vector<SkinKey> keys_;
};

// Blanks as a skin description sees them: every byte up to ' '.
std::string_view trimSkinText(std::string_view text);

}  // namespace sv::skin
