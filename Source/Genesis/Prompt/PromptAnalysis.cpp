/*
 * Turns a raw prompt into the PromptAnalysis the planners read. analyzePrompt mends the text once
 * and derives the redacted copy, the hash and the parse from that same string, so the three cannot
 * disagree about its characters. The parse is copied field by field, and the variation axes come
 * last because they are computed from the copied targets.
 */
#include "PromptAnalysis.h"

#include "Core/Utf8Text.h"
#include "Genesis/Prompt/PromptParse.h"
#include "Platform/FileAccess.h"

namespace orvane::intent
{

namespace
{
// Digits are counted over the whole token, not as a run: "a1b2c3d4" holds four and is hidden,
// while "808" holds three and stays.
bool looksPrivate (const juce::String& token)
{
    const auto lower = token.toLowerCase();
    if (lower.startsWith ("http://") || lower.startsWith ("https://") || lower.startsWith ("www.") || token.containsChar ('@'))
        return true;

    auto digits = 0;
    for (auto c : token)
        if (c >= '0' && c <= '9' && ++digits >= 4)
            return true;
    return false;
}

bool isTokenSeparator (juce::juce_wchar c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

juce::String redactPromptText (const juce::String& prompt)
{
    const auto kept = prompt.trim().substring (0, maxRedactedPromptCharacters);

    juce::StringArray tokens;
    juce::String token;
    for (auto c : kept)
    {
        if (isTokenSeparator (c))
        {
            // Back-to-back separators add empty tokens, which keeps a run of blanks at its length
            // after joining.
            tokens.add (token);
            token.clear();
        }
        else
        {
            token += c;
        }
    }
    // The last token has no separator behind it, so it is added here; an empty prompt gives one
    // empty token and thus an empty result.
    tokens.add (token);

    for (auto& t : tokens)
        if (looksPrivate (t))
            t = "[redacted]";
    return tokens.joinIntoString (" ");
}

juce::StringArray variationAxesOf (const PromptAnalysis& analysis)
{
    juce::StringArray axes { "Tone" };
    axes.add (analysis.movement > 0.45f ? "Motion" : "Shape");
    if (analysis.aggression > 0.35f)
        axes.add ("Drive");
    if (analysis.width > 0.58f)
        axes.add ("Width");
    if (analysis.wetness > 0.4f)
        axes.add ("Space");
    return axes;
}

PromptAnalysis analyzePrompt (const juce::String& received)
{
    // The redaction, the parse and the hash walk the prompt's characters: ill-formed UTF-8
    // bytes are mended first (a well-formed prompt is taken exactly as received).
    const auto prompt = orvane::text::sanitised (received);
    PromptAnalysis analysis;
    analysis.redactedPrompt = redactPromptText (prompt);
    analysis.promptHash = orvane::platform::makeSha256Tag (prompt);

    const auto parse = parsePrompt (prompt);
    analysis.soundType = parse.soundType;
    analysis.namedRoles = parse.namedRoles;
    analysis.genreContext = parse.genreContext;
    analysis.descriptors = parse.descriptors;
    analysis.performanceDescriptors = parse.performanceDescriptors;
    analysis.fxDescriptors = parse.fxDescriptors;
    analysis.fallbackNotes = parse.fallbackNotes;
    analysis.canonicalIntents = parse.canonicalIntents;
    // Values other than poly and chordal become mono, so no other code reaches the cast.
    analysis.polyphony = parse.polyphony == voicingPoly || parse.polyphony == voicingChordal ? (Voicing) parse.polyphony : voicingMono;

    analysis.brightness = parse.brightness;
    analysis.movement = parse.movement;
    analysis.bassEnergy = parse.bassEnergy;
    analysis.noisiness = parse.noisiness;
    analysis.width = parse.width;
    analysis.aggression = parse.aggression;
    analysis.warmth = parse.warmth;
    analysis.wetness = parse.wetness;
    analysis.pluckiness = parse.pluckiness;
    analysis.sustain = parse.sustain;
    analysis.analog = parse.analog;
    analysis.digital = parse.digital;
    analysis.metallic = parse.metallic;
    analysis.formant = parse.formant;

    if (analysis.descriptors.isEmpty())
        analysis.descriptors.add ("generated");

    // Has to follow the copy above: on the default targets, movement 0.5 would give "Motion" and
    // aggression 0.5 would give "Drive" whatever the prompt said.
    analysis.variationAxes = variationAxesOf (analysis);
    return analysis;
}

} // namespace orvane::intent
