/*
 * Turns a generator parameter's dotted key into knob text, and reports parameters whose identities
 * collide. makeInspectorLabel tries a fixed table of recipe labels first; on a miss it splits the
 * key into leading tokens, which prefixText words, and a last token that names the quantity. The
 * duplicate report is separate: it groups parameters by parameterIdentity and lists the groups
 * with more than one member. The label table is built on first use and is constant after that, so
 * calls share no changing state.
 */
#include "ForgeInspectorLabels.h"

#include "ForgeSubPresets.h"

#include <map>

namespace
{
using LabelTable = std::map<juce::String, std::map<juce::String, juce::String>>;

// Recipe names and keys must match exactly, case included. The names repeat those in
// ForgeRecipes.cpp, so renaming a recipe there without changing it here drops it back to derived
// labels. A key with no entry does the same: b.pulsewidth under "Dirty Sub" becomes "Osc B PWM".
const LabelTable& recipeParameterLabels()
{
    static const LabelTable table = []
    {
        LabelTable labels {
            { "Metallic Bell", { { "a.a.ratio", "Bell Fundamental" }, { "a.b.ratio", "Bell Partial 1" },
                                 { "b.a.ratio", "Bell Partial 2" }, { "b.b.ratio", "Bell Partial 3" } } },
            { "Harmonic Drone", { { "a.carrier.ratio", "Carrier Ratio" }, { "a.modulator.ratio", "Modulator Ratio" },
                                  { "a.fm.index", "FM Index" }, { "b.ratio", "Sub Ratio" } } },
            { "Pulse Width Detune", { { "a.ratio", "Pulse A Ratio" }, { "a.pulsewidth", "Pulse A PWM" },
                                      { "b.ratio", "Pulse B Ratio" }, { "b.pulsewidth", "Pulse B PWM" } } },
            { "Dirty Sub", { { "a.ratio", "Square Ratio" }, { "a.pulsewidth", "Square PWM" }, { "b.ratio", "Sub Ratio" } } },
            { "Gritty PWM", { { "a.ratio", "Saw Ratio" }, { "b.ratio", "PWM Ratio" }, { "b.pulsewidth", "PWM Width" } } },
            { "Vowel Morph", { { "a.ratio", "Morph A Ratio" }, { "b.ratio", "Morph B Ratio" } } },
        };

        // These recipes are a single FM pair at the top level, so their keys start with carrier,
        // modulator or fm, without the leading a that the nested pair of "Harmonic Drone" has.
        for (const auto* fmRecipe : { "Digital Aggression", "FM Growl", "Glassy Pad", "Buzzy Reed" })
            labels[fmRecipe] = { { "carrier.ratio", "Carrier Ratio" }, { "modulator.ratio", "Modulator Ratio" }, { "fm.index", "FM Index" } };

        return labels;
    }();

    return table;
}

// A token outside this list comes back unchanged, so an unfamiliar key still gives a readable
// prefix.
juce::String voiceRoleLabel (const juce::String& token)
{
    if (token == "a")         return "Osc A";
    if (token == "b")         return "Osc B";
    if (token == "carrier")   return "Carrier";
    if (token == "modulator") return "Modulator";
    if (token == "fm")        return "FM";
    return token;
}

juce::String prefixText (const juce::StringArray& prefix)
{
    if (prefix.isEmpty())
        return {};

    if (prefix.size() == 1)
        return voiceRoleLabel (prefix[0]);

    // An FM pair on the a side of a mix drops the "Osc A" part, so a.carrier reads "Carrier". The
    // b side is not shortened: b.carrier falls through to "Osc B Carrier".
    if (prefix.size() == 2 && prefix[0] == "a")
    {
        if (prefix[1] == "carrier")   return "Carrier";
        if (prefix[1] == "modulator") return "Modulator";
        if (prefix[1] == "fm")        return "FM";
    }

    // A path of a/b choices down a tree of crossfades numbers its voices: a.a is voice 1,
    // a.b voice 2, b.a voice 3, b.b voice 4.
    int64_t voice = 0;
    bool binary = true;

    for (const auto& token : prefix)
    {
        binary = binary && (token == "a" || token == "b");
        // Reads the path as a binary number with a as 0 and b as 1, first token highest. For b.a.b
        // the value goes 1, 2, 5, which gives "Voice 6".
        voice = voice * 2 + (token == "b" ? 1 : 0);
    }

    if (binary && prefix.size() < 62)
        return "Voice " + juce::String (voice + 1);

    juce::StringArray words;

    for (const auto& token : prefix)
        words.add (voiceRoleLabel (token));

    return words.joinIntoString (" ");
}
} // namespace

juce::String makeInspectorLabel (const juce::String& recipe, const ORVANE::Generators::IGenerator::ParameterInfo& parameter)
{
    const auto& key = parameter.key;

    if (key.isEmpty())
        return parameter.name;

    const auto& table = recipeParameterLabels();

    if (const auto labels = table.find (recipe); labels != table.end())
        if (const auto label = labels->second.find (key); label != labels->second.end())
            return label->second;

    // The key is not empty here, so there is at least one token and the last index is valid. For
    // a.b.ratio in a recipe without its own label, the leaf is ratio, the prefix becomes "Voice 2"
    // and the result is "Voice 2 Ratio".
    auto tokens = juce::StringArray::fromTokens (key, ".", {});
    const auto leaf = tokens[tokens.size() - 1];
    tokens.remove (tokens.size() - 1);

    const auto prefix = prefixText (tokens);
    const auto leafText = leaf == "ratio" ? juce::String ("Ratio")
                        : leaf == "pulsewidth" ? juce::String ("PWM")
                        : leaf == "index" ? juce::String ("Index")
                        : parameter.name;

    if (prefix == "FM" && leafText == "Index")
        return "FM Index";

    // Reached with empty text when the leaf is unknown and the display name is empty too;
    // returning here avoids a prefix with a trailing space.
    if (leafText.isEmpty())
        return parameter.name;

    return prefix.isEmpty() ? leafText : prefix + " " + leafText;
}

juce::String buildDuplicateIdentityReport (const juce::String& recipe, int corner,
                                           const std::vector<ORVANE::Generators::IGenerator::ParameterInfo>& parameters)
{
    struct Seen
    {
        int count = 0;
        juce::StringArray names;
    };

    // The map keeps identities sorted, so the report does not depend on the order of the
    // parameters.
    std::map<juce::String, Seen> identities;

    for (const auto& parameter : parameters)
    {
        auto& seen = identities[parameterIdentity (parameter.id, parameter.key)];
        ++seen.count;
        // Equal display names are listed once while the count still rises, so three parameters
        // named Ratio under one identity read "x3 names=[Ratio]".
        seen.names.addIfNotAlreadyThere (parameter.name);
    }

    juce::StringArray entries;

    for (const auto& [identity, seen] : identities)
        if (seen.count > 1)
            entries.add ("identity=" + identity + " x" + juce::String (seen.count) + " names=[" + seen.names.joinIntoString ("|") + "]");

    if (entries.isEmpty())
        return {};

    return "ForgePanel duplicate parameter identities hidden | recipe=" + recipe + " | corner=" + juce::String (corner)
           + " | collisions=" + entries.joinIntoString (", ");
}
