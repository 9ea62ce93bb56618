/*
 * Checks which named sound recipe a prompt's terms select and which parameters it writes. The
 * fixture turns terms and a candidate number into inputs, tries the archetype table and then the
 * instrument table on an empty state, and tells which one answered. Tests then read single
 * parameters, where a field the recipe leaves alone matters as much as one it sets, because it
 * stays open for other layers.
 */
#include "Genesis/Compiler/NamedRecipes.h"

#include "CompilerTestSupport.h"
#include "PromptTestSupport.h"

#include "Genesis/Compiler/ModRouteSlots.h"
#include "Genesis/IntentParameterSchema.h"

#include <gtest/gtest.h>

using namespace orvane::intent;
using namespace orvane::intent::testing;

namespace
{
struct RecipeFixture
{
    RecipeFixture (juce::StringArray terms, int candidate)
        : analysis (makeAnalysis (AnalysisSpec { "prompt", rolePad, std::move (terms), {} })), k (candidate)
    {
        // The context points at a member of this same object, so a copied or moved fixture would
        // still refer to the tables of the old one. Create it in place, as the tests do.
        context.wavetableView = &tables;
    }

    /** Archetype first, then the instrument table, as the driver asks. */
    juce::String apply()
    {
        // The inputs are built here and not in the constructor, so a test can still change recipe
        // or flags after creating the fixture.
        const auto inputs = makeSoundDesignInputs (analysis, recipe, flags, k, laneSafeCore, PlanTargets {});
        if (applyArchetypeRecipe (context, state, inputs, schema, report))
            return "archetype";
        if (applyInstrumentRecipe (context, state, inputs, schema, report))
            return "instrument";
        return "none";
    }

    double value (const char* id) const { return storedValue (state, id); }
    // Reads the state itself, which works because it starts empty: a parameter that is found must
    // have been written by a recipe.
    bool wrote (const char* id) const { return readParameterValueFromState (state, id).found; }

    PromptAnalysis analysis;
    int k;
    RecipePlan recipe;
    AbsoluteSuppressors flags;
    ParameterSchema schema = buildIntentParameterSchema();
    GenesisWavetableView tables = factoryTablesView();
    IntentCompilerContext context;
    juce::ValueTree state { makeSeedState ({}) };
    PatchCompileReport report;
};
} // namespace

TEST (NamedRecipes, TheFirstNamedArchetypeWinsOverInstruments)
{
    // The instrument term comes first in the list and still loses, so the table order decides and
    // not the order of the terms.
    RecipeFixture both ({ "string_section", "shimmer_pad" }, 1);
    EXPECT_EQ (both.apply(), "archetype");
    EXPECT_TRUE (both.report.appliedActions.contains ("Archetype recipe applied: shimmer_pad (variation 1)."));
    EXPECT_FALSE (stringListAnyContains (both.report.appliedActions, "Instrument recipe applied"));
    EXPECT_NEAR (both.value ("REVERB_MIX"), 0.4, 1e-6);

    // The term matches in spite of its capitals, and the action line shows the lower-case name.
    RecipeFixture instrument ({ "String_Section" }, 2);
    EXPECT_EQ (instrument.apply(), "instrument");
    EXPECT_TRUE (instrument.report.appliedActions.contains ("Instrument recipe applied: string_section (variation 2)."));
    // An exact zero proves a write, since a missing parameter would read as -12345.
    EXPECT_EQ (instrument.value ("OSC1_WARP_AMOUNT"), 0.0);
    EXPECT_NEAR (instrument.value ("CHORUS_MIX"), 0.18, 1e-6);
    EXPECT_FALSE (instrument.wrote ("DELAY_MIX"));

    RecipeFixture none ({ "warm", "pad" }, 0);
    EXPECT_EQ (none.apply(), "none");
    EXPECT_EQ (none.state.getNumChildren(), 0);
    EXPECT_TRUE (none.report.appliedActions.isEmpty());
}

// For candidate 0 the tables are narrowed, later candidates may use more: neuro_bass gets 10 and
// 14 at candidate 3 but 1 and 1 at candidate 0. The acid_303_bass pair, 7 and 6, is the same for
// candidates 0 and 1.
TEST (NamedRecipes, TheFirstCandidateKeepsToTablesEveryInstallationPlays)
{
    struct Case { const char* id; int k; double osc1, osc2; };
    const Case cases[] = {
        { "acid_303_bass", 0, 7, 6 }, { "acid_303_bass", 1, 7, 6 },
        { "neuro_bass", 0, 1, 1 },    { "neuro_bass", 3, 10, 14 },
        { "glass_pad", 0, 1, 1 },     { "supersaw_lead", 0, 2, 2 },   // 23 is outside: OSC1 takes OSC2's slot
        { "juno_pad", 0, 5, 2 },      { "dark_arp", 0, 6, 6 },
    };
    for (const auto& c : cases)
    {
        RecipeFixture f ({ c.id }, c.k);
        ASSERT_NE (f.apply(), "none") << c.id;
        EXPECT_EQ (f.value ("OSC1_WT_TABLE"), c.osc1) << c.id << " " << c.k;
        EXPECT_EQ (f.value ("OSC2_WT_TABLE"), c.osc2) << c.id << " " << c.k;
    }
}

TEST (NamedRecipes, ArchetypeExtrasAndTheirUnchangedFields)
{
    {
        RecipeFixture f ({ "reese_bass" }, 1);
        f.apply();
        for (const auto* osc : { "OSC1_", "OSC2_" })
        {
            const auto id = juce::String (osc);
            // The joined string is a temporary that lives until the end of the full expression, so
            // its raw pointer is valid during the call but must not be stored.
            EXPECT_EQ (f.value ((id + "UNISON_VOICES").toRawUTF8()), 4.0);
            EXPECT_NEAR (f.value ((id + "UNISON_DETUNE").toRawUTF8()), 0.34, 1e-6);
            EXPECT_NEAR (f.value ((id + "UNISON_SPREAD").toRawUTF8()), 0.45, 1e-6);
            EXPECT_FALSE (f.wrote ((id + "WARP_MODE").toRawUTF8()));
        }
        // The sum gives 2100 Hz.
        EXPECT_NEAR (f.value ("FILTER1_CUTOFF"), 0.4 * 4800 + 180, 1e-2);    // a bass cutoff
        EXPECT_FALSE (f.wrote ("SUB_LEVEL"));
    }
    for (const auto* id : { "growl_bass", "vocal_formant_lead", "formant_fx" })
    {
        RecipeFixture f ({ id }, 1);
        f.apply();
        EXPECT_EQ (f.value ("OSC1_WARP_MODE"), 6.0) << id;
        EXPECT_EQ (f.value ("OSC2_WARP_MODE"), 6.0) << id;
        EXPECT_NEAR (f.value ("OSC2_WARP_AMOUNT"), 0.28, 1e-6) << id;
    }
    {
        RecipeFixture f ({ "clean_sub" }, 0);
        f.apply();
        // This lies on the same line as the reese cutoff: 180 + 0.28 * 4800 = 1524.
        EXPECT_NEAR (f.value ("FILTER1_CUTOFF"), 1524.0, 1e-2);
        EXPECT_NEAR (f.value ("SUB_LEVEL"), 0.7, 1e-6);
        EXPECT_NEAR (f.value ("GLIDE_TIME"), 3.6, 1e-4);
        EXPECT_NEAR (f.value ("FILTER1_ENV_AMOUNT"), 320.0, 1e-3);
        EXPECT_FALSE (f.wrote ("FM_DEPTH_A_B"));
    }
    {
        RecipeFixture f ({ "warm_analog_pad" }, 2);
        f.apply();
        // The pad follows a higher base and a steeper slope: 520 + 0.44 * 6200 = 3248.
        EXPECT_NEAR (f.value ("FILTER1_CUTOFF"), 3248.0, 1e-2);
        EXPECT_EQ (f.value ("OSC1_UNISON_VOICES"), 5.0);
        // A recipe may set part of the unison group: voices are written here while the detune is
        // left alone.
        EXPECT_FALSE (f.wrote ("OSC1_UNISON_DETUNE"));
        EXPECT_NEAR (f.value ("OSC2_UNISON_SPREAD"), 0.7, 1e-6);
    }
    {
        RecipeFixture f ({ "fm_bass" }, 1);
        f.apply();
        EXPECT_NEAR (f.value ("FM_DEPTH_A_B"), 2.17, 1e-5);
        EXPECT_EQ (f.value ("OSC2_FINE"), 0.0);
    }
    {
        RecipeFixture f ({ "psy_arp" }, 1);
        f.apply();
        EXPECT_EQ (f.value ("ARP_ON"), 1.0);
    }
}

TEST (NamedRecipes, StylesAndSuppressorsStillHold)
{
    {
        RecipeFixture f ({ "ambient_wash" }, 1);
        // A delay style in the plan makes the recipe leave the delay mix unwritten, while its
        // reverb mix of 0.42 still goes in.
        f.recipe.fxPlan.delayStyle = "tape";
        f.apply();
        EXPECT_FALSE (f.wrote ("DELAY_MIX"));               // reserved for the semantic FX layer
        EXPECT_NEAR (f.value ("REVERB_MIX"), 0.42, 1e-6);
    }
    {
        RecipeFixture f ({ "ambient_wash" }, 1);
        f.flags.suppressReverb = true;
        f.apply();
        // Suppression is an explicit write of zero, not a skipped one; a skipped parameter would
        // read as -12345. The arp switch below works the same way.
        EXPECT_EQ (f.value ("REVERB_MIX"), 0.0);
        RecipeFixture arp ({ "trance_arp" }, 1);
        arp.flags.removeArp = true;
        arp.apply();
        EXPECT_EQ (arp.value ("ARP_ON"), 0.0);
    }
}
