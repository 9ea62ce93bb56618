/*
 * Checks a run of 75 plugin parameters, mostly as a list built on its own and once at its place in
 * the full layout. buildGlobalFamily makes a fresh list inside the tests that need it, and findIn
 * fetches entries from it by id. Tables hold the expected names, ranges, defaults and choice
 * texts, and loops compare them with what the JUCE parameter objects report. No state passes
 * between tests, so one of them can change a value in its own list. Order is checked as well as
 * content, so inserting or moving a parameter here means updating the expected ids and positions.
 */
#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

using namespace orvane::params;

namespace
{

/** The 75 parameters of positions 1553-1627, built on their own. */
ParameterList buildGlobalFamily()
{
    // The order of the calls is the order of the list. addGlobalParameters supplies the first 47
    // entries, up to OSC2_SAMPLE_GAIN, and the two grain calls add 14 each: 47 + 28 = 75.
    ParameterList list;
    addGlobalParameters (list, SharedChoiceLists::build());
    addOscillatorGrainParameters (list, 1);
    addOscillatorGrainParameters (list, 2);
    return list;
}

// Walks the list from the front and returns the first match, or nullptr for an id it does not
// hold. The pointer is borrowed from the list, so the caller must keep the list alive while using
// it.
juce::RangedAudioParameter* findIn (const ParameterList& list, const juce::String& id)
{
    for (const auto& p : list)
        if (p->getParameterID() == id)
            return p.get();

    return nullptr;
}

} // namespace

TEST (GlobalParameters, HoldsTheFamilyInHostOrder)
{
    const char* const expected[] = {
        "VOICES", "GLIDE_TIME", "MASTER_LEVEL", "OVERSAMPLING", "GLOBAL_WT_QUALITY",
        "ADVANCED_VISUALIZATION", "VISUALIZATION_MODE",
        "MACRO1", "MACRO2", "MACRO3", "MACRO4", "MACRO5", "MACRO6", "MACRO7", "MACRO8",
        "DELTA_WAVE", "DELTA_RATIO", "DELTA_FEEDBACK", "DELTA_LEVEL", "DELTA_AMOUNT",
        "FM_ALGO", "FM_DEPTH_A_B", "FM_DEPTH_D_A", "FM_DEPTH_D_B", "FM_DEPTH_B_A",
        "SYNC_MODE", "SYNC_AMOUNT",
        "OSC1_SAMPLE_MODE", "OSC1_SAMPLE_START", "OSC1_SAMPLE_END", "OSC1_SAMPLE_LOOP_START",
        "OSC1_SAMPLE_LOOP_END", "OSC1_SAMPLE_LOOP_XFADE_MS", "OSC1_SAMPLE_ROOT_NOTE",
        "OSC1_SAMPLE_REVERSE", "OSC1_SAMPLE_START_RANDOM", "OSC1_SAMPLE_GAIN",
        "OSC2_SAMPLE_MODE", "OSC2_SAMPLE_START", "OSC2_SAMPLE_END", "OSC2_SAMPLE_LOOP_START",
        "OSC2_SAMPLE_LOOP_END", "OSC2_SAMPLE_LOOP_XFADE_MS", "OSC2_SAMPLE_ROOT_NOTE",
        "OSC2_SAMPLE_REVERSE", "OSC2_SAMPLE_START_RANDOM", "OSC2_SAMPLE_GAIN",
        "OSC1_GRAINFIELD_ENABLE", "OSC1_GRAIN_POSITION", "OSC1_GRAIN_SCAN_RATE", "OSC1_GRAIN_SIZE_MS",
        "OSC1_GRAIN_DENSITY", "OSC1_GRAIN_SPRAY", "OSC1_GRAIN_PITCH_SPREAD", "OSC1_GRAIN_COHERENCE",
        "OSC1_GRAIN_STEREO_FIELD", "OSC1_GRAIN_ANCHOR", "OSC1_GRAIN_SEED", "OSC1_GRAIN_DIRECTION",
        "OSC1_GRAIN_WINDOW", "OSC1_GRAIN_FREEZE",
        "OSC2_GRAINFIELD_ENABLE", "OSC2_GRAIN_POSITION", "OSC2_GRAIN_SCAN_RATE", "OSC2_GRAIN_SIZE_MS",
        "OSC2_GRAIN_DENSITY", "OSC2_GRAIN_SPRAY", "OSC2_GRAIN_PITCH_SPREAD", "OSC2_GRAIN_COHERENCE",
        "OSC2_GRAIN_STEREO_FIELD", "OSC2_GRAIN_ANCHOR", "OSC2_GRAIN_SEED", "OSC2_GRAIN_DIRECTION",
        "OSC2_GRAIN_WINDOW", "OSC2_GRAIN_FREEZE",
    };

    const auto list = buildGlobalFamily();
    // The sizes must agree before the loop starts, because it indexes expected by the length of
    // list.
    ASSERT_EQ (list.size(), std::size (expected));

    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i]->getParameterID(), expected[i]) << "family position " << i;
}

// Ties the family to absolute positions. It starts at 1553, so DELTA_WAVE, at index 15 of the
// family, sits at 1553 + 15 = 1568. A parameter added earlier in the layout moves these numbers
// even when the family itself is unchanged.
TEST (GlobalParameters, SitsAtItsPlaceInTheLayout)
{
    // Positions count from 1.
    const std::pair<int, const char*> boundaries[] = {
        { 1568, "DELTA_WAVE" },       { 1579, "SYNC_AMOUNT" },
        { 1580, "OSC1_SAMPLE_MODE" }, { 1599, "OSC2_SAMPLE_GAIN" },
        { 1600, "OSC1_GRAINFIELD_ENABLE" }, { 1613, "OSC1_GRAIN_FREEZE" },
        { 1614, "OSC2_GRAINFIELD_ENABLE" }, { 1627, "OSC2_GRAIN_FREEZE" },
    };

    const auto layout = createParameterList();

    for (const auto& [position, id] : boundaries)
    {
        // Leaves the test before a layout that is too short is indexed past its end. Position 1568
        // is read from index 1567.
        ASSERT_LE ((size_t) position, layout.size());
        EXPECT_EQ (layout[(size_t) position - 1]->getParameterID(), id) << "position " << position;
    }
}

TEST (GlobalParameters, FloatRowsMatchTheirRanges)
{
    // An interval of 0 means a continuous value and a skew of 1 means linear travel; a skew below
    // 1 gives the low end more of the travel. Defaults are in the parameter's own units, not in 0
    // to 1.
    struct Row { const char* id; const char* name; float minimum, maximum, interval, skew, defaultValue; };

    const Row rows[] = {
        { "GLIDE_TIME", "Glide Time", 0.0f, 400.0f, 0.01f, 1.0f, 0.0f },
        { "MASTER_LEVEL", "Master Level", -48.0f, 6.0f, 0.01f, 1.0f, -6.0f },
        { "MACRO1", "Macro 1", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "MACRO8", "Macro 8", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "DELTA_RATIO", "Delta Ratio", 0.25f, 32.0f, 0.01f, 0.3f, 1.0f },
        { "DELTA_AMOUNT", "Delta Mod Amount", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "FM_DEPTH_D_A", "FM Depth Delta->A", 0.0f, 4.0f, 0.01f, 1.0f, 0.0f },
        { "FM_DEPTH_B_A", "FM Depth B->A", 0.0f, 4.0f, 0.01f, 1.0f, 0.0f },
        { "SYNC_AMOUNT", "Sync Amount", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },
        { "OSC1_SAMPLE_START", "Osc1 Sample Start", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "OSC1_SAMPLE_END", "Osc1 Sample End", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f },
        { "OSC2_SAMPLE_LOOP_START", "Osc2 Sample Loop Start", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "OSC2_SAMPLE_LOOP_END", "Osc2 Sample Loop End", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f },
        { "OSC1_SAMPLE_LOOP_XFADE_MS", "Osc1 Sample Loop XFade", 0.0f, 200.0f, 0.0f, 1.0f, 5.0f },
        { "OSC2_SAMPLE_START_RANDOM", "Osc2 Sample Start Random", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "OSC2_SAMPLE_GAIN", "Osc2 Sample Gain", 0.0f, 2.0f, 0.0f, 1.0f, 1.0f },
        { "OSC1_GRAIN_POSITION", "Osc1 Grain Position", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f },
        { "OSC2_GRAIN_SCAN_RATE", "Osc2 Grain Scan Rate", -4.0f, 4.0f, 0.001f, 1.0f, 0.0f },
        { "OSC1_GRAIN_SIZE_MS", "Osc1 Grain Size", 5.0f, 500.0f, 0.01f, 0.3934f, 90.0f },
        { "OSC2_GRAIN_DENSITY", "Osc2 Grain Density", 0.25f, 120.0f, 0.01f, 0.2986f, 12.0f },
        { "OSC1_GRAIN_SPRAY", "Osc1 Grain Spray", 0.0f, 1.0f, 0.0f, 1.0f, 0.08f },
        { "OSC2_GRAIN_PITCH_SPREAD", "Osc2 Grain Pitch Spread", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f },
        { "OSC1_GRAIN_COHERENCE", "Osc1 Grain Coherence", 0.0f, 1.0f, 0.0f, 1.0f, 0.72f },
        { "OSC2_GRAIN_STEREO_FIELD", "Osc2 Grain Stereo Field", 0.0f, 1.0f, 0.0f, 1.0f, 0.55f },
        { "OSC1_GRAIN_ANCHOR", "Osc1 Grain Anchor", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { "OSC2_GRAIN_SEED", "Osc2 Grain Seed", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f },
    };

    const auto list = buildGlobalFamily();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        // A missing id and a parameter of another type both give nullptr here, because
        // dynamic_cast passes null through. The ASSERT then leaves the whole test, so the rows
        // after a failing one are not checked.
        auto* p = dynamic_cast<const juce::AudioParameterFloat*> (findIn (list, row.id));
        ASSERT_NE (p, nullptr);

        const auto& range = p->getNormalisableRange();
        // The argument is a maximum length; 100 is longer than the names in the table, so they
        // come back uncut.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        // The table gives skews to four decimals, hence the tolerance. For grain size, ln 0.5 / ln
        // (85 / 495) is about 0.39341, written as 0.3934.
        EXPECT_NEAR (range.skew, row.skew, 1.0e-4f);
        EXPECT_FALSE (range.symmetricSkew);
        // AudioParameterFloat makes getDefaultValue private, so the call goes through the base
        // class, where it is public.
        const juce::AudioProcessorParameter& asHostSeesIt = *p;
        // The default is reported on the 0 to 1 scale and has to be converted back. For
        // MASTER_LEVEL, -6 is reported as 42 / 54, about 0.778, and the range turns that into -6
        // again.
        EXPECT_NEAR (range.convertFrom0to1 (asHostSeesIt.getDefaultValue()), row.defaultValue, 1.0e-5f);
        // Nothing has changed the new list yet, so the current value must still equal the default.
        EXPECT_FLOAT_EQ (p->get(), row.defaultValue);
        EXPECT_TRUE (p->getLabel().isEmpty());
    }
}

TEST (GlobalParameters, ChoiceRowsCarryTheirLists)
{
    // Checking the default's text as well as its index catches a reordered list whose default
    // index stayed the same. The size and the last text together fix where the list ends.
    struct Row { const char* id; const char* name; int size; int defaultIndex; const char* defaultText; const char* lastText; };

    const Row rows[] = {
        { "OVERSAMPLING", "Oversampling", 3, 0, "1x (Off)", "4x (Ultra)" },
        { "GLOBAL_WT_QUALITY", "Global WT Quality", 2, 0, "Linear (Fast)", "Cubic (High Fidelity)" },
        // The visualisation starts on "Orrery", not on the first entry.
        { "VISUALIZATION_MODE", "Visualization Mode", 6, 3, "Orrery", "Hyper Core" },
        { "DELTA_WAVE", "Delta Wave", 6, 0, "Sine", "Noise (Pink)" },
        { "FM_ALGO", "FM Algorithm", 8, 0, "None", "Custom" },
        { "SYNC_MODE", "Sync Mode", 5, 0, "Off", "Windowed" },
        { "OSC1_SAMPLE_MODE", "Osc1 Sample Mode", 3, 1, "Gate", "Loop" },
        { "OSC2_SAMPLE_MODE", "Osc2 Sample Mode", 3, 1, "Gate", "Loop" },
        { "OSC1_GRAIN_DIRECTION", "Osc1 Grain Direction", 4, 0, "Forward", "Random" },
        { "OSC2_GRAIN_WINDOW", "Osc2 Grain Window", 3, 0, "Hann", "Tukey" },
    };

    const auto list = buildGlobalFamily();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<const juce::AudioParameterChoice*> (findIn (list, row.id));
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->choices.size(), row.size);
        EXPECT_EQ (p->getIndex(), row.defaultIndex);
        EXPECT_EQ (p->getCurrentChoiceName(), row.defaultText);
        // StringArray returns an empty string for an index outside the list, so a list that is too
        // short fails this comparison instead of reading out of bounds.
        EXPECT_EQ (p->choices[row.size - 1], row.lastText);
    }

    // The rows above compare only the default and last texts, so two entries from the middle of
    // this list are checked separately.
    auto* fm = dynamic_cast<const juce::AudioParameterChoice*> (findIn (list, "FM_ALGO"));
    ASSERT_NE (fm, nullptr);
    EXPECT_EQ (fm->choices[3], "A->(B+C)");
    EXPECT_EQ (fm->choices[4], "(A+B)->C");
}

TEST (GlobalParameters, IntAndBoolRows)
{
    const auto list = buildGlobalFamily();

    struct IntRow { const char* id; const char* name; int minimum, maximum, defaultValue; };
    const IntRow ints[] = {
        { "VOICES", "Voices", 1, 16, 8 },
        { "OSC1_SAMPLE_ROOT_NOTE", "Osc1 Sample Root Note", 0, 127, 60 },
        { "OSC2_SAMPLE_ROOT_NOTE", "Osc2 Sample Root Note", 0, 127, 60 },
    };

    for (const auto& row : ints)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<const juce::AudioParameterInt*> (findIn (list, row.id));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), row.name);
        // Both ends are legal values: VOICES can reach 16 itself, as the clamping test at the end
        // shows.
        EXPECT_EQ (p->getRange().getStart(), row.minimum);
        EXPECT_EQ (p->getRange().getEnd(), row.maximum);
        EXPECT_EQ (p->get(), row.defaultValue);
    }

    // Id and display name need not match word for word: OSC1_GRAINFIELD_ENABLE is shown as "Osc1
    // Grain Enable". These switches all start off.
    const std::pair<const char*, const char*> bools[] = {
        { "ADVANCED_VISUALIZATION", "Advanced Visualization" },
        { "OSC1_SAMPLE_REVERSE", "Osc1 Sample Reverse" },
        { "OSC1_GRAINFIELD_ENABLE", "Osc1 Grain Enable" },
        { "OSC2_GRAIN_FREEZE", "Osc2 Grain Freeze" },
    };

    for (const auto& [id, name] : bools)
    {
        SCOPED_TRACE (id);
        auto* p = dynamic_cast<const juce::AudioParameterBool*> (findIn (list, id));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), name);
        EXPECT_FALSE (p->get());
    }
}

// The skew alone places the default at the middle. For grain size, 0.5 ^ (1 / 0.3934) is about
// 0.1717, and 5 + 495 * 0.1717 is about 90. For density, 0.5 ^ (1 / 0.2986) is about 0.0981, and
// 0.25 + 119.75 * 0.0981 is about 12. Changing a bound without recomputing the skew breaks this.
TEST (GlobalParameters, GrainRangesPutTheirDefaultsAtHalfTravel)
{
    const auto list = buildGlobalFamily();

    for (const char* id : { "OSC1_GRAIN_SIZE_MS", "OSC2_GRAIN_SIZE_MS" })
        EXPECT_NEAR (findIn (list, id)->convertFrom0to1 (0.5f), 90.0f, 1.0e-3f) << id;

    for (const char* id : { "OSC1_GRAIN_DENSITY", "OSC2_GRAIN_DENSITY" })
        EXPECT_NEAR (findIn (list, id)->convertFrom0to1 (0.5f), 12.0f, 1.0e-4f) << id;
}

TEST (GlobalParameters, LevelAndVoiceCountClampToTheirBounds)
{
    const auto list = buildGlobalFamily();

    auto* master = findIn (list, "MASTER_LEVEL");
    EXPECT_FLOAT_EQ (master->convertFrom0to1 (0.0f), -48.0f);
    EXPECT_FLOAT_EQ (master->convertFrom0to1 (1.0f), 6.0f);

    // Assigning an int needs the concrete type, which findIn's return type hides.
    auto* voices = dynamic_cast<juce::AudioParameterInt*> (findIn (list, "VOICES"));
    ASSERT_NE (voices, nullptr);
    *voices = 40;
    // The assignment passes through the 0 to 1 scale, which is limited at both ends, so 40 becomes
    // 1.0 and reads back as 16.
    EXPECT_EQ (voices->get(), 16);
    *voices = 0;
    // The lower end works the same way: 0 lies below the minimum, becomes 0.0 and reads back as 1.
    EXPECT_EQ (voices->get(), 1);
}
