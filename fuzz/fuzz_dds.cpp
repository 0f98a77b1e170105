// libFuzzer target: DDS files from memory, decoded level by level as the texture loader does.
#include "ddsfile.h"
#include "texelcodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const std::optional<DdsFile> file = DdsFile::read(data, size, error);
    if (!file)
        return 0;
    for (UINT level = 0; level < file->levelCount(); ++level)
        texelcodec::decode(file->level(level).data(), file->level(level).size(),
                           int(file->levelWidth(level)), int(file->levelHeight(level)),
                           file->format());
    return 0;
}
