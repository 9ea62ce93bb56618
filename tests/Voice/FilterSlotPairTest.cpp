#include "Voice/FilterTestSupport.h"

#include "Support/AudioThreadGuard.h"
#include "Voice/Filters/FilterSlotPair.h"
#include "Voice/Filters/LadderFilterModel.h"
#include "Voice/VoiceSimdWide.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using ORVANEFilters::FilterPairSettings;
using ORVANEFilters::FilterSlotPair;
using ORVANEFilters::FilterType;

constexpr double rate = 48000.0;
constexpr int blockSize = 64;

struct PreparedPair
{
    FilterSlotPair pair;

    explicit PreparedPair (int typeA = 0, int typeB = 0, juce::uint32 channels = 2)
    {
        pair.prepare ({ rate, (juce::uint32) blockSize, channels });
        pair.setFilterType (0, typeA);
        pair.setFilterType (1, typeB);
    }
};

juce::AudioBuffer<float> makeStereo (const std::vector<float>& signal)
{
    juce::AudioBuffer<float> buffer (2, (int) signal.size());

    for (int ch = 0; ch < 2; ++ch)
        std::copy (signal.begin(), signal.end(), buffer.getWritePointer (ch));

    return buffer;
}

/** 16-sample sub-blocks over a block, each with settings of its own; slot B's cutoff falls
    by cutoffBStep Hz from one to the next. */
std::vector<ORVANEFilters::FilterSubBlock> makeSubBlocks (float cutoffBStep)
{
    std::vector<ORVANEFilters::FilterSubBlock> subBlocks;

    for (size_t offset = 0; offset < (size_t) blockSize; offset += 16)
    {
        ORVANEFilters::FilterSubBlock sub;
        sub.offset = offset;
        sub.length = 16;
        const auto k = (float) subBlocks.size();
        sub.settings.cutoffA = 400.0f + 1500.0f * k;
        sub.settings.resonanceA = 0.2f * k;
        sub.settings.driveA = 0.3f;
        sub.settings.cutoffB = 7000.0f - cutoffBStep * k;
        sub.settings.balance = 0.3f + 0.1f * k;
        subBlocks.push_back (sub);
    }

    return subBlocks;
}

void processInBlocks (FilterSlotPair& pair, juce::AudioBuffer<float>& buffer, float noteHz = 261.63f)
{
    juce::dsp::AudioBlock<float> block (buffer);

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        pair.process (block.getSubBlock ((size_t) start, (size_t) std::min (blockSize, buffer.getNumSamples() - start)), noteHz);
}

double rmsDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;

    for (size_t i = 0; i < a.size(); ++i)
        sum += ((double) a[i] - b[i]) * ((double) a[i] - b[i]);

    return std::sqrt (sum / (double) a.size());
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples());
}

//==============================================================================
TEST (FilterSlotPair, TypesOutsideTheTableSelectTheLadder)
{
    const std::pair<int, int> cases[] = { { 13, 0 }, { -1, 0 }, { 12, 12 }, { 5, 5 }, { 1000, 0 } };

    for (auto [requested, expected] : cases)
    {
        PreparedPair p (4, 4);
        p.pair.setFilterType (0, requested);
        p.pair.setFilterType (1, requested);
        EXPECT_EQ (p.pair.getFilterType (0), expected) << requested;
        EXPECT_EQ (p.pair.getFilterType (1), expected) << requested;
    }
}

TEST (FilterSlotPair, CleansEverySetting)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float cutoff, resonance, drive, balance;
        int character;
        float expectedCutoff, expectedResonance, expectedDrive, expectedBalance;
        int expectedCharacter;
    };

    const Case cases[] = {
        { nan, nan, nan, nan, 4, 20000.0f, 0.0f, 0.0f, 0.5f, 0 },
        { inf, inf, inf, inf, -1, 20000.0f, 0.0f, 0.0f, 0.5f, 0 },
        { -inf, -5.0f, -5.0f, -5.0f, 3, 20000.0f, 0.0f, 0.0f, 0.0f, 3 },
        { -1.0e9f, 0.5f, 0.5f, 0.5f, 0, 20.0f, 0.5f, 0.5f, 0.5f, 0 },
        { 1.0e9f, 5.0f, 5.0f, 5.0f, 2, 20000.0f, 1.0f, 1.0f, 1.0f, 2 },
        { 5.0f, 0.25f, 0.75f, 0.3f, 1, 20.0f, 0.25f, 0.75f, 0.3f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "cutoff " << c.cutoff << " resonance " << c.resonance);
        PreparedPair p (1, 1);
        FilterPairSettings s;
        s.cutoffA = s.cutoffB = c.cutoff;
        s.resonanceA = s.resonanceB = c.resonance;
        s.driveA = s.driveB = c.drive;
        s.characterA = s.characterB = c.character;
        s.balance = c.balance;
        s.keyNote = nan;
        s.keytrack = nan;
        s.envelopeLevel = nan;
        s.envelopeAmountA = s.envelopeAmountB = inf;
        p.pair.setParameters (s);

        for (int slot = 0; slot < 2; ++slot)
        {
            EXPECT_NEAR (p.pair.getCutoffHz (slot), c.expectedCutoff, c.expectedCutoff * 1.0e-5f);
            EXPECT_EQ (p.pair.getResonance (slot), c.expectedResonance);
            EXPECT_EQ (p.pair.getDrive (slot), c.expectedDrive);
            EXPECT_EQ (p.pair.getCharacter (slot), c.expectedCharacter);
        }

        EXPECT_EQ (p.pair.getBalance(), c.expectedBalance);
    }
}

//==============================================================================
TEST (FilterSlotPair, KeepsItsStateForTheSameTypeAndStartsFreshOnAnother)
{
    PreparedPair p (1, 1);
    FilterPairSettings s;
    s.cutoffA = 1000.0f;
    s.resonanceA = 1.0f;
    s.balance = 0.0f; // serial with balance 0: slot A alone
    p.pair.setParameters (s);

    juce::AudioBuffer<float> impulse (2, blockSize), silence (2, blockSize);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    p.pair.process (impulse, 261.63f);

    p.pair.setFilterType (0, 1);
    silence.clear();
    p.pair.process (silence, 261.63f);
    EXPECT_GT (peakOf (silence), 0.01f) << "the same type rings on";

    // The models themselves, past the pair's resamplers (whose filters carry the input's
    // own tail on).
    const auto modelOutputOfSilence = [&]
    {
        silence.clear();
        p.pair.getModel (0).process (juce::dsp::AudioBlock<float> (silence));
        return peakOf (silence);
    };

    p.pair.setFilterType (0, 2);
    EXPECT_EQ (modelOutputOfSilence(), 0.0f) << "a new type starts from silence";

    p.pair.setFilterType (0, 1);
    EXPECT_EQ (modelOutputOfSilence(), 0.0f) << "returning to the first type does not bring its history back";
}

TEST (FilterSlotPair, AModelJustPreparedOrChosenPlaysItsFirstSettingsAsALaterNoteFindsThem)
{
    // A note starts its filters from silence (reset). A slot whose model has played the note's
    // settings before then plays them at once; one prepared or switched to just now must too,
    // rather than gliding in from the values its model was built with (the ladder's 200 Hz
    // over 50 ms, others' 0 Hz) or fading in from another stage count.
    const auto noise = makeNoise (4800, 0.5f, 7);
    FilterPairSettings s;
    s.cutoffA = 2500.0f;
    s.resonanceA = 0.6f;
    s.driveA = 0.3f;
    s.characterA = 2;
    s.balance = 0.0f; // serial with balance 0: slot A alone

    const auto play = [&] (FilterSlotPair& pair)
    {
        auto buffer = makeStereo (noise);
        pair.setParameters (s);
        processInBlocks (pair, buffer);
        return std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    };

    for (int type = 0; type < ORVANEFilters::numFilterTypes; ++type)
    {
        PreparedPair later (type, 0);
        play (later.pair);
        later.pair.reset();
        const auto heard = play (later.pair);

        PreparedPair prepared (type, 0);   // for the ladder, prepared alone: it is the slot's first type
        EXPECT_EQ (play (prepared.pair), heard) << "type " << type << ", just prepared";

        PreparedPair chosen ((type + 1) % ORVANEFilters::numFilterTypes, 0);   // a type change between notes
        play (chosen.pair);
        chosen.pair.reset();
        chosen.pair.setFilterType (0, type);
        EXPECT_EQ (play (chosen.pair), heard) << "type " << type << ", just chosen";
    }
}

//==============================================================================
// Serial: B(A(x)) x balance + A(x) x (1 - balance). Parallel: A(x) x (1 - balance) + B(x) x balance.
// The pair's resamplers are linear, so the expectation is built from the pair's own runs of
// A alone (serial, balance 0), B after A (serial, balance 1) and B alone (parallel, balance 1).
TEST (FilterSlotPair, MixesSerialAndParallelRoutingsByTheBalance)
{
    struct Case { int routing; float balance; };
    const Case cases[] = { { 0, 0.25f }, { 1, 0.0f }, { 1, 0.25f }, { 7, 0.6f } };
    const auto input = makeNoise (512, 0.5f, 3);

    const auto run = [&input] (int routing, float balance)
    {
        PreparedPair p (1, 2);
        p.pair.setRoutingMode (routing);
        FilterPairSettings s;
        s.cutoffA = 800.0f;
        s.resonanceA = 0.3f;
        s.driveA = 0.2f;
        s.characterA = 0;
        s.cutoffB = 2000.0f;
        s.resonanceB = 0.6f;
        s.characterB = 2;
        s.balance = balance;
        p.pair.setParameters (s);

        auto buffer = makeStereo (input);
        processInBlocks (p.pair, buffer);
        return std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + buffer.getNumSamples());
    };

    const auto aOut = run (0, 0.0f);
    const auto bAfterA = run (0, 1.0f);
    const auto bAlone = run (FilterSlotPair::parallelRouting, 1.0f);

    // Slot A alone is the low-pass of its model, not the input: the routes differ.
    EXPECT_GT (rmsDifference (aOut, bAfterA), 0.01);
    EXPECT_GT (rmsDifference (bAfterA, bAlone), 0.01);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "routing " << c.routing << " balance " << c.balance);
        const auto out = run (c.routing, c.balance);
        const auto parallel = c.routing == FilterSlotPair::parallelRouting;

        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto expected = parallel ? aOut[i] * (1.0f - c.balance) + bAlone[i] * c.balance
                                           : bAfterA[i] * c.balance + aOut[i] * (1.0f - c.balance);
            ASSERT_NEAR (out[i], expected, 1.0e-5f) << "sample " << i;
        }
    }
}

// The models run at twice the pair's rate; what the pair hands back is that rendering
// down-sampled, and the response it reports is designed at the models' rate too.
TEST (FilterSlotPair, RunsItsModelsAtTwiceItsRate)
{
    PreparedPair p (1, 1);
    FilterPairSettings s;
    s.cutoffA = 20000.0f;
    s.balance = 0.0f;
    p.pair.setParameters (s);
    p.pair.applyParametersToModels (261.63f);

    auto model = ORVANEFilters::makeFilterModel (1);
    model->prepare ({ 2.0 * rate, (juce::uint32) blockSize * 2, 2 });
    model->setParameters (20000.0f, 0.0f, 0.0f, 0, 261.63f);

    for (const double hz : { 1000.0, 15000.0, 20000.0, 23000.0 })
    {
        const auto pairResponse = p.pair.getSlotResponses (hz).slotA.getMagnitude();
        EXPECT_NEAR (pairResponse, model->getMagnitudeForFrequency (hz, 2.0 * rate), 1.0e-9) << hz;
    }

    // A 15 kHz tone comes back as the model at the doubled rate passes it: a 20 kHz cutoff
    // designed at 48 kHz would have cut it by more.
    constexpr int length = 4096;
    std::vector<float> tone ((size_t) length);

    for (int i = 0; i < length; ++i)
        tone[(size_t) i] = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 15000.0 * i / rate);

    auto buffer = makeStereo (tone);
    processInBlocks (p.pair, buffer);
    const std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
    const auto gain = measureAmplitude (out, 1024, 2048, 15000.0, rate) / 0.25;
    EXPECT_NEAR (gain, p.pair.getSlotResponses (15000.0).slotA.getMagnitude(), 0.01);
}

// The curve the filter page draws for the pair (its combined response) is what the pair plays:
// both slots wide open at 20 kHz in the default serial blend, and a parallel pair, measured with
// quiet tones through process. The serial blend's dip near 11 kHz is heard as drawn: slot A
// alone and slot B after A, mixed half and half, cancel where B's phase has turned.
TEST (FilterSlotPair, TheCombinedResponseIsWhatThePairPlays)
{
    for (const auto routing : { 0, FilterSlotPair::parallelRouting })
    {
        for (const double hz : { 1000.0, 5000.0, 8000.0, 11000.0, 14000.0, 18000.0 })
        {
            SCOPED_TRACE (testing::Message() << "routing " << routing << " at " << hz << " Hz");
            PreparedPair p;
            p.pair.setRoutingMode (routing);
            FilterPairSettings s;
            s.cutoffA = s.cutoffB = 20000.0f;
            s.balance = 0.5f;
            p.pair.setParameters (s);
            p.pair.applyParametersToModels (261.63f);

            constexpr int length = 16384;
            constexpr float amplitude = 1.0e-3f;
            std::vector<float> tone ((size_t) length);

            for (int i = 0; i < length; ++i)
                tone[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);

            auto buffer = makeStereo (tone);
            processInBlocks (p.pair, buffer);
            const std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
            const auto heardDb = juce::Decibels::gainToDecibels (measureAmplitude (out, 8192, 8192, hz, rate) / amplitude);
            const auto drawnDb = juce::Decibels::gainToDecibels (std::abs (p.pair.getResponseForFrequency (hz).left));
            EXPECT_NEAR (drawnDb, heardDb, 0.5);
        }
    }
}

//==============================================================================
struct LinkCase
{
    int typeA, typeB;
    float cutoffB;
    float expectedCutoffA, expectedCutoffB;
    bool resonanceFollowsA;
};

// Linked, slot A's cutoff is the centre C (here 1000 Hz). A low-pass A with an "HP12" B form
// a band C x 2^(5p) .. C x 2^(-5p), p = log1000 (cutoff B / 20); any other pair puts B at
// C x 2^(8p - 4). Envelope amount B and the phase sweeps are ignored.
TEST (FilterSlotPair, LinkedCutoffsFollowSlotA)
{
    const auto middle = 20.0f * std::sqrt (1000.0f); // p = 0.5
    const LinkCase cases[] = {
        { 1, 2, 20.0f, 1000.0f, 1000.0f, true },
        { 1, 2, 20000.0f, 20000.0f, 1000.0f / 32.0f, true },
        { 0, 2, middle, 1000.0f * std::exp2 (2.5f), 1000.0f * std::exp2 (-2.5f), true },
        { 1, 3, middle, 1000.0f, 1000.0f, false },
        { 1, 3, 20.0f, 1000.0f, 1000.0f / 16.0f, false },
        { 2, 2, 20000.0f, 1000.0f, 16000.0f, false },
        { 10, 7, middle, 1000.0f, 1000.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "types " << c.typeA << "/" << c.typeB << " cutoff B " << c.cutoffB);
        PreparedPair p (c.typeA, c.typeB);
        FilterPairSettings s;
        s.link = true;
        s.cutoffA = 1000.0f;
        s.cutoffB = c.cutoffB;
        s.resonanceA = 0.7f;
        s.resonanceB = 0.2f;
        s.envelopeLevel = 1.0f;
        s.envelopeAmountB = 10000.0f;
        s.phaseSweepA = s.phaseSweepB = 3000.0f;
        p.pair.setParameters (s);

        EXPECT_NEAR (p.pair.getCutoffHz (0), c.expectedCutoffA, c.expectedCutoffA * 1.0e-4f);
        EXPECT_NEAR (p.pair.getCutoffHz (1), c.expectedCutoffB, c.expectedCutoffB * 1.0e-4f);
        EXPECT_EQ (p.pair.getResonance (1), c.resonanceFollowsA ? 0.7f : 0.2f);
    }
}

TEST (FilterSlotPair, KeyTrackingScalesBothCutoffsAroundMiddleC)
{
    struct Case { float keytrack, note, factor; };
    const Case cases[] = { { 2.0f, 72.0f, 2.0f }, { 0.0f, 72.0f, 0.5f }, { 2.0f, 48.0f, 0.5f }, { 1.5f, 84.0f, 2.0f },
                           { 1.0f, 127.0f, 1.0f }, { 1.0f, 0.0f, 1.0f } };

    for (bool linked : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "keytrack " << c.keytrack << " note " << c.note << " linked " << linked);
            PreparedPair p (1, 3);
            FilterPairSettings s;
            s.link = linked;
            s.cutoffA = 1000.0f;
            s.cutoffB = linked ? 20.0f * std::sqrt (1000.0f) : 500.0f;
            s.keytrack = c.keytrack;
            s.keyNote = c.note;
            p.pair.setParameters (s);

            EXPECT_NEAR (p.pair.getCutoffHz (0), 1000.0f * c.factor, 0.05f);
            EXPECT_NEAR (p.pair.getCutoffHz (1), (linked ? 1000.0f : 500.0f) * c.factor, 0.05f);
        }
}

TEST (FilterSlotPair, EnvelopeLawsMoveTheCutoff)
{
    struct Case { bool legacy; float cutoff, level, amount, expected; };
    const auto ratio = std::pow (1000.0f, 0.35f); // 0.35 of the 20 Hz..20 kHz log range, ~3.49 octaves
    const Case cases[] = {
        { false, 20.0f, 1.0f, 10000.0f, 20.0f * ratio },       { false, 20000.0f, 1.0f, -10000.0f, 20000.0f / ratio },
        { false, 20000.0f, 1.0f, 10000.0f, 20000.0f },         { false, 1000.0f, 0.0f, 10000.0f, 1000.0f },
        { false, 1000.0f, 0.5f, 20000.0f, 1000.0f * std::sqrt (ratio) },
        { true, 1000.0f, 0.5f, 5000.0f, 3500.0f },             { true, 1000.0f, 1.0f, -5000.0f, 20.0f },
        { true, 19000.0f, 1.0f, 5000.0f, 20000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "legacy " << c.legacy << " cutoff " << c.cutoff << " amount " << c.amount);
        EXPECT_NEAR (FilterSlotPair::applyCutoffEnvelope (c.cutoff, c.level, c.amount, c.legacy), c.expected,
                     c.expected * 1.0e-4f);

        PreparedPair p (1, 0);
        FilterPairSettings s;
        s.cutoffA = c.cutoff;
        s.envelopeLevel = c.level;
        s.envelopeAmountA = c.amount;
        s.legacyEnvelopeLaw = c.legacy;
        p.pair.setParameters (s);
        EXPECT_NEAR (p.pair.getCutoffHz (0), c.expected, c.expected * 1.0e-4f);
    }
}

TEST (FilterSlotPair, APhaseFilterSlotTakesTheSweepInsteadOfTheEnvelope)
{
    PreparedPair p ((int) FilterType::phaseFilter, (int) FilterType::phaseFilter);
    FilterPairSettings s;
    s.cutoffA = 1000.0f;
    s.cutoffB = 1000.0f;
    s.phaseSweepA = 500.0f;
    s.phaseSweepB = -300.0f;
    s.envelopeLevel = 1.0f;
    s.envelopeAmountA = s.envelopeAmountB = 10000.0f;
    p.pair.setParameters (s);

    EXPECT_FLOAT_EQ (p.pair.getCutoffHz (0), 1500.0f);
    EXPECT_FLOAT_EQ (p.pair.getCutoffHz (1), 700.0f);
}

TEST (FilterSlotPair, LadderPreDriveGainRisesWithDriveAndCutoff)
{
    struct Case { float drive, cutoff, gain; };
    const Case cases[] = { { 1.0f, 20000.0f, 12.0f }, { 1.0f, 20.0f, 8.0f }, { 0.0f, 20000.0f, 1.5f }, { 0.0f, 20.0f, 1.0f },
                           { 0.5f, 20.0f * std::sqrt (1000.0f), 4.5f * 1.25f } };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (2, 4);
        buffer.clear();
        buffer.setSample (0, 1, 0.01f);
        buffer.setSample (1, 3, -0.02f);
        ORVANEFilters::LadderFilterModel::applyPreDrive (juce::dsp::AudioBlock<float> (buffer), c.drive, c.cutoff, 0);
        EXPECT_NEAR (buffer.getSample (0, 1), 0.01f * c.gain, 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (1, 3), -0.02f * c.gain, 1.0e-6f);
    }

    // The curves of the other characters stay within their limits however hard they are driven.
    for (int character = 1; character < 4; ++character)
    {
        juce::AudioBuffer<float> buffer (1, 3);
        buffer.setSample (0, 0, 5.0f);
        buffer.setSample (0, 1, -5.0f);
        buffer.setSample (0, 2, 0.0f);
        ORVANEFilters::LadderFilterModel::applyPreDrive (juce::dsp::AudioBlock<float> (buffer), 1.0f, 20000.0f, character);
        EXPECT_LE (buffer.getMagnitude (0, 3), 1.0f) << character;
        EXPECT_EQ (buffer.getSample (0, 2), 0.0f) << character;
    }
}

//==============================================================================
TEST (FilterSlotPair, NonFiniteSamplesNeitherLeaveThePairNorSilenceIt)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (int routing : { 0, 1 })
        for (int type = 0; type < ORVANEFilters::numFilterTypes; ++type)
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " routing " << routing);
            PreparedPair p (type, type);
            p.pair.setRoutingMode (routing);
            FilterPairSettings s;
            s.cutoffA = 500.0f;
            p.pair.setParameters (s);

            auto buffer = makeStereo (makeNoise (blockSize * 4, 0.5f, 11));
            buffer.setSample (0, 3, nan);
            buffer.setSample (1, 70, inf);
            buffer.setSample (0, 130, -inf);
            processInBlocks (p.pair, buffer, nan);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << ", " << i;

            // The bad samples left no trace in the models: clean input sounds again.
            auto clean = makeStereo (makeNoise (blockSize * 4, 0.5f, 12));
            processInBlocks (p.pair, clean, 220.0f);
            EXPECT_GT (peakOf (clean), 1.0e-3f);
        }
}

TEST (FilterSlotPair, LeavesEmptyBlocksUnpreparedPairsAndExtraChannelsAlone)
{
    FilterSlotPair unprepared;
    auto untouched = makeStereo ({ 0.5f, -0.25f });
    unprepared.process (untouched, 440.0f);
    EXPECT_EQ (untouched.getSample (0, 0), 0.5f);
    EXPECT_EQ (untouched.getSample (1, 1), -0.25f);

    PreparedPair mono (1, 1, 1);
    FilterPairSettings s;
    s.cutoffA = s.cutoffB = 100.0f;
    mono.pair.setParameters (s);
    auto stereo = makeStereo (makeNoise (blockSize, 0.5f, 5));
    const auto before = std::vector<float> (stereo.getReadPointer (1), stereo.getReadPointer (1) + blockSize);
    mono.pair.process (stereo, 440.0f);

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (stereo.getSample (1, i), before[(size_t) i]);

    juce::AudioBuffer<float> empty (2, 0);
    mono.pair.process (empty, 440.0f);
}

TEST (FilterSlotPair, ABlockLongerThanPreparedRunsAsConsecutivePieces)
{
    const auto input = makeNoise (blockSize * 3 + 9, 0.5f, 21);
    FilterPairSettings s;
    s.cutoffA = 700.0f;
    s.resonanceA = 0.8f;
    s.cutoffB = 3000.0f;
    s.balance = 0.4f;

    PreparedPair whole (12, 8), pieces (12, 8);
    whole.pair.setParameters (s);
    pieces.pair.setParameters (s);

    auto longBuffer = makeStereo (input);
    whole.pair.process (longBuffer, 220.0f);

    auto pieceBuffer = makeStereo (input);
    processInBlocks (pieces.pair, pieceBuffer, 220.0f);

    for (int i = 0; i < longBuffer.getNumSamples(); ++i)
        ASSERT_EQ (longBuffer.getSample (0, i), pieceBuffer.getSample (0, i)) << i;
}

// The pair runs channel pairs side by side (its resamplers, its ladders and its band edge) and
// a last odd channel on its own; each channel still comes out sample for sample as a pair given
// that channel alone would make it, in blocks as short as one sample.
TEST (FilterSlotPair, EachChannelIsFilteredAsIfItWereAlone)
{
    FilterPairSettings s;
    s.cutoffA = 900.0f;
    s.resonanceA = 0.7f;
    s.driveA = 0.5f;
    s.cutoffB = 6000.0f;
    s.resonanceB = 0.4f;
    s.characterB = 2;
    s.balance = 0.7f;

    // Every pre-drive curve of the ladder, each with 2 and 3 channels.
    for (const auto& [character, numChannels] : std::vector<std::pair<int, juce::uint32>> { { 0, 2u }, { 0, 3u }, { 1, 2u }, { 2, 2u }, { 3, 2u } })
    {
        SCOPED_TRACE (testing::Message() << numChannels << " channels, character " << character);
        s.characterA = character;
        PreparedPair all ((int) FilterType::lp24Ladder, (int) FilterType::varislopeLpf, numChannels);
        std::vector<std::unique_ptr<PreparedPair>> alone;
        juce::AudioBuffer<float> input ((int) numChannels, 4 * blockSize);

        for (int ch = 0; ch < (int) numChannels; ++ch)
        {
            alone.push_back (std::make_unique<PreparedPair> ((int) FilterType::lp24Ladder, (int) FilterType::varislopeLpf, 1u));
            const auto noise = makeNoise (input.getNumSamples(), 0.4f + 0.2f * (float) ch, 5 + ch);
            std::copy (noise.begin(), noise.end(), input.getWritePointer (ch));
        }

        auto output = input;
        juce::AudioBuffer<float> one (1, input.getNumSamples());
        one.copyFrom (0, 0, input, 0, 0, input.getNumSamples());

        for (const auto& [start, length] : std::vector<std::pair<int, int>> { { 0, 1 }, { 1, 2 }, { 3, 37 }, { 40, 64 }, { 104, 152 } })
        {
            s.cutoffA = 900.0f + 10.0f * (float) length;
            all.pair.setParameters (s);
            all.pair.process (juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, (size_t) length), 220.0f);

            for (int ch = 0; ch < (int) numChannels; ++ch)
            {
                one.copyFrom (0, start, input, ch, start, length);
                alone[(size_t) ch]->pair.setParameters (s);
                alone[(size_t) ch]->pair.process (juce::dsp::AudioBlock<float> (one).getSubBlock ((size_t) start, (size_t) length), 220.0f);

                for (int i = start; i < start + length; ++i)
                    ASSERT_EQ (output.getSample (ch, i), one.getSample (0, i)) << "channel " << ch << ", sample " << i;
            }
        }
    }
}

// A block of sub-blocks, each with settings of its own, filters as each sub-block would through
// setParameters and process in turn (but for when dying states are cleared), whichever the
// routing, with uneven sub-blocks, and in a block longer than the pair was prepared for.
TEST (FilterSlotPair, SubBlocksWithSettingsOfTheirOwnFilterAsEachInTurn)
{
    struct Case { int routing; std::vector<size_t> lengths; };
    const Case cases[] = { { 0, { 16, 16, 5, 27 } }, { 1, { 1, 40, 23 } }, { 0, { 64, 64, 64, 9 } } };

    for (const auto& c : cases)
    {
        std::vector<ORVANEFilters::FilterSubBlock> subBlocks;
        size_t length = 0;

        for (const auto n : c.lengths)
        {
            ORVANEFilters::FilterSubBlock sub;
            sub.offset = length;
            sub.length = n;
            const auto k = (float) subBlocks.size();
            sub.settings.cutoffA = 300.0f + 900.0f * k;
            sub.settings.resonanceA = 0.2f * k;
            sub.settings.cutoffB = 6000.0f - 1200.0f * k;
            sub.settings.balance = 0.2f + 0.2f * k;
            sub.noteFrequencyHz = 110.0f * (k + 1.0f);
            subBlocks.push_back (sub);
            length += n;
        }

        SCOPED_TRACE (testing::Message() << "routing " << c.routing << ", " << length << " samples");
        const auto input = makeNoise ((int) length, 0.5f, 31);
        PreparedPair together (0, 7), inTurn (0, 7);
        together.pair.setRoutingMode (c.routing);
        inTurn.pair.setRoutingMode (c.routing);

        auto expected = makeStereo (input);
        const juce::dsp::AudioBlock<float> expectedBlock (expected);

        for (const auto& sub : subBlocks)
        {
            inTurn.pair.setParameters (sub.settings);
            inTurn.pair.process (expectedBlock.getSubBlock (sub.offset, sub.length), sub.noteFrequencyHz);
        }

        auto actual = makeStereo (input);
        AudioThreadGuard guard;
        together.pair.process (juce::dsp::AudioBlock<float> (actual), subBlocks.data(), subBlocks.size());
        guard.disarm();
        ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < (int) length; ++i)
                ASSERT_NEAR (actual.getSample (ch, i), expected.getSample (ch, i), 1.0e-6f) << "channel " << ch << ", sample " << i;
    }
}

//==============================================================================
// A voice changes filter types on the audio thread: switching through every type and
// character on both slots, with settings and processing in between, allocates, frees and
// waits on nothing.
TEST (FilterSlotPair, SwitchingTypesWhileProcessingTouchesNoHeap)
{
    FilterSlotPair pair;
    pair.prepare ({ 44100.0, 16, 2 });
    juce::AudioBuffer<float> buffer (2, 16);
    auto noise = makeNoise (16, 0.5f, 9);
    FilterPairSettings s;
    s.resonanceA = 0.7f;
    s.resonanceB = 0.9f;
    s.driveA = 0.6f;
    s.driveB = 0.1f;

    AudioThreadGuard guard;

    for (int round = 0; round < 3; ++round)
        for (int type = 0; type < ORVANEFilters::numFilterTypes; ++type)
            for (int character = 0; character < 4; ++character)
            {
                pair.setFilterType (0, type);
                pair.setFilterType (1, (type + 5 + round) % ORVANEFilters::numFilterTypes);
                pair.setRoutingMode (character % 2);
                s.characterA = character;
                s.characterB = 3 - character;
                s.cutoffA = 200.0f + 1000.0f * (float) character;
                s.cutoffB = 18000.0f - 3000.0f * (float) character;
                pair.setParameters (s);

                for (int ch = 0; ch < 2; ++ch)
                    std::copy (noise.begin(), noise.end(), buffer.getWritePointer (ch));

                pair.process (buffer, 110.0f * (float) (character + 1));
                pair.getModel (0).reset();
            }

    guard.disarm();
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}

} // namespace

//==============================================================================
// A voice at the models' rate hands the pair its own samples: filtering a signal that arrives
// up-sampled as the pair's own up-sampler would up-sample it gives the samples of the whole
// path, bit for bit, through both routings, sub-blocks with settings of their own and blocks
// in a row; alone and two pairs side by side.
TEST (FilterSlotPair, ASignalAtTheModelsRateFiltersAsTheFullPathWould)
{
    constexpr float upTransition = 0.003f, upStopBandDb = -100.0f; // the design of the pair's up-sampler
    constexpr int numBlocks = 4;

    for (const int routing : { 0, 1 })
    {
        SCOPED_TRACE (testing::Message() << "routing " << routing);
        PreparedPair fullA (0, 7), fullB (0, 7), alone (0, 7), togetherA (0, 7), togetherB (0, 7);
        ORVANEFilters::HalfBandResampler upA, upB;

        for (auto* r : { &upA, &upB })
            r->prepare (2, (size_t) blockSize, upTransition, upStopBandDb, upTransition, upStopBandDb);

        for (auto* p : { &fullA, &fullB, &alone, &togetherA, &togetherB })
            p->pair.setRoutingMode (routing);

        const auto subBlocks = makeSubBlocks (1000.0f);

        const auto inputA = makeStereo (makeNoise (blockSize * numBlocks, 0.5f, 7));
        const auto inputB = makeStereo (makeNoise (blockSize * numBlocks, 0.4f, 8));
        auto expectedA = inputA, expectedB = inputB;

        for (int block = 0; block < numBlocks; ++block)
        {
            const auto start = (size_t) (block * blockSize);
            const auto partOf = [start] (juce::AudioBuffer<float>& b)
            { return juce::dsp::AudioBlock<float> (b).getSubBlock (start, (size_t) blockSize); };
            fullA.pair.process (partOf (expectedA), subBlocks.data(), subBlocks.size());
            fullB.pair.process (partOf (expectedB), subBlocks.data(), subBlocks.size());

            const auto upsampled = [start] (ORVANEFilters::HalfBandResampler& r, const juce::AudioBuffer<float>& input)
            {
                juce::AudioBuffer<float> fast (2, 2 * blockSize);
                juce::dsp::AudioBlock<float> (fast).copyFrom (r.processUp (juce::dsp::AudioBlock<const float> (input).getSubBlock (start, (size_t) blockSize)));
                return fast;
            };
            auto fastA = upsampled (upA, inputA), fastB = upsampled (upB, inputB);
            auto fastAlone = fastA;
            juce::AudioBuffer<float> outAlone (2, blockSize), outA (2, blockSize), outB (2, blockSize);

            AudioThreadGuard guard;
            alone.pair.processUpsampled (juce::dsp::AudioBlock<float> (fastAlone), juce::dsp::AudioBlock<float> (outAlone),
                                         subBlocks.data(), subBlocks.size());
            FilterSlotPair::processUpsampledTogether (togetherA.pair, juce::dsp::AudioBlock<float> (fastA), juce::dsp::AudioBlock<float> (outA),
                                                      subBlocks.data(), togetherB.pair, juce::dsp::AudioBlock<float> (fastB),
                                                      juce::dsp::AudioBlock<float> (outB), subBlocks.data(), subBlocks.size());
            guard.disarm();
            ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto at = (int) start + i;
                    ASSERT_EQ (outAlone.getSample (ch, i), expectedA.getSample (ch, at)) << "alone, channel " << ch << ", sample " << at;
                    ASSERT_EQ (outA.getSample (ch, i), expectedA.getSample (ch, at)) << "together, channel " << ch << ", sample " << at;
                    ASSERT_EQ (outB.getSample (ch, i), expectedB.getSample (ch, at)) << "together, channel " << ch << ", sample " << at;
                }
        }

        EXPECT_GT (expectedA.getMagnitude (0, 0, blockSize * numBlocks), 0.01f);
    }
}

//==============================================================================
// Four pairs filtered as a group give each pair's own samples to the bit: four "LP24 Ladder"s
// (their input stages among them), the four pairs' resamplers and band edges at once in eight
// lanes or, with the eight lanes held off, two by two; a group whose slot B types differ runs
// those slots two by two; through both routings, from the pairs' own up-sampling and from
// signals at the models' rate; and with each pair's ladders gliding their own ways, their
// glides ending at different samples of a run.
TEST (FilterSlotPair, FourPairsFilteredAsAGroupGiveEachPairsOwnSamples)
{
    constexpr int numBlocks = 4;
    const int typeB = (int) ORVANEFilters::FilterType::varislopeLpf;
    struct Case { int routing; bool upSampled; bool eightLanes; int lastTypeB; bool staggered = false; };
    const Case cases[] { { 0, false, true, typeB }, { 1, false, true, typeB }, { 0, true, true, typeB }, { 1, true, false, typeB },
                         { 0, true, true, (int) ORVANEFilters::FilterType::lp12 }, { 1, false, false, typeB },
                         { 1, false, true, (int) ORVANEFilters::FilterType::lp12 }, { 0, false, true, typeB, true },
                         { 1, true, true, typeB, true } };

    // Slot B's settings hold, so that its models settle after the first block.
    const auto subBlocks = makeSubBlocks (0.0f);

    // Pair k's own cutoff and resonance; pairs 1 and 3 move once more at the first block's
    // second sub-block, then every setting holds, so the glides run 50 ms from two starts.
    const auto staggeredSubBlocks = [] (int k, int block)
    {
        std::vector<ORVANEFilters::FilterSubBlock> subs (2);
        subs[0].length = 24;
        subs[1].offset = 24;
        subs[1].length = blockSize - 24;

        for (size_t j = 0; j < subs.size(); ++j)
        {
            const bool moved = k % 2 == 1 && (j == 1 || block > 0);
            auto& settings = subs[j].settings;
            settings.cutoffA = 400.0f + 900.0f * (float) k + (moved ? 700.0f : 0.0f);
            settings.resonanceA = 0.1f * (float) k + (moved ? 0.2f : 0.0f);
            settings.driveA = 0.3f;
            settings.cutoffB = 7000.0f;
            settings.balance = 0.5f;
        }

        return subs;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "routing " << c.routing << ", up-sampled " << c.upSampled << ", eight lanes " << c.eightLanes
                                         << ", last slot B " << c.lastTypeB << ", staggered " << c.staggered);
        // Long enough for the staggered glides to end.
        const int blocks = c.staggered ? 40 : numBlocks;
       #if ORVANE_VOICE_WIDE
        voicesimd8::eightLanesAllowed().store (c.eightLanes);
       #endif
        std::vector<std::unique_ptr<PreparedPair>> alone, grouped;

        for (int k = 0; k < 4; ++k)
            for (auto* list : { &alone, &grouped })
            {
                list->push_back (std::make_unique<PreparedPair> (0, k == 3 ? c.lastTypeB : typeB));
                list->back()->pair.setRoutingMode (c.routing);
            }

        std::vector<juce::AudioBuffer<float>> inputs, expected, actual;

        for (int k = 0; k < 4; ++k)
        {
            inputs.push_back (makeStereo (makeNoise (2 * blockSize * blocks, 0.3f + 0.1f * (float) k, 20 + k)));
            expected.push_back (juce::AudioBuffer<float> (2, blockSize));
            actual.push_back (juce::AudioBuffer<float> (2, blockSize));
        }

        for (int block = 0; block < blocks; ++block)
        {
            std::vector<std::vector<ORVANEFilters::FilterSubBlock>> pairSubBlocks;

            for (int k = 0; k < 4; ++k)
                pairSubBlocks.push_back (c.staggered ? staggeredSubBlocks (k, block) : subBlocks);

            std::vector<juce::AudioBuffer<float>> fastAlone, fastGrouped;
            std::vector<juce::dsp::AudioBlock<float>> upBlocks;
            ORVANEFilters::FilterSlotPair::GroupMember members[4];

            for (int k = 0; k < 4; ++k)
            {
                // At the models' rate the input is the noise itself; otherwise its first half.
                const auto length = c.upSampled ? 2 * blockSize : blockSize;
                fastAlone.emplace_back (2, length);
                fastGrouped.emplace_back (2, length);

                for (int ch = 0; ch < 2; ++ch)
                {
                    fastAlone[(size_t) k].copyFrom (ch, 0, inputs[(size_t) k], ch, block * 2 * blockSize, length);
                    fastGrouped[(size_t) k].copyFrom (ch, 0, inputs[(size_t) k], ch, block * 2 * blockSize, length);

                    if (! c.upSampled)
                    {
                        expected[(size_t) k].copyFrom (ch, 0, fastAlone[(size_t) k], ch, 0, blockSize);
                        actual[(size_t) k].copyFrom (ch, 0, fastGrouped[(size_t) k], ch, 0, blockSize);
                    }
                }
            }

            for (int k = 0; k < 4; ++k)
                upBlocks.emplace_back (fastGrouped[(size_t) k]);

            AudioThreadGuard guard;

            for (int k = 0; k < 4; ++k)
            {
                juce::dsp::AudioBlock<float> out (expected[(size_t) k]), fast (fastAlone[(size_t) k]);
                const auto& own = pairSubBlocks[(size_t) k];

                if (c.upSampled)
                    alone[(size_t) k]->pair.processUpsampled (fast, out, own.data(), own.size());
                else
                    alone[(size_t) k]->pair.process (out, own.data(), own.size());

                members[k] = { &grouped[(size_t) k]->pair, c.upSampled ? &upBlocks[(size_t) k] : nullptr,
                               juce::dsp::AudioBlock<float> (actual[(size_t) k]), own.data() };
            }

            ORVANEFilters::FilterSlotPair::processGroup (members, 4, pairSubBlocks[0].size());
            guard.disarm();
            ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);

            for (int k = 0; k < 4; ++k)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_EQ (actual[(size_t) k].getSample (ch, i), expected[(size_t) k].getSample (ch, i))
                            << "pair " << k << ", block " << block << ", channel " << ch << ", sample " << i;
        }

        EXPECT_GT (expected[0].getMagnitude (0, 0, blockSize), 0.001f);
    }

   #if ORVANE_VOICE_WIDE
    voicesimd8::eightLanesAllowed().store (true);
   #endif
}
