// _execl of win32.h: the running binary started anew with the arguments as given, each one whole
// (no command line is built, so blanks and quotes in an argument need no care).
#include "win32.h"

#include "win32testhooks.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

std::string runningBinary()
{
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : binary.string();
}

} // namespace

INT_PTR _execl(LPCSTR, LPCSTR arg0, ...)
{
    std::vector<std::string> arguments;
    va_list rest;
    va_start(rest, arg0);
    for (LPCSTR argument = arg0; argument; argument = va_arg(rest, LPCSTR))
        arguments.emplace_back(argument);
    va_end(rest);

    const std::string binary = runningBinary();
    if (binary.empty())
        return -1;
    if (const auto hook = win32test::hooks::execHook()) {
        hook(binary, arguments);
        return -1;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(binary.c_str(), argv.data());
    return -1;
}
