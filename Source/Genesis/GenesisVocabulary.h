#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/*  The fixed words Genesis writes into its reports, its datalog and its panels. They are part of
    stored and uploaded formats, so each is spelled exactly as here, case included. Every
    to-text function takes the plain integer and maps a value outside its table to the table's
    default word.
*/
namespace orvane::intent
{

/** How a run starts: from the neutral state, from the current patch, or from a library preset. */
enum SeedMode : std::int32_t { createFromInit = 0, variationOfCurrent = 1, retrievalSeed = 2 };

enum TransformTaskType : std::int32_t
{
    transformNone = 0,
    atomicCleanup = 1,
    parameterDelta = 2,
    fxDelta = 3,
    creativeBroad = 4,
    unknownNoMutation = 5,
    newSoundInTransform = 6
};

/** What a run meant for the user. The stored formats write the word, and any value outside
    0..5 reads as a hard safety failure.
*/
enum UserOutcomeKind : std::int32_t
{
    outcomeSuccess = 0,
    outcomePartialSuccess = 1,
    outcomeCleanupSuccess = 2,
    outcomeSafeNoMutation = 3,
    outcomeSuggestCreate = 4,
    outcomePreviewRestored = 5,
    outcomeHardSafetyFailure = 6
};

enum GenesisSoundRole : std::int32_t
{
    roleBass = 0, roleLead, rolePad, rolePluck, roleKeys, roleArp, roleDrone, roleFx, roleRiser, roleTexture, roleStab
};

enum Voicing : std::int32_t { voicingMono = 0, voicingPoly = 1, voicingChordal = 2 };

/** The direction each of a run's candidates takes. */
enum VariationLane : std::int32_t
{
    laneSafeCore = 0, laneHarmonicBody, laneMotionMatrix, laneFxDepth, lanePerformanceShape, laneExperimentalEdge
};

juce::String seedModeName (std::int32_t value);
juce::String transformTaskTypeName (std::int32_t value);
juce::String userOutcomeKindName (std::int32_t value);
juce::String genesisSoundRoleName (std::int32_t value);
juce::String voicingName (std::int32_t value);
juce::String variationLaneName (std::int32_t value);

/** The words a candidate's lane is shown under ("Safe Core", "Richer Body", ...). */
juce::String variationLaneDisplayLabel (std::int32_t value);

//==============================================================================
// FILTER CORE words of filter plans.

/** The model token of a filter type index 0..12 (the value of FILTER1_TYPE and FILTER2_TYPE);
    empty outside that span.
*/
juce::String filterCoreModelToken (int typeIndex);

/** The one model without a Character selection. */
constexpr int filterCoreMorphModel = 8;

inline constexpr const char* cutoffAbsoluteHz = "absolute_hz";
inline constexpr const char* cutoffLinkedOffsetSemitones = "linked_offset_semitones";
inline constexpr const char* cutoffLinkedSpreadSemitones = "linked_spread_semitones";
inline constexpr const char* routingSerial = "serial";
inline constexpr const char* routingParallel = "parallel";
/** An inactive slot's role and a disabled plan's strategy. */
inline constexpr const char* filterCoreNone = "none";

//==============================================================================
/** The texts as a var array of strings in order; an empty list gives an empty array. */
juce::var stringArrayToVar (const juce::StringArray& texts);

} // namespace orvane::intent
