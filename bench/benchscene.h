// Benchmark helpers for the engine's scene modules: landscapes made by the tests' landscape maker,
// each size or name generated once per run into a temporary folder removed at exit (the first call
// makes the program's run directory the working directory, where the engine finds its shipped
// pictures), the engine's texture stage set-up, a frame drawn to its end, and the statistic and
// repetitions the frame benchmarks report.
#pragma once

#include "d3d9.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The landscape folder of the size; empty when it could not be made.
std::string benchLandscape(int size);
// The landscape folder of the name, made once per run by make(folder); empty when make failed.
std::string benchLandscape(const std::string& name,
                           const std::function<bool(const std::filesystem::path&)>& make);
// The render states and texture stages the engine sets on its device before the modules draw.
void setEngineTextureStages(IDirect3DDevice9* device);
// Clears the back buffer and its depth and begins the scene.
void beginBenchFrame(IDirect3DDevice9* device);
// Ends the scene and waits until the device has drawn it.
void endBenchFrame(IDirect3DDevice9* device);
// On a shared machine the fastest of several runs shows a frame's own cost best.
double fastestRun(const std::vector<double>& times);
// Milliseconds of real time, three repetitions and their fastest run.
void repeatedFrames(benchmark::internal::Benchmark* family);
