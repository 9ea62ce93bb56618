#pragma once

#include "VerifiedParameterWrites.h"

#include <functional>
#include <optional>

class RorizorozEngine;

namespace orvane::intent
{

/*  The bridge between the fixed-chain FX ids Genesis describes a sound with ("DELAY_MIX") and
    the live chain's modules, whose parameters carry per-lane ids ("rorizoroz_2_delay_mix"):
    the seed capture reads the live modules into the fixed-chain ids, a candidate preview
    projects its fixed-chain values onto the live modules and inserts the modules a candidate
    needs and the chain lacks. Message thread, inside the preview's state lease; module edits
    reach the audio thread only through the engine's command ring.
*/

/** A fixed-chain id's module type and per-lane suffix. */
struct FxParamMapping
{
    juce::String moduleType;
    juce::String suffix;
};

/** The first type (Distortion, EQ, Delay, Reverb, Chorus, Phaser, Parallax, Fracture, Prism,
    Dynamics, in that order) whose parameter map holds the fixed-chain id.
*/
std::optional<FxParamMapping> findRorizorozParamMapping (const juce::String& parameterId);

/** The chain positions (lanes) a projection of the type writes to: with allInstances every
    module of the type, otherwise the type's active module, else its first; empty without an
    engine or a module of the type.
*/
juce::Array<int> collectProjectionSlots (const RorizorozEngine* engine, const juce::String& moduleType, bool allInstances);

/** True when the candidate holds the parameter and its value is above the threshold. */
bool candidateValueExceeds (const juce::ValueTree& candidate, const juce::String& parameterId, double threshold);

/** The candidate's requests to silence every delay or reverb module. */
struct FxClearRequests
{
    bool delay = false;    // DELAY_MIX and DELAY_FEEDBACK both held and both at most 0.00001
    bool reverb = false;   // REVERB_MIX at most 0.00001 and REVERB_BYPASS at least 0.5, both held

    static FxClearRequests read (const juce::ValueTree& candidate);

    /** True when the id is one a clear of its type writes to every module of the type. */
    bool covers (const juce::String& moduleType, const juce::String& parameterId) const;
};

/** The module types a candidate's fixed-chain FX values ask for, in the order Distortion,
    Delay, Reverb, Chorus, Phaser: a mix above nothing (a reverb not bypassed).
*/
juce::StringArray findRequestedModuleTypes (const juce::ValueTree& candidate);

/** A whole-sound candidate whose own chain has no module of a type its written FX values ask
    for gets one: a slot appended on the type's preferred lane when free, else the lowest free
    one, carrying every mapped fixed-chain value of its type. Returns the per-lane ids written.
    Nothing for a state without a chain (it plays the fixed six) or a chain of eight modules.
*/
juce::StringArray addRequestedModulesToChain (juce::ValueTree state, const juce::StringArray& writtenIds);

/** Writes the fixed-chain FX values a whole-sound candidate holds for the written ids onto the
    per-lane parameters of every module of the mapped type in the state's own chain (the fixed
    chain's six without one), the values that chain plays once the state is loaded. Returns the per-lane ids written.
*/
juce::StringArray projectWrittenFxOntoChainModules (juce::ValueTree state, const juce::StringArray& writtenIds);

/** The written fixed-chain FX values of a candidate that the live chain does not play: every
    module of the mapped type in the engine's chain is read at its per-lane parameter and
    compared with the candidate's value. One "id: expected x, live y" line per difference, as
    findParametersNotLive words them; empty without an engine.
*/
juce::StringArray findFxWritesNotPlayed (juce::AudioProcessorValueTreeState& parameters, const RorizorozEngine* engine,
                                         const juce::ValueTree& candidate, const juce::StringArray& writtenIds);

/** A copy of the parameter state whose fixed-chain ids hold the values of the live modules
    (per type of Distortion, EQ, Delay, Reverb, Chorus, Phaser: its active module, else its
    first). Without an engine the copy is returned as it is.
*/
juce::ValueTree captureSeedFromModules (juce::ValueTree copy, juce::AudioProcessorValueTreeState& parameters,
                                        const RorizorozEngine* engine);

/** The short-lived helper of one candidate preview that inserts the FX modules the candidate
    needs and projects its fixed-chain values onto the live modules.
*/
class IntentFxMaterializer
{
public:
    /** insertedModuleIds is the processor's list of modules inserted by previews; the
        engine may be absent.
    */
    IntentFxMaterializer (juce::AudioProcessorValueTreeState& parameters, RorizorozEngine* engine,
                          IntentPreviewVerification& verification, juce::StringArray& insertedModuleIds);

    /** Makes sure a module of the type exists, inserting one at the end of the chain on the
        type's preferred lane (else the lowest free one). False only when the module could not
        be provided; the failure is recorded.
    */
    bool ensureModule (const juce::String& moduleType);

    /** The module requests of a candidate (Distortion, Delay, Reverb, Chorus, Phaser), in
        order, checking isSuperseded after each; false when it answered true.
    */
    bool requestModules (const juce::ValueTree& candidate, const std::function<bool()>& isSuperseded);

    /** True when the id maps to a module type this preview inserted. */
    bool mapsToInsertedType (const juce::String& parameterId) const;

    /** The projection step of one schema entry: the target goes to the mapped type's module
        when the fixed-chain value needed a change and was written or the type was inserted by
        this preview, and to every module of the type when the candidate writes the id
        (candidateWrites) or a clear covers it, whether or not the fixed-chain value needed a
        change. Verified per-lane ids join writtenIds. False when isSuperseded answered true
        after a write.
    */
    bool project (const juce::String& fixedChainId, float target, bool neededChange, bool fixedChainWriteVerified,
                  bool candidateWrites, const FxClearRequests& clears, juce::StringArray& writtenIds,
                  const std::function<bool()>& isSuperseded);

private:
    juce::AudioProcessorValueTreeState& parameters;
    RorizorozEngine* const engine;
    IntentPreviewVerification& verification;
    juce::StringArray& insertedModuleIds;
    juce::StringArray insertedTypes;
};

} // namespace orvane::intent
