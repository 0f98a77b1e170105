/*
 * Each start call hands startPass a function that stores its arguments and the mode, and run()
 * then branches on that mode. A simulation builds the grid, steps it under the picture lock until
 * cancelled, post-processes it under the lock and writes the river file, reporting a failed write
 * through writeFailed.
 */
#include "generators/rivergenerator.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "generators/rivercellgrid.h"
#include "generators/riverpostprocessor.h"
#include "generators/riversimulation.h"

#include <QFile>

namespace {

const ImageColor selectedColor{255, 0, 0, 255};
const ImageColor otherColor{0, 0, 255, 255};

} // namespace

RiverGenerator::~RiverGenerator()
{
    endPass();
}

void RiverGenerator::startPreview(Heightmap* heightmap, Image* view, SourceRecord* sources,
                                  int count, int selected)
{
    startPass([&] {
        this->heightmap = heightmap;
        this->view = view;
        this->sources = sources;
        sourceCount = count;
        selectedSource = selected;
        previewMode = true;
    });
}

void RiverGenerator::startSimulation(Heightmap* heightmap, Image* view, const QString& directory,
                                     SourceRecord* sources, int count)
{
    startPass([&] {
        this->heightmap = heightmap;
        this->view = view;
        this->directory = directory;
        this->sources = sources;
        sourceCount = count;
        previewMode = false;
        riverFileWritten = false;
    });
}

void RiverGenerator::run()
{
    if (previewMode)
        runPreview();
    else
        runSimulation();
}

std::span<SourceRecord> RiverGenerator::sourceSpan() const
{
    // A null array or a non-positive count gives an empty span, so both modes then see no sources.
    if (sources == nullptr || sourceCount <= 0)
        return {};
    return {sources, size_t(sourceCount)};
}

void RiverGenerator::runPreview()
{
    if (view == nullptr || !view->isValid())
        return;
    const auto lock = lockPicture();
    view->alphaCreate();
    view->clear(0);
    view->clearAlpha(0);
    const std::span<SourceRecord> all = sourceSpan();
    for (size_t i = 0; i < all.size(); ++i) {
        const int x = all[i].positionX;
        const int y = all[i].positionY;
        if (x < 0 || y < 0 || x >= view->width() || y >= view->height())
            continue;
        // A selected index that matches no source, such as -1, leaves every cross blue.
        const ImageColor color = int(i) == selectedSource ? selectedColor : otherColor;
        // Writes outside the picture are dropped by the picture itself.
        for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}})
            view->setPixelColor(x + dx, y + dy, color, true);
    }
}

bool RiverGenerator::simulationArgumentsValid() const
{
    return heightmap != nullptr && view != nullptr && heightmap->getSize() > 0 &&
           view->width() == heightmap->getSize() && view->height() == heightmap->getSize();
}

void RiverGenerator::runSimulation()
{
    // Refused arguments return before any grid exists, and riverFileWritten stays false as the
    // start call left it.
    if (!simulationArgumentsValid())
        return;
    RiverCellGrid cells(heightmap->getSize());
    RiverSimulation simulation(*heightmap, cells, *view, sourceSpan());
    {
        const auto lock = lockPicture();
        view->alphaCreate();
        simulation.begin();
    }
    // Cancellation is checked only between steps and the lock is taken once per step, so a step is
    // never cut short and the picture is free between steps.
    while (!cancelled()) {
        const auto lock = lockPicture();
        simulation.step();
    }
    // The post-processor works on the same grid the simulation filled, so its amounts and flows
    // carry over.
    RiverPostProcessor postProcessor(*heightmap, cells, *view, sourceSpan());
    {
        const auto lock = lockPicture();
        postProcessor.process();
    }
    const std::string path = QFile::encodeName(directory + "/rivers.txt").toStdString();
    std::string reason;
    // Runs without the picture lock; the write reads the grid and regions, not the picture.
    riverFileWritten = postProcessor.writeRivers(path, &reason);
    if (!riverFileWritten)
        writeFailed(path, reason);
}
