// The documents of the help menu: "readme", "history", "website", "mailto"
// open a document of the user's language (English when it has none) with the
// desktop's program; an internet shortcut opens its address. A document that
// is nowhere gets its fixed notice.
#include <array>

#include "app/commands/command_table.h"
#include "app/core/language_documents.h"
#include "app/core/localize.h"
#include "platform/path.h"

namespace sv::app {

namespace {

constexpr int kMessageInformation = 2;

struct Document {
    const char* command;
    const char* file;
    const char* missing;
};

constexpr std::array<Document, 4> kDocuments = {{
    {"readme", "readme.html", "README.HTML not found"},
    {"history", "history.html", "HISTORY.HTML not found"},
    {"website", "website.url", "WEBSITE.URL not found"},
    {"mailto", "mailto.url", "MAILTO.URL not found"},
}};

bool openDocument(CommandContext& context, const std::string& path) {
    if (!sv::path::hasExtension(path, ".url")) return context.launcher.openFile(path);
    const std::string url = shortcutUrl(path);
    return !url.empty() && context.launcher.openUrl(url);
}

}  // namespace

void addDocumentCommands(CommandTable& table) {
    for (const Document& document : kDocuments) {
        table.add(document.command, [document](CommandContext& context, std::string_view, int32_t) {
            const auto path = languageDocument(context.baseDirectory, frontEndLanguage().language(),
                                               document.file);
            if (!path) {
                context.dialogs.showNotice(document.missing, kMessageInformation);
                return std::string();
            }
            return std::string(openDocument(context, *path) ? "ok" : "failed");
        });
    }
}

}  // namespace sv::app
