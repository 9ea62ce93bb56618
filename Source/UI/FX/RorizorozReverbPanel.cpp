/*
 * Runs a reverb card with a nebula display, parameter knobs and an algorithm menu that renames
 * three of the knobs. The constructor binds the controls to the parameter state and starts a
 * timer. Each visible tick drains waiting records from the reverb, reduces the last one read to
 * decibel columns and passes these and three knob values to the display. Layout switches between a
 * compact and an expanded arrangement, and paint draws the section behind them through a kept
 * picture.
 */
#include "RorizorozReverbPanel.h"

#include "FX/Modules/OrvaneReverb.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
// In RorizorozReverbPanel::Knob order.
constexpr std::array<FxKnobSpec, RorizorozReverbPanel::numKnobs> knobSpecs { {
    { "REVERB_SIZE", 140, "SIZE", " \xc2\xb7 Size" },
    { "REVERB_TONE", 142, "TONE", " \xc2\xb7 Tone" },
    { "REVERB_MIX", 141, "MIX", " \xc2\xb7 Mix" },
    { "REVERB_PRE_DELAY", 143, "PRE", " \xc2\xb7 Pre Delay" },
    { "REVERB_WIDTH", 144, "WIDTH", " \xc2\xb7 Width" },
    { "REVERB_LOW_DECAY", 145, "LOW D", " \xc2\xb7 Low Decay" },
    { "REVERB_CHARACTER", 146, "CHAR", " \xc2\xb7 Character" },
} };

// The position in this list is the index into algorithmTexts, so both must keep the same order and
// length.
const char* const algorithmNames[] { "Legacy", "Event Horizon", "Prism", "Singularity" };

// The texts that change with the algorithm; applyAlgorithmLabels puts them on the size, tone and
// character knobs.
struct AlgorithmTexts
{
    const char* sizeCaption;
    const char* toneCaption;
    const char* characterCaption;
    const char* sizeTooltip;
    const char* toneTooltip;
    const char* characterTooltip;
};

constexpr AlgorithmTexts algorithmTexts[] {
    { "Room Size", "Damping", "Color", "Classic room size (legacy reverb)", "High-frequency damping", "Extra color and density" },
    { "Event Size", "Spectrum", "Warp", "FDN decay and size macro for Event Horizon", "Spectral tilt from dark to bright",
      "Warp the internal feedback character" },
    { "Crystal Size", "Sheen", "Shift", "Crystal-like space size", "High-frequency sheen of the tail",
      "Shimmer pitch macro inside the feedback loop" },
    { "Gravity", "Event Color", "Orbit", "Gravity of the blackhole-style tail", "Tone and color of the singularity field",
      "Orbit and movement of the tail" },
};

// Tooltips that stay the same for each algorithm. They still pass through applyAlgorithmLabels,
// because the tooltips button turns them on and off too.
constexpr std::pair<RorizorozReverbPanel::Knob, const char*> fixedTooltips[] {
    { RorizorozReverbPanel::preDelayKnob, "Pre-delay in milliseconds before the reverb field" },
    { RorizorozReverbPanel::lowDecayKnob, "Low-frequency decay emphasis" },
    { RorizorozReverbPanel::mixKnob, "Dry and wet balance for the reverb" },
    { RorizorozReverbPanel::widthKnob, "Stereo width of the reverb field" },
};

// Four tenths of the way from the first colour to the second, roughly red 34, green 128, blue 170.
const auto sectionAccent = juce::Colour (0xff384272).interpolatedWith (juce::Colour (0xff00dcff), 0.4f);
// Bounds the reading done in one tick on the message thread; what is left over waits for the next
// tick.
constexpr int maxRecordsPerTick = 16;

// Zero, negative and NaN values fail the comparison and give the floor of -100 dB, so the
// logarithm sees positive input only. A value of 0.5 gives about -6 dB.
float levelDb (double value) noexcept
{
    return value > 0.0 ? juce::jmax (-100.0f, (float) (20.0 * std::log10 (value))) : -100.0f;
}
} // namespace

RorizorozReverbPanel::RorizorozReverbPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                            juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozFXModuleBase (e, "Reverb", "Reverb", slot), processor (p), record (std::make_unique<ReverbVisualFrame>())
{
    // The null check covers a call made before the display is created on the next line.
    isOnScreen = [this] { return isShowing() && nebula != nullptr && nebula->isShowing(); };

    nebula = std::make_unique<ReverbNebulaVisualizer>();
    addAndMakeVisible (*nebula);

    const auto namePrefix = "Reverb " + juce::String (slot + 1);
    const auto captionFont = EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 11.0f);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        makeFxKnob (knobs[i], *this, e, state, knobSpecs[i], namePrefix);
        styleFxCaption (captions[i], *this, knobSpecs[i].caption, captionFont, 0xb8);
    }

    if (const auto* skin = e.getActiveSkin())
        menuLookAndFeel.applySkin (*skin);

    algorithmBox.setLookAndFeel (&menuLookAndFeel);

    // Item ids start at 1 because JUCE reserves 0 for no selection; the rest of the panel works
    // with the index, which starts at 0.
    for (int i = 0; i < (int) std::size (algorithmNames); ++i)
        algorithmBox.addItem (algorithmNames[i], i + 1);

    algorithmBox.setJustificationType (juce::Justification::centred);
    algorithmBox.setTextWhenNothingSelected ("ALGO");
    addAndMakeVisible (algorithmBox);

    // The items have to be in the box by now, since the attachment selects one from the
    // parameter's value as it is created. A parameter the state does not hold leaves the box
    // unattached.
    if (const auto id = resolveParameterId ("REVERB_ALGORITHM"); state.getParameter (id) != nullptr)
        algorithmAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, id, algorithmBox);

    // Set after the attachment, so its first selection does not pass through here; the direct call
    // further down brings captions and tooltips in line with it.
    algorithmBox.onChange = [this] { applyAlgorithmLabels (algorithmBox.getSelectedItemIndex()); };

    tooltipsButton.setClickingTogglesState (true);
    tooltipsButton.setToggleState (false, juce::dontSendNotification);
    tooltipsButton.onClick = [this] {
        tooltipsEnabled = tooltipsButton.getToggleState();
        // Runs the whole labelling again, as this is where tooltips are set or cleared.
        applyAlgorithmLabels (algorithmBox.getSelectedItemIndex());
    };
    addAndMakeVisible (tooltipsButton);
    applyAlgorithmLabels (algorithmBox.getSelectedItemIndex());

    // The bytes are the infinity sign in UTF-8. fromUTF8 is needed because a plain juce::String
    // constructor expects ASCII.
    freezeButton.setButtonText (juce::String::fromUTF8 ("\xe2\x88\x9e"));
    freezeButton.getProperties().set ("orvaneSymbolToggle", true);
    freezeButton.setClickingTogglesState (true);
    addAndMakeVisible (freezeButton);

    if (const auto id = resolveParameterId ("REVERB_FREEZE"); state.getParameter (id) != nullptr)
        freezeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id, freezeButton);

    engineTitleLabel.setText ("E.H.R  //  EVENT HORIZON REVERB", juce::dontSendNotification);
    engineTitleLabel.setJustificationType (juce::Justification::centred);
    engineTitleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb0b5c2));
    engineTitleLabel.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 13.0f, juce::Font::bold));
    addAndMakeVisible (engineTitleLabel);

    startTimer (timerIntervalMs);
}

RorizorozReverbPanel::~RorizorozReverbPanel()
{
    // The box holds a plain pointer to a look-and-feel that is a member of this panel, so it is
    // detached before the members are destroyed.
    algorithmBox.setLookAndFeel (nullptr);
    stopTimer();
}

void RorizorozReverbPanel::applySkin (const SkinDescriptor& skin)
{
    menuLookAndFeel.applySkin (skin);
    // The box keeps the same look-and-feel object and would not notice that its contents changed,
    // so it is told explicitly.
    algorithmBox.sendLookAndFeelChange();
    algorithmBox.repaint();
}

// An index outside the table, such as -1 for no selection, leaves the three captions and their
// tooltips as they were, while the fixed tooltips are still updated.
void RorizorozReverbPanel::applyAlgorithmLabels (int itemIndex)
{
    // An empty string removes a tooltip, which is how the button switches them off.
    const auto tip = [this] (const char* text) { return tooltipsEnabled ? juce::String (text) : juce::String(); };

    if (juce::isPositiveAndBelow (itemIndex, (int) std::size (algorithmTexts)))
    {
        const auto& texts = algorithmTexts[itemIndex];
        captions[sizeKnob].setText (texts.sizeCaption, juce::dontSendNotification);
        captions[toneKnob].setText (texts.toneCaption, juce::dontSendNotification);
        captions[characterKnob].setText (texts.characterCaption, juce::dontSendNotification);
        getKnob (sizeKnob).setTooltip (tip (texts.sizeTooltip));
        getKnob (toneKnob).setTooltip (tip (texts.toneTooltip));
        getKnob (characterKnob).setTooltip (tip (texts.characterTooltip));
    }

    for (const auto& [knob, text] : fixedTooltips)
        getKnob (knob).setTooltip (tip (text));
}

// Builds the lane's ids for ducking and bypass. A suffix for which no id can be made is left out,
// so the list may be shorter than two.
juce::StringArray RorizorozReverbPanel::unboundParameterIds (int lane)
{
    juce::StringArray ids;

    for (const auto* suffix : { "ducking", "bypass" })
        if (const auto id = makeRorizorozSlotParamId (lane, "Reverb", suffix); id.isNotEmpty())
            ids.add (id);

    return ids;
}

// Mixes 65 percent of the peak level with 35 percent of the RMS level, both in decibels, so short
// peaks count without hiding the average. The values 1, 0, 0, 0 have a peak of 0 dB and an RMS of
// 0.5, about -6 dB, which gives about -2.1 dB.
float RorizorozReverbPanel::segmentLevelDb (const float* values, int count) noexcept
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;

    for (int i = 0; i < count; ++i)
    {
        peak = juce::jmax (peak, std::abs (values[i]));
        sumOfSquares += (double) values[i] * (double) values[i];
    }

    // An empty segment divides by 1 instead of 0 and comes out at -100 dB.
    const auto meanSquare = sumOfSquares / (double) (count < 2 ? 1 : count);

    // A NaN sample can slip past the peak comparison but does reach the sum, so both are tested.
    // Either one being non-finite counts as silence.
    if (! std::isfinite (meanSquare) || ! std::isfinite (peak))
        return -100.0f;

    const auto level = 0.65f * levelDb (peak) + 0.35f * levelDb (std::sqrt (meanSquare));
    // Samples beyond full scale would give a positive level, so it is capped at 0 dB.
    return juce::jlimit (-100.0f, 0.0f, level);
}

ReverbNebulaVisualizer::NebulaFrame RorizorozReverbPanel::computeNebulaFrame (const ReverbVisualFrame& source) noexcept
{
    ReverbNebulaVisualizer::NebulaFrame frame;
    // Values per column by integer division; a remainder at the end of the envelope would not be
    // shown.
    constexpr int run = ReverbVisualFrame::envelopeLength / ReverbNebulaVisualizer::numColumns;

    for (int i = 0; i < ReverbNebulaVisualizer::numColumns; ++i)
    {
        // The two sides of the frame carry input and output here, not the left and right channels.
        frame.leftDb[(size_t) i] = segmentLevelDb (source.inputEnvelope.data() + run * i, run);
        frame.rightDb[(size_t) i] = segmentLevelDb (source.outputEnvelope.data() + run * i, run);
    }

    // Replaces a NaN or infinite rate with a usable one before it reaches the display.
    frame.sampleRate = std::isfinite (source.sampleRate) ? source.sampleRate : 44100.0;
    return frame;
}

void RorizorozReverbPanel::tick()
{
    if (restIfHidden (*this, hiddenIntervalMs))
    {
        // Makes the first tick after the card returns to the screen discard what it reads, as
        // those records may date from the time it was hidden.
        feedPrimed = false;
        return;
    }

    startTimer (timerIntervalMs);
    int drained = 0;

    // Each read overwrites the same record, so after the loop it holds the last one read and the
    // earlier ones are skipped. A missing processor, or no reverb in this slot, leaves drained at
    // 0.
    if (processor != nullptr)
        if (auto* reverb = dynamic_cast<OrvaneReverb*> (processor->getFxChain().getEngine().findModule ("Reverb", getModuleSlot())))
            while (drained < maxRecordsPerTick && reverb->readVisualFrame (*record))
                ++drained;

    auto changed = false;

    if (! feedPrimed)
    {
        // This tick has emptied up to 16 waiting records and shows none of them; the next one
        // starts feeding the display.
        feedPrimed = true;
    }
    else if (drained > 0)
    {
        nebula->pushFrame (computeNebulaFrame (*record));
        changed = true;
    }

    const auto value = [this] (Knob knob) { return juce::jlimit (0.0f, 1.0f, (float) getKnob (knob).getValue()); };
    // setControls stands before the || so that it runs even when a frame was pushed; the other way
    // round, short-circuiting would skip it and lose the knob movement.
    changed = nebula->setControls (value (sizeKnob), value (toneKnob), value (mixKnob)) || changed;
    nebula->setBypassed (getBypassButton().getToggleState());

    // Repaints just when a frame was pushed or setControls reported a change.
    if (changed)
        nebula->repaint();
}

void RorizorozReverbPanel::paint (juce::Graphics& g)
{
    RorizorozFXModuleBase::paint (g);

    const auto& scheme = getSkinColourScheme();
    CachedLayerImage::Key key;
    key.add (scheme.isLightScheme());

    // The colours join the key for light skins alone, because the dark picture is painted from
    // constants and would be redrawn for nothing.
    if (scheme.isLightScheme())
        key.add (scheme.fxRack.halo).add (scheme.fxRack.surface).add (scheme.fxRack.background).add (scheme.panel.outline);

    section.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) { paintSection (layer); });
}

void RorizorozReverbPanel::paintSection (juce::Graphics& g) const
{
    // A card of 300 x 200 gives a section at (8, 34) of 284 x 160. Under 28 pixels of height the
    // header shrinks with the card and the section comes out empty.
    const auto m = (float) juce::jmin (28, getHeight());
    const juce::Rectangle<float> c { 8.0f, m + 6.0f, juce::jmax (0.0f, (float) getWidth() - 16.0f),
                                     juce::jmax (0.0f, (float) getHeight() - m - 12.0f) };

    if (c.isEmpty())
        return;

    if (getSkinColourScheme().isLightScheme())
        return drawSectionPanel (g, c, sectionAccent);

    juce::Path outer;
    outer.addRoundedRectangle (c, 7.0f);
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0xb2), 7, { 0, 4 }).drawForPath (g, outer);
    g.setGradientFill ({ juce::Colour (0xff08090c), c.getTopLeft(), juce::Colour (0xff020305), c.getBottomRight(), false });
    g.fillPath (outer);
    g.setColour (juce::Colour (0xff384272).withAlpha ((juce::uint8) 0x8c));
    g.strokePath (outer, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto inner = c.reduced (3.0f);
    juce::Path innerPath;
    innerPath.addRoundedRectangle (inner, 6.0f);
    g.setColour (juce::Colour (0xff05060a));
    g.fillPath (innerPath);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.strokePath (innerPath, juce::PathStrokeType (0.9f));

    // The strip is the lowest two pixels of the inner area. Taking 22 off the top first matters
    // just for a very low section: an inner height of 23 leaves a strip of one pixel, and 22 or
    // less leaves none.
    auto rest = inner.withTrimmedTop (juce::jmin (22.0f, inner.getHeight()));
    const auto strip = rest.removeFromBottom (juce::jmin (2.0f, rest.getHeight()));

    if (strip.isEmpty())
        return;

    // Fades in from the left end to the centre and keeps the full colour from there to the right
    // end.
    g.setGradientFill ({ sectionAccent.withAlpha (0.0f), strip.getX(), strip.getY(), sectionAccent.withAlpha ((juce::uint8) 0x73),
                         strip.getCentreX(), strip.getCentreY(), false });
    g.fillRoundedRectangle (strip, 1.0f);
}

// Without room for content it returns before touching anything, so visibility, style and bounds
// stay as they were.
void RorizorozReverbPanel::layoutContent()
{
    const auto w = getWidth(), h = getHeight();
    const auto m = juce::jmin (28, h);
    const auto y0 = m + 6, w0 = juce::jmax (0, w - 16), h0 = juce::jmax (0, h - m - 12);

    if (w0 == 0 || h0 == 0 || nebula == nullptr)
        return;

    const auto focused = isExpanded();

    for (auto* c : std::initializer_list<juce::Component*> { &algorithmBox, &freezeButton, &tooltipsButton, &engineTitleLabel })
        c->setVisible (focused);

    for (auto knob : { preDelayKnob, widthKnob, lowDecayKnob, characterKnob })
    {
        getKnob (knob).setVisible (focused);
        captions[(size_t) knob].setVisible (focused);
    }

    for (auto knob : { sizeKnob, toneKnob, mixKnob })
    {
        getKnob (knob).setVisible (true);
        captions[(size_t) knob].setVisible (true);
    }

    nebula->setStyle (focused ? 1 : 0);
    const auto place = [this] (Knob knob, juce::Rectangle<int> area) { placeWithLabelBelow (getKnob (knob), captions[(size_t) knob], area); };

    if (! focused)
    {
        // In a 300 x 200 card aw is 268 and ah 148. The display gets dh 81, less 8 of margin, and
        // sits at (20, 44) with 260 x 73.
        const auto aw = juce::jmax (0, w0 - 16), ah = juce::jmax (0, h0 - 12);
        const auto dh = juce::jmin (ah, (int) ((float) ah * 0.55f));
        nebula->setBounds (20, y0 + 10, juce::jmax (0, aw - 8), juce::jmax (0, dh - 8));

        const auto rest = ah - dh;
        // Can go negative in a low card, which the next line catches. With 67 pixels left, kh is
        // 43 and knobH 35.
        const auto kh = juce::jmin (70, juce::jmax (0, rest - 8) - 16);
        const auto knobH = juce::jmax (0, juce::jmax (0, kh) - 8);
        const auto y = y0 + 14 + dh;
        const auto rw = juce::jmax (0, aw - 8);
        // The third cell takes the remainder: 260 splits into 86, 86 and 88, and each knob is 8
        // narrower than its cell.
        const auto c1 = rw / 3, c2 = juce::jmin (c1, rw - c1), c3 = rw - c1 - c2;
        place (sizeKnob, { 24, y, juce::jmax (0, c1 - 8), knobH });
        place (toneKnob, { 24 + c1, y, juce::jmax (0, c2 - 8), knobH });
        place (mixKnob, { 24 + c1 + c2, y, juce::jmax (0, c3 - 8), knobH });
        return;
    }

    const auto rh = juce::jmin (22, h0);
    // The title takes two thirds of the header row; the menu and the tooltips button share the
    // rest. In a card 600 wide tw is 389 and rw0 195, so the menu is 157 wide at x 401 and the
    // button 26 wide at x 564.
    const auto tw = juce::jmin (w0, (2 * w0) / 3);
    engineTitleLabel.setBounds (14, y0, juce::jmax (0, tw - 12), rh);
    const auto rw0 = w0 - tw, bw = rw0 - 30;
    algorithmBox.setBounds (tw + 12, y0 + 1, juce::jmax (0, bw - 8), juce::jmax (0, rh - 2));
    tooltipsButton.setBounds (tw + 8 + bw + 2, y0 + 2, juce::jmax (0, rw0 - bw - 4), juce::jmax (0, rh - 4));

    const auto rest = h0 - rh, y1 = y0 + rh;
    // In a card 340 high, 278 pixels remain under the header row. dh is 180, the display 164 high,
    // and ch is 86 for the knobs.
    const auto dh = juce::jmin (rest, (int) ((float) rest * 0.65f));
    nebula->setBounds (16, y1 + 8, juce::jmax (0, w0 - 16), juce::jmax (0, dh - 16));

    const auto y2 = y1 + dh, ch = juce::jmax (0, rest - dh - 12), f = juce::jmax (0, w0 - 16);
    // The left 70 percent holds six knobs, the rest holds mix and freeze. A card 600 wide gives f
    // 568, k 397 and cell 66, and the sixth cell takes 67 so that the row fills k.
    const auto k = juce::jmin (f, (int) ((float) f * 0.7f)), cell = k / 6;
    // The order on screen from left to right, which differs from the Knob order; mix is placed
    // separately below.
    const Knob order[] { preDelayKnob, sizeKnob, toneKnob, lowDecayKnob, characterKnob, widthKnob };
    const auto knobH = juce::jmax (0, juce::jmin (78, ch) - 10);
    auto x = 16, left = k;

    for (size_t i = 0; i < std::size (order); ++i)
    {
        const auto cw = i + 1 < std::size (order) ? juce::jmin (cell, left) : left;
        place (order[i], { x + 5, y2 + 11, juce::jmax (0, cw - 10), knobH });
        x += cw;
        left -= cw;
    }

    // Freeze sits against the right edge and is at most 50 wide. With f 568 and k 397 it starts at
    // x 539 with width 40, and mix gets 61 pixels from x 443 between the row and the button.
    const auto fw = juce::jmin (50, f - k);
    freezeButton.setBounds (16 + k + (f - k - fw) + 5, y2 + 11, juce::jmax (0, fw - 10), juce::jmax (0, ch - 10));
    place (mixKnob, { 16 + k + 30, y2 + 36, juce::jmax (0, f - k - fw - 60), juce::jmax (0, ch - 60) });
}
} // namespace Rorizoroz
