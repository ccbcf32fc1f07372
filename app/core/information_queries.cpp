// A line is asked about only while nothing is known of it: an answer that
// came earlier left a description, an information text or a time behind, so
// refreshing a playlist asks again only for lines that are new. Lines without
// a name (the root of a new playlist) are never asked about.
#include "app/core/information_queries.h"

namespace sv::app {

namespace {

bool needsInformation(Playlist pl, int32_t line) {
    PlLine* record = nullptr;
    const char* name = nullptr;
    const char* description = nullptr;
    const char* information = nullptr;
    plGetLine(pl, line, &record, &name, &description, &information);
    return record && name && *name && !(description && *description) &&
           !(information && *information) && record->time == 0;
}

}  // namespace

void queryPlaylistInfo(Playlist pl, uint32_t host, int32_t tag) {
    cancelQueryInfo(tag);
    if (!pl) return;
    for (int32_t line = 0, count = plGetCount(pl); line < count; ++line)
        if (needsInformation(pl, line)) queryInfo(plGetName(pl, line), host, tag, line);
    finishQueryInfo(host, tag);
}

}  // namespace sv::app
