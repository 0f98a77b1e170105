// libFuzzer target: .x mesh files from memory through the layer's mesh reader.
#include "meshfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    MeshFile::read(data, size, error);
    return 0;
}
