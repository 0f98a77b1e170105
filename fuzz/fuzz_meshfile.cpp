// libFuzzer target: .x mesh files from memory through the layer's mesh reader.
#include "meshfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Assimp's .x importer loses what it has built when it gives up on some damaged files. Those
// leaks are the library's and add up over a run; leaks of the reader above it are reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

// Assimp sizes and fills its arrays by the counts a file claims before it finds the data
// missing: a damaged 500-byte binary file takes it 8 GB and 30 seconds. Here one read may take
// 64 MB from operator new in all (fuzzing looks for faults in parsing, not in sizes); beyond
// that operator new throws std::bad_alloc, as it does outside the sanitizer for an impossible
// size (the sanitizer's own operator new aborts instead), and the importer refuses the file. The
// blocks come from malloc and go back to free, which the sanitizer still checks.
namespace {

constexpr size_t readBudget = size_t(64) << 20;
size_t budgetLeft = SIZE_MAX; // no limit outside a read

void* tryAllocate(size_t size) noexcept
{
    if (size > budgetLeft)
        return nullptr;
    if (budgetLeft != SIZE_MAX)
        budgetLeft -= size;
    return std::malloc(size ? size : 1);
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

// Every such read frees all it took again; the sanitizer's quarantine of 256 MB of freed memory
// would hold on to it on top of what the next reads take.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    budgetLeft = readBudget;
    MeshFile::read(data, size, error);
    budgetLeft = SIZE_MAX;
    return 0;
}
