/*
 * Turns command lines of the form object.method(arguments) into CallRecords and carries them out
 * on the engine's global objects. parse looks the name up in CommandTable and reads the arguments
 * that argumentKinds lists, using the expression evaluators. execute then picks a handler by the
 * object name in the table row. Script files become RunningScripts whose entries are parsed up
 * front. update runs those entries as their times pass, and the flag scriptsCleared lets a command
 * that stops every script end the walk safely.
 */
#include "engine/console/scriptrunner.h"

#include "data/settingsfile.h"
#include "engine/camera/camera.h"
#include "engine/console/commandtable.h"
#include "engine/console/console.h"
#include "engine/console/scriptexpressions.h"
#include "engine/hud/hud.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"
#include "engine/water/water.h"
#include "win32.h"

namespace {

// Relative to the process's current directory, which both loadScript and showAll use.
const std::string scriptFolder = "./enginefiles/scripts/";

// Without a console, reports are dropped without a trace.
void report(const std::string& text)
{
    if (gConsole)
        gConsole->addMessage(text);
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The arguments a command takes, in order: 'n' a number, 's' a string.
std::string_view argumentKinds(int commandIndex)
{
    // A command not listed here takes no arguments, and any text after its name is not checked.
    switch (commandIndex) {
    case CommandTable::cameraSetPosition:
    case CommandTable::cameraSetLookAt:
        return "nnn";
    case CommandTable::cameraMovePosition:
    case CommandTable::cameraMoveLookAt:
        return "nnnnnnnnnn";
    case CommandTable::cameraMakeScreenshotEx:
        return "sn";
    case CommandTable::cameraSetFieldOfView:
    case CommandTable::timeSetGameTimeFactor:
        return "n";
    case CommandTable::consoleAddMessage:
    case CommandTable::scriptsLoadScript:
        return "s";
    default:
        return "";
    }
}

} // namespace

void ScriptRunner::clear()
{
    scripts.clear();
    scriptsCleared = true;
}

bool ScriptRunner::executeCommand(const std::string& line)
{
    // The line is echoed before it is parsed, so a failing line still shows on the console above
    // its error.
    report(line);
    CallRecord call;
    if (!parse(line, call)) {
        report("error: unknown method " + quoted(line));
        return false;
    }
    if (!execute(call)) {
        report("error: illegal call of " + quoted(line));
        return false;
    }
    return true;
}

void ScriptRunner::update()
{
    // Without a timer, frameTime is 0 and elapsed never grows, so only entries whose time is below
    // 0 can pass the strict comparison below.
    const float frameTime = gTimer ? gTimer->frameTime : 0.0f;
    scriptsCleared = false;
    // Indices, not iterators: an entry may append scripts or remove them all. Scripts that an
    // entry appends start in the next frame, so scripts loading each other at time 0 cannot keep
    // this pass going for ever.
    size_t due = scripts.size();
    for (size_t i = 0; due > 0; --due) {
        // Entry times count from the start of the script, because elapsed keeps growing. Only one
        // entry per script runs per call, so several entries that fall due at once run in
        // successive frames.
        RunningScript& script = scripts[i];
        script.elapsed += frameTime;
        if (script.nextEntry < script.entries.size() &&
            script.elapsed > script.entries[script.nextEntry].time) {
            const CallRecord call = script.entries[script.nextEntry++];
            execute(call);
            // clear() has emptied scripts, so the indices no longer refer to anything.
            if (scriptsCleared)
                return;
        }
        // After an erase, the next script moves down to index i, so i stays the same. For example,
        // with scripts A, B and C and A finished, B is the next to be handled at index 0.
        if (scripts[i].nextEntry >= scripts[i].entries.size())
            scripts.erase(scripts.begin() + ptrdiff_t(i));
        else
            ++i;
    }
}

bool ScriptRunner::loadScript(const std::string& name)
{
    // For example, the name "intro" reads "./enginefiles/scripts/intro.txt".
    const std::string path = scriptFolder + name + ".txt";
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead)) {
        report("error: cant open script file " + quoted(path));
        return false;
    }
    if (!file.readGroupBegin("script")) {
        report("error: missing script tag in script");
        return false;
    }
    // Entries are collected in a local script, so an error at any entry discards the whole script
    // and nothing starts.
    RunningScript script;
    for (int element = 0; file.readElementBegin(element); ++element) {
        CallRecord call;
        if (!file.readFloat("time", &call.time)) {
            report("error: missing time tag in script");
            return false;
        }
        std::string method;
        if (!file.readString("method", &method)) {
            report("error: missing method tag in script");
            return false;
        }
        if (method.size() > maximalMethodLength) {
            report("error: method longer than " + std::to_string(maximalMethodLength) +
                   " characters in script");
            return false;
        }
        if (!parse(method, call)) {
            report("error: unknown method " + quoted(method) + " in script found");
            return false;
        }
        // Each entry stores the parsed call, so the method text is not parsed again when the entry
        // runs.
        script.entries.push_back(std::move(call));
        file.readElementEnd();
    }
    file.readGroupEnd();
    file.close();
    // Appending during update is safe, because update walks by index and counts only the scripts
    // that were there when it started.
    scripts.push_back(std::move(script));
    return true;
}

void ScriptRunner::showAll()
{
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((scriptFolder + "*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::string fileName = found.cFileName;
        // Drops the last four characters, the ".txt" of the search pattern.
        report(fileName.substr(0, fileName.size() - 4));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool ScriptRunner::parse(std::string_view line, CallRecord& call)
{
    const size_t parenthesis = line.find('(');
    const std::string_view head = line.substr(0, parenthesis);
    // Without a parenthesis, the whole line is both head and rest, so a command that needs
    // arguments then fails for lack of a separator.
    const std::string_view rest =
        parenthesis == std::string_view::npos ? line : line.substr(parenthesis + 1);
    const int index = CommandTable::find(head);
    if (index < 0)
        return false;
    call.commandIndex = index;
    // call may be reused, so values from an earlier parse are cleared.
    call.numbers.clear();
    call.strings.clear();
    return parseArguments(rest, argumentKinds(index), call);
}

bool ScriptRunner::parseArguments(std::string_view rest, std::string_view kinds, CallRecord& call)
{
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Every argument except the last ends at a comma, and the last ends at ')': for "nnn" the
        // separators are ',', ',' and ')'. Text after ')' is ignored.
        const char separator = i + 1 < kinds.size() ? ',' : ')';
        const bool parsed = kinds[i] == 'n' ? parseNumber(rest, separator, call)
                                            : parseString(rest, separator, call);
        if (!parsed)
            return false;
    }
    return true;
}

bool ScriptRunner::parseNumber(std::string_view& rest, char separator, CallRecord& call)
{
    // A number expression ends at the first separator, so it cannot contain a comma or ')' itself.
    const size_t end = rest.find(separator);
    if (end == std::string_view::npos)
        return false;
    float value = 0;
    evaluateNumber(rest.substr(0, end), value);
    call.numbers.push_back(value);
    // Consumes the separator too, so the next argument starts just after it.
    rest.remove_prefix(end + 1);
    return true;
}

bool ScriptRunner::parseString(std::string_view& rest, char separator, CallRecord& call)
{
    // A string argument must contain at least one quote.
    size_t opening = rest.find('"');
    if (opening == std::string_view::npos)
        return false;
    size_t end = 0;
    for (;;) {
        const size_t closing = rest.find('"', opening + 1);
        if (closing == std::string_view::npos)
            return false;
        end = rest.find(separator, closing + 1);
        if (end == std::string_view::npos)
            return false;
        // A quote before the separator starts another quoted part, and the separator is looked for
        // again after that part closes. For the text "a,b" + "c", 3) the first closing quote is at
        // 4, and the next quote, at 8, lies before the comma at 11. The closing quote at 10 then
        // leaves no further quote, so the argument ends at 11.
        const size_t nextOpening = rest.find('"', closing + 1);
        if (nextOpening == std::string_view::npos || nextOpening > end)
            break;
        opening = nextOpening;
    }
    std::string value;
    // The text from the start of rest is evaluated, so unquoted parts before the first quote, such
    // as project+, belong to this argument.
    if (!evaluateString(rest.substr(0, end), value))
        return false;
    call.strings.push_back(std::move(value));
    rest.remove_prefix(end + 1);
    return true;
}

bool ScriptRunner::execute(const CallRecord& call)
{
    // Calls are built by parse, but a CallRecord from elsewhere may hold any index.
    if (call.commandIndex < 0 || call.commandIndex >= CommandTable::size)
        return false;
    const std::string_view object = CommandTable::rows()[size_t(call.commandIndex)].object;
    if (object == "camera")
        executeCameraCommand(call);
    else if (object == "console")
        executeConsoleCommand(call);
    else if (object == "heightBasedFog")
        executeHeightBasedFogCommand(call);
    else if (object == "hud")
        executeHudCommand(call);
    else if (object == "scripts")
        executeScriptsCommand(call);
    else if (object == "terrain")
        executeTerrainCommand(call);
    else if (object == "time")
        executeTimeCommand(call);
    else if (object == "water")
        executeWaterCommand(call);
    // An object without a handler here, or a handler with no target, still counts as success.
    return true;
}

void ScriptRunner::executeCameraCommand(const CallRecord& call)
{
    if (!gCamera)
        return;
    // parse supplies as many numbers as argumentKinds lists; at() throws if a call built elsewhere
    // holds fewer.
    const std::vector<float>& n = call.numbers;
    switch (call.commandIndex) {
    case CommandTable::cameraSetPosition:
        gCamera->setPosition(n.at(0), n.at(1), n.at(2));
        break;
    case CommandTable::cameraMovePosition:
        gCamera->movePosition(n.at(0), n.at(1), n.at(2), n.at(3), n.at(4), n.at(5), n.at(6),
                              n.at(7), n.at(8), n.at(9));
        break;
    case CommandTable::cameraSetLookAt:
        gCamera->setLookAt(n.at(0), n.at(1), n.at(2));
        break;
    case CommandTable::cameraMoveLookAt:
        gCamera->moveLookAt(n.at(0), n.at(1), n.at(2), n.at(3), n.at(4), n.at(5), n.at(6), n.at(7),
                            n.at(8), n.at(9));
        break;
    case CommandTable::cameraMakeScreenshot:
        gCamera->makeScreenshot();
        break;
    case CommandTable::cameraMakeScreenshotEx:
        gCamera->makeScreenshotEx(call.strings.at(0), n.at(0));
        break;
    case CommandTable::cameraSetFieldOfView:
        gCamera->setFieldOfView(n.at(0));
        break;
    default:
        break;
    }
}

void ScriptRunner::executeConsoleCommand(const CallRecord& call)
{
    if (!gConsole)
        return;
    switch (call.commandIndex) {
    case CommandTable::consoleAddMessage:
        gConsole->addMessage(call.strings.at(0));
        break;
    case CommandTable::consoleOpen:
        gConsole->open();
        break;
    case CommandTable::consoleClose:
        gConsole->close();
        break;
    default:
        break;
    }
}

void ScriptRunner::executeHeightBasedFogCommand(const CallRecord& call)
{
    if (!gHeightBasedFog)
        return;
    // Every fog command other than heightBasedFogEnable disables the fog.
    if (call.commandIndex == CommandTable::heightBasedFogEnable)
        gHeightBasedFog->enable();
    else
        gHeightBasedFog->disable();
}

void ScriptRunner::executeHudCommand(const CallRecord& call)
{
    if (gHud)
        gHud->visible = call.commandIndex == CommandTable::hudShow;
}

void ScriptRunner::executeScriptsCommand(const CallRecord& call)
{
    switch (call.commandIndex) {
    case CommandTable::scriptsLoadScript:
        // A script loaded here during update waits for the next update.
        loadScript(call.strings.at(0));
        break;
    case CommandTable::scriptsShowAll:
        showAll();
        break;
    case CommandTable::scriptsStopAll:
        // Sets scriptsCleared, which makes an update in progress return at once.
        clear();
        break;
    default:
        break;
    }
}

void ScriptRunner::executeTerrainCommand(const CallRecord& call)
{
    if (gTerrain)
        gTerrain->wireframe = call.commandIndex == CommandTable::terrainEnableWireframe;
}

void ScriptRunner::executeWaterCommand(const CallRecord& call)
{
    if (!gWater)
        return;
    switch (call.commandIndex) {
    case CommandTable::waterEnable:
        gWater->enable();
        break;
    case CommandTable::waterDisable:
        gWater->disable();
        break;
    case CommandTable::waterEnableWireframe:
        gWater->enableWireframe();
        break;
    case CommandTable::waterDisableWireframe:
        gWater->disableWireframe();
        break;
    default:
        break;
    }
}

void ScriptRunner::executeTimeCommand(const CallRecord& call)
{
    if (gTimer && call.commandIndex == CommandTable::timeSetGameTimeFactor)
        gTimer->setGameTimeFactor(call.numbers.at(0));
}
