/*
 * Translates integers into fixed words by using the value as an index into a small table. Each
 * table's order must therefore follow its enum in the header: inserting or moving a word changes
 * what existing numbers mean. Most functions share wordOf and its fallback, while the outcome and
 * filter functions treat values outside the table in their own way.
 */
#include "GenesisVocabulary.h"

#include <array>

namespace orvane::intent
{

namespace
{
/** The word at value, or the default word when value is outside the table. */
template <size_t count>
juce::String wordOf (const std::array<const char*, count>& words, std::int32_t value, size_t defaultIndex)
{
    // defaultIndex is not checked and must lie below count. With three words and default 0, value
    // 2 gives the third word and 3 or -1 the first.
    const auto index = value >= 0 && (size_t) value < count ? (size_t) value : defaultIndex;
    return words[index];
}
} // namespace

juce::String seedModeName (std::int32_t value)
{
    return wordOf (std::array<const char*, 3> { "CreateFromInit", "VariationOfCurrent", "RetrievalSeed" }, value, 0);
}

juce::String transformTaskTypeName (std::int32_t value)
{
    return wordOf (std::array<const char*, 7> { "None", "AtomicCleanup", "ParameterDelta", "FxDelta", "CreativeBroad",
                                                "UnknownNoMutation", "NewSoundInTransform" },
                   value, 0);
}

juce::String userOutcomeKindName (std::int32_t value)
{
    // Catches outcomeHardSafetyFailure (6) and unknown values before the table is reached;
    // otherwise the fallback index 0 would report them as "Success".
    if (value < 0 || value > 5)
        return "HardSafetyFailure";
    return wordOf (std::array<const char*, 6> { "Success", "PartialSuccess", "CleanupSuccess", "SafeNoMutation", "SuggestCreate",
                                                "PreviewRestored" },
                   value, 0);
}

juce::String genesisSoundRoleName (std::int32_t value)
{
    // The fallback here is "texture" (index 9), not the first word, so an unknown role such as 11
    // does not turn into a bass.
    return wordOf (std::array<const char*, 11> { "bass", "lead", "pad", "pluck", "keys", "arp", "drone", "fx", "riser", "texture", "stab" },
                   value, roleTexture);
}

juce::String voicingName (std::int32_t value)
{
    return wordOf (std::array<const char*, 3> { "mono", "poly", "chordal" }, value, 0);
}

juce::String variationLaneName (std::int32_t value)
{
    return wordOf (std::array<const char*, 6> { "SafeCore", "HarmonicBody", "MotionMatrix", "FXDepth", "PerformanceShape",
                                                "ExperimentalEdge" },
                   value, 0);
}

juce::String variationLaneDisplayLabel (std::int32_t value)
{
    // Indexed by the same lanes as variationLaneName, so both tables must stay in step: lane 1 is
    // stored as "HarmonicBody" and shown as "Richer Body".
    return wordOf (std::array<const char*, 6> { "Safe Core", "Richer Body", "Living Motion", "Polished Space", "Playable Shape",
                                                "Character Edge" },
                   value, 0);
}

juce::String filterCoreModelToken (int typeIndex)
{
    // Position is the filter type value, and "morph" has to stay at index 8 to agree with
    // filterCoreMorphModel.
    static constexpr std::array<const char*, 13> tokens { "lp24_ladder", "lp12", "hp12", "bp12", "notch", "peak", "formant",
                                                          "comb", "morph", "vowel", "phase", "sem", "varislope_lpf" };
    return typeIndex >= 0 && typeIndex < (int) tokens.size() ? juce::String (tokens[(size_t) typeIndex]) : juce::String();
}

juce::var stringArrayToVar (const juce::StringArray& texts)
{
    juce::Array<juce::var> items;
    items.ensureStorageAllocated (texts.size());
    for (const auto& text : texts)
        items.add (text);
    return items;
}

} // namespace orvane::intent
