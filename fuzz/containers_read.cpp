// Fuzzes aRead and slRead with arbitrary streams. The input reaches both
// readers through a memory file descriptor, as a file would. A stream a reader
// accepts must leave a container that every operation can use and that writes
// and reads back to the same content; a rejected one must leave it empty.
// Any breach traps, so the fuzzer keeps the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/engine.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

int memoryFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    check(fd >= 0);
    return fd;
}

// Replaces the file's content and rewinds it.
void load(int fd, const void* bytes, size_t size) {
    check(ftruncate(fd, 0) == 0);
    check(pwrite(fd, bytes, size, 0) == static_cast<ssize_t>(size));
    check(lseek(fd, 0, SEEK_SET) == 0);
}

void rewindEmpty(int fd) {
    check(ftruncate(fd, 0) == 0);
    check(lseek(fd, 0, SEEK_SET) == 0);
}

// Reads every byte of an item, so the sanitizer sees a body that overruns its block.
void touch(const void* bytes, int32_t length) {
    static volatile uint8_t sink;
    for (int32_t i = 0; i < length; ++i) sink = sink + static_cast<const uint8_t*>(bytes)[i];
}

int32_t int32At(const uint8_t* bytes) {
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void exerciseArray(int input, int scratch, const uint8_t* data) {
    hArray array = aAlloc(4);
    if (aRead(array, input) != 0) {
        check(aCount(array) == 0);
        aFree(array);
        return;
    }
    const int32_t count = aCount(array);
    const int32_t itemSize = int32At(data + 4);  // an accepted stream has its header
    rewindEmpty(scratch);
    check(aWrite(array, scratch) == 0);
    check(lseek(scratch, 0, SEEK_SET) == 0);
    hArray again = aAlloc(1);
    check(aRead(again, scratch) == 0);
    check(aCount(again) == count);
    if (count > 0) {
        check(std::memcmp(aGet(again, 0), aGet(array, 0), size_t(count) * size_t(itemSize)) == 0);
        aAdd(array, aGet(array, count - 1));
        aInsert(array, 0, aGet(array, count / 2));
        aDelGroup(array, 1, count);  // count + 2 items before
        check(aCount(array) == 2);
    }
    aFree(again);
    aFree(array);
}

void exerciseList(int input, int scratch) {
    hStrList list = slAlloc();
    if (slRead(list, input) != 0) {
        check(slCount(list) == 0);
        slFree(list);
        return;
    }
    const int32_t count = slCount(list);
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        const void* bytes = slGetBuf(list, i, &length);
        check(length >= 0 && (bytes != nullptr || length == 0));
        touch(bytes, length);
    }
    if (count > 0) {
        slSet(list, 0, "replaced");
        slInsert(list, count / 2, slGet(list, count - 1));
        slDelete(list, count);
        slExchange(list, 0, count - 1);
    }
    slAdd(list, nullptr);
    rewindEmpty(scratch);
    check(slWrite(list, scratch) == 0);
    check(lseek(scratch, 0, SEEK_SET) == 0);
    hStrList again = slAlloc();
    check(slRead(again, scratch) == 0);
    check(slCount(again) == slCount(list));
    for (int32_t i = 0; i < slCount(list); ++i) {
        int32_t length = 0, againLength = 0;
        const void* bytes = slGetBuf(list, i, &length);
        const void* againBytes = slGetBuf(again, i, &againLength);
        check(length == againLength && (bytes == nullptr) == (againBytes == nullptr));
        check(length == 0 || std::memcmp(bytes, againBytes, size_t(length)) == 0);
    }
    slDelGroup(list, 0, slCount(list));
    check(slCount(list) == 0);
    slFree(again);
    slFree(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int input = memoryFile("containers_read");
    static const int scratch = memoryFile("containers_write");
    load(input, data, size);
    exerciseArray(input, scratch, data);
    check(lseek(input, 0, SEEK_SET) == 0);
    exerciseList(input, scratch);
    return 0;
}
