// Base of the editor pages' worker threads: one pass at a time, a cancel flag that the page sets
// and the pass polls, the page's progress value that a pass reports into, and the lock under
// which the page copies a picture that a pass rewrites. A page owns its generator for its whole
// life; the generator never owns the page's data.
#pragma once

#include <QThread>

#include <atomic>
#include <mutex>

class GeneratorThread : public QThread
{
public:
    // Asks a running pass to stop at its next check; returns whether a pass runs. Does not wait.
    bool cancel();
    // The page holds this lock while it copies a picture that a running pass rewrites.
    [[nodiscard]] std::unique_lock<std::mutex> lockPicture() const;
    // Takes and releases the picture lock: the pass's thread does so last, and whoever has seen
    // the thread end does so before touching what the pass used. This orders the pass before
    // what follows through a lock that ThreadSanitizer sees; it cannot see into the toolkit's
    // own wait.
    void synchronisePassEnd() const;

protected:
    GeneratorThread();

    // Cancels a running pass and waits for its end. Every subclass destructor calls it first,
    // so no pass outlives the members it uses and no running thread object is destroyed.
    void endPass();

    // Ends a pass still running, lets storeArguments take the next pass's arguments while no
    // pass runs, clears the cancel flag and starts the new pass. No start is lost and no pass
    // sees half-changed arguments.
    template <typename StoreArguments> void startPass(StoreArguments&& storeArguments)
    {
        endPass();
        storeArguments();
        cancelRequested = false;
        start();
    }

    bool cancelled() const { return cancelRequested; }

    // Set the page's progress value when the pass was given one: directly, or as the sum of the
    // steps since the last reset, truncated.
    void setProgress(int value);
    void resetProgress();
    void advanceProgress(float step);

    // The page's progress value, 0 to 100; null for a pass that reports none.
    std::atomic<int>* progress = nullptr;
    float progressSum = 0;

private:
    std::atomic<bool> cancelRequested = false;
    mutable std::mutex pictureMutex;
};
