/*
 * Draws greyAt into a square 8-bit grey PNG and writes the matching height range file beside it,
 * creating the folder first.
 */
#include "benchheightmap.h"

#include "data/image.h"
#include "data/settingsfile.h"

#include <algorithm>
#include <cstdint>

void writeHeightmapFiles(const std::filesystem::path& folder, int size,
                         const std::function<int(int x, int y)>& greyAt, int highestHeight,
                         bool tileable)
{
    std::filesystem::create_directories(folder);
    Image picture;
    picture.create(size, size, 8);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Values outside the byte range are clamped before the cast, so 300 becomes 255 and -5
            // becomes 0 instead of wrapping.
            const auto grey = uint8_t(std::clamp(greyAt(x, y), 0, 255));
            picture.setPixelColor(x, y, ImageColor{grey, grey, grey, 255});
        }
    }
    // Saved as heightmap.png beside heightmap.txt, whose lowest height is always 0.
    picture.save((folder / "heightmap.png").string(), Image::Format::Png);
    SettingsFile file;
    file.open((folder / "heightmap.txt").string(), SettingsFile::ModeWrite);
    file.writeInt("lowestHeight", 0);
    file.writeInt("highestHeight", highestHeight);
    file.writeBool("tileable", tileable);
    file.close();
}
