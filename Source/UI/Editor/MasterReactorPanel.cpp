/*
 * Runs the master section: the level knob, an output meter behind a moving shield, an optional
 * visualiser and the settings menu. The timer drives it: each tick carries out a due core switch,
 * feeds the visualiser, moves meter and shield, repaints what changed and so decides the next
 * timer pace. A core switch takes two steps: a request closes the shield and notes a mode with a
 * due time, then tick() calls setReactorCoreMode(), which swaps the visualiser and opens the
 * shield. Choices of skin and scale are handed out through callbacks.
 */
#include "MasterReactorPanel.h"
#include "UI/Foundation/EditorActivity.h"
#include "EditorGeometry.h"
#include "InterfaceScaleMenu.h"

#include "Platform/MessageThread.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Prism/HyperUnisonViz.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
const juce::Colour darkVisualiserFirst (0xff1ca3f7);
const juce::Colour darkVisualiserSecond (0xffff8c00);

constexpr int panelInset = 6;
constexpr int macroStripHeight = 18;
constexpr int knobZoneHeight = 64;
constexpr int shieldBandHeight = 30;
constexpr int shieldButtonSize = 24;
constexpr int maxKnobSize = 52;

// Silence maps to exactly 0 instead of a tiny remainder. Otherwise 20 dB is a factor of ten: 0 dB
// gives 1, -20 dB gives 0.1.
float decibelsToGain (float db) noexcept
{
    return db <= MasterReactorPanel::silenceDb ? 0.0f : std::pow (10.0f, db * 0.05f);
}

/** Moves the shield toward its target: faster while closing than while opening. Within a
    thousandth (well under a pixel) it lands on the target, so that a shield at rest stops moving.
*/
float approachShield (float position, float target) noexcept
{
    if (std::abs (target - position) < 0.001f)
        return target;

    // Covers a share of the remaining way per tick, so the speed depends on the timer running at
    // full pace. Closing from 0 goes 0.18, then about 0.33; opening from 1 goes 0.9, then 0.81.
    return position + (target - position) * (target > position ? 0.18f : 0.1f);
}
} // namespace

//==============================================================================
MasterReactorPanel::MasterReactorPanel (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& state,
                                        SliderAttachments& sliders, ComboBoxAttachments& comboBoxes,
                                        ButtonAttachments& buttons)
    : PanelBase (state, sliders, comboBoxes, buttons), processor (p)
{
    levelKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    levelKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    levelKnob.setLookAndFeel (&knobLookAndFeel);
    addAndMakeVisible (levelKnob);

    // An attachment needs an existing parameter; without one the knob is still shown but drives
    // nothing.
    if (state.getParameter ("MASTER_LEVEL") != nullptr)
        sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "MASTER_LEVEL", levelKnob));

    levelCaption.setText ("MASTER", juce::dontSendNotification);
    levelCaption.setJustificationType (juce::Justification::centred);
    levelCaption.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.7f));
    levelCaption.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 10.0f, juce::Font::bold).withExtraKerningFactor (0.18f));
    // Clicks on the caption fall through to the panel, so a right click there still opens the
    // menu.
    levelCaption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (levelCaption);

    macroButton.setTooltip ("Expand Macro Matrix");
    macroButton.setLookAndFeel (&stealthLookAndFeel);
    macroButton.onClick = [this]
    {
        if (onToggleMacroPanel)
            onToggleMacroPanel();
    };
    addAndMakeVisible (macroButton);

    shieldButton.setTooltip ("Toggle Shield");
    shieldButton.setLookAndFeel (&stealthLookAndFeel);
    shieldButton.onClick = [this] { toggleShield(); };
    addAndMakeVisible (shieldButton);

    // Gives the menu a skin before it is first opened, using whatever theme key the panel starts
    // with.
    refreshMenuLookAndFeel();
    startTimer (tickIntervalMs);
}

// The look-and-feels are detached first, because JUCE asserts when one is destroyed while a
// component still uses it. The timer stops before the visualiser goes, since a tick feeds it.
MasterReactorPanel::~MasterReactorPanel()
{
    levelKnob.setLookAndFeel (nullptr);
    macroButton.setLookAndFeel (nullptr);
    shieldButton.setLookAndFeel (nullptr);
    stopTimer();
    hyperViz.reset();
}

// Null unless the Hyper-Flux Core is in place. The pointer is good until the next
// setReactorCoreMode(), which destroys the visualiser.
juce::Component* MasterReactorPanel::getVisualiser() noexcept
{
    return hyperViz.get();
}

//==============================================================================
void MasterReactorPanel::setActiveThemeKey (const juce::String& id)
{
    // The key has to be stored first, as refreshMenuLookAndFeel() looks the skin up by it.
    activeThemeKey = id;
    refreshMenuLookAndFeel();
    skinVisualiser();
    repaint();
}

void MasterReactorPanel::skinVisualiser()
{
    if (hyperViz == nullptr)
        return;

    // The section's own pair, locked: the light skin's master colours, else the fixed dark pair.
    const auto& scheme = getSkinColourScheme();

    if (scheme.isLightScheme())
        hyperViz->setColours (scheme.master[7], scheme.master[8]);
    else
        hyperViz->setColours (darkVisualiserFirst, darkVisualiserSecond);

    hyperViz->impl->applySkinScheme (scheme);
}

// An unknown key falls back to the first skin of the catalogue, which therefore must not be empty.
void MasterReactorPanel::refreshMenuLookAndFeel()
{
    const auto* skin = findSkin (activeThemeKey);
    menuLookAndFeel.applySkin (skin != nullptr ? *skin : getSkinCatalogue().front());
}

// Passes the choice on and leaves activeThemeKey alone; that changes in setActiveThemeKey().
// Unknown ids and overlay skins are dropped. The theme id callback is a fallback, used when no key
// callback is set.
void MasterReactorPanel::selectSkin (const juce::String& id)
{
    const auto* skin = findSkin (id);

    if (skin == nullptr || skin->overlay)
        return;

    if (onThemeKeySelected)
        onThemeKeySelected (skin->id);
    else if (onThemeIdSelected)
        onThemeIdSelected (skin->themeId);
}

// Over the meter this simply opens or closes the shield. Over the Hyper-Flux Core it leads back to
// the meter: the shield closes now, and the switch that follows the delay opens it again.
void MasterReactorPanel::toggleShield()
{
    wake();

    if (reactorCoreMode == ReactorCoreMode::HyperFluxCore)
    {
        shieldClosed = true;
        pendingMode = ReactorCoreMode::PlasmaMeter;
        pendingSwitchAtMs = clock() + coreSwitchDelayMs;
        return;
    }

    shieldClosed = ! shieldClosed;
}

// Asking for the mode already shown does nothing. Otherwise the change is put off by
// coreSwitchDelayMs, so that the shield has time to close over the old core before it is swapped.
void MasterReactorPanel::requestReactorCoreMode (ReactorCoreMode mode)
{
    if (reactorCoreMode == mode)
        return;

    wake();

    shieldClosed = true;
    pendingMode = mode;
    pendingSwitchAtMs = clock() + coreSwitchDelayMs;
}

// Switches at once, without waiting for the shield. The old visualiser is dropped in every case,
// so setting the same mode again builds a fresh one.
void MasterReactorPanel::setReactorCoreMode (ReactorCoreMode mode)
{
    wake();
    reactorCoreMode = mode;
    hyperViz.reset();

    if (mode == ReactorCoreMode::HyperFluxCore)
    {
        hyperViz = std::make_unique<HyperUnisonViz>();
        hyperViz->setInterceptsMouseClicks (false, false);
        hyperViz->setStyle (1);
        skinVisualiser();
        addAndMakeVisible (*hyperViz);
        // Sized here because a switch does not run resized(). Sending it to the back keeps the
        // knob and buttons above it.
        hyperViz->setBounds (getLocalBounds());
        hyperViz->toBack();
    }

    shieldClosed = false;
    repaint();
}

void MasterReactorPanel::toggleFloatingHud()
{
    floatingHudEnabled = ! floatingHudEnabled;
    repaint();
}

void MasterReactorPanel::toggleMicroEtchedSkin()
{
    microEtchedSkinEnabled = ! microEtchedSkinEnabled;
    // The place of the shield button depends on this flag, so the layout has to be redone as well.
    resized();
    repaint();
}

// Stores the values without smoothing or repainting. The next tick carries on from them as the
// displayed state.
void MasterReactorPanel::setMeterDisplay (float leftDb, float rightDb, float peakLeftDb, float peakRightDb, bool clip) noexcept
{
    meterLeftDb = leftDb;
    meterRightDb = rightDb;
    peakHoldLeftDb = peakLeftDb;
    peakHoldRightDb = peakRightDb;
    clipLatched = clip;
}

//==============================================================================
float MasterReactorPanel::advanceMeterDb (float displayedDb, float incomingDb) noexcept
{
    // A rise shows at once; a fall is limited to the release step and stops at the incoming level.
    // With a step of 1 dB, a shown -10 and an incoming -30 give -11.
    auto shown = incomingDb >= displayedDb ? incomingDb : juce::jmax (displayedDb - meterReleaseDbPerTick, incomingDb);
    // Snapping to silence below the floor lets a fading meter come to rest, so tick() sees equal
    // values and can report no movement.
    return shown < meterFloorDb ? silenceDb : shown;
}

void MasterReactorPanel::timerCallback()
{
    // A silent meter under a shield at rest only watches for sound, at a slower pace, and once
    // the editor's ornaments rest on its slow tick: a sound wakes it.
    if (tick())
        orvane::platform::keepTimerEvery (*this, tickIntervalMs);
    else if (! EditorActivity::slowDownWhileResting (*this, *this))
        orvane::platform::keepTimerEvery (*this, idlePollIntervalMs);
}

// Returns the timer to full pace. Without it, a shield set moving while the timer is slowed would
// wait for the next slow tick.
void MasterReactorPanel::wake()
{
    orvane::platform::keepTimerEvery (*this, tickIntervalMs);
}

// Advances everything by one step and returns whether the full pace is still needed.
bool MasterReactorPanel::tick()
{
    const auto nowMs = clock();
    bool changed = false;

    // Handled first, so the rest of this tick already works with the new mode. The mode is copied
    // out before the reset that empties the optional.
    if (pendingMode.has_value() && nowMs >= pendingSwitchAtMs)
    {
        const auto mode = *pendingMode;
        pendingMode.reset();
        setReactorCoreMode (mode);
    }

    // The Hyper-Flux Core moves on every frame while it is shown.
    if (feedVisualiser())
        changed = true;

    const auto& meter = processor.getOutputMeter();
    const auto shownBefore = std::make_tuple (meterLeftDb, meterRightDb, peakHoldLeftDb, peakHoldRightDb, clipLatched);

    // Set here but not cleared: the mark stays until a click on the meter or setMeterDisplay()
    // removes it.
    if (meter.hasClipped())
        clipLatched = true;

    meterLeftDb = advanceMeterDb (meterLeftDb, meter.getRmsDecibels (0));
    meterRightDb = advanceMeterDb (meterRightDb, meter.getRmsDecibels (1));
    peakHoldLeftDb = meter.getPeakDecibels (0);
    peakHoldRightDb = meter.getPeakDecibels (1);

    const auto meterMoved = std::make_tuple (meterLeftDb, meterRightDb, peakHoldLeftDb, peakHoldRightDb, clipLatched) != shownBefore;

    float target = 0.0f;

    // 1 is closed and 0 is open. Over the Hyper-Flux Core the open shield drifts between 0.04 and
    // 0.06, one cycle taking about 7.4 seconds.
    if (shieldClosed)
        target = 1.0f;
    else if (reactorCoreMode == ReactorCoreMode::HyperFluxCore)
        target = 0.05f + 0.01f * (float) std::sin (0.85 * nowMs / 1000.0);

    const auto shieldBefore = shieldPosition;
    shieldPosition = approachShield (shieldPosition, target);

    // An exact comparison works here because approachShield() lands on its target instead of
    // creeping toward it.
    if (shieldPosition != shieldBefore)
        changed = true;

    // The meter alone moved: only its area is painted again, and nothing while the shield hides it.
    if (changed)
        repaint();
    else if (meterMoved && isMeterShown())
        repaint (displayArea);

    // A pending switch keeps the full pace even when nothing moves; otherwise a shield that has
    // finished closing could let the timer slow down and delay the switch.
    return changed || meterMoved || pendingMode.has_value();
}

// Hands the visualiser one frame of data and returns whether it did; tick() takes true as a reason
// to repaint.
bool MasterReactorPanel::feedVisualiser()
{
    if (hyperViz == nullptr || reactorCoreMode != ReactorCoreMode::HyperFluxCore)
        return false;

    const auto& meter = processor.getOutputMeter();
    // The mean gain of both channels, raised by half and capped at 1. Two channels at -6 dB
    // average about 0.5 and give 0.75; the cap is reached at a mean of about 0.67.
    const auto level = juce::jmin (1.0f, (decibelsToGain (meter.getRmsDecibels (0)) + decibelsToGain (meter.getRmsDecibels (1))) * 0.5f * 1.5f);

    PageTelemetry::OscillatorTelemetry a, b;
    processor.getTelemetry().readOscillatorTelemetry (0, a);
    processor.getTelemetry().readOscillatorTelemetry (1, b);

    VisualizerFeatureFrame frame;
    frame.level = level;
    // The frame has room for one unison, so the larger figure of the two oscillators is used.
    // Voices and spread may come from different ones.
    frame.unisonVoices = juce::jmax (a.unisonVoices, b.unisonVoices);
    frame.unisonSpread = juce::jmax (a.unisonSpread, b.unisonSpread);
    hyperViz->setFeatureFrame (frame);
    return true;
}

//==============================================================================
void MasterReactorPanel::resized()
{
    const auto width = getWidth();
    layoutBounds = getLocalBounds();

    if (hyperViz != nullptr)
    {
        hyperViz->setBounds (layoutBounds);
        hyperViz->toBack();
    }

    // Strips are cut from what remains, so the order sets the layout: macro strip at the bottom,
    // knob zone above it, shield band at the top, and the display in between.
    auto inner = layoutBounds.reduced (panelInset);
    macroStripArea = inner.removeFromBottom (macroStripHeight);
    macroButton.setBounds (macroStripArea.getX() + 4, macroStripArea.getY(), juce::jmax (macroStripArea.getWidth() - 8, 0),
                           macroStripArea.getHeight());

    auto knobZone = inner.removeFromBottom (knobZoneHeight);
    inner.removeFromTop (shieldBandHeight);
    inner.removeFromTop (4);
    // The fixed parts use 130 pixels of height, so a panel 200 tall leaves 70 for the display.
    displayArea = inner.withTrimmedBottom (2);

    // Both forms give the same x, since inner is 12 narrower: at width 160, 148 / 2 - 6 and 160 /
    // 2 - 12 are both 68. The top differs by one pixel.
    shieldButtonArea = microEtchedSkinEnabled ? juce::Rectangle<int> (inner.getWidth() / 2 - 6, 6, shieldButtonSize, shieldButtonSize)
                                              : juce::Rectangle<int> (width / 2 - 12, 5, shieldButtonSize, shieldButtonSize);
    shieldButton.setBounds (shieldButtonArea);

    knobZone = knobZone.reduced (6, 4);
    levelCaption.setBounds (12, knobZone.getBottom() - 16, juce::jmax (width - 24, 0), juce::jmin (16, knobZone.getHeight()));
    // The caption's 16 pixels come off before the knob is sized, so the two do not overlap. A full
    // zone of 64 is 56 after its inset and 40 here.
    knobZone.removeFromBottom (16);

    // The knob is square and takes the tightest of the three limits. The outer jmax turns a
    // negative size in a very small panel into 0.
    const auto side = juce::jmax (0, std::min ({ knobZone.getHeight(), width - 24, maxKnobSize }));
    knobArea = juce::Rectangle<int> (side, side).withCentre (knobZone.getCentre());
    levelKnob.setBounds (knobArea);
}

//==============================================================================
void MasterReactorPanel::mouseDown (const juce::MouseEvent& e)
{
    // Checked before anything else, so a right click on the meter opens the menu and leaves the
    // clip mark as it is.
    if (e.mods.isRightButtonDown())
    {
        showSettingsMenu();
        return;
    }

    if (displayArea.contains (e.getPosition()) && reactorCoreMode == ReactorCoreMode::PlasmaMeter && clipLatched)
    {
        clipLatched = false;
        // The meter's own flag is taken as well, because tick() latches the mark again for as long
        // as hasClipped() reports true.
        processor.getOutputMeter().takeClip();
        repaint();
    }
}

void MasterReactorPanel::mouseMove (const juce::MouseEvent& e)
{
    mouseInside = true;
    hoverPosition = e.getPosition();
    repaint();
}

void MasterReactorPanel::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    repaint();
}

//==============================================================================
juce::PopupMenu MasterReactorPanel::buildSettingsMenu()
{
    // Brings the menu's look up to date with the current theme key each time the menu is built.
    refreshMenuLookAndFeel();

    // The menu is shown asynchronously, so an item may be chosen after the panel is gone. Every
    // action built by act checks this pointer first and then does nothing.
    juce::Component::SafePointer<MasterReactorPanel> safeThis (this);
    auto act = [safeThis] (auto&& action)
    {
        return [safeThis, action]
        {
            if (safeThis != nullptr)
                action (*safeThis);
        };
    };

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addSectionHeader ("REACTOR CORE");
    menu.addItem ("Plasma Meter", true, reactorCoreMode == ReactorCoreMode::PlasmaMeter,
                  act ([] (MasterReactorPanel& p) { p.requestReactorCoreMode (ReactorCoreMode::PlasmaMeter); }));
    menu.addItem ("Hyper-Flux Core", true, reactorCoreMode == ReactorCoreMode::HyperFluxCore,
                  act ([] (MasterReactorPanel& p) { p.requestReactorCoreMode (ReactorCoreMode::HyperFluxCore); }));
    menu.addSeparator();

    juce::PopupMenu themes;
    themes.setLookAndFeel (&menuLookAndFeel);

    for (const auto& skin : getThemeMenuSkins())
        themes.addItem (skin.displayName, true, skin.id == activeThemeKey,
                        act ([id = skin.id] (MasterReactorPanel& p) { p.selectSkin (id); }));

    menu.addSubMenu ("Themes", themes, true);
    menu.addSeparator();

    menu.addSectionHeader ("REACTOR SETTINGS");
    menu.addItem ("Skin: Micro-Etched", true, microEtchedSkinEnabled, act ([] (MasterReactorPanel& p) { p.toggleMicroEtchedSkin(); }));
    menu.addItem ("Floating HUD", true, floatingHudEnabled, act ([] (MasterReactorPanel& p) { p.toggleFloatingHud(); }));
    menu.addSeparator();

    menu.addSectionHeader ("INTERFACE SCALE");
    menu.addItem ("Scale to Monitor Size", true, scaleToMonitorEnabled, act ([] (MasterReactorPanel& p)
    {
        // Sends the wished-for state and leaves the flag unchanged here, so the tick in the menu
        // follows once scaleToMonitorEnabled itself is updated.
        if (p.onScaleToMonitorChanged)
            p.onScaleToMonitorChanged (! p.scaleToMonitorEnabled);
    }));
    menu.addSeparator();

    // act is captured by reference, so this factory may be called only while the menu is being
    // built. The actions it returns hold their own copies of the scale and the panel pointer.
    addInterfaceScaleItems (menu, currentScale, [&act] (float scale) -> std::function<void()>
    {
        return act ([scale] (MasterReactorPanel& p)
        {
            if (p.onInterfaceScaleChosen)
                p.onInterfaceScaleChosen (scale);
        });
    });

    return menu;
}

void MasterReactorPanel::showSettingsMenu()
{
    // Returns at once; the chosen item's action runs later on the message thread.
    buildSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}
