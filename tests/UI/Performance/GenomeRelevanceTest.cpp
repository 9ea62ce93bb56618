/*
 * Checks which parameters the genome model treats as relevant while others change. Most tests set
 * real values through the fixture, then ask the model about an entry whose region comes from the
 * embedded addressing map. Another builds a small parameter set to see what each rule answers when
 * its switch does not exist. The last drives the model through a failed map load, a reset and a
 * good load.
 */
#include "GenomeTestSupport.h"

#include "Support/BareProcessor.h"
#include "Support/TestSandbox.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::performance;

struct GenomeRelevanceFixture : orvane::test::GenomeModelFixture
{
    // Takes a value from 0 to 1, unlike setReal. A failed ASSERT leaves only this helper, so the
    // calling test carries on.
    void setNormalised (const char* id, float value)
    {
        auto* parameter = parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (value);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. For an id
    // missing from the map it therefore carries on, with an empty region instead of reading past
    // the end. The map is static and loaded once for all calls.
    bool relevant (const char* id)
    {
        auto* parameter = parameters.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;

        // The region as the embedded map gives it, the way the strand build asks.
        static const auto map = loadAddressingMapTable();
        const auto record = map.table.find (id);
        EXPECT_NE (record, map.table.end()) << id;
        return model.isEntryRelevant (GenomeEntry::of (id, record != map.table.end() ? record->second.region : juce::String()));
    }

    /** Sets the values, then checks each id's relevance. */
    struct Setting
    {
        const char* id;
        float value;
    };

    struct Expectation
    {
        const char* id;
        bool relevant;
    };

    // All settings are written before the first question, since a rule may depend on several of
    // them. They stay in place afterwards, so a later check in the same test needs to name only
    // what changes.
    void check (std::initializer_list<Setting> settings, std::initializer_list<Expectation> expectations)
    {
        for (const auto& s : settings)
            setReal (s.id, s.value);

        for (const auto& e : expectations)
            EXPECT_EQ (relevant (e.id), e.relevant) << e.id;
    }
};

TEST_F (GenomeRelevanceFixture, OscillatorControlsFollowTheEngineAndDnaFlux)
{
    // Engine 0 brings in the wave controls, 1 the wavetable ones and 2 the sample ones. The engine
    // choice itself and the pitch do not depend on it.
    check ({ { "OSC1_ENGINE_TYPE", 0 } },
           { { "OSC1_ENGINE_TYPE", true }, { "OSC1_WAVE", true }, { "OSC1_PW", true }, { "OSC1_WT_TABLE", false },
             { "osc1_forge_mode", false }, { "OSC1_SAMPLE_START", false }, { "OSC1_SEMITONE", true } });
    check ({ { "OSC1_ENGINE_TYPE", 2 } }, { { "OSC1_WAVE", false }, { "OSC1_SAMPLE_START", true }, { "OSC1_WT_POSITION", false } });
    check ({ { "OSC2_ENGINE_TYPE", 1 }, { "OSC2_DNAFLUX_ENABLE", 0 } },
           { { "OSC2_WT_POSITION", true }, { "OSC2_DNAFLUX_ENABLE", true }, { "OSC2_DNAFLUX_AMOUNT", false },
             { "OSC2_WAVE", false } });
    check ({ { "OSC2_DNAFLUX_ENABLE", 1 } }, { { "OSC2_DNAFLUX_AMOUNT", true } });
    // DNAFLUX is still enabled from the step before, so this shows that the wavetable engine is
    // needed as well as the switch.
    check ({ { "OSC2_ENGINE_TYPE", 0 } }, { { "OSC2_DNAFLUX_AMOUNT", false } });
}

TEST_F (GenomeRelevanceFixture, EnvelopeControlsFollowTheirModeSwitch)
{
    // A mode switch at 1 swaps the attack and curve controls for the MSEG ones. MSEG_TIME_SCALE
    // goes with the amp envelope: in the next check the filter switch is at 1, the amp switch at
    // 0, and the scale is no longer relevant.
    check ({ { "AMP_MODE_SWITCH", 1 }, { "MOD2_MODE_SWITCH", 0 } },
           { { "AMP_MODE_SWITCH", true }, { "AMP_MSEG_TIME", true }, { "MSEG_TIME_SCALE", true }, { "ATTACK", false },
             { "AMP_CURVE", false }, { "MOD2_ATTACK", true }, { "MOD2_MSEG_TIME", false }, { "MOD1_GRAIN_DST", true } });
    check ({ { "AMP_MODE_SWITCH", 0 }, { "FILTER_MODE_SWITCH", 1 } },
           { { "AMP_MSEG_TIME", false }, { "MSEG_TIME_SCALE", false }, { "ATTACK", true }, { "FILTER_ATTACK", false },
             { "FILTER_MSEG_TIME", true }, { "FILTER1_CUTOFF", true } });
}

TEST_F (GenomeRelevanceFixture, RoutesCountOnlyWithADestination)
{
    // Destination 0 is the empty choice. It takes the whole route out, including the destination
    // parameter itself.
    check ({ { "MOD1_DST", 0 } }, { { "MOD1_SRC", false }, { "MOD1_DST", false }, { "MOD1_DEPTH", false } });
    check ({ { "MOD1_DST", 3 } }, { { "MOD1_SRC", true }, { "MOD1_DST", true }, { "MOD1_DEPTH", true } });
    EXPECT_TRUE (model.isRouteActive (1));
    // Slots run from 1 to 32, so 33 is just past the end.
    EXPECT_FALSE (model.isRouteActive (33));

    struct ChoiceCase
    {
        juce::StringArray texts;
        int expected;
    };

    // Texts are compared whole, without regard to case or outer spaces, so "  OFF" matches and
    // "nothing" does not. The result 0 can mean a match at the first place, no match, or an empty
    // list.
    const ChoiceCase choices[] {
        { { "None ", "Cutoff" }, 0 }, { { "Cutoff", "  OFF" }, 1 }, { { "a", "No Dest" }, 1 },
        { { "a", "b", "Disabled" }, 2 }, { { "a", "no destination" }, 1 }, { { "a", "nothing" }, 0 }, { {}, 0 },
    };

    for (const auto& c : choices)
        EXPECT_EQ (firstEmptyChoiceIndex (c.texts), c.expected) << c.texts.joinIntoString ("|");

    // An expected 0 stands for no valid route. The MOD prefix must be in capitals while the suffix
    // may be in lower case, and a number too large for an int has to be turned down rather than
    // wrapped into the valid range.
    const std::pair<const char*, int> routeIds[] {
        { "MOD1_SRC", 1 }, { "MOD32_depth", 32 }, { "MOD0_SRC", 0 }, { "MOD33_DST", 0 }, { "mod1_SRC", 0 },
        { "MOD1_ATTACK", 0 }, { "MOD_SRC", 0 }, { "MOD99999999999_DST", 0 },
    };

    for (const auto& [id, slot] : routeIds)
    {
        const auto route = parseModRouteId (id);
        EXPECT_EQ (route.has_value() ? route->slot : 0, slot) << id;
    }

    // Both ids begin with MOD1_ and are given the same region, but ATTACK is an envelope control
    // and no part of a route. This call tells the two apart.
    EXPECT_TRUE (GenomeEntry::of ("MOD1_ATTACK", "MOD_MATRIX").isModMatrixSetting());
    EXPECT_FALSE (GenomeEntry::of ("MOD1_DST", "MOD_MATRIX").isModMatrixSetting());
}

TEST_F (GenomeRelevanceFixture, LfoArpMixerAndDeltaRules)
{
    // The control that opens a group stays relevant when the group is closed: SUB_LEVEL at 0 hides
    // SUB_WAVE but not itself, and ARP_ON does the same for the steps. Effects differ, as their
    // mix disappears too.
    check ({ { "LFO3_SYNC", 1 }, { "ARP_ON", 0 }, { "SUB_LEVEL", 0 }, { "NOISE_LEVEL", 0.2f }, { "SYNC_MODE", 0 } },
           { { "LFO3_RATE_SYNC", true }, { "LFO3_RATE", false }, { "LFO3_SHAPE", true },
             { "ARP_ON", true }, { "ARP_MODE", false }, { "ARP_SWING", false }, { "ARP_STEP_1", false },
             { "ARP_VEL_16", false }, { "arpStepProb_0", false },
             { "SUB_WAVE", false }, { "SUB_LEVEL", true }, { "NOISE_COLOR", true },
             { "SYNC_MODE", true }, { "SYNC_AMOUNT", false } });
    check ({ { "LFO3_SYNC", 0 }, { "ARP_ON", 1 }, { "SYNC_MODE", 2 } },
           { { "LFO3_RATE_SYNC", false }, { "LFO3_RATE", true }, { "ARP_MODE", true }, { "SYNC_AMOUNT", true } });

    // An indexed id needs an underscore followed by a number of at most 16. Zero is allowed
    // because some step ids count from 0, and what stands before the underscore does not matter.
    const std::pair<const char*, bool> stepIds[] {
        { "ARP_VEL_16", true }, { "ARP_VEL_17", false }, { "arpStepHVel_15", true }, { "ARP_ON", false },
        { "ARP_GATE_", false }, { "STEP16", false }, { "X_0", true },
    };

    for (const auto& [id, expected] : stepIds)
        EXPECT_EQ (isIndexedStepId (id), expected) << id;

    // Delta counts as heard when its level is above 0, or when its amount and at least one FM
    // depth both are. Here the level is 0, but 0.3 and 0.2 are enough; the next two checks close
    // one of that pair at a time.
    check ({ { "DELTA_LEVEL", 0 }, { "DELTA_AMOUNT", 0.3f }, { "FM_DEPTH_D_A", 0 }, { "FM_DEPTH_D_B", 0.2f } },
           { { "DELTA_WAVE", true }, { "DELTA_RATIO", true }, { "DELTA_LEVEL", true } });
    check ({ { "FM_DEPTH_D_B", 0 } }, { { "DELTA_WAVE", false }, { "DELTA_FEEDBACK", false }, { "FM_AMOUNT", true } });
    check ({ { "DELTA_AMOUNT", 0 }, { "FM_DEPTH_D_B", 0.2f } }, { { "DELTA_WAVE", false } });
    // Amount is still 0 from the check above, so the level alone brings the group back.
    check ({ { "DELTA_LEVEL", 0.01f } }, { { "DELTA_WAVE", true } });
}

TEST_F (GenomeRelevanceFixture, EffectsLeaveTheStrandWhenTheirMixIsClosed)
{
    // A null control means the module is tested through its mix alone.
    const char* modules[][2] {
        { "DIST_MIX", "DIST_DRIVE" },       { "DELAY_MIX", "DELAY_FEEDBACK" }, { "REVERB_MIX", "REVERB_SIZE" },
        { "CHORUS_MIX", "CHORUS_RATE" },    { "PHASER_MIX", "PHASER_RATE" },    { "PARALLAX_MIX", nullptr },
        { "FRACTURE_MIX", nullptr },        { "PRISM_MIX", nullptr },
    };

    for (const auto& [mix, control] : modules)
    {
        SCOPED_TRACE (mix);
        setReal (mix, 0.0f);
        EXPECT_FALSE (relevant (mix));

        if (control != nullptr)
        {
            EXPECT_FALSE (relevant (control));
        }

        setReal (mix, 0.5f);
        EXPECT_TRUE (relevant (mix));
    }

    // The delay taps follow the delay's mix too.
    setReal ("DELAY_MIX", 0.0f);
    EXPECT_FALSE (relevant ("DELAY_TAP_TIME_1"));

    // A normalised 0.5 is the neutral gain. The three bands count as one module, so moving only
    // the middle one below makes the low one relevant too.
    for (const auto* gain : { "EQ_LOW_GAIN", "EQ_MID_GAIN", "EQ_HIGH_GAIN" })
        setNormalised (gain, 0.5f);

    EXPECT_FALSE (model.isEqEngaged());
    EXPECT_FALSE (relevant ("EQ_LOW_GAIN"));
    EXPECT_FALSE (relevant ("EQ_HIGH_GAIN"));

    setNormalised ("EQ_MID_GAIN", 0.51f);
    EXPECT_TRUE (relevant ("EQ_LOW_GAIN"));
    EXPECT_TRUE (relevant ("EQ_MID_GAIN"));
    EXPECT_TRUE (relevant ("MASTER_LEVEL"));
}

/** A parameter set holding only what a test names, with continuous ranges. */
struct BareParameterSet
{
    explicit BareParameterSet (std::initializer_list<const char*> ids) : state (processor, nullptr, "bare", makeLayout (ids)) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (std::initializer_list<const char*> ids)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        // The id serves as the name too. Each parameter starts at 0.5, which leaves the EQ
        // neutral, and has no step size, so 0.5004 and 0.5006 are not rounded to the same value.
        for (const auto* id : ids)
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));

        return layout;
    }

    // Has to stay above state: members are built in the order they are declared, and state's
    // constructor needs a finished processor.
    orvane::test::BareProcessor processor;
    juce::AudioProcessorValueTreeState state;
};

TEST (GenomeRelevance, TheEqEngagesJustPastItsNeutralGainAndMissingParametersTakeEachRulesSide)
{
    BareParameterSet set { "EQ_LOW_GAIN", "EQ_MID_GAIN", "EQ_HIGH_GAIN" };
    GenomeModel model { set.state };
    EXPECT_FALSE (model.isEqEngaged());
    EXPECT_FALSE (model.isFxParameterRelevant ("EQ_LOW_GAIN"));

    // The threshold lies between 0.0004 and 0.0006 from the centre, so a tiny deviation does not
    // count as a moved gain.
    set.state.getParameter ("EQ_HIGH_GAIN")->setValueNotifyingHost (0.5004f);
    EXPECT_FALSE (model.isEqEngaged());
    set.state.getParameter ("EQ_HIGH_GAIN")->setValueNotifyingHost (0.5006f);
    EXPECT_TRUE (model.isEqEngaged());
    // This rule ignores case, unlike findRecord in the last test, which wants the exact id.
    EXPECT_TRUE (model.isFxParameterRelevant ("eq_low_gain"));

    // Nothing else exists: a route needs its destination, every other rule lets the entry in.
    EXPECT_FALSE (model.isRouteActive (1));
    EXPECT_TRUE (model.isOscEngineType (1, 2));
    EXPECT_TRUE (model.isDnaFluxEnabled (2));
    EXPECT_TRUE (model.isFxParameterRelevant ("REVERB_SIZE"));
    EXPECT_TRUE (model.isEnvelopeParameterRelevant ("ATTACK"));
    EXPECT_TRUE (model.isEnvelopeParameterRelevant ("AMP_MSEG_TIME"));
    // The two rates exclude each other when the sync switch exists. Without it both are let in,
    // and the same goes for the two envelope modes above.
    EXPECT_TRUE (model.isLfoParameterRelevant ("LFO2_RATE"));
    EXPECT_TRUE (model.isLfoParameterRelevant ("LFO2_RATE_SYNC"));
    EXPECT_TRUE (model.isArpParameterRelevant ("ARP_MODE"));
    EXPECT_TRUE (model.isMixerParameterRelevant ("SUB_WAVE"));
    EXPECT_TRUE (model.isDeltaFmParameterRelevant ("DELTA_WAVE"));
    EXPECT_TRUE (model.isDeltaFmParameterRelevant ("SYNC_AMOUNT"));
    EXPECT_TRUE (model.isEntryRelevant (GenomeEntry::of ("MOD5_ATTACK", "MOD_MATRIX")));
    EXPECT_FALSE (model.isEntryRelevant (GenomeEntry::of ("MOD5_SRC", "MOD_MATRIX")));
}

TEST_F (GenomeRelevanceFixture, AFailedLoadLeavesTheModelFailedUntilReset)
{
    orvane::test::TestSandbox sandbox;
    const juce::File map (juce::String (sandbox.getRoot().string()) + "/map.json");
    // Well-formed JSON, but parameters is an object instead of an array, so it is the structure
    // that is rejected and not the syntax.
    map.replaceWithText ("{\"parameters\": {}}");
    // The variable holds for the whole process, so it must be cleared before anything else loads
    // the map.
    setenv (addressingMapFileVariable, map.getFullPathName().toRawUTF8(), 1);

    // EXPECT rather than ASSERT, so that a failure here still reaches unsetenv.
    EXPECT_FALSE (model.loadAddressingMap());
    unsetenv (addressingMapFileVariable);
    EXPECT_TRUE (model.hasFailed());
    EXPECT_TRUE (model.isErrorPending());
    EXPECT_FALSE (model.isReady());
    EXPECT_EQ (model.getLastError(), "ADDRESSING_MAP.json has no parameters array");
    EXPECT_EQ (model.getSourceLabel(), map.getFullPathName());
    EXPECT_TRUE (model.getAddressTable().empty());

    // Clears the failure so the model can try again. With the variable gone the next load takes
    // the embedded map, which the source label confirms.
    model.reset();
    EXPECT_FALSE (model.hasFailed());
    ASSERT_TRUE (model.loadAddressingMap());
    EXPECT_EQ (model.getSourceLabel(), "BinaryData::ADDRESSING_MAP_json");
    ASSERT_NE (model.findRecord ("MACRO1"), nullptr);
    EXPECT_EQ (model.findRecord ("MACRO1")->region, "MACRO");
    EXPECT_EQ (model.findRecord ("macro1"), nullptr);
}

} // namespace
