/*
 * Turns the plans and candidates of a run into the words, colours and glyph numbers shown for
 * them. displayName tries its sources in turn, passing each text through laneNameFromLabel and
 * taking the first answer that is not empty. shortLabel looks for a lane in that name, and the
 * tooltip and focus texts are put together from these results. variationAxis is the last resort
 * when no text gives a name. Nothing is cached, so an answer follows the referenced arrays as they
 * stand at the call.
 */
#include "GenesisCandidateNaming.h"

#include <array>

namespace orvane::intent
{
namespace
{
    constexpr int axisCount = 6;

    bool isTokenSeparator (juce::juce_wchar c)
    {
        return c == ' ' || c == '-' || c == '_' || c == '/' || c == '|';
    }

    bool opensQuotedRun (juce::juce_wchar c)
    {
        return juce::String ("\"'()[]{}").containsChar (c);
    }

    /** Words split at the separators, a quoted run (up to the same character again, or the
        end) staying inside its word with its quote characters.
    */
    juce::StringArray splitLabelTokens (const juce::String& text)
    {
        // A separator inside a quoted run is kept: "warm pad" lead gives two tokens, "warm pad"
        // with its quotes and lead. Empty tokens are not added, so a row of separators such as " -
        // " splits just once.
        juce::StringArray tokens;
        juce::String token;
        juce::juce_wchar quote = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (quote != 0)
            {
                token += c;

                if (c == quote)
                    quote = 0;
            }
            else if (isTokenSeparator (c))
            {
                if (token.isNotEmpty())
                    tokens.add (token);

                token.clear();
            }
            else
            {
                if (opensQuotedRun (c))
                    quote = c;

                token += c;
            }
        }

        if (token.isNotEmpty())
            tokens.add (token);

        return tokens;
    }
} // namespace

//==============================================================================
juce::String readJsonTextProperty (const juce::String& jsonText, const juce::String& propertyName)
{
    const auto text = jsonText.trim();

    if (text.isEmpty())
        return {};

    juce::var parsed;

    // Broken JSON ends here as an empty text, which callers treat as "no name given". The property
    // name itself must not be empty, because juce::Identifier requires one.
    if (juce::JSON::parse (text, parsed).failed() || ! parsed.isObject())
        return {};

    return parsed.getProperty (juce::Identifier (propertyName), {}).toString();
}

juce::String variationAxisShortLabel (int axis)
{
    static constexpr std::array<const char*, axisCount> labels { "Core", "Body", "Motion", "Space", "Play", "Edge" };
    return juce::isPositiveAndBelow (axis, axisCount) ? juce::String (labels[(size_t) axis]) : juce::String ("Variant");
}

int variationAxisFromReportId (const juce::String& reportId)
{
    // The search starts at 1 because axis 0 is also the answer for no match, so its own id needs
    // no comparison.
    for (int axis = 1; axis < axisCount; ++axis)
        if (reportId == variationLaneName (axis))
            return axis;

    return 0;
}

juce::Colour variationAxisAccentColour (int axis)
{
    static constexpr std::array<juce::uint32, axisCount> colours { 0xff14c7e6, 0xffffb34a, 0xff3ba7ff,
                                                                   0xffb66bff, 0xff42e6a4, 0xffff6a3d };
    return juce::Colour (juce::isPositiveAndBelow (axis, axisCount) ? colours[(size_t) axis] : colours[0]);
}

juce::String laneNameFromLabel (const juce::String& label)
{
    auto text = label.trim();

    if (text.isEmpty())
        return {};

    // The part after the first slash is dropped before the lanes are searched, so a lane named
    // there is not found. A text starting with a slash becomes empty.
    if (text.containsChar ('/'))
        text = text.upToFirstOccurrenceOf ("/", false, false).trim();

    // The longest filler goes first: removing "Candidate" before "Intent Candidate" would leave a
    // stray "Intent" to be taken as the first word. Case is ignored.
    for (const auto* filler : { "Intent Candidate", "Genesis", "Candidate" })
        text = text.replace (filler, "", true);

    text = text.trim();

    // A known lane wins over the first two words wherever it stands in the text; if the text holds
    // two lanes, the lower axis is returned.
    for (int axis = 0; axis < axisCount; ++axis)
        if (const auto lane = variationLaneDisplayLabel (axis); text.containsIgnoreCase (lane))
            return lane;

    const auto tokens = splitLabelTokens (text);

    if (tokens.isEmpty())
        return {};

    if (tokens.size() == 1)
        return tokens[0].trim();

    return (tokens[0] + " " + tokens[1]).trim();
}

juce::String humaniseToken (const juce::String& token)
{
    const auto text = token.replaceCharacters ("_-", "  ").trim();
    juce::StringArray words;

    // Neighbouring separators produce empty tokens, which are skipped so that "warm__pad" gives
    // "Warm Pad" with one space.
    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
        if (word.isNotEmpty())
            words.add (word.substring (0, 1).toUpperCase() + word.substring (1).toLowerCase());

    return words.joinIntoString (" ");
}

int candidateGlyphKind (int soundRole, int tile)
{
    using Row = std::array<int, 4>;
    static constexpr Row bass { 5, 8, 0, 11 }, melodic { 0, 9, 7, 14 }, effect { 10, 12, 4, 9 }, ambient { 7, 12, 3, 11 };
    // Indexed by GenesisSoundRole: bass, lead, pad, pluck, keys, arp, drone, fx, riser, texture, stab.
    static constexpr std::array<const Row*, 11> rows { &bass, &melodic, &ambient, &melodic, &melodic, &ambient,
                                                       &ambient, &effect, &effect, &ambient, &ambient };

    if (! juce::isPositiveAndBelow (soundRole, (int) rows.size()) || ! juce::isPositiveAndBelow (tile, 4))
        return 14;

    // Role 3 (pluck) uses the melodic row, so its tile 2 gives kind 7. A new role needs its entry
    // at the matching position in the rows.
    return (*rows[(size_t) soundRole])[(size_t) tile];
}

//==============================================================================
int CandidateNaming::variationAxis (int index) const
{
    if (index < 0)
        return 0;

    // The plan answers before the candidate list is looked at, so its report is parsed only for an
    // index that has no plan. The plan's number is passed on unchecked; the label and colour
    // lookups handle values outside 0..5.
    if (index < plans.size())
        return plans.getReference (index).variationAxis;

    if (index >= candidates.size())
        return 0;

    return variationAxisFromReportId (readJsonTextProperty (candidates.getReference (index).reportJson, "variationAxis"));
}

juce::String CandidateNaming::displayName (int index) const
{
    if (! juce::isPositiveAndBelow (index, candidates.size()))
        return "Candidate " + juce::String (index + 1);

    if (index < plans.size())
        if (auto lane = laneNameFromLabel (plans.getReference (index).variationName); lane.isNotEmpty())
            return lane;

    const auto& candidate = candidates.getReference (index);

    // A label made up of filler alone comes back empty and lets the next source try, so "Genesis
    // Candidate" in the report still falls through to the preset name.
    for (const auto& label : { readJsonTextProperty (candidate.reportJson, "variationName"), candidate.presetInfo.name })
        if (auto lane = laneNameFromLabel (label); lane.isNotEmpty())
            return lane;

    return variationAxisShortLabel (variationAxis (index));
}

juce::String CandidateNaming::shortLabel (int index) const
{
    const auto name = displayName (index);

    // The lane in the visible name is preferred to the axis number, so that the short label agrees
    // with the name beside it even if the two sources differ.
    for (int axis = 0; axis < axisCount; ++axis)
        if (name.containsIgnoreCase (variationLaneDisplayLabel (axis)))
            return variationAxisShortLabel (axis);

    return variationAxisShortLabel (variationAxis (index));
}

juce::String CandidateNaming::tooltip (int index) const
{
    if (! juce::isPositiveAndBelow (index, candidates.size()))
        return {};

    const auto name = displayName (index);
    auto text = "Candidate " + juce::String (index + 1) + " - " + name;

    if (const auto label = shortLabel (index); label.isNotEmpty())
        text << " (" << label << ")";

    const auto& presetName = candidates.getReference (index).presetInfo.name;

    // Ignoring case, a preset name that contains the display name would only repeat it, so the
    // second line is left out.
    if (presetName.isNotEmpty() && name.isNotEmpty() && ! presetName.containsIgnoreCase (name))
        text << "\n" << presetName;

    return text;
}

juce::String CandidateNaming::focusedLabel (int hoveredIndex, int previewIndex, int currentIndex) const
{
    const auto index = hoveredIndex >= 0 ? hoveredIndex : previewIndex;

    if (index < 0 || index >= candidates.size())
        return {};

    const auto n = juce::String (index + 1);
    const auto name = displayName (index);

    // The accepted candidate is called Current only while previewIndex is exactly -1. With current
    // 1 and preview 2, hovering tile 1 gives "Candidate 2: ...", and leaving the tiles gives
    // "Preview 3: ...".
    if (index == currentIndex && previewIndex == -1)
        return "Current " + n + ": " + name;

    if (index == previewIndex)
        return "Preview " + n + ": " + name + " - not Current";

    return "Candidate " + n + ": " + name;
}

} // namespace orvane::intent
