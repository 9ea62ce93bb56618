/*
 * Builds the Distortion card's controls, binds them to parameters and lays them out, while a timer
 * feeds the curve display. Parameter changes reach the sliders and the menu through attachments;
 * tick() then reads those widgets, not the parameters, and copies what differs into the scope,
 * marking it dirty. The selected menu id and the expanded state together decide which rotaries
 * show. Visibility has to be settled before the rotaries are placed, because the layout skips
 * hidden ones.
 */
#include "RorizorozDistortionPanel.h"

#include "DistortionScope.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
// In RorizorozDistortionPanel::Knob order.
constexpr std::array<FxKnobSpec, RorizorozDistortionPanel::numKnobs> knobSpecs { {
    { "DIST_DRIVE", 159, "DRIVE", " \xc2\xb7 Drive" },
    { "DIST_TONE", 161, "TONE", " \xc2\xb7 Tone" },
    { "DIST_MIX", 160, "MIX", " \xc2\xb7 Mix" },
} };

struct RotarySpec
{
    // Passed through resolveParameterId() before binding, so it is a lookup key and not
    // necessarily the id the rotary ends up on.
    const char* fixedChainId;
    const char* caption;
};

// In RorizorozDistortionPanel::Rotary order.
constexpr std::array<RotarySpec, RorizorozDistortionPanel::numRotaries> rotarySpecs { {
    { "DIST_BITDEPTH", "BITS" },
    { "DIST_RATEREDUCE", "RATE" },
    { "DIST_DOWNSAMPLE", "DOWNSMP" },
} };

const char* const algorithmNames[] { "Tape", "Tube", "Diode", "HardClip", "BitCrush", "RateReduce", "Wavefold" };
// Menu ids are 1-based positions in algorithmNames: BitCrush is the fifth entry, RateReduce the
// sixth. Reordering the names means changing these too.
constexpr int bitCrushId = 5, rateReduceId = 6;

/** The slider's position in its range, 0..1; a missing, empty or non-finite one reads as its
    default position, else 0.5.
*/
float normalisedPosition (const juce::Slider* slider) noexcept
{
    if (slider == nullptr)
        return 0.5f;

    // Linear in the slider's value, whatever its skew: 5 in a range of 0..20 gives 0.25.
    const auto lo = slider->getMinimum(), span = slider->getMaximum() - lo;

    // Written as a negation so that a NaN span is caught along with an empty one.
    if (! (span > 0.0))
        return 0.5f;

    auto value = slider->getValue();

    if (! std::isfinite (value))
        value = slider->getDoubleClickReturnValue();

    const auto position = (value - lo) / span;
    // The default value or the range start may itself be non-finite, so the result is tested again
    // before clamping.
    return std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, (float) position) : 0.5f;
}
} // namespace

RorizorozDistortionPanel::RorizorozDistortionPanel (CopperWrenAudioProcessorEditor& e, juce::AudioProcessorValueTreeState& state,
                                                    int slot)
    : RorizorozFXModuleBase (e, "Distortion", "Distortion", slot)
{
    scope = std::make_unique<DistortionScope>();
    addAndMakeVisible (*scope);

    addAndMakeVisible (algorithmBox);

    if (const auto* skin = e.getActiveSkin())
        menuLookAndFeel.applySkin (*skin);

    algorithmBox.setLookAndFeel (&menuLookAndFeel);

    // The items must exist before the attachment is made, since it selects one of them at once
    // from the parameter's value. Ids start at 1 because JUCE keeps 0 for "nothing selected".
    for (int i = 0; i < (int) std::size (algorithmNames); ++i)
        algorithmBox.addItem (algorithmNames[i], i + 1);

    algorithmBox.setTextWhenNothingSelected ("Tape");
    algorithmBox.setJustificationType (juce::Justification::centred);

    if (const auto id = resolveParameterId ("DIST_ALGO"); state.getParameter (id) != nullptr)
        algorithmAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, id, algorithmBox);

    // Added after the attachment has made its initial selection; otherwise that selection would
    // reach updateAlgorithmControls(), which dereferences knobs not built yet.
    algorithmBox.addListener (this);

    const auto namePrefix = "Distortion " + juce::String (slot + 1);
    const auto captionFont = EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 11.0f);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        makeFxKnob (knobs[i], *this, e, state, knobSpecs[i], namePrefix);
        styleFxCaption (knobCaptions[i], *this, knobSpecs[i].caption, captionFont, 0xb8);
    }

    for (size_t i = 0; i < rotaries.size(); ++i)
    {
        auto& rotary = rotaries[i];
        rotary.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        rotary.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (rotary);
        rotaryAttachments[i] = attachSlider (state, resolveParameterId (rotarySpecs[i].fixedChainId), rotary);
        styleFxCaption (rotaryCaptions[i], *this, rotarySpecs[i].caption, captionFont, 0xb8);
    }

    // Sets the first visibility by hand, as the initial selection did not notify this card. Needs
    // the knobs built above.
    updateAlgorithmControls();
    startTimer (timerIntervalMs);
}

RorizorozDistortionPanel::~RorizorozDistortionPanel()
{
    algorithmBox.setLookAndFeel (nullptr);
    algorithmBox.removeListener (this);
    stopTimer();
}

void RorizorozDistortionPanel::applySkin (const SkinDescriptor& skin)
{
    menuLookAndFeel.applySkin (skin);
    // The box keeps the same look-and-feel object and only its contents changed, so the box has to
    // be told explicitly.
    algorithmBox.sendLookAndFeelChange();
    algorithmBox.repaint();
}

void RorizorozDistortionPanel::tick()
{
    if (scope == nullptr)
        return;

    auto& s = *scope;

    for (auto [knob, value] : { std::pair { driveKnob, &s.drive }, std::pair { toneKnob, &s.tone }, std::pair { mixKnob, &s.mix } })
    {
        const auto position = normalisedPosition (knobs[(size_t) knob].knob.get());

        // Compared with the last value handed over, not the last one seen, so slow drift still
        // adds up: from 0.5, a move to 0.50006 is held back, but 0.50012 passes.
        if (std::abs (position - *value) >= 1.0e-4f)
        {
            *value = position;
            s.dirty = true;
        }
    }

    // The scope counts algorithms from 0, the menu from 1; with nothing selected the scope gets
    // -1.
    if (const auto id = algorithmBox.getSelectedId(); id != s.algorithm + 1)
    {
        s.algorithm = id - 1;
        s.dirty = true;
    }

    if (const auto bypassed = getBypassButton().getToggleState(); bypassed != s.bypassed)
    {
        s.bypassed = bypassed;
        s.dirty = true;
    }
}

void RorizorozDistortionPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &algorithmBox)
        return;

    // layoutContent() gives bounds only to visible rotaries, so one that has just appeared needs a
    // new layout.
    updateAlgorithmControls();
    resized();
}

// The three knobs stay visible in both views. When expanded, id 5 shows bits and downsample, id 6
// rate and downsample, and other ids none.
void RorizorozDistortionPanel::updateAlgorithmControls()
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i].knob->setVisible (true);
        knobCaptions[i].setVisible (true);
    }

    const auto id = algorithmBox.getSelectedId();
    const auto shown = [this, id] (Rotary rotary) {
        if (! isExpanded())
            return false;

        if (rotary == downsampleRotary)
            return id == bitCrushId || id == rateReduceId;

        return id == (rotary == bitsRotary ? bitCrushId : rateReduceId);
    };

    for (auto rotary : { bitsRotary, rateRotary, downsampleRotary })
    {
        rotaries[(size_t) rotary].setVisible (shown (rotary));
        rotaryCaptions[(size_t) rotary].setVisible (shown (rotary));
    }
}

void RorizorozDistortionPanel::layoutContent()
{
    const auto w = getWidth(), h = getHeight();
    const auto m = juce::jmin (28, h);

    // Too small to hold anything: the children keep their previous bounds.
    if (w - 16 <= 0 || h - m - 12 <= 0 || scope == nullptr)
        return;

    const auto aw = juce::jmax (0, w - 32), ah = juce::jmax (0, h - m - 24);
    const auto focused = isExpanded();

    const auto rh = juce::jmin (22, ah);
    const auto cw = juce::jmin (aw, juce::jmin (focused ? 160 : 140, aw / 2));
    algorithmBox.setBounds (16 + aw - cw + 2, m + 12, juce::jmax (0, cw - 4), rh);
    algorithmBox.setVisible (true);

    // The scope takes its share of what the menu row leaves. Collapsed at height 240: ah is 188,
    // h1 166, sh 91, which leaves h2 at 75 for the knobs.
    const auto h1 = ah - rh, y1 = m + 12 + rh;
    const auto sh = juce::jmin (h1, (int) ((float) h1 * (focused ? 0.45f : 0.55f)));
    scope->setBounds (20, y1 + 4, juce::jmax (0, aw - 8), juce::jmax (0, sh - 8));
    const auto h2 = h1 - sh, y2 = y1 + sh;

    const auto rw = juce::jmax (0, aw - 8);
    // The last column takes the rounding remainder: rw 292 splits into 97, 97 and 98.
    const auto c1 = rw / 3, c2 = juce::jmin (c1, rw - c1), c3 = rw - c1 - c2;
    const std::array<int, 3> columnX { 24, 24 + c1, 24 + c1 + c2 };
    const std::array<int, 3> columnW { juce::jmax (0, c1 - 8), juce::jmax (0, c2 - 8), juce::jmax (0, c3 - 8) };

    if (scope->expandedView != focused)
    {
        scope->expandedView = focused;
        scope->repaint();
    }

    const auto placeKnobRow = [&] (int y, int cellH) {
        const auto height = juce::jmax (0, juce::jmax (0, cellH) - 8);

        for (size_t i = 0; i < knobs.size(); ++i)
            placeWithLabelBelow (*knobs[i].knob, knobCaptions[i], { columnX[i], y, columnW[i], height });
    };

    if (! focused)
    {
        // This path returns without calling updateAlgorithmControls(), so the rotaries are hidden
        // here.
        for (size_t i = 0; i < rotaries.size(); ++i)
        {
            rotaries[i].setVisible (false);
            rotaryCaptions[i].setVisible (false);
        }

        placeKnobRow (y2 + 8, juce::jmin (70, juce::jmax (0, h2 - 8) - 16));
        return;
    }

    updateAlgorithmControls();
    // The knob row gets half the space but at least 60 while that much exists: h2 of 180 gives 90,
    // 100 gives 60, and 50 gives 50, leaving the rotaries no height.
    const auto r1 = juce::jmin (h2, juce::jmax (60, h2 / 2));
    placeKnobRow (y2 + 8, juce::jmin (76, juce::jmax (0, r1 - 8) - 16));

    const auto h3 = h2 - r1, y3 = y2 + r1;
    const auto k2 = juce::jmax (0, juce::jmax (0, juce::jmin (72, juce::jmax (0, h3 - 8) - 16)) - 8);

    for (size_t i = 0; i < rotaries.size(); ++i)
        if (rotaries[i].isVisible())
            placeWithLabelBelow (rotaries[i], rotaryCaptions[i], { columnX[i], y3 + 8, columnW[i], k2 });
}
} // namespace Rorizoroz
