#include "UI/FX/DynamicsVisualizer.h"

#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Rorizoroz::DynamicsVisualizer;
using Target = DynamicsVisualizer::DragTarget;
using RF = juce::Rectangle<float>;

/** A software renderer that also keeps the texts it draws: one entry per run of glyphs between
    two fills, with the spaces left out (a space draws no glyph).
*/
class TextRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit TextRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void setFill (const juce::FillType& fill) override
    {
        flush();
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void drawGlyph (int glyph, const juce::AffineTransform& transform) override
    {
        current << characterOf (glyph);
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, transform);
    }

    juce::StringArray takeTexts()
    {
        flush();
        return texts;
    }

private:
    void flush()
    {
        if (current.isNotEmpty())
            texts.add (current);

        current.clear();
    }

    juce::juce_wchar characterOf (int glyph)
    {
        auto typeface = getFont().getTypefacePtr();
        auto& table = tables[typeface.get()];

        if (table.empty() && typeface != nullptr)
        {
            const juce::String printable ("!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface->getGlyphPositions (printable, glyphs, offsets);

            for (int i = 0; i < juce::jmin (glyphs.size(), printable.length()); ++i)
                table.emplace (glyphs[i], printable[i]);
        }

        const auto found = table.find (glyph);
        return found != table.end() ? found->second : '?';
    }

    std::map<const juce::Typeface*, std::map<int, juce::juce_wchar>> tables;
    juce::StringArray texts;
    juce::String current;
};

/** A display of the size in the layout and view, fed a loud record. */
struct Display
{
    DynamicsVisualizer v;

    Display (int w, int h, bool expanded, int mode, int bands)
    {
        v.expanded = expanded;
        auto p = v.params;
        p.mode = mode;
        p.bandLayout = bands;
        p.multiband = bands > 0;
        v.setParameters (p);
        v.setSize (w, h);
        v.computeLayout();
    }

    juce::Image render() { return orvane::test::renderComponent (v); }

    juce::StringArray texts()
    {
        auto image = orvane::test::makeCanvas (v.getWidth(), v.getHeight(), juce::Colours::black);
        TextRecorder recorder (image);
        juce::Graphics g (recorder);
        v.paintEntireComponent (g, false);
        return recorder.takeTexts();
    }
};

juce::StringArray withoutSpaces (std::initializer_list<const char*> texts)
{
    juce::StringArray result;

    for (const auto* t : texts)
        result.add (juce::String (t).removeCharacters (" "));

    return result;
}

float meanBrightness (const juce::Image& image)
{
    double sum = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();

    return (float) (sum / (image.getWidth() * image.getHeight()));
}

juce::Colour at (const juce::Image& image, float x, float y)
{
    return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y));
}
} // namespace

TEST (DynamicsVisualizerPainting, TheTransferCurveFollowsThresholdRatioKneeAmountAndCeiling)
{
    struct Case
    {
        const char* what;
        float thresholdDb, ratio, kneeDb, amount, ceilingDb, inputDb, expectedDb;
    };

    // Expected values from the static curve itself: below the threshold unity, above it
    // T + (x - T) / R; a soft knee of width K meets the threshold K (1/R - 1) / 8 below it.
    const Case cases[] {
        { "ratio 1 is unity", -18.0f, 1.0f, 6.0f, 1.0f, 6.0f, -5.0f, -5.0f },
        { "ratio 1 is cut at the ceiling", -18.0f, 1.0f, 6.0f, 1.0f, -12.0f, -5.0f, -12.0f },
        { "ratio below 1 counts as 1", -18.0f, 0.5f, 6.0f, 1.0f, 6.0f, -5.0f, -5.0f },
        { "hard knee below the threshold", -20.0f, 4.0f, 0.001f, 1.0f, 6.0f, -21.0f, -21.0f },
        { "hard knee above the threshold", -20.0f, 4.0f, 0.001f, 1.0f, 6.0f, -8.0f, -17.0f },
        { "hard knee a hair above the threshold", -20.0f, 4.0f, 0.0f, 1.0f, 6.0f, -19.0f, -19.75f },
        { "6 dB knee starts at T - 3", -20.0f, 4.0f, 6.0f, 1.0f, 6.0f, -23.0f, -23.0f },
        { "6 dB knee at the threshold", -20.0f, 4.0f, 6.0f, 1.0f, 6.0f, -20.0f, -20.5625f },
        { "6 dB knee ends at T + 3", -20.0f, 4.0f, 6.0f, 1.0f, 6.0f, -17.0f, -19.25f },
        { "amount 0 is unity whatever the ratio", -20.0f, 20.0f, 0.0f, 0.0f, 6.0f, -8.0f, -8.0f },
        { "amount 0.5 halves the gain change", -20.0f, 4.0f, 0.0f, 0.5f, 6.0f, -8.0f, -12.5f },
        { "amount above 1 counts as 1", -20.0f, 4.0f, 0.0f, 3.0f, 6.0f, -8.0f, -17.0f },
        { "a ceiling below the threshold flattens", -10.0f, 4.0f, 0.0f, 1.0f, -20.0f, -15.0f, -20.0f },
        { "a threshold above +6 dB is +6 dB", 20.0f, 4.0f, 0.0f, 1.0f, 20.0f, 10.0f, 7.0f },
    };

    DynamicsVisualizer v;

    for (const auto& c : cases)
    {
        v.params.thresholdDb = c.thresholdDb;
        v.params.ratio = c.ratio;
        v.params.kneeDb = c.kneeDb;
        v.params.amount = c.amount;
        v.params.ceilingDb = c.ceilingDb;
        EXPECT_NEAR (v.transferCurveOutput (c.inputDb), c.expectedDb, 1.0e-4f) << c.what;
    }
}

TEST (DynamicsVisualizerPainting, TheCurveCeilingAndOperatingPointLieWhereTheScalesPutThem)
{
    // Ratio 1 in CLEAN (cyan): the unity line below the ceiling, nothing above it.
    Display unity (400, 200, false, 0, 0);
    auto& v = unity.v;
    v.params.ratio = 1.0f;
    v.params.ceilingDb = -12.0f;
    v.params.thresholdDb = -54.0f;
    auto image = unity.render();
    const auto cyanish = [] (juce::Colour c) { return c.getBlue() > 120 && c.getGreen() > 110 && c.getRed() < 110; };
    EXPECT_TRUE (cyanish (at (image, v.levelX (-30.0f), v.levelY (-30.0f))));
    EXPECT_FALSE (cyanish (at (image, v.levelX (-3.0f), v.levelY (-3.0f)))) << "the unity line is cut at the ceiling";

    // The ceiling line is amber in CLEAN without reduction and red in LIMIT.
    const auto ceilingPixel = [] (int mode) {
        Display d (400, 200, false, mode, 0);
        d.v.params.thresholdDb = -40.0f;
        d.v.params.ratio = 20.0f;
        d.v.params.ceilingDb = -10.0f;
        return at (d.render(), d.v.levelX (-52.0f), d.v.levelY (-10.0f));
    };
    const auto amber = ceilingPixel (0), red = ceilingPixel (4);
    EXPECT_GT (amber.getRed(), 120);
    EXPECT_GT (amber.getGreen(), 0.55f * amber.getRed());
    EXPECT_GT (red.getRed(), 120);
    EXPECT_LT (red.getGreen(), 0.4f * red.getRed());

    // The operating point at the input and output clamped to the scale: +20 dB in and -80 dB
    // out sit at the graph's bottom-right corner.
    v.params.ratio = 4.0f;
    v.params.ceilingDb = -1.0f;
    const auto corner = [&v] { return v.graphBounds.getBottomRight() - juce::Point<float> (1.5f, 1.5f); };
    const auto quiet = at (unity.render(), corner().x, corner().y).getBrightness();
    v.inputLevelDb = 20.0f;
    v.outputLevelDb = -80.0f;
    EXPECT_GT (at (unity.render(), corner().x, corner().y).getBrightness(), quiet + 0.3f);
}

TEST (DynamicsVisualizerPainting, MultibandStripCellsInBothSizes)
{
    struct Case
    {
        int w, h;
        bool expanded;
        int bands, index;
        RF expected;
    };

    // Compact 400 x 200: strip (8, 176, 384, 18), insets 8 and 4, gap 3, cells 353 / 6 wide.
    // Expanded 640 x 300: strip (16, 249, 608, 38), insets 18 and 7, gap 6, cells 542 / 6 wide.
    const auto cw = 353.0f / 6.0f, ew = 542.0f / 6.0f;
    const Case cases[] {
        { 400, 200, false, 1, 0, { 16.0f, 180.0f, cw, 10.0f } },
        { 400, 200, false, 2, 0, { 16.0f, 180.0f, cw, 10.0f } },
        { 400, 200, false, 2, 5, { 16.0f + 5.0f * (cw + 3.0f), 180.0f, cw, 10.0f } },
        { 400, 200, false, 1, 2, { 16.0f + 2.0f * (cw + 3.0f), 180.0f, cw, 10.0f } },
        { 640, 300, true, 1, 1, { 34.0f + ew + 6.0f, 256.0f, ew, 24.0f } },
        { 640, 300, true, 2, 5, { 34.0f + 5.0f * (ew + 6.0f), 256.0f, ew, 24.0f } },
        { 640, 300, true, 2, 6, {} },
        { 640, 300, true, 2, -1, {} },
        { 640, 300, true, 0, 0, {} }, // full band: no strip
    };

    for (const auto& c : cases)
    {
        Display d (c.w, c.h, c.expanded, 2, c.bands);
        const auto r = d.v.multibandCellBounds (c.index);
        SCOPED_TRACE (juce::String (c.w) + " bands " + juce::String (c.bands) + " cell " + juce::String (c.index));
        EXPECT_NEAR (r.getX(), c.expected.getX(), 1.0e-3f);
        EXPECT_NEAR (r.getY(), c.expected.getY(), 1.0e-3f);
        EXPECT_NEAR (r.getWidth(), c.expected.getWidth(), 1.0e-3f);
        EXPECT_NEAR (r.getHeight(), c.expected.getHeight(), 1.0e-3f);
    }
}

TEST (DynamicsVisualizerPainting, MarkersAndTrimKnobsSitAtTheirFrequenciesAndGains)
{
    // 200 Hz and 2 kHz lie a third and two thirds along the 20 Hz .. 20 kHz log scale.
    Display d (640, 300, true, 3, 2);
    auto& v = d.v;
    v.params.lowCrossoverHz = 200.0f;
    v.params.highCrossoverHz = 2000.0f;
    v.params.lowTrimDb = 12.0f;
    v.params.highTrimDb = -12.0f;
    v.params.thresholdDb = -60.0f;
    v.params.ceilingDb = 0.0f;
    const auto g = v.graphBounds;
    const auto x1 = g.getX() + g.getWidth() / 3.0f, x2 = g.getX() + 2.0f * g.getWidth() / 3.0f;
    EXPECT_NEAR (v.firstSplitX(), x1, 1.0e-3f);
    EXPECT_NEAR (v.secondSplitX(), x2, 1.0e-3f);

    const auto image = d.render();
    const auto handleY = g.getY() + 0.36f * g.getHeight();
    const auto near = [&image] (float x, float y, juce::Colour band) { return orvane::test::colourDistance (at (image, x, y), band) < 80; };
    EXPECT_TRUE (near (x1, handleY, juce::Colour (0xff26d9ff))) << "the low / mid diamond";
    EXPECT_TRUE (near (x2, handleY, juce::Colour (0xff5e8cff))) << "the mid / high diamond";

    // +12 dB puts the low knob at the top of its track (18 px below the graph's top), -12 dB the
    // high knob at the bottom (22 px above the graph's bottom).
    const auto lowX = 0.5f * (g.getX() + x1), highX = 0.5f * (x2 + g.getRight());
    EXPECT_TRUE (near (lowX, g.getY() + 18.0f, juce::Colour (0xff26d9ff)));
    EXPECT_TRUE (near (highX, g.getBottom() - 22.0f, juce::Colour (0xff5e8cff)));
    EXPECT_FALSE (near (lowX, g.getBottom() - 22.0f, juce::Colour (0xff26d9ff)));

    // An 80 px graph: the markers stay 24 and 46 px apart, which leaves the high band 10 px,
    // too narrow for its trim column (its lane stays).
    Display narrow (228, 300, true, 3, 2);
    ASSERT_FLOAT_EQ (narrow.v.graphBounds.getWidth(), 80.0f);
    const auto texts = narrow.texts();
    EXPECT_TRUE (texts.contains ("MID0.0")) << texts.joinIntoString ("|");
    EXPECT_FALSE (texts.contains ("HIGH0.0"));
}

TEST (DynamicsVisualizerPainting, TheLayersDrawEveryTextInTheirOrder)
{
    // Focused; LIMIT, bypassed: every layer that writes glyphs.
    Display transfer (640, 300, true, 4, 0);
    transfer.v.bypassed = true;
    EXPECT_EQ (transfer.texts(),
               withoutSpaces ({ "THR", "-18.0 dB", "RATIO", "4.0 : 1", "CEIL", "-1.0 dB", "IN", "-inf dB", "GR", "0.0 dB", "OUT", "-inf dB", // header
                                "THRESHOLD", "CEILING", "-1.0", "IN", "INPUT", "OUT", "OUTPUT",                                         // markers, meters
                                "KNEE", "6.0 dB", "MODE", "LIMIT / FULL", "CLIP", "SOFT", "AUTO", "MAKEUP", "MIX", "100%",              // footer
                                "ZEDAZ BYPASSED" }));

    Display bands (640, 300, true, 3, 2);
    EXPECT_EQ (bands.texts(),
               withoutSpaces ({ "THR", "-18.0 dB", "RATIO", "4.0 : 1", "CEIL", "-1.0 dB", "IN", "-inf dB", "GR", "0.0 dB", "OUT", "-inf dB",
                                "20", "50", "100", "200", "500", "1.0k", "2.0k", "5.0k", "10k", "20k", // ticks
                                "LOW / MID", "120 Hz", "MID / HIGH", "2.50 kHz", "LOW 0.0", "MID 0.0", "HIGH 0.0",
                                "THRESHOLD", "CEILING", "-1.0", "IN", "INPUT", "OUT", "OUTPUT",
                                "UP/DN", "0%", "LOW/MID", "120Hz", "MID/HIGH", "2.50k", "LOW", "0.0", "MID", "0.0", "HIGH", "0.0" }));

    // The grid's labels are part of the cached backdrop (an image, so no glyph run): they show
    // left of the graph in a focused card, but not where the graph is too short for a label
    // every 12 dB (the card's 1060 x 154 display).
    const auto labelBrightness = [] (Display& d) {
        const auto image = d.render();
        const auto g = d.v.graphBounds;
        auto best = 0.0f;

        for (int db = -48; db <= -12; db += 12)
            for (auto x = g.getX() - 20.0f; x < g.getX() - 5.0f; x += 1.0f)
                for (auto dy = -4.0f; dy <= 4.0f; dy += 1.0f)
                    best = juce::jmax (best, at (image, x, d.v.levelY ((float) db) + dy).getBrightness());

        return best;
    };
    Display labelled (640, 300, true, 2, 0), flat (1060, 154, true, 2, 0);
    EXPECT_GT (labelBrightness (labelled), 0.45f);
    EXPECT_LT (labelBrightness (flat), 0.3f);

    // Compact: three header cells, the footer's two; two bands leave cells 2 and 5 empty.
    Display compact (400, 200, false, 2, 0);
    compact.v.gainReductionDb = -4.5f;
    EXPECT_EQ (compact.texts(), withoutSpaces ({ "THR", "-18.0", "GR", "-4.5", "OUT", "-inf", "KNEE", "6.0", "MIX", "100%" }));

    Display two (400, 200, false, 2, 1);
    two.v.params.balance = -0.25f;
    two.v.params.highTrimDb = 1.5f;
    EXPECT_EQ (two.texts(), withoutSpaces ({ "THR", "-18.0", "GR", "0", "OUT", "-inf", "547.723 Hz", "LOW", "HIGH", "UP/DN", "-25%", "SPLIT",
                                             "547.723Hz", "LOW", "0.0", "HIGH", "+1.5" }));
}

TEST (DynamicsVisualizerPainting, StaleAndBypassedDimBothViewsAlike)
{
    for (const auto bands : { 0, 2 })
    {
        SCOPED_TRACE (bands);
        Display d (640, 300, true, bands > 0 ? 3 : 2, bands);
        d.v.inputLevelDb = -6.0f;
        d.v.outputLevelDb = -9.0f;
        const auto live = meanBrightness (d.render());

        // Before a first record nothing is stale; more than 500 ms after one it is.
        const juce::uint32 now = 100000u;
        d.v.currentTimeMs = [now] { return now; };
        d.v.hasTelemetry = true;
        d.v.lastTelemetryMs = now - 500u;
        EXPECT_NEAR (meanBrightness (d.render()), live, 1.0e-4f);
        d.v.lastTelemetryMs = now - 501u;
        const auto stale = meanBrightness (d.render());
        EXPECT_LT (stale, 0.85f * live);
        EXPECT_FALSE (d.texts().contains ("ZEDAZBYPASSED"));

        d.v.bypassed = true;
        const auto bypassed = meanBrightness (d.render());
        EXPECT_LT (bypassed, 0.5f * live);
        EXPECT_TRUE (d.texts().contains ("ZEDAZBYPASSED"));
    }
}

TEST (DynamicsVisualizerPainting, BeforeTheFirstRecordTheSpectraLieAtZeroAndNothingNonFiniteReachesAPath)
{
    // Three bands in UP/DN: the default record's spectra (0 dB) draw at 78 / 84 of the height.
    Display d (640, 300, true, 3, 2);
    d.v.params.thresholdDb = -60.0f;
    d.v.params.ceilingDb = -24.0f;
    const auto g = d.v.graphBounds;
    const auto y = g.getBottom() - g.getHeight() * 78.0f / 84.0f;
    const auto image = d.render();
    const auto x = g.getX() + 0.6f * g.getWidth(); // in the mid band, clear of ticks, knob and pill
    EXPECT_GT (at (image, x, y).getBrightness(), at (image, x, y + 12.0f).getBrightness() + 0.05f);

    // Values written past the intake: the paint leaves them out and draws the rest.
    d.v.telemetry.outputSpectrumDb[10] = NAN;
    d.v.telemetry.inputSpectrumDb[20] = INFINITY;
    d.v.params.thresholdDb = NAN;
    d.v.params.ratio = NAN;
    d.v.inputLevelDb = NAN;
    EXPECT_GT (meanBrightness (d.render()), 0.0f);

    Display transfer (400, 200, false, 1, 0);
    transfer.v.params.thresholdDb = NAN;
    transfer.v.params.kneeDb = NAN;
    EXPECT_GT (meanBrightness (transfer.render()), 0.0f);
}

TEST (DynamicsVisualizerPainting, TheCachedFrameFollowsTheModeTheSkinAndTheSize)
{
    Display d (400, 200, false, 0, 0);
    const auto accentLine = [&d] {
        const auto o = d.v.outerBounds;
        return at (d.render(), o.getX() + 0.07f * o.getWidth() + 0.4f * 0.86f * o.getWidth(), o.getY() + 2.5f);
    };
    const auto clean = accentLine();
    d.v.params.mode = 4;
    const auto limit = accentLine();
    EXPECT_GT (clean.getBlue(), clean.getRed() + 20) << "CLEAN's cyan";
    EXPECT_GT (limit.getRed(), limit.getBlue() + 20) << "LIMIT's red";

    // The frame's own fill at its left edge: dark, then the light skin's panel colour.
    const auto edge = [&d] { return at (d.render(), 4.0f, 100.0f).getBrightness(); };
    const auto dark = edge();
    CustomLookAndFeel light (ThemeID::Albino);
    d.v.setLookAndFeel (&light);
    d.v.computeLayout();
    EXPECT_GT (edge(), dark + 0.4f);
    d.v.setLookAndFeel (nullptr);

    // A wider display draws its frame out to the new edge.
    d.v.setSize (500, 200);
    EXPECT_GT (orvane::test::colourDistance (at (d.render(), 496.0f, 100.0f), juce::Colours::black), 4);
}

TEST (DynamicsVisualizerPainting, ARecordRepaintsOnlyWhatItChangesAndThePictureIsWhole)
{
    // A record that moves everything it carries to the other extreme, painted only within the
    // areas it asks for over the picture before it, gives the picture of a paint from scratch.
    const auto recordA = [] (DynamicsVisualizer& v) {
        v.inputLevelDb = v.outputLevelDb = -120.0f;
        v.gainReductionDb = v.ceilingReductionDb = 0.0f;
        v.telemetry.ceilingHit = false;
        v.telemetry.inputSpectrumDb.fill (-90.0f);
        v.telemetry.outputSpectrumDb.fill (-90.0f);
        v.telemetry.bandLevel = { 0.0f, 0.0f, 0.0f };
        v.telemetry.bandGainDb = { 0.0f, 0.0f, 0.0f };
    };
    const auto recordB = [] (DynamicsVisualizer& v) {
        v.inputLevelDb = v.outputLevelDb = 6.0f;
        v.gainReductionDb = -18.0f;
        v.ceilingReductionDb = -12.0f;
        v.telemetry.ceilingHit = true;

        for (size_t i = 0; i < v.telemetry.inputSpectrumDb.size(); ++i)
            v.telemetry.inputSpectrumDb[i] = v.telemetry.outputSpectrumDb[i] = -70.0f + 0.8f * (float) i;

        v.telemetry.bandLevel = { 1.0f, 1.0f, 1.0f };
        v.telemetry.bandGainDb = { -18.0f, -18.0f, -18.0f };
    };

    struct Case
    {
        int w, h;
        bool expanded;
        int mode, bands;
        float ceilingDb;
        bool light;
    };

    for (const auto& c : { Case { 640, 300, true, 2, 0, -1.0f, false }, Case { 1060, 154, true, 4, 0, 6.0f, false },
                           Case { 640, 300, true, 3, 2, -1.0f, false }, Case { 1060, 154, true, 3, 1, 6.0f, true },
                           Case { 400, 200, false, 1, 0, 6.0f, true }, Case { 372, 85, false, 3, 2, -1.0f, false } })
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h) + " bands " + juce::String (c.bands) + (c.light ? " light" : ""));
        CustomLookAndFeel light (ThemeID::Albino);
        Display d (c.w, c.h, c.expanded, c.mode, c.bands);
        auto& v = d.v;

        if (c.light)
            v.setLookAndFeel (&light);

        v.params.ceilingDb = c.ceilingDb;
        v.setVisible (true);
        v.computeLayout();
        // The record arrives within the time that keeps the display live, however long painting takes.
        const juce::uint32 now = 100000u;
        v.currentTimeMs = [now] { return now; };
        v.hasTelemetry = true;
        v.lastTelemetryMs = now;
        recordA (v);
        auto shown = d.render();

        orvane::test::RepaintCounter repaints (v);
        const auto viewBefore = v.isMultibandView();
        const auto staleBefore = v.isStale (v.currentTimeMs());
        recordB (v);
        v.repaintForRecord (viewBefore, staleBefore);
        const auto asked = repaints.takeAreas();
        EXPECT_FALSE (asked.containsRectangle (v.getLocalBounds())) << "not the whole display";
        EXPECT_FALSE (asked.containsPoint ((c.bands > 0 ? v.multibandStripBounds : v.footerBounds).getCentre().toInt()))
            << "the footer or strip shows settings only";

        {
            juce::Graphics g (shown);

            // What lies under the display shows again first, as in a window.
            if (g.reduceClipRegion (asked))
            {
                g.fillAll (juce::Colours::black);
                v.paintEntireComponent (g, false);
            }
        }

        EXPECT_TRUE (orvane::test::sameImage (shown, d.render())) << orvane::test::largestDifference (shown, d.render());
        v.setLookAndFeel (nullptr);
    }

    // A record that switches the view, or ends a stale spell, repaints the whole display.
    Display d (640, 300, true, 2, 0);
    d.v.setVisible (true);
    orvane::test::RepaintCounter repaints (d.v);
    d.v.telemetry.multiband = true;
    d.v.repaintForRecord (false, false);
    EXPECT_TRUE (repaints.takeAreas().containsRectangle (d.v.getLocalBounds())) << "view switched";
    d.v.telemetry.multiband = false;
    d.v.hasTelemetry = true;
    d.v.currentTimeMs = [] { return 100000u; };
    d.v.lastTelemetryMs = 100000u;
    d.v.repaintForRecord (false, true);
    EXPECT_TRUE (repaints.takeAreas().containsRectangle (d.v.getLocalBounds())) << "fresh again";
}
