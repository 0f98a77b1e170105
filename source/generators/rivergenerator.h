// The water page's river worker: a preview that marks the sources on the page's view picture,
// or a simulation that runs until it is stopped, carves river beds into the page's heightmap
// and then writes "rivers.txt" into the landscape's engine folder. The page owns the generator,
// the heightmap, the view picture and the sources, and keeps them alive while a pass runs.
#pragma once

#include "generators/generatorthread.h"
#include "generators/sourcerecord.h"

#include <QString>

#include <atomic>
#include <span>

class Heightmap;
class Image;

class RiverGenerator final : public GeneratorThread
{
public:
    RiverGenerator() = default;
    ~RiverGenerator() override;

    // Clears the view to transparent black and draws a cross of five pixels at every source
    // inside it, red for the selected one and blue for the others. The heightmap is not used.
    void startPreview(Heightmap* heightmap, Image* view, SourceRecord* sources, int count,
                      int selected);
    // Runs simulation steps until stop() is called, then post-processes the water and writes
    // directory + "/rivers.txt". A heightmap of size 0 or not of the view's width and height
    // ends the run at once without writing. The sources' strength is written by the run.
    void startSimulation(Heightmap* heightmap, Image* view, const QString& directory,
                         SourceRecord* sources, int count);
    // Asks a running pass to end; a simulation finishes its step, post-processes and writes.
    // Returns whether a pass runs; does not wait.
    bool stop() { return cancel(); }

    // Whether the last simulation wrote its river file; false while one runs, when its
    // arguments were refused and when the file could not be written (failedWrite()).
    bool riversWritten() const { return riverFileWritten; }

protected:
    void run() override;

private:
    bool simulationArgumentsValid() const;
    std::span<SourceRecord> sourceSpan() const;
    void runPreview();
    void runSimulation();

    Heightmap* heightmap = nullptr;
    Image* view = nullptr;
    bool previewMode = false;
    QString directory;
    SourceRecord* sources = nullptr;
    int sourceCount = 0;
    int selectedSource = 0;
    std::atomic<bool> riverFileWritten = false;
};
