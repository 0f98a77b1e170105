// Linked OpenGL programs of the fixed-function pipeline, one per state key, made on first use and
// kept for the device's lifetime. Lives inside the device; needs its context current.
#pragma once

#include "fixedfunctionkey.h"
#include "glapi.h"

#include <unordered_map>

class ProgramCache
{
public:
    ProgramCache() = default;
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The program for the key, or 0 when it does not compile (logged once per key).
    GLuint program(const FixedFunctionKey& key);
    std::size_t size() const { return programs.size(); }

private:
    std::unordered_map<FixedFunctionKey, GLuint, FixedFunctionKeyHash> programs;
};
