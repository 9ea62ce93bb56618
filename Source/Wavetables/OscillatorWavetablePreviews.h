#pragma once

#include "WavetableAtlasPreview.h"
#include "WavetableSet.h"

#include <array>
#include <memory>

/*  The processor's capture of each oscillator's frame stack for the atlas.

    A capture is kept while the oscillator plays the same table content with the same number of
    frames; a new table (or a changed one, since tables are replaced, never edited) is captured
    again under the oscillator's next revision. The cache key holds the table's serial, never its
    address alone: a new table can be built where a freed one lived. The caller serialises
    access (the processor holds its lock around every call). Never the audio thread.
*/
class OscillatorWavetablePreviews
{
public:
    /** Brings oscillator 1's or 2's capture up to date with the table it plays and returns
        whether the capture validates; false, with a default preview, for no table or no frames.
    */
    bool fill (int oscillator, const std::shared_ptr<WavetableSet>& table, const juce::String& sourceLabel);

    /** The capture of oscillator 1 or 2 (a default preview for other numbers). */
    const WavetableAtlasPreview& get (int oscillator) const noexcept;

    /** Captures table into preview for an oscillator, labelled with where the table came from
        ("Library", "Mutation" or "Forge"), unless lastKey shows the preview already holds this
        table for this oscillator and it still validates. A table without frames empties the
        preview and lastKey. A new capture advances revisionCounter (0 and the largest value wrap
        to 1) and stamps it on the preview. Returns whether the preview validates.
    */
    static bool fillPreview (int oscillator, const WavetableSet* table, const juce::String& sourceLabel,
                             WavetableAtlasPreview& preview, std::uint64_t& lastKey, std::uint64_t& revisionCounter);

    /** The cache key of a capture: the table's serial mixed with the oscillator and frame count. */
    static std::uint64_t makeKey (int oscillator, std::uint64_t tableSerial, int frameCount) noexcept;

private:
    struct Capture
    {
        WavetableAtlasPreview preview;
        std::uint64_t lastKey = 0;
        std::uint64_t revisionCounter = 0;
    };

    static void capture (WavetableAtlasPreview& p, const WavetableSet& table);

    std::array<Capture, 2> captures;
    WavetableAtlasPreview none;
};
