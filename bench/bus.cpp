// The message bus against a bare queue: one million small messages from one
// thread to another, through pluginMsg (a memory-manager block per message, a
// platform queue, getMsgPrmN and finishMsg on the receiving side) and through
// a std::mutex + std::condition_variable queue of the same payloads. Both
// producers hold back when 60,000 messages wait, so neither queue overflows.
// A third run sends the bare queue's payloads in memory-manager blocks, to
// show the blocks' share. Last line: "bus ratio <ours/bare time>".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "bench/ratio_reporter.h"
#include "engine/engine.h"
#include "platform/message_queue.h"
#include "platform/thread.h"

namespace {

constexpr int kMessages = 1'000'000;
constexpr size_t kBacklog = 60'000;
constexpr uint32_t kNumber = 7000;

struct Payload {
    int32_t sequence;
    int32_t value;
};

void busRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        sv::Thread consumer([] {
            sv::Message message;
            for (int received = 0; received < kMessages && sv::getMessage(message);) {
                Payload payload{};
                getMsgPrmN(reinterpret_cast<const SvMessage*>(&message), &payload, sizeof payload);
                finishMsg(reinterpret_cast<const SvMessage*>(&message));
                if (message.message == kNumber) ++received;
                benchmark::DoNotOptimize(payload);
            }
        });
        for (int i = 0; i < kMessages; ++i) {
            if ((i & 1023) == 0)
                while (sv::queuedMessageCount(consumer.id()) >= kBacklog) std::this_thread::yield();
            Payload payload{i, i * 3};
            pluginMsg(consumer.id(), kNumber, &payload, sizeof payload);
        }
        consumer.join();
    }
}

class BareQueue {
  public:
    void push(const Payload& payload) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(payload);
        }
        ready_.notify_one();
    }
    Payload pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !items_.empty(); });
        Payload payload = items_.front();
        items_.pop_front();
        return payload;
    }
    size_t size() {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Payload> items_;
};

void bareRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        BareQueue queue;
        std::thread consumer([&] {
            for (int received = 0; received < kMessages; ++received)
                benchmark::DoNotOptimize(queue.pop());
        });
        for (int i = 0; i < kMessages; ++i) {
            if ((i & 1023) == 0)
                while (queue.size() >= kBacklog) std::this_thread::yield();
            queue.push(Payload{i, i * 3});
        }
        consumer.join();
    }
}

// The bare queue again, each payload travelling in a memory-manager block as
// the bus's do: how much of the bus's time the block's allocation and release
// take, which the queue alone does not show.
void bareWithBlocksRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<void*> items;
        std::thread consumer([&] {
            for (int received = 0; received < kMessages; ++received) {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return !items.empty(); });
                void* block = items.front();
                items.pop_front();
                lock.unlock();
                Payload payload{};
                std::memcpy(&payload, block,
                            std::min<size_t>(sizeof payload, size_t(_mgetsize(block))));
                _mfree(block);
                benchmark::DoNotOptimize(payload);
            }
        });
        for (int i = 0; i < kMessages; ++i) {
            if ((i & 1023) == 0)
                while ([&] {
                    std::lock_guard lock(mutex);
                    return items.size();
                }() >= kBacklog)
                    std::this_thread::yield();
            Payload payload{i, i * 3};
            void* block = varallocex(&payload, sizeof payload, "msg");
            {
                std::lock_guard lock(mutex);
                items.push_back(block);
            }
            ready.notify_one();
        }
        consumer.join();
    }
}

using sv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("bus/pluginMsg", busRoundTrip)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("bus/bare_queue", bareRoundTrip)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("bus/bare_queue_with_blocks", bareWithBlocksRoundTrip)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.seconds["bus/pluginMsg/iterations:3/real_time"];
    double bare = reporter.seconds["bus/bare_queue/iterations:3/real_time"];
    double withBlocks = reporter.seconds["bus/bare_queue_with_blocks/iterations:3/real_time"];
    std::printf("bus ratio against the bare queue with blocks %.2f\n",
                withBlocks > 0 ? ours / withBlocks : 0.0);
    std::printf("bus ratio %.2f\n", bare > 0 ? ours / bare : 0.0);
    return 0;
}
