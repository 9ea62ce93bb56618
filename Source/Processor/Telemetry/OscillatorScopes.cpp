/*
 * Keeps one drawn cycle per oscillator and redraws it only when the slot, table generation or
 * position differs from what it was last drawn from. One lock covers both cycles: render gives up
 * its whole turn when the lock is taken, while copy waits for it.
 */
#include "OscillatorScopes.h"

#include "Wavetables/WavetableSet.h"

OscillatorScopes::OscillatorScopes()
{
    for (auto& cycle : cycles)
    {
        cycle.setSize (1, cycleLength);
        cycle.clear();
    }
}

void OscillatorScopes::render (VoiceTableSlots& slots, const std::array<bool, 2>& forgeMode,
                               const std::array<float, 2>& positions) noexcept
{
    const juce::ScopedTryLock sl (lock);

    // A skipped turn leaves sources as they were, so the next call still sees the difference and
    // draws it.
    if (! sl.isLocked())
        return;

    // A pin keeps the table alive without the registry's lock and without this thread ever
    // dropping the last reference to a set.
    for (size_t n = 0; n < 2; ++n)
    {
        auto& oscillator = slots.oscillators[n];
        const WavetableSlot::ScopedPin pin (forgeMode[n] ? oscillator.forge : oscillator.wavetable);
        const auto* block = pin.get();

        if (block == nullptr || block->table == nullptr)
            continue;

        const Source source { forgeMode[n], block->generation, positions[n] };

        if (source != sources[n])
        {
            block->table->renderFrameAt (source.position, cycles[n]);
            sources[n] = source;
        }
    }
}

void OscillatorScopes::copy (int oscillator, juce::AudioBuffer<float>& out) const
{
    if (oscillator != 1 && oscillator != 2)
    {
        out.clear();
        return;
    }

    const juce::ScopedLock sl (lock);
    // Oscillators count from 1 here but from 0 in render: oscillator 2 reads cycles[1].
    out.makeCopyOf (cycles[(size_t) oscillator - 1]);
}
