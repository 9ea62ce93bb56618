/*
 * Runs a rack card with a spectrum display above parameter knobs. The constructor builds the
 * children and starts a timer; each visible tick looks up the card's own module in the effects
 * chain and passes at most one record from it to the display. Layout places either the three
 * primary knobs in one row or all eight in two. Painting goes through a kept picture, which also
 * draws a frame around the display, so the display's bounds are part of what decides whether that
 * picture is still valid.
 */
#include "RorizorozPrismPanel.h"

#include "FX/Modules/SpectralPrism.h"
#include "FX/RorizorozEngine.h"
#include "PrismSpectralVisualizer.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/ReadoutMode.h"
#include "UI/Modulation/ModulatableKnob.h"

namespace Rorizoroz
{
namespace
{
/** The eight knobs in Knob order; the primary ones (always shown) pop their value up in the
    Legacy readout mode.
*/
struct PrismControl
{
    // Handed to makeFxKnob, which binds the knob under a name that starts with the card's own
    // prefix.
    FxKnobSpec spec;
    // Mixed-case text: the tooltip uses it as it stands, the label in capitals, so "Focus" is
    // shown as "FOCUS".
    const char* caption;
    // Decides two things at once: whether the knob stays visible in the compact card and whether
    // it may get a value pop-up.
    bool primary;
};

// Row i describes knobs[i] and labels[i], so the order must follow the Knob enum. A missing row
// would still compile, since the array size is fixed, and would leave null texts at the end.
const PrismControl prismControls[RorizorozPrismPanel::numKnobs] {
    { { "PRISM_FOCUS", 175, "FOCUS", " \xc2\xb7 Focus" }, "Focus", true },
    { { "PRISM_SPAN", 176, "SPAN", " \xc2\xb7 Span" }, "Span", false },
    { { "PRISM_WARP", 177, "WARP", " \xc2\xb7 Warp" }, "Warp", true },
    { { "PRISM_DIFFUSE", 178, "DIFFUSE", " \xc2\xb7 Diffuse" }, "Diffuse", false },
    { { "PRISM_MEMORY", 179, "MEMORY", " \xc2\xb7 Memory" }, "Memory", false },
    { { "PRISM_TILT", 180, "TILT", " \xc2\xb7 Tilt" }, "Tilt", false },
    { { "PRISM_SPLIT", 181, "SPLIT", " \xc2\xb7 Split" }, "Split", false },
    { { "PRISM_MIX", 182, "MIX", " \xc2\xb7 Mix" }, "Mix", true },
};

constexpr const char* panelTooltip = "PRISM spectral texturing. Focus chooses where the transformation lives, Warp reshapes the band, "
                                     "and Mix places it in the chain.";
constexpr const char* captionTooltip = "Compact mode shows the active spectral band and processed bloom. Expanded mode adds separate "
                                       "input/output traces, warp contour, and stereo split energy.";

const juce::Colour accent { 0xff6ae7ff };
const juce::Colour rim { 0xffb7f8ff };
const juce::Colour innerLine { 0xff162c36 };

/** The header height and the content area's size of a card of that size. */
struct ContentArea
{
    int hdr, cw, ch;
};

// Shared by layoutContent and paintCard so that both work from the same area. A 300 x 200 card
// gives hdr 28, cw 284 and ch 160; a card 20 high gives hdr 20 and ch 0, which layoutContent takes
// as no room.
ContentArea contentAreaOf (int width, int height) noexcept
{
    const auto hdr = juce::jmin (height, 28);
    return { hdr, juce::jmax (width - 16, 0), juce::jmax (height - hdr - 12, 0) };
}

juce::Font defaultFace (float height, int style)
{
    return EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), height, style);
}
} // namespace

RorizorozPrismPanel::RorizorozPrismPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                          juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozFXModuleBase (e, "PRISM", "Prism", slot), processor (p)
{
    getTitleLabel().setTooltip (panelTooltip);

    visualizer = std::make_unique<PrismSpectralVisualizer>();
    visualizer->setExpanded (false);
    // Clicks over the display fall through to the card beneath it.
    visualizer->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*visualizer);

    spectrumCaption.setText ("SPECTRAL FIELD", juce::dontSendNotification);
    spectrumCaption.setJustificationType (juce::Justification::centredLeft);
    spectrumCaption.setColour (juce::Label::textColourId, rim.withAlpha ((juce::uint8) 0xeb));
    spectrumCaption.setFont (defaultFace (10.0f, juce::Font::bold));
    spectrumCaption.setInterceptsMouseClicks (false, false);
    spectrumCaption.setTooltip (captionTooltip);
    addAndMakeVisible (spectrumCaption);

    // The readout mode is read once: a card built in Legacy mode pops values up.
    const auto legacy = getReadoutMode() == ReadoutMode::Legacy;
    // Slots count from 0 and names from 1, so slot 1 gives "Prism 2".
    const auto namePrefix = "Prism " + juce::String (slot + 1);
    const auto labelFont = defaultFace (10.0f, juce::Font::bold);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& control = prismControls[i];
        const auto popup = control.primary && legacy;
        // Kept because showsValuePopup answers from this array and not from the knob.
        valuePopups[i] = popup;

        // The callback captures locals of this loop pass by reference, so it may run only while
        // makeFxKnob is being called and must not be stored.
        makeFxKnob (knobs[i], *this, e, state, control.spec, namePrefix, [&] (ModulatableKnob& knob) {
            knob.setPopupDisplayEnabled (popup, popup, legacy ? this : nullptr, 2000);
            // The whole range is covered by a drag of 190 pixels.
            knob.setMouseDragSensitivity (190);
            knob.setColour (juce::Slider::rotarySliderFillColourId, accent.withAlpha ((juce::uint8) 0xbf));
            knob.setColour (juce::Slider::rotarySliderOutlineColourId, innerLine.withAlpha ((juce::uint8) 0xf2));
            knob.setColour (juce::Slider::thumbColourId, rim.withAlpha ((juce::uint8) 0xf0));
            knob.setTooltip (juce::String (control.caption) + " modulation target for PRISM lane " + juce::String (slot + 1) + ".");
        });

        styleFxCaption (labels[i], *this, juce::String (control.caption).toUpperCase(), labelFont, 0xc2);
        labels[i].setInterceptsMouseClicks (false, false);
    }

    startTimer (timerIntervalMs);
    // Sets the first visibility here because layoutContent returns early, without reaching this
    // call, while the card has no room for content.
    updateControlVisibility();
}

RorizorozPrismPanel::~RorizorozPrismPanel()
{
    // The callback uses the display and the knobs, so the timer is stopped before those members
    // are destroyed.
    stopTimer();
}

//==============================================================================
void RorizorozPrismPanel::tick()
{
    if (restIfHidden (*this, hiddenIntervalMs))
        return;

    // Returns to the short interval after a spell off screen, where the rest above left the slow
    // one running.
    startTimer (timerIntervalMs);
    visualizer->setBypassed (getBypassButton().getToggleState());

    // This card is the ring's one reader: one record per tick at most.
    PrismVisualState record;

    // The display is called just when a record was read, so the freshly constructed one above is
    // not shown in place of real data.
    if (auto* prism = findOwnPrism(); prism != nullptr && prism->readVisualState (record))
        visualizer->setTelemetry (record);
}

// Searches the chain afresh on each call, and tick keeps the pointer no longer than one pass, so a
// module replaced between ticks is not reached through an old pointer.
SpectralPrism* RorizorozPrismPanel::findOwnPrism() const noexcept
{
    if (processor == nullptr)
        return nullptr;

    const auto& engine = processor->getFxChain().getEngine();
    // Slots outside the range are pulled to its ends: slot 9 would look at lane 7.
    const auto position = juce::jlimit (0, 7, getModuleSlot());

    for (int i = 0; i < engine.getNumModules(); ++i)
    {
        const auto& entry = engine.getEntry (i);

        // Name and lane must match before the cast is tried. An entry that matches but holds no
        // module, or one of another class, does not end the search.
        if (entry.moduleType == "Prism" && entry.lane == position)
            if (auto* prism = dynamic_cast<SpectralPrism*> (entry.module))
                return prism;
    }

    return nullptr;
}

//==============================================================================
void RorizorozPrismPanel::updateControlVisibility()
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // Changes visibility and leaves bounds alone: in the compact card the five hidden knobs
        // keep the bounds of the last expanded layout.
        const auto shown = prismControls[i].primary || isExpanded();
        knobs[i].knob->setVisible (shown);
        labels[i].setVisible (shown);
    }
}

// Splits a cell into the knob above and its label below. A cell 90 wide and 66 high with margin 4
// and label height 15 gives a knob of 82 x 51 and a label 82 wide directly under it. labelHeight
// must not exceed rowHeight, which layoutContent ensures by taking the smaller of the two.
void RorizorozPrismPanel::layoutCell (Knob knob, int cx, int cellWidth, int rowTop, int rowHeight, int labelHeight, int margin)
{
    auto& k = *knobs[(size_t) knob].knob;
    auto& label = labels[(size_t) knob];
    const auto kn = juce::jmax (cellWidth - 2 * margin, 0);

    if (kn > 0 && rowHeight > 0)
    {
        label.setBounds (cx + margin, rowTop + rowHeight - labelHeight, kn, labelHeight);
        k.setBounds (cx + margin, rowTop, kn, rowHeight - labelHeight);
    }
    else
    {
        // Collapses both parts, so a cell without room does not keep the place it had in an
        // earlier layout.
        label.setBounds ({});
        k.setBounds ({});
    }
}

void RorizorozPrismPanel::layoutContent()
{
    const auto [hdr, cw, ch] = contentAreaOf (getWidth(), getHeight());
    const auto y0 = hdr + 6;

    // Too small for content: everything stays where it was, display mode and caption included.
    if (cw == 0 || ch == 0)
        return;

    visualizer->setExpanded (isExpanded());
    spectrumCaption.setText (isExpanded() ? "PRISM SPECTRUM" : "SPECTRAL FIELD", juce::dontSendNotification);
    updateControlVisibility();

    // iw is the width for caption and display, kw the width for the knob rows. With cw 284 they
    // are 274 and 272.
    const auto iw = juce::jmax (cw - 10, 0);
    const auto kw = juce::jmax (cw - 12, 0);

    /** Cells of width c from x = 14 along a row; the last takes what is left. */
    const auto layoutRow = [&] (std::initializer_list<Knob> row, int c, int top, int height, int labelHeight, int margin) {
        auto cx = 14;
        auto remaining = kw;
        auto index = 0;

        for (const auto knob : row)
        {
            // Giving the last cell the remainder makes up for the integer division: 272 over three
            // knobs gives 90, 90 and 92, so the row ends exactly at its right edge.
            const auto width = ++index < (int) row.size() ? juce::jmin (remaining, c) : remaining;
            layoutCell (knob, cx, width, top, height, labelHeight, margin);
            cx += width;
            remaining -= width;
        }
    };

    if (! isExpanded())
    {
        // With ch 160 and y0 34, vh is 90 and the caption takes 18 from y 38. The display follows
        // at y 56 with height 64, and the knob row starts at y 126 with height 66. capH is at most
        // vh - 8, so the display's height cannot turn negative.
        const auto vh = juce::jmin (ch, juce::roundToInt ((float) ch * 0.56f));
        const auto capH = juce::jmin (juce::jmax (vh - 8, 0), 18);
        spectrumCaption.setBounds (13, y0 + 4, juce::jmin (iw, 124), capH);
        visualizer->setBounds (14, y0 + 4 + capH, juce::jmax (iw - 2, 0), juce::jmax (vh - 8, 0) - capH);

        const auto kh = juce::jmax (ch - vh - 4, 0);
        layoutRow ({ focusKnob, warpKnob, mixKnob }, kw / 3, y0 + 2 + vh, kh, juce::jmin (kh, 15), 4);
        return;
    }

    // The expanded card gives the display a larger share. With ch 264 and y0 34, vh is 164 and the
    // display is 140 high under its 18 pixel caption.
    const auto vh = juce::jmin (ch, juce::roundToInt ((float) ch * 0.62f));
    const auto capH = juce::jmin (juce::jmax (vh - 6, 0), 18);
    spectrumCaption.setBounds (13, y0 + 3, juce::jmin (iw, 138), capH);
    visualizer->setBounds (14, y0 + 3 + capH, juce::jmax (iw - 2, 0), juce::jmax (vh - 6, 0) - capH);

    // Continuing with ch 264: the rows start at y 200 and share 96 pixels. The first takes 48, the
    // second starts at y 249 and takes 46, as two pixels are set aside for the gap.
    const auto kt = y0 + 2 + vh;
    const auto ka = juce::jmax (ch - vh - 4, 0);
    const auto r1 = juce::jmin (ka, juce::roundToInt ((float) ka * 0.5f));
    const auto r2 = juce::jmax (ka - r1 - 2, 0);
    layoutRow ({ focusKnob, spanKnob, warpKnob, diffuseKnob }, kw / 4, kt, r1, juce::jmin (r1, 16), 3);
    layoutRow ({ memoryKnob, tiltKnob, splitKnob, mixKnob }, kw / 4, kt + r1 + 1, r2, juce::jmin (r2, 16), 3);
}

//==============================================================================
void RorizorozPrismPanel::paint (juce::Graphics& g)
{
    RorizorozFXModuleBase::paint (g);

    // The card's picture depends on its size, state and skin only: the display, which
    // repaints on its own timer, lies over a kept copy.
    const auto display = visualizer->getBounds();
    // Whatever paintCard reads that can change has to be in this key or be covered by an
    // invalidation; otherwise the old picture stays. The display's bounds are included because the
    // frame is drawn around them.
    CachedLayerImage::Key key;
    key.add (getWidth()).add (getHeight()).add (isExpanded()).add (getSkinColourScheme().isLightScheme());
    key.add (display.getX()).add (display.getY()).add (display.getWidth()).add (display.getHeight());
    cardLayer.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer) { paintCard (layer); });
}

void RorizorozPrismPanel::lookAndFeelChanged()
{
    RorizorozFXModuleBase::lookAndFeelChanged();
    // The key knows a skin just as light or dark, so a change between two skins of the same kind
    // would leave it equal. Dropping the picture here forces a fresh one.
    cardLayer.invalidate();
}

// Paints from back to front: body, inner face, header sheen, header line, lower glow, borders and
// finally the frame around the display. It may read only state that paint puts in the key.
void RorizorozPrismPanel::paintCard (juce::Graphics& g) const
{
    const auto w = (float) juce::jmax (getWidth() - 2, 0), h = (float) juce::jmax (getHeight() - 2, 0);

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto [hdr, cw, ch] = contentAreaOf (getWidth(), getHeight());

    if (getSkinColourScheme().isLightScheme())
    {
        // A light skin gets the shared section panel, one pixel larger than the content area on
        // each side, and none of the dark layers below.
        drawSectionPanel (g, { 7.0f, (float) hdr + 5.0f, (float) cw + 2.0f, (float) ch + 2.0f }, rim);
        return;
    }

    const auto focused = isExpanded();
    const juce::Rectangle<float> card (1.0f, 1.0f, w, h);
    g.setGradientFill ({ juce::Colour (0xff07151b), 1.0f, 1.0f, juce::Colour (0xff03090d), w + 1.0f, h + 1.0f, false });
    g.fillRoundedRectangle (card, 8.5f);

    const auto iw = juce::jmax (w - 3.6f, 0.0f), ih = juce::jmax (h - 3.6f, 0.0f);
    const auto cx = 2.8f + iw * 0.5f;
    g.setGradientFill ({ juce::Colour (0xfa0d1c25), cx, 2.8f, juce::Colour (0xfc071219), cx, 2.8f + ih, false });
    g.fillRoundedRectangle ({ 2.8f, 2.8f, iw, ih }, 7.4f);

    const auto th = juce::jmin (ih, focused ? 43.0f : 39.0f);
    g.setGradientFill ({ accent.withAlpha ((juce::uint8) 0x1a), cx, 2.8f, juce::Colours::transparentBlack, cx, 2.8f + th, false });
    g.fillRoundedRectangle ({ 2.8f, 2.8f, iw, th }, 7.0f);

    const auto rw = (float) juce::jmax (getWidth() - 22, 0);
    // The gradient is radial and centred on the line's left end, so the line fades in over its
    // first half and keeps the accent colour over the second.
    g.setGradientFill ({ juce::Colours::white.withAlpha ((juce::uint8) 0), 11.0f, 29.0f, accent.withAlpha ((juce::uint8) 0x2e),
                         11.0f + rw * 0.5f, 29.0f, true });
    g.fillRect (11.0f, 29.0f, rw, 1.0f);

    const auto cw2 = (float) juce::jmax (cw - 4, 0), ch2 = (float) juce::jmax (ch - 4, 0);

    if (cw2 > 0.0f && ch2 > 0.0f)
    {
        const auto y2 = (float) hdr + 8.0f;
        // The glow covers the lower 45 percent. With hdr 28 and ch 160, y2 is 36 and ch2 is 156,
        // so it starts at about 121.8 and is about 70.2 high.
        const auto s = y2 + ch2 * 0.55f;
        const auto wh = juce::jmax (y2 + ch2 - s, 0.0f);
        g.setGradientFill ({ juce::Colours::transparentBlack, 10.0f, s, accent.withAlpha (focused ? 0.1f : 0.07f), 10.0f + cw2 * 0.5f,
                             s + wh, false });
        g.fillRect (10.0f, s, cw2, wh);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0a));
    g.drawRoundedRectangle (card, 8.5f, 1.0f);
    g.setColour (innerLine.withAlpha ((juce::uint8) 0xd1));
    g.drawRoundedRectangle ({ 3.0f, 3.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f) }, 7.5f, 1.0f);

    const auto display = visualizer->getBounds().toFloat();
    const auto px = focused ? 5.0f : 4.0f, py = focused ? 8.0f : 6.0f;
    // Widens the display's bounds by px and py on each side: a compact display at (14, 56) of 272
    // x 64 gets a frame at (10, 50) of 280 x 76.
    const juce::Rectangle<float> frame (display.getX() - px, display.getY() - py, juce::jmax (display.getWidth() + 2.0f * px, 0.0f),
                                        juce::jmax (display.getHeight() + 2.0f * py, 0.0f));

    if (frame.getWidth() > 0.0f && frame.getHeight() > 0.0f)
    {
        const auto corner = focused ? 11.0f : 9.0f;
        g.setGradientFill ({ rim.withAlpha (focused ? 0.085f : 0.07f), frame.getCentreX(), frame.getY(), juce::Colours::transparentBlack,
                             frame.getCentreX(), frame.getBottom(), false });
        g.fillRoundedRectangle (frame, corner);
        g.setColour (accent.withAlpha (focused ? 0.18f : 0.15f));
        g.drawRoundedRectangle (frame, corner, 1.0f);
    }
}
} // namespace Rorizoroz
