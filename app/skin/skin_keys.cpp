/*
 * Collects key=value lines into a vector and answers lookups by scanning it in order with a
 * case-blind name compare, so a key that appears twice keeps its first value.
 */
#include "app/skin/skin_keys.h"

#include "platform/text.h"

namespace sv::skin {

std::string_view trimSkinText(std::string_view text) {
    // Every byte at or below ' ' counts as blank, tabs and control bytes among them. The unsigned
    // cast keeps bytes of 0x80 and up from reading as negative, so they are never trimmed.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

void SkinKeys::addLine(std::string_view line) {
    const size_t equals = line.find('=');
    // Only the first '=' splits the line, so "a = b=c" gives the name "a" and the value "b=c".
    if (equals == std::string_view::npos) return;
    keys_.push_back({std::string(trimSkinText(line.substr(0, equals))),
                     std::string(trimSkinText(line.substr(equals + 1)))});
}

const SkinKey* SkinKeys::find(std::string_view name) const {
    for (const SkinKey& key : keys_)
        if (equalsNoCase(key.name, name)) return &key;
    return nullptr;
}

std::string SkinKeys::value(std::string_view name) const {
    const SkinKey* key = find(name);
    return key ? key->value : std::string();
}

bool SkinKeys::has(std::string_view name) const {
    return find(name) != nullptr;
}

}  // namespace sv::skin
