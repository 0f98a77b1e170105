// Benchmark helper: landscapes made by the tests' landscape maker, each size generated once per
// run into a temporary folder removed at exit. The first call makes the program's run directory
// the working directory, where the engine finds its shipped pictures.
#pragma once

#include <string>

// The landscape folder of the size; empty when it could not be made.
std::string benchLandscape(int size);
