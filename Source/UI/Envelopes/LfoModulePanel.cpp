/*
 * Builds, lays out, paints and animates the editor of a single LFO. The constructor creates the
 * child components, ties the controls to their parameters, colours everything and asks for the
 * timer last, when the picture already exists. From then on a timer run reads the LFO's phase and
 * value from atomics that the picture hands out, and passes them back to the picture for drawing
 * when they have moved. The tempo switch decides which of two rate controls shows, both laid out
 * over the same spot. The layout and the painting use matching fixed insets, so a change to one
 * needs the same change in the other.
 */
#include "LfoModulePanel.h"
#include "UI/Foundation/EditorActivity.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ReadoutMode.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr int timerHz = 30; // a picture of the audio: at most 30 frames a second
// Added to the zero-based LFO index to get the rate knob's destination: index 0 gives 57, index 7
// gives 64. The LFO rates must therefore stay consecutive and in LFO order in the destination
// numbering.
constexpr int firstRateDestination = 57;

// Gives the entries for a combo box straight from the parameter, so there is no second list to
// keep in step. An unknown id, or a parameter that is not a choice, fails the cast and gives an
// empty list.
juce::StringArray choicesOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id)))
        return choice->choices;

    return {};
}

/** The three switches share a row: thirds of the width, each inset by 2 either side. */
void layoutButtonRow (juce::Button& sync, juce::Button& bipolar, juce::Button& envelope, int x, int y, int width, int height)
{
    // The last button takes what the division leaves over: a width of 100 splits into 33, 33 and
    // 34, which the insets turn into buttons 29, 29 and 30 wide. The jmax calls keep a very narrow
    // row from asking for negative widths.
    const auto t = width / 3;
    const auto t1 = juce::jmin (width, t), t2 = juce::jmin (width - t1, t), t3 = width - t1 - t2;
    sync.setBounds (x + 2, y, juce::jmax (0, t1 - 4), height);
    bipolar.setBounds (x + t1 + 2, y, juce::jmax (0, t2 - 4), height);
    envelope.setBounds (x + t1 + t2 + 2, y, juce::jmax (0, t3 - 4), height);
}
} // namespace

// Draws the text directly instead of going through the look-and-feel's label drawing, so a label
// background or outline set there has no effect here. Text too long for the bounds ends in an
// ellipsis.
void LfoModulePanel::TitleLabel::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (getFont());
    g.drawText (getText(), getLocalBounds(), getJustificationType(), true);
}

LfoParameterIds LfoParameterIds::forLfo (int number)
{
    // The number counts from 1, unlike the panel's zero-based index. The values fill the struct in
    // the order its members are declared; as they are all strings, a swapped pair would still
    // compile and tie controls to the wrong parameters. Number 3 gives "LFO3_SHAPE", "LFO3_RATE"
    // and so on.
    const auto p = "LFO" + juce::String (number) + "_";
    return { p + "SHAPE", p + "RATE", p + "SYNC", p + "RATE_SYNC", p + "BIPOLAR", p + "ENVELOPE" };
}

LfoModulePanel::LfoModulePanel (ModulatableKnobContext& editor, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                                ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, const juce::String& title,
                                const LfoParameterIds& ids, int index, bool compactForm)
    : PanelBase (state, sliders, comboBoxes, buttons), lfoIndex (index), compact (compactForm), shapeParamId (ids.shape)
{
    // Must be set before updateTimer runs at the end of the constructor, since an empty function
    // counts there as being off screen.
    isOnScreen = [this] { return isShownOnScreen (*this); };

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setFont (juce::Font (14.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::whitesmoke);
    // The title lies on top of the picture, so mouse events have to fall through it to reach the
    // picture.
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    visualizer = std::make_unique<LFOVisualizer> (editor.getSynthProcessor(), ids.shape, ids.bipolar, ids.envelope, lfoIndex);

    if (const auto* skin = editor.getActiveSkin())
        visualizer->applySkin (*skin);

    visualizer->setPaintsPanelUnder (true);
    addAndMakeVisible (*visualizer);
    titleLabel.toFront (false); // the title reads over the picture's top left corner

    addAttachedComboBox (shapeBox, choicesOf (state, ids.shape), ids.shape);

    rateKnob = std::make_unique<ModulatableKnob> (editor, firstRateDestination + lfoIndex, -1, juce::String(), juce::String(), 0);
    addParameterKnob (*rateKnob, rateLabel, "Rate", false, ids.rate);
    // The knob has no text box, so its value shows in a popup while it is dragged, not on hover.
    // With the legacy readouts hidden the popup is off as well.
    rateKnob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    if (legacyReadoutsHidden())
        rateKnob->setPopupDisplayEnabled (false, false, nullptr);
    else
        rateKnob->setPopupDisplayEnabled (true, false, this, 2000);

    addAttachedButton (syncButton, ids.sync);
    // The attachment has already set the button's first state by now, so the listener misses it.
    // That is why the constructor calls updateSyncVisibility itself further down.
    syncButton.addListener (this);
    addAttachedButton (envelopeButton, ids.envelope);
    addAttachedComboBox (rateSyncBox, choicesOf (state, ids.rateSync), ids.rateSync);
    addAttachedButton (bipolarButton, ids.bipolar);

    if (compact)
    {
        bipolarButton.setButtonText ("BIP");
        envelopeButton.setButtonText ("ENV");
    }
    else
    {
        // An attached label follows the knob and sits above it, so resized places the rate label
        // only in the compact form.
        rateLabel.attachToComponent (rateKnob.get(), false);
        rateLabel.setJustificationType (juce::Justification::centredBottom);
    }

    sourceOrb = std::make_unique<ModSourceComponent>();
    // The source ids of the LFOs are not consecutive: indexes 0 to 3 map to 1 to 4, and indexes 4
    // to 7 map to 9 to 12.
    sourceOrb->setSourceId (lfoIndex < 4 ? lfoIndex + 1 : lfoIndex + 5);
    addAndMakeVisible (*sourceOrb);

    if (const auto* skin = editor.getActiveSkin())
        applySkin (*skin);

    applyTooltips (title);
    updateSyncVisibility();
    updateTimer();
}

LfoModulePanel::~LfoModulePanel()
{
    stopTimer();
    syncButton.removeListener (this);
}

// Shows the button even when the parameter does not exist; it then simply has no attachment. An
// attachment refers to its button and unregisters from it when destroyed, so it has to go before
// the button does.
void LfoModulePanel::addAttachedButton (juce::ToggleButton& button, const juce::String& parameterId)
{
    addAndMakeVisible (button);

    if (parameterState.getParameter (parameterId) != nullptr)
        buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameterState, parameterId, button));
}

void LfoModulePanel::applySkin (const SkinDescriptor& skin)
{
    applySkinColourScheme (resolveSkinColourScheme (skin));
}

void LfoModulePanel::applySkinColourScheme (const SkinColourScheme& scheme)
{
    colours = scheme;

    if (visualizer != nullptr)
    {
        visualizer->setColourScheme (scheme);
        visualizer->repaint();
    }

    // The title reads over the picture's card, which stays dark on the light skin too.
    const auto onLightCard = scheme.isLightScheme() && scheme.visualizer.well.getPerceivedBrightness() > 0.5f;
    // Both conditions count: a light scheme whose picture well is dark still gets the whitesmoke
    // title.
    titleLabel.setColour (juce::Label::textColourId, onLightCard ? scheme.panel.textPrimary : juce::Colours::whitesmoke);
    repaint();
}

void LfoModulePanel::applyTooltips (const juce::String& title)
{
    // Puts the panel's title in front of a phrase, so that a title of "LFO 3" gives "LFO 3: select
    // the LFO waveform shape." The title is captured by reference, so the lambda must not outlive
    // this call.
    const auto titled = [&title] (const char* phrase) { return title + ": " + phrase; };

    setTooltip (titled (compact ? "compact low-frequency modulation module." : "low-frequency modulation module."));
    titleLabel.setTooltip (titled ("low-frequency modulation source."));
    shapeBox.setTooltip (titled ("select the LFO waveform shape."));
    rateLabel.setTooltip (titled ("free-running LFO rate."));
    rateSyncBox.setTooltip (titled ("tempo-synced rate division used when SYNC is enabled."));
    syncButton.setTooltip ("SYNC: lock this LFO to the host tempo and use musical note divisions.");
    bipolarButton.setTooltip (compact ? "BIP: bipolar modulation output. The LFO swings below and above the destination value."
                                      : "Bipolar: modulation output swings below and above the destination value.");
    envelopeButton.setTooltip (compact ? "ENV: envelope-style LFO behaviour instead of continuous cyclic modulation."
                                       : "Envelope: envelope-style LFO behaviour instead of continuous cyclic modulation.");

    if (visualizer != nullptr)
        visualizer->setTooltip (titled ("live waveform preview and modulation activity display."));

    if (rateKnob != nullptr)
        rateKnob->setTooltip (titled ("free-running LFO rate. Enable SYNC to use musical divisions."));

    if (sourceOrb != nullptr)
        sourceOrb->setTooltip (titled ("drag this orb to a destination to create a modulation route."));
}

// Shows either the free rate knob with its label or the tempo division box. They share one place
// in the layout, so exactly one of the two may be visible.
void LfoModulePanel::updateSyncVisibility()
{
    const auto sync = syncButton.getToggleState();

    if (rateKnob != nullptr)
        rateKnob->setVisible (! sync);

    rateLabel.setVisible (! sync);
    rateSyncBox.setVisible (sync);
}

// Runs for more than mouse clicks: the attachment sets the button with a notification, so a preset
// or automation that changes the parameter also swaps the rate controls.
void LfoModulePanel::buttonClicked (juce::Button* button)
{
    if (button == &syncButton)
        updateSyncVisibility();
}

void LfoModulePanel::updateTimer()
{
    if (isOnScreen != nullptr && isOnScreen())
    {
        // A timer already running is left alone, so repeated calls from the watcher and from
        // visibility changes do not restart its interval.
        if (! isTimerRunning())
            startTimerHz (timerHz);
    }
    else
        stopTimer();
}

void LfoModulePanel::timerCallback()
{
    // A page hidden above the panel tells it nothing: the timer notices and stops itself.
    if (isOnScreen != nullptr && ! isOnScreen())
    {
        stopTimer();
        return;
    }

    if (! isVisible() || visualizer == nullptr)
        return;

    // At rest the phase stands still: a shape a host changes is taken on the slow tick.
    EditorActivity::slowDownWhileResting (*this, *this);

    // The pointer is kept after the first successful lookup. While the parameter is not found, the
    // lookup is repeated on later ticks.
    if (shapeValue == nullptr)
        shapeValue = parameterState.getRawParameterValue (shapeParamId);

    if (shapeValue != nullptr)
    {
        // A choice parameter's raw value is its index. The repaint is needed here because a
        // standing LFO gives no new position to show, so a new shape would not appear. The last
        // index starts at -1, so the first reading always repaints.
        const auto s = (int) shapeValue->load();

        if (s != lastShapeIndex)
        {
            visualizer->repaint();
            lastShapeIndex = s;
        }
    }

    const auto* phaseSource = visualizer->getPhaseSource();
    const auto* valueSource = visualizer->getValueSource();

    if (phaseSource == nullptr || valueSource == nullptr)
        return;

    const auto shape = juce::jlimit (0, 5, visualizer->getShapeIndex());
    const auto bipolar = visualizer->isBipolar();
    visualizer->setShapeAndPolarity (shape, bipolar);

    // Relaxed loads are enough for a picture: the two values are read separately and may come from
    // slightly different moments, and no other data depends on their order.
    const auto phase = wrapUnitPhase (phaseSource->load (std::memory_order_relaxed));
    const auto value = clampLfoValue (valueSource->load (std::memory_order_relaxed), bipolar);

    // Shapes 4 and 5 are drawn from a history, which is fed before the test below, so it keeps up
    // even on ticks that paint nothing.
    if (shape == 4 || shape == 5)
        visualizer->updateRandomHistory (shape, bipolar, phase, value);

    // The phase is a picture of the audio: it stops a second after the audio went silent, and
    // an LFO that holds still (a held envelope, a stopped cycle) paints nothing.
    if (EditorActivity::audioViewsMayMove (*this) && (phase != paintedPhase || value != paintedValue))
    {
        // Remembers exactly what was handed to the picture. The test above compares floats for
        // equality on purpose: an unchanged source yields the same bits, while any real movement
        // differs.
        paintedPhase = phase;
        paintedValue = value;
        visualizer->showPosition (phase, value);
    }
}

//==============================================================================
void LfoModulePanel::resized()
{
    // Works inwards from the card: 12 pixels off the left and right, 7 off the top and bottom,
    // then 68 percent of the height for the picture. A panel of 240 by 200 gives cw 216, ch 186
    // and vh 126, leaving a control area that starts at y0 139 with rh 54. The jmax and jmin calls
    // keep sizes from going negative in a tiny panel.
    const auto w = getWidth(), h = getHeight();
    const auto cw = juce::jmax (0, juce::jmax (0, w - 8) - 16);
    const auto ch = juce::jmax (0, juce::jmax (0, h - 6) - 8);
    const auto vh = juce::jmin (ch, juce::roundToInt ((float) ch * 0.68f));

    if (visualizer != nullptr)
        visualizer->setBounds (12, 7, cw, vh);

    // Six pixels in from the picture's top right corner: the picture ends at x = 12 + cw and the
    // orb at cw + 6.
    if (sourceOrb != nullptr)
        sourceOrb->setBounds (cw - 12, 13, 18, 18);

    // The full form's title reads over the picture's top left corner; in the compact form the
    // curve runs through that corner, and the hub's tab and the picture's label name the LFO.
    titleLabel.setBounds (compact ? juce::Rectangle<int>() : juce::Rectangle<int> (18, 9, juce::jmax (0, juce::jmin (cw - 40, 90)), juce::jmin (18, vh)));

    const auto gap = juce::jmin (6, ch - vh);
    const auto y0 = 7 + vh + gap;
    const auto rh = ch - vh - gap;

    if (! compact)
    {
        // Rate on the left half, shape box over the switches on the right; an odd pixel goes to
        // the right. With cw 216 and rh 54 the knob gets 94 by 40 at (19, 146), and the division
        // box is centred over it with a height of 20.
        const auto left = cw / 2, right = cw - left;

        if (rateKnob != nullptr)
        {
            rateKnob->setBounds (19, y0 + 7, juce::jmax (0, left - 14), juce::jmax (0, rh - 14));
            const auto knob = rateKnob->getBounds();
            rateSyncBox.setBounds (knob.getX(), knob.getY() + 10, knob.getWidth(), juce::jmax (0, knob.getHeight() - 20));
        }

        const auto upper = rh / 2;
        shapeBox.setBounds (12 + left + 5, y0 + 5, juce::jmax (0, right - 10), juce::jmax (0, upper - 10));
        layoutButtonRow (syncButton, bipolarButton, envelopeButton, 12 + left, y0 + upper + 2, right, juce::jmax (0, rh - upper - 4));
        return;
    }

    // The rate column takes 30 percent of the width, held between 46 and 58, and never more than
    // there is. A cw of 160 gives a column of 48, a gap of 6 and 106 for the shape box and
    // switches; a cw of 100 would give 30, raised to 46.
    const auto k0 = juce::jlimit (46, 58, juce::roundToInt ((float) cw * 0.3f));
    const auto k = juce::jmin (cw, k0);
    const auto columnGap = juce::jmin (6, cw - k);
    const auto rx = 12 + k + columnGap;
    const auto rw = cw - k - columnGap;

    if (rateKnob != nullptr)
    {
        rateLabel.setJustificationType (juce::Justification::centred);
        const auto c = juce::jmin (rh, 13);
        rateLabel.setBounds (12, y0, k, c);

        const auto spacing = juce::jmin (1, rh - c);
        const auto ky = y0 + c + spacing, kh = rh - c - spacing;
        // The knob is kept square and centred in what the label leaves. With k 48 and rh 50 the
        // label takes 13 and the spacing 1, so kh is 36 and the knob 36 by 36.
        const auto side = juce::jmin (40, juce::jmax (1, juce::jmin (kh, k - 8)));
        rateKnob->setBounds (12 + (k - side) / 2, ky + (kh - side) / 2, side, side);

        // Sized from k0 rather than k, with a minimum height of 18, so the box does not shrink
        // with a tiny panel but stays centred and may reach beyond its column.
        const auto bw = juce::jmax (40, k0 - 2), bh = juce::jlimit (18, 22, kh);
        rateSyncBox.setBounds (12 + (k - bw) / 2, ky + (kh - bh) / 2, bw, bh);
    }

    const auto shapeRow = juce::jmin (rh, 22);
    shapeBox.setBounds (rx + 2, y0 + 1, juce::jmax (0, rw - 4), juce::jmax (0, shapeRow - 2));

    // The gap and the switches get only what the shape row leaves. With rh 50 the rows are 22, 3
    // and 22; with rh 22 or less nothing remains and the switches get zero height.
    const auto rowGap = juce::jmin (3, rh - shapeRow);
    const auto buttonRow = juce::jmin (22, rh - shapeRow - rowGap);
    layoutButtonRow (syncButton, bipolarButton, envelopeButton, rx, y0 + shapeRow + rowGap + 1, rw, juce::jmax (0, buttonRow - 2));
}

void LfoModulePanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (w <= 0.0f || h <= 0.0f)
        return;

    followSkinOfLookAndFeel (*this, colours);

    const auto& panel = colours.panel;
    const auto dark = ! colours.isLightScheme();
    const auto base = dark ? panel.background : panel.surface;
    // The same 4 and 3 pixel margins that resized subtracts first; they also leave room around the
    // card for its shadow.
    const juce::Rectangle<float> card { 4.0f, 3.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 6.0f) };

    juce::Path cardPath;
    cardPath.addRoundedRectangle (card, 6.0f);

    // Blurring a shadow is costly, so it is rendered again only when the key changes. The size is
    // enough as a key because the shadow's colour, blur and offset are fixed; if one came to
    // depend on the skin, it would have to join the key.
    CachedLayerImage::Key key;
    key.add (card.getWidth()).add (card.getHeight());
    shadow.draw (g, getWidth(), getHeight(), key.get(), [&cardPath] (juce::Graphics& layer) {
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 5, { 0, 2 }).drawForPath (layer, cardPath);
    });

    if (dark)
        g.setGradientFill ({ base.darker (0.1f), card.getX(), card.getY(), base.darker (0.35f), card.getRight(), card.getBottom(), false });
    else
        g.setGradientFill ({ panel.surfaceRaised, card.getX(), card.getY(), panel.surface, card.getRight(), card.getBottom(), false });

    g.fillPath (cardPath);
    g.setColour (dark ? base.brighter (0.1f).withAlpha (0.25f) : panel.outline.withAlpha (0.45f));
    g.strokePath (cardPath, juce::PathStrokeType (1.0f));

    // Leaves a rim of 3 pixels of the card showing on every side. It is filled after the card,
    // since it lies on top of it.
    const juce::Rectangle<float> inner { 7.0f, 6.0f, juce::jmax (0.0f, card.getWidth() - 6.0f), juce::jmax (0.0f, card.getHeight() - 6.0f) };
    g.setColour (lfoPanelInnerColour (colours));
    g.fillRoundedRectangle (inner, 5.0f);
    g.setColour (dark ? juce::Colours::white.withAlpha (0.06f) : panel.outline.withAlpha (0.55f));
    g.drawRoundedRectangle (inner, 5.0f, 0.9f);
}
