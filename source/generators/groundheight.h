// Stores a ground height in metres into a heightmap without the rounding loss of truncating a
// float grey level. Used by the river generator's simulation and post-processing.
#pragma once

class Heightmap;

// Sets the grey level that holds the height: the whole level at or below it, where a level
// within rounding distance of a whole one counts as that one. A height read from the map and
// set back unchanged keeps its level. Does nothing on a flat height range.
void setGroundHeight(Heightmap& heightmap, int x, int y, double metres);
