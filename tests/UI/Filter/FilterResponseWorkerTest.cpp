#include "UI/Filter/FilterResponseWorker.h"

#include "FilterPairMeasurement.h"

#include "Voice/Filters/FilterModelFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using ORVANEFilters::FilterSlotPair;
using ORVANEFilters::FilterType;

// The grid points the response table measures: both ends and six between.
constexpr int measuredPoints[] = { 0, 36, 73, 109, 146, 182, 219, 255 };
using orvane::test::makeVoicePair;
using orvane::test::measurePairGains;
using orvane::test::sineAmplitude;
using orvane::test::toCurveDb;
using orvane::test::toDb;

/** The measured grid points of a request's curve against its rendered audio. */
void expectCurveMatchesAudio (const ResponseRequest& request, const std::array<float, ResponseResult::numPoints>& curve,
                              int& failures)
{
    constexpr double toleranceDb = 0.1;
    std::vector<double> frequencies;

    for (auto k : measuredPoints)
        frequencies.push_back (FilterResponseWorker::getGridFrequencyHz (k, request.sampleRate));

    const auto gains = measurePairGains (request, frequencies);

    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        const auto heard = toCurveDb (gains[i]);
        const auto drawn = (double) curve[(size_t) measuredPoints[i]];

        if (std::abs (heard - drawn) > toleranceDb && ++failures <= 40)
            ADD_FAILURE() << "at " << frequencies[i] << " Hz: drawn " << drawn << " dB, heard " << heard << " dB";
    }
}

/** Output level of a pair left alone after a -100 dBFS click: the click's own decay for a
    stable setting, the loop's own tone for one that rings on by itself.
*/
double levelAfterClick (const ResponseRequest& r)
{
    auto pair = makeVoicePair (r);
    juce::AudioBuffer<float> block (2, 512);
    float peak = 0.0f;

    for (int i = 0; i < (int) r.sampleRate / 512; ++i)
    {
        block.clear();

        if (i == 0)
            block.setSample (0, 0, sineAmplitude), block.setSample (1, 0, sineAmplitude);

        pair->process (block, FilterResponseWorker::keyNoteFrequencyHz);
        peak = block.getMagnitude (0, 0, 512);
    }

    return peak;
}

ResponseRequest makeSingleSlotRequest (double rate, int type, int character, float resonance, float drive)
{
    ResponseRequest request;
    request.sampleRate = rate;
    request.typeA = type;
    request.cutoffA = 1000.0f;
    request.resonanceA = resonance;
    request.driveA = drive;
    request.characterA = character;
    request.balance = 0.0f;
    return request;
}

} // namespace

// The curves show what is heard: each type, character, resonance and drive drawn by the
// worker matches a -100 dBFS sine rendered through a voice's filter pair, point by point on
// the grid, at two rates.
TEST (FilterResponseWorker, EachTypesCurveIsWhatTheVoicesPlay)
{
    // Settings whose linearised loop gain is too high: they ring on by themselves (checked
    // below) and have no small-signal response to draw. Every character of the Varislope
    // ladder, whose loop gain is (4 drive + 1) 4 resonance.
    struct SelfOscillating
    {
        int type;
        float resonance, drive;
    };
    const SelfOscillating selfOscillating[] = {
        { (int) FilterType::varislopeLpf, 0.5f, 0.5f },
        { (int) FilterType::varislopeLpf, 0.5f, 1.0f },
        { (int) FilterType::varislopeLpf, 0.9f, 0.5f },
        { (int) FilterType::varislopeLpf, 0.9f, 1.0f },
    };

    const auto isSelfOscillating = [&] (int type, float resonance, float drive) {
        return std::any_of (std::begin (selfOscillating), std::end (selfOscillating), [&] (const SelfOscillating& s) { return s.type == type && s.resonance == resonance && s.drive == drive; });
    };

    FilterSlotPair pair;
    int failures = 0;

    for (const auto rate : { 44100.0, 96000.0 })
        for (int type = 0; type < ORVANEFilters::numFilterTypes; ++type)
            for (int character = 0; character < 4; ++character)
                for (const auto resonance : { 0.0f, 0.5f, 0.9f })
                    for (const auto drive : { 0.0f, 0.5f, 1.0f })
                    {
                        SCOPED_TRACE (testing::Message() << "type " << type << " character " << character << " resonance "
                                                         << resonance << " drive " << drive << " at " << rate << " Hz");
                        const auto request = makeSingleSlotRequest (rate, type, character, resonance, drive);

                        if (isSelfOscillating (type, resonance, drive))
                        {
                            EXPECT_GT (toDb (levelAfterClick (request) / sineAmplitude), 40.0) << "listed as self-oscillating";
                            continue;
                        }

                        ResponseResult result;
                        FilterResponseWorker::renderResponse (pair, request, result);
                        expectCurveMatchesAudio (request, result.slotACurveDb, failures);
                    }
}

// Two slots mix with their phases as the pair mixes them: in series and in parallel, at
// several balances, unlinked, as a linked band and with a linked offset, and with a stereo
// slot A feeding a slot B that filters the mean of its inputs.
TEST (FilterResponseWorker, PairCurvesAreWhatTheVoicesPlay)
{
    struct PairCase
    {
        const char* name;
        int typeA, typeB;
        float cutoffA, cutoffB, resonanceA, resonanceB;
        bool link;
    };

    const PairCase cases[] = {
        { "unlinked ladder and peak", (int) FilterType::lp24Ladder, (int) FilterType::peak, 2000.0f, 500.0f, 0.5f, 0.5f, false },
        { "linked band", (int) FilterType::lp12, (int) FilterType::hp12, 1000.0f, 632.46f, 0.5f, 0.0f, true },
        { "linked offset", (int) FilterType::sem, (int) FilterType::bp12, 800.0f, 1500.0f, 0.3f, 0.6f, true },
        { "two vowels", (int) FilterType::vowel, (int) FilterType::vowel, 6680.0f, 3000.0f, 0.5f, 0.2f, false },
    };

    FilterSlotPair pair;
    int failures = 0;

    for (const auto& c : cases)
        for (const auto routing : { 0, FilterSlotPair::parallelRouting })
            for (const auto balance : { 0.0f, 0.3f, 1.0f })
            {
                SCOPED_TRACE (testing::Message() << c.name << (routing == 0 ? " serial" : " parallel") << " balance " << balance);
                ResponseRequest request;
                request.sampleRate = 48000.0;
                request.typeA = c.typeA;
                request.typeB = c.typeB;
                request.cutoffA = c.cutoffA;
                request.cutoffB = c.cutoffB;
                request.resonanceA = c.resonanceA;
                request.resonanceB = c.resonanceB;
                request.characterA = 1;
                request.characterB = 2;
                request.routing = routing;
                request.balance = balance;
                request.link = c.link;

                ResponseResult result;
                FilterResponseWorker::renderResponse (pair, request, result);
                expectCurveMatchesAudio (request, result.combinedCurveDb, failures);
            }
}

// Slot A's curve is slot A alone and slot B's is slot B alone, whatever the routing: two
// identical slots in parallel at balance 0.5 draw the same curve as either.
TEST (FilterResponseWorker, SlotCurvesShowEachSlotAlone)
{
    FilterSlotPair pair;
    ResponseRequest request;
    request.typeA = request.typeB = (int) FilterType::bp12;
    request.cutoffA = request.cutoffB = 700.0f;
    request.resonanceA = request.resonanceB = 0.4f;
    request.routing = FilterSlotPair::parallelRouting;
    request.balance = 0.5f;

    ResponseResult result;
    FilterResponseWorker::renderResponse (pair, request, result);

    for (int k = 0; k < ResponseResult::numPoints; ++k)
    {
        EXPECT_FLOAT_EQ (result.combinedCurveDb[(size_t) k], result.slotACurveDb[(size_t) k]) << k;
        EXPECT_FLOAT_EQ (result.slotBCurveDb[(size_t) k], result.slotACurveDb[(size_t) k]) << k;
    }

    // In series at balance 1 the combination is B after A: their dB add.
    request.routing = 0;
    request.balance = 1.0f;
    request.typeB = (int) FilterType::lp12;
    request.cutoffB = 3000.0f;
    FilterResponseWorker::renderResponse (pair, request, result);
    const auto k = 100;
    EXPECT_NEAR (result.combinedCurveDb[k], result.slotACurveDb[k] + result.slotBCurveDb[k], 1.0e-3);
}

struct GridCase
{
    double sampleRate;
    double topHz;
};

// 256 points from 20 Hz in equal ratios up to 20 kHz, or 0.995 of Nyquist at low rates; rates
// under 8 kHz render at 8 kHz.
TEST (FilterResponseWorker, GridRunsFromTwentyHertzToTheTop)
{
    const GridCase cases[] = { { 44100.0, 20000.0 }, { 96000.0, 20000.0 }, { 8000.0, 3980.0 }, { 1000.0, 3980.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        EXPECT_DOUBLE_EQ (FilterResponseWorker::getGridFrequencyHz (0, c.sampleRate), 20.0);
        EXPECT_NEAR (FilterResponseWorker::getGridFrequencyHz (255, c.sampleRate), c.topHz, 1.0e-6);
        EXPECT_NEAR (FilterResponseWorker::getGridFrequencyHz (128, c.sampleRate) / FilterResponseWorker::getGridFrequencyHz (127, c.sampleRate),
                     std::pow (c.topHz / 20.0, 1.0 / 255.0), 1.0e-9);
    }
}

struct MarkerCase
{
    const char* name;
    int typeA, typeB;
    float cutoffA, cutoffB;
    bool link;
    float markerA, markerB;
};

// The nodes sit at the cutoffs the voices run: linked band, the low-pass up and the high-pass
// down by the same number of semitones; linked otherwise, B at -48..+48 semitones from A.
TEST (FilterResponseWorker, MarkersSitAtTheEffectiveCutoffs)
{
    const MarkerCase cases[] = {
        { "linked band", 1, 2, 1000.0f, 632.46f, true, 5656.85f, 176.78f },
        { "linked band from the ladder", 0, 2, 1000.0f, 20.0f, true, 1000.0f, 1000.0f },
        { "linked offset at its bottom", 3, 4, 1000.0f, 20.0f, true, 1000.0f, 62.5f },
        { "linked offset at its top", 7, 8, 1000.0f, 20000.0f, true, 1000.0f, 16000.0f },
        { "linked band clamped", 1, 2, 5000.0f, 20000.0f, true, 20000.0f, 156.25f },
        { "unlinked", 1, 2, 1000.0f, 632.46f, false, 1000.0f, 632.46f },
        { "unlinked out of range", 5, 6, 5.0f, 30000.0f, false, 20.0f, 20000.0f },
    };

    FilterSlotPair pair;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ResponseRequest request;
        request.typeA = c.typeA;
        request.typeB = c.typeB;
        request.cutoffA = c.cutoffA;
        request.cutoffB = c.cutoffB;
        request.link = c.link;
        request.serial = 77;
        ResponseResult result;
        FilterResponseWorker::renderResponse (pair, request, result);
        EXPECT_NEAR (result.markerAHz, c.markerA, c.markerA * 1.0e-4f);
        EXPECT_NEAR (result.markerBHz, c.markerB, c.markerB * 1.0e-4f);
        EXPECT_EQ (result.serial, 77);
    }
}

namespace
{
juce::WaitableEvent workerReleased;

void holdWorker()
{
    workerReleased.wait (-1);
    FilterResponseWorker::setLoopHookForTesting (nullptr);
}
} // namespace

// While the worker is held, three requests wait and further posts fail; released, it renders
// only the newest and publishes one result with its serial.
TEST (FilterResponseWorker, RendersOnlyTheNewestOfTheWaitingRequests)
{
    FilterResponseWorker::setLoopHookForTesting (&holdWorker);
    FilterResponseWorker worker;

    ResponseRequest request;
    for (int serial = 1; serial <= 5; ++serial)
    {
        request.serial = serial;
        EXPECT_EQ (worker.postRequest (request), serial <= 3) << "post " << serial;
    }

    workerReleased.signal();

    ResponseResult result;
    bool arrived = false;

    for (int i = 0; i < 10000 && ! arrived; ++i)
    {
        arrived = worker.takeNewestResult (result);
        juce::Thread::sleep (1);
    }

    ASSERT_TRUE (arrived);
    EXPECT_EQ (result.serial, 3);

    // Nothing else follows: one more request brings exactly one more result.
    request.serial = 9;
    ASSERT_TRUE (worker.postRequest (request));

    for (arrived = false; ! arrived;)
    {
        arrived = worker.takeNewestResult (result);
        juce::Thread::sleep (1);
    }

    EXPECT_EQ (result.serial, 9);
}

// Destroying a worker that has work waiting joins its thread; posting many requests and
// destroying at once leaves nothing running.
TEST (FilterResponseWorker, DestructionWithWorkWaitingJoinsTheThread)
{
    for (int round = 0; round < 20; ++round)
    {
        FilterResponseWorker worker;
        ResponseRequest request;
        request.typeA = (int) FilterType::vowel;
        request.typeB = (int) FilterType::phaseFilter;
        request.sampleRate = 192000.0;

        for (int i = 0; i < 3; ++i)
            worker.postRequest (request);
    }
}
