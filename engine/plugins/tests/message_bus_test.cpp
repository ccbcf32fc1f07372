/*
 * Checks the bus's rules on copies, order, bounded reads and freeing, using the fixture's
 * installation and window targets that each test registers as recipients and unregisters at its
 * end. Counts of posts and of heap bytes come from the memory manager's statistics table, read
 * before and after a call and compared. Recipients free each block themselves after reading it, as
 * the bus requires of every copy it hands out. Instances started by a test are stopped inside it.
 * Filters added by a test are removed inside it, because the filter list lives for the whole
 * process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/plugins/plugins.h"
#include "engine/plugins/tests/plugin_fixture.h"
#include "platform/message_queue.h"

namespace {

using namespace std::chrono_literals;
using Bus = sv::test::PluginFixture;

// Positions in the table that debugGetMallocStat returns; only these four entries are read here.
constexpr int kHeapAllocated = 0, kHeapInUse = 2, kPoolInUse = 7, kMessagesPosted = 13;

int32_t stat(int index) {
    return debugGetMallocStat()[index];
}

// Takes the next message of a window target, copies its block and frees it
// as a window recipient does.
struct Received {
    uint32_t message = 0;
    uintptr_t sender = 0;
    std::string data;
    bool hadBlock = false;
};

// wParam carries the sender and lParam the block; the string is sized from _mgetsize before
// getMsgPrm fills it, since the unbounded read copies the whole block. Returns false when nothing
// arrives within the wait.
bool receive(sv::TargetId window, Received& out, std::chrono::milliseconds wait = 2s) {
    sv::Message message;
    if (!sv::takeTargetMessage(window, message, wait)) return false;
    out.message = message.message;
    out.sender = message.wParam;
    out.hadBlock = message.lParam != 0;
    out.data.assign(static_cast<size_t>(_mgetsize(reinterpret_cast<void*>(message.lParam))), '\0');
    getMsgPrm(sv::engine::asSvMessage(message), out.data.data());
    _mfree(reinterpret_cast<void*>(message.lParam));
    return true;
}

// With three vis instances and two filters on BC_Pl_Change, one broadcast makes 5 posts of 260
// bytes each, so 1300 new heap bytes. The filters on other messages get nothing.
TEST_F(Bus, ABroadcastGivesEveryInstanceAndMatchingFilterItsOwnCopy) {
    std::vector<uint32_t> instances;
    for (int i = 0; i < 3; ++i) instances.push_back(startPlugin("vis", 0));
    sv::TargetId editor = sv::registerWindowTarget(), main = sv::registerWindowTarget(),
                 cdWindow = sv::registerWindowTarget(), prefix = sv::registerWindowTarget();
    addBroadcastFilter(editor, BC_Pl_Change);
    addBroadcastFilter(main, BC_Pl_Change);
    addBroadcastFilter(cdWindow, BC_CD_Loaded);
    addBroadcastFilter(prefix, 702);

    std::string path(260, '\0');
    std::strcpy(path.data(), "/home/ann/Music/list.m3u");
    int32_t postedBefore = stat(kMessagesPosted), heapBefore = stat(kHeapAllocated);
    pluginMsgFrom(77, 0, BC_Pl_Change, path.data(), 260);
    EXPECT_EQ(stat(kMessagesPosted) - postedBefore, 5);  // three instances, two filters
    EXPECT_EQ(stat(kHeapAllocated) - heapBefore, 5 * 260);

    for (sv::TargetId window : {editor, main}) {
        Received got;
        ASSERT_TRUE(receive(window, got));
        EXPECT_EQ(got.message, uint32_t(BC_Pl_Change));
        EXPECT_EQ(got.sender, 77u);
        EXPECT_EQ(got.data, path);
    }
    Received none;
    EXPECT_FALSE(receive(cdWindow, none, 50ms));
    EXPECT_FALSE(receive(prefix, none, 50ms));

    // After delBroadcastFilter for one window the other still receives.
    delBroadcastFilter(editor, BC_Pl_Change);
    pluginMsg(0, BC_Pl_Change, path.data(), 260);
    EXPECT_FALSE(receive(editor, none, 50ms));
    EXPECT_TRUE(receive(main, none));

    // Leaves no instance running and no filter behind for the tests that follow.
    for (uint32_t instance : instances) stopPlugin(instance);
    for (sv::TargetId window : {editor, main, cdWindow, prefix}) {
        delBroadcastFilter(window, BC_Pl_Change);
        delBroadcastFilter(window, BC_CD_Loaded);
        delBroadcastFilter(window, 702);
        sv::unregisterWindowTarget(window);
    }
}

// The tinput instance passes each message on to its host window with its own id as sender. All 100
// must arrive in the order they were sent.
TEST_F(Bus, DirectedMessagesArriveInOrderFromTheirSender) {
    sv::TargetId host = sv::registerWindowTarget();
    uint32_t instance = startPlugin("tinput", host);
    ASSERT_NE(instance, 0u);
    for (int i = 0; i < 100; ++i) {
        std::string data = "message " + std::to_string(i);
        pluginMsg(instance, RE_Error, data.c_str(), static_cast<int32_t>(data.size() + 1));
    }
    for (int i = 0; i < 100; ++i) {
        Received got;
        ASSERT_TRUE(receive(host, got)) << i;
        EXPECT_EQ(got.sender, instance);  // the instance forwarded it
        EXPECT_STREQ(got.data.c_str(), ("message " + std::to_string(i)).c_str());
    }
    stopPlugin(instance);
    sv::unregisterWindowTarget(host);
}

// A zero-length post carries no block: lParam is 0, and wParam still carries the sender.
TEST_F(Bus, EmptyMessagesCarryNoBlockAndFinishSafely) {
    sv::TargetId window = sv::registerWindowTarget();
    pluginMsgFromX(5, window, IN_RE_Eof);
    sv::Message message;
    ASSERT_TRUE(sv::takeTargetMessage(window, message, 1s));
    EXPECT_EQ(message.lParam, 0);
    EXPECT_EQ(message.wParam, 5u);
    char buffer[8] = "unset";
    // The unbounded read returns at once on a zero lParam, so the buffer keeps its old text.
    getMsgPrm(sv::engine::asSvMessage(message), buffer);
    EXPECT_STREQ(buffer, "unset");
    // The bounded read zero-fills all 8 bytes and returns 0.
    EXPECT_EQ(getMsgPrmN(sv::engine::asSvMessage(message), buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '\0');  // the bounded form zero-fills
    finishMsg(sv::engine::asSvMessage(message));

    // finishMsg checks lParam first, so a quit message with a zero lParam frees nothing.
    for (uint32_t number : {uint32_t(WM_QUIT), uint32_t(CMD_Quit)}) {
        SvMessage quit{number, 0, 0, 0, 0};
        finishMsg(&quit);
    }
    sv::unregisterWindowTarget(window);
}

// A 300-byte block read with size 100 copies 100 bytes and leaves byte 100 as it was. A 5-byte
// block read into 64 bytes returns 5 and zero-fills the other 59.
TEST_F(Bus, BoundedReadsNeverOverrunTheReceiver) {
    sv::TargetId window = sv::registerWindowTarget();
    std::string big(300, 'b');
    pluginMsg(window, RE_Error, big.data(), 300);
    sv::Message message;
    ASSERT_TRUE(sv::takeTargetMessage(window, message, 1s));
    std::vector<char> small(101, '#');
    EXPECT_EQ(getMsgPrmN(sv::engine::asSvMessage(message), small.data(), 100), 100);
    EXPECT_EQ(std::string(small.data(), 100), std::string(100, 'b'));
    EXPECT_EQ(small[100], '#');
    finishMsg(sv::engine::asSvMessage(message));

    pluginMsg(window, RE_Error, "tiny", 5);
    ASSERT_TRUE(sv::takeTargetMessage(window, message, 1s));
    std::vector<char> large(64, '#');
    EXPECT_EQ(getMsgPrmN(sv::engine::asSvMessage(message), large.data(), 64), 5);
    EXPECT_STREQ(large.data(), "tiny");
    EXPECT_EQ(large[63], '\0');
    finishMsg(sv::engine::asSvMessage(message));
    sv::unregisterWindowTarget(window);
}

// A post to an id with no queue fails, and its copy is freed at once, so the heap in use is
// unchanged. A message left unread when its window is unregistered goes to the discard handler,
// which frees its 200 bytes.
TEST_F(Bus, PostsThatFailOrDieInAQueueFreeTheirCopies) {
    int32_t inUse = stat(kHeapInUse);
    std::string data(200, 'd');
    pluginMsg(99999999, RE_Error, data.data(), 200);  // nobody there
    EXPECT_EQ(stat(kHeapInUse), inUse);

    sv::TargetId window = sv::registerWindowTarget();
    pluginMsg(window, RE_Error, data.data(), 200);
    EXPECT_EQ(stat(kHeapInUse), inUse + 200);
    sv::unregisterWindowTarget(window);  // dropped unread
    EXPECT_EQ(stat(kHeapInUse), inUse);
}

// Message blocks are heap blocks: a backlog of small messages leaves the
// 128 pool slots to the engine's own small blocks.
TEST_F(Bus, ABacklogOfSmallMessagesLeavesThePoolAlone) {
    // Reads the int32 stored 8 bytes before a block. Pool blocks hold a slot of zero or more
    // there, and heap blocks hold -1.
    auto slotOf = [](const void* block) {
        int32_t slot;
        std::memcpy(&slot, static_cast<const char*>(block) - 8, sizeof slot);
        return slot;
    };
    sv::TargetId window = sv::registerWindowTarget();
    const int32_t poolInUse = stat(kPoolInUse);
    // 200 four-byte posts leave the pool count unchanged, and an 8-byte block of the engine's own
    // still gets a pool slot.
    for (int32_t i = 0; i < 200; ++i) pluginMsg(window, RE_Error, &i, sizeof i);
    EXPECT_EQ(stat(kPoolInUse), poolInUse);
    void* own = mallocex(8, "own");
    EXPECT_GE(slotOf(own), 0);
    _mfree(own);
    for (int32_t i = 0; i < 200; ++i) {
        sv::Message message;
        ASSERT_TRUE(sv::takeTargetMessage(window, message, 1s));
        const auto* block = reinterpret_cast<const int32_t*>(message.lParam);
        EXPECT_EQ(slotOf(block), -1);
        EXPECT_EQ(_mgetsize(block), 4);
        EXPECT_EQ(*block, i);
        _mfree(reinterpret_cast<void*>(message.lParam));
    }
    sv::unregisterWindowTarget(window);
}

}  // namespace
