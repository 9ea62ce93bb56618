#include "FX/FxParameterTable.h"

#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

#include <array>

// The tables are what the parameter snapshot binds and what the modules read. A modulation
// target without its row would lose its modulation, one with two rows would be read twice, and
// a rack slot parameter no row names would never reach its module.
TEST (FxParameterTable, EveryTargetHasOneRowAndEverySlotParameterIsNamedByOne)
{
    std::array<int, numFxModTargets> rowsPerTarget {};
    juce::StringArray suffixes;

    for (const auto table : fxtables::all)
    {
        for (const auto& row : table)
        {
            EXPECT_FALSE (suffixes.contains (row.suffix)) << row.suffix;
            suffixes.add (row.suffix);

            if (row.target != FxModTarget::count)
                ++rowsPerTarget[(size_t) row.target];
        }
    }

    for (size_t t = 0; t < rowsPerTarget.size(); ++t)
        EXPECT_EQ (rowsPerTarget[t], 1) << fxModTargetDestinations[t].laneDestination;

    for (const auto& tap : fxtables::delayTaps)
        for (int n = 1; n <= FxSlotsSnapshot::numDelayTaps; ++n)
            suffixes.add (tap.stem + juce::String (n));

    orvane::test::BareProcessor host;
    const juce::AudioProcessorValueTreeState state { host, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    juce::StringArray unnamed;
    int slotParameters = 0;

    for (auto* parameter : host.getParameters())
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
        const juce::String prefix ("rorizoroz_3_");

        if (withId == nullptr || ! withId->paramID.startsWith (prefix) || withId->paramID.contains ("_oeq_"))
            continue;

        ++slotParameters;

        if (! suffixes.contains (withId->paramID.substring (prefix.length())))
            unnamed.add (withId->paramID);
    }

    EXPECT_TRUE (unnamed.isEmpty()) << unnamed.joinIntoString (", ");
    EXPECT_EQ (slotParameters, suffixes.size());
}
