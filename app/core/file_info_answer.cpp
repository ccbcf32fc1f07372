// Rules kept here:
// - The record comes from outside (any plug-in may broadcast 7024): every
//   text is read within its own field, and its playlist tag is never used as
//   a handle. Only the two tags the front end hands out name a line, and
//   only a line inside that list.
// - A line takes the answer only while it still holds the answered name
//   (without case): the list may have changed since the query.
// - Only what the answer knows is stored: an empty description or
//   information keeps the line's own, and a size or time of 0 or below (-1:
//   the file is missing) keeps the old value, so totals never shrink by it.
#include "app/core/file_info_answer.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/information_queries.h"
#include "app/core/sequencer.h"
#include "platform/text.h"

namespace sv::app {

namespace {

struct Answer {
    std::string name;
    std::string description;
    std::string information;
    int32_t time = 0;
    int32_t sizeKB = 0;
};

template <size_t Size>
std::string fieldText(const char (&field)[Size]) {
    return std::string(field, strnlen(field, Size));
}

bool isLineOf(Playlist pl, int32_t line) {
    return line >= 0 && line < plGetCount(pl);
}

// True when the line held the answer's name and took the answer.
bool applyToLine(Playlist pl, int32_t line, const Answer& answer) {
    if (!isLineOf(pl, line) || !equalsNoCase(plGetName(pl, line), answer.name)) return false;
    if (!answer.description.empty()) plSetDesc(pl, line, answer.description.c_str());
    if (!answer.information.empty()) plSetInfo(pl, line, answer.information.c_str());
    // Taken after the texts: setting a text may move the record.
    PlLine* record = plGetRec(pl, line);
    if (answer.sizeKB > 0) record->sizeKB = answer.sizeKB;
    if (answer.time > 0) record->time = answer.time;
    return true;
}

// Every line of the current playlist named `name`: a run of the path index,
// or a walk while the index does not cover the lines (the lines changed and
// the next refresh has not rebuilt it yet).
std::vector<int32_t> linesNamed(Playlist pl, std::span<const int32_t> pathIndex,
                                const std::string& name) {
    std::vector<int32_t> lines;
    const int32_t count = plGetCount(pl);
    if (pathIndex.size() == static_cast<size_t>(count)) {
        int32_t first = -1;
        int32_t last = -1;
        plFind(pl, name.c_str(), pathIndex.data(), &first, &last);
        for (int32_t position = first; position >= 0 && position <= last; ++position)
            lines.push_back(pathIndex[static_cast<size_t>(position)]);
        return lines;
    }
    for (int32_t line = 0; line < count; ++line)
        if (equalsNoCase(plGetName(pl, line), name)) lines.push_back(line);
    return lines;
}

void applyToCurrentLine(Sequencer& sequencer, int32_t line, const Answer& answer) {
    if (applyToLine(sequencer.playlist(), line, answer)) sequencer.notifyLineChanged(line);
}

void applyForEveryone(Sequencer& sequencer, Playlist favorites, const Answer& answer) {
    Playlist current = sequencer.playlist();
    for (int32_t line : linesNamed(current, sequencer.pathIndex(), answer.name))
        applyToCurrentLine(sequencer, line, answer);
    if (!favorites) return;
    for (int32_t line = 0, count = plGetCount(favorites); line < count; ++line)
        applyToLine(favorites, line, answer);
}

void showInTitles(Sequencer& sequencer, const Answer& answer) {
    if (answer.description.empty()) return;
    if (equalsNoCase(sequencer.curFile(), answer.name)) sequencer.setFileTitle(answer.description);
    Playlist current = sequencer.playlist();
    const int32_t group = sequencer.curGroupN();
    if (isLineOf(current, group) && equalsNoCase(plGetName(current, group), answer.name))
        sequencer.setGroupTitle(answer.description);
}

}  // namespace

void applyFileInfo(Sequencer& sequencer, Playlist favorites, const fileInfoRec& record) {
    Playlist current = sequencer.playlist();
    const Answer answer{fieldText(record.fileName), fieldText(record.desc), fieldText(record.info),
                        record.time, record.sizeKB};
    if (answer.name.empty()) {
        if (record.playlist == kCurrentPlaylistQueryTag && current) {
            plCalcTimes(current);
            sequencer.notifyTotalsChanged();
        }
        return;
    }
    if (record.playlist == kCurrentPlaylistQueryTag && isLineOf(current, record.index))
        applyToCurrentLine(sequencer, record.index, answer);
    else if (record.playlist == kFavoritesQueryTag && favorites &&
             isLineOf(favorites, record.index))
        applyToLine(favorites, record.index, answer);
    else
        applyForEveryone(sequencer, favorites, answer);
    showInTitles(sequencer, answer);
    sequencer.notifyDescription(answer.name, answer.description, answer.time);
}

}  // namespace sv::app
