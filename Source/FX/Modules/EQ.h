#pragma once

#include "FX/TableFxModule.h"
#include "ModuleMath.h"

#include <limits>

/*  The three-band EQ module (type "EQ", parameters "eq_..."): a low shelf at 150 Hz, a peak
    between 200 Hz and 5 kHz and a high shelf at 4 kHz, in that order, each -12..+12 dB.

    Gains and the mid frequency are normalised 0..1: a gain g gives (g - 0.5) x 24 dB, the
    mid frequency m gives 200 x 25^m Hz (1 kHz at 0.5). Coefficients are rebuilt in place only
    when one of the five derived values moves.

    Mono and stereo blocks; channels beyond the second are left as they are.
*/
class EQ final : public TableFxModule<5>
{
public:
    static constexpr int maxChannels = 2;

    EQ();

    //==============================================================================
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void updateParameters (const ParameterSnapshot& snapshot) noexcept override;

    /** Works out the bands' gains, frequency and Q from the values and offsets, and rebuilds
        the coefficients when forced or when one of them moved. Audio thread, or prepare.
    */
    void updateCoefficients (bool force) noexcept;

private:
    using Band = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    static constexpr float notYet = std::numeric_limits<float>::quiet_NaN();

    double sampleRate = 44100.0;
    fxmath::PreparedBlockLimits limits;


    float lastLowDb = notYet, lastMidDb = notYet, lastHighDb = notYet, lastMidHz = notYet, lastMidQ = notYet;

    Band lowShelf, peak, highShelf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQ)
};
