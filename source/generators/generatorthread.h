// Base of the editor pages' worker threads: one pass at a time, a cancel flag that the page sets
// and the pass polls, the page's progress value that a pass reports into, and the lock under
// which the page copies a picture that a pass rewrites. A page owns its generator for its whole
// life; the generator never owns the page's data.
#pragma once

#include <QThread>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class GeneratorThread : public QThread
{
public:
    // A file that a pass could not write, and the system's reason.
    struct FailedWrite
    {
        std::string path;
        std::string reason;
    };

    // Asks a running pass to stop at its next check; returns whether a pass runs. Does not wait.
    bool cancel();
    // The page holds this lock while it copies a picture that a running pass rewrites.
    [[nodiscard]] std::unique_lock<std::mutex> lockPicture() const;
    // Takes and releases the picture lock: the pass's thread does so last, and whoever has seen
    // the thread end does so before touching what the pass used. This orders the pass before
    // what follows through a lock that ThreadSanitizer sees; it cannot see into the toolkit's
    // own wait.
    void synchronisePassEnd() const;
    // The first file the current or last pass could not write; none while every write succeeded.
    std::optional<FailedWrite> failedWrite() const;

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
        clearFailedWrite();
        start();
    }

    bool cancelled() const { return cancelRequested; }

    // Keeps the first failed write of the pass and stops the pass as a cancel does: a disk that
    // refused one file refuses the next ones too. From here on the progress stays below 100.
    void writeFailed(const std::string& path, const std::string& reason);

    // Set the page's progress value when the pass was given one: directly, or as the sum of the
    // steps since the last reset, truncated.
    void setProgress(int value);
    void resetProgress();
    void advanceProgress(float step);

    // The page's progress value, 0 to 100; null for a pass that reports none.
    std::atomic<int>* progress = nullptr;
    float progressSum = 0;

private:
    void clearFailedWrite();

    std::atomic<bool> cancelRequested = false;
    mutable std::mutex pictureMutex;
    mutable std::mutex failedWriteMutex;
    std::optional<FailedWrite> firstFailedWrite;
    std::atomic<bool> anyWriteFailed = false;
};
