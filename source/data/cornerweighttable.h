// The shared table of corner weights: for a position inside a grid cell, the weights of the
// cell's four corners. Start-up builds it once and frees it at exit; it is read-only in between
// and read by every thread without a lock.
#pragma once

// Builds steps x steps entries, replacing any table built before. Fewer than one step leaves no
// table.
void createCornerWeightTable(int steps);

// Frees the table; nothing happens when none was built.
void destroyCornerWeightTable();

// The weights of corners (0, 0), (1, 0), (0, 1) and (1, 1) for the fractional part of (x, y);
// they sum to 1. A negative coordinate uses the cell below it (-0.25 as 0.75), a non-finite one
// counts as 0. Without a table the weights are computed directly.
void getCornerWeights(float x, float y, float* w00, float* w10, float* w01, float* w11);
