#pragma once

#include "Wavetables/VoiceTableSlots.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

/*  The two oscillator scopes: one cycle of each oscillator's table at its modulated position,
    as the processing block last drew it, for the oscillator panels and the atlas.

    The block redraws a cycle only when the table or the position changed, so a held patch
    costs nothing; while a reader copies a cycle the block draws none rather than wait.
*/
class OscillatorScopes
{
public:
    /** Length of a scope cycle in samples. */
    static constexpr int cycleLength = 256;

    OscillatorScopes();

    /** Redraws oscillator 0's and 1's cycles from the table slots every voice shares: the live
        Forge table where forgeMode says so, else the oscillator's table, at the position given.
        Audio thread; never waits.
    */
    void render (VoiceTableSlots& slots, const std::array<bool, 2>& forgeMode, const std::array<float, 2>& positions) noexcept;

    /** Copies oscillator 1's or 2's cycle into out, taking its shape; any other oscillator
        clears out. Message thread.
    */
    void copy (int oscillator, juce::AudioBuffer<float>& out) const;

private:
    /** What a scope was last drawn from. */
    struct Source
    {
        bool forgeSlot = false;
        uint64_t generation = 0;    // of the published table; 0 never names one
        float position = -1.0f;

        bool operator== (const Source&) const = default;
    };

    juce::CriticalSection lock;
    std::array<juce::AudioBuffer<float>, 2> cycles;     // guarded by lock
    std::array<Source, 2> sources {};
};
