#pragma once

#include "ParameterFactories.h"

#include <array>

/*  Descriptors of the FX parameters. The module-wide families and the eight FX rack slots
    build their parameters from the same descriptors, so a module's parameter has the same
    kind, range and choices wherever it sits.
*/
namespace orvane::params
{

/** Taps of the delay, numbered 1..8 in their ids and names. */
static constexpr int numFxDelayTaps = 8;

/** How an FX parameter's value is made. */
enum class FxParameterForm
{
    plain,      // float, the framework's minimum, maximum, default constructor (step 0.01)
    stepped,    // float, linear with interval `step` (0 = continuous)
    skewed,     // float, `shape` is the skew factor
    centred,    // float, `shape` is the value at the middle of the travel
    choice,     // `choices` names the list; minimum, maximum and step are unused
    toggle      // bool; a default of 0.5 or more is on
};

/** The choice lists of the FX parameters. */
enum class FxChoiceList
{
    none,
    distortionTypes,
    syncDivisions,
    reverbAlgorithms,
    fractureRepeats,
    dynamicsModes,
    dynamicsDetectors,
    dynamicsBandModes,
    dynamicsClip,
    dynamicsQuality,
    count
};

/** One FX parameter. For the delay taps, id and name are the prefixes the tap number follows. */
struct FxParameterSpec
{
    const char* id;
    const char* name;
    FxParameterForm form;
    float minimum;
    float maximum;
    float step;
    float shape;
    float defaultValue;     // for a choice, the default index
    FxChoiceList choices = FxChoiceList::none;
};

/** Every FX choice list, built once per family. */
struct FxChoiceLists
{
    std::array<juce::StringArray, (size_t) FxChoiceList::count> lists;

    static FxChoiceLists build (const SharedChoiceLists& shared);
    const juce::StringArray& operator[] (FxChoiceList which) const { return lists[(size_t) which]; }
};

/** The module-wide descriptor with that id (a tap descriptor by its prefix, e.g. "DELAY_TAP_FB_"),
    or nullptr.
*/
const FxParameterSpec* findFxModuleParameterSpec (juce::StringRef id);

/** Appends one parameter made from a descriptor under the given id, name and default. */
void addFxParameter (ParameterList& list, const FxChoiceLists& choices, const FxParameterSpec& spec,
                     const juce::String& id, const juce::String& name, float defaultValue);

} // namespace orvane::params
