// libFuzzer target: .x mesh files from memory through the layer's mesh reader.
#include "meshfile.h"

#include <cstddef>
#include <cstdint>

// Assimp's .x importer loses what it has built when it gives up on some damaged files. Those
// leaks are the library's and add up over a run; leaks of the reader above it are reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    MeshFile::read(data, size, error);
    return 0;
}
