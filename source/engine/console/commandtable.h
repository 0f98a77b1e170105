// The command language's table: one row {object, method, argument hint} per command, read by the
// console's completion tips and the script runner's parser. Constant; nobody owns an instance.
#pragma once

#include <array>
#include <string_view>

struct CommandRow
{
    std::string_view object;
    std::string_view method;
    std::string_view argumentHint;
};

class CommandTable
{
public:
    // Row indices, the command indices of parsed calls.
    enum Index
    {
        cameraSetPosition,
        cameraMovePosition,
        cameraSetLookAt,
        cameraMoveLookAt,
        cameraMakeScreenshot,
        cameraMakeScreenshotEx,
        cameraSetFieldOfView,
        consoleAddMessage,
        consoleOpen,
        consoleClose,
        heightBasedFogEnable,
        heightBasedFogDisable,
        hudShow,
        hudHide,
        scriptsLoadScript,
        scriptsShowAll,
        scriptsStopAll,
        waterEnable,
        waterDisable,
        waterEnableWireframe,
        waterDisableWireframe,
        terrainEnableWireframe,
        terrainDisableWireframe,
        timeSetGameTimeFactor,
        size
    };

    static const std::array<CommandRow, size>& rows();
    // The index of the row whose object + "." + method equals head exactly, or -1.
    static int find(std::string_view head);
};
