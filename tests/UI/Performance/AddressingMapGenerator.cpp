/*
 * Builds a JSON text that describes the plug-in's parameters in registration order, together with
 * counts and a validation block. buildRecords walks the list from createParameterList, taking
 * region, scope and role from each id, and type, range and default from the parameter object.
 * generateAddressingMapText then tallies the records, checks them and writes them line by line
 * through Writer. An id that fits no rule does not stop the run: it gets an empty region, is
 * listed as unclassified and turns PASS to false. No time stamp is written, so an unchanged layout
 * gives the same text again.
 */
#include "AddressingMapGenerator.h"

#include "Core/JsonText.h"
#include "Parameters/ParameterLayout.h"

#include <juce_cryptography/juce_cryptography.h>

#include <map>
#include <set>

namespace orvane::performance::addressing
{
namespace
{
    // Host positions that mark the layout's two appended groups.
    constexpr int legacyPrefixCount = 1599;
    // Both marks are positions in the list, so they hold only while new parameters are added at
    // the end. A list of 1700 would report 101 appended after the first mark and 41 after this
    // one.
    constexpr int eqFrozenPrefixCount = 1659;

    // Sets the order of region_counts and also defines which regions are valid. A new region in
    // regionForId must be added here, or its ids are reported as unclassified.
    const juce::StringArray regionOrder { "OSC", "MIXER", "DELTA_FM", "ENV_MSEG", "FILTER", "MOD_MATRIX", "LFO",
                                          "ARP", "FX", "DELAY", "RORIZOROZ", "GLOBAL", "UI", "MACRO" };

    // Does the same for control types: one that buildRecords assigns but this list lacks makes the
    // validation fail.
    const juce::StringArray controlTypeOrder { "stepped_enum", "toggle", "stepped_int", "unipolar", "bipolar", "level_db" };

    // The texts hold UTF-8 bytes and are converted with fromUTF8 when written. The space after
    // each last escape is needed, because a hex escape would swallow a following hex digit. A
    // vector keeps the legend in this order, where a map would sort it.
    const std::vector<std::pair<const char*, const char*>> controlTypeLegend {
        { "toggle", "Bool \xe2\x80\x94 on/off." },
        { "stepped_enum", "Choice \xe2\x80\x94 N discrete detents." },
        { "stepped_int", "Int \xe2\x80\x94 integer detents across range." },
        { "bipolar", "Float, symmetric range (min=-max) \xe2\x80\x94 ring centre-out." },
        { "unipolar", "Float, one-directional (incl. asymmetric negative-min) \xe2\x80\x94 ring L->R." },
        { "level_db", "Override: dB level/threshold/drive \xe2\x80\x94 unipolar across true range, NOT centre-detented even though min<0." },
    };

    // Must have a key for each region in regionOrder; a region without one gets an empty family.
    const std::map<juce::String, juce::String> familyOfRegion {
        { "OSC", "Oscillator core" }, { "MIXER", "Mixer" },          { "DELTA_FM", "Delta and FM" },
        { "ENV_MSEG", "Amp envelope" }, { "FILTER", "Filter" },      { "MOD_MATRIX", "Mod matrix slot" },
        { "LFO", "LFO" },               { "ARP", "Arpeggiator" },    { "FX", "FX module" },
        { "DELAY", "Delay taps" },      { "RORIZOROZ", "FX lane" },  { "GLOBAL", "Global" },
        { "UI", "Visualisation" },      { "MACRO", "Macro" },
    };

    // The comparison respects case, which is why callers list both "OSC1_" and "osc1_".
    bool startsWithAny (const juce::String& id, std::initializer_list<const char*> prefixes)
    {
        for (const auto* prefix : prefixes)
            if (id.startsWith (prefix))
                return true;

        return false;
    }

    bool isAny (const juce::String& id, std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            if (id == name)
                return true;

        return false;
    }

    // "MOD" + 1..32 + "_", "LFO" + a number + "_": the number, or -1.
    int numberAfter (const juce::String& id, const char* prefix)
    {
        if (! id.startsWith (prefix))
            return -1;

        const auto rest = id.fromFirstOccurrenceOf (prefix, false, false);
        const auto underscore = rest.indexOfChar ('_');

        // Position 0 means no digits and a negative one no underscore; at most six digits are
        // taken, which keeps the number well inside an int. With the prefix "MOD", "MOD12_X" gives
        // 12, while "MODE_X" fails on the letter and gives -1.
        if (underscore <= 0 || underscore > 6 || ! rest.substring (0, underscore).containsOnly ("0123456789"))
            return -1;

        return rest.substring (0, underscore).getIntValue();
    }

    // A float as the layout's source would write it: "-1.f", "0.5f", "20000.f".
    juce::String floatLiteral (float value)
    {
        char text[32];
        // Seven significant digits hide the noise of widening a float: 0.1f is about 0.1000000015
        // as a double and still prints as 0.1.
        std::snprintf (text, sizeof (text), "%.7g", (double) value);
        juce::String literal (text);

        // A negative zero prints as "-0", which would make two spellings of the same value.
        if (literal == "-0")
            literal = "0";

        // "20000" has no point and becomes "20000.f", "0.5" becomes "0.5f", and an exponent form
        // such as "1e-05" takes a plain "f".
        return literal + (literal.containsAnyOf (".e") ? "f" : ".f");
    }

    // Finds the name by comparing the contents of the lists, not the parameter's id, so of two
    // equal lists the one named first wins. A list that matches none is given as its index range:
    // three choices become "0..2".
    juce::String choiceListName (const juce::StringArray& choices)
    {
        // Built once on the first call and kept, so the pointers below stay valid and later
        // parameters don't rebuild the lists.
        static const auto lists = params::SharedChoiceLists::build();
        const std::pair<const char*, const juce::StringArray*> named[] {
            { "syncChoices", &lists.syncChoices },         { "filterChoices", &lists.filterChoices },
            { "qualityChoices", &lists.qualityChoices },   { "filterCharacterChoices", &lists.filterCharacterChoices },
            { "lfoShapeChoices", &lists.lfoShapeChoices }, { "arpModeChoices", &lists.arpModeChoices },
            { "distAlgos", &lists.distAlgos },             { "modSrcChoices", &lists.modSrcChoices },
            { "modDstChoices", &lists.modDstChoices },     { "engineChoices", &lists.engineChoices },
            { "sampleModes", &lists.sampleModes },         { "warpModes", &lists.warpModes },
            { "mutateModes", &lists.mutateModes },         { "wtQualityModes", &lists.wtQualityModes },
        };

        for (const auto& [name, list] : named)
            if (*list == choices)
                return name;

        return "0.." + juce::String (choices.size() - 1);
    }

    // Decided by id because the range can't tell: a drive from -24 to 24 would otherwise pass for
    // bipolar. A new level parameter has to be added here by name or suffix.
    bool isLevelDb (const juce::String& id)
    {
        if (id == "MASTER_LEVEL")
            return true;

        if (! id.startsWith ("rorizoroz_"))
            return false;

        for (const auto* suffix : { "_dyn_ceiling", "_dyn_drive", "_dyn_makeup", "_dyn_output", "_dyn_threshold",
                                    "_oeq_output" })
            if (id.endsWith (suffix))
                return true;

        // The band thresholds end in "_dyn_thresh", which the suffix "_dyn_threshold" above does
        // not match, so they need a check of their own for bands 1 to 6.
        for (int band = 1; band <= 6; ++band)
            if (id.endsWith ("_oeq_b" + juce::String (band) + "_dyn_thresh"))
                return true;

        return false;
    }

    // Expects the region that regionForId gave for the same id. That is what guarantees a valid
    // number in the MOD_MATRIX and LFO branches, where numberAfter is not checked for -1 again.
    juce::String scopeFor (const juce::String& id, const juce::String& region)
    {
        // The lane is the text between the prefix and the next underscore, so
        // "rorizoroz_2_dyn_drive" gives "rorizoroz_lane2".
        if (region == "RORIZOROZ")
            return "rorizoroz_lane" + id.fromFirstOccurrenceOf ("rorizoroz_", false, false).upToFirstOccurrenceOf ("_", false, false);

        if (startsWithAny (id, { "OSC1_", "osc1_" }))
            return "osc1";

        if (startsWithAny (id, { "OSC2_", "osc2_" }))
            return "osc2";

        if (region == "MOD_MATRIX")
            return "mod_slot" + juce::String (numberAfter (id, "MOD"));

        if (region == "LFO")
            return "lfo" + juce::String (numberAfter (id, "LFO"));

        if (region == "ARP" && id.containsChar ('_'))
        {
            // Only an id that ends in an underscore and digits belongs to a step; other ARP ids
            // fall through to "global". Ids that begin with "arpStep" are shifted by one, so
            // "arpStepX_0" and "ARP_X_1" both give "arp_step1".
            const auto index = id.fromLastOccurrenceOf ("_", false, false);

            if (index.isNotEmpty() && index.containsOnly ("0123456789"))
                return "arp_step" + juce::String (index.getIntValue() + (id.startsWith ("arpStep") ? 1 : 0));
        }

        return "global";
    }

    juce::String roleFor (const juce::String& region)
    {
        if (region == "UI")
            return "visual-only;ui-only";

        if (region == "MACRO")
            return "modulation-critical;performance-control";

        if (region == "MOD_MATRIX" || region == "LFO")
            return "modulation-critical";

        if (region == "FX" || region == "DELAY" || region == "RORIZOROZ")
            return "audio-critical;fx";

        // Also what an empty region gets, so an unclassified id still carries a role.
        return "audio-critical";
    }

    // Strings pass through here on their way into the document, so quotes and special characters
    // are escaped in one place. Numbers and true or false are written without it.
    juce::String quoted (const juce::String& text)
    {
        return json::toSingleLineText (juce::var (text));
    }

    // Writes the document line by line with two-space indent and CR LF line ends.
    class Writer
    {
    public:
        void line (int depth, const juce::String& text) { out << juce::String::repeatedString ("  ", depth) << text << "\r\n"; }

        // Members of one object: "name": value, commas between.
        void members (int depth, const std::vector<std::pair<juce::String, juce::String>>& values)
        {
            // The values must already be JSON text, since only the names are quoted here. The last
            // member gets no comma, because JSON doesn't allow one there.
            for (size_t i = 0; i < values.size(); ++i)
                line (depth, quoted (values[i].first) + ": " + values[i].second + (i + 1 < values.size() ? "," : ""));
        }

        juce::String text() const { return out.toString(); }

    private:
        juce::MemoryOutputStream out;
    };

    // An empty list gives "[]", the normal result for the two id lists in the validation block.
    juce::String stringArrayText (const juce::StringArray& items)
    {
        juce::StringArray quotedItems;

        for (const auto& item : items)
            quotedItems.add (quoted (item));

        return "[" + quotedItems.joinIntoString (", ") + "]";
    }
} // namespace

// The first rule that fits wins, so their order is part of the result and a narrow prefix has to
// stand before a wider one.
juce::String regionForId (const juce::String& id)
{
    if (id.startsWith ("rorizoroz_"))
        return "RORIZOROZ";

    // The slot must lie in 1 to 32: "MOD33_X" goes on past this rule, fits none of the later ones
    // and ends up unclassified.
    if (const auto slot = numberAfter (id, "MOD"); slot >= 1 && slot <= 32)
        return "MOD_MATRIX";

    if (startsWithAny (id, { "OSC1_", "OSC2_", "osc1_", "osc2_" }))
        return "OSC";

    if (numberAfter (id, "LFO") >= 0)
        return "LFO";

    if (startsWithAny (id, { "ARP_", "arpStep" }))
        return "ARP";

    // Has to come before the FX rule, whose "DELAY_" prefix would also match these ids.
    if (id.startsWith ("DELAY_TAP_"))
        return "DELAY";

    if (startsWithAny (id, { "DIST_", "EQ_", "DELAY_", "REVERB_", "CHORUS_", "PHASER_", "PARALLAX_", "FRACTURE_", "PRISM_" }))
        return "FX";

    // No underscore follows the prefix, so a numbered name such as "FILTER2_X" belongs here too.
    if (id.startsWith ("FILTER") || id == "KEYTRACK")
        return "FILTER";

    if (isAny (id, { "ATTACK", "DECAY", "SUSTAIN", "RELEASE", "MSEG_TIME_SCALE" }) || id.startsWith ("AMP_"))
        return "ENV_MSEG";

    if (startsWithAny (id, { "FM_", "DELTA_" }) || isAny (id, { "SYNC_MODE", "SYNC_AMOUNT" }))
        return "DELTA_FM";

    // These are whole names. "OSC_SYNC" gets this far because the oscillator rule asks for a 1 or
    // 2 after "OSC".
    if (isAny (id, { "SUB_WAVE", "SUB_LEVEL", "NOISE_LEVEL", "NOISE_COLOR", "MIX", "PAN", "OSC_SYNC" }))
        return "MIXER";

    if (isAny (id, { "VOICES", "GLIDE_TIME", "MASTER_LEVEL", "OVERSAMPLING", "GLOBAL_WT_QUALITY" }))
        return "GLOBAL";

    for (int macro = 1; macro <= 8; ++macro)
        if (id == "MACRO" + juce::String (macro))
            return "MACRO";

    if (isAny (id, { "ADVANCED_VISUALIZATION", "VISUALIZATION_MODE" }))
        return "UI";

    // An empty region is not in regionOrder, which is how the generator recognises an id without a
    // rule.
    return {};
}

// Makes one record per parameter, in list order. The records hold strings of their own, so nothing
// in them refers to the list once it is gone.
std::vector<GeneratedRecord> buildRecords()
{
    const auto list = params::createParameterList();
    std::vector<GeneratedRecord> records;
    records.reserve (list.size());

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& parameter = *list[i];
        GeneratedRecord record;
        record.id = parameter.getParameterID();
        // The argument is the maximum length; it is set high so that names are not cut short.
        record.display = parameter.getName (1024);
        record.region = regionForId (record.id);
        record.scope = scopeFor (record.id, record.region);
        record.family = familyOfRegion.count (record.region) > 0 ? familyOfRegion.at (record.region) : juce::String();
        record.role = roleFor (record.region);
        // Despite the field's name this is the parameter's position in the list, counted from 1.
        record.sourceLine = juce::String ((int) i + 1);

        // The default is stored normalised from 0 to 1, so it is turned back into the parameter's
        // own units: 0.5 on a linear range of -12 to 12 becomes 0 and is written as "0.f".
        const auto defaultValue = parameter.convertFrom0to1 (parameter.getDefaultValue());

        // The parameter's class decides the type, and whatever is not a bool, choice or int is
        // treated as a float. A bool leaves rangeOrChoices empty.
        if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        {
            record.type = "Bool";
            record.controlType = "toggle";
            record.defaultText = defaultValue >= 0.5f ? "true" : "false";
        }
        else if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        {
            record.type = "Choice";
            record.controlType = "stepped_enum";
            record.rangeOrChoices = choiceListName (choice->choices);
            // The default of a choice is written as its index, not as the text of the entry.
            record.defaultText = juce::String (juce::roundToInt (defaultValue));
        }
        else if (const auto* integer = dynamic_cast<const juce::AudioParameterInt*> (&parameter))
        {
            record.type = "Int";
            record.controlType = "stepped_int";
            record.rangeOrChoices = juce::String (integer->getRange().getStart()) + ".." + juce::String (integer->getRange().getEnd());
            record.defaultText = juce::String (juce::roundToInt (defaultValue));
        }
        else
        {
            const auto& range = parameter.getNormalisableRange();
            record.type = "Float";
            // The level check comes first so that it overrides the range. After that -12 to 12 is
            // bipolar, while -60 to 12 and 0 to 1 are unipolar; the test for zero keeps an empty 0
            // to 0 range from counting as symmetric.
            record.controlType = isLevelDb (record.id) ? "level_db"
                                 : (range.start != 0.0f && range.start == -range.end) ? "bipolar"
                                                                                     : "unipolar";
            record.rangeOrChoices = floatLiteral (range.start) + ".." + floatLiteral (range.end);
            record.defaultText = floatLiteral (defaultValue);
        }

        records.push_back (std::move (record));
    }

    return records;
}

juce::String generateAddressingMapText()
{
    const auto records = buildRecords();

    juce::StringArray ids, unclassified, unknownControlTypes;
    std::set<juce::String> seen;
    int duplicates = 0;
    std::map<juce::String, int> regionCounts, controlTypeCounts;

    for (const auto& record : records)
    {
        ids.add (record.id);
        // insert reports false for an id already seen, so an id used three times counts as two
        // duplicates.
        duplicates += seen.insert (record.id).second ? 0 : 1;

        if (! regionOrder.contains (record.region))
            unclassified.add (record.id);

        if (! controlTypeOrder.contains (record.controlType))
            unknownControlTypes.add (record.id);

        // Unclassified ids are counted under the empty name, but that count is never written,
        // because the output walks regionOrder only.
        ++regionCounts[record.region];
        ++controlTypeCounts[record.controlType];
    }

    const auto count = (int) records.size();
    const auto idListBytes = ids.joinIntoString ("\n").toStdString();
    // The digest covers the ids joined by line feeds, in order. Renaming, adding or moving a
    // parameter changes it; a new range or default does not.
    const auto idDigest = juce::SHA256 (idListBytes.data(), idListBytes.size()).toHexString();
    // A failed check only changes the flag; the whole document is still written, with the
    // offending ids named beside it.
    const auto pass = count == params::totalParameterCount && unclassified.isEmpty() && unknownControlTypes.isEmpty()
                      && duplicates == 0;

    const auto number = [] (int value) { return juce::String (value); };
    const auto countsObject = [] (Writer& writer, const juce::StringArray& order, std::map<juce::String, int>& counts)
    {
        std::vector<std::pair<juce::String, juce::String>> values;

        // Looking a name up with [] adds a zero when it is absent, so a region without parameters
        // is still listed as 0. That is also why the map is not passed as const.
        for (const auto& name : order)
            values.emplace_back (name, juce::String (counts[name]));

        writer.members (2, values);
    };

    Writer writer;
    writer.line (0, "{");

    writer.line (1, quoted ("_meta") + ": {");
    writer.members (2, { { "generator", quoted ("ORVANE addressing map generator (scripts/generate-addressing-map.sh)") },
                         { "source", quoted ("orvane::params::createParameterList, registration order") },
                         { "source_id_sha256", quoted (idDigest) },
                         { "parameter_count", number (count) },
                         { "legacy_prefix_count", number (juce::jmin (count, legacyPrefixCount)) },
                         { "appended_count", number (juce::jmax (0, count - legacyPrefixCount)) } });
    writer.line (1, "},");

    writer.line (1, quoted ("validation") + ": {");
    // Both pairs of counts are clamped, so a list shorter than a mark reports its own length as
    // the prefix and 0 as appended.
    writer.members (2, { { "expected_count_postimplementation", number (params::totalParameterCount) },
                         { "unclassified_region_ids", stringArrayText (unclassified) },
                         { "unknown_control_type_ids", stringArrayText (unknownControlTypes) },
                         { "duplicate_ids", number (duplicates) },
                         { "source_id_count", number (count) },
                         { "legacy_prefix_count", number (juce::jmin (count, legacyPrefixCount)) },
                         { "appended_count", number (juce::jmax (0, count - legacyPrefixCount)) },
                         { "PASS", pass ? "true" : "false" },
                         { "orvane_eq_c1_frozen_prefix_count", number (juce::jmin (count, eqFrozenPrefixCount)) },
                         { "orvane_eq_c1_appended_count", number (juce::jmax (0, count - eqFrozenPrefixCount)) } });
    writer.line (1, "},");

    writer.line (1, quoted ("region_counts") + ": {");
    countsObject (writer, regionOrder, regionCounts);
    writer.line (1, "},");

    writer.line (1, quoted ("control_type_counts") + ": {");
    countsObject (writer, controlTypeOrder, controlTypeCounts);
    writer.line (1, "},");

    writer.line (1, quoted ("control_type_legend") + ": {");
    {
        std::vector<std::pair<juce::String, juce::String>> legend;

        for (const auto& [type, text] : controlTypeLegend)
            legend.emplace_back (type, quoted (juce::String::fromUTF8 (text)));

        writer.members (2, legend);
    }
    writer.line (1, "},");

    writer.line (1, quoted ("parameters") + ": [");

    for (size_t i = 0; i < records.size(); ++i)
    {
        const auto& r = records[i];
        writer.line (2, "{");
        // The default is written as a string even for numbers, since a form like "0.5f" is not a
        // valid JSON number.
        writer.members (3, { { "id", quoted (r.id) },
                             { "display", quoted (r.display) },
                             { "region", quoted (r.region) },
                             { "scope", quoted (r.scope) },
                             { "family", quoted (r.family) },
                             { "type", quoted (r.type) },
                             { "control_type", quoted (r.controlType) },
                             { "range_or_choices", quoted (r.rangeOrChoices) },
                             { "default", quoted (r.defaultText) },
                             { "role", quoted (r.role) },
                             { "source_line", quoted (r.sourceLine) } });
        writer.line (2, i + 1 < records.size() ? "}," : "}");
    }

    writer.line (1, "]");
    writer.line (0, "}");
    return writer.text();
}

} // namespace orvane::performance::addressing
