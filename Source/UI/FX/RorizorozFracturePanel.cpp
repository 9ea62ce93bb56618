/*
 * Runs the Fracture card: nine modulatable knobs, a repeat count, a sync switch, a tooltip switch
 * and a step display. The constructor builds and binds the controls, then starts a timer that
 * polls the processor's visual state, the sync button and the Rate value. refreshSyncPresentation
 * turns sync and Rate into captions, tooltips and the knob's display mode, so changes from the
 * host show up without listeners. Sizes and visibility follow the base class's expanded state in
 * layoutContent, and the section background is a cached picture drawn over the base card.
 */
#include "RorizorozFracturePanel.h"

#include "FractureVisualizer.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/ReadoutMode.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
// A single property for the whole state, without a slot in its name. The constructor reads it and
// setTooltipsEnabled writes it.
const juce::Identifier tooltipsProperty { "ui.fractureTooltipsEnabled" };
const auto paleGold = juce::Colour (0xffffe684);
const auto amber = juce::Colour (0xffffd24a);
const auto ink = juce::Colour (0xff1a1409);
const auto accent = juce::Colour (0xffffc52a);

// popup asks for a value bubble, which the constructor grants only in the Legacy readout mode. A
// null tooltip marks Rate, whose text depends on sync and comes from refreshSyncPresentation.
struct KnobRow
{
    FxKnobSpec spec;
    bool popup;
    const char* tooltip;
};

// In RorizorozFracturePanel::Knob order; the captions are the display names' endings too.
constexpr std::array<KnobRow, RorizorozFracturePanel::numKnobs> knobRows { {
    { { "FRACTURE_RATE", 166, "Rate", nullptr }, true, nullptr },
    { { "FRACTURE_SLICE", 168, "Slice", nullptr }, true, "Length of each captured fragment before repeat looping." },
    { { "FRACTURE_GATE", 169, "Gate", nullptr }, false, "How much of each step stays open before the fragment is cut." },
    { { "FRACTURE_CHANCE", 170, "Chance", nullptr }, false, "Probability that a step actually fires." },
    { { "FRACTURE_SWING", 167, "Swing", nullptr }, false, "Pushes alternating synced steps later for groove and shuffle." },
    { { "FRACTURE_JITTER", 171, "Jitter", nullptr }, false, "Randomly nudges the capture point around the step anchor." },
    { { "FRACTURE_REVERSE", 172, "Reverse", nullptr }, false, "Probability that a triggered fragment plays backwards." },
    { { "FRACTURE_SPREAD", 173, "Spread", nullptr }, false, "Stereo offset between left and right capture playback." },
    { { "FRACTURE_MIX", 174, "Mix", nullptr }, true, "Dry and wet balance for the fractured signal." },
} };

constexpr const char* titleTooltip = "Rhythmic fragment repeater with step-locked capture, chance, reverse, and stereo spread.";
constexpr const char* monitorTooltip = "Live step, capture, and sync monitor for FRACTURE. In sync mode the panel surfaces the current "
                                       "musical division and transport lock state.";
constexpr const char* toggleTooltip = "Toggle contextual FRACTURE tooltips.";

/*  The Rate knob: in sync mode it shows the division the module plays, and a user's drag steps
    between divisions. Only a drag writes a snapped value: building, host changes, presets and
    undo leave the parameter as it is.
*/
class FractureRateKnob final : public ModulatableKnob
{
public:
    using ModulatableKnob::ModulatableKnob;

    // Set by refreshSyncPresentation. It changes how the value is read, not the value, so the knob
    // needs a repaint afterwards.
    bool syncMode = false;

    juce::String getTextFromValue (double value) override
    {
        // The same value reads both ways: 0.4 is "1/4" in sync mode and "2.00 Hz" when free.
        return syncMode ? getFractureDivisionNames()[getFractureDivisionIndex (value)] : formatFractureFreeRate (value);
    }

    void startedDragging() override
    {
        // Set before snapping, which does nothing without it. The snap below then moves a value
        // lying between two divisions as soon as the drag starts.
        dragging = true;
        ModulatableKnob::startedDragging();
        snapToDivision();
    }

    void stoppedDragging() override
    {
        // Cleared before the base call, so a value change from there on is left unsnapped.
        dragging = false;
        ModulatableKnob::stoppedDragging();
    }

    // Runs for each value change, whatever its source; snapToDivision filters out those that do
    // not come from a drag.
    void valueChanged() override
    {
        ModulatableKnob::valueChanged();
        snapToDivision();
    }

private:
    void snapToDivision()
    {
        if (! syncMode || ! dragging || snapping)
            return;

        const auto value = getValue();
        // Divisions lie 1/15 apart: 0.43 gives index 6 and is pulled to 0.4.
        const auto target = getFractureDivisionIndex (value) / 15.0;

        // A difference this small, such as float rounding, counts as being on the division and
        // causes no further write.
        if (std::abs (target - value) <= 1.0e-4)
            return;

        // setValue leads back into valueChanged and from there into this method; the flag ends
        // that loop and is restored on leaving the scope.
        const juce::ScopedValueSetter<bool> guard (snapping, true);
        // Sent synchronously, so listeners have the snapped value before this call returns.
        setValue (target, juce::sendNotificationSync);
    }

    bool dragging = false, snapping = false;
};

/** The discrete Repeat count, 1 to 8 cycles. */
class FractureRepeatKnob final : public juce::Slider
{
public:
    // The slider's value is one less than the count it shows: 0 to 7 stand for 1 to 8 cycles, and
    // the double-click value 2 reads "3 cycles".
    FractureRepeatKnob() : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
    {
        setRange (0.0, 7.0, 1.0);
        setNumDecimalPlacesToDisplay (0);
        setDoubleClickReturnValue (true, 2.0);
        const auto legacy = getReadoutMode() == ReadoutMode::Legacy;
        setPopupDisplayEnabled (legacy, legacy, nullptr, 2000);
        setMouseDragSensitivity (190);
        // The number of positions in the range above; the two have to change together.
        getProperties().set ("orvaneDiscreteSteps", 8);
        getProperties().set ("orvaneQuietDetentCrown", true);
    }

    juce::String getTextFromValue (double value) override
    {
        // Rounds before clamping, so the text stays within 1 to 8 for a value between steps or out
        // of range.
        const auto n = juce::jlimit (0, 7, juce::roundToInt (value));
        return juce::String (n + 1) + (n == 0 ? " cycle" : " cycles");
    }
};

void styleFractureCaption (juce::Label& label, juce::Component& parent, const juce::String& text)
{
    styleFxCaption (label, parent, text, EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 10.5f), 0xc2);
}

/** Caption strip of min (15, height) at the bottom, the knob above; both empty in a cell below 1 px. */
void layoutFractureCell (juce::Component& knob, juce::Component& caption, juce::Rectangle<int> cell)
{
    if (cell.getWidth() < 1 || cell.getHeight() < 1)
    {
        // Empty bounds take both off the panel without touching their visibility, which
        // applyControlVisibility decides.
        knob.setBounds ({});
        caption.setBounds ({});
        return;
    }

    layoutBottomStrip (knob, caption, cell, juce::jmin (15, cell.getHeight()));
}
} // namespace

const juce::StringArray& getFractureDivisionNames()
{
    // The position is the index that getFractureDivisionIndex returns, so the order is fixed. It
    // does not run strictly by length: 1/2 D follows 1/2 although it is longer.
    static const juce::StringArray names { "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2 D", "1/2 T", "1/4", "1/4 D",
                                           "1/4 T", "1/8", "1/8 D", "1/8 T", "1/16", "1/16 D", "1/16 T", "1/32" };
    return names;
}

// Maps 0 to 1 onto 0 to 15. Halves round upwards, so 0.5 gives 7.5 and then 8, "1/4 T". NaN and
// infinity count as 0, since converting them to int would be undefined.
int getFractureDivisionIndex (double rateValue) noexcept
{
    const auto v = std::isfinite (rateValue) ? juce::jlimit (0.0, 1.0, rateValue) : 0.0;
    return juce::jlimit (0, 15, (int) std::round (v * 15.0));
}

juce::String formatFractureFreeRate (double value)
{
    const auto v = std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
    // An exponential scale from 0.50 Hz at 0 to 16.00 Hz at 1. As 32 is 2 to the fifth, each 0.2
    // doubles the rate: 0.4 is 2.00 Hz and 0.6 is 4.00 Hz.
    return juce::String (0.5f * std::pow (32.0f, (float) v), 2) + " Hz";
}

// The processor may be null: the display then gets no live state, and the tooltip choice is
// written straight to the state tree.
RorizorozFracturePanel::RorizorozFracturePanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                                juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozFXModuleBase (e, "Fracture", "Fracture", slot), processor (p), parameterState (state)
{
    tooltipsEnabled = (bool) state.state.getProperty (tooltipsProperty, false);
    getTitleLabel().setTooltip (tooltipsEnabled ? titleTooltip : "");

    stepVisualizer = std::make_unique<FractureVisualizer>();
    addAndMakeVisible (*stepVisualizer);
    stepVisualizer->setExpanded (false);

    auto& header = captions[monitorHeader];
    styleFractureCaption (header, *this, "STEP MONITOR");
    header.setColour (juce::Label::textColourId, paleGold.withAlpha ((juce::uint8) 0xe6));

    // The readout mode is read here once and applies to the popups of the knobs made below.
    const auto legacy = getReadoutMode() == ReadoutMode::Legacy;
    // The middle dot is given as UTF-8 bytes, which juce::String's plain char constructor does not
    // accept, hence fromUTF8.
    const auto namePrefix = "Fracture " + juce::String (slot + 1) + juce::String::fromUTF8 (" \xc2\xb7 ");

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = knobRows[i];
        const auto id = resolveParameterId (row.spec.fixedChainId);
        const auto name = namePrefix + row.spec.caption;
        const auto popup = row.popup && legacy;
        const auto setUp = [popup] (ModulatableKnob& knob) { knob.setPopupDisplayEnabled (popup, popup, nullptr, 2000); };

        // Rate needs its own class for the snapping and the division text; refreshSyncPresentation
        // finds it again by a dynamic_cast.
        if (i == rateKnob)
            bindFxKnob (knobs[i], std::make_unique<FractureRateKnob> (e, row.spec.destination, fxKnobLane (*this), id, name, 0), *this, state, setUp);
        else
            bindFxKnob (knobs[i], std::make_unique<ModulatableKnob> (e, row.spec.destination, fxKnobLane (*this), id, name, 0), *this, state, setUp);

        styleFractureCaption (captions[i], *this, row.spec.caption);
    }

    syncButton.setClickingTogglesState (true);
    syncButton.setColour (juce::ToggleButton::textColourId, paleGold.withAlpha (0.92f));
    addAndMakeVisible (syncButton);

    // Attached only if the parameter exists; otherwise the button just keeps its own state. This
    // has to precede refreshSyncPresentation below, which reads the state the attachment has set.
    if (const auto id = resolveParameterId ("FRACTURE_SYNC"); state.getParameter (id) != nullptr)
        syncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id, syncButton);

    auto& clock = captions[clockReadout];
    styleFractureCaption (clock, *this, "CLOCK");
    clock.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.65f));
    // Comes after styleFractureCaption, which passes its own 10.5 font and would replace this one.
    clock.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 9.0f));

    tooltipToggle.setClickingTogglesState (true);
    // Restores the stored choice silently; setTooltipsEnabled is for later clicks.
    tooltipToggle.setToggleState (tooltipsEnabled, juce::dontSendNotification);
    tooltipToggle.setColour (juce::ToggleButton::textColourId, paleGold.withAlpha (0.92f));
    tooltipToggle.setTooltip (toggleTooltip);
    tooltipToggle.onClick = [this] { setTooltipsEnabled (tooltipToggle.getToggleState()); };
    addAndMakeVisible (tooltipToggle);

    repeatKnob = std::make_unique<FractureRepeatKnob>();
    repeatKnob->setColour (juce::Slider::rotarySliderFillColourId, ink.brighter (0.1f));
    repeatKnob->setColour (juce::Slider::rotarySliderOutlineColourId, amber.withAlpha (0.22f));
    repeatKnob->setColour (juce::Slider::thumbColourId, paleGold.withAlpha (0.92f));
    addAndMakeVisible (*repeatKnob);
    repeatAttachment = attachSlider (state, resolveParameterId ("FRACTURE_REPEAT"), *repeatKnob);
    styleFractureCaption (captions[repeatCaption], *this, "REPEAT");

    // These calls need every control in place, as they dereference the knobs and repeatKnob. The
    // last one hides the focus-view controls, because a new panel starts collapsed.
    applyTooltips();
    refreshSyncPresentation();
    startTimer (timerIntervalMs);
    applyControlVisibility();
}

RorizorozFracturePanel::~RorizorozFracturePanel()
{
    // Ends the ticks before the members they use are destroyed.
    stopTimer();
}

void RorizorozFracturePanel::setTooltipsEnabled (bool enabled)
{
    tooltipsEnabled = enabled;

    // Through the processor, so that a host saving meanwhile stores the new value whole.
    if (processor != nullptr)
        processor->setUiStateProperty (tooltipsProperty, enabled);
    else
        parameterState.state.setProperty (tooltipsProperty, enabled, nullptr);

    // Both calls are needed: the first sets the fixed texts, the second those that depend on sync.
    applyTooltips();
    refreshSyncPresentation();
}

void RorizorozFracturePanel::applyTooltips()
{
    // An empty string takes a tooltip away, so one helper serves both states of the switch.
    const auto tip = [this] (const char* text) { return tooltipsEnabled && text != nullptr ? juce::String (text) : juce::String(); };

    getTitleLabel().setTooltip (tip (titleTooltip));

    // Starts after Rate, whose tooltip is written by refreshSyncPresentation.
    for (size_t i = sliceKnob; i < knobs.size(); ++i)
    {
        knobs[i].knob->setTooltip (tip (knobRows[i].tooltip));
        captions[i].setTooltip (tip (knobRows[i].tooltip));
    }

    captions[repeatCaption].setTooltip (tip ("How many cycles each captured fragment repeats before the next step takes over."));
    repeatKnob->setTooltip (tip ("How many times the captured fragment loops before the next step takes over. Drag for quick discrete "
                                 "changes; double-click resets to 3 cycles."));
    syncButton.setTooltip (tip ("Enable host sync. In sync mode the Rate control switches from free Hertz to musical note divisions."));
    // Left out of the switch, so the control that brings the tooltips back still explains itself.
    tooltipToggle.setTooltip (toggleTooltip);
}

// Runs on each tick as well as after changes. It only reads the Rate value and never writes it, so
// switching sync leaves the parameter where it was until the user drags the knob.
void RorizorozFracturePanel::refreshSyncPresentation()
{
    const auto sync = syncButton.getToggleState();
    auto& rate = getKnob (rateKnob);
    const auto value = rate.getValue();
    const auto division = getFractureDivisionNames()[getFractureDivisionIndex (value)];
    const auto free = formatFractureFreeRate (value);
    const auto tip = [this] (const juce::String& text) { return tooltipsEnabled ? text : juce::String(); };

    // The repaint is limited to a real change of mode, as the knob's text then changes while its
    // value does not.
    if (auto* rateKnobView = dynamic_cast<FractureRateKnob*> (&rate); rateKnobView != nullptr && rateKnobView->syncMode != sync)
    {
        rateKnobView->syncMode = sync;
        rateKnobView->repaint();
    }

    auto& caption = captions[rateKnob];
    caption.setText (sync ? "DIVISION" : "RATE", juce::dontSendNotification);
    caption.setTooltip (tip (sync ? "Musical division when FRACTURE sync is enabled. The Rate control snaps to host-synced note values."
                                  : "Free-running step speed in Hertz."));

    auto& clock = captions[clockReadout];
    clock.setText (sync ? "GRID " + division : juce::String ("FREE RATE"), juce::dontSendNotification);
    clock.setTooltip (tip (sync ? "Host-sync is enabled. FRACTURE follows the DAW grid and the Rate control is displayed as a musical division."
                                : "Free mode. FRACTURE runs from its local Rate frequency rather than the DAW grid."));

    auto& header = captions[monitorHeader];
    // Collapsed, the header carries the division because the clock readout is hidden: "STEP
    // MONITOR / 1/4", or "STEP MONITOR / FREE" without sync.
    header.setText (isExpanded() ? juce::String ("STEP / CAPTURE MONITOR") : "STEP MONITOR / " + (sync ? division : juce::String ("FREE")),
                    juce::dontSendNotification);
    header.setTooltip (tip (monitorTooltip));

    rate.setTooltip (tip (sync ? "Host-locked note division. Current division: " + division + ". Drag to step between musical values."
                               : "Free cycle speed in Hertz. Current rate: " + free + "."));
}

// Only shows or hides; the bindings stay, so hidden controls keep following their parameters.
void RorizorozFracturePanel::applyControlVisibility()
{
    for (auto knob : { gateKnob, chanceKnob, swingKnob, jitterKnob, reverseKnob, spreadKnob })
    {
        getKnob (knob).setVisible (isExpanded());
        captions[(size_t) knob].setVisible (isExpanded());
    }

    for (auto* c : std::initializer_list<juce::Component*> { &syncButton, &captions[clockReadout], repeatKnob.get(), &captions[repeatCaption] })
        c->setVisible (isExpanded());

    for (auto knob : { rateKnob, sliceKnob, mixKnob })
    {
        getKnob (knob).setVisible (true);
        captions[(size_t) knob].setVisible (true);
    }

    captions[monitorHeader].setVisible (true);
    tooltipToggle.setVisible (true);
}

void RorizorozFracturePanel::tick()
{
    if (restIfHidden (*this, hiddenIntervalMs))
        return;

    // Goes back to the normal interval, which restIfHidden may have lengthened while the card was
    // off screen.
    startTimer (timerIntervalMs);

    if (processor != nullptr)
    {
        FractureVisualState state;

        // Passed on only when the processor reports a state; otherwise the display keeps the last
        // one it was given.
        if (processor->getFractureVisualState (getModuleSlot(), state))
            stepVisualizer->setVisualState (state);
    }

    refreshSyncPresentation();
    // Polled like sync, so the display follows the button however its state was changed.
    stepVisualizer->setBypassed (getBypassButton().getToggleState());
}

void RorizorozFracturePanel::layoutContent()
{
    const auto w = getWidth(), h = getHeight();
    const auto hdr = juce::jmin (h, 28);
    const auto cw = juce::jmax (0, w - 16), ch = juce::jmax (0, h - hdr - 12);

    // stepVisualizer is null until the constructor has made it, and the code below dereferences
    // it.
    if (cw == 0 || ch == 0 || stepVisualizer == nullptr)
        return;

    stepVisualizer->setExpanded (isExpanded());
    // A base text for the new view; the next refreshSyncPresentation adds the division or FREE to
    // the collapsed one.
    captions[monitorHeader].setText (isExpanded() ? "STEP / CAPTURE MONITOR" : "STEP MONITOR", juce::dontSendNotification);
    applyControlVisibility();

    const auto top = hdr + 10, aw = juce::jmax (0, cw - 12), ah = juce::jmax (0, ch - 8);
    const auto cell = [this] (Knob knob, juce::Rectangle<int> area) { layoutFractureCell (getKnob (knob), captions[(size_t) knob], area); };

    if (! isExpanded())
    {
        // In a panel of 300 by 200, top is 38, aw 272 and ah 152. The monitor block gets round
        // (88.16) = 88, of which 18 is its header line, and the knob row gets 152 - 88 - 2 = 62.
        const auto mh = juce::jmin (ah, (int) std::round (0.58f * (float) ah));
        const auto hh = juce::jmin (mh, 18), tw = juce::jmin (aw, 26);
        captions[monitorHeader].setBounds (14, top, juce::jmin (aw - tw, 134), hh);
        tooltipToggle.setBounds (aw - tw + 15, top + 1, juce::jmax (0, tw - 2), juce::jmax (0, hh - 2));
        stepVisualizer->setBounds (16, top + 1 + hh, juce::jmax (0, aw - 4), juce::jmax (0, mh - hh - 2));

        for (auto* c : std::initializer_list<juce::Component*> { &syncButton, &captions[clockReadout], repeatKnob.get(), &captions[repeatCaption] })
            c->setBounds ({});

        const auto rt = top + mh + 1, rh = juce::jmax (0, ah - mh - 2), rw = juce::jmax (0, aw - 6);
        // With rw 266 the columns are 88, 88 and 90, the last taking the remainder. Each cell is
        // 10 narrower than its column, which makes the gap between knobs.
        const auto k = juce::jmax (1, rw / 3);
        const auto c1 = juce::jmin (rw, k), c2 = juce::jmin (rw - c1, k), c3 = rw - c1 - c2;
        cell (rateKnob, { 22, rt, juce::jmax (0, c1 - 10), rh });
        cell (sliceKnob, { 22 + c1, rt, juce::jmax (0, c2 - 10), rh });
        cell (mixKnob, { 22 + c1 + c2, rt, juce::jmax (0, c3 - 10), rh });
        return;
    }

    const auto mh = juce::jmin (ah, (int) std::round (0.56f * (float) ah));
    const auto hh = juce::jmin (mh, 22), tw = juce::jmin (aw, 28);
    // The header line is filled from the right: tooltip switch, then the clock and sync block of
    // up to 112, and the caption in what is left. At a width of 600, rest is 544 and the block
    // starts near x = 446.
    const auto rest = aw - tw, kw = juce::jmin (rest, 112);
    captions[monitorHeader].setBounds (14, top, juce::jmin (rest - kw, 168), hh);
    tooltipToggle.setBounds (rest + 15, top + 1, juce::jmax (0, tw - 2), juce::jmax (0, hh - 2));

    const auto clockH = juce::jmin (juce::jmax (0, hh), 11);
    captions[clockReadout].setBounds (rest - kw + 14, top, juce::jmax (0, kw), clockH);
    // The sync button lies under the clock text in the same block: of 22 px the clock takes 11,
    // the gap 2 and the button 9.
    const auto q = juce::jmax (0, hh) - clockH, gap = juce::jmin (q, 2);
    syncButton.setBounds (rest - kw + 16, top + clockH + gap, juce::jmax (0, kw - 4), juce::jmax (0, q - gap));
    stepVisualizer->setBounds (16, top + hh + 1, juce::jmax (0, aw - 4), juce::jmax (0, mh - hh - 2));

    const auto at = top + 2 + mh, r = juce::jmax (0, ah - mh - 4);
    // The first row gets half the height but at most 112, and the second the rest after a gap of
    // 4: 151 gives 75 and 72, while 300 gives 112 and 184.
    const auto r1 = juce::jmin (juce::jmin (r / 2, 112), r), g = juce::jmin (r - r1, 4);
    const auto row2Top = at + r1 + g, r2 = juce::jmax (0, r - r1 - g);
    const auto gw = juce::jmax (0, aw - 4), k = juce::jmax (1, gw / 5);

    std::array<int, 5> columnX {}, columnW {};
    auto x = 21, left = gw;

    for (size_t i = 0; i < 5; ++i)
    {
        // The fifth column takes what is left: 568 gives four columns of 113 and one of 116.
        const auto column = i < 4 ? juce::jmin (left, k) : left;
        columnX[i] = x;
        columnW[i] = juce::jmax (0, column - 10);
        x += column;
        left -= column;
    }

    // The order on screen, which differs from the Knob order: Mix ends the first row.
    const Knob row1[] { rateKnob, sliceKnob, gateKnob, chanceKnob, mixKnob };
    const Knob row2[] { swingKnob, jitterKnob, reverseKnob, spreadKnob };

    for (size_t i = 0; i < 5; ++i)
        cell (row1[i], { columnX[i], at, columnW[i], r1 });

    for (size_t i = 0; i < 4; ++i)
        cell (row2[i], { columnX[i], row2Top, columnW[i], r2 });

    // The repeat knob is not one of the bound knobs, so it is placed separately, in the free fifth
    // column of the second row.
    layoutWithBottomLabel (*repeatKnob, captions[repeatCaption], { columnX[4], row2Top, columnW[4], r2 }, 15, 0);
}

void RorizorozFracturePanel::paint (juce::Graphics& g)
{
    // The base goes first, as its body covers the whole panel and would hide the section.
    RorizorozFXModuleBase::paint (g);

    const auto& scheme = getSkinColourScheme();
    CachedLayerImage::Key key;
    // The expanded state belongs in the key because the dark sheen's height depends on it. The
    // skin colours are added for light schemes only, since the dark section is painted from
    // constants.
    key.add (scheme.isLightScheme()).add (isExpanded());

    if (scheme.isLightScheme())
        key.add (scheme.fxRack.halo).add (scheme.fxRack.surface).add (scheme.fxRack.background).add (scheme.panel.outline);

    section.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) { paintSection (layer); });
}

void RorizorozFracturePanel::paintSection (juce::Graphics& g) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto hdr = juce::jmin (h, 28.0f);
    const auto cw = juce::jmax (0.0f, w - 16.0f), ch = juce::jmax (0.0f, h - hdr - 12.0f);
    const auto sw = juce::jmax (0.0f, cw + 3.0f), sh = juce::jmax (0.0f, ch + 2.0f);

    if (sw <= 0.0f || sh <= 0.0f)
        return;

    // A panel of 300 by 200 gives (6.5, 33) with 287 by 162, so the section begins just below the
    // header divider at 28.
    const juce::Rectangle<float> s { 6.5f, hdr + 5.0f, sw, sh };

    if (getSkinColourScheme().isLightScheme())
        return drawSectionPanel (g, s, accent);

    g.setGradientFill ({ ink, s.getTopLeft(), juce::Colour (0xff080809), s.getBottomRight(), false });
    g.fillRoundedRectangle (s, 8.0f);

    const auto sheen = sh * (isExpanded() ? 0.58f : 0.62f);
    g.setGradientFill ({ juce::Colours::white.withAlpha ((juce::uint8) 0x0a), 6.5f + sw / 2.0f, hdr + 5.0f, juce::Colour (0x00ffffff),
                         6.5f + sw / 2.0f, hdr + 5.0f + sheen, false });
    g.fillRoundedRectangle ({ 6.5f, hdr + 5.0f, sw, sheen }, 7.0f);

    const auto lw = juce::jmax (0.0f, w - 20.0f);
    // A radial gradient centred on the line's left end: transparent there, at full tint by the
    // middle, and unchanged from there to the right.
    g.setGradientFill ({ juce::Colour (0x00ffffff), 10.0f, 30.0f, juce::Colour (0x33ffc52a), 10.0f + lw / 2.0f, 30.0f, true });
    g.fillRect (10.0f, 30.0f, lw, 1.0f);

    const auto glowW = juce::jmax (0.0f, cw - 16.0f), g0 = juce::jmax (0.0f, ch - 16.0f), gh = juce::jmin (g0, 14.0f);
    // Sets the glow on the bottom of the content area: at a height of 200, g0 is 144 and gh 14, so
    // it runs from y = 172 to 186.
    const auto gy = hdr + 14.0f + g0 - gh;
    g.setGradientFill ({ juce::Colour (0x004f3103), 16.0f, gy, juce::Colour (0x14ffc52a), 16.0f + glowW / 2.0f, gy + gh, false });
    g.fillRect (16.0f, gy, glowW, gh);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
    // Follows the edge of the whole panel, not of the section.
    g.drawRoundedRectangle ({ 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 8.0f, 1.0f);
}
} // namespace Rorizoroz
