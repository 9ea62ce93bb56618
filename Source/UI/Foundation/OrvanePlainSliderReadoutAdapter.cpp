/*
 * Turns a slider's mouse and value events into an overlay readout. attach registers the adapter as
 * mouse and value listener; the handlers then go through update, which checks that slider, owner
 * and parameter state are still there, refreshes the text at a limited rate and hands it to the
 * overlay with a phase. The interacting flag tells a press from mere hovering, and noteDnaPress
 * keeps the readout away up to the end of a press that writes Note DNA. A popup-menu press leads
 * to the context menu instead.
 */
#include "OrvanePlainSliderReadoutAdapter.h"

#include "ControlContextMenuServices.h"
#include "OrvaneNoteDnaPlainSlider.h"
#include "ParameterValueFormatting.h"
#include "ReadoutMode.h"

#include <cmath>

namespace
{
// About 83.3 ms, so a continuous drag rebuilds its text at most twelve times a second; forced
// updates ignore the limit.
constexpr double textIntervalMs = 1000.0 / 12.0;
constexpr int popupHoverTimeoutMs = 2000;
constexpr int maximumTextLength = 64;
const char* const badgeText = "BASE";
} // namespace

OrvanePlainSliderReadoutAdapter::OrvanePlainSliderReadoutAdapter() = default;

OrvanePlainSliderReadoutAdapter::~OrvanePlainSliderReadoutAdapter()
{
    // The slider keeps plain pointers to its listeners, so one that outlives the adapter would
    // call a destroyed object if this were left out.
    detach();
    overlay.reset();
}

void OrvanePlainSliderReadoutAdapter::attach (juce::Slider* newSlider, juce::Component* newOwner,
                                              juce::AudioProcessorValueTreeState* state, const juce::String& id,
                                              const juce::String& newLabel, juce::Colour newAccent)
{
    // Has to come first, since detach clears the fields set below. It also nulls processor, so the
    // page must set that again after each attach.
    detach();
    slider = newSlider;
    owner = newOwner;
    parameterState = state;
    parameterId = id;
    label = newLabel;
    accent = newAccent;
    applyPopupRule();

    if (newSlider != nullptr)
    {
        newSlider->addMouseListener (this, false);
        newSlider->addListener (this);
    }
}

void OrvanePlainSliderReadoutAdapter::connectNoteDna (CopperWrenAudioProcessor* p)
{
    // Relies on the slider, state and id stored by attach, so call it afterwards; with another
    // kind of slider or a null state it does nothing. It leaves the processor member unset.
    if (auto* noteDnaSlider = dynamic_cast<OrvaneNoteDnaPlainSlider*> (slider.getComponent());
        noteDnaSlider != nullptr && parameterState != nullptr)
        noteDnaSlider->setNoteDnaBinding (p, parameterState, parameterId);
}

void OrvanePlainSliderReadoutAdapter::detach()
{
    interacting = false;
    noteDnaPress = false;
    hideReadout();

    // Null once the slider is destroyed or already detached, which lets detach run repeatedly.
    if (auto* s = slider.getComponent())
    {
        s->removeMouseListener (this);
        s->removeListener (this);
    }

    slider = nullptr;
    owner = nullptr;
    parameterState = nullptr;
    processor = nullptr;
    parameterId.clear();
    label.clear();
    valueText.clear();
    lastTextTime = -100000.0;
    hasText = false;
}

//==============================================================================
juce::String OrvanePlainSliderReadoutAdapter::makeFallbackText (const juce::Slider& s, const juce::RangedAudioParameter* parameter)
{
    const auto value = s.getValue();

    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        // getText takes a normalised value: in a linear range of 0 to 200 with step 1, a slider
        // value of 50.3 snaps to 50 and becomes 0.25.
        const auto normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue ((float) value)));

        if (auto text = parameter->getText (normalised, maximumTextLength); text.isNotEmpty())
            return text;
    }

    if (s.getMinimum() >= 0.0 && juce::jmax (s.getMaximum(), s.getMinimum()) <= 1.0)
        return formatNormalisedPercent ((float) value);

    // Values within 0.005 of a whole number drop their decimals: 2.997 gives "3", while 2.99 gives
    // "2.99".
    if (std::abs (value - std::round (value)) <= 0.005)
        return juce::String (juce::roundToInt (value));

    return juce::String (value, 2);
}

void OrvanePlainSliderReadoutAdapter::applyPopupRule()
{
    if (auto* s = slider.getComponent())
    {
        const auto legacy = getReadoutMode() == ReadoutMode::Legacy;
        s->setPopupDisplayEnabled (legacy, legacy, legacy ? owner.getComponent() : nullptr, popupHoverTimeoutMs);
    }
}

void OrvanePlainSliderReadoutAdapter::update (int phase, bool force)
{
    // Repeated on each update so that a changed readout mode reaches the slider's own popup at the
    // next event.
    applyPopupRule();

    auto* s = slider.getComponent();

    if (s == nullptr || owner == nullptr || parameterState == nullptr)
    {
        detach();
        return;
    }

    if (getReadoutMode() != ReadoutMode::Native || ! s->isVisible())
        return;

    const auto time = OrvaneNativeReadoutOverlay::now();

    // Between refreshes the overlay is still updated, but with the stored text: after a text at 0
    // ms, an unforced event at 40 ms reuses it and one at 90 ms builds a new one.
    if (force || ! hasText || time - lastTextTime >= textIntervalMs)
    {
        const auto* parameter = parameterState->getParameter (parameterId);
        const auto value = (float) s->getValue();
        const auto formatted = formatParameterValue (parameterId, value, parameter, s);
        valueText = formatted.formatted && formatted.text.isNotEmpty() ? formatted.text : makeFallbackText (*s, parameter);
        hasText = true;
        lastTextTime = time;
    }

    if (valueText.isEmpty())
        return;

    if (overlay == nullptr)
        overlay = std::make_unique<OrvaneNativeReadoutOverlay>();

    NativeReadoutContent content;
    content.title = label.isNotEmpty() ? label : parameterId;
    content.value = valueText;
    content.badge = badgeText;
    content.accent = accent;
    overlay->showReadout (s, owner.getComponent(), s->getLocalBounds().getCentre().toFloat(), s->getLocalBounds().toFloat(),
                          content, phase, force);
}

void OrvanePlainSliderReadoutAdapter::release()
{
    interacting = false;

    if (overlay != nullptr)
        overlay->beginFadeOut (slider.getComponent());
}

void OrvanePlainSliderReadoutAdapter::hideReadout()
{
    if (overlay != nullptr)
        overlay->hideNow();
}

bool OrvanePlainSliderReadoutAdapter::isNoteDnaPress() const
{
    // The slider's own handlers run before its mouse listeners: by our mouseUp the slider has
    // already closed its write, so the press remembers that it was one.
    const auto* noteDnaSlider = dynamic_cast<const OrvaneNoteDnaPlainSlider*> (slider.getComponent());
    // The live query covers a gesture in progress; the stored flag covers mouseUp, when that query
    // already answers false.
    return noteDnaPress || (noteDnaSlider != nullptr && noteDnaSlider->isInNoteDnaGesture());
}

//==============================================================================
juce::PopupMenu OrvanePlainSliderReadoutAdapter::buildContextMenu()
{
    juce::PopupMenu menu;
    const auto& services = getControlContextMenuServices();

    if (services.addReadoutModeSection)
        services.addReadoutModeSection (menu, slider.getComponent());

    if (processor != nullptr && services.addMidiLearnItems)
        services.addMidiLearnItems (menu, *processor, parameterId, true);

    return menu;
}

void OrvanePlainSliderReadoutAdapter::showContextMenu()
{
    auto* s = slider.getComponent();

    if (s == nullptr)
        return;

    if (processor == nullptr)
    {
        // Without a processor there are no MIDI learn items to offer, so only the readout-mode
        // menu is asked for, bypassing launchContextMenu.
        if (const auto& show = getControlContextMenuServices().showReadoutModeMenu)
            show (s);

        return;
    }

    // The callback may outlive this adapter and its slider: it goes through safe pointers.
    juce::Component::SafePointer<juce::Slider> safeSlider (s);
    // A plain pointer, used only after the slider check, so the processor must outlive the slider.
    // The id is copied because detach clears the member while the menu may still be open.
    auto* const p = processor;
    const auto id = parameterId;

    launchContextMenu (buildContextMenu(), [safeSlider, p, id] (int itemId) {
        const auto& services = getControlContextMenuServices();

        if (safeSlider != nullptr && services.handleMidiLearnResult)
            services.handleMidiLearnResult (itemId, *p, id);
    });
}

void OrvanePlainSliderReadoutAdapter::launchContextMenu (juce::PopupMenu menu, std::function<void (int)> onResult)
{
    if (auto* s = slider.getComponent())
        menu.showMenuAsync (contextMenuOptionsAt (*s, menuScreenPosition, *s), std::move (onResult));
}

//==============================================================================
void OrvanePlainSliderReadoutAdapter::mouseMove (const juce::MouseEvent&)
{
    if (! interacting)
        update (ReadoutPhase::hover, false);
}

void OrvanePlainSliderReadoutAdapter::mouseExit (const juce::MouseEvent&)
{
    // A drag may leave the slider's bounds, so the readout stays until the press ends.
    if (! interacting)
        hideReadout();
}

void OrvanePlainSliderReadoutAdapter::mouseDown (const juce::MouseEvent& e)
{
    noteDnaPress = false;

    if (e.mods.isPopupMenu())
    {
        // Stored before showContextMenu, because launchContextMenu places the menu from it.
        menuScreenPosition = e.getScreenPosition();
        interacting = false;
        hideReadout();
        showContextMenu();
        return;
    }

    if (isNoteDnaPress())
    {
        noteDnaPress = true;
        interacting = false;
        hideReadout();
        return;
    }

    interacting = true;
    update (ReadoutPhase::begin, true);
}

void OrvanePlainSliderReadoutAdapter::mouseDrag (const juce::MouseEvent&)
{
    if (isNoteDnaPress())
        return;

    interacting = true;
    update (ReadoutPhase::drag, false);
}

void OrvanePlainSliderReadoutAdapter::mouseUp (const juce::MouseEvent&)
{
    if (isNoteDnaPress())
    {
        noteDnaPress = false;
        interacting = false;
        hideReadout();
        return;
    }

    // Forced, so the final value is shown even if the last text is younger than the interval; only
    // then does the fade begin.
    update (ReadoutPhase::end, true);
    release();
}

void OrvanePlainSliderReadoutAdapter::sliderValueChanged (juce::Slider*)
{
    // A value change alone, such as automation, doesn't open a readout; it only refreshes one
    // already on screen.
    if (overlay != nullptr && overlay->isVisible())
        update (interacting ? ReadoutPhase::drag : ReadoutPhase::hover, false);
}

void OrvanePlainSliderReadoutAdapter::sliderDragStarted (juce::Slider*)
{
    interacting = true;
    update (ReadoutPhase::begin, true);
}

void OrvanePlainSliderReadoutAdapter::sliderDragEnded (juce::Slider*)
{
    update (ReadoutPhase::end, true);
    release();
}
