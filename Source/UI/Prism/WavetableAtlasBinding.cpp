/*
 * Holds one oscillator's atlas settings and passes them to an attached orrery view. Each setter
 * with a counterpart in the view stores its value first and forwards it only when a view is
 * attached, so settings may arrive before or after attachOrrery, which replays the stored ones.
 * Nothing is range-checked here; the view receives the numbers as given.
 */
#include "WavetableAtlasBinding.h"

#include "PrismOrreryHybrid.h"

WavetableAtlasBinding::WavetableAtlasBinding (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& s, int oscillatorNumber,
                                              juce::String positionParameterId, juce::String engineTypeParameterId,
                                              juce::String forgeModeParameterId)
    : processor (p), state (s), oscillator (oscillatorNumber), positionId (std::move (positionParameterId)), engineTypeId (std::move (engineTypeParameterId)), forgeModeId (std::move (forgeModeParameterId))
{
    juce::ignoreUnused (processor, state);
}

void WavetableAtlasBinding::attachOrrery (PrismOrreryHybrid& view)
{
    // Only the address is kept. A later call moves the binding to the new view, and the setters
    // stop reaching the earlier one.
    orrery = &view;
    pushSettings();
}

void WavetableAtlasBinding::pushSettings()
{
    if (orrery == nullptr)
        return;

    orrery->setAtlasHostProfile (hostProfile);
    orrery->setAtlasVariant (variant);
    orrery->setAtlasCameraOverride (cameraOverride);
    orrery->setAtlasAnalyzerAids (analyzerAids);
    orrery->setAtlasPresentationRevision (presentationRevision);
    // Visibility goes last, so a view that this call shows has already been given its profile,
    // variant and camera.
    refreshVisibility();
}

void WavetableAtlasBinding::setAtlasEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled;
    refreshVisibility();
}

void WavetableAtlasBinding::setAtlasVariant (int newVariant)
{
    variant = newVariant;

    if (orrery != nullptr)
        orrery->setAtlasVariant (variant);
}

void WavetableAtlasBinding::setCameraOverride (int newOverride)
{
    cameraOverride = newOverride;

    if (orrery != nullptr)
        orrery->setAtlasCameraOverride (cameraOverride);
}

void WavetableAtlasBinding::setHostProfile (int profile)
{
    hostProfile = profile;

    if (orrery != nullptr)
        orrery->setAtlasHostProfile (hostProfile);
}

void WavetableAtlasBinding::setPresentationRevision (int revision)
{
    presentationRevision = revision;

    if (orrery != nullptr)
        orrery->setAtlasPresentationRevision (revision);
}

void WavetableAtlasBinding::setAnalyzerAidsEnabled (bool aids)
{
    analyzerAids = aids;

    if (orrery != nullptr)
        orrery->setAtlasAnalyzerAids (aids);
}

void WavetableAtlasBinding::refreshVisibility()
{
    // The disabled state is passed on too, which is how switching the atlas off hides it.
    if (orrery != nullptr)
        orrery->setAtlasVisible (enabled);
}

bool WavetableAtlasBinding::isAtlasActive() const
{
    // The null test must stay ahead of the view's own answer; being enabled without a view counts
    // as inactive.
    return enabled && orrery != nullptr && orrery->isAtlasShown();
}
