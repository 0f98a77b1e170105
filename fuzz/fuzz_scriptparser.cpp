// Feeds arbitrary lines to the command parser, as typed into the console or read from a script
// file's method tag, and runs the accepted ones against a runner with nothing to steer.
#include "engine/console/commandtable.h"
#include "engine/console/scriptrunner.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CallRecord call;
    if (!ScriptRunner::parse(line, call))
        return 0;
    // Loading scripts would read files named by the input; everything else is harmless here.
    if (call.commandIndex == CommandTable::scriptsLoadScript)
        return 0;
    ScriptRunner runner;
    runner.execute(call);
    return 0;
}
