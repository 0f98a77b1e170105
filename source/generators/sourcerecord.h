// One river source of the water page. The page owns its array of sources and hands it to the
// river generator, which reads the position and amounts and owns only `strength` during a run.
#pragma once

#include <QString>

struct SourceRecord
{
    QString name;
    // Heightmap cell of the source, y counted from the bottom row of the map.
    int positionX = 0;
    int positionY = 0;
    // Water poured per simulation step at the start and the amount it sinks to, 0 to 100.
    int waterAmountBegin = 0;
    int waterAmountEnd = 0;
    // Scale of the stream speed of the river fed by this source, 0 to 100.
    int streamSpeed = 0;
    // The share of waterAmountBegin poured now; set to 1 when a simulation starts.
    double strength = 1.0;
};
