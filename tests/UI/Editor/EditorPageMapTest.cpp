/*
 * Checks the map between parameter ids and editor parts in both directions: parameterIdsOf must
 * hand out each host parameter once over all the parts, and editorPartOf must name the expected
 * part for a list of sample ids.
 */
#include "UI/Editor/EditorPageMap.h"

#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
TEST (EditorPageMap, EveryAutomatableParameterIsShownByExactlyOnePart)
{
    orvane::test::BareProcessor host;
    juce::AudioProcessorValueTreeState state (host, nullptr, "PARAMS_V2", orvane::params::createLayout());

    std::map<juce::String, int> shown;
    int total = 0;

    // Parts are visited by number; one numbered outside Synth to Macros would be skipped and its
    // parameters would leave the total short.
    for (int part = (int) EditorPart::Synth; part <= (int) EditorPart::Macros; ++part)
        for (const auto& id : parameterIdsOf ((EditorPart) part, state))
        {
            ++shown[id];
            ++total;
        }

    EXPECT_EQ (total, host.getParameters().size());

    for (auto* parameter : host.getParameters())
    {
        // Indexing the map yields 0 for an id that no part returned, so a forgotten parameter
        // fails below by name, as does one shown twice.
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        EXPECT_EQ (shown[id], 1) << id;
    }
}

TEST (EditorPageMap, ParametersGoToThePagesThatOwnTheirControls)
{
    // The prefix alone does not decide: FILTER1_CUTOFF goes to Filter but FILTER_ATTACK to
    // Envelopes, and the OSC1 ids are spread over Synth, SampleEditor and Mutate.
    struct Case { const char* id; EditorPart part; };

    for (const auto& c : { Case { "OSC1_FINE", EditorPart::Synth }, Case { "VOICES", EditorPart::Synth },
                           Case { "FILTER1_CUTOFF", EditorPart::Filter }, Case { "FILTER_LINK", EditorPart::Filter },
                           Case { "FILTER_ATTACK", EditorPart::Envelopes }, Case { "MOD2_MSEG_TIME", EditorPart::Envelopes },
                           Case { "ATTACK", EditorPart::Envelopes }, Case { "MOD17_DEPTH", EditorPart::LivingMatrix },
                           Case { "MOD1_SRC", EditorPart::LivingMatrix }, Case { "arpStepProb_3", EditorPart::Arpeggiator },
                           Case { "rorizoroz_4_delay_mix", EditorPart::Fx }, Case { "REVERB_MIX", EditorPart::Fx },
                           Case { "LFO3_RATE", EditorPart::Global }, Case { "OVERSAMPLING", EditorPart::Global },
                           Case { "OSC2_SAMPLE_START", EditorPart::SampleEditor }, Case { "OSC1_GRAINFIELD_ENABLE", EditorPart::SampleEditor },
                           Case { "OSC1_MUTATE_AMOUNT", EditorPart::Mutate }, Case { "osc2_forge_mode", EditorPart::Synth },
                           Case { "MACRO8", EditorPart::Macros }, Case { "MASTER_LEVEL", EditorPart::Master } })
        EXPECT_EQ ((int) editorPartOf (c.id), (int) c.part) << c.id;
}
} // namespace
