/*
 * Checks the rules of GeneratorThread through a subclass that records each pass. startPass hands
 * over new arguments through a callback, and run() is the pass on the worker, which polls
 * cancelled(). Starting again while a pass runs must end that pass before the callback changes the
 * arguments, and destroying the generator must cancel and wait for a running pass.
 */
#include "generators/generatorthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// A pass that records its argument at its start and end and runs until it is cancelled.
class RecordingGenerator final : public GeneratorThread
{
public:
    explicit RecordingGenerator(std::atomic<int>* endedPasses = nullptr) : endedPasses(endedPasses)
    {
    }
    // endPass runs before the members are destroyed, so a running pass never touches freed fields;
    // the second test counts on this.
    ~RecordingGenerator() override { endPass(); }

    void startRecording(int value)
    {
        // The callback captures value by reference, so it is only valid while startPass runs.
        startPass([&] { argument = value; });
    }
    void waitUntilStarted(int passes) const
    {
        // Polls every 100 microseconds until the worker has counted the given number of starts.
        while (startedPasses < passes)
            QThread::usleep(100);
    }

    struct Pass
    {
        int argumentAtStart, argumentAtEnd;
        bool cancelledAtStart;
    };
    std::vector<Pass> passes; // written by the worker, read after it has ended

protected:
    void run() override
    {
        // Records the argument and the cancel state as the pass sees them on entry.
        Pass pass{argument, 0, cancelled()};
        ++startedPasses;
        while (!cancelled())
            QThread::usleep(100);
        pass.argumentAtEnd = argument;
        passes.push_back(pass);
        if (endedPasses != nullptr)
            ++*endedPasses;
    }

private:
    int argument = 0;
    // Atomic because the worker increments it while the test thread polls it.
    std::atomic<int> startedPasses = 0;
    std::atomic<int>* endedPasses;
};

} // namespace

TEST(GeneratorThreadTest, StartWhileRunningEndsThePassThenStartsWithTheNewArguments)
{
    RecordingGenerator generator;
    EXPECT_FALSE(generator.cancel()) << "nothing runs yet";
    generator.startRecording(1);
    generator.waitUntilStarted(1);
    // The second start must cancel the first pass and wait for it to end, and only then store 2.
    generator.startRecording(2);
    generator.waitUntilStarted(2);
    EXPECT_TRUE(generator.isRunning());
    EXPECT_TRUE(generator.cancel());
    generator.wait();
    // Once wait() has returned nothing runs, so cancel() reports false again.
    EXPECT_FALSE(generator.cancel());

    ASSERT_EQ(generator.passes.size(), 2u);
    EXPECT_EQ(generator.passes[0].argumentAtStart, 1);
    EXPECT_EQ(generator.passes[0].argumentAtEnd, 1) << "arguments changed under a running pass";
    EXPECT_EQ(generator.passes[1].argumentAtStart, 2);
    for (const auto& pass : generator.passes)
        EXPECT_FALSE(pass.cancelledAtStart) << "a start clears an earlier cancel";
}

TEST(GeneratorThreadTest, DestroyingARunningGeneratorCancelsAndWaits)
{
    std::atomic<int> endedPasses = 0;
    {
        RecordingGenerator generator(&endedPasses);
        generator.startRecording(1);
        generator.waitUntilStarted(1);
    }
    EXPECT_EQ(endedPasses, 1);
}
