/*
 * Turns a table of named signals into the rows of a fixed-size panel near the page's right edge
 * and paints them as labelled bars. The table fixes the order, and layOutInspector walks it once
 * per paint, cutting each row's rectangle from the space left and pairing it with its value and
 * colour. The same rows then go to two painters: paintInspectorLayer for the parts that hold
 * still, through a cached image, and paintFunctionInspector for the fills and numbers over it.
 * Both take the bar's place from barBounds, so fill and ground line up. The panel's place comes
 * from inspectorBounds, which statisticsOverlayArea also uses to keep another box clear of it.
 */
#include "PerformancePagePanel.h"

#include "PerformancePageDrawing.h"

/*  The FUNCTION INSPECTOR: the signals that drive the genome's visuals as labelled bars. The
    panel, its title, headings, labels and the bars' grounds are a cached layer (it changes only
    with the page's width); each paint draws the bars' fills and values over it.
*/
namespace orvane::performance
{
namespace
{
    enum class Tint
    {
        cyan,
        orange,
        white
    };

    /** One row of the inspector: a heading (no field) or a bar of a particle field value. */
    struct InspectorEntry
    {
        const char* text;
        // Null for headings and for macro rows too, so a null field does not by itself mark a
        // heading; macro has to be looked at as well.
        float PerformanceInspectorValues::*field;
        Tint tint;
        int macro; // 0..7 for the macro rows, -1 otherwise
    };

    constexpr auto C = Tint::cyan, O = Tint::orange, W = Tint::white;
    using V = PerformanceInspectorValues;

    // The order here is the order on screen. A macro row gives an index into the macros array in
    // place of a field, and its text is fixed, so a label stored in the patch does not show here.
    const InspectorEntry inspectorEntries[] = {
        { "VISUAL FUNCTION FRAME", nullptr, C, -1 },
        { "morph01", &V::morph01, C, -1 },
        { "energy01", &V::energy01, O, -1 },
        { "texture01", &V::texture01, C, -1 },
        { "space01", &V::space01, C, -1 },
        { "flow01", &V::flow01, O, -1 },
        { "chaos01", &V::chaos01, O, -1 },
        { "exposure01", &V::exposure01, W, -1 },
        { "bloom01", &V::bloom01, W, -1 },
        { "shimmer01", &V::shimmer01, C, -1 },
        { "glintEnergy01", &V::glintEnergy01, O, -1 },
        { "pulseEnergy01", &V::pulseEnergy01, O, -1 },
        { "stereoWidth01", &V::stereoWidth01, C, -1 },
        { "depth01", &V::depth01, C, -1 },
        { "MACROS (APVTS)", nullptr, C, -1 },
        { "M1 EVOLUTION", nullptr, O, 0 },
        { "M2 MORPH", nullptr, C, 1 },
        { "M3 ENERGY", nullptr, O, 2 },
        { "M4 TEXTURE", nullptr, C, 3 },
        { "M5 SPACE", nullptr, O, 4 },
        { "M6 PULSE", nullptr, C, 5 },
        { "M7 CHAOS", nullptr, O, 6 },
        { "M8 OUTPUT", nullptr, C, 7 },
        { "KEY TELEMETRY (slow)", nullptr, C, -1 },
        { "amplitude", &V::amplitude, O, -1 },
        { "cutoff", &V::cutoff, C, -1 },
        { "resonance", &V::resonance, C, -1 },
        { "warp", &V::warp, C, -1 },
        { "mutate", &V::mutate, C, -1 },
        { "unisonSpread", &V::unisonSpread, C, -1 },
        { "parallaxWidth", &V::parallaxWidth, C, -1 },
        { "modWheel", &V::modWheel, W, -1 },
        { "KEY TELEMETRY (fast)", nullptr, C, -1 },
        { "transient", &V::transient, O, -1 },
        { "fmActivity", &V::fmActivity, O, -1 },
        { "warpActivity", &V::warpActivity, O, -1 },
        { "mutateActivity", &V::mutateActivity, O, -1 },
        { "fractureGate", &V::fractureGate, O, -1 },
        { "fractureEvent", &V::fractureEvent, O, -1 },
        { "DERIVED (Pass 2)", nullptr, C, -1 },
        { "noteAttackBurst", &V::noteAttackBurst, O, -1 },
        { "flowDrive", &V::flowDrive, C, -1 },
    };

    juce::Colour colourOf (Tint tint)
    {
        return tint == Tint::orange ? performanceColours::orange : (tint == Tint::cyan ? performanceColours::cyan : juce::Colours::white);
    }

    // Shared by barBounds and the label drawing, so a label's box ends exactly where its bar
    // begins.
    constexpr float labelColumn = 130.0f;

    /** The bar's ground for a row: after the label column, 44 px short of the row's end. */
    juce::Rectangle<float> barBounds (juce::Rectangle<float> r)
    {
        const auto label = juce::jmin (labelColumn, r.getWidth());
        const auto rest = r.getWidth() - label;
        // Leaves 6 px of gap and 38 px for the number. A 352 px row has 222 px after its label, so
        // the bar is 178 px wide; a row too narrow for that gets a bar of zero width, never a
        // negative one.
        const auto width = juce::jmin (rest - 38.0f - 6.0f, rest);
        return { r.getX() + label, r.getY() + 2.5f, juce::jmax (width, 0.0f), juce::jmax (r.getHeight() - 5.0f, 0.0f) };
    }
} // namespace

juce::Rectangle<float> PerformancePagePanel::inspectorBounds (float w)
{
    // The right edge lies 24 px inside the page: at a width of 1600 the panel runs from 1196 to
    // 1576. Below 48 the left edge stays at -356, so the panel keeps its size and slides off the
    // page.
    return { juce::jmax (w - 48.0f, 0.0f) - 356.0f, 24.0f, 380.0f, 600.0f };
}

juce::Rectangle<int> PerformancePagePanel::statisticsOverlayArea (juce::Rectangle<int> page, juce::Rectangle<float> genomeStrip,
                                                                  bool inspectorShown)
{
    // The engine keeps its box 20 px from the area's right edge and 68 px above its bottom: the
    // area ends 8 px before the inspector and 60 px below the strip's top, which leaves the box
    // 28 px clear of the one and 8 px clear of the other.
    auto area = page;
    // With no strip the page's own bottom stands. A strip starting at 700 on a 900 px page gives a
    // bottom of 760, and the box then ends at 692.
    if (! genomeStrip.isEmpty())
        area.setBottom (juce::jmin (area.getBottom(), (int) genomeStrip.getY() + 60));
    // The inspector's x is worked out from the page's width alone, so page is expected to start at
    // x 0. At a width of 1600 the right edge becomes 1196 - 8 = 1188; it is held at the left edge
    // on a narrow page, which gives an empty area and not an inverted one.
    if (inspectorShown)
        area.setRight (juce::jmax (area.getX(), (int) inspectorBounds ((float) page.getWidth()).getX() - 8));
    return area;
}

std::vector<PerformancePagePanel::InspectorRow> PerformancePagePanel::layOutInspector (const PerformanceInspectorValues& values,
                                                                                       const std::array<float, 8>& macros, float w)
{
    const auto panel = inspectorBounds (w);
    juce::Rectangle<float> content (panel.getX() + 14.0f, 36.0f, 352.0f, 576.0f);
    // Cuts a strip off the top of what is left, and never more than is left. Once the space runs
    // out the rows get zero height, which both painters take as the sign to skip them.
    const auto take = [&content] (float height) { return content.removeFromTop (juce::jmin (height, content.getHeight())); };

    std::vector<InspectorRow> rows;
    rows.reserve (std::size (inspectorEntries) + 1);
    // The title has to be the first row, because paintInspectorLayer knows it by index 0 and not
    // by a flag.
    rows.push_back ({ "FUNCTION INSPECTOR  (I to hide)", true, 0.0f, performanceColours::orange, take (16.0f) });
    take (6.0f);

    for (const auto& entry : inspectorEntries)
    {
        // Headings use 18 px in all, 4 above, 12 of text and 2 below, against 13 px for a bar row.
        if (entry.field == nullptr && entry.macro < 0)
        {
            take (4.0f);
            rows.push_back ({ entry.text, true, 0.0f, colourOf (entry.tint), take (12.0f) });
            take (2.0f);
            continue;
        }
        // The macro test comes first because those rows have a null field, and reading through a
        // null member pointer is undefined.
        const auto value = entry.macro >= 0 ? macros[(size_t) entry.macro] : values.*(entry.field);
        rows.push_back ({ entry.text, false, value, colourOf (entry.tint), take (13.0f) });
    }
    return rows;
}

void PerformancePagePanel::paintFunctionInspector (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto rows = layOutInspector (inspectorValues, macroValue, w);

    // Width is enough for the key because paintInspectorLayer uses the rows' text, colours and
    // bounds but not their values. Anything it draws from other changing state must be added here,
    // or an old image could stay on screen.
    CachedLayerImage::Key key;
    key.add (w);
    const auto panel = inspectorBounds (w);
    // Has to come before the loop below: the panel's nearly opaque ground and the dark bar grounds
    // would otherwise cover the fills and numbers.
    drawCachedLayer (g, inspectorLayer, panel.getSmallestIntegerContainer(), key.get(),
                     [&] (juce::Graphics& lg) { paintInspectorLayer (lg, rows, w); });

    g.setFont (plainFont (10.0f));
    for (const auto& row : rows)
    {
        if (row.heading || row.bounds.getHeight() <= 0.0f)
            continue;
        const auto bar = barBounds (row.bounds);
        // Bar and number both use the limited value, so a signal of 1.3 shows a full bar and 1.00.
        // At 0.5 a 178 px bar is filled for 89 px.
        const auto v = juce::jlimit (0.0f, 1.0f, row.value);
        if (v > 0.0f)
        {
            g.setColour (withAlpha8 (row.colour, 217));
            g.fillRoundedRectangle (bar.withWidth (bar.getWidth() * v), 2.0f);
        }
        // The gap shrinks to whatever is left of the row, so the text box cannot get a negative
        // width.
        const auto textX = bar.getRight() + juce::jmin (row.bounds.getRight() - bar.getRight(), 6.0f);
        g.setColour (withAlpha8 (juce::Colours::white, 191));
        g.drawText (juce::String (v, 2), juce::Rectangle<float> (textX, row.bounds.getY(), row.bounds.getRight() - textX, row.bounds.getHeight()),
                    juce::Justification::centredLeft, false);
    }
}

void PerformancePagePanel::paintInspectorLayer (juce::Graphics& g, const std::vector<InspectorRow>& rows, float w)
{
    const auto panel = inspectorBounds (w);
    g.setColour (juce::Colour::fromFloatRGBA (0.02f, 0.026f, 0.034f, 0.9f));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (withAlpha8 (performanceColours::cyan, 82));
    g.drawRoundedRectangle (panel.reduced (0.5f), 8.0f, 1.0f);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (row.bounds.getHeight() <= 0.0f)
            continue;
        if (i == 0)
        {
            g.setColour (withAlpha8 (row.colour, 224));
            g.setFont (boldFont (11.5f));
            g.drawText (row.text, row.bounds, juce::Justification::centredLeft, false);
        }
        else if (row.heading)
        {
            g.setColour (withAlpha8 (row.colour, 217));
            g.setFont (boldFont (9.5f));
            g.drawText (row.text, row.bounds, juce::Justification::centredLeft, false);
        }
        else
        {
            g.setColour (withAlpha8 (juce::Colours::white, 199));
            g.setFont (plainFont (10.0f));
            g.drawText (row.text, row.bounds.withWidth (juce::jmin (labelColumn, row.bounds.getWidth())), juce::Justification::centredLeft, false);
            g.setColour (withAlpha8 (juce::Colours::black, 115));
            // Same rectangle and corner radius as the fill drawn later, so a full bar covers its
            // ground exactly.
            g.fillRoundedRectangle (barBounds (row.bounds), 2.0f);
        }
    }
}

} // namespace orvane::performance
