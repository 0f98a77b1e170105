// The height and slope bands with fading edges that decide where a ground texture or an object
// may lie. A small value type made from a record's numbers when a pass starts.
#pragma once

class PlacementRule
{
public:
    PlacementRule(int lowestHeight, int highestHeight, int flattestSlope, int steepestSlope,
                  int heightFade, int slopeFade)
        : lowestHeight(lowestHeight), highestHeight(highestHeight), flattestSlope(flattestSlope),
          steepestSlope(steepestSlope), heightFade(heightFade), slopeFade(slopeFade)
    {
    }

    // Fade widths in metres and degrees for a smoothness of 0 to 100. The factor 0.01 is taken in
    // single precision, so smoothness 50 gives 249 metres and 14 degrees.
    static int heightFadeFor(int smoothness);
    static int slopeFadeFor(int smoothness);

    // The rule of a texture record or an object entry, whose fields carry the same names.
    template <typename Record> static PlacementRule of(const Record& record)
    {
        return PlacementRule(record.lowestHeight, record.highestHeight, record.flattestSlope,
                             record.steepestSlope, record.heightFade, record.slopeFade);
    }
    // Sets the record's fade widths from its smoothness, as a pass does when it starts.
    template <typename Record> static void setFades(Record& record)
    {
        record.heightFade = heightFadeFor(record.smoothness);
        record.slopeFade = slopeFadeFor(record.smoothness);
    }

    // mask x bandWeight: the weight of a sample with that mask value.
    float weight(int height, float slope, float mask) const
    {
        return mask * bandWeight(height, slope);
    }
    // min(height factor, slope factor), for a height in metres and a slope in radians. A fade of
    // 0 makes the band's edges sharp.
    float bandWeight(int height, float slope) const;

private:
    static float bandFactor(int value, int lowest, int highest, int fade);

    int lowestHeight;
    int highestHeight;
    int flattestSlope;
    int steepestSlope;
    int heightFade;
    int slopeFade;
};
