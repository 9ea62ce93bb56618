/*
 * Draws the ORVANE EQ card in its two forms and keeps the result as a layer that is reused until
 * its key changes. paint brings the graph's curves up to date, builds the key from the skin, the
 * selected band's state and the knob values, and lets paintCard fill the layer when that key is
 * new. paintCompact works from fixed coordinates, while paintExpanded takes most positions from
 * computeExpandedLayout. The legend pass leaves the place of the POST swatch in postSwatch, and
 * paint fills it once the layer is down.
 */
#include "RorizorozOrvaneEQPanel.h"

#include "UI/Modulation/ModulatableKnob.h"

namespace Rorizoroz
{
using namespace OrvaneEQVisuals;

namespace
{
constexpr int left = 1, right = 2, centred = 36;
constexpr float minScale = 0.86f;

// Clamps before the cast, so 300 becomes 255 instead of wrapping to 44. The cast selects JUCE's
// 0..255 overload, not the one taking a float from 0 to 1.
juce::Colour withAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha)); }

void text (juce::Graphics& g, const juce::String& s, float x, float w, float cy, const juce::Font& font, juce::Colour colour,
           int justification)
{
    drawFittedText (g, s, x, w, cy, font, colour, justification, minScale);
}

float textWidth (const juce::Font& font, const juce::String& s) { return font.getStringWidthFloat (s); }

// c is the card and u the strip below it. The glows in u go down first, so the card body is
// painted over whatever reaches under it. Each fade ends in its own colour at alpha 0, which
// changes the opacity along the way but not the hue.
void paintCardBackground (juce::Graphics& g, const OrvaneEQPalette& p, juce::Rectangle<float> c, juce::Rectangle<float> u, float r)
{
    g.setGradientFill ({ p[4], 0.0f, u.getY(), withAlpha (p[4], 0), 0.0f, u.getBottom(), false });
    g.fillRect (u.getX() + r, u.getY(), u.getWidth() - 2.0f * r, u.getHeight());

    // A radial glow centred on the middle of the strip's bottom edge; its radius reaches the top
    // left corner. Only the lower 65% of the strip is filled with it.
    g.setGradientFill ({ times (p[5], 0.55f), u.getCentreX(), u.getBottom(), withAlpha (p[5], 0), u.getX(), u.getY(), true });
    g.fillRect (u.getX(), u.getY() + 0.35f * u.getHeight(), u.getWidth(), 0.65f * u.getHeight());

    g.setGradientFill ({ p[0], 0.0f, c.getY(), p[1], 0.0f, c.getBottom(), false });
    g.fillRoundedRectangle (c, r);
    g.setColour (p[2]);
    g.drawRoundedRectangle (c.reduced (0.5f), r, 1.0f);
    g.setColour (p[3]);
    g.fillRect (c.getX() + r, c.getY() + 1.0f, c.getWidth() - 2.0f * r, 1.0f);
}

struct Readout
{
    float centreX, labelY, labelHeight, boxY, width, boxHeight, valueHeight;
};

void paintValueReadout (juce::Graphics& g, const OrvaneEQPalette& p, const Readout& r, const juce::String& label,
                        const juce::String& value, bool dim, juce::Colour labelColour)
{
    const auto x = r.centreX - r.width / 2.0f;
    // The label may run 12 past the box on either side, for texts wider than their value: a box 35
    // wide centred on 104 starts at 86.5, its label area at 74.5.
    text (g, label, x - 12.0f, r.width + 24.0f, r.labelY, makeFont (r.labelHeight, medium, 0.04f), dim ? p[23] : labelColour, centred);

    const juce::Rectangle<float> box (x, r.boxY, r.width, r.boxHeight);
    g.setColour (p[34]);
    g.fillRoundedRectangle (box, r.boxHeight / 2.0f);
    g.setColour (times (p[35], dim ? 0.6f : 1.0f));
    g.drawRoundedRectangle (box.reduced (0.5f), r.boxHeight / 2.0f - 0.5f, 1.0f);
    text (g, value, x, r.width, r.boxY + r.boxHeight / 2.0f, makeFont (r.valueHeight, medium, 0.0f), dim ? p[23] : p[19], centred);
}

// Two decimals below 1 and one from there on: 0.71 stays 0.71, while 12 reads 12.0.
juce::String formatQ (double q) { return juce::String (q, q < 1.0 ? 2 : 1); }
} // namespace

// The key made here decides whether the lambda given to cardLayer runs at all. Work that has to
// happen on every paint, such as the swatch, belongs outside that lambda.
void RorizorozOrvaneEQPanel::paint (juce::Graphics& g)
{
    updateHeaderColours();

    // The legend's POST swatch shows the graph's tint: bring the curves up to date first.
    if (isExpanded() && graph.curvesDirty)
        graph.rebuildCurves();

    const auto palette = OrvaneEQPalette::fromScheme (getSkinColourScheme());
    const auto& band = bands[(size_t) selectedBand];
    const auto st = getBandState (selectedBand);
    // The module card's body and grip are kept in the same picture, under the EQ's own.
    auto key = makeBodyKey();
    // Whatever paintCard shows and can change has to be covered by this key, else the card would
    // go on showing the old picture.
    key.add (isHeaderGripHovered()).add (isExpanded()).add (selectedBand).add (st.type).add (st.enabled).add (st.dynamicsActive);
    key.add (palette.colours).add (palette.light);

    // The numbers behind the readouts. All six count in compact form too, where threshold, amount
    // and output are not drawn.
    for (const auto* knob : { band.freqKnob.get(), band.gainKnob.get(), band.qKnob.get(), band.thresholdKnob.get(),
                              band.amountKnob.get(), outputKnob.get() })
        key.add (knob->getValue());

    cardLayer.draw (g, getWidth(), getHeight(), key.get(), [this] (juce::Graphics& layer)
    {
        RorizorozFXModuleBase::paint (layer);
        paintCard (layer);
    });

    // The POST swatch follows the curves, which change with nearly every tick while sound plays:
    // it is painted over the kept card, so new curves never paint the whole card afresh.
    if (isExpanded() && ! postSwatch.isEmpty())
    {
        // postSwatch was set when the expanded card was last painted and stays valid while the
        // layer is reused. It also outlives a return to compact form, which is why isExpanded is
        // tested as well.
        g.setGradientFill (graph.makeTintGradient (postSwatch.getX(), postSwatch.getRight(), postSwatch.getCentreY(), 1.0f));
        g.fillRoundedRectangle (postSwatch, 1.0f);
    }
}

// Leaves out the module's body and the POST swatch, which paint adds before and after it.
void RorizorozOrvaneEQPanel::paintCard (juce::Graphics& g)
{
    const auto palette = OrvaneEQPalette::fromScheme (getSkinColourScheme());
    isExpanded() ? paintExpanded (g, palette) : paintCompact (g, palette);
}

// s is kept free at each end of the plate and the band's name sits in the field between. The
// compact plate, 62 by 16 with s = 15, gets a field of 32 by 14. The jmax calls give a plate too
// small for its inset an empty field, not a negative one.
void RorizorozOrvaneEQPanel::paintBandPlate (juce::Graphics& g, const OrvaneEQPalette& p, juce::Rectangle<float> r, float s,
                                             float textHeight) const
{
    const auto k = 0.18f * r.getHeight();
    g.setColour (p[29]);
    g.fillRoundedRectangle (r, k);
    g.setColour (p[32]);
    g.drawRoundedRectangle (r.reduced (0.5f), k, 1.0f);

    const juce::Rectangle<float> inner (r.getX() + s, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f * s, 0.0f),
                                        juce::jmax (r.getHeight() - 2.0f, 0.0f));
    g.setColour (p[31]);
    g.fillRect (inner);
    g.setColour (times (p[32], 0.7f));
    g.fillRect (inner.getX(), inner.getY(), 1.0f, inner.getHeight());
    g.fillRect (inner.getRight() - 1.0f, inner.getY(), 1.0f, inner.getHeight());
    text (g, "B" + juce::String (selectedBand + 1), inner.getX(), inner.getWidth(), r.getCentreY(), makeFont (textHeight, medium, 0.0f),
          p[25], centred);
}

// The positions are constants made for the 220 by 320 card; nothing here adapts to another size.
void RorizorozOrvaneEQPanel::paintCompact (juce::Graphics& g, const OrvaneEQPalette& p)
{
    const auto s = selectedBand;
    const auto st = getBandState (s);
    auto& band = bands[(size_t) s];

    paintCardBackground (g, p, { 3.0f, 7.0f, 214.0f, 301.0f }, { 3.0f, 308.0f, 214.0f, 12.0f }, 6.0f);
    drawHexEmblem (g, { 12.5f, 14.0f, 20.0f, 22.0f }, p);
    drawWordmark (g, { 40.0f, 21.0f, 94.0f, 9.0f }, p);

    g.setColour (p[6]);
    g.fillRect (6, 40, 208, 20);
    g.setColour (p[7]);
    g.fillRoundedRectangle (7.0f, 210.0f, 206.0f, 70.0f, 3.0f);

    // The band's colour is looked up at p[59] to p[64], which relies on selectedBand staying
    // within 0..5.
    drawLegendDot (g, 17.5f, 218.0f, "BAND", 7.6f, 2.1f, p[59 + s], p, 9.0f);
    drawLegendDot (g, 91.0f, 218.0f, "PARAMETERS", 7.6f, 2.1f, withAlpha (p[22], 217), p, 9.0f);

    g.setColour (times (p[9], 0.8f));
    g.fillRect (100.0f, 225.5f, 107.0f, 1.0f);
    // The first divider starts higher because it parts the BAND section from PARAMETERS, headings
    // included. The other two start below the heading's rule at 225.5 and part the columns: GAIN
    // at 147 lies midway between 125.5 and 168.5.
    drawFadingRule (g, 79.5f, 216.0f, 276.0f, p[9]);
    drawFadingRule (g, 125.5f, 232.0f, 276.0f, times (p[9], 0.7f));
    drawFadingRule (g, 168.5f, 232.0f, 276.0f, times (p[9], 0.7f));

    paintBandPlate (g, p, { 12.0f, 225.0f, 62.0f, 16.0f }, 15.0f, 11.5f);

    const auto labelFont = makeFont (7.4f, medium, 0.0f);
    text (g, "TYPE", 11.0f, 14.0f, 255.5f, labelFont, p[20], left);
    text (g, "ENABLE", 11.0f, 32.0f, 272.0f, labelFont, p[20], left);

    auto readout = [&] (float cx, float w, const char* label, const juce::String& value, bool dim) {
        paintValueReadout (g, p, { cx, 229.5f, 7.6f, 267.0f, w, 10.5f, 7.8f }, label, value, dim, p[19]);
    };

    readout (104.0f, 35.0f, "FREQ", formatFrequency (band.freqKnob->getValue()), false);
    readout (147.0f, 35.0f, "GAIN", st.gainApplies ? formatDecibels (band.gainKnob->getValue()) : juce::String ("N/A"), ! st.gainApplies);
    readout (190.0f, 33.0f, "Q", formatQ (band.qKnob->getValue()), false);

    g.setColour (p[8]);
    g.fillRoundedRectangle (7.0f, 286.0f, 206.0f, 16.0f, 3.0f);

    const auto stripFont = makeFont (7.3f, medium, 0.0f);
    text (g, "ANALYZER", 11.5f, 26.5f, 294.0f, stripFont, p[19], left);
    drawWell (g, { 40.0f, 288.0f, 45.0f, 12.0f }, 2, 5.0f, p);
    g.setColour (times (p[9], 1.6f));
    g.fillRect (95.5f, 289.0f, 1.0f, 10.0f);
    text (g, "RANGE", 104.0f, 22.0f, 294.0f, stripFont, p[19], left);
    drawRangeStrip (g, { 126.0f, 288.0f, 81.0f, 12.0f }, 7.3f, p);
}

// The layout is worked out from the current width at each painting, not taken from a stored copy.
// Some heights are written out here and in layoutLegendItems, such as 333 for sectionTitleY and
// 475 for legendCentreY, so a change to those defaults has to be made in both places.
void RorizorozOrvaneEQPanel::paintExpanded (juce::Graphics& g, const OrvaneEQPalette& p)
{
    const auto l = computeExpandedLayout (getWidth());
    const auto s = selectedBand;
    const auto st = getBandState (s);
    auto& band = bands[(size_t) s];

    paintCardBackground (g, p, l.card.toFloat(), l.underCard.toFloat(), 6.0f);
    drawHexEmblem (g, l.emblem, p);
    drawWordmark (g, l.wordmark, p);
    text (g, "SPECTRAL DYNAMIC PROCESSOR", 68.0f, 200.0f, 38.0f, makeFont (9.4f, medium, 0.34f), times (p[76], 0.82f), left);

    const auto strip = l.bandStrip.toFloat();
    g.setColour (p[6]);
    g.fillRect (strip);
    g.setColour (p[10]);
    g.fillRect (strip.getX() + 2.0f, strip.getY(), strip.getWidth() - 4.0f, 1.0f);
    drawWell (g, l.modeSegments.toFloat(), 3, 4.0f, p);
    g.setColour (p[9]);

    for (auto x : { l.separatorX1, l.separatorX2 })
        g.fillRect (x - 0.5f, 59.0f, 1.0f, 13.0f);

    const auto controls = l.controlsArea.toFloat();
    g.setColour (p[7]);
    g.fillRect (controls);
    g.setColour (p[10]);
    g.fillRect (controls.getX() + 2.0f, controls.getY(), controls.getWidth() - 4.0f, 1.0f);

    // Section headers: BAND, PARAMETERS, DYNAMICS, OUTPUT.
    const auto secondary = withAlpha (p[22], 178);
    const juce::Colour sectionColours[] { p[59 + s], secondary, st.dynamicsActive ? p[24] : secondary, secondary };
    const char* titles[] { "BAND", "PARAMETERS", "DYNAMICS", "OUTPUT" };
    const auto titleFont = makeFont (12.2f, semiBold, 0.14f);

    for (int i = 0; i < 4; ++i)
    {
        // Only DYNAMICS can be dimmed. Its halo then gets alpha 0, so just the small dot remains.
        const auto dim = i == 2 && ! st.dynamicsApply;
        const auto x = l.sectionX[(size_t) i], y = l.sectionTitleY;
        const auto colour = sectionColours[i];
        g.setColour (dim ? withAlpha (colour, 0) : times (colour, 0.28f));
        g.fillEllipse (x - 6.0f, y - 6.0f, 12.0f, 12.0f);
        g.setColour (dim ? p[23] : colour);
        g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
        text (g, titles[i], x + 12.0f, 140.0f, y, titleFont, dim ? p[23] : p[20], left);

        if (i > 0)
        {
            // The rule fills what the title leaves of its section, from 10 after the text;
            // DYNAMICS keeps the last 64 free. A title that leaves no room gets no rule, as the
            // width would not be positive.
            const auto start = x + 12.0f + textWidth (titleFont, titles[i]) + 10.0f;
            const auto end = l.sectionEnd[(size_t) i] - (i == 2 ? 64.0f : 0.0f);

            if (start < end)
            {
                g.setColour (times (p[9], 0.7f));
                g.fillRect (start, y - 0.5f, end - start, 1.0f);
            }
        }
    }

    if (! st.dynamicsApply)
        text (g, "PEAK / SHELF ONLY", l.g - 132.0f, 120.0f, 333.0f, makeFont (10.6f, medium, 0.06f), p[22], right);

    for (auto x : l.columnX)
        drawFadingRule (g, x, l.dividerTop, l.dividerBottom, p[9]);

    for (auto x : l.knobDividerX)
        drawFadingRule (g, x, 360.0f, 440.0f, times (p[9], 0.55f));

    paintBandPlate (g, p, l.bandPlate.toFloat(), 30.0f, 17.0f);

    const auto labelFont = makeFont (11.2f, medium, 0.04f);
    text (g, "TYPE", l.labelX, l.labelWidth, l.typeBounds.toFloat().getCentreY(), labelFont, p[21], left);
    text (g, "ENABLE", l.labelX, l.labelWidth, l.enableBounds.toFloat().getCentreY(), labelFont, p[21], left);
    text (g, "SLOPE", l.labelX, l.labelWidth, l.slopeBounds.toFloat().getCentreY(), labelFont, st.slopeApplies ? p[21] : p[23], left);

    const auto amount = (float) band.amountKnob->getValue();
    // The sign goes into the label and the box shows the size alone: -0.3 reads AMOUNT (CUT) with
    // 0.30. Within 0.0005 of zero no direction is named.
    const auto amountLabel = amount < -0.0005f ? "AMOUNT (CUT)" : amount > 0.0005f ? "AMOUNT (BOOST)"
                                                                                   : "AMOUNT";
    // The values, labels and dim flags run parallel to knobCentres and columnWidths, so a readout
    // moved in one has to move in all.
    const juce::String readoutValues[] {
        formatFrequency (band.freqKnob->getValue()),
        st.gainApplies ? formatDecibels (band.gainKnob->getValue()) : juce::String ("N/A"),
        formatQ (band.qKnob->getValue()),
        formatDecibels (band.thresholdKnob->getValue()),
        juce::String (std::abs (amount), 2),
        formatDecibels (outputKnob->getValue()),
    };
    const char* readoutLabels[] { "FREQ", "GAIN", "Q", "THRESHOLD", amountLabel, "OUTPUT" };
    const bool readoutDim[] { false, ! st.gainApplies, false, ! st.dynamicsActive, ! st.dynamicsActive, false };

    for (size_t i = 0; i < 6; ++i)
    {
        const Readout r { (float) l.knobCentres[i].x, l.readoutLabelY, 11.6f, l.readoutBoxY, juce::jmin (l.columnWidths[i] - 16.0f, 70.0f),
                          l.readoutBoxHeight, 12.6f };
        paintValueReadout (g, p, r, readoutLabels[i], readoutValues[i], readoutDim[i], p[21]);
    }

    // The legend strip.
    const auto legend = l.legendStrip.toFloat();
    g.setColour (p[8]);
    g.fillRect (legend);
    g.setColour (p[10]);
    g.fillRect (6.0f, legend.getY(), legend.getWidth() - 4.0f, 1.0f);

    // A first pass without a context measures the row at the smallest gap, and the second paints
    // it with the spare room shared out. With 70 to spare the gap grows by 10 to 24; growth stops
    // at 18, and a row that is already too long keeps 14.
    const auto measured = layoutLegendItems (nullptr, p, 14.0f);
    const auto gap = 14.0f + juce::jlimit (0.0f, 18.0f, (l.legendAvailable - measured) / 7.0f);
    layoutLegendItems (&g, p, gap);
}

// Walks the legend from left to right and returns the x where the last label ends. With g null
// nothing is painted and postSwatch is left alone, but x advances exactly as when painting, so
// both passes agree. A new item must therefore advance x outside the null checks.
float RorizorozOrvaneEQPanel::layoutLegendItems (juce::Graphics* g, const OrvaneEQPalette& p, float gap)
{
    constexpr float cy = 475.0f;
    const auto titleFont = makeFont (11.0f, semiBold, 0.1f);
    const auto itemFont = makeFont (11.4f, medium, 0.04f);

    // Returns the measured width, not that of the box it paints into, which is 4 wider to leave
    // the text some slack.
    auto label = [&] (float x, const char* s, const juce::Font& font, juce::Colour colour) {
        const auto w = textWidth (font, s);

        if (g != nullptr)
            text (*g, s, x, w + 4.0f, cy, font, colour, left);

        return w;
    };
    auto separator = [&] (float x) {
        if (g != nullptr)
        {
            g->setColour (p[9]);
            g->fillRect (x - 0.5f, cy - 7.0f, 1.0f, 14.0f);
        }
    };

    if (g != nullptr)
    {
        text (*g, "ANALYZER", 18.0f, 54.0f, cy, titleFont, p[22], left);
        drawWell (*g, { 78.0f, 466.0f, 72.0f, 17.0f }, 2, 4.0f, p);
    }

    // 150 is the right edge of the analyzer well, 78 + 72.
    auto x = 150.0f + gap;
    separator (x);
    x += gap;
    x += label (x, "RANGE", titleFont, p[22]) + 8.0f;
    x += label (x, "24 dB", itemFont, p[20]) + gap;
    separator (x);

    x += gap;
    x += label (x, "SPECTRUM", titleFont, p[22]) + 12.0f;

    if (g != nullptr)
    {
        g->setColour (p[48]);
        g->fillRoundedRectangle (x, cy - 0.8f, 16.0f, 1.6f, 0.8f);
    }

    x += 22.0f;
    x += label (x, "PRE", itemFont, p[21]) + 14.0f;

    // The POST swatch's place; paint draws it over the card.
    if (g != nullptr)
        postSwatch = { x, cy - 1.0f, 16.0f, 2.0f };

    x += 22.0f;
    x += label (x, "POST", itemFont, p[21]) + gap;
    separator (x);

    x += gap;
    x += label (x, "EQ RESPONSE", titleFont, p[22]) + 12.0f;

    if (g != nullptr)
    {
        g->setColour (p[56]);
        g->fillRoundedRectangle (x - 1.0f, cy - 2.5f, 20.0f, 5.0f, 2.5f);
        g->setColour (p[55]);
        g->fillRoundedRectangle (x, cy - 1.2f, 18.0f, 2.4f, 1.2f);
    }

    x += 24.0f;
    x += label (x, "EFFECTIVE", itemFont, p[21]) + 14.0f;

    if (g != nullptr)
    {
        juce::Path line, dashed;
        line.startNewSubPath (x, cy);
        line.lineTo (x + 18.0f, cy);
        // Dash and space: the line of 18 yields dashes starting at 0, 6.6 and 13.2. JUCE expects
        // an even number of lengths.
        const float dashes[] { 3.6f, 3.0f };
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, line, dashes, 2);

        if (! dashed.isEmpty())
        {
            g->setColour (p[54]);
            g->fillPath (dashed);
        }
    }

    x += 24.0f;
    return x + label (x, "BASE", itemFont, p[21]);
}
} // namespace Rorizoroz
