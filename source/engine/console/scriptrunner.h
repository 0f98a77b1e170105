// Runs the command language: console lines at once, and script files from
// "./enginefiles/scripts/" whose entries fall due one after another on the engine's frame clock.
// Owned by the engine; GUI thread only. Reports go to the console.
#pragma once

#include "engine/console/callrecord.h"

#include <string>
#include <string_view>
#include <vector>

class ScriptRunner
{
public:
    // The longest method text a script entry may hold; longer entries refuse the script.
    static constexpr size_t maximalMethodLength = 511;

    ScriptRunner() = default;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Removes every running script.
    void clear();
    // Echoes the line on the console, then parses and runs it; errors go to the console.
    bool executeCommand(const std::string& line);
    // Advances every running script by the timer's last frame time; at most one entry of each
    // script runs per call. Scripts loaded by an entry wait for the next call.
    void update();
    // Reads "./enginefiles/scripts/" + name + ".txt" and starts it; a script with any error is
    // reported and not started.
    bool loadScript(const std::string& name);
    // Lists the script files on the console by name.
    void showAll();

    // Parses object.method(arguments) into call; false for an unknown method or a bad argument.
    static bool parse(std::string_view line, CallRecord& call);
    // Carries out a parsed call; false only for a command index outside the table. Commands of
    // objects that have no target here are accepted and do nothing.
    bool execute(const CallRecord& call);

    size_t runningScriptCount() const { return scripts.size(); }

private:
    struct RunningScript
    {
        std::vector<CallRecord> entries;
        size_t nextEntry = 0;
        float elapsed = 0;
    };

    static bool parseNumber(std::string_view& rest, char separator, CallRecord& call);
    static bool parseString(std::string_view& rest, char separator, CallRecord& call);
    static bool parseArguments(std::string_view rest, std::string_view kinds, CallRecord& call);

    // One dispatch function per target object.
    void executeCameraCommand(const CallRecord& call);
    void executeConsoleCommand(const CallRecord& call);
    void executeHeightBasedFogCommand(const CallRecord& call);
    void executeHudCommand(const CallRecord& call);
    void executeScriptsCommand(const CallRecord& call);
    void executeTerrainCommand(const CallRecord& call);
    void executeTimeCommand(const CallRecord& call);
    void executeWaterCommand(const CallRecord& call);

    std::vector<RunningScript> scripts;
    // Set when a command removes every script while update walks the list.
    bool scriptsCleared = false;
};
