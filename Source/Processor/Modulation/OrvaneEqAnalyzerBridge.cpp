/*
 * Translates an effect instance id into a slot, serial and generation and forwards analyzer calls
 * to the service under that identity. bindModule has to succeed first: the other calls go through
 * resolveBound, which requires the service to hold that same binding. Nothing is cached, so each
 * call looks the route up afresh.
 */
#include "OrvaneEqAnalyzerBridge.h"

bool OrvaneEqAnalyzerBridge::findSlot (const juce::String& instanceId, int& slot, uint64_t& instanceSerial,
                                       uint64_t& routeGeneration) const
{
    // Reset first so that an early failure leaves no stale values; a later failure can leave them
    // partly filled, so the return value decides.
    slot = -1;
    instanceSerial = 0;
    routeGeneration = 0;

    if (instanceId.isEmpty())
        return false;

    if (const auto record = routes.findInstance (instanceId))
    {
        slot = record->fxSlot;
        instanceSerial = record->serial;
    }

    routeGeneration = routes.getCurrentEpoch();
    return slot >= 0 && slot < ORVANE::DSP::OrvaneEQAnalyzerService::numSlots && instanceSerial != 0 && routeGeneration != 0;
}

std::optional<OrvaneEqAnalyzerBridge::Resolved> OrvaneEqAnalyzerBridge::resolveBound (const juce::String& instanceId) const
{
    Resolved r;

    if (! findSlot (instanceId, r.slot, r.serial, r.generation) || ! service.isSlotBound (r.slot, r.serial, r.generation))
        return std::nullopt;

    return r;
}

bool OrvaneEqAnalyzerBridge::bindModule (ORVANE::DSP::OrvaneEQ& module, const juce::String& instanceId)
{
    Resolved r;

    // Uses findSlot directly because resolveBound would reject a slot that is not bound yet.
    if (! findSlot (instanceId, r.slot, r.serial, r.generation) || ! service.bindSlot (r.slot, r.serial, r.generation))
    {
        // Drops any earlier telemetry binding, so a failed bind does not leave the module attached
        // to it.
        module.clearTelemetry();
        return false;
    }

    module.bindTelemetry (&service, r.slot, r.serial, r.generation);
    return true;
}

bool OrvaneEqAnalyzerBridge::setEnabled (const juce::String& instanceId, bool enabled)
{
    const auto r = resolveBound (instanceId);

    if (r)
        service.setSlotEnabled (r->slot, enabled);

    // Tells whether the instance was bound, not whether the analyzer is now on.
    return r.has_value();
}

bool OrvaneEqAnalyzerBridge::setVisible (const juce::String& instanceId, int count)
{
    const auto r = resolveBound (instanceId);

    if (r)
        service.setSlotDemand (r->slot, count);

    return r.has_value();
}

bool OrvaneEqAnalyzerBridge::setModuleBypassed (const juce::String& instanceId, bool bypassed)
{
    const auto r = resolveBound (instanceId);

    if (r)
        service.setSlotBypassed (r->slot, bypassed);

    return r.has_value();
}

bool OrvaneEqAnalyzerBridge::readSpectrumFrame (const juce::String& instanceId, ORVANE::DSP::OrvaneEQSpectrumFrame& out)
{
    const auto r = resolveBound (instanceId);
    // Without a binding the service is not asked and out is left as it was.
    return r && service.readSpectrumFrame (r->slot, r->serial, r->generation, out);
}

bool OrvaneEqAnalyzerBridge::readBandSnapshot (const juce::String& instanceId, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out)
{
    const auto r = resolveBound (instanceId);
    return r && service.readBandSnapshot (r->slot, r->serial, r->generation, out);
}
