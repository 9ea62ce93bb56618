#pragma once

#include <array>

class WavetableSet;

/** Harmonic limit and stored length of one mip level. */
struct WavetableMipLevelSpec
{
    int harmonicLimit;
    int length;
};

/** The eleven levels, full band first. Each level stores sixteen samples per period of its
    highest harmonic (eight times the two that would suffice), at most the 2048 samples of a
    frame and at least 64: a read between samples then adds interpolation images far below the
    harmonics, so the band limit the level was chosen for is not undone by the read. The first
    three levels, capped at the frame's length, keep fewer samples per period; they serve only
    the lowest notes, whose upper harmonics are weak.
*/
inline constexpr std::array<WavetableMipLevelSpec, 11> wavetableMipLevelSpecs {{
    { 1024, 2048 }, { 512, 2048 }, { 256, 2048 }, { 128, 2048 }, { 64, 1024 },
    { 32, 512 }, { 16, 256 }, { 8, 128 }, { 4, 64 }, { 2, 64 }, { 1, 64 } }};

/** Rebuilds the set's mip levels from its frames with a 2048-point real FFT: each level
    drops the DC term and every harmonic above its limit, is pulled down to a peak of 1.25
    when louder, and keeps every (2048 / length)-th sample. A set without frames, a frame
    of the wrong length or any failure while building leaves no levels and mipsReady false;
    the set still plays from its raw frames. Never on the audio thread.
*/
void buildWavetableMipLevels (WavetableSet& set);
