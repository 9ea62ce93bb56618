// The stepping of a wavefront of Slots allpass sections, written once for the wavefronts of
// HalfBandWavefront.h and HalfBandResampler.cpp: each file includes it where its wavefront's
// vector width is compiled, so the steps take that width's instructions and stay inline.

/** The steps of a wavefront (CRTP): Wave holds its sections' outputs of the last step in
    carry[0 .. Slots), runs section k on x with section (k, x) and gives the first section's
    carried output for its input x and result out with first (x, out).
*/
template <size_t Slots, typename Wave>
class WavefrontSteps
{
public:
    /** Runs numSamples samples through: input (t) gives step t's lanes, emit (i, lanes) takes
        sample i's outputs as one vector. */
    template <typename Input, typename Emit>
    void run (size_t numSamples, Input&& input, Emit&& emit) noexcept
    {
        for (size_t t = 0; t < numSteps (numSamples); ++t)
            if (advance (t, numSamples, input))
                emit (t + 1 - Slots, latest());
    }

    /** The steps of a run over numSamples samples. */
    static constexpr size_t numSteps (size_t numSamples) noexcept { return numSamples + Slots - 1; }

    /** Step t of a run over numSamples samples, for a caller that interleaves the steps with
        other work: input (t) gives the step's lanes where it takes any. True when the step
        finished a sample, sample t + 1 - Slots, whose outputs latest() then gives. */
    template <typename Input>
    ORVANE_ALWAYS_INLINE bool advance (size_t t, size_t numSamples, Input&& input) noexcept
    {
        if (t + 1 >= Slots && t < numSamples)
            step<false> (t, numSamples, input);
        else
            step<true> (t, numSamples, input);

        return t + 1 >= Slots;
    }

    ORVANE_ALWAYS_INLINE auto latest() const noexcept { return static_cast<const Wave&> (*this).carry[Slots - 1]; }

private:
    template <bool partial, typename Input>
    ORVANE_ALWAYS_INLINE void step (size_t t, size_t numSamples, Input& input) noexcept
    {
        Wave& wave = static_cast<Wave&> (*this);
        const auto sectionWorks = [t, numSamples] (size_t k) { return ! partial || (t >= k && t - k < numSamples); };

        // Downwards, so that each section reads what the section before it gave in the last step.
        for (size_t k = Slots - 1; k > 0; --k)
            if (sectionWorks (k))
                wave.carry[k] = wave.section (k, wave.carry[k - 1]);

        if (sectionWorks (0))
        {
            const auto x = input (t);
            wave.carry[0] = wave.first (x, wave.section (0, x));
        }
    }
};
