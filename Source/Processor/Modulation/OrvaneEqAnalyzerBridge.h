#pragma once

#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/OrvaneEQ/OrvaneEQAnalyzerService.h"
#include "ModEqRouteTable.h"

/*  How the FX rack and the EQ panels reach the ORVANE EQ analyzer: by an EQ instance's id.

    The route table knows which lane an instance id is registered on and under which serial;
    the lane is the instance's analyzer slot and the table's current generation the route
    generation. Every call first resolves the id that way, so an instance the table does not
    know, or one whose slot is bound to another registration, gets false from every call.
    Message thread.
*/
class OrvaneEqAnalyzerBridge
{
public:
    OrvaneEqAnalyzerBridge (ModEqRouteTable& routeTable, ORVANE::DSP::OrvaneEQAnalyzerService& analyzer) noexcept
        : routes (routeTable), service (analyzer)
    {
    }

    /** The instance's slot (its lane), serial and the route generation. Outputs -1, 0 and 0
        first; false for an empty id, an id not registered exactly once, or any of the three
        out of range or 0.
    */
    bool findSlot (const juce::String& instanceId, int& slot, uint64_t& instanceSerial, uint64_t& routeGeneration) const;

    /** Binds the instance's slot (a slot already bound to it keeps its flags) and gives the
        module its telemetry identity; when the id does not resolve, clears the module's
        identity and returns false. The FX rack calls it right after attaching an EQ.
    */
    bool bindModule (ORVANE::DSP::OrvaneEQ& module, const juce::String& instanceId);

    /** The panel's analyzer switch, its showing count and the module's bypass, for a
        resolved instance whose slot is bound to it.
    */
    bool setEnabled (const juce::String& instanceId, bool enabled);
    bool setVisible (const juce::String& instanceId, int count);
    bool setModuleBypassed (const juce::String& instanceId, bool bypassed);

    /** The newest spectrum frame of a resolved, bound and active instance; out unchanged on
        failure.
    */
    bool readSpectrumFrame (const juce::String& instanceId, ORVANE::DSP::OrvaneEQSpectrumFrame& out);

    /** The newest band snapshot of a resolved, bound instance; out unchanged on failure. */
    bool readBandSnapshot (const juce::String& instanceId, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out);

private:
    struct Resolved
    {
        int slot = -1;
        uint64_t serial = 0;
        uint64_t generation = 0;
    };

    /** The instance's resolution, when its slot is bound to it. */
    std::optional<Resolved> resolveBound (const juce::String& instanceId) const;

    ModEqRouteTable& routes;
    ORVANE::DSP::OrvaneEQAnalyzerService& service;

    JUCE_DECLARE_NON_COPYABLE (OrvaneEqAnalyzerBridge)
};
