// The hourly sky and light colours that the environment page offers: one set of four colours for
// each hour, read from "./guifiles/sky.txt". The page owns the table between a show and the next
// hide; GUI thread.
#pragma once

#include <QColor>

#include <array>
#include <memory>
#include <string>

class SettingsFile;

// Two sky colours (horizon and main colour), the ambient and the diffuse light. A colour that was
// never set counts as black.
struct SkyColorSet
{
    QColor colorFrom;
    QColor colorTo;
    QColor colorAmbient;
    QColor colorDiffuse;

    // Reads the twelve keys "rFrom" to "bDiffuse"; a missing or unreadable component keeps the
    // colour's own, and components are limited to 0 to 255.
    void read(SettingsFile& file);
    // Writes the twelve keys in that order.
    void write(SettingsFile& file) const;
};

class SkyColorTable
{
public:
    static constexpr int hours = 24;

    // Every colour black, then each element 0 to 23 of the group "skycolors" that the file holds.
    // A missing file or group leaves the whole table black.
    static std::unique_ptr<SkyColorTable> load(const std::string& path);

    // hour is limited to 0 to 23.
    const SkyColorSet& at(int hour) const;

private:
    SkyColorTable();

    std::array<SkyColorSet, hours> entries;
};
