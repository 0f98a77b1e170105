/*
 * Writes an 8-bit grey heightmap.png whose samples come from greyAt, and a heightmap.txt with the
 * height range and the tileable flag. It then loads both back as a Heightmap. It throws
 * runtime_error when the picture cannot be made or saved, or when the settings file does not
 * close.
 */
#include "support/testheightmap.h"

#include "data/image.h"
#include "data/settingsfile.h"

#include <stdexcept>

Heightmap writeHeightmap(const std::filesystem::path& folder, int size, const GreyAt& greyAt,
                         int lowestHeight, int highestHeight, bool tileable)
{
    std::filesystem::create_directories(folder);
    Image picture;
    if (!picture.create(size, size, 8))
        throw std::runtime_error("heightmap picture not created");
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The uint8_t cast wraps values outside 0 to 255; for example, 256 becomes 0 and -1
            // becomes 255.
            const auto g = uint8_t(greyAt(x, y));
            picture.setPixelColor(x, y, ImageColor{g, g, g, 255});
        }
    }
    if (!picture.save((folder / "heightmap.png").string(), Image::Format::Png))
        throw std::runtime_error("heightmap picture not saved");
    SettingsFile file;
    file.open((folder / "heightmap.txt").string(), SettingsFile::ModeWrite);
    file.writeInt("lowestHeight", lowestHeight);
    file.writeInt("highestHeight", highestHeight);
    file.writeBool("tileable", tileable);
    // Only the close result is checked here; the results of open and the writes are not.
    if (!file.close())
        throw std::runtime_error("heightmap.txt not written");
    return Heightmap(folder.string() + "/", "heightmap.png");
}
