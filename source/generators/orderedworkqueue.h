// Runs numbered work items on several threads while their results are taken in number order on
// the calling thread, so the outcome is that of one thread doing everything in order. Used for
// the duration of one call; it owns its worker threads.
#pragma once

#include <functional>

class OrderedWorkQueue
{
public:
    // produce(i) may run on any worker and must be safe to run for several items at once; it
    // fills the slot i % window, which consume(i) then reads on the calling thread in order
    // 0, 1, 2 and so on. No item more than window - 1 ahead of the one being consumed is
    // produced. A false result of either ends the run: no further item is consumed. With one
    // worker everything runs on the calling thread.
    static void run(int count, int workers, int window, const std::function<bool(int)>& produce,
                    const std::function<bool(int)>& consume);

    // The number of threads this machine runs at once, at least 1.
    static int availableWorkers();
};
