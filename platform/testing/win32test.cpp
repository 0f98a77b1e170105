/*
 * Keeps all Win32 test state in one function-local Hooks object behind one mutex: counts,
 * window-call records and hooks. The test side sets hooks and reads copies of the counts and
 * records. The layer side, in win32test::hooks, bumps counts, appends records and fetches copies
 * of hooks. Every access goes through locked or change, and hooks are returned by copy. The caller
 * therefore runs a hook after the lock is released, so the hook can call back into this interface
 * without blocking on the mutex.
 */
#include "win32test.h"

#include "gdiobjecttable.h"
#include "win32testhooks.h"

#include <mutex>

namespace {

struct Hooks
{
    win32test::CallCounts counts;
    std::vector<win32test::WindowCall> windowCalls;
    win32test::CounterHook counter;
    win32test::SleepHook sleep;
    win32test::DispatchHook dispatch;
    win32test::MessageBoxHook messageBox;
    win32test::SaveDialogHook saveDialog;
    win32test::ExecHook exec;
};

std::mutex hooksMutex;

Hooks& hooks()
{
    static Hooks state;
    return state;
}

// The value read returns, a copy taken under the lock.
template <class Read> auto locked(Read read)
{
    std::lock_guard lock(hooksMutex);
    return read(hooks());
}

// The lambdas capture by reference; that is valid because apply runs before change returns.
template <class Change> void change(Change apply)
{
    std::lock_guard lock(hooksMutex);
    apply(hooks());
}

} // namespace

namespace win32test {

CallCounts callCounts()
{
    return locked([](Hooks& h) { return h.counts; });
}

void setPerformanceCounterHook(CounterHook hook)
{
    // The hook is moved into the shared state; passing an empty function clears it.
    change([&](Hooks& h) { h.counter = std::move(hook); });
}

void setSleepHook(SleepHook hook)
{
    change([&](Hooks& h) { h.sleep = std::move(hook); });
}

void setDispatchHook(DispatchHook hook)
{
    change([&](Hooks& h) { h.dispatch = std::move(hook); });
}

std::vector<WindowCall> windowCalls()
{
    return locked([](Hooks& h) { return h.windowCalls; });
}

void setMessageBoxHook(MessageBoxHook hook)
{
    change([&](Hooks& h) { h.messageBox = std::move(hook); });
}

void setSaveDialogHook(SaveDialogHook hook)
{
    change([&](Hooks& h) { h.saveDialog = std::move(hook); });
}

void setExecHook(ExecHook hook)
{
    change([&](Hooks& h) { h.exec = std::move(hook); });
}

QFont fontOf(HFONT font)
{
    const std::shared_ptr<GdiFont> found = GdiObjectTable::instance().find<GdiFont>(font);
    // A null lookup result gives a default-constructed QFont.
    return found ? found->font() : QFont();
}

void resetAll()
{
    // Assigning a fresh Hooks zeroes every count, empties the window-call record and clears every
    // hook in one step under the lock.
    change([](Hooks& h) { h = Hooks{}; });
}

} // namespace win32test

namespace win32test::hooks {

void countSleep(DWORD milliseconds)
{
    change([&](Hooks& h) {
        ++h.counts.sleep;
        // sleptMilliseconds is a 32-bit DWORD, so it wraps once the total requested sleep passes
        // about 49.7 days.
        h.counts.sleptMilliseconds += milliseconds;
    });
}

CounterHook performanceCounterHook()
{
    // The copy means that a hook replaced or cleared while the caller runs it does not affect that
    // call.
    return locked([](Hooks& h) { return h.counter; });
}

SleepHook sleepHook()
{
    return locked([](Hooks& h) { return h.sleep; });
}

void countPeekMessage()
{
    change([](Hooks& h) { ++h.counts.peekMessage; });
}

void countTranslateMessage()
{
    change([](Hooks& h) { ++h.counts.translateMessage; });
}

void countDispatchMessage()
{
    change([](Hooks& h) { ++h.counts.dispatchMessage; });
}

DispatchHook dispatchHook()
{
    return locked([](Hooks& h) { return h.dispatch; });
}

void recordWindowCall(const WindowCall& call)
{
    change([&](Hooks& h) { h.windowCalls.push_back(call); });
}

MessageBoxHook messageBoxHook()
{
    return locked([](Hooks& h) { return h.messageBox; });
}

SaveDialogHook saveDialogHook()
{
    return locked([](Hooks& h) { return h.saveDialog; });
}

ExecHook execHook()
{
    return locked([](Hooks& h) { return h.exec; });
}

} // namespace win32test::hooks
