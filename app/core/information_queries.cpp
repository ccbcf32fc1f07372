/*
 * Walks every line once, queueing a scanner query tagged with the line's index for each named line
 * that lacks a time, a description and information, between cancelling the tag's pending queries
 * and closing the batch.
 */
#include "app/core/information_queries.h"

namespace sv::app {

void queryPlaylistInfo(Playlist pl, uint32_t host, int32_t tag) {
    cancelQueryInfo(tag);
    const int32_t count = plGetCount(pl);
    for (int32_t line = 0; line < count; ++line) {
        const PlLine* record = plGetRec(pl, line);
        const char* name = plGetName(pl, line);
        if (!record || !name || !*name || record->time != 0) continue;
        if (*plGetDesc(pl, line) || *plGetInfo(pl, line)) continue;
        queryInfo(name, host, tag, line);
    }
    finishQueryInfo(host, tag);
}

}  // namespace sv::app
