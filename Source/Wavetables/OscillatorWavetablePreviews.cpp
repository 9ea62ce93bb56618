#include "OscillatorWavetablePreviews.h"

#include <cmath>

bool OscillatorWavetablePreviews::fill (int oscillator, const std::shared_ptr<WavetableSet>& table,
                                        const juce::String& sourceLabel)
{
    if (oscillator != 1 && oscillator != 2)
        return false;

    auto& c = captures[(size_t) oscillator - 1];

    if (table == nullptr || table->getNumFrames() <= 0)
    {
        c.preview = {};
        c.table.reset();
        c.tableAddress = nullptr;
        c.frames = 0;
        return false;
    }

    // The same live object: a weak pointer that has not expired cannot name a reused address.
    const bool sameTable = c.tableAddress == table.get() && ! c.table.expired() && c.table.lock() == table;
    if (sameTable && c.frames == table->getNumFrames() && c.preview.validate())
        return true;

    c.revisionCounter = c.revisionCounter == std::numeric_limits<std::uint64_t>::max() ? 1 : c.revisionCounter + 1;

    auto& p = c.preview;
    p = {};
    capture (p, *table);
    p.previewRevision = p.contentRevision = p.identityRevision = c.revisionCounter;
    p.sourceToken = 1;
    p.tableIndex = 0;
    p.slot = oscillator;
    p.sourceLabel = sourceLabel;

    c.table = table;
    c.tableAddress = table.get();
    c.frames = table->getNumFrames();
    return p.validate();
}

const WavetableAtlasPreview& OscillatorWavetablePreviews::get (int oscillator) const noexcept
{
    return oscillator == 1 || oscillator == 2 ? captures[(size_t) oscillator - 1].preview : none;
}

void OscillatorWavetablePreviews::capture (WavetableAtlasPreview& p, const WavetableSet& table)
{
    constexpr int n = WavetableSet::frameSize;
    const int frames = table.getNumFrames();

    p.frameCount = frames;
    p.sourceSamplesPerFrame = p.samplesPerFrame = n;
    p.samples.assign ((size_t) frames * (size_t) n, 0.0f);
    p.frameRms.assign ((size_t) frames, 0.0f);
    p.frameSlope.assign ((size_t) frames, 0.0f);
    p.frameCentroid.assign ((size_t) frames, 0.5f);

    for (int f = 0; f < frames; ++f)
    {
        const auto& source = table.frames[(size_t) f];
        float* x = p.samples.data() + (size_t) f * n;
        const float* previous = f > 0 ? x - n : nullptr;

        if (source.size() >= (size_t) n)
            for (int j = 0; j < n; ++j)
                x[j] = juce::jlimit (-1.0f, 1.0f, std::isfinite (source[(size_t) j]) ? source[(size_t) j] : 0.0f);

        double squares = 0.0, magnitude = 0.0, weighted = 0.0, change = 0.0;
        for (int j = 0; j < n; ++j)
        {
            squares += (double) x[j] * x[j];
            magnitude += std::abs (x[j]);
            weighted += (double) j / (n - 1) * std::abs (x[j]);
            if (previous != nullptr)
                change += std::abs (x[j] - previous[j]);
        }

        p.frameRms[(size_t) f] = juce::jlimit (0.0f, 1.0f, (float) std::sqrt (squares / n));
        p.frameSlope[(size_t) f] = juce::jlimit (0.0f, 1.0f, (float) (change / 4096.0));
        p.frameCentroid[(size_t) f] = magnitude <= 1.0e-9 ? 0.5f : juce::jlimit (0.0f, 1.0f, (float) (weighted / magnitude));
    }

    p.kind = (std::int32_t) AtlasPreviewKind::realFrames;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.fresh = p.populated = true;
    p.hasMorphAxis = frames > 1;
}
