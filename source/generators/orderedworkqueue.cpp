/*
 * Produces numbered items on worker threads while the calling thread consumes them strictly in
 * order. Workers take item numbers from SharedState and record finished ones in a ring of window
 * slots. The consumer waits for each item's slot and, once it has consumed the item, lets workers
 * move on. A failed produce or consume stops the run.
 */
#include "generators/orderedworkqueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class SharedState
{
public:
    // Slots start at -1, which matches no item.
    SharedState(int count, int window) : count(count), window(window), produced(size_t(window), -1)
    {
    }

    // The next item a worker may produce, or -1 when the run is over.
    int takeItem()
    {
        std::unique_lock lock(mutex);
        // Workers run at most window items ahead: with window 4 and items 0 and 1 consumed, items
        // up to 5 may be taken.
        changed.wait(lock, [&] { return stopped || next >= count || next < consumed + window; });
        if (stopped || next >= count)
            return -1;
        return next++;
    }

    void finishItem(int item, bool succeeded)
    {
        {
            const std::lock_guard lock(mutex);
            if (succeeded)
                produced[size_t(item % window)] = item;
            else
                stopped = true;
        }
        changed.notify_all();
    }

    // Waits until the item is ready; false when the run stopped before it was.
    bool awaitItem(int item)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopped || produced[size_t(item % window)] == item; });
        return produced[size_t(item % window)] == item;
    }

    void itemConsumed(int item)
    {
        {
            const std::lock_guard lock(mutex);
            consumed = item + 1;
        }
        changed.notify_all();
    }

    void stop()
    {
        {
            const std::lock_guard lock(mutex);
            stopped = true;
        }
        changed.notify_all();
    }

private:
    const int count;
    const int window;
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;
    int consumed = 0;
    bool stopped = false;
    // Per slot the number of the item whose result it holds.
    std::vector<int> produced;
};

} // namespace

void OrderedWorkQueue::run(int count, int workers, int window,
                           const std::function<bool(int)>& produce,
                           const std::function<bool(int)>& consume)
{
    window = std::max(window, 1);
    workers = std::clamp(workers, 1, std::max(count, 1));
    if (workers == 1 || window == 1) {
        for (int i = 0; i < count; ++i) {
            if (!produce(i) || !consume(i))
                return;
        }
        return;
    }

    SharedState state(count, window);
    std::vector<std::jthread> threads;
    threads.reserve(size_t(workers));
    // produce runs on several threads at once, each call for a different item.
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (int item = state.takeItem(); item >= 0; item = state.takeItem())
                state.finishItem(item, produce(item));
        });
    }
    for (int i = 0; i < count; ++i) {
        if (!state.awaitItem(i) || !consume(i))
            break;
        state.itemConsumed(i);
    }
    // Wakes workers still waiting for room in the window. The threads are joined when their vector
    // leaves scope, which happens before state, because state is declared first.
    state.stop();
}

int OrderedWorkQueue::availableWorkers()
{
    // hardware_concurrency may report 0.
    return std::max(1, int(std::thread::hardware_concurrency()));
}
