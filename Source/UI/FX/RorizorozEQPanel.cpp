/*
 * Builds the EQ card's controls for one chain position and places them for the rack or the focus
 * view. The constructor makes the response curve from the resolved ids of five EQ parameters, then
 * creates the knobs and captions from the table. Table, knobs and captions share one index, the
 * Knob value, so their orders must stay the same. The base class calls layoutContent on resizing
 * and on expanding or collapsing, and it works everything out again from the current size.
 */
#include "RorizorozEQPanel.h"

#include "EQResponseDisplay.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/ModulatableKnob.h"

#include <cmath>

namespace Rorizoroz
{
namespace
{
// In RorizorozEQPanel::Knob order.
constexpr std::array<FxKnobSpec, RorizorozEQPanel::numKnobs> knobSpecs { {
    { "EQ_LOW_GAIN", 162, "Low", " \xc2\xb7 Low Gain" },
    { "EQ_MID_FREQ", 163, "Mid Freq", " \xc2\xb7 Mid Freq" },
    { "EQ_MID_GAIN", 164, "Mid Gain", " \xc2\xb7 Mid Gain" },
    { "EQ_HIGH_GAIN", 165, "High", " \xc2\xb7 High Gain" },
    { "EQ_MID_Q", 234, "Mid Q", " \xc2\xb7 Mid Q" },
} };

constexpr int captionHeight = 14;
} // namespace

RorizorozEQPanel::RorizorozEQPanel (CopperWrenAudioProcessorEditor& e, juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozFXModuleBase (e, "EQ", "EQ", slot)
{
    responseDisplay = std::make_unique<EQResponseDisplay> (state, resolveParameterId ("EQ_LOW_GAIN"), resolveParameterId ("EQ_MID_FREQ"),
                                                           resolveParameterId ("EQ_MID_GAIN"), resolveParameterId ("EQ_HIGH_GAIN"),
                                                           resolveParameterId ("EQ_MID_Q"));
    addAndMakeVisible (*responseDisplay);

    // The slot counts from zero and the name from one, so slot 2 gives "EQ 3".
    const auto namePrefix = "EQ " + juce::String (slot + 1);
    const auto captionFont = EmbeddedFonts::makeFont (EmbeddedFonts::verdana, 11.0f);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        makeFxKnob (knobs[i], *this, e, state, knobSpecs[i], namePrefix,
                    [i] (ModulatableKnob& knob) {
                        if (i == midQKnob)
                            knob.setTextBoxIsEditable (false);
                    });
        styleFxCaption (captions[i], *this, knobSpecs[i].caption, captionFont, 0xcc);
    }

    layoutContent();
}

// Defined here because the header only declares EQResponseDisplay, and its unique_ptr needs the
// complete type to delete it.
RorizorozEQPanel::~RorizorozEQPanel() = default;

void RorizorozEQPanel::layoutContent()
{
    const auto w = getWidth(), h = getHeight();
    const auto headerH = juce::jmin (h, 28);
    const auto top = headerH + 6;
    const auto contentW = juce::jmax (0, w - 16);
    const auto contentH = juce::jmax (0, h - headerH - 12);

    // A panel without room, as during construction when its size is still zero, keeps visibility
    // and bounds as they are.
    if (contentW <= 0 || contentH <= 0 || responseDisplay == nullptr)
        return;

    const auto place = [this] (Knob knob, juce::Rectangle<int> cell) {
        layoutBottomStrip (*knobs[(size_t) knob].knob, captions[(size_t) knob], cell, captionHeight);
    };

    const auto setShown = [this] (Knob knob, bool shown) {
        knobs[(size_t) knob].knob->setVisible (shown);
        captions[(size_t) knob].setVisible (shown);
    };

    for (auto knob : { lowGainKnob, midGainKnob, highGainKnob })
        setShown (knob, true);

    setShown (midFreqKnob, isExpanded());
    setShown (midQKnob, isExpanded());

    if (! isExpanded())
    {
        // In a panel of 200 by 160, contentH is 120 and the curve's share is round (69.6) = 70,
        // which leaves 50 for the knob row.
        const auto dispH = juce::jmin (contentH, (int) std::round (contentH * 0.58));
        responseDisplay->setBounds (12, top + 4, juce::jmax (0, contentW - 8), juce::jmax (0, dispH - 8));

        const auto y = top + dispH, rowH = juce::jmax (0, contentH - dispH);
        // With contentW 184, u is 172 and the cells are 57, 57 and 58 wide: the last one takes
        // what the division leaves over.
        const auto u = juce::jmax (0, contentW - 12), third = u / 3;
        const auto w1 = juce::jmin (u, third), w2 = juce::jmin (u - w1, third);
        place (lowGainKnob, { 14, y, w1, rowH });
        place (midGainKnob, { 14 + w1, y, w2, rowH });
        place (highGainKnob, { 14 + w1 + w2, y, u - w1 - w2, rowH });
        return;
    }

    const auto dispW = juce::jmin (contentW, (int) std::round (contentW * 0.55));
    responseDisplay->setBounds (14, top + 6, juce::jmax (0, dispW - 12), juce::jmax (0, contentH - 12));

    // At a panel width of 400, contentW is 384 and dispW 211, so the knobs start at x = 225 and
    // share 161 px.
    const auto x0 = dispW + 14, rw = juce::jmax (0, contentW - dispW - 12);
    // The lower row takes the odd pixel: 101 splits into 50 and 51.
    const auto r1 = juce::jmin (contentH, contentH / 2), r2 = contentH - r1;
    const auto third = rw / 3;
    const auto w1 = juce::jmin (rw, third), w2 = juce::jmin (rw - w1, third);
    place (lowGainKnob, { x0, top, w1, r1 });
    place (midFreqKnob, { x0 + w1, top, w2, r1 });
    place (highGainKnob, { x0 + w1 + w2, top, rw - w1 - w2, r1 });

    const auto half = juce::jmin (rw, rw / 2);
    place (midGainKnob, { x0, top + r1, half, r2 });
    layoutWithBottomLabel (*knobs[midQKnob].knob, captions[midQKnob], { x0 + half, top + r1, rw - half, r2 }, captionHeight, 2);
}
} // namespace Rorizoroz
