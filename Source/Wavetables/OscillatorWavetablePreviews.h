#pragma once

#include "WavetableAtlasPreview.h"
#include "WavetableSet.h"

#include <array>
#include <memory>

/*  The processor's capture of each oscillator's frame stack for the atlas.

    A capture is kept while the oscillator plays the same table object with the same number of
    frames; a new table (or a changed one, since tables are replaced, never edited) is captured
    again under the oscillator's next revision. The caller serialises access (the processor
    holds its lock around every call). Never the audio thread.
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

private:
    struct Capture
    {
        WavetableAtlasPreview preview;
        std::weak_ptr<WavetableSet> table;
        const WavetableSet* tableAddress = nullptr;
        int frames = 0;
        std::uint64_t revisionCounter = 0;
    };

    static void capture (WavetableAtlasPreview& p, const WavetableSet& table);

    std::array<Capture, 2> captures;
    WavetableAtlasPreview none;
};
