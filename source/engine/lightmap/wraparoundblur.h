// The blur of the water light picture: each pixel in turn, rows from 0 and columns from 0, becomes
// the 1 2 1 / 2 4 2 / 1 2 1 weighted mean (integer division by 16) of its 3 x 3 neighbourhood,
// whose coordinates wrap around the edges. It works in place, so the neighbours already visited
// enter with their new values. The alpha is not touched. A free function.
#pragma once

class Image;

void blurWithWrapAround(Image& picture);
