#include "generators/generatorthread.h"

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

void GeneratorThread::setProgress(int value)
{
    if (progress != nullptr)
        *progress = value;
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
