#pragma once

#include <array>

class WavetableSet;

/** Harmonic limit and stored length of one mip level. */
struct WavetableMipLevelSpec
{
    int harmonicLimit;
    int length;
};

/** The eleven levels, full band first. Lengths stop at 64 samples while the harmonic limit
    keeps halving down to the fundamental, so no level ever keeps more harmonics than half
    its length.
*/
inline constexpr std::array<WavetableMipLevelSpec, 11> wavetableMipLevelSpecs {{
    { 1024, 2048 }, { 512, 1024 }, { 256, 512 }, { 128, 256 }, { 64, 128 },
    { 32, 64 }, { 16, 64 }, { 8, 64 }, { 4, 64 }, { 2, 64 }, { 1, 64 } }};

/** Rebuilds the set's mip levels from its frames with a 2048-point real FFT: each level
    drops the DC term and every harmonic above its limit, is pulled down to a peak of 1.25
    when louder, and keeps every (2048 / length)-th sample. A set without frames, a frame
    of the wrong length or any failure while building leaves no levels and mipsReady false;
    the set still plays from its raw frames. Never on the audio thread.
*/
void buildWavetableMipLevels (WavetableSet& set);
