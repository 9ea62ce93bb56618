#pragma once

#include "ApprovedParameterWrites.h"
#include "PromptPhrases.h"

#include <initializer_list>

/*  The relative writes of the Transform lane and the contracts that make its effect requests
    audible. The four candidates of one prompt are four differently weighted refinements of the
    current sound: each candidate index gives a variant (0..3), a round (every further four) and
    an intensity, and every write passes the absolute suppressors and the approved write.

    The contracts: a request for more delay or reverb raises the effect's mix and changes one
    secondary control as well; a descriptor block whose own writes were all no-ops gets one
    support change; an LFO route lands whole in the first free slot of MOD1..8.

    Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

class TransformWriter
{
public:
    TransformWriter (const ParameterSchema& schema, IntentCompilerContext& context, juce::ValueTree state, PatchCompileReport& report,
                     const AbsoluteSuppressors& suppressors, int candidateIndex);

    /** Candidate index modulo 4; a negative index counts as 0. */
    int getRefinementVariant() const noexcept { return variant; }

    /** Candidate index divided by 4, at least 0. */
    int getRefinementRound() const noexcept { return round; }

    /** How strongly this candidate refines: 0.45..1.65. */
    float getTransformIntensity() const noexcept { return intensity; }

    //==============================================================================
    /** The suppressors first, then the approved write. True when handled. */
    bool transformWrite (const juce::String& id, float value);

    /** stored + delta x intensity; nothing when the parameter is not stored. */
    bool addScaledDelta (const juce::String& id, float delta);

    /** stored x max(0, 1 + (factor - 1) x intensity); nothing when the parameter is not stored. */
    bool scaleTowardFactor (const juce::String& id, float factor);

    /** max(x, stored), an absent value taken as 0. */
    bool raiseToAtLeast (const juce::String& id, float x);

    /** min(x, stored); x when the parameter is not stored. */
    bool lowerToAtMost (const juce::String& id, float x);

    /** a, or b when the stored value already is a (within 0.000001) or there is none. */
    bool setOrAlternate (const juce::String& id, float a, float b);

    /** The report already holds a change line of the parameter. */
    bool hasParameterChange (const juce::String& id) const;

    //==============================================================================
    /** Raises DELAY_MIX and changes a secondary delay control. */
    void materializePositiveDelayContract (const juce::String& reason);

    /** Opens the reverb, raises REVERB_MIX and changes a secondary reverb control. */
    void materializePositiveReverbContract (const juce::String& reason);

    /** One support change when a block that started at lineCountBefore changed nothing. */
    void writeSaturationSupport (int lineCountBefore, const juce::String& label, int kind);

    /** A complete route in the preferred slot when empty, else the first empty one of MOD1..8. */
    bool writeTransformModRoute (int preferredSlot, int source, int destination, float depth, const juce::String& routeName);

private:
    bool anyParameterChange (std::initializer_list<const char*> ids) const;
    void raiseEffectMix (const juce::String& id, float floor, float alternative);
    float stored (const juce::String& id, float fallback) const;

    ApprovedParameterWriter approved;
    juce::ValueTree state;
    PatchCompileReport& report;
    AbsoluteSuppressors suppressors;
    int variant = 0, round = 0;
    float intensity = 1.0f;
};

} // namespace orvane::intent
