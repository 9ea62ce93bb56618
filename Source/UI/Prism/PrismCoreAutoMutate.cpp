/*
 * Renders a new wavetable a short while after the settings stop changing. Each request takes a new
 * sequence number, and the delayed call goes on only if its number is still the latest; it then
 * compares a key of the settings with the last ones rendered.
 */
#include "PrismCoreComponent.h"

#include "MutateTriggerKey.h"
#include "Processor/CopperWrenAudioProcessor.h"

bool PrismCoreComponent::isAutoMutateAllowed() const
{
    // The parameter is read beside dnaFluxActive because the flag lags until syncDnaFluxState
    // runs.
    return ! suppressUpdates && page == 1 && ! dnaFluxActive && ! readDnaFluxEnable() && processor.isAutoMutateEnabled (osc);
}

juce::String PrismCoreComponent::buildMutateTriggerKey() const
{
    return isAutoMutateAllowed() ? makeMutateTriggerKey (parameterState(), osc, dnaFluxActive) : juce::String();
}

void PrismCoreComponent::scheduleAutoMutate (int delayMs)
{
    if (! isAutoMutateAllowed())
        return;

    const auto sequence = ++autoMutateSequence;
    juce::Component::SafePointer<PrismCoreComponent> safeThis (this);
    postDelayed (delayMs, [safeThis, sequence] {
        if (auto* core = safeThis.getComponent(); core != nullptr && core->autoMutateSequence.load() == sequence)
            core->runAutoMutate();
    });
}

void PrismCoreComponent::runAutoMutate()
{
    // Built after the delay, so it describes the present settings and is empty if mutation is no
    // longer allowed.
    const auto key = buildMutateTriggerKey();

    // The mutate page follows the same inputs: what either rendered last is not rendered again.
    if (key.isEmpty() || key == lastAutoMutateKey || key == processor.getLastAutoMutateKey (osc))
        return;

    const auto* forgeMode = parameterState().getRawParameterValue (osc == 1 ? "osc1_forge_mode" : "osc2_forge_mode");
    const auto forge = forgeMode != nullptr && forgeMode->load() > 0.5f;

    if (! (forge ? processor.mutateForgeWavetable (osc, true) : processor.mutateOscillatorWavetable (osc, true)))
        return;

    // Stored only after a successful render, so a failed one can be tried again.
    lastAutoMutateKey = key;
    processor.setLastAutoMutateKey (osc, key);
    autoButton.lastAutoApplyMs = autoButton.clockMs();
    autoButton.repaint();

    if (auditionEnabled)
        postPreviewRefresh (80);
}

void PrismCoreComponent::refreshAutoButton()
{
    const auto visible = ! suppressUpdates && page == 1 && ! dnaFluxActive && ! readDnaFluxEnable();
    autoButton.setToggleState (processor.isAutoMutateEnabled (osc), juce::dontSendNotification);
    autoButton.setVisible (visible);
    autoButton.setEnabled (visible);

    if (! visible)
        lastAutoMutateKey.clear();

    layoutAutoButton();
}
