/*
 * A fixed table of command rows, one per CommandTable::Index value and in the same order, so a
 * row's position is the command index that find returns and that parsed calls carry. rows() hands
 * out the whole table.
 */
#include "engine/console/commandtable.h"

namespace {

// Shared by movePosition and moveLookAt, which take the same ten arguments.
constexpr std::string_view moveHint = "(startDirX, startDirY, startDirZ, endPosX, endPosY, "
                                      "endPosZ, endDirX, endDirY, endDirZ, duration)";

// Sized by CommandTable::size, so a table with more rows than the enum names does not compile.
constexpr std::array<CommandRow, CommandTable::size> table{{
    {"camera", "setPosition", "(x, y, z)"},
    {"camera", "movePosition", moveHint},
    {"camera", "setLookAt", "(x, y, z)"},
    {"camera", "moveLookAt", moveHint},
    {"camera", "makeScreenshot", "()"},
    {"camera", "makeScreenshotEx", "(prefix, aspect)"},
    {"camera", "setFieldOfView", "(verticalAngle)"},
    {"console", "addMessage", "(\"text\")"},
    {"console", "open", "()"},
    {"console", "close", "()"},
    {"heightBasedFog", "enable", "()"},
    {"heightBasedFog", "disable", "()"},
    {"hud", "show", "()"},
    {"hud", "hide", "()"},
    {"scripts", "loadScript", "(\"name\")"},
    {"scripts", "showAll", "()"},
    {"scripts", "stopAll", "()"},
    {"water", "enable", "()"},
    {"water", "disable", "()"},
    {"water", "enableWireframe", "()"},
    {"water", "disableWireframe", "()"},
    {"terrain", "enableWireframe", "()"},
    {"terrain", "disableWireframe", "()"},
    {"time", "setGameTimeFactor", "(factor)"},
}};

} // namespace

const std::array<CommandRow, CommandTable::size>& CommandTable::rows()
{
    return table;
}

int CommandTable::find(std::string_view head)
{
    for (size_t index = 0; index < table.size(); ++index) {
        const CommandRow& row = table[index];
        // The length test makes the match exact. "water.enable" has 12 = 5 + 1 + 6 characters, so
        // neither "water.enabl" nor "water.enableX" matches.
        if (head.size() == row.object.size() + 1 + row.method.size() &&
            head.starts_with(row.object) && head[row.object.size()] == '.' &&
            head.ends_with(row.method))
            return int(index);
    }
    return -1;
}
