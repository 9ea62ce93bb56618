/*
 * Carries the envelopes' shapes from the state tree's JSON properties, or from built-in defaults,
 * to the publication, and calls changed after a full sync or when a fallback shape is published.
 */
#include "EnvelopeMsegShapes.h"

#include "MsegShapeJson.h"

EnvelopeMsegShapes::EnvelopeMsegShapes (juce::AudioProcessorValueTreeState& p, std::function<void()> onChanged)
    : parameters (p), changed (std::move (onChanged))
{
}

void EnvelopeMsegShapes::publish (int envelope, const juce::String& json)
{
    if (! juce::isPositiveAndBelow (envelope, ORVANE::Envelopes::numEnvelopes))
        return;

    // A missing parameter counts as off; otherwise 0.5 and above sets useLfo.
    const auto* playMode = parameters.getRawParameterValue (ORVANE::Envelopes::getMsegPlayModeParameterId (envelope));
    const bool useLfo = playMode != nullptr && playMode->load() >= 0.5f;
    publication.publishText (envelope, json, useLfo);
}

void EnvelopeMsegShapes::syncFromState()
{
    for (int e = 0; e < ORVANE::Envelopes::numEnvelopes; ++e)
        publish (e, parameters.state[ORVANE::Envelopes::getMsegJsonProperty (e)].toString());

    // Called once after the whole loop, so a listener finds every envelope already handled.
    changed();
}

void EnvelopeMsegShapes::installDefaults()
{
    using namespace ORVANE::Envelopes;

    const auto envelopeDefault = makeEnvelopeDefaultShape();
    const auto lfoDefault = makeLfoDefaultShape();
    const auto dual = buildMsegJson (msegShapeToJson (envelopeDefault.points, envelopeDefault.shapes),
                                     msegShapeToJson (lfoDefault.points, lfoDefault.shapes));

    // The null undo manager keeps these writes out of the undo history.
    for (int e = 0; e < numEnvelopes; ++e)
        parameters.state.setProperty (getMsegJsonProperty (e), dual, nullptr);

    for (int e = 0; e < numEnvelopes; ++e)
        publication.publishShape (e, envelopeDefault);
}

void EnvelopeMsegShapes::ensureShapeForMode (int envelope, bool switchedOn)
{
    // An envelope with two or more published points keeps its shape; with 0 or 1 the fallback is
    // published, and the stored JSON stays as it is.
    if (! switchedOn || publication.getNumPublishedPoints (envelope) >= 2)
        return;

    if (publication.publishShape (envelope, ORVANE::Envelopes::makeModeFallbackShape()))
        changed();
}
