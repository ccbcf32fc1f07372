// A redirection replaces the language's file: when it leads nowhere, the
// English document is taken.
#include "app/core/language_documents.h"

#include <filesystem>
#include <fstream>

#include "platform/path.h"
#include "platform/profile.h"

namespace sv::app {

namespace {

// Uses the error_code overload, so a missing or unreadable path yields false instead of throwing.
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> redirected(const std::string& folder, const std::string& path) {
    std::ifstream link(path + ".link");
    std::string line;
    // Only the first line of "<path>.link" is read; an absent, unreadable or empty link file means
    // no redirection.
    if (!link || !std::getline(link, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Trailing carriage returns and spaces are stripped first, so a CRLF file or a line of only
    // spaces also counts as no redirection.
    if (line.empty()) return std::nullopt;
    return sv::path::resolve(sv::path::fromForeign(line), folder);
}

}  // namespace

std::optional<std::string> languageDocument(std::string_view baseDirectory,
                                            std::string_view language, std::string_view name) {
    const std::string docs = sv::path::join(baseDirectory, "doc");
    const std::string folder = sv::path::join(docs, language);
    const std::string path = sv::path::join(folder, name);
    // A redirection replaces the language's own path even when its target is missing, so the
    // language's own file is then skipped and only English is tried.
    const std::string chosen = redirected(folder, path).value_or(path);
    if (isRegularFile(chosen)) return chosen;
    // The English fallback is the plain file; no ".link" beside it is consulted.
    std::string english = sv::path::join(sv::path::join(docs, "en"), name);
    if (isRegularFile(english)) return english;
    return std::nullopt;
}

std::string shortcutUrl(const std::string& path) {
    return sv::readProfileString(path, "InternetShortcut", "URL", "");
}

}  // namespace sv::app
