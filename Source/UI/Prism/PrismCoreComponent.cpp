/*
 * Runs a two-page panel for one oscillator: page 0 holds the warp controls, page 1 the mutation
 * controls or, with DNA Flux on, the flux controls. The pages share one set of attachment slots,
 * so a change of page or flux state goes through rebuildAttachments, which drops the old
 * attachments before it makes those of the new view. Input reaches the panel from its controls,
 * from parameters polled on the timer and from two properties of the state tree. The bind methods
 * must supply the warp and mutation ids before those controls follow a parameter.
 */
#include "PrismCoreComponent.h"
#include "UI/Foundation/EditorActivity.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ReadoutMode.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/ModulatableKnobContext.h"
#include "UI/Oscillator/MandalaVisualizer.h"

namespace
{
using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

const juce::Colour mutationAccent (0xffff9a2e);
const juce::Colour smfAccent (0xff70e8ff);

/** A value text of the prefix and the value with two decimals ("WARP 0.50"). */
void setValuePrefix (juce::Slider& slider, const juce::String& prefix)
{
    auto format = [prefix] (double value) { return prefix + juce::String (value, 2); };

    // A ModulatableKnob is given the same format through its own formatter too, besides the
    // slider's text function set below.
    if (auto* knob = dynamic_cast<ModulatableKnob*> (&slider))
        knob->setValueFormatter ([format] (float value) { return format ((double) value); });

    slider.textFromValueFunction = format;
}

} // namespace

//==============================================================================
PrismCoreComponent::PrismCoreComponent (CopperWrenAudioProcessor& p, ModulatableKnobContext& e, int oscillator)
    : processor (p), editor (e), osc (oscillator)
{
    setOpaque (false);
    skinPalette = getDefaultSkin().palette;
    skinScheme = makeSkinColourScheme (getDefaultSkin());
    coreLookAndFeel.setSkin (skinPalette, skinScheme);
    setLookAndFeel (&coreLookAndFeel);
    setInterceptsMouseClicks (true, true);
    // Brings changes of the auto-mutate and UI-state properties to valueTreePropertyChanged, and
    // whole-tree replacements to valueTreeRedirected.
    parameterState().state.addListener (this);
    // The false marks a variation asked for by hand; runAutoMutate passes true to the same two
    // calls. triggerMutation shows its pulse only when this returns true.
    requestVariation = [this] (bool forge) {
        return forge ? processor.mutateForgeWavetable (osc, false) : processor.mutateOscillatorWavetable (osc, false);
    };

    mandala = std::make_unique<MandalaVisualizer>();
    mandala->setInterceptsMouseClicks (false, false);
    // Fully transparent until onAuditionClicked fades it in. It takes no mouse clicks, so it
    // cannot block the controls.
    mandala->setAlpha (0.0f);
    // Index 0 is the back of the child list, so the controls added later are drawn over it.
    addAndMakeVisible (*mandala, 0);
    updateMandalaColours();

    warpAmountKnob = std::make_unique<ModulatableKnob> (editor, osc == 1 ? 37 : 38, -1, juce::String(), juce::String(), 0);
    setUpKnobLike (*warpAmountKnob);
    warpAmountKnob->onValueChange = [this] { onWarpAmountChanged(); };
    addAndMakeVisible (*warpAmountKnob);

    dnaFluxAmountKnob = std::make_unique<ModulatableKnob> (editor, osc == 1 ? 39 : 40, -1, juce::String(), juce::String(), 0);
    setUpKnobLike (*dnaFluxAmountKnob);
    dnaFluxAmountKnob->onValueChange = [this] { onGenerationControlChanged(); };
    addAndMakeVisible (*dnaFluxAmountKnob);

    setUpKnobLike (mutationAmountSlider);
    mutationAmountSlider.setTooltip ("Mutation Amount is a generation/rebake control, not a live modulation target.");
    mutationAmountSlider.onValueChange = [this] { onGenerationControlChanged(); };
    addAndMakeVisible (mutationAmountSlider);

    // The readouts are only created here; the bind methods and rebuildAttachments attach them to a
    // slider and a parameter id.
    mutationAmountReadout = std::make_unique<OrvanePlainSliderReadoutAdapter>();

    for (auto& readout : smfReadouts)
        readout = std::make_unique<OrvanePlainSliderReadoutAdapter>();

    for (auto* box : { static_cast<juce::ComboBox*> (&warpDropdown), static_cast<juce::ComboBox*> (&mutateDropdown) })
    {
        box->setLookAndFeel (&dropdownLookAndFeel);
        box->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*box);
        box->addListener (this);
    }

    addAndMakeVisible (auditionButton);
    auditionButton.setComponentID ("PrismCore.Audition");
    auditionButton.setTooltip ("Audition");
    // The button flips its own state before onClick runs, so onAuditionClicked reads the new state
    // rather than the old one.
    auditionButton.setClickingTogglesState (true);
    auditionButton.setLookAndFeel (&coreLookAndFeel);
    auditionButton.onClick = [this] { onAuditionClicked(); };

    addAndMakeVisible (rerollButton);
    rerollButton.setComponentID ("PrismCore.Reforge");
    rerollButton.setTooltip ("Reforge");
    // A plain push button: it holds no state and reports through buttonClicked, which calls
    // triggerMutation.
    rerollButton.setClickingTogglesState (false);
    rerollButton.setLookAndFeel (&coreLookAndFeel);
    rerollButton.addListener (this);
    rerollButton.setVisible (false);

    addAndMakeVisible (autoButton);
    autoButton.setVisible (false);
    autoButton.onClick = [this] { onAutoClicked(); };

    addAndMakeVisible (qualityButton);
    qualityButton.setComponentID ("PrismCore.Quality");
    qualityButton.setTooltip ("AWC Quality: Linear (Normal) / Cubic (High)");
    qualityButton.setButtonText ("HQ");
    qualityButton.setClickingTogglesState (true);
    qualityButton.setLookAndFeel (&coreLookAndFeel);
    dnaFluxButton.setLookAndFeel (&coreLookAndFeel);
    qualityButton.onClick = [this] { onQualityClicked(); };

    addAndMakeVisible (dnaFluxButton);
    dnaFluxButton.setComponentID ("PrismCore.DNAFluxToggle");
    dnaFluxButton.setTooltip ("DNA Flux Mode (Live)");
    dnaFluxButton.setButtonText ("DNA");
    dnaFluxButton.setClickingTogglesState (true);
    dnaFluxButton.setVisible (false);
    dnaFluxButton.onClick = [this] { onDnaFluxClicked(); };

    for (auto& control : smfControls)
    {
        control.slider = std::make_unique<juce::Slider>();
        control.label = std::make_unique<juce::Label>();
        setUpKnobLike (*control.slider);
        control.slider->setTooltip ("Generation/rebake control; not a live modulation target.");
        control.slider->onValueChange = [this] { onGenerationControlChanged(); };
        addAndMakeVisible (*control.slider);
        addAndMakeVisible (*control.label);
    }

    addChildComponent (flipButton);
    flipButton.setComponentID ("PrismCore.Flip");
    flipButton.addListener (this);

    // The warp and mutation ids are still empty at this point. rebuildAttachments copes with that
    // by skipping every empty id; the bind methods call it again once the ids are known.
    bindDnaFluxParameters();
    previewSeed = juce::Time::getApproximateMillisecondCounter();
    startTimer (tickIntervalMs);
    // From here on the drop-down listener and the timer's state sync do their work; while the flag
    // is set both pass over it.
    suppressUpdates = false;
}

PrismCoreComponent::~PrismCoreComponent()
{
    // The readouts go first, while the sliders they were attached to still exist.
    mutationAmountReadout.reset();

    for (auto& readout : smfReadouts)
        readout.reset();

    // Stops listening before the UI state is saved, so a property written during the save cannot
    // call back into an object that is being destroyed.
    parameterState().state.removeListener (this);
    saveUiState();

    juce::Component* controls[] { &warpDropdown, &mutateDropdown, warpAmountKnob.get(), dnaFluxAmountKnob.get(),
                                  &mutationAmountSlider, smfControls[0].slider.get(), smfControls[1].slider.get(),
                                  smfControls[2].slider.get(), &qualityButton, &dnaFluxButton, this };

    for (auto* control : controls)
        if (control != nullptr)
            control->setLookAndFeel (nullptr);

    stopTimer();
    dropAttachments(); // the attachments go before the controls they follow
}

juce::AudioProcessorValueTreeState& PrismCoreComponent::parameterState() const
{
    return processor.getValueTreeState();
}

juce::ValueTree PrismCoreComponent::stateTree() const
{
    return parameterState().state;
}

juce::Identifier PrismCoreComponent::autoMutateProperty() const
{
    // The property names are fixed per oscillator; any number other than 1 selects the second set,
    // here and in uiStateProperty.
    return osc == 1 ? "OSC1_AUTO_MUTATE_ENABLED" : "OSC2_AUTO_MUTATE_ENABLED";
}

juce::Identifier PrismCoreComponent::uiStateProperty() const
{
    return osc == 1 ? "OSC1_PRISM_UI_JSON" : "OSC2_PRISM_UI_JSON";
}

void PrismCoreComponent::setUpKnobLike (juce::Slider& slider)
{
    // Knobs and sliders keep the editor's look, not the core's own.
    slider.setLookAndFeel (&editor.getPopupParent().getLookAndFeel());
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (dynamic_cast<ModulatableKnob*> (&slider) != nullptr)
        return; // the knob follows the readout mode itself

    // Plain sliders show JUCE's own value popup only in the legacy readout mode, on drag and on
    // hover, with this component as its parent. The mode is read when this runs, so a later change
    // of mode does not reach a slider already set up.
    const auto legacy = getReadoutMode() == ReadoutMode::Legacy;
    slider.setPopupDisplayEnabled (legacy, legacy, legacy ? this : nullptr, 2000);
}

//==============================================================================
void PrismCoreComponent::bindWarpParameters (const juce::String& amountId, const juce::String& modeId)
{
    // Attaching moves the drop-down to the parameter's present value. The suppression keeps
    // comboBoxChanged from taking that for a choice by the user and turning the page.
    const ScopedSuppression suppress (*this);
    warpAmountParamId = amountId;
    warpModeParamId = modeId;
    warpAmountKnob->setModulationTarget (warpAmountParamId, "Warp Amount");

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState().getParameter (modeId)))
    {
        warpDropdown.clear (juce::sendNotificationAsync);
        // Item ids start at 1 because JUCE uses 0 for no selection; choice index 0 therefore
        // becomes id 1.
        warpDropdown.addItemList (choice->choices, 1);
        warpModeAttachment = std::make_unique<ComboBoxAttachment> (parameterState(), modeId, warpDropdown);
        warpDropdown.bindNoteDnaTarget (processor, parameterState(), modeId);
        // With nothing selected the id is 0, which is raised to 1, the first item.
        selectedWarpId = juce::jmax (1, warpDropdown.getSelectedId());
    }

    // Ends in a rebuild for the page now showing, so an attachment made above is replaced if its
    // page shows and dropped if it does not, unless a saved UI state takes the other path.
    bindDnaFluxParameters();
}

void PrismCoreComponent::bindMutateParameters (const juce::String& amountId, const juce::String& modeId, const juce::String& densityId,
                                               const juce::String& decayId, const juce::String& gainId)
{
    const ScopedSuppression suppress (*this);
    mutateAmountParamId = amountId;
    mutateModeParamId = modeId;
    mutateDensityParamId = densityId;
    mutateDecayParamId = decayId;
    mutateGainParamId = gainId;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState().getParameter (modeId)))
    {
        mutateDropdown.clear (juce::sendNotificationAsync);
        mutateDropdown.addItemList (choice->choices, 1);
        mutateModeAttachment = std::make_unique<ComboBoxAttachment> (parameterState(), modeId, mutateDropdown);
        selectedMutateId = juce::jmax (1, mutateDropdown.getSelectedId());
    }

    // The three arrays run in step with smfControls: index 0 is density, 1 is decay and 2 is gain.
    // A change of order in one needs the same change in the others.
    const juce::String ids[] { densityId, decayId, gainId };
    const char* prefixes[] { "DENS ", "DECAY ", "GAIN " };
    const char* labels[] { "Mutation Density", "Mutation Decay", "Mutation Gain" };

    for (size_t k = 0; k < smfControls.size(); ++k)
    {
        smfControls[k].attachment = std::make_unique<SliderAttachment> (parameterState(), ids[k], *smfControls[k].slider);
        setValuePrefix (*smfControls[k].slider, prefixes[k]);
    }

    mutationAmountReadout->attach (&mutationAmountSlider, &editor.getPopupParent(), &parameterState(), mutateAmountParamId,
                                   "Mutation Amount", mutationAccent);

    for (size_t k = 0; k < smfReadouts.size(); ++k)
        smfReadouts[k]->attach (smfControls[k].slider.get(), &editor.getPopupParent(), &parameterState(), ids[k], labels[k], smfAccent);

    bindDnaFluxParameters();
}

void PrismCoreComponent::bindDnaFluxParameters()
{
    // For oscillator 1 the amount id becomes OSC1_DNAFLUX_AMOUNT; the other ids are built in the
    // same way.
    const juce::String n (osc == 1 ? "OSC1" : "OSC2");
    dnaFluxEnableParamId = n + "_DNAFLUX_ENABLE";
    dnaFluxModeParamId = n + "_DNAFLUX_MODE";
    dnaFluxAmountParamId = n + "_DNAFLUX_AMOUNT";
    dnaFluxSourceForgeParamId = n + "_DNAFLUX_SOURCE_FORGE";
    dnaFluxDensityParamId = n + "_DNAFLUX_SMF_DENSITY";
    dnaFluxDecayParamId = n + "_DNAFLUX_SMF_DECAY";
    dnaFluxGainParamId = n + "_DNAFLUX_SMF_GAIN";

    const auto json = stateTree().getProperty (uiStateProperty()).toString();

    // A saved UI state is applied in full; without one only the flux state is read and the
    // controls are attached for the current page.
    if (json.isNotEmpty())
    {
        applyUiState (json);
    }
    else
    {
        // Comes before the rebuild, because rebuildAttachments chooses between the flux and the
        // mutation controls by dnaFluxActive.
        syncDnaFluxState();
        rebuildAttachments();
    }
}

void PrismCoreComponent::applySkin (const SkinPalette& palette, const SkinDescriptor& skin)
{
    skinPalette = palette;
    skinScheme = resolveSkinColourScheme (skin);
    coreLookAndFeel.setSkin (skinPalette, skinScheme);
    // Needs the new skinScheme already in place, since it also recolours the mandala from it.
    updateRerollButton();
    dropdownLookAndFeel.applySkin (skin);

    // These controls keep the same look-and-feel object while its colours change, so JUCE does not
    // notify them by itself.
    for (auto* c : { static_cast<juce::Component*> (&warpDropdown), static_cast<juce::Component*> (&mutateDropdown),
                     static_cast<juce::Component*> (&auditionButton), static_cast<juce::Component*> (&rerollButton) })
        c->sendLookAndFeelChange();

    repaint();
}

//==============================================================================
void PrismCoreComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener may be called on another thread, for instance when a host restores its state.
    // Work on components is then posted to the message thread, and the SafePointer turns it into
    // nothing if the panel has gone by the time it runs.
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    juce::Component::SafePointer<PrismCoreComponent> safeThis (this);

    if (property == autoMutateProperty())
    {
        if (onMessageThread)
            syncAutoMutateFromState();
        else
            juce::MessageManager::callAsync ([safeThis] {
                if (auto* core = safeThis.getComponent())
                    core->syncAutoMutateFromState();
            });
    }
    else if (property == uiStateProperty())
    {
        // The text is read now and captured by value, so a posted call applies the state of this
        // very change even if the property is written again in between.
        const auto json = tree.getProperty (property).toString();

        // An empty text means no saved UI state; the page and settings stay as they are.
        if (json.isEmpty())
            return;

        if (onMessageThread)
            applyUiState (json);
        else
            juce::MessageManager::callAsync ([safeThis, json] {
                if (auto* core = safeThis.getComponent())
                    core->applyUiState (json);
            });
    }
}

void PrismCoreComponent::valueTreeRedirected (juce::ValueTree& tree)
{
    // A restore (a preset, a host's saved state) replaces the whole tree rather than changing
    // its properties: follow both of ours as if they had changed.
    valueTreePropertyChanged (tree, autoMutateProperty());
    // A restored tree that lacks this property gives an empty text, which leaves the present page
    // alone.
    valueTreePropertyChanged (tree, uiStateProperty());
}

void PrismCoreComponent::syncAutoMutateFromState()
{
    autoButton.setToggleState (processor.isAutoMutateEnabled (osc), juce::dontSendNotification);
    // Forgets only the panel's own key. runAutoMutate still compares the settings with the key the
    // processor keeps.
    lastAutoMutateKey.clear();
    refreshAutoButton();
    autoButton.repaint();
}

void PrismCoreComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (suppressUpdates)
        return;

    if (box == &warpDropdown)
    {
        selectedWarpId = warpDropdown.getSelectedId();

        // Choosing a mode brings its page forward; setPage also rebuilds the attachments.
        if (page != 0)
            setPage (0);

        if (auditionEnabled)
            refreshWavePreview();
    }
    else if (box == &mutateDropdown)
    {
        selectedMutateId = mutateDropdown.getSelectedId();

        if (page != 1)
            setPage (1);

        layoutControls();
        // Every call replaces the one before it. Calls at 0, 50 and 100 ms lead to a single render
        // at about 260 ms, because the first two find a newer sequence number.
        scheduleAutoMutate (160);

        if (auditionEnabled)
            refreshWavePreview();
    }
}

// Warp changes affect the preview alone; unlike the generation controls they schedule no automatic
// mutation.
void PrismCoreComponent::onWarpAmountChanged()
{
    if (auditionEnabled)
        refreshWavePreview();
}

void PrismCoreComponent::onGenerationControlChanged()
{
    if (auditionEnabled)
        refreshWavePreview();

    // Does nothing unless automatic mutation is allowed, so it can be called for every movement of
    // a slider, on the flux view as well.
    scheduleAutoMutate (160);
}

void PrismCoreComponent::onAuditionClicked()
{
    auditionEnabled = auditionButton.getToggleState();

    if (auditionEnabled)
    {
        // A new seed is taken each time the audition is switched on, before the refresh, so that
        // the preview fades in with a current shape.
        previewSeed = juce::Time::getApproximateMillisecondCounter();
        refreshWavePreview();
        // JUCE's fadeOut hides the component, so it has to be made visible again here.
        mandala->setVisible (true);
        animator.fadeIn (mandala.get(), 200);
    }
    else
    {
        animator.fadeOut (mandala.get(), 200);
    }

    scheduleUiStateSave();
}

void PrismCoreComponent::onQualityClicked()
{
    if (auto* quality = parameterState().getParameter ("GLOBAL_WT_QUALITY"))
    {
        // The begin and end calls frame the write as one gesture, which lets a host record it as
        // automation. The value is normalised: 1 is high quality, 0 is normal.
        quality->beginChangeGesture();
        quality->setValueNotifyingHost (qualityButton.getToggleState() ? 1.0f : 0.0f);
        quality->endChangeGesture();
    }
}

void PrismCoreComponent::onDnaFluxClicked()
{
    if (auto* enable = parameterState().getParameter (dnaFluxEnableParamId))
    {
        enable->beginChangeGesture();
        enable->setValueNotifyingHost (dnaFluxButton.getToggleState() ? 1.0f : 0.0f);
        enable->endChangeGesture();
    }

    // The button already shows the new state, but dnaFluxActive still holds the old one. That
    // difference is what makes syncDnaFluxState apply the flux when it was switched on.
    syncDnaFluxState();
    // Swaps the mutation controls for the flux controls or back when page 1 is showing.
    rebuildAttachments();
    syncDnaFluxModeDropdown();
}

void PrismCoreComponent::onAutoClicked()
{
    const auto on = autoButton.getToggleState();
    processor.setAutoMutateEnabled (osc, on);
    autoButton.setToggleState (on, juce::dontSendNotification);
    // Forgets the panel's last key, so only the processor's key can still hold back the render
    // scheduled below.
    lastAutoMutateKey.clear();
    refreshAutoButton();

    if (on)
        scheduleAutoMutate (20);
}

// Gives the three slider prefixes for a mutation mode. Item ids count from 1, so case 4 is the
// fourth entry of the mode list. An id without a case returns three empty strings.
std::array<juce::String, 3> PrismCoreComponent::smfPrefixesFor (int itemId)
{
    switch (itemId)
    {
        case 4: return { "DENS ", "DECAY ", "GAIN " };
        case 5: return { "SHIFT ", "HYBRID ", "STIFF " };
        case 6: return { "DRIVE ", "STABL ", "RATE " };
        case 7: return { "DENS ", "TILT ", "FOCUS " };
        case 8: return { "CLUST ", "SPRED ", "BRITE " };
        default: return {};
    }
}

//==============================================================================
bool PrismCoreComponent::readDnaFluxEnable() const
{
    // The raw value is a float even for a switch, so anything above 0.5 counts as on. An unknown
    // id counts as off.
    const auto* enable = parameterState().getRawParameterValue (dnaFluxEnableParamId);
    return enable != nullptr && enable->load() > 0.5f;
}

// Brings the cached flag and the button in line with the parameter and returns true if either
// differed. It does not touch the attachments: a caller that gets true on page 1 has to rebuild
// them, as timerCallback does.
bool PrismCoreComponent::syncDnaFluxState()
{
    const auto active = readDnaFluxEnable();

    // Both the flag and the button must agree with the parameter. After a click the button is
    // already right while the flag is not, and that must still count as a change.
    if (active == dnaFluxActive && active == dnaFluxButton.getToggleState())
    {
        dnaFluxActive = active;
        dnaFluxButton.setToggleState (active, juce::dontSendNotification);
        return false;
    }

    dnaFluxActive = active;
    dnaFluxButton.setToggleState (active, juce::dontSendNotification);

    // The false applies the flux without asking for a new variant; triggerMutation passes true to
    // reroll. Switching off makes no call here.
    if (active)
        processor.applyDnaFlux (osc, false);

    updateRerollButton();
    syncDnaFluxModeDropdown();
    return true;
}

bool PrismCoreComponent::syncQualityButton()
{
    const auto* quality = parameterState().getParameter ("GLOBAL_WT_QUALITY");

    if (quality == nullptr)
        return false;

    const auto high = quality->getValue() > 0.5f;

    if (high == qualityButton.getToggleState())
        return false;

    // Set without a notification, so that onQualityClicked does not write the value straight back
    // to the parameter.
    qualityButton.setToggleState (high, juce::dontSendNotification);
    return true;
}

void PrismCoreComponent::syncDnaFluxModeDropdown()
{
    // The list stays empty until bindMutateParameters fills it, and with no items the upper limit
    // of the clamp below would be -1.
    if (dnaFluxModeParamId.isEmpty() || mutateDropdown.getNumItems() == 0)
        return;

    if (const auto* mode = parameterState().getRawParameterValue (dnaFluxModeParamId))
    {
        // With 5 items a mode value of 7 is held at index 4, which selects item id 5.
        const auto index = juce::jlimit (0, mutateDropdown.getNumItems() - 1, juce::roundToInt (mode->load()));
        mutateDropdown.setSelectedId (index + 1, juce::dontSendNotification);
    }
}

void PrismCoreComponent::updateRerollButton()
{
    // Either source is enough: the parameter can change before the next sync brings the flag up to
    // date.
    const auto rerollMode = dnaFluxActive || readDnaFluxEnable();
    // The look-and-feel draws from these two flags, so they are set before any of the repaints
    // below.
    coreLookAndFeel.mutatePage = page != 0 ? 1 : 0;
    coreLookAndFeel.dnaView = isDnaView();
    rerollButton.setComponentID (rerollMode ? "PrismCore.RerollDNA" : "PrismCore.Reforge");
    rerollButton.setName (rerollMode ? "Reroll DNA" : "Reforge");
    rerollButton.setTooltip (rerollMode ? "Reroll DNA variant" : "Reforge");
    rerollButton.setButtonText ({});
    rerollButton.repaint();
    updateMandalaColours();
    auditionButton.repaint();
    dnaFluxButton.repaint();
    // Only the top 24 pixels, the strip with the two tabs, are redrawn.
    repaint (0, 0, getWidth(), juce::jmin (getHeight(), 24));
}

void PrismCoreComponent::updateMandalaColours()
{
    if (mandala == nullptr)
        return;

    mandala->setVisualState (skinScheme);

    if (mandala->isLightScheme() != isLight())
        mandala->setLightScheme (isLight());

    juce::Colour first, second;

    // Dark schemes use fixed colour pairs, one for the DNA view and one for everything else. Light
    // schemes mix theirs from the skin and tell the warp page from the mutation page as well.
    if (! isLight())
    {
        first = juce::Colour (isDnaView() ? 0xff8b7bff : 0xff20a0e0);
        second = juce::Colour (isDnaView() ? 0xffd08a33 : 0xffd05c00);
    }
    else
    {
        const auto c51 = skinScheme.visualizer.secondaryLine, c57 = skinScheme.visualizer.label;
        const auto c148 = skinScheme.oscillatorPairs[4], c569 = skinScheme.help.hotspot, c570 = skinScheme.help.hotspotHighlight;

        if (isDnaView())
        {
            // interpolatedWith takes the share of the second colour: 0.6 gives 40 percent of c51
            // and 60 percent of c570.
            first = c51.interpolatedWith (c570, 0.6f).brighter (0.08f);
            second = c148.interpolatedWith (c57, 0.22f);
        }
        else if (page == 1)
        {
            first = c569;
            second = c51.interpolatedWith (c570, 0.5f);
        }
        else
        {
            first = c569.darker (0.22f).interpolatedWith (c51, 0.2f);
            second = c569;
        }
    }

    // Locked colours are left alone; the scheme set above still applies to them.
    if (! mandala->areColoursLocked())
        mandala->setColours (first, second);

    mandala->repaint();
}

void PrismCoreComponent::dropAttachments()
{
    // One slot serves the warp, flux and mutation amounts, so at most one amount control is
    // attached through it at a time.
    amountAttachment.reset();
    warpModeAttachment.reset();
    mutateModeAttachment.reset();
    dnaFluxModeAttachment.reset();

    for (auto& control : smfControls)
        control.attachment.reset();
}

void PrismCoreComponent::rebuildAttachments()
{
    updateRerollButton();
    // Must come before any new attachment. The mutation mode and the flux mode share one
    // drop-down, and with both attached a single choice would be written to both parameters.
    dropAttachments();

    auto& state = parameterState();
    const auto attachSmf = [&] (const juce::String (&ids)[3], const char* const(&labels)[3]) {
        for (size_t k = 0; k < smfControls.size(); ++k)
        {
            // An id is empty until its bind method has run; that slider simply stays unattached.
            if (ids[k].isEmpty())
                continue;

            smfControls[k].attachment = std::make_unique<SliderAttachment> (state, ids[k], *smfControls[k].slider);
            smfReadouts[k]->attach (smfControls[k].slider.get(), &editor.getPopupParent(), &state, ids[k], labels[k], smfAccent);
        }
    };

    // A modulatable amount knob: attached, its modulation target and callback set again.
    const auto attachKnob = [&] (ModulatableKnob* knob, const juce::String& id, const char* name, const char* prefix,
                                 std::function<void()> onChange) {
        if (id.isEmpty() || knob == nullptr)
            return;

        amountAttachment = std::make_unique<SliderAttachment> (state, id, *knob);
        knob->setModulationTarget (id, name);
        knob->onValueChange = std::move (onChange);
        // Set after attaching, because JUCE's slider attachment installs its own text function and
        // would replace the prefix. An amount of 0.5 then reads "WARP 0.50".
        setValuePrefix (*knob, prefix);
    };

    if (page == 0)
    {
        warpDropdown.setVisible (true);
        mutateDropdown.setVisible (false);

        // The captured callback is set again with the attachment, so the warp knob refreshes the
        // preview but never schedules a mutation.
        attachKnob (warpAmountKnob.get(), warpAmountParamId, "Warp Amount", "WARP ", [this] { onWarpAmountChanged(); });

        if (warpModeParamId.isNotEmpty())
            warpModeAttachment = std::make_unique<ComboBoxAttachment> (state, warpModeParamId, warpDropdown);
    }
    else if (dnaFluxActive)
    {
        warpDropdown.setVisible (false);
        mutateDropdown.setVisible (true);

        attachKnob (dnaFluxAmountKnob.get(), dnaFluxAmountParamId, "DNA Flux Amount", "FLUX ", [this] { onGenerationControlChanged(); });

        if (dnaFluxModeParamId.isNotEmpty())
        {
            dnaFluxModeAttachment = std::make_unique<ComboBoxAttachment> (state, dnaFluxModeParamId, mutateDropdown);
            // Selects the item from the clamped raw value without sending a notification.
            syncDnaFluxModeDropdown();
        }

        // The flux reuses the three sliders of the mutation page with its own parameters, so their
        // positions jump to the flux values when the view changes.
        attachSmf ({ dnaFluxDensityParamId, dnaFluxDecayParamId, dnaFluxGainParamId },
                   { "DNA Flux Density", "DNA Flux Decay", "DNA Flux Gain" });
    }
    else
    {
        warpDropdown.setVisible (false);
        mutateDropdown.setVisible (true);

        if (mutateAmountParamId.isNotEmpty())
        {
            amountAttachment = std::make_unique<SliderAttachment> (state, mutateAmountParamId, mutationAmountSlider);
            mutationAmountReadout->attach (&mutationAmountSlider, &editor.getPopupParent(), &state, mutateAmountParamId,
                                           "Mutation Amount", mutationAccent);
            mutationAmountSlider.onValueChange = [this] { onGenerationControlChanged(); };
            // As for the knobs, the prefix goes on only after the attachment exists.
            setValuePrefix (mutationAmountSlider, "AMT ");
        }

        if (mutateModeParamId.isNotEmpty())
            mutateModeAttachment = std::make_unique<ComboBoxAttachment> (state, mutateModeParamId, mutateDropdown);

        attachSmf ({ mutateDensityParamId, mutateDecayParamId, mutateGainParamId },
                   { "Mutation Density", "Mutation Decay", "Mutation Gain" });
    }

    updateRerollButton();
    // The layouts come last, once page, flux state and visible drop-down are settled.
    layoutControls();
    layoutCornerButtons();
    refreshAutoButton();
    repaint();
}

//==============================================================================
void PrismCoreComponent::setPage (int newPage)
{
    // Choosing the page already showing starts no animation and saves nothing.
    if (newPage == page)
        return;

    // Set before the rebuild, which picks its controls by page. Attaching a drop-down may also
    // report a change, and comboBoxChanged would turn the page back if it still saw the old
    // number.
    page = newPage;
    rebuildAttachments();
    scheduleUiStateSave();
    flipTarget = page == 1 ? 1.0f : 0.0f;
    flipAnimating = true;
    // The page has been changed already and the flip only follows it, so the timer must not commit
    // it a second time at the halfway point.
    flipCommitted = true;
    repaint (0, 0, getWidth(), juce::jmin (getHeight(), 24));
}

void PrismCoreComponent::buttonClicked (juce::Button* button)
{
    if (button == &flipButton)
    {
        // Heads for the face further away: from 0.2 it goes to 1, from 0.5 or more to 0. A press
        // during a flip can therefore turn it round.
        flipTarget = flipPosition < 0.5f ? 1.0f : 0.0f;
        flipAnimating = true;
        // Here the page changes later, when timerCallback sees the flip pass its middle.
        flipCommitted = false;
    }
    else if (button == &rerollButton)
    {
        triggerMutation();
    }
}

void PrismCoreComponent::startPulse()
{
    pulseActive = true;
    // A mutation during a running pulse starts it again from the beginning.
    pulseStartSeconds = clockSeconds();
    pulseDurationSeconds = 1.0;
}

void PrismCoreComponent::postPreviewRefresh (int delayMs)
{
    if (! auditionEnabled)
        return;

    juce::Component::SafePointer<PrismCoreComponent> safeThis (this);
    postDelayed (delayMs, [safeThis] {
        // The audition may have been switched off during the delay, so it is checked again. There
        // is no sequence number here: each posted refresh runs.
        if (auto* core = safeThis.getComponent(); core != nullptr && core->auditionEnabled)
            core->refreshWavePreview();
    });
}

void PrismCoreComponent::triggerMutation()
{
    if (readDnaFluxEnable())
    {
        // Brings dnaFluxActive in line first, because the rebuild below chooses the controls by
        // it.
        syncDnaFluxState();

        if (page == 1)
        {
            // A negative result gives neither pulse nor preview refresh; the controls are rebuilt
            // in both cases.
            if (processor.applyDnaFlux (osc, true) >= 0)
            {
                startPulse();
                postPreviewRefresh (100);
            }

            rebuildAttachments();
            syncDnaFluxModeDropdown();
            repaint();
        }
        else
        {
            // From the warp page the first press only turns to the flux controls; another press
            // there rerolls.
            setPage (1);
        }

        return;
    }

    // If the parameter is missing, the ordinary oscillator wavetable is varied, not the forge one.
    const auto* forgeMode = parameterState().getRawParameterValue (osc == 1 ? "osc1_forge_mode" : "osc2_forge_mode");
    const auto forge = forgeMode != nullptr && forgeMode->load() > 0.5f;
    // A reforge that did nothing shows no success pulse; the preview is refreshed either way.
    if (requestVariation (forge))
        startPulse();

    postPreviewRefresh (100);
}

void PrismCoreComponent::timerCallback()
{
    // At rest nothing flips or flashes: what a host or a preset changes is taken on the slow tick.
    EditorActivity::slowDownWhileResting (*this, *this);
    auto changed = false;

    if (! suppressUpdates)
    {
        const auto dnaChanged = syncDnaFluxState();
        changed = dnaChanged;

        // The warp page has the same controls with or without flux, so it needs no rebuild.
        // rebuildAttachments ends by refreshing the auto button itself, which is why the other
        // branch does so alone.
        if (dnaChanged && page == 1)
            rebuildAttachments();
        else
            refreshAutoButton();

        // Host automation and presets move the quality parameter too: the badge follows it.
        if (syncQualityButton())
            qualityButton.repaint();
    }

    // The flash is drawn from elapsed time, so the button has to be repainted until it is over.
    if (autoButton.isFlashing())
        autoButton.repaint();

    if (flipAnimating)
    {
        // The step is fixed per tick and not measured against the clock, so late ticks make the
        // flip slower. With a tick of 20 ms it would be 0.09, and a whole flip would take 12
        // ticks.
        constexpr float step = 4.5f * (float) tickIntervalMs / 1000.0f; // 4.5 turns a second
        const auto remaining = flipTarget - flipPosition;
        // The last step lands exactly on the target, which makes the equality test further down
        // reliable for floats.
        flipPosition = std::abs (remaining) <= step ? flipTarget : juce::jlimit (0.0f, 1.0f, flipPosition + (remaining > 0.0f ? step : -step));
        // Measured in the direction of travel. With a step of 0.09 a flip from 0 to 1 passes the
        // middle on its sixth tick, at 0.54.
        const auto passedMiddle = (flipTarget > 0.5f && flipPosition >= 0.5f) || (flipTarget <= 0.5f && flipPosition <= 0.5f);

        if (passedMiddle && ! flipCommitted)
        {
            // The controls change at the middle of the turn, and flipCommitted keeps this from
            // happening again on the remaining ticks.
            page = flipTarget >= 0.5f ? 1 : 0;
            rebuildAttachments();
            flipCommitted = true;
            repaint (0, 0, getWidth(), juce::jmin (getHeight(), 24));
            scheduleUiStateSave();
        }

        if (flipPosition == flipTarget)
        {
            flipAnimating = false;
            flipCommitted = false;
            changed = true; // the last frame shows the face at rest
        }
    }

    // Without a flip, a pulse or a change of state the whole panel is not redrawn on a tick.
    if (flipAnimating || pulseActive || changed)
        repaint();
}

//==============================================================================
int PrismCoreComponent::tabIndexAt (int x, int y) const
{
    const auto w = getWidth();

    // A width of 0 is turned away here too, as no x lies inside it, so the division below never
    // sees a zero half.
    if (y >= 24 || x < 0 || x >= w)
        return -1;

    const auto half = (float) w / 2.0f;
    // At a width of 300, x = 149 gives tab 0 and x = 150 gives tab 1.
    return juce::jlimit (0, 1, (int) std::floor ((float) x / half));
}

void PrismCoreComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto tab = tabIndexAt (e.x, e.y);

    // Repaints only when the pointer enters or leaves a tab, not for every movement within one.
    if (tab != hoveredTab)
    {
        hoveredTab = tab;
        repaint (0, 0, getWidth(), juce::jmin (getHeight(), 24));
    }
}

void PrismCoreComponent::mouseExit (const juce::MouseEvent&)
{
    if (hoveredTab != -1)
        hoveredTab = -1;

    repaint (0, 0, getWidth(), juce::jmin (getHeight(), 24));
}

void PrismCoreComponent::mouseDown (const juce::MouseEvent& e)
{
    // Clicks below the tab strip give -1 and are ignored.
    if (const auto tab = tabIndexAt (e.x, e.y); tab >= 0)
        setPage (tab);
}
