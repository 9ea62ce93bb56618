#pragma once

#include "Wavetables/WavetableAtlasPreview.h"

#include <cmath>

namespace orvane::test
{
/** A valid, fresh real frame stack of frames x samples with its own usable analysis of the
    given class, confidence and shell worthiness, and a selected frame.
*/
inline WavetableAtlasPreview makeRealAtlasPreview (int atlasClass, float confidence, float worth, int frames = 8,
                                                   int samples = 16, std::uint64_t revision = 7)
{
    WavetableAtlasPreview p;
    p.previewRevision = revision;
    p.frameCount = frames;
    p.samplesPerFrame = p.sourceSamplesPerFrame = samples;
    p.samples.resize ((size_t) (frames * samples));

    for (size_t i = 0; i < p.samples.size(); ++i)
        p.samples[i] = std::sin (0.4f * (float) i);

    p.kind = 1;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.hasSelectedFrame = p.hasMorphAxis = true;
    p.fresh = p.populated = true;
    p.slot = 1;
    p.selectedFrame = 1;
    p.selectionState = 2;
    p.sourceLabel = "Table";
    p.analysis.analysisValid = true;
    p.analysis.atlasClass = atlasClass;
    p.analysis.confidence = confidence;
    p.analysis.shellWorthiness = worth;
    p.analysis.continuity = 0.8f;
    p.analysis.analysisRevision = 3;
    p.analysis.sourcePreviewRevision = revision;
    return p;
}

/** The same stack derived from audio: an analytic fallback. */
inline WavetableAtlasPreview makeAnalyticAtlasPreview()
{
    auto p = makeRealAtlasPreview (1, 0.0f, 0.0f);
    p.kind = 2;
    p.isAnalytic = true;
    p.hasRealFrames = false;
    p.confidence = 0.2f;
    p.analysis = {};
    return p;
}
} // namespace orvane::test
