/*
 * Tests OrderedWorkQueue::run, which gives the item indices to a producer on several workers and
 * to a consumer in ascending order, keeps production within a window of the last consumed item,
 * and ends when either callback returns false. Recorder stores what each side saw and tracks how
 * far production ran ahead of consumption.
 */
#include "generators/orderedworkqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Recorder
{
    std::mutex mutex;
    std::vector<int> produced;
    std::vector<int> consumed;
    // Atomic because producers on other workers read it to measure their lead.
    std::atomic<int> lastConsumed = -1;
    // The largest item − lastConsumed seen by any producer.
    std::atomic<int> largestLead = 0;

    bool produce(int item)
    {
        largestLead = std::max(largestLead.load(), item - lastConsumed);
        // Producers run on several workers, so the shared vector is locked.
        const std::lock_guard lock(mutex);
        produced.push_back(item);
        return true;
    }

    bool consume(int item)
    {
        consumed.push_back(item);
        lastConsumed = item;
        return true;
    }
};

} // namespace

TEST(OrderedWorkQueueTest, ConsumesInOrderWithinTheWindow)
{
    for (int workers : {1, 2, 8}) {
        Recorder recorder;
        OrderedWorkQueue::run(
            100, workers, 3, [&](int i) { return recorder.produce(i); },
            [&](int i) { return recorder.consume(i); });
        std::vector<int> expected(100);
        for (int i = 0; i < 100; ++i)
            expected[size_t(i)] = i;
        EXPECT_EQ(recorder.consumed, expected) << workers;
        std::sort(recorder.produced.begin(), recorder.produced.end());
        EXPECT_EQ(recorder.produced, expected) << workers;
        // An item is produced only while the one window - 1 places before it is not consumed.
        EXPECT_LE(recorder.largestLead, 3) << workers;
    }
}

TEST(OrderedWorkQueueTest, AFalseResultEndsTheRun)
{
    for (int workers : {1, 4}) {
        Recorder byConsumer;
        OrderedWorkQueue::run(
            50, workers, 4, [&](int i) { return byConsumer.produce(i); },
            [&](int i) { return byConsumer.consume(i) && i != 10; });
        EXPECT_EQ(byConsumer.consumed.size(), 11u) << workers;
        // With a window of 4, no item at 14 or beyond may have been produced.
        EXPECT_LT(*std::max_element(byConsumer.produced.begin(), byConsumer.produced.end()), 10 + 4)
            << workers;

        Recorder byProducer;
        OrderedWorkQueue::run(
            50, workers, 4, [&](int i) { return i != 7 && byProducer.produce(i); },
            [&](int i) { return byProducer.consume(i); });
        ASSERT_LE(byProducer.consumed.size(), 7u) << workers;
        for (size_t i = 0; i < byProducer.consumed.size(); ++i)
            EXPECT_EQ(byProducer.consumed[i], int(i));
    }
}
