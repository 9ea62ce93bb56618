// The oscillator panel's visualiser area: the "Adv" button and its "VISUALIZER" menu, the
// atlas flag and camera kept in the state tree, the switch of the stacked views when
// VISUALIZATION_MODE changes, and the 30 Hz feed of the visible views.

#include "OscillatorPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"

#include <cstring>

namespace
{
// Both names are properties of parameterState.state itself, and valueTreePropertyChanged ignores
// every other property.
const juce::Identifier atlasProperty { "ui.atlasPrototypeEnabled" };
const juce::Identifier cameraProperty { "ui.atlasCameraOverride" };
constexpr int fadeMs = 200;
constexpr int atlasItemId = 16;
constexpr int cameraItemId = 20; // the Alt-click's choice, for window managers that take Alt-clicks

/** One row of the mode table: value, menu item, menu text, button code, tooltip name. */
struct ModeRow
{
    int mode, itemId;
    const char *menuText, *code, *name;
};

// Mode 3 has two rows, items 13 and 16, told apart only by the atlas flag, so neither the mode nor
// the array index identifies a row by itself. The first row doubles as rowFor's fallback.
const ModeRow modeRows[] = {
    { 0, 10, "Classic Mandala", "CL", "Classic" }, { 1, 11, "Advanced HUD", "AD", "Advanced HUD" }, { 2, 12, "Clockwork Viz", "CK", "Clockwork" },
    { 3, 13, "Orrery Viz", "OR", "Orrery" },       { 3, 16, "Atlas WT", "AT", "Atlas WT" },          { 4, 14, "Alien Compass", "AL", "Alien Compass" },
    { 5, 15, "Hyper Core", "HY", "Hyper Core" },
};

// The atlas flag counts for mode 3 alone. With mode 3 and atlas on, item 13 is passed over and
// item 16 gives "AT"; with atlas off, item 13 matches first and gives "OR". A mode without a row,
// such as 9, falls back to Classic.
const ModeRow& rowFor (int mode, bool atlas)
{
    for (const auto& row : modeRows)
        if (row.mode == mode && (mode != 3 || (row.itemId == atlasItemId) == atlas))
            return row;

    return modeRows[0];
}
} // namespace

//==============================================================================
int OscillatorPanel::getVisualizationMode() const { return (int) rawValue ("VISUALIZATION_MODE", 0.0f); }

// Takes the mode from the parameter but the atlas flag from the member, so call it after both have
// been written.
void OscillatorPanel::updateVisualizationButton()
{
    visButton.setButtonText (rowFor (getVisualizationMode(), atlasPrototypeEnabled).code);
    updateVisualizationTooltip();
}

void OscillatorPanel::updateVisualizationTooltip()
{
    const auto& row = rowFor (getVisualizationMode(), atlasPrototypeEnabled);
    visButton.setTooltip ("Select Visualization Mode. Current: " + juce::String (row.name) + ". "
                          + (atlasPrototypeEnabled ? "Atlas WT is active in premium host mode." : "Atlas WT available from the visualization menu.")
                          + " Camera=" + (atlasCameraOverride == 1 ? "True Isometric" : "Auto")
                          + ". Option+Click toggles ATLAS isometric QA view.");
}

// An unchanged mode returns early, so the host sees no empty gesture. Otherwise the begin and end
// calls bracket the write as one user edit, and the mode is normalised first because
// setValueNotifyingHost expects 0 to 1.
void OscillatorPanel::writeVisualizationMode (int mode)
{
    if (getVisualizationMode() == mode)
        return;

    if (auto* parameter = parameterState.getParameter ("VISUALIZATION_MODE"))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) mode));
        parameter->endChangeGesture();
    }
}

//==============================================================================
void OscillatorPanel::clickVisualizationButton (bool alt, bool shift)
{
    // An atlas that is already on counts as allowed, so it can still be switched off after the
    // engine has changed to one that cannot show it.
    const bool atlasAllowed = atlasPrototypeEnabled || isAtlasCapableEngine();

    if (alt)
    {
        if (! atlasAllowed)
            return;

        // 1 is True Isometric and 0 is Auto; a stored value other than 1 also toggles to 1.
        atlasCameraOverride = atlasCameraOverride == 1 ? 0 : 1;
        processor.setUiStateProperty (cameraProperty, atlasCameraOverride);
        atlasBinding->setCameraOverride (atlasCameraOverride);
        updateVisualizationTooltip();

        if (atlasCameraOverride == 1)
        {
            // Turning the camera on brings the atlas up with it, while turning it off leaves the
            // atlas flag and the mode alone.
            setAtlasPrototypeEnabled (true);
            writeVisualizationMode (3);
        }
    }
    else if (shift)
    {
        if (! atlasAllowed)
            return;

        setAtlasPrototypeEnabled (! atlasPrototypeEnabled);

        // Switching the atlas off keeps the mode, so a panel in mode 3 goes from the "AT" row to
        // the "OR" row.
        if (atlasPrototypeEnabled)
            writeVisualizationMode (3);
    }
    else
    {
        // The choice arrives later through handleVisualizationMenuResult, so this branch leaves
        // without refreshing the button's text.
        visButton.setToggleState (false, juce::dontSendNotification);
        return showVisualizationMenu();
    }

    visButton.setToggleState (false, juce::dontSendNotification);
    updateVisualizationButton();
}

void OscillatorPanel::showVisualizationMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&wavetableMenuLookAndFeel);
    menu.addSectionHeader ("VISUALIZER");
    const int mode = getVisualizationMode();
    const bool capable = isAtlasCapableEngine();

    // This is display order, with the atlas (16) next to the Orrery that shares its mode. The
    // lookup below is dereferenced without an end check, so each id listed here must have a row in
    // modeRows.
    for (int id : { 10, 11, 12, 13, 16, 14, 15 })
    {
        const auto& row = *std::find_if (std::begin (modeRows), std::end (modeRows), [id] (const ModeRow& r) { return r.itemId == id; });
        // Same rule as rowFor: in mode 3 with atlas on, item 13 compares false with true and stays
        // unticked, while item 16 gets the tick.
        const bool ticked = row.mode == mode && (mode != 3 || (id == atlasItemId) == atlasPrototypeEnabled);

        if (id == atlasItemId)
            menu.addItem (id, capable ? juce::String (row.menuText) : juce::String (row.menuText) + " (WT / Forge only)", capable, ticked);
        else
            menu.addItem (id, row.menuText, true, ticked);
    }

    menu.addSeparator();
    // Enabled under the same condition as atlasAllowed in clickVisualizationButton, which handles
    // this item as an Alt-click.
    menu.addItem (cameraItemId, "True Isometric Camera", atlasPrototypeEnabled || capable, atlasCameraOverride == 1);

    showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&visButton),
              [] (OscillatorPanel& panel, int id) { panel.handleVisualizationMenuResult (id); });
}

void OscillatorPanel::showMenu (juce::PopupMenu menu, juce::PopupMenu::Options options,
                                std::function<void (OscillatorPanel&, int)> onResult)
{
    // The result reaches only a panel that still stands.
    auto done = [safe = juce::Component::SafePointer<OscillatorPanel> (this), onResult = std::move (onResult)] (int id) {
        if (safe != nullptr && ! safe->isShuttingDown)
            onResult (*safe, id);
    };

    // A launchMenu hook, when set, takes over the display and receives the same guarded callback.
    // The normal route adds a deletion check, which dismisses the open menu if the panel is
    // deleted.
    if (launchMenu)
        launchMenu (std::move (menu), options, std::move (done));
    else
        menu.showMenuAsync (options.withDeletionCheck (*this), std::move (done));
}

void OscillatorPanel::handleVisualizationMenuResult (int id)
{
    // Must come before the table search, because the camera item has no row there and would be
    // dropped as unknown.
    if (id == cameraItemId)
        return clickVisualizationButton (true, false);

    const auto row = std::find_if (std::begin (modeRows), std::end (modeRows), [id] (const ModeRow& r) { return r.itemId == id; });

    // A dismissed menu reports 0, which has no row, so nothing changes. The engine is tested again
    // because it can change while the menu is open.
    if (row == std::end (modeRows) || (id == atlasItemId && ! isAtlasCapableEngine()))
        return;

    // Picking any row but the atlas clears the flag. Going from item 16 to 13 keeps mode 3, so
    // writeVisualizationMode returns early and the flag alone makes the change. The button is
    // refreshed again at the end because this call refreshed it with the old mode.
    setAtlasPrototypeEnabled (id == atlasItemId);
    writeVisualizationMode (row->mode);
    updateVisualizationButton();
}

//==============================================================================
void OscillatorPanel::setAtlasPrototypeEnabled (bool enabled)
{
    // The tree's listeners (both panels) follow; this panel applies it at once either way.
    if ((bool) parameterState.state.getProperty (atlasProperty, false) != enabled)
        processor.setUiStateProperty (atlasProperty, enabled);

    applyAtlasPrototypeEnabled (enabled);
}

// Never writes the state tree, so the tree listener can call it without setting off another
// notification.
void OscillatorPanel::applyAtlasPrototypeEnabled (bool enabled)
{
    atlasPrototypeEnabled = enabled;

    if (atlasBinding != nullptr)
    {
        atlasBinding->setHostProfile (0);
        atlasBinding->enablePerformanceGuard();
        atlasBinding->setPresentationRevision (atlasPresentationRevision);
        atlasBinding->setAtlasEnabled (enabled);
        // Comes last so that visibility is worked out from the settings made just above.
        atlasBinding->refreshVisibility();
    }

    updateVisualizationButton();
    updateEngineControls();
}

void OscillatorPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child trees, hence the test that the change is on
    // the root state.
    if (isShuttingDown || tree != parameterState.state || (property != atlasProperty && property != cameraProperty))
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        return applyStateProperty (property);

    // Carries only the property's name across to the message thread. applyStateProperty reads the
    // value on arrival, so a late call applies the newest value rather than an outdated one.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<OscillatorPanel> (this), property] {
        if (safe != nullptr && ! safe->isShuttingDown)
            safe->applyStateProperty (property);
    });
}

void OscillatorPanel::applyStateProperty (const juce::Identifier& property)
{
    // A missing property yields a void var, which converts to false or 0: atlas off, camera Auto.
    const auto value = parameterState.state.getProperty (property);

    if (property == atlasProperty)
    {
        if ((bool) value != atlasPrototypeEnabled)
            applyAtlasPrototypeEnabled ((bool) value);

        return;
    }

    atlasCameraOverride = (int) value;
    atlasBinding->setCameraOverride (atlasCameraOverride);
    updateVisualizationTooltip();
}

//==============================================================================
void OscillatorPanel::switchVisualization()
{
    const int mode = getVisualizationMode();

    // The sample engine overrides the mode: the orrery is shown in display mode 2 behind the
    // sample display, whatever VISUALIZATION_MODE says, and the other views are hidden.
    if (isSampleEngine())
    {
        overlayLayer->setAlpha (0.0f);
        overlayLayer->setVisible (false);
        orrery->setDisplayMode (2);
        orrery->setVisible (true);
        orrery->toBehind (sampleDisplay.get());
        alienCompass->setVisible (false);
        hyperUnison->setVisible (false);
        return updateVisualizationButton();
    }

    if (mode == 1 || mode == 2)
    {
        // Mode 1 gives style 0 and mode 2 gives style 1. The animation's target is the overlay's
        // present bounds, so only its alpha moves.
        overlayLayer->setOverlayStyle (mode == 2 ? 1 : 0);
        overlayLayer->setVisible (true);
        overlayLayer->setOverlayIntensity (1.0f);
        animator.animateComponent (overlayLayer.get(), overlayLayer->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
    }
    else if (overlayLayer->isVisible())
    {
        // fadeOut animates a proxy image of the component, so hiding the overlay straight
        // afterwards does not cut the fade short.
        if (onScreen())
            animator.fadeOut (overlayLayer.get(), fadeMs);

        overlayLayer->setVisible (false);
    }

    // Modes 0 to 2 hide the orrery, the compass and the hyper view alike, because each of them is
    // tied to a single mode.
    orrery->setVisible (mode == 3);
    updateStackedViews();
    atlasBinding->refreshVisibility();
    alienCompass->setVisible (mode == 4);
    hyperUnison->setVisible (mode == 5);
    updateVisualizationButton();
}

//==============================================================================
void OscillatorPanel::feedViews()
{
    const int n = getOscillator();
    const auto domain = getEngineDomain();
    const int mode = getVisualizationMode();
    // Filled first, because every waveform consumer below reads this one scratch buffer.
    processor.copyOscillatorScopeBuffer (n, scratchBuffer);

    if (domain == EngineDomain::forge)
    {
        if (mandala->isVisible())
            mandala->pushWaveform (scratchBuffer);
    }
    else if (wavetableVisualizer->isVisible())
    {
        wavetableVisualizer->setWaveform (scratchBuffer);
    }

    // Update before taking the frame: the reference is shared by the overlay, the atlas and the
    // mode views for the rest of this tick.
    visualFeed->update (processor);
    const auto& frame = visualFeed->getFrame();

    if (overlayLayer->isVisible() && overlayLayer->getAlpha() > 0.0f)
    {
        updateAdvancedOverlay (*overlayLayer, frame, mode);
        overlayLayer->markerPosition = juce::jlimit (0.0f, 1.0f, rawValue (wtPositionId, 0.0f));
        const bool forge = domain == EngineDomain::forge;
        overlayLayer->triangleArmed = forge;
        auto& o = *overlayLayer;
        o.showHaloRing = o.showLevelPulse = o.showDetuneSweep = o.showCutoffArc = true;
        o.showFmRose = showFmConstellation;
        o.showWarpRing = showWarpRing;
        o.showMutateRing = showMutateRing;
        o.showVoiceRing = showUnisonSwarm;
        o.showLfoOrbits = showLfoTrails;
        o.showTriangle = forge;
        o.repaint();
    }

    atlasBinding->refreshVisibility();

    if (atlasBinding->isAtlasLive())
    {
        // The frame's 23 words are the telemetry record the atlas reads.
        static_assert (sizeof (VisualizerFeatureFrame) == sizeof (OscillatorVisualTelemetry));
        // The assertion covers size only. Reordering the frame's fields would still compile but
        // change what the atlas reads, so keep both layouts in step.
        OscillatorVisualTelemetry telemetry;
        std::memcpy (telemetry.data(), &frame, sizeof (telemetry));
        atlasBinding->refreshAtlasFrame (telemetry);
    }

    if (domain == EngineDomain::sample)
    {
        orrery->setDisplayMode (2);
        orrery->setVisible (true);
        orrery->toBehind (sampleDisplay.get());
        // Leaves before the mode views, so the compass and hyper view get no frames under the
        // sample engine.
        return refreshSampleSlot();
    }

    // Display mode 1 is for virtual analogue and 0 for the remaining engines; sample has already
    // returned with 2.
    orrery->setDisplayMode (domain == EngineDomain::virtualAnalog ? 1 : 0);

    if (mode == 3)
    {
        orrery->setVfoMode (domain == EngineDomain::forge);

        // While the atlas layer does the drawing, the orrery only counts the frame and is not
        // given the audio.
        if (atlasBinding->isAtlasLive() && orrery->isAtlasLayerActive())
            orrery->countAtlasFrame();
        else
            orrery->pushAudioFrame (frame, scratchBuffer);

        orrery->setVisible (true);
    }
    else
    {
        // Repeated on each tick, so an orrery shown for the sample engine disappears once another
        // engine runs in a different mode.
        orrery->setVisible (false);
    }

    if (mode == 4)
        alienCompass->impl->pushFeatureFrame (frame, scratchBuffer);

    if (mode == 5)
        hyperUnison->setFeatureFrame (frame);
}
