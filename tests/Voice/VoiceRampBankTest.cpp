#include "Voice/VoiceRampBank.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

// The bank must move exactly like linear juce::SmoothedValue ramps, whatever the sequence of
// targets, lengths and jumps. The one difference: a ramp sent back to the value it holds rests
// there, where the reference counts down steps of zero; the values are the same.
TEST (VoiceRampBank, MovesExactlyLikeSmoothedValues)
{
    using Smoothed = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    juce::Random random (1234);
    VoiceRampBank bank;
    std::array<Smoothed, VoiceRampBank::numRamps> reference;

    for (int ramp = 0; ramp < VoiceRampBank::numRamps; ++ramp)
    {
        const auto length = random.nextInt (4) == 0 ? 0 : 1 + random.nextInt (300);
        bank.reset (ramp, length);
        reference[(size_t) ramp].reset (length);
    }

    for (int step = 0; step < 20000; ++step)
    {
        const auto ramp = random.nextInt (VoiceRampBank::numRamps);
        const auto action = random.nextInt (100);

        if (action < 3)
        {
            const auto value = random.nextFloat() * 10.0f - 5.0f;
            bank.setCurrentAndTarget (ramp, value);
            reference[(size_t) ramp].setCurrentAndTargetValue (value);
        }
        else if (action < 5)
        {
            // Back to where it stands: a block's plain value followed by its modulated one.
            const auto value = reference[(size_t) ramp].getCurrentValue();
            bank.setTarget (ramp, value);
            reference[(size_t) ramp].setTargetValue (value);
        }
        else if (action < 20)
        {
            // Some targets repeat, which must change nothing.
            const auto value = random.nextBool() ? reference[(size_t) ramp].getTargetValue() : random.nextFloat() * 10.0f - 5.0f;
            bank.setTarget (ramp, value);
            reference[(size_t) ramp].setTargetValue (value);
        }
        else if (action < 22)
        {
            EXPECT_EQ (bank.getNextValue (ramp), reference[(size_t) ramp].getNextValue());
        }
        else
        {
            bank.advanceAll();

            for (auto& r : reference)
                r.getNextValue();
        }

        for (int r = 0; r < VoiceRampBank::numRamps; ++r)
        {
            ASSERT_EQ (bank.getCurrent (r), reference[(size_t) r].getCurrentValue()) << "ramp " << r << " step " << step;
            const bool referenceMoves = reference[(size_t) r].isSmoothing()
                                        && reference[(size_t) r].getTargetValue() != reference[(size_t) r].getCurrentValue();
            ASSERT_EQ (bank.isRunning (r), referenceMoves) << "ramp " << r << " step " << step;
        }
    }
}

TEST (VoiceRampBank, RateChangeJumpsEveryRampButTheGlide)
{
    VoiceRampBank bank;
    bank.reset (VoiceRampBank::glide, 100);
    bank.reset (VoiceRampBank::mix, 100);
    bank.reset (VoiceRampBank::warpAmount1, 0);
    bank.setTarget (VoiceRampBank::glide, 72.0f);
    bank.setTarget (VoiceRampBank::mix, 1.0f);

    bank.resetParameterRamps (240);

    EXPECT_TRUE (bank.isRunning (VoiceRampBank::glide));
    EXPECT_EQ (bank.getLength (VoiceRampBank::glide), 100);
    EXPECT_FALSE (bank.isRunning (VoiceRampBank::mix));
    EXPECT_EQ (bank.getCurrent (VoiceRampBank::mix), 1.0f);
    EXPECT_EQ (bank.getLength (VoiceRampBank::mix), 240);
    EXPECT_EQ (bank.getLength (VoiceRampBank::warpAmount1), 0);   // warp and DNA flux are never smoothed
    EXPECT_EQ (bank.getLength (VoiceRampBank::dnaFlux2), 0);
    EXPECT_FALSE (bank.isAnyRunning() && ! bank.isRunning (VoiceRampBank::glide));
}
