// libFuzzer target: .x mesh files from memory through the layer's mesh reader.
#include "meshfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Assimp's .x importer loses a few KB of what it has built when it gives up on some damaged
// files. Those leaks are the library's; leaks of the reader above it are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

// Assimp sizes and fills its arrays by the counts a file claims before it finds the data
// missing: a damaged 411-byte file costs it 8 GB. Here no single block larger than 64 MB is
// handed out (fuzzing looks for faults in parsing, not in sizes); a larger request throws
// std::bad_alloc, as an impossible one does outside the sanitizer, whose own operator new aborts
// instead, and the importer refuses the file. The blocks come from malloc and go back to free,
// which the sanitizer still checks.
namespace {

constexpr size_t largestAllocation = size_t(64) << 20;

void* tryAllocate(size_t size) noexcept
{
    return size <= largestAllocation ? std::malloc(size ? size : 1) : nullptr;
}

void* allocate(size_t size)
{
    if (void* memory = tryAllocate(size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size)
{
    return allocate(size);
}

void* operator new[](size_t size)
{
    return allocate(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return tryAllocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return tryAllocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    MeshFile::read(data, size, error);
    return 0;
}
