/*
 * Saves and restores the panel's page and audition switch as a short JSON text held by the
 * processor. Saves are delayed and merged, while a restore sets the fields first and then brings
 * buttons, mandala and attachments into line with them. The quality button follows its parameter
 * and is not part of the text.
 */
#include "PrismCoreComponent.h"

#include "Core/JsonText.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Oscillator/MandalaVisualizer.h"

namespace
{
// A real state is about 40 characters; presets are outside text, so anything far larger or
// deeper is not read at all.
constexpr int maxUiStateLength = 4096;
constexpr int maxUiStateNesting = 16;
} // namespace

void PrismCoreComponent::scheduleUiStateSave()
{
    // The exchange returns the old flag, so five calls within 50 ms lead to one save, which reads
    // the state as it is then.
    if (uiStateSavePending.exchange (true))
        return;

    // The component may be deleted before the delay ends; the pointer then yields null and nothing
    // is saved.
    juce::Component::SafePointer<PrismCoreComponent> safeThis (this);
    postDelayed (50, [safeThis] {
        if (auto* core = safeThis.getComponent())
        {
            core->uiStateSavePending = false;
            core->saveUiState();
        }
    });
}

void PrismCoreComponent::saveUiState()
{
    // The var made below takes over the released object and frees it through its reference count.
    auto state = std::make_unique<juce::DynamicObject>();
    state->setProperty ("aspect", page != 0 ? "mutate" : "warp");
    state->setProperty ("audition", auditionEnabled);
    processor.setUiStateProperty (uiStateProperty(), juce::JSON::toString (juce::var (state.release())));
}

void PrismCoreComponent::applyUiState (const juce::String& json)
{
    const ScopedSuppression suppress (*this);

    if (json.isEmpty())
        return;

    const auto parsed = orvane::json::parseBounded (json, maxUiStateNesting, nullptr, maxUiStateLength);

    if (! orvane::json::isObject (parsed))
        return;

    // A missing or unknown aspect selects page 0, and a missing audition means off.
    page = parsed["aspect"].toString() == "mutate" ? 1 : 0;
    const auto audition = parsed.hasProperty ("audition") && (bool) parsed["audition"];
    auditionButton.setToggleState (audition, juce::dontSendNotification);
    auditionEnabled = audition;

    if (const auto* quality = parameterState().getParameter ("GLOBAL_WT_QUALITY"))
        qualityButton.setToggleState (quality->getValue() > 0.5f, juce::dontSendNotification);

    syncDnaFluxState();
    // Passing false leaves components where they are; a fade still running would overwrite the
    // alpha set below.
    animator.cancelAllAnimations (false);

    if (audition)
    {
        mandala->setVisible (true);
        mandala->setAlpha (1.0f);
        refreshWavePreview();
    }
    else
    {
        mandala->setAlpha (0.0f);
        mandala->setVisible (false);
    }

    // A restored page shows its own face unless a turn is running.
    if (! flipAnimating)
        flipPosition = flipTarget = (float) page;

    rebuildAttachments();
    repaint();
}
