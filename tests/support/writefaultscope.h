// Makes every file write fail as a full or failing disk would, for the life of the object;
// clears the fault however the test ends.
#pragma once

#include "data/atomicfilewriter.h"

#include <optional>

struct WriteFaultScope
{
    explicit WriteFaultScope(AtomicFileWriter::Fault fault)
    {
        AtomicFileWriter::injectFault(fault);
    }
    ~WriteFaultScope() { AtomicFileWriter::injectFault(std::nullopt); }
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;
};
