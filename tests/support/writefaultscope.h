// Makes every file write fail as a full or failing disk would, for the life of the object;
// clears the fault however the test ends. The standard faults come with the reason the writer
// then gives.
#pragma once

#include "data/atomicfilewriter.h"

#include <optional>

struct WriteFaultScope
{
    // No fault leaves the writes alone.
    explicit WriteFaultScope(std::optional<AtomicFileWriter::Fault> fault)
    {
        AtomicFileWriter::injectFault(fault);
    }
    ~WriteFaultScope() { AtomicFileWriter::injectFault(std::nullopt); }
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;
};

struct DiskFault
{
    const char* what;
    std::optional<AtomicFileWriter::Fault> fault;
    const char* reason;
};

// A file refused at its opening, and one refused after its first bytes.
inline const DiskFault diskFaults[] = {
    {"open", AtomicFileWriter::Fault{AtomicFileWriter::Stage::Open}, "Input/output error"},
    {"write", AtomicFileWriter::Fault{AtomicFileWriter::Stage::Write, 10},
     "No space left on device"},
};
// No fault: the folder the file goes into is missing.
inline const DiskFault missingFolder = {"no folder", std::nullopt, "No such file or directory"};
