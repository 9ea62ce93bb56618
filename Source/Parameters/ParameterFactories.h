#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace orvane::params
{

/** The flat, host-ordered list that createLayout fills before moving it into the layout. */
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

//==============================================================================
/** Float range forms. Every family builds its ranges through these so that a form
    means the same thing everywhere.
*/

/** min..max, step s, linear (step 0 means continuous). */
juce::NormalisableRange<float> steppedRange (float minimum, float maximum, float step);

/** min..max, step s, skew k (symmetric skew off). */
juce::NormalisableRange<float> skewedRange (float minimum, float maximum, float step, float skew);

/** min..max, step s, with the skew chosen so that the middle of the travel reads centre. */
juce::NormalisableRange<float> centredRange (float minimum, float maximum, float step, float centre);

/** min..max with proportion p mapping to min * (max / min)^p; no snapping. Both ends must be positive. */
juce::NormalisableRange<float> logarithmicRange (float minimum, float maximum);

//==============================================================================
/** Parameter kinds. Each appends one parameter with version hint 0 to the list. */

/** The plain form: minimum, maximum, default; linear with step 0.01. */
void addPlainFloat (ParameterList& list, const juce::String& id, const juce::String& name,
                    float minimum, float maximum, float defaultValue);

void addFloat (ParameterList& list, const juce::String& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue);

void addChoice (ParameterList& list, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices, int defaultIndex);

void addBool (ParameterList& list, const juce::String& id, const juce::String& name, bool defaultValue);

void addInt (ParameterList& list, const juce::String& id, const juce::String& name,
             int minimum, int maximum, int defaultValue);

//==============================================================================
/** The fourteen choice lists that several families share, built once per layout. */
struct SharedChoiceLists
{
    juce::StringArray syncChoices;
    juce::StringArray filterChoices;
    juce::StringArray qualityChoices;
    juce::StringArray filterCharacterChoices;
    juce::StringArray lfoShapeChoices;
    juce::StringArray arpModeChoices;
    juce::StringArray distAlgos;
    juce::StringArray modSrcChoices;
    juce::StringArray modDstChoices;
    juce::StringArray engineChoices;
    juce::StringArray sampleModes;
    juce::StringArray warpModes;
    juce::StringArray mutateModes;
    juce::StringArray wtQualityModes;

    /** Builds the lists in their documented order. */
    static SharedChoiceLists build();
};

} // namespace orvane::params
