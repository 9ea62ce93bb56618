/*
 * Checks how raw parameter values turn into the plain fields that the voices read. The fixture
 * joins a parameter state, a snapshot and the reader that fills it. A test changes a parameter
 * with set, which listeners hear, or setRaw, which goes around them, then calls refresh and looks
 * at the snapshot, as nothing reaches it before that call. The result of refresh matters too: it
 * reports changes in the filter settings the voices cache. The last test runs the same path
 * through a whole processor, where such a change moves a generation counter.
 */
#include "Processor/ParameterSnapshotReader.h"

#include "Parameters/ParameterLayout.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/BareProcessor.h"
#include "Voice/SynthVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace
{
/** A parameter state with the full layout, without a processor's threads. */
struct SnapshotFixture : ::testing::Test
{
    // Declaration order matters here: the state needs the host, and the reader needs both the
    // state and the snapshot, so each is constructed before its user and destroyed after it.
    orvane::test::BareProcessor host;
    juce::AudioProcessorValueTreeState state { host, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    ParameterSnapshot snapshot;
    ParameterSnapshotReader reader { state, snapshot };

    /** Sets a plain value the way a host or the editor does. */
    void set (const juce::String& id, float value)
    {
        // setValueNotifyingHost takes a normalised 0 to 1 value, hence the conversion. A failed
        // ASSERT leaves only this helper, so the calling test runs on with the failure recorded.
        auto* parameter = state.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Stores a value the parameter's range would never produce (a damaged or foreign state). */
    void setRaw (const juce::String& id, float value)
    {
        // The store goes straight into the atomic behind the parameter, so no range clamps or
        // snaps the value and no listener hears it. That is why invalidate must follow: without it
        // the next refresh would see no reason to read.
        auto* raw = state.getRawParameterValue (id);
        ASSERT_NE (raw, nullptr) << id;
        raw->store (value);
        reader.invalidate();
    }
};

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST (EngineClasses, EveryTypeButVirtualAnalogAndSampleIsAWavetableEngine)
{
    struct Case { int type; int sanitised; bool sample; bool wavetable; };
    // Types 0, 1 and 2 pass through; 3, -1 and 99 all become 1. The sample and wavetable checks
    // take the unsanitised type, so 99 must count as wavetable without being corrected first.
    const Case cases[] = { { 0, 0, false, false }, { 1, 1, false, true }, { 2, 2, true, false },
                           { 3, 1, false, true }, { -1, 1, false, true }, { 99, 1, false, true } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (sanitiseEngineType (c.type), c.sanitised) << c.type;
        EXPECT_EQ (isSampleEngine (c.type), c.sample) << c.type;
        EXPECT_EQ (isWavetableEngine (c.type), c.wavetable) << c.type;
    }
}

TEST_F (SnapshotFixture, EveryIdTheSnapshotReadsExistsInTheLayout)
{
    // A misspelt or renamed id would otherwise show up only as a field that never follows its
    // parameter.
    EXPECT_EQ (reader.getNumMissingParameters(), 0);
}

// Each row names an id, the value to give it, whether to bypass the range, and the field that must
// change. Every field is returned as a double, so bools, ints and floats can share one table.
TEST_F (SnapshotFixture, ParameterValuesBecomeTheirFieldsWithTheirConversions)
{
    using Field = std::function<double (const ParameterSnapshot&)>;
    struct Case { const char* what; juce::String id; float value; bool raw; Field field; double expected; };

    // The rows share one fixture, so earlier values stay in place; a row only looks at its own
    // field. The indices show the numbering: MOD2_MSEG_TIME lands in msegTime[3], because MOD1
    // starts at index 2, and rorizoroz_7_delay_tap_pan_8 lands in [7][7], because slots count from
    // 0 but taps from 1. Raw rows are needed where the range would alter the input, such as 2.7
    // for a whole-number choice, which must become 2 and not 3.
    const Case cases[] = {
        // Plain copies, and the id families that count from 1 or from 0.
        { "fine", "OSC1_FINE", 12.0f, false, [] (auto& s) { return s.oscillators[0].fine; }, 12.0 },
        { "unison voices", "OSC2_UNISON_VOICES", 7.0f, false, [] (auto& s) { return s.oscillators[1].unisonVoices; }, 7.0 },
        { "DNA flux density stays fractional", "OSC1_DNAFLUX_SMF_DENSITY", 1.4f, false, [] (auto& s) { return s.oscillators[0].dnaFluxDensity; }, 1.4f },
        { "amp attack has no prefix", "ATTACK", 0.5f, false, [] (auto& s) { return s.envelopes[0].attack; }, 0.5 },
        { "filter envelope attack", "FILTER_ATTACK", 0.25f, false, [] (auto& s) { return s.envelopes[1].attack; }, 0.25 },
        { "amp curve", "AMP_CURVE", 0.5f, false, [] (auto& s) { return s.envelopes[0].curve; }, 0.5 },
        { "mod 2 MSEG time", "MOD2_MSEG_TIME", 2.0f, false, [] (auto& s) { return s.msegTime[3]; }, 2.0 },
        { "LFO 8 rate", "LFO8_RATE", 3.0f, false, [] (auto& s) { return s.lfos[7].rateHz; }, 3.0 },
        { "macro 3", "MACRO3", 0.75f, false, [] (auto& s) { return s.macros[2]; }, 0.75 },
        { "last arp step switch", "ARP_STEP_16", 0.0f, false, [] (auto& s) { return s.arpeggiator.stepEnabled[15]; }, 0.0 },
        { "first arp probability lane", "arpStepProb_0", 0.25f, false, [] (auto& s) { return s.arpeggiator.stepProbability[0]; }, 0.25 },
        { "rack slot 5 reverb mix", "rorizoroz_5_reverb_mix", 0.5f, false, [] (auto& s) { return s.fxSlots.reverbMix[5]; }, 0.5 },
        { "rack slot 7 tap 8 pan", "rorizoroz_7_delay_tap_pan_8", -0.5f, false, [] (auto& s) { return s.fxSlots.delayTapPan[7][7]; }, -0.5 },
        { "fixed delay mix", "DELAY_MIX", 0.3f, false, [] (auto& s) { return s.effects.delayMix; }, 0.3f },

        // int: truncated toward zero; bool: strictly above 0.5.
        { "int truncates up", "OSC1_WAVE", 2.7f, true, [] (auto& s) { return s.oscillators[0].wave; }, 2.0 },
        { "int truncates toward zero", "FILTER2_CHARACTER", -1.5f, true, [] (auto& s) { return s.filters[1].character; }, -1.0 },
        { "bool at 0.5 is off", "ARP_ON", 0.5f, true, [] (auto& s) { return s.arpeggiator.on; }, 0.0 },
        { "bool just above 0.5 is on", "ARP_ON", 0.51f, true, [] (auto& s) { return s.arpeggiator.on; }, 1.0 },
        { "non-finite int reads 0", "OSC2_WAVE", notANumber, true, [] (auto& s) { return s.oscillators[1].wave; }, 0.0 },

        // Clamped integers.
        { "root note 200", "OSC1_SAMPLE_ROOT_NOTE", 200.0f, true, [] (auto& s) { return s.oscillators[0].sample.rootNote; }, 127.0 },
        { "sample mode 5", "OSC2_SAMPLE_MODE", 5.0f, true, [] (auto& s) { return s.oscillators[1].sample.mode; }, 2.0 },
        { "grain direction 7", "OSC1_GRAIN_DIRECTION", 7.0f, true, [] (auto& s) { return s.oscillators[0].grain.direction; }, 3.0 },
        { "grain window -1", "OSC2_GRAIN_WINDOW", -1.0f, true, [] (auto& s) { return s.oscillators[1].grain.window; }, 0.0 },
        { "unison voices 40", "OSC1_UNISON_VOICES", 40.0f, true, [] (auto& s) { return s.oscillators[0].unisonVoices; }, 16.0 },

        // Derived.
        { "sync mode on", "SYNC_MODE", 1.0f, false, [] (auto& s) { return s.hardSyncOn; }, 1.0 },
        { "sync mode off", "SYNC_MODE", 0.0f, false, [] (auto& s) { return s.hardSyncOn; }, 0.0 },
    };

    for (const auto& c : cases)
    {
        // The two routes also exercise the two triggers of a read: set relies on the reader
        // hearing the change, setRaw on the explicit invalidation.
        if (c.raw)
            setRaw (c.id, c.value);
        else
            set (c.id, c.value);

        reader.refresh();
        // The tolerance absorbs float rounding, such as 0.3f widened to double, while whole
        // numbers and switches would miss by at least 1.
        EXPECT_NEAR (c.field (snapshot), c.expected, 1.0e-6) << c.what;
    }
}

// Asking for a mode is not enough: grain needs the sample engine and forge mode needs a wavetable
// engine. The request itself is still stored unchanged in grainFieldRequested.
TEST_F (SnapshotFixture, GrainFieldAndForgeModeFollowTheEngineClass)
{
    struct Case { float engine; bool grainRequested; bool forgeMode; bool grainActive; bool forgeActive; };
    const Case cases[] = {
        { 0.0f, true, true, false, false },   // Virtual Analog
        { 1.0f, true, true, false, true },    // Wavetable
        { 2.0f, true, true, true, false },    // Sample
        { 2.0f, false, false, false, false },
        { 1.0f, false, false, false, false },
    };

    for (int osc = 1; osc <= 2; ++osc)
    {
        // The ids differ in case: the engine and grain ids start with "OSC1", the forge id with
        // "osc1".
        const auto prefix = "OSC" + juce::String (osc);

        for (const auto& c : cases)
        {
            set (prefix + "_ENGINE_TYPE", c.engine);
            set (prefix + "_GRAINFIELD_ENABLE", c.grainRequested ? 1.0f : 0.0f);
            set ("osc" + juce::String (osc) + "_forge_mode", c.forgeMode ? 1.0f : 0.0f);
            reader.refresh();

            // Ids count oscillators from 1, the array from 0.
            const auto& o = snapshot.oscillators[(size_t) (osc - 1)];
            SCOPED_TRACE (prefix + " engine " + juce::String (c.engine));
            EXPECT_EQ (o.engineType, (int) c.engine);
            EXPECT_EQ (o.grainFieldRequested, c.grainRequested);
            EXPECT_EQ (o.grainFieldActive, c.grainActive);
            EXPECT_EQ (o.forgeModeActive, c.forgeActive);
        }
    }

    // An engine type outside the list is stored as read and counts as a wavetable engine.
    setRaw ("OSC1_ENGINE_TYPE", 5.0f);
    // The last row left forge mode off, so it is switched on again. This does not rewrite the raw
    // engine type, which is still 5 when refresh reads it.
    set ("osc1_forge_mode", 1.0f);
    reader.refresh();
    EXPECT_EQ (snapshot.oscillators[0].engineType, 5);
    EXPECT_TRUE (snapshot.oscillators[0].forgeModeActive);
}

TEST_F (SnapshotFixture, OnlyCachedFilterSettingsReportAChange)
{
    // The first result is dropped, as this call only sets the baseline that later refreshes are
    // compared with.
    reader.refresh();
    EXPECT_FALSE (reader.refresh()) << "nothing changed";

    // Both parameters really change and are read again, yet the result stays false, because it
    // covers only settings of which the voices keep derived copies.
    set ("FILTER1_TYPE", 3.0f);
    set ("FILTER_ROUTING", 1.0f);
    EXPECT_FALSE (reader.refresh()) << "types and routing are not cached by the voices";

    // Each value has to differ from the current setting, or refresh would rightly report nothing.
    const std::pair<const char*, float> changes[] = {
        { "FILTER1_CUTOFF", 1234.0f }, { "FILTER2_RESONANCE", 0.5f }, { "FILTER1_ENV_AMOUNT", 0.25f },
        { "FILTER2_DRIVE", 0.5f }, { "FILTER1_CHARACTER", 1.0f }, { "FILTER_BALANCE", 0.25f },
        { "KEYTRACK", 0.5f }, { "FILTER_LINK", 1.0f },
    };

    for (const auto& [id, value] : changes)
    {
        set (id, value);
        EXPECT_TRUE (reader.refresh()) << id;
        // The second call compares with the values just stored, so one change is reported once.
        EXPECT_FALSE (reader.refresh()) << id << " reported twice";
    }

    setRaw ("FILTER2_CUTOFF", notANumber);
    EXPECT_TRUE (reader.refresh());
    // Without this call the next refresh would skip reading and return false. With it the NaN is
    // compared with the stored NaN, and since NaN is unequal to itself the setting counts as
    // changed again.
    reader.invalidate();
    EXPECT_TRUE (reader.refresh()) << "a NaN never equals its previous reading";
}

TEST_F (SnapshotFixture, ARefreshReadsAgainOnlyAfterAParameterChangeOrAnInvalidation)
{
    reader.refresh();
    const auto fineBefore = snapshot.oscillators[1].fine;
    auto* raw = state.getRawParameterValue ("OSC2_FINE");
    ASSERT_NE (raw, nullptr);
    // Guards the test itself: if the field already held -7, the unheard store below could not be
    // told from a read one.
    ASSERT_NE (fineBefore, -7.0f);

    // A store no listener hears is not read by a refresh that heard no change...
    raw->store (-7.0f);
    reader.refresh();
    EXPECT_EQ (snapshot.oscillators[1].fine, fineBefore);

    // ...but any heard change, from any thread, makes the next refresh read every value.
    std::thread editor ([this] { set ("MACRO2", 0.5f); });
    // Joining first guarantees that the change was heard before refresh looks for it.
    editor.join();
    reader.refresh();
    EXPECT_EQ (snapshot.macros[1], 0.5f);
    // Only MACRO2 was announced, but a refresh reads everything or nothing, so the earlier silent
    // store of -7 arrives with it.
    EXPECT_EQ (snapshot.oscillators[1].fine, -7.0f);

    raw->store (3.0f);
    // Covers the other trigger: no listener hears the store of 3, and the invalidation alone
    // brings it in.
    reader.invalidate();
    reader.refresh();
    EXPECT_EQ (snapshot.oscillators[1].fine, 3.0f);
}

TEST_F (SnapshotFixture, OrvaneEqLanesKeepTheirLastValidReadingsAndFallBackToDefaults)
{
    // Lanes count from 0 and bands from 1, so lane (2, "b3_freq") gives "rorizoroz_2_oeq_b3_freq",
    // which is read into eqLanes[2].bands[2].
    const auto lane = [] (int l, const char* suffix) { return "rorizoroz_" + juce::String (l) + "_oeq_" + suffix; };

    reader.refresh();
    const auto& band1 = snapshot.eqLanes[2].bands[0];
    EXPECT_EQ (band1.type, 2) << "band 1 is a low shelf by default";
    EXPECT_NEAR (band1.frequency, 80.0f, 1.0e-3f);
    EXPECT_TRUE (band1.on);
    EXPECT_FALSE (snapshot.eqLanes[2].bands[5].on) << "band 6 starts off";

    set (lane (2, "b3_freq"), 2500.0f);
    reader.refresh();
    EXPECT_NEAR (snapshot.eqLanes[2].bands[2].frequency, 2500.0f, 0.5f);

    // The 2500 read just before must survive, not the default, so this tells "keep the last
    // reading" from "fall back".
    setRaw (lane (2, "b3_freq"), notANumber);
    reader.refresh();
    EXPECT_NEAR (snapshot.eqLanes[2].bands[2].frequency, 2500.0f, 0.5f) << "NaN keeps the last valid frequency";

    setRaw (lane (4, "b3_freq"), notANumber);
    reader.refresh();
    EXPECT_EQ (snapshot.eqLanes[4].bands[2].frequency, 1000.0f) << "no valid reading yet: the default";

    // Finite values beyond the range are clamped instead of rejected: a gain of 40 becomes 24 and
    // an output of -30 becomes -24.
    setRaw (lane (1, "b2_gain"), 40.0f);
    setRaw (lane (1, "output"), -30.0f);
    reader.refresh();
    EXPECT_EQ (snapshot.eqLanes[1].bands[1].gain, 24.0f);
    EXPECT_EQ (snapshot.eqLanes[1].output, -24.0f);

    struct WholeCase { const char* suffix; float value; std::function<int (const OrvaneEqLaneSnapshot&)> field; int expected; };
    // Whole-number settings fall back to a fixed value when a reading is not valid, not to the
    // last reading: b2_type gives 4 for -1 although 6 was read just before, and mode gives 0 for
    // 1.5 right after 2. A slope of 2.5 becomes 1, so it is neither rounded nor truncated, while
    // 6.0000005 is close enough to count as 6. A switch at 0.5 takes its band's default: on for
    // band 1, off for band 6.
    const WholeCase wholes[] = {
        { "b1_slope", 2.5f, [] (auto& l) { return l.bands[0].slope; }, 1 },
        { "b1_slope", 7.0f, [] (auto& l) { return l.bands[0].slope; }, 1 },
        { "b1_slope", 3.0f, [] (auto& l) { return l.bands[0].slope; }, 3 },
        { "b2_type", 6.0000005f, [] (auto& l) { return l.bands[1].type; }, 6 },
        { "b2_type", -1.0f, [] (auto& l) { return l.bands[1].type; }, 4 },
        { "b1_on", 0.5f, [] (auto& l) { return (int) l.bands[0].on; }, 1 },
        { "b6_on", 0.5f, [] (auto& l) { return (int) l.bands[5].on; }, 0 },
        { "b6_on", 1.0f, [] (auto& l) { return (int) l.bands[5].on; }, 1 },
        { "mode", 2.0f, [] (auto& l) { return l.mode; }, 2 },
        { "mode", 1.5f, [] (auto& l) { return l.mode; }, 0 },
        { "mode", notANumber, [] (auto& l) { return l.mode; }, 0 },
    };

    for (const auto& c : wholes)
    {
        // Lane 6 is untouched by the steps above, so its readings start from the defaults.
        setRaw (lane (6, c.suffix), c.value);
        reader.refresh();
        EXPECT_EQ (c.field (snapshot.eqLanes[6]), c.expected) << c.suffix << " = " << c.value;
    }
}

//==============================================================================
TEST (ProcessorSnapshot, PointsEveryVoiceAtTheSnapshotAndCountsFilterChanges)
{
    CopperWrenAudioProcessor processor;
    auto* voice = processor.getVoices().getVoice (3);
    ASSERT_NE (voice, nullptr);

    // Clearing the pointer first proves that the update itself sets it, whatever construction did.
    voice->setSnapshot (nullptr);
    processor.updateParameterSnapshot();
    EXPECT_EQ (voice->getSnapshot(), &processor.getParameterSnapshot());
    EXPECT_TRUE (voice->hasSnapshotChanged());
    EXPECT_EQ (voice->getSeenCacheGeneration(), 0);

    // Held by reference, so each load below sees the counter as it is then. Comparing with the
    // count taken before keeps the test independent of earlier updates.
    auto& generation = processor.getVoiceCacheGeneration();
    const auto before = generation.load();
    auto* type = processor.getValueTreeState().getParameter ("FILTER2_TYPE");
    type->setValueNotifyingHost (type->convertTo0to1 (5.0f));
    processor.updateParameterSnapshot();
    EXPECT_EQ (generation.load(), before);

    auto* cutoff = processor.getValueTreeState().getParameter ("FILTER2_CUTOFF");
    cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (440.0f));
    processor.updateParameterSnapshot();
    // The counter follows the result of refresh: the filter type left it alone, the cutoff moves
    // it by exactly one.
    EXPECT_EQ (generation.load(), before + 1);
}
