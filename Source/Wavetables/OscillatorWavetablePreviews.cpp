/*
 * Turns an oscillator's wavetable into an atlas preview: clamped samples plus level, change and
 * balance figures for each frame. A request goes to that oscillator's capture, whose key decides
 * whether the stored preview is reused or rebuilt under a new revision. The static path does the
 * same with state held by its caller, so the preview, key and counter must be kept together
 * between calls.
 */
#include "OscillatorWavetablePreviews.h"

#include <cmath>

bool OscillatorWavetablePreviews::fill (int oscillator, const std::shared_ptr<WavetableSet>& table,
                                        const juce::String& sourceLabel)
{
    if (oscillator != 1 && oscillator != 2)
        return false;

    auto& c = captures[(size_t) oscillator - 1];
    return fillPreview (oscillator, table.get(), sourceLabel, c.preview, c.lastKey, c.revisionCounter);
}

std::uint64_t OscillatorWavetablePreviews::makeKey (int oscillator, std::uint64_t tableSerial, int frameCount) noexcept
{
    // The oscillator lands from bit 60 upwards and the frame count from bit 32, above the low bits
    // of the serial. Oscillator 1 contributes 2^60 and oscillator 2 contributes 2^61, so the same
    // table gives each a different key.
    return tableSerial ^ ((((std::uint64_t) oscillator << 28) ^ (std::uint64_t) frameCount) << 32);
}

bool OscillatorWavetablePreviews::fillPreview (int oscillator, const WavetableSet* table, const juce::String& sourceLabel,
                                               WavetableAtlasPreview& preview, std::uint64_t& lastKey,
                                               std::uint64_t& revisionCounter)
{
    if (table == nullptr || table->getNumFrames() <= 0)
    {
        preview = {};
        // Clearing the key lets the same table be captured again later. The revision counter is
        // kept, so that capture still gets a new number.
        lastKey = 0;
        return false;
    }

    const auto key = makeKey (oscillator, table->getSerial(), table->getNumFrames());

    // A matching key is not enough: a preview that no longer validates is rebuilt.
    if (key == lastKey && preview.validate())
        return true;

    revisionCounter = revisionCounter == 0 || revisionCounter == std::numeric_limits<std::uint64_t>::max()
                          ? 1 : revisionCounter + 1;

    preview = {};
    capture (preview, *table);
    preview.previewRevision = preview.contentRevision = preview.identityRevision = revisionCounter;
    preview.sourceToken = 1;
    preview.tableIndex = 0;
    preview.slot = oscillator;
    preview.sourceLabel = sourceLabel;
    lastKey = key;
    return preview.validate();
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
    // The middle, 0.5, is the neutral balance, also used below for silent frames.
    p.frameCentroid.assign ((size_t) frames, 0.5f);

    for (int f = 0; f < frames; ++f)
    {
        const auto& source = table.frames[(size_t) f];
        float* x = p.samples.data() + (size_t) f * n;

        // The change from the previous frame is measured on that frame's own samples, before clamping.
        const auto* previous = f > 0 && table.frames[(size_t) f - 1].size() >= (size_t) n ? table.frames[(size_t) f - 1].data()
                                                                                          : nullptr;

        // A frame shorter than n keeps the zeros assigned above, and non-finite samples become 0,
        // so the sums below stay finite.
        if (source.size() >= (size_t) n)
            for (int j = 0; j < n; ++j)
                x[j] = juce::jlimit (-1.0f, 1.0f, std::isfinite (source[(size_t) j]) ? source[(size_t) j] : 0.0f);

        double squares = 0.0, magnitude = 0.0, weighted = 0.0, change = 0.0;
        for (int j = 0; j < n; ++j)
        {
            squares += (double) x[j] * x[j];
            magnitude += std::abs (x[j]);
            // The weight runs from 0 at the first sample to 1 at the last, making the centroid a
            // position within the frame and not a frequency.
            weighted += (double) j / (n - 1) * std::abs (x[j]);
            if (previous != nullptr && std::isfinite (previous[j]))
                change += std::abs (x[j] - previous[j]);
        }

        p.frameRms[(size_t) f] = juce::jlimit (0.0f, 1.0f, (float) std::sqrt (squares / n));
        // The summed change is scaled to 0..1: a total of 1024 gives 0.25, and 4096 or more gives
        // 1. The first frame has no predecessor and gives 0.
        p.frameSlope[(size_t) f] = juce::jlimit (0.0f, 1.0f, (float) (change / 4096.0));
        // The threshold avoids dividing by zero on a silent frame.
        p.frameCentroid[(size_t) f] = magnitude <= 1.0e-9 ? 0.5f : juce::jlimit (0.0f, 1.0f, (float) (weighted / magnitude));
    }

    p.kind = (std::int32_t) AtlasPreviewKind::realFrames;
    p.confidence = 1.0f;
    p.hasRealFrames = p.fromProcessor = p.fresh = p.populated = true;
    // Moving between frames takes at least two of them.
    p.hasMorphAxis = frames > 1;
}
