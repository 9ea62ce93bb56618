#pragma once

#include <cstdint>

/*  The per-sample parameter ramps of a voice, held as contiguous arrays.

    Each ramp behaves exactly like a linear juce::SmoothedValue<float>: a new target restarts the
    ramp from its current value over its full length, an unchanged target changes nothing, and
    a length of 0 jumps. Holding them together lets the per-sample loop skip the lot with one
    test while nothing moves, and advance the moving ones in one pass over flat arrays.

    Audio thread only.
*/
class VoiceRampBank
{
public:
    enum Ramp : int
    {
        glide,
        pitchOffset1, pitchOffset2,
        fine1, fine2,
        tablePosition1, tablePosition2,
        pulseWidth1, pulseWidth2,
        warpAmount1, warpAmount2,
        dnaFlux1, dnaFlux2,
        deltaRatio, deltaFeedback, deltaLevel, deltaAmount,
        fmAToB, fmBToA, fmDeltaToA, fmDeltaToB,
        mix, subLevel, noiseLevel, noiseColour,
        sampleGain1, sampleGain2,
        level1, level2,
        fmAmount,
        numRamps
    };

    VoiceRampBank() noexcept;

    //==============================================================================
    /** Sets a ramp's length in samples (0 or less: new targets are taken at once) and makes it
        jump to its target.
    */
    void reset (int ramp, int steps) noexcept;

    /** Gives every ramp but the glide the length (the warp and DNA flux ramps none) and makes
        them jump to their targets: a change of render rate.
    */
    void resetParameterRamps (int steps) noexcept;

    /** A new target restarts the ramp from its current value; an equal target does nothing.
        A target equal to the current value is reached at once: a ramp of zero steps would
        give the same values while counting down for nothing.
    */
    void setTarget (int ramp, float newTarget) noexcept
    {
        if (newTarget == target[ramp])
            return;

        if (length[ramp] <= 0 || newTarget == current[ramp])
        {
            setCurrentAndTarget (ramp, newTarget);
            return;
        }

        changed = true;
        target[ramp] = newTarget;
        countdown[ramp] = length[ramp];
        step[ramp] = (target[ramp] - current[ramp]) / (float) countdown[ramp];
        running |= bit (ramp);
    }

    void setCurrentAndTarget (int ramp, float value) noexcept
    {
        changed = true;
        current[ramp] = target[ramp] = value;
        countdown[ramp] = 0;
        running &= ~bit (ramp);
    }

    /** Moves one ramp one step and returns its new value. */
    float getNextValue (int ramp) noexcept
    {
        if ((running & bit (ramp)) != 0)
            advanceOne (ramp);

        return current[ramp];
    }

    /** Moves one ramp n steps, writing each new value: the values n getNextValue() calls give. */
    void fill (int ramp, float* out, int n) noexcept
    {
        int i = 0;

        for (; i < n && (running & bit (ramp)) != 0; ++i)
        {
            advanceOne (ramp);
            out[i] = current[ramp];
        }

        // A ramp at rest holds its value.
        for (; i < n; ++i)
            out[i] = current[ramp];
    }

    /** Moves one ramp n steps. */
    void skip (int ramp, int n) noexcept
    {
        for (int i = 0; i < n && (running & bit (ramp)) != 0; ++i)
            advanceOne (ramp);
    }

    /** Moves every running ramp one step: one rendered sample. */
    void advanceAll() noexcept
    {
        for (auto bits = running; bits != 0; bits &= bits - 1)
            advanceOne (__builtin_ctz (bits));
    }

    //==============================================================================
    float getCurrent (int ramp) const noexcept { return current[ramp]; }
    float getTarget (int ramp) const noexcept { return target[ramp]; }
    int getLength (int ramp) const noexcept { return length[ramp]; }
    int getCountdown (int ramp) const noexcept { return countdown[ramp]; }
    bool isRunning (int ramp) const noexcept { return (running & bit (ramp)) != 0; }
    bool isAnyRunning() const noexcept { return running != 0; }
    uint32_t getRunning() const noexcept { return running; }   // one bit per running ramp

    /** Whether a value or target was set since the last call (running ramps moving on do not
        count: isAnyRunning() tells that), clearing the mark.
    */
    bool takeChanges() noexcept
    {
        const bool wasChanged = changed;
        changed = false;
        return wasChanged;
    }

private:
    static constexpr uint32_t bit (int ramp) noexcept { return 1u << ramp; }

    void advanceOne (int ramp) noexcept
    {
        if (--countdown[ramp] > 0)
        {
            current[ramp] += step[ramp];
        }
        else
        {
            current[ramp] = target[ramp];
            running &= ~bit (ramp);
        }
    }

    static_assert (numRamps <= 32, "the running set is one 32-bit word");

    float current[numRamps] {}, target[numRamps] {}, step[numRamps] {};
    int countdown[numRamps] {}, length[numRamps] {};
    uint32_t running = 0;
    bool changed = true;
};
