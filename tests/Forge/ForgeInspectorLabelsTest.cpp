/*
 * Checks two functions that produce text for the Forge inspector: one turns a recipe and a
 * parameter key into a label, the other reports parameters that share an identity. Both are first
 * given handmade parameters with exact expected strings, then the parameter lists of real
 * generators, where only general properties are asserted. The tests share no state and can run in
 * any order.
 */
#include "Forge/ForgeInspectorLabels.h"
#include "Forge/ForgeRecipes.h"

#include <gtest/gtest.h>

namespace
{
using Parameter = ORVANE::Generators::IGenerator::ParameterInfo;

// Sets only the three fields given. The id is of use where the key is empty, since the duplicate
// report then identifies a parameter by it.
Parameter parameter (const char* key, const char* name, int id = 0)
{
    Parameter p;
    p.id = id;
    p.key = key;
    p.name = name;
    return p;
}
} // namespace

TEST (ForgeInspectorLabels, KeysBecomeLabelsByTheRecipesTableThenByTheirTokens)
{
    struct Case { const char* recipe; const char* key; const char* name; const char* label; };

    // Two leading letters number a voice: a.a is 1, b.a is 3 and b.b is 4, while the third letter
    // of a.a.a.ratio adds nothing. A single letter becomes Osc A or Osc B, but gives way to a
    // carrier, modulator or fm that follows it. An empty key leaves the plain name. The last row
    // shows that recipe names are case-sensitive: in lower case the bell misses its own label and
    // gets the token rule's.
    const Case cases[] {
        // The recipes' own labels.
        { "Metallic Bell", "a.a.ratio", "Ratio", "Bell Fundamental" },
        { "Metallic Bell", "b.b.ratio", "Ratio", "Bell Partial 3" },
        { "Harmonic Drone", "a.fm.index", "Index", "FM Index" },
        { "Harmonic Drone", "b.ratio", "Ratio", "Sub Ratio" },
        { "Pulse Width Detune", "b.pulsewidth", "Pulse Width", "Pulse B PWM" },
        { "Dirty Sub", "a.pulsewidth", "Pulse Width", "Square PWM" },
        { "Gritty PWM", "b.pulsewidth", "Pulse Width", "PWM Width" },
        { "Vowel Morph", "b.ratio", "Ratio", "Morph B Ratio" },
        { "Buzzy Reed", "modulator.ratio", "Ratio", "Modulator Ratio" },
        { "Glassy Pad", "fm.index", "Index", "FM Index" },
        // The token rules, outside the table.
        { "Classic Saw", "a.ratio", "Ratio", "Osc A Ratio" },
        { "Classic Saw", "b.pulsewidth", "Pulse Width", "Osc B PWM" },
        { "Classic Saw", "a.carrier.ratio", "Ratio", "Carrier Ratio" },
        { "Classic Saw", "a.modulator.index", "Index", "Modulator Index" },
        { "Classic Saw", "a.fm.index", "Index", "FM Index" },
        { "Classic Saw", "fm.index", "Index", "FM Index" },
        { "Classic Saw", "b.a.ratio", "Ratio", "Voice 3 Ratio" },
        { "Classic Saw", "b.b.ratio", "Ratio", "Voice 4 Ratio" },
        { "Classic Saw", "a.a.a.ratio", "Ratio", "Voice 1 Ratio" },
        { "Classic Saw", "a.drive", "Drive", "Osc A Drive" },
        { "Classic Saw", "carrier.b.ratio", "Ratio", "Carrier Osc B Ratio" },
        { "Classic Saw", "density", "Density", "Density" },
        { "Classic Saw", "ratio", "Ratio", "Ratio" },
        { "Chaos Core", "", "Sim Rate (Pitch)", "Sim Rate (Pitch)" },
        { "metallic bell", "a.a.ratio", "Ratio", "Voice 1 Ratio" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeInspectorLabel (c.recipe, parameter (c.key, c.name)), c.label) << c.recipe << " / " << c.key;

    // Every real parameter of every recipe gets a label.
    for (const auto* recipe : { "Metallic Bell", "Harmonic Drone", "Pulse Width Detune", "FM Growl", "AION Morphogenetic Field",
                                "Bioformant Tensor Organism", "Chaos Core", "Spectral Lattice Resonator" })
        for (const auto& p : createForgeGenerator (recipe)->getParameterInfos())
            EXPECT_TRUE (makeInspectorLabel (recipe, p).isNotEmpty()) << recipe << " / " << p.key << " / " << p.id;
}

TEST (ForgeInspectorLabels, RepeatedIdentitiesAreReportedInOneLine)
{
    // The key is the identity: a.ratio occurs twice and is reported with both names, while b.ratio
    // occurs once and is left out.
    EXPECT_EQ (buildDuplicateIdentityReport ("Dirty Sub", 1, { parameter ("a.ratio", "Ratio"), parameter ("a.ratio", "Ratio 2"),
                                                                parameter ("b.ratio", "Ratio") }),
               "ForgePanel duplicate parameter identities hidden | recipe=Dirty Sub | corner=1 | collisions=identity=a.ratio x2 names=[Ratio|Ratio 2]");

    // Without a key the id stands in, as legacy:3. The count is of parameters, the names are
    // listed without repeats: Drive, Drive and Gain give x3 but two names. Here b is reported
    // first although it was passed in last.
    EXPECT_EQ (buildDuplicateIdentityReport ("Chaos Core", 3, { parameter ("", "Model", 3), parameter ("", "Model", 3), parameter ("b", "Drive"),
                                                                 parameter ("b", "Drive"), parameter ("b", "Gain") }),
               "ForgePanel duplicate parameter identities hidden | recipe=Chaos Core | corner=3 | collisions="
               "identity=b x3 names=[Drive|Gain], identity=legacy:3 x2 names=[Model]");

    EXPECT_TRUE (buildDuplicateIdentityReport ("Classic Saw", 0, {}).isEmpty());
    // Two empty keys are no collision as long as the ids differ: legacy:3 and legacy:4.
    EXPECT_TRUE (buildDuplicateIdentityReport ("Classic Saw", 0, { parameter ("", "A", 3), parameter ("", "B", 4) }).isEmpty());

    // The recipes' own generators list each identity once.
    for (const auto* recipe : { "Metallic Bell", "Harmonic Drone", "AION Morphogenetic Field", "Bioformant Tensor Organism", "Genesis Engine" })
        EXPECT_TRUE (buildDuplicateIdentityReport (recipe, 0, createForgeGenerator (recipe)->getParameterInfos()).isEmpty()) << recipe;
}
