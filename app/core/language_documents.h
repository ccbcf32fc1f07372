// The documents of a language: base/doc/<language>/<name>, else the English
// one. A "<name>.link" beside the language's file redirects it: its first line
// is a path relative to the language's folder. Internet shortcuts (".url")
// hold their address as "URL=" in section "InternetShortcut".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sv::app {

// The document's path, or nothing when neither language has it.
std::optional<std::string> languageDocument(std::string_view baseDirectory,
                                            std::string_view language, std::string_view name);

// The address an internet shortcut names; empty when it names none.
std::string shortcutUrl(const std::string& path);

}  // namespace sv::app
