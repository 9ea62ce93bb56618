#pragma once

#include "SoundDesignInputs.h"

/*  The semantic FX layer: turns the plan's FX styles and the prompt's effect words (reverb
    engines, freezes, distortion flavours, filter colours, FM wording, modulation routes) into
    complete, coherent settings. Every parameter of a styled module is written together, bounded
    to a safe region and varied per candidate; requested and applied capabilities go into the
    compile report, with a degradation record wherever a request had to be approximated.

    It runs once, at the end of the sound-type mapping, with the writer's bypass on: its writes
    skip the family check and the FX-style reservation but still obey the absolute suppressors
    and the schema. Message thread, inside one candidate compile.
*/
namespace orvane::intent
{

class PlanAuthoritativeWriter;
struct ModRoutePlan;
struct PatchCompileReport;

class SemanticFxLayer
{
public:
    SemanticFxLayer (const SoundDesignInputs& inputs, PlanAuthoritativeWriter& writerToUse, PatchCompileReport& reportToFill) noexcept
        : in (inputs), writer (writerToUse), report (reportToFill)
    {
    }

    /** Applies the layer; every call after the first does nothing. */
    void apply();

private:
    bool write (const juce::String& id, float value);
    bool writeRaiseOnly (const juce::String& id, float value);
    void recordCapabilityDegradation (const juce::String& requested, const juce::String& applied, const juce::String& reason,
                                      const juce::String& substitute);

    void applyDelay (const juce::String& styleName);
    void applyReverb (const juce::String& styleName);
    void applyPhaser();
    void applyEnsemble();
    void applyDistortion();
    void applyFilterColour (bool phaserApplied);
    void applyFmAlgorithm();
    void applyModulationRoutes();
    void applyRouteLfoSetup (const ModRoutePlan& route);

    const SoundDesignInputs& in;
    PlanAuthoritativeWriter& writer;
    PatchCompileReport& report;
    bool done = false;
    int params = 0, routes = 0;
};

} // namespace orvane::intent
