/*
 * Checks the list of modulation targets built from an effect chain, and the readers that fetch
 * parameter values with a fallback. The chains hold probe modules, so targets depend on module
 * type, lane and chain position without real effects running. Each chain test places modules,
 * builds the targets from the engine and compares ids, lanes and texts; the reader test uses a
 * small parameter state of its own.
 */
#include "Processor/Modulation/FxLaneModulationTargets.h"
#include "Processor/State/ParameterReaders.h"

#include "FX/ProbeModule.h"
#include "FX/RorizorozEngine.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using orvane::test::ProbeLog;
using orvane::test::ProbeModule;

/** A chain of probe modules; the test's ProbeLog must outlive it. */
struct Chain
{
    RorizorozEngine engine { &ProbeModule::make };

    // The list order gives the chain position and the number beside each type gives the lane, so
    // the two can differ.
    Chain (std::initializer_list<std::pair<const char*, int>> modules)
    {
        int position = 0;
        for (const auto& [type, lane] : modules)
            EXPECT_TRUE (engine.addModuleAtSlot (position++, type, lane).isNotEmpty()) << type;
    }
};
class FxLaneModulationTargets : public ::testing::Test
{
protected:
    ProbeLog log;
    // Declared after log, so the scope opens on a finished log and closes before the log goes. A
    // test's local chains are destroyed earlier still.
    ProbeLog::Scope scope { log };
};
} // namespace

TEST_F (FxLaneModulationTargets, ModulesOnLanesOfferTheirParametersInChainOrder)
{
    Chain chain { { "Delay", 0 }, { "OrvaneEQ", 1 }, { "Reverb", 3 } };
    const auto targets = buildFxLaneModulationTargets (&chain.engine);

    ASSERT_EQ (targets.size(), 16u) << "nine delay and seven reverb targets; the ORVANE EQ offers none";
    EXPECT_EQ (targets[0].destinationId, 134);
    EXPECT_EQ (targets[0].lane, 0);
    EXPECT_EQ (targets[0].parameterId, "rorizoroz_0_delay_time");
    // Lanes count from 0 in ids and from 1 in texts: lane 0 gives "rorizoroz_0_" and "Delay 1".
    // The two escaped bytes are the UTF-8 middle dot.
    EXPECT_EQ (targets[0].displayName, juce::String::fromUTF8 ("Delay 1 \xc2\xb7 Time"));
    EXPECT_EQ (targets[0].laneLabel, "Delay 1");
    EXPECT_EQ (targets[0].parameterLabel, "Time");
    // The last of the nine delay targets: destination ids need not run on from 134 within a
    // module.
    EXPECT_EQ (targets[8].destinationId, 246);
    EXPECT_EQ (targets[8].parameterLabel, "Character");

    EXPECT_EQ (targets[9].parameterId, "rorizoroz_3_reverb_size");
    EXPECT_EQ (targets[9].displayName, juce::String::fromUTF8 ("Reverb 4 \xc2\xb7 Size"));
    for (size_t i = 9; i < targets.size(); ++i)
        EXPECT_TRUE (targets[i].parameterId.startsWith ("rorizoroz_3_reverb_")) << targets[i].parameterId;

    EXPECT_TRUE (buildFxLaneModulationTargets (nullptr).empty());
    // Chain has no default constructor, so the empty braces call the list constructor with no
    // modules.
    Chain empty {};
    EXPECT_TRUE (buildFxLaneModulationTargets (&empty.engine).empty());
}

TEST_F (FxLaneModulationTargets, TwinModulesDifferOnlyInLaneAndTheirTexts)
{
    Chain chain { { "Chorus", 0 }, { "Chorus", 1 } };
    const auto targets = buildFxLaneModulationTargets (&chain.engine);
    ASSERT_EQ (targets.size(), 10u);

    for (size_t i = 0; i < 5; ++i)
    {
        // Ten targets are five for each chorus, so i and i + 5 are the same parameter on lanes 0
        // and 1.
        const auto& first = targets[i];
        const auto& second = targets[i + 5];
        EXPECT_EQ (first.destinationId, second.destinationId);
        EXPECT_EQ (first.parameterLabel, second.parameterLabel);
        EXPECT_EQ (second.lane, 1);
        EXPECT_EQ (second.parameterId, first.parameterId.replace ("rorizoroz_0_", "rorizoroz_1_"));
        EXPECT_EQ (second.displayName, first.displayName.replace ("Chorus 1", "Chorus 2"));
    }
    EXPECT_EQ (targets[5].displayName, juce::String::fromUTF8 ("Chorus 2 \xc2\xb7 Rate"));
}

TEST_F (FxLaneModulationTargets, EveryRowNamesAParameterOfItsModuleType)
{
    // Ten module types over two chains: every one of the table's rows must find its lane id.
    Chain first { { "Delay", 0 }, { "Reverb", 1 }, { "Chorus", 2 }, { "Phaser", 3 }, { "Parallax", 4 } };
    Chain second { { "Distortion", 5 }, { "EQ", 6 }, { "Fracture", 7 }, { "Prism", 0 }, { "Dynamics", 1 } };

    auto targets = buildFxLaneModulationTargets (&first.engine);
    const auto more = buildFxLaneModulationTargets (&second.engine);
    targets.insert (targets.end(), more.begin(), more.end());

    EXPECT_EQ ((int) targets.size(), getNumFxLaneModulationRows());

    std::set<int> destinations;
    std::set<juce::String> ids;
    for (const auto& t : targets)
    {
        destinations.insert (t.destinationId);
        ids.insert (t.parameterId);
        // The inclusive ranges hold 49 and 24 ids, so at most 73 rows can have a destination of
        // their own.
        EXPECT_TRUE ((t.destinationId >= 134 && t.destinationId <= 182) || (t.destinationId >= 223 && t.destinationId <= 246))
            << t.parameterId;
    }

    // Sets drop duplicates, so a size equal to the row count proves that no two rows share a
    // destination.
    EXPECT_EQ ((int) destinations.size(), getNumFxLaneModulationRows()) << "one destination per row";
    EXPECT_EQ ((int) ids.size(), getNumFxLaneModulationRows());
}

TEST (ParameterReaders, ReadRawValuesTruncatedTowardZeroOrTheFallback)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "UP", 1 }, "Up", -5.0f, 5.0f, 2.9f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "DOWN", 1 }, "Down", -5.0f, 5.0f, -2.9f));

    // Declared before the state that refers to it, so that it is destroyed after it.
    orvane::test::BareProcessor owner;

    juce::AudioProcessorValueTreeState state (owner, nullptr, "TEST", std::move (layout));

    EXPECT_FLOAT_EQ (readParameterValueOr (state, "UP", 0.0f), 2.9f);
    EXPECT_EQ (readParameterIntOr (state, "UP", 0), 2);
    // Truncation takes -2.9 to -2, where rounding down would give -3.
    EXPECT_EQ (readParameterIntOr (state, "DOWN", 0), -2);
    EXPECT_EQ (readParameterValueOr (state, "MISSING", 7.25f), 7.25f);
    EXPECT_EQ (readParameterIntOr (state, "MISSING", -4), -4);
}
