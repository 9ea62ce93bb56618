/*
 * Pins down how the ChaosCore generator behaves: the name it reports, parameter access by id and
 * through snapshots, the frames it renders, single attractor steps, and mutation. Tests build a
 * fresh core, change it by parameter id, then render through the shared helper and check the
 * samples directly or through a FrameSummary. Exact float comparisons are used where a result must
 * repeat, tolerances where arithmetic may round.
 */
#include "Generators/ChaosCore.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>

using namespace ORVANE::Generators;

namespace
{
constexpr int frameSize = orvane::test::generatorFrameSize;
const auto render = orvane::test::renderGeneratorFrame;

struct FrameSummary
{
    double mean = 0.0;
    float peak = 0.0f;
    bool finite = true;
};

// The sum is kept in double so that rounding over a whole frame stays far below the 1e-6 tolerance
// on the mean. std::max keeps the old peak when the new value is NaN, so the peak cannot reveal a
// bad sample; the separate finite flag does. The buffer must hold at least one sample because the
// mean divides by the count.
FrameSummary summarise (const juce::AudioBuffer<float>& buffer)
{
    FrameSummary summary;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto x = buffer.getSample (0, i);
        summary.finite = summary.finite && std::isfinite (x);
        summary.mean += x;
        summary.peak = std::max (summary.peak, std::abs (x));
    }
    summary.mean /= buffer.getNumSamples();
    return summary;
}
} // namespace

TEST (ChaosCore, NameFollowsTheRoundedModel)
{
    // The cases cover both rounding and clamping: 0.4 goes down to model 0, 0.5 goes up to 1, 1.6
    // goes up to 2, and values far outside 0 to 2 land on the nearest end.
    struct Case { float model; const char* name; };
    const std::array<Case, 7> cases { { { 0.0f, "Chaos Core: Lorenz" }, { 0.4f, "Chaos Core: Lorenz" }, { 0.5f, "Chaos Core: Thomas" },
                                        { 1.6f, "Chaos Core: Logistic" }, { 2.0f, "Chaos Core: Logistic" },
                                        { 1.0e9f, "Chaos Core: Logistic" }, { -1.0e9f, "Chaos Core: Lorenz" } } };

    for (const auto& c : cases)
    {
        ChaosCore core;
        core.setParameterById (0, c.model);
        EXPECT_EQ (core.getName(), c.name) << c.model;
    }
}

TEST (ChaosCore, ParametersHaveNoKeysAndConstructionValuesDifferFromDefaults)
{
    ChaosCore core;
    // Ids 2, 3 and 4 differ between the two arrays: 0.4 against 0.5, 0.25 against 0 and 0.6
    // against 0.5. Resetting a core to its reported defaults therefore does not give the state of
    // a new one.
    const std::array<float, 7> construction { 0.0f, 0.2f, 0.4f, 0.25f, 0.6f, 0.0f, 0.3f };
    const std::array<float, 7> defaults { 0.0f, 0.2f, 0.5f, 0.0f, 0.5f, 0.0f, 0.3f };

    const auto snapshot = core.getParameterSnapshot();
    const auto infos = core.getParameterInfos();
    ASSERT_EQ (snapshot.size(), 7u);
    ASSERT_EQ (infos.size(), 7u);

    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ (snapshot[i].id, (int) i);
        EXPECT_TRUE (snapshot[i].key.isEmpty());
        EXPECT_EQ (snapshot[i].schemaVersion, 2);
        EXPECT_FLOAT_EQ (snapshot[i].value, construction[i]);
        EXPECT_TRUE (infos[i].key.isEmpty());
        EXPECT_FLOAT_EQ (infos[i].defaultValue, defaults[i]);
    }

    // A display name is not a key: the write is ignored, the read by name gives 0 and the key
    // lookup gives -1. Only the id reaches the value.
    core.setParameter ("Sim Rate (Pitch)", 1.5f);
    EXPECT_FLOAT_EQ (core.getParameterById (2), 0.4f);
    EXPECT_FLOAT_EQ (core.getParameter ("Sim Rate (Pitch)"), 0.0f);
    EXPECT_EQ (core.getParameterIdForKey ("anything"), -1);

    core.setParameterById (2, 1.5f);
    EXPECT_FLOAT_EQ (core.getParameterById (2), 1.5f);
    EXPECT_FLOAT_EQ (core.getParameterById (7), 0.0f);
}

TEST (ChaosCore, SnapshotsApplyByIdAndSkipKeyedOrInvalidEntries)
{
    orvane::test::CapturingLogger logger;
    ChaosCore core;
    // Each entry holds id, key, value and schema version. Two entries address id 1 and the later
    // one must remain, giving 0.8; the NaN must leave id 4 at its construction value 0.6. Skipping
    // the unusable entries must not log anything.
    core.setParametersFromSnapshots ({ { -1, "chaos", 0.9f, 2 },
                                       { 1, {}, 0.7f, 1 },
                                       { 1, {}, 0.8f, 2 },
                                       { 4, {}, std::numeric_limits<float>::quiet_NaN(), 2 } });

    EXPECT_FLOAT_EQ (core.getParameterById (1), 0.8f);
    EXPECT_FLOAT_EQ (core.getParameterById (4), 0.6f);
    EXPECT_TRUE (logger.lines.isEmpty());
}

TEST (ChaosCore, EveryModelRendersADeterministicNormalisedTrace)
{
    for (int model = 0; model < 3; ++model)
    {
        for (const auto position : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (juce::String (model) + " @ " + juce::String (position));
            ChaosCore core;
            core.setParameterById (0, (float) model);

            // Both renders use the same core, so any simulation state or random sequence carried
            // over from the first would show up in the exact comparison below.
            const auto first = render (core, position);
            const auto second = render (core, position);
            const auto summary = summarise (first);

            EXPECT_TRUE (summary.finite);
            EXPECT_NEAR (summary.mean, 0.0, 1.0e-6);
            EXPECT_NEAR (summary.peak, 0.94f, 1.0e-6f);

            for (int i = 0; i < frameSize; ++i)
                ASSERT_EQ (first.getSample (0, i), second.getSample (0, i));
        }
    }
}

TEST (ChaosCore, LogisticMapAtFullStabilitySettlesOnItsFourCycle)
{
    // r = 3.5 (chaos 0, no entropy): the map's attracting orbit has period 4.
    ChaosCore core;
    core.setParameterById (0, 2.0f);
    core.setParameterById (1, 0.0f);
    core.setParameterById (6, 0.0f);
    const auto frame = render (core, 0.0f);

    // The first 100 samples are left out to let the orbit settle, and the loop stops four short of
    // the end so that i + 4 stays inside the frame.
    for (int i = 100; i < frameSize - 4; ++i)
        ASSERT_NEAR (frame.getSample (0, i), frame.getSample (0, i + 4), 1.0e-4f) << i;

    // A constant frame would also pass the period check, so neighbouring samples must differ
    // clearly.
    EXPECT_GT (std::abs (frame.getSample (0, 100) - frame.getSample (0, 101)), 0.1f);
}

TEST (ChaosCore, AttractorFixedPointsStayPut)
{
    ChaosCore core;
    const auto rho = 28.0f;
    const auto beta = 8.0f / 3.0f;
    // With rho 28 and beta 8/3, c is sqrt(72), about 8.485. All three Lorenz derivatives vanish at
    // (c, c, 27): y - x is 0, x * (28 - 27) - y is 0, and x * y - beta * z is 72 - 72.
    const auto c = std::sqrt (beta * (rho - 1.0f));

    const auto lorenz = core.stepAttractor ({ c, c, rho - 1.0f }, ChaosCore::Lorenz, 0.01f, rho);
    EXPECT_NEAR (lorenz[0], c, 1.0e-4f);
    EXPECT_NEAR (lorenz[1], c, 1.0e-4f);
    EXPECT_NEAR (lorenz[2], rho - 1.0f, 1.0e-4f);

    const auto thomas = core.stepAttractor ({ 0.0f, 0.0f, 0.0f }, ChaosCore::Thomas, 0.1f, 0.2f);
    EXPECT_EQ (thomas, (ChaosCore::State { 0.0f, 0.0f, 0.0f }));

    // Damping of 0.2 over a step of 0.1 would only bring 1e6 down to about 980 000, so staying
    // within 10 shows that the step bounds its result.
    const auto far = core.stepAttractor ({ 1.0e6f, -1.0e6f, 1.0e6f }, ChaosCore::Thomas, 0.1f, 0.2f);
    for (auto coordinate : far)
        EXPECT_LE (std::abs (coordinate), 10.0f);
}

TEST (ChaosCore, QuantiserLimitsTheNumberOfLevels)
{
    // Counts distinct float values in a frame. Centring and scaling map equal inputs to equal
    // outputs, so quantised levels remain countable by exact comparison.
    const auto countLevels = [] (float quantumBits)
    {
        ChaosCore core;
        core.setParameterById (0, 1.0f);   // the Thomas trace stays well inside its bounds
        core.setParameterById (4, 0.0f);   // and, without drive, clear of the tanh's saturation
        core.setParameterById (5, quantumBits);
        const auto frame = render (core, 0.3f);
        std::set<float> levels;
        for (int i = 0; i < frameSize; ++i)
            levels.insert (frame.getSample (0, i));
        return levels.size();
    };

    EXPECT_LE (countLevels (1.0f), 9u);     // 2 bits: at most 2 * 4 + 1 values
    EXPECT_GT (countLevels (0.005f), 500u); // below 0.01 the trace stays continuous
}

TEST (ChaosCore, StalledOrWildParametersStayFinite)
{
    {
        SCOPED_TRACE ("a stalled simulation gives silence, not a normalised offset");
        ChaosCore core;
        core.setParameterById (2, 0.0f);
        const auto summary = summarise (render (core, 0.0f));
        EXPECT_EQ (summary.peak, 0.0f);
    }

    const std::array<float, 6> extremes { -1.0e30f, -5.0f, 0.0f, 1.0f, 5.0f, 1.0e30f };

    for (int id = 0; id < 7; ++id)
    {
        for (auto value : extremes)
        {
            SCOPED_TRACE (juce::String (id) + " = " + juce::String (value));
            ChaosCore core;
            core.setParameterById (id, value);
            // The infinity follows a finite extreme on the same core, so rendering must cope
            // whichever of the two the parameter ends up holding.
            core.setParameterById (id, std::numeric_limits<float>::infinity());
            const auto summary = summarise (render (core, 1.0f));
            EXPECT_TRUE (summary.finite);
            EXPECT_LE (summary.peak, 0.94f + 1.0e-6f);
        }
    }
}

TEST (ChaosCore, MutationWalksWithinRangesAndAmountZeroKeepsValues)
{
    ChaosCore core;
    core.setParameterById (2, 0.0f);   // outside its range
    core.mutate (0.0f);

    // Even with amount 0, mutation brings values into range: id 2 rises from 0 to its minimum 0.1,
    // while the others keep their construction values.
    const std::array<float, 7> expected { 0.0f, 0.2f, 0.1f, 0.25f, 0.6f, 0.0f, 0.3f };
    for (int id = 0; id < 7; ++id)
        EXPECT_FLOAT_EQ (core.getParameterById (id), expected[(size_t) id]) << id;

    // The runs share one core, so the steps accumulate and would drift out of range if a single
    // mutation failed to limit them. The model must also stay a whole number.
    for (int run = 0; run < 100; ++run)
    {
        core.mutate (1.0f);
        EXPECT_GE (core.getParameterById (2), 0.1f);
        EXPECT_LE (core.getParameterById (2), 2.0f);
        EXPECT_GE (core.getParameterById (1), 0.0f);
        EXPECT_LE (core.getParameterById (1), 1.0f);
        const auto model = core.getParameterById (0);
        EXPECT_TRUE (model == 0.0f || model == 1.0f || model == 2.0f);
        EXPECT_FLOAT_EQ (core.getParameterById (4), 0.6f);   // drive is never mutated
    }
}
