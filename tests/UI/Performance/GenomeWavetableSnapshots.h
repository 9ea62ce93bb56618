#pragma once

#include "UI/Performance/Genome/GenomeWavetableSnapshot.h"

namespace orvane::test
{

/** A whole snapshot of a trusted real table: every sample at sampleValue, four metrics of 0.5
    per frame, the first frame selected, a smooth class worth a shell.
*/
inline performance::GenomeWavetableSnapshot wholeWavetableSnapshot (std::uint64_t revision, int frames = 4, int samples = 8,
                                                                     float sampleValue = 0.25f)
{
    performance::GenomeWavetableSnapshot s;
    s.valid = s.realFrames = s.primaryReady = s.secondaryReady = s.framesReady = s.multiFrame = true;
    s.trusted = s.trustedMultiFrame = s.realFramePreview = s.hasPosition = true;
    s.identity = { revision, revision + 1, revision + 2 };
    s.slot = 1;
    s.kind = 1;
    s.state = 2;
    s.analysisTag = 0;
    s.frameCount = frames;
    s.samplesPerFrame = samples;
    s.selectedFrame = 0;
    s.values = { 0.9f, 0.8f, 0.1f, 0.1f, 0.2f, 0.1f, 0.1f, 0.7f, 0.6f };
    s.samples.assign ((size_t) (frames * samples), sampleValue);
    s.frameTuples.assign ((size_t) frames * 4, 0.5f);
    return s;
}

/** The values-only snapshot of the same table, its morph position moved to a frame and its
    confidence to 0.5.
*/
inline performance::GenomeWavetableSnapshot lightWavetableSnapshot (const performance::GenomeWavetableSnapshot& whole, int frame)
{
    auto s = whole;
    s.valuesOnly = true;
    s.samples.clear();
    s.frameTuples.clear();
    s.selectedFrame = frame;
    s.position = whole.frameCount > 1 ? (float) frame / (float) (whole.frameCount - 1) : 0.0f;
    s.values[0] = 0.5f;
    return s;
}

} // namespace orvane::test
