/*
 * Creates JUCE parameters and appends them to a caller's list, which owns them through unique_ptr.
 * Float and int parameters get their value texts from a unit looked up by id and range, so a host
 * shows and parses values in the same unit. The range helpers supply the mapping between a host's
 * 0 to 1 proportion and the value. SharedChoiceLists::build makes choice names that several
 * families can pass to addChoice.
 */
#include "ParameterFactories.h"

#include "ModulationTables.h"
#include "ParameterValueText.h"

#include <cmath>

namespace orvane::params
{

namespace
{
juce::String limitedTo (const juce::String& text, int maximumLength)
{
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

/** The value texts a host shows and reads back, in the unit of the parameter. */
juce::AudioParameterFloatAttributes floatTexts (const juce::String& id, const juce::NormalisableRange<float>& range)
{
    // The unit is captured by value because the callbacks outlive this call and its reference
    // arguments.
    const auto unit = unitOfParameter (id, range.start, range.end);
    return juce::AudioParameterFloatAttributes {}
        .withStringFromValueFunction ([unit] (float value, int maximumLength) { return limitedTo (valueToText (unit, value), maximumLength); })
        .withValueFromStringFunction ([unit] (const juce::String& text) { return textToValue (unit, text); });
}

juce::AudioParameterIntAttributes intTexts (const juce::String& id, int minimum, int maximum)
{
    // The unit functions work on floats, so parsed text is rounded: 3.6 becomes 4 rather than
    // being cut to 3.
    const auto unit = unitOfParameter (id, (float) minimum, (float) maximum);
    return juce::AudioParameterIntAttributes {}
        .withStringFromValueFunction ([unit] (int value, int maximumLength) { return limitedTo (valueToText (unit, (float) value), maximumLength); })
        .withValueFromStringFunction ([unit] (const juce::String& text) { return juce::roundToInt (textToValue (unit, text)); });
}
} // namespace

juce::NormalisableRange<float> steppedRange (float minimum, float maximum, float step)
{
    return { minimum, maximum, step, 1.0f, false };
}

juce::NormalisableRange<float> skewedRange (float minimum, float maximum, float step, float skew)
{
    // A skew below 1 gives the low end more travel: 0 to 100 with skew 0.5 reads 25 at the middle,
    // as 0.5^(1/0.5) is 0.25.
    return { minimum, maximum, step, skew, false };
}

juce::NormalisableRange<float> centredRange (float minimum, float maximum, float step, float centre)
{
    juce::NormalisableRange<float> range { minimum, maximum, step, 1.0f, false };
    // Works out the skew as log(0.5) / log((centre - minimum) / (maximum - minimum)); for 0 to 100
    // with centre 25 that is 0.5. The centre must lie strictly between the ends.
    range.setSkewForCentre (centre);
    return range;
}

juce::NormalisableRange<float> logarithmicRange (float minimum, float maximum)
{
    // With a zero minimum or equal ends, the divisions in the mappings below would have a zero
    // divisor.
    jassert (minimum > 0.0f && maximum > minimum);

    return { minimum, maximum,
             [] (float start, float end, float proportion)
             {
                 // From 20 to 20000 the middle gives 20 * 1000^0.5, about 632.
                 return start * std::pow (end / start, juce::jlimit (0.0f, 1.0f, proportion));
             },
             [] (float start, float end, float value)
             {
                 // The inverse of the mapping above: 632.5 gives log(31.6) / log(1000), about 0.5.
                 // Limiting the value first keeps the result within 0 to 1.
                 return std::log (juce::jlimit (start, end, value) / start) / std::log (end / start);
             },
             nullptr };
}

void addPlainFloat (ParameterList& list, const juce::String& id, const juce::String& name,
                    float minimum, float maximum, float defaultValue)
{
    // The range the framework's minimum-maximum constructor makes, with the value texts.
    const juce::NormalisableRange<float> range { minimum, maximum, 0.01f };
    list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range,
                                                                 defaultValue, floatTexts (id, range)));
}

void addFloat (ParameterList& list, const juce::String& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue)
{
    // Made before the call below, which moves the range away; the order in which arguments are
    // evaluated is not fixed.
    const auto texts = floatTexts (id, range);
    list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name,
                                                                 std::move (range), defaultValue, texts));
}

void addChoice (ParameterList& list, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices, int defaultIndex)
{
    // The host sees an index as a fraction of the list: index 2 of eight choices is 2/7. A ninth
    // choice would make it 2/8, so recorded automation could land on a different entry.
    jassert (juce::isPositiveAndBelow (defaultIndex, choices.size()));
    list.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name,
                                                                  choices, defaultIndex,
                                                                  juce::AudioParameterChoiceAttributes {}));
}

void addBool (ParameterList& list, const juce::String& id, const juce::String& name, bool defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue));
}

void addInt (ParameterList& list, const juce::String& id, const juce::String& name,
             int minimum, int maximum, int defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 0 }, name,
                                                               minimum, maximum, defaultValue,
                                                               intTexts (id, minimum, maximum)));
}

SharedChoiceLists SharedChoiceLists::build()
{
    SharedChoiceLists lists;
    // Parameters hold an index into these lists, so the order of entries gives a stored value its
    // meaning: index 2 here is "1 Bar".
    lists.syncChoices = { "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2D", "1/2T", "1/4", "1/4D", "1/4T",
                          "1/8", "1/8D", "1/8T", "1/16", "1/16D", "1/16T", "1/32" };
    lists.filterChoices = { "LP24 Ladder", "LP12", "HP12", "BP12", "Notch", "Peak", "Formant", "Comb",
                            "Morph", "Vowel", "Phase Filter", "SEM", "Varislope LPF" };
    lists.qualityChoices = { "1x (Off)", "2x (High)", "4x (Ultra)" };
    lists.filterCharacterChoices = { "Mode 1", "Mode 2", "Mode 3", "Mode 4" };
    lists.lfoShapeChoices = { "Sine", "Saw", "Square", "Triangle", "S&H", "S&G" };
    lists.arpModeChoices = { "Up", "Down", "Up/Down", "Random" };
    lists.distAlgos = { "Tape", "Tube", "Diode", "HardClip", "BitCrush", "RateReduce", "Wavefold" };
    lists.modSrcChoices = makeModSourceChoiceNames();
    lists.modDstChoices = makeModDestinationChoiceNames();
    // The positions agree with sanitiseEngineType, where 0 is Virtual Analog and 2 is Sample.
    lists.engineChoices = { "Virtual Analog", "Wavetable", "Sample" };
    lists.sampleModes = { "One-Shot", "Gate", "Loop" };
    lists.warpModes = { "Off", "Bend +/-", "Sync", "Mirror", "FM", "Quantize", "Formant Shift", "Soft Sync" };
    lists.mutateModes = { "Spectral FM", "HCM", "Wavefold", "Spectral Resonator", "Genesis Recomb",
                          "Chaos Core", "Spectral Lattice", "Harmonic Manifold" };
    lists.wtQualityModes = { "Linear (Fast)", "Cubic (High Fidelity)" };
    return lists;
}

} // namespace orvane::params
