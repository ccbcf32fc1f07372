// The table keeps whole-text commands and prefixed ones apart, so "enq:" never
// shadows a command spelled "enq:x" and a command without argument never
// matches a longer text.
#include "app/commands/command_table.h"

namespace sv::app {

// insert_or_assign lets a later registration of the same name replace the earlier handler, so of
// the families added in the constructor, the later one wins on a clash.
void CommandTable::add(std::string name, CommandHandler handler) {
    whole_.insert_or_assign(std::move(name), std::move(handler));
}

void CommandTable::addWithArgument(std::string prefix, CommandHandler handler) {
    prefixed_.insert_or_assign(std::move(prefix), std::move(handler));
}

// A whole-text match is tried first and clears the argument. So with "open:fixed" registered whole
// and "open:" as a prefix, the text "open:fixed" runs the whole command with an empty argument.
const CommandHandler* CommandTable::find(std::string_view text, std::string_view& argument) const {
    if (const auto found = whole_.find(text); found != whole_.end()) {
        argument = {};
        return &found->second;
    }
    const CommandHandler* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, handler] : prefixed_) {
        // Every prefix that matches is itself a prefix of the text, so matching prefixes differ in
        // length. For "open2:/b" with prefixes "o", "open:" and "open2:", only "o" (1) and
        // "open2:" (6) match, and "open2:" wins.
        if (text.starts_with(prefix) && prefix.size() >= bestLength) {
            best = &handler;
            bestLength = prefix.size();
        }
    }
    // The argument is a view into `text` and is valid only as long as the caller's text is.
    if (best) argument = text.substr(bestLength);
    return best;
}

// Maps the open-mode row's index to open flags: 0 (and any unlisted value) gives 0, as "open:"
// uses; 1 replaces, 2 enqueues, 3 enqueues and starts.
int32_t openModeFlags(int mode) {
    switch (mode) {
        case 1:
            return openReplace;
        case 2:
            return openEnqueue;
        case 3:
            return openEnqueue | openStart;
        default:
            return 0;
    }
}

// The families fill one table in this order. The debug family adds its hooks only if the
// environment enables them when this constructor runs.
Commands::Commands(CommandContext context) : context_(std::move(context)) {
    addPlaybackCommands(table_);
    addSequenceCommands(table_);
    addPlaylistCommands(table_);
    addMenuCommands(table_);
    addWindowCommands(table_);
    addDocumentCommands(table_);
    addVolumeCommands(table_);
    addVisCommands(table_);
    addDebugCommands(table_);
}

std::string Commands::runCommand(std::string_view command, int32_t origin) {
    std::string_view argument;
    const CommandHandler* handler = table_.find(command, argument);
    // With no matching handler nothing runs and the reply is an empty string.
    return handler ? (*handler)(context_, argument, origin) : std::string();
}

void Commands::runVisCommand(std::string_view command, int32_t moduleNumber) {
    sv::app::runVisCommand(context_, command, moduleNumber);
}

}  // namespace sv::app
