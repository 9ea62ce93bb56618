/*
 * Runs the sound type mapping over an empty seed state and checks the parameters it stores and the
 * lines it reports. A MappingFixture holds the analysis, recipe, suppressors, targets, state and
 * report of one candidate; a test sets the fields it cares about, calls run(), then reads the
 * stored values back by id. The expected numbers pin the mapping per role, descriptor term, score
 * and candidate index, so changing one of them in the mapping means changing it here too. Absence
 * is checked as well as value: a parameter that a layer must not touch has to be missing from the
 * state.
 */
#include "Genesis/Compiler/SoundTypeMapping.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/ModRouteSlots.h"
#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
// A fixture serves one candidate. It must stay where it was built, because the context points at
// the fixture's own wavetable view and a copy would still point at the first one's.
struct MappingFixture
{
    explicit MappingFixture (PromptAnalysis promptAnalysis, int k = 0) : analysis (std::move (promptAnalysis)), candidateIndex (k)
    {
        // Taking the address in the constructor body is sound because all members, tables
        // included, are already built by then.
        context.wavetableView = &tables;
    }

    MappingFixture& run()
    {
        // The inputs are assembled here and not in the constructor, so whatever a test writes to
        // recipe, flags or targets counts only if it is set before run().
        const auto inputs = makeSoundDesignInputs (analysis, recipe, flags, candidateIndex, laneSafeCore, targets);
        applySoundTypeMapping (context, state, inputs, schema, report);
        return *this;
    }

    double value (const char* id) const { return storedValue (state, id); }

    PromptAnalysis analysis;
    int candidateIndex;
    RecipePlan recipe;
    AbsoluteSuppressors flags;
    PlanTargets targets;
    ParameterSchema schema = buildIntentParameterSchema();
    GenesisWavetableView tables = factoryTablesView();
    IntentCompilerContext context;
    juce::ValueTree state { makeSeedState ({}) };
    PatchCompileReport report;
};

// Metallic and digital are put to zero and aggression to 0.2 after makeAnalysis, so those scores
// are the same for every prompt. A test that needs another score sets it on the returned analysis,
// as the FM test does with metallic 0.9 and the unison test with width.
PromptAnalysis analysisOf (const char* prompt, int role, juce::StringArray terms = {})
{
    auto a = makeAnalysis (AnalysisSpec { prompt, role, std::move (terms), {} });
    a.metallic = a.digital = 0.0f;
    a.aggression = 0.2f;
    return a;
}
} // namespace

TEST (SoundTypeMapping, SummaryLinesNameTheDetectedAndMappedTypes)
{
    MappingFixture f (analysisOf ("rising sweep", roleRiser, { "sweep" }));
    f.targets.variationName = "Safe Core / sweep";
    f.targets.plannerNote = "Planner routed the role.";
    f.run();
    // The first three actions are read by index, so the summary lines must come before any line
    // about a write, and in this order.
    EXPECT_EQ (f.report.appliedActions[0], "Prompt summary: rising sweep");
    EXPECT_EQ (f.report.appliedActions[1], "Detected sound type: riser; recipe class: fx; variation: Safe Core / sweep");
    EXPECT_EQ (f.report.appliedActions[2], "Detected descriptors: sweep");
    // The whole list is compared: the planner note must arrive as a warning and be the only one
    // for a mapped type.
    EXPECT_EQ (f.report.warnings, juce::StringArray ("Planner routed the role."));
    // The riser block: its LFO rises the cutoff and the pitch through two prompt routes.
    EXPECT_EQ (f.value ("MOD1_SRC"), 1.0);
    EXPECT_EQ (f.value ("MOD1_DST"), 8.0);
    EXPECT_NEAR (f.value ("MOD1_DEPTH"), 0.75, 1e-6);
    EXPECT_EQ (f.value ("MOD2_DST"), 1.0);
    EXPECT_TRUE (f.report.appliedActions.contains ("Applied complete Genesis mod route riser_lfo_to_cutoff_p0 in MOD1 (R3.2 P0 MOD1-8)."));
    EXPECT_EQ (f.value ("OSC1_WT_TABLE"), 34.0);
    EXPECT_EQ (f.value ("VISUALIZATION_MODE"), 3.0);

    // Role 42 has no mapping of its own and is reported as texture. Only the type's own block is
    // left out: OSC2_LEVEL is still written, while ATTACK never reaches the state.
    MappingFixture unknown (analysisOf ("odd", 42));
    unknown.run();
    EXPECT_TRUE (unknown.report.warnings.contains ("No Phase 2C audible mapping for sound type texture; candidate kept as cloned seed."));
    EXPECT_TRUE (readParameterValueFromState (unknown.state, "OSC2_LEVEL").found);   // the common layer stays
    EXPECT_FALSE (readParameterValueFromState (unknown.state, "ATTACK").found);
}

TEST (SoundTypeMapping, EachCandidateIndexGivesItsOwnBody)
{
    // Each body is five values joined into one string with four decimals, so two candidates count
    // as different as soon as one of the five differs.
    std::vector<juce::String> bodies;
    for (int k = 0; k < 5; ++k)
    {
        MappingFixture f (analysisOf ("warm bass", roleBass), k);
        f.run();
        juce::StringArray values;
        for (const auto* id : { "GLIDE_TIME", "DECAY", "SUSTAIN", "FILTER1_CUTOFF", "DIST_DRIVE" })
            values.add (juce::String (f.value (id), 4));
        bodies.push_back (values.joinIntoString (" "));
    }
    // Compares the six pairs among candidates 0 to 3.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE (bodies[(size_t) i], bodies[(size_t) j]) << i << " " << j;
    // The bodies repeat with a period of four, so index 4 must give the same text as index 0.
    EXPECT_EQ (bodies[4], bodies[0]);

    // Candidate 1 of a bass asks for a glide of -35 ms, which the approved write bounds.
    MappingFixture second (analysisOf ("warm bass", roleBass), 1);
    second.run();
    // The expected glide is read from the schema, so the test follows the lower bound if the
    // schema moves it.
    EXPECT_EQ (second.value ("GLIDE_TIME"), (double) buildIntentParameterSchema().find ("GLIDE_TIME")->minValue);
    EXPECT_EQ (second.value ("VOICES"), 1.0);
    EXPECT_EQ (second.value ("OSC2_SEMITONE"), -12.0);
}

TEST (SoundTypeMapping, TheLfoToCutoffFallbackIsWrittenOnlyWhenAskedFor)
{
    {
        // The wobble term alone does not ask for the fallback. The mapping must leave MOD30 empty
        // and say so in the skipped actions.
        MappingFixture f (analysisOf ("wobble bass", roleBass, { "wobble" }));
        f.run();
        EXPECT_TRUE (f.report.skippedActions.contains (
            "Suppressed legacy universal MOD30 LFO-to-cutoff fallback; no semantic mod route was present in this candidate plan."));
        EXPECT_FALSE (readParameterValueFromState (f.state, "MOD30_SRC").found);
    }
    {
        MappingFixture f (analysisOf ("wobble bass with lfo to cutoff", roleBass, { "wobble" }));
        f.recipe.primaryParamFamilies = { "filter" };     // modulation excluded: the fallback writes past it
        f.run();
        // The fallback needs its LFO set up as well as the route: synced, bipolar and at rate 9,
        // with MOD30 then carrying source 1 to destination 8 at depth 0.65.
        EXPECT_EQ (f.value ("LFO1_SYNC"), 1.0);
        EXPECT_EQ (f.value ("LFO1_RATE_SYNC"), 9.0);
        EXPECT_EQ (f.value ("LFO1_BIPOLAR"), 1.0);
        EXPECT_EQ (f.value ("MOD30_SRC"), 1.0);
        EXPECT_EQ (f.value ("MOD30_DST"), 8.0);
        EXPECT_NEAR (f.value ("MOD30_DEPTH"), 0.65, 1e-6);
        EXPECT_TRUE (f.report.appliedActions.contains (
            "Applied complete Genesis mod route explicit_simple_lfo_to_cutoff_reserved_fallback in MOD30 (reserved MOD30-32)."));
        EXPECT_TRUE (f.report.appliedActions.contains ("Reserved MOD30 fallback used only because prompt explicitly requested simple LFO-to-cutoff."));
        // Outside the fallback the families hold again.
        EXPECT_FALSE (readParameterValueFromState (f.state, "ATTACK").found);
    }
}

TEST (SoundTypeMapping, FmBoostAndItsNegation)
{
    MappingFixture bell (analysisOf ("bell pad", rolePad, { "bell" }));
    bell.run();
    // A lower bound is enough here, since the boost may only lift the depth to 1.3 or more. The
    // second oscillator has to stay in tune, with fine and semitone both at zero.
    EXPECT_GE (bell.value ("FM_DEPTH_A_B"), 1.3);
    EXPECT_EQ (bell.value ("OSC2_FINE"), 0.0);
    EXPECT_EQ (bell.value ("OSC2_SEMITONE"), 0.0);
    EXPECT_EQ (bell.value ("OSC1_WT_TABLE"), 15.0);

    // The term list still holds fm although the prompt says less of it, so the depth of zero shows
    // that the negation in the text wins over both the term and the high metallic score. The
    // metallic character then shows in a fine detune above zero.
    auto metallic = analysisOf ("metallic lead, less fm", roleLead, { "fm" });
    metallic.metallic = 0.9f;
    MappingFixture noFm (metallic);
    noFm.run();
    EXPECT_EQ (noFm.value ("FM_DEPTH_A_B"), 0.0);
    EXPECT_GT (noFm.value ("OSC2_FINE"), 0.0);
}

TEST (SoundTypeMapping, PlannedSendsFollowStylesSpaceAndSuppressors)
{
    // The delay opens when it is styled or the prompt is spatial, and a suppressor beats both. The
    // last row has a style and the spatial term and must still end silent.
    struct Case { const char* name; const char* delayStyle; bool spatial, suppressed; bool delayOn; };
    const Case cases[] = {
        { "neither styled nor spatial", "none", false, false, false },
        { "styled", "tape", false, false, true },
        { "spatial", "none", true, false, true },
        { "suppressed", "tape", true, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Spatial is expressed through the term wide, the only difference it makes to the
        // analysis.
        MappingFixture f (analysisOf ("pad", rolePad, c.spatial ? juce::StringArray ("wide") : juce::StringArray()));
        f.recipe.fxPlan.delayStyle = c.delayStyle;
        f.flags.suppressDelay = c.suppressed;
        // The planned amount is 0.5 in every row, the silent ones included, so an amount by itself
        // must not open the send.
        f.targets.delayAmount = 0.5f;
        f.run();
        // Candidate 0 adds nothing to the planned mix; the delay style reserves the value for
        // the semantic FX layer, which sets its own mix.
        const auto mix = f.value ("DELAY_MIX");
        EXPECT_EQ (mix > 0.0, c.delayOn) << mix;
    }
}

TEST (SoundTypeMapping, ArpContractAndUnisonModes)
{
    MappingFixture arp (analysisOf ("fast arp going down", roleArp, { "fast", "down" }));
    arp.run();
    EXPECT_EQ (arp.value ("ARP_ON"), 1.0);
    // With the terms fast and down the arp ends in mode 1 at synced rate 15 over two octaves.
    EXPECT_EQ (arp.value ("ARP_MODE"), 1.0);
    EXPECT_EQ (arp.value ("ARP_RATE_SYNC"), 15.0);
    EXPECT_EQ (arp.value ("ARP_OCTAVES"), 2.0);
    EXPECT_TRUE (arp.report.appliedActions.contains (
        "R2-d ARP semantic contract materialized: ARP_ON/MODE/OCTAVES/RATE_SYNC/GATE allowed only for SoundType::Arp."));

    struct Case { int role; juce::StringArray terms; float width; double mode; };
    // Role, width and terms all take part. A pad gets mode 2 at width 0.5 and 3 at 0.8, and the
    // term organic turns that 3 into 4. At width 0.6 a lead gets 1 but a bass 0. Thick and chordal
    // give 5 and 6 even at the narrow width of 0.2.
    const Case cases[] = {
        { rolePad, {}, 0.5f, 2 },  { roleLead, {}, 0.6f, 1 },          { roleBass, {}, 0.6f, 0 },
        { rolePad, {}, 0.8f, 3 },  { rolePad, { "organic" }, 0.8f, 4 }, { roleLead, { "thick" }, 0.2f, 5 },
        { roleBass, { "chordal" }, 0.2f, 6 },
    };
    for (const auto& c : cases)
    {
        auto a = analysisOf ("sound", c.role, c.terms);
        a.width = c.width;
        MappingFixture f (a);
        f.run();
        EXPECT_EQ (f.value ("OSC1_UNISON_MODE"), c.mode) << c.role << " " << c.terms.joinIntoString (",");
        // Both oscillators must share one mode.
        EXPECT_EQ (f.value ("OSC2_UNISON_MODE"), c.mode);
    }
}
