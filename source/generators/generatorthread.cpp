#include "generators/generatorthread.h"

#include <algorithm>

GeneratorThread::GeneratorThread()
{
    // Runs on the pass's thread after the pass, before the thread counts as ended.
    connect(
        this, &QThread::finished, this, [this] { synchronisePassEnd(); }, Qt::DirectConnection);
}

bool GeneratorThread::cancel()
{
    // Set even when idle: the next start clears it, so a cancel racing a pass's end is harmless.
    cancelRequested = true;
    return isRunning();
}

std::unique_lock<std::mutex> GeneratorThread::lockPicture() const
{
    return std::unique_lock<std::mutex>(pictureMutex);
}

void GeneratorThread::endPass()
{
    cancelRequested = true;
    wait();
    synchronisePassEnd();
}

void GeneratorThread::synchronisePassEnd() const
{
    const std::lock_guard<std::mutex> lock(pictureMutex);
}

std::optional<GeneratorThread::FailedWrite> GeneratorThread::failedWrite() const
{
    const std::lock_guard lock(failedWriteMutex);
    return firstFailedWrite;
}

void GeneratorThread::writeFailed(const std::string& path, const std::string& reason)
{
    {
        const std::lock_guard lock(failedWriteMutex);
        if (!firstFailedWrite)
            firstFailedWrite = FailedWrite{path, reason};
    }
    anyWriteFailed = true;
    cancelRequested = true;
    if (progress != nullptr && *progress > 99)
        *progress = 99;
}

void GeneratorThread::clearFailedWrite()
{
    const std::lock_guard lock(failedWriteMutex);
    firstFailedWrite.reset();
    anyWriteFailed = false;
}

void GeneratorThread::setProgress(int value)
{
    // A pass that could not write all its files never shows as complete.
    if (progress != nullptr)
        *progress = anyWriteFailed ? std::min(value, 99) : value;
}

void GeneratorThread::resetProgress()
{
    progressSum = 0;
    setProgress(0);
}

void GeneratorThread::advanceProgress(float step)
{
    progressSum += step;
    setProgress(int(progressSum));
}
