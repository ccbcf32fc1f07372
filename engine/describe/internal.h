// What the files of engine/describe share: descriptions, the record cache and
// the file scanner. Each part keeps its own block.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/plugin_api.h"
#include "platform/event.h"
#include "platform/mutex.h"

namespace sv::engine {

// ---- File scanner ------------------------------------------------------------
// Information queries wait in one FIFO; the scanner thread takes them one at a
// time and posts each answer as an RE_File_Info message. The queue's lock is
// never held while a file is examined or a message is sent.

// What one file's answer says before it is packed into its record.
struct FileInfoAnswer {
    std::string description;
    std::string information;  // key=value lines
    int32_t timeMs = 0;       // 0: unknown
    int32_t sizeKB = 0;       // -1: the file was not found
};

// Works out the answer for one named file, on the scanner's thread. It may
// throw: the scanner reports the exception, answers that file with its name
// alone and goes on with the next item.
using InfoAnswerer = std::function<void(const std::string& fileName, FileInfoAnswer& answer)>;

// The answer of last resort: the bare file name (no folder, no extension) as
// the description, the size in KiB rounded, -1 when the file does not exist.
void answerFromFileName(const std::string& fileName, FileInfoAnswer& answer);

// Replaces the answerer from the next item on; an empty function restores
// answerFromFileName.
void setInfoAnswererForTest(InfoAnswerer answerer);

// The record of one answer. Each text is cut on a character boundary to fit
// its field with its terminator (259, 255 and 4095 bytes), so no terminator
// ever lands on the next field.
fileInfoRec packFileInfo(std::string_view fileName, const FileInfoAnswer& answer, int32_t playlist,
                         int32_t index);

// One queued query. An empty name is an end-of-batch marker.
struct InfoQuery {
    std::string fileName;
    uint32_t requester = 0;  // message target; 0 broadcasts
    int32_t playlist = -1;   // the caller's tag, echoed
    int32_t index = -1;      // echoed; a marker's answer carries 0
};

// The FIFO of queries. Every push sets the auto-reset wake event: one signal
// may stand for many items, which the scanner drains in one wake-up.
class InfoQueue {
  public:
    void push(InfoQuery query) EXCLUDES(mutex_);
    // Removes every queued item of this playlist tag, markers included.
    void cancel(int32_t playlist) EXCLUDES(mutex_);
    // Takes the oldest item; nothing when the queue is empty.
    std::optional<InfoQuery> take() EXCLUDES(mutex_);
    void clear() EXCLUDES(mutex_);
    size_t size() EXCLUDES(mutex_);

    const sv::Event& wake() const { return wake_; }

  private:
    sv::Mutex mutex_;
    std::deque<InfoQuery> items_ GUARDED_BY(mutex_);
    sv::Event wake_{sv::Event::Reset::Auto};
};

// The engine's one queue; lives for the whole process.
InfoQueue& infoQueue();

// Queues a file for every receiver (no requester, playlist -1, index -1), so
// that each window showing it refreshes it; used when a description changes.
void queueEngineInfoQuery(std::string_view fileName);

// The scanner thread: started by initPlugins, ended by freePlugins, which also
// drops what is still queued. Starting a running scanner does nothing; ending
// waits a bounded time for the item in hand, then lets the thread go.
void startFileScanner();
void stopFileScanner();

}  // namespace sv::engine
