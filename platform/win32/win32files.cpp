// FindFirstFileA, FindNextFileA and FindClose of win32.h: a table of running searches behind the
// handles, shared by all threads.
#include "win32.h"

#include "filesearch.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace {

// Guards the search table and the handle counter; FileSearch::start runs before the lock is taken,
// so listing a folder does not hold up other threads.
std::mutex searchesMutex;
// Handles step by 4 from 0x100 and are not handed out again after FindClose.
std::uintptr_t nextSearchHandle = 0x100;

std::map<std::uintptr_t, FileSearch>& searches()
{
    static std::map<std::uintptr_t, FileSearch> table;
    return table;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found)
{
    if (!pattern || !found)
        return INVALID_HANDLE_VALUE;
    std::optional<FileSearch> search = FileSearch::start(pattern);
    // A search with no first match is not stored and gets no handle.
    if (!search || !search->next(*found))
        return INVALID_HANDLE_VALUE;
    std::lock_guard lock(searchesMutex);
    const std::uintptr_t handle = nextSearchHandle;
    nextSearchHandle += 4;
    searches().emplace(handle, std::move(*search));
    return reinterpret_cast<HANDLE>(handle);
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found)
{
    if (!found)
        return FALSE;
    std::lock_guard lock(searchesMutex);
    const auto running = searches().find(reinterpret_cast<std::uintptr_t>(search));
    // An exhausted search keeps its entry until FindClose, and an unknown handle fails the same
    // way as an exhausted search.
    return running != searches().end() && running->second.next(*found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search)
{
    std::lock_guard lock(searchesMutex);
    return searches().erase(reinterpret_cast<std::uintptr_t>(search)) == 1 ? TRUE : FALSE;
}
