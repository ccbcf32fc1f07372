#include "app/windows/playlist_editor/save_decision.h"

#include "app/core/localize.h"
#include "engine/playlist_ptr.h"

namespace sv::app {

SaveDecision decideSave(const SaveFacts& facts) {
    // An empty playlist counts as saved before any other fact is checked, so even "Save as..."
    // asks nothing for it.
    if (facts.lineCount <= 0) return {SaveStep::AlreadySaved, {}};
    // Only a playlist file may be written under line 0's name: "edit:" of an
    // audio file makes that file line 0, and writing playlist text there
    // would destroy it.
    if (facts.saveAsAsked || facts.fileName.empty() || !facts.localFile || facts.folder ||
        !facts.playlistFile)
        return {SaveStep::AskForFile, saveDialogFilter(facts.flat)};
    if (!facts.s3uFile && !facts.flat) return {SaveStep::AskSwitchToS3U, saveDialogFilter(false)};
    return {SaveStep::SaveUnderName, {}};
}

SaveTarget resolveSaveTarget(const SaveFacts& facts, const SaveQuestions& questions) {
    using Outcome = SaveTarget::Outcome;
    const SaveDecision decision = decideSave(facts);
    switch (decision.step) {
        case SaveStep::AlreadySaved:
            return {Outcome::NothingToSave, {}};
        case SaveStep::SaveUnderName:
            return {Outcome::Write, facts.fileName};
        case SaveStep::AskSwitchToS3U:
            // A missing confirm callback counts as a refusal; on OK the file dialog follows with
            // the S3U-only filter.
            if (!questions.confirmSwitchToS3U ||
                !questions.confirmSwitchToS3U(cantSaveM3UText(facts.fileName)))
                return {Outcome::Cancelled, {}};
            [[fallthrough]];
        case SaveStep::AskForFile:
            if (questions.askForFile) {
                // No callback, no choice or an empty name all end as Cancelled.
                if (auto file = questions.askForFile(decision.filter); file && !file->empty())
                    return {Outcome::Write, std::move(*file)};
            }
            return {Outcome::Cancelled, {}};
    }
    return {Outcome::Cancelled, {}};
}

SaveFacts saveFactsOf(Playlist playlist, bool saveAsAsked) {
    SaveFacts facts;
    facts.saveAsAsked = saveAsAsked;
    facts.lineCount = plGetCount(playlist);
    if (facts.lineCount <= 0) return facts;
    facts.fileName = plGetName(playlist, 0);
    for (int32_t line = 1; line < facts.lineCount && facts.flat; ++line)
        facts.flat = !(plGetRec(playlist, line)->flags & flBranch);
    const char* name = facts.fileName.c_str();
    facts.localFile = isLocalFile(name) != 0;
    facts.folder = isDir(name) != 0;
    facts.playlistFile = isPlaylist(name) != 0;
    facts.s3uFile = isS3U(name) != 0;
    return facts;
}

std::string saveDialogFilter(bool flat) {
    // For a flat playlist the S3U pair comes first and the other playlist formats follow after a
    // "|"; a playlist with groups gets the S3U pair alone.
    std::string filter = localize("S3UPlaylists###S3U playlists") + " (*.s3u)|*.s3u";
    if (flat)
        filter +=
            "|" + localize("Playlists###Playlists") + " (*.m3u, *.pls, *.aap)|*.m3u;*.pls;*.aap";
    return filter;
}

bool writeEditorPlaylist(Playlist playlist, const std::string& file, std::string* error) {
    const int32_t count = plGetCount(playlist);
    PlaylistPtr lines(createPlaylist(0));
    if (!lines) {
        if (error) *error = "no playlist could be created";
        return false;
    }
    // Line 0 is the playlist's own line: the file holds what is below it.
    if (count > 1) plAddRange(lines.get(), playlist, 1, count - 1, -1);
    if (plSave(lines.get(), file.c_str(), 0) != 0) {
        if (error) *error = "the playlist could not be written to " + file;
        return false;
    }
    return true;
}

std::string cantSaveM3UText(const std::string& fileName) {
    return localizeFormat(
        "CantSaveM3U###Playlist contains groups and therefore can be saved only in S3U format.",
        {fileName});
}

std::string savePromptText(const std::string& caption) {
    return localizeFormat("SavePrompt###Save changes to %s?", {caption});
}

std::string errorSavingText(const std::string& fileName) {
    // The name follows the localised words after a space, as in "Error saving /music/x.s3u".
    return localize("Error saving###Error saving") + " " + fileName;
}

}  // namespace sv::app
