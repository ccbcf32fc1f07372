// How an editor's playlist is saved: the decision of what to do before
// writing (asked on "Save as..." and when a modified editor closes), the
// write itself, and the texts of the boxes around it. No Qt here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace sv::app {

// What the decision is made from; the caller fills the file predicates from
// the engine (isLocalFile, isDir, isPlaylist, isS3U of `fileName`).
struct SaveFacts {
    int32_t lineCount = 0;
    std::string fileName;  // line 0's name
    bool flat = true;      // no line after line 0 is a branch
    bool saveAsAsked = false;
    bool localFile = false;
    bool folder = false;
    bool playlistFile = false;
    bool s3uFile = false;
};

enum class SaveStep {
    AlreadySaved,   // an empty playlist counts as saved
    SaveUnderName,  // write to fileName
    AskForFile,     // the save dialog with `filter`
    AskSwitchToS3U  // the CantSaveM3U box; on OK the save dialog with `filter` (S3U only)
};

struct SaveDecision {
    SaveStep step = SaveStep::AlreadySaved;
    std::string filter;  // for AskForFile and AskSwitchToS3U
};

SaveDecision decideSave(const SaveFacts& facts);

// The questions a decision may ask, answered by the window's boxes.
struct SaveQuestions {
    // The CantSaveM3U box with `text`: true for OK.
    std::function<bool(const std::string& text)> confirmSwitchToS3U;
    // The save dialog with `filter`: the chosen file, nothing on Cancel.
    std::function<std::optional<std::string>(const std::string& filter)> askForFile;
};

struct SaveTarget {
    enum class Outcome { NothingToSave, Cancelled, Write };
    Outcome outcome = Outcome::NothingToSave;
    std::string file;  // for Write
};

// Where the playlist goes once the decision's questions are answered.
SaveTarget resolveSaveTarget(const SaveFacts& facts, const SaveQuestions& questions);

// The facts of `playlist` (line 0's name, flatness, the engine's predicates).
SaveFacts saveFactsOf(Playlist playlist, bool saveAsAsked);

// The save dialog's filter: S3U playlists, and for a flat playlist the
// other playlist formats after them.
std::string saveDialogFilter(bool flat);

// Writes lines 1 to the end (levels one less) to `file` in the format of its
// extension. The engine writes through a temporary file, so a failed write
// leaves an old file as it was. False and *error on failure.
bool writeEditorPlaylist(Playlist playlist, const std::string& file, std::string* error = nullptr);

// The localised box texts with the name put in for their "%s" as plain
// text (a language file is editable: it never serves as a printf format).
std::string cantSaveM3UText(const std::string& fileName);
std::string savePromptText(const std::string& caption);
std::string errorSavingText(const std::string& fileName);

}  // namespace sv::app
