/*
 * Checks the arpeggiator's drawing layer without a window: palettes derived from skins, cell and
 * chamfer geometry, the look-and-feel's buttons and sliders, and the small animated mandala. Most
 * drawing checks paint into a transparent image and then read pixels back, often after setting the
 * palette entry of interest to pure red so that the red channel alone tells whether and how
 * strongly it was drawn. Time, visibility and focus come from values the tests set, so no test
 * here waits for real time or needs a real focused window.
 */
#include "UI/Arp/ArpCoreLookAndFeel.h"
#include "UI/Arp/MiniMandalizerCore.h"

#include "UI/Foundation/SkinColourScheme.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace OrvaneUI::ArpCore;
using juce::Colour;

// An unknown id fails the test but still returns a default scheme, so the caller runs on instead
// of dereferencing null.
SkinColourScheme schemeOf (const char* id)
{
    auto* skin = findSkin (id);
    EXPECT_NE (skin, nullptr) << id;
    return skin != nullptr ? resolveSkinColourScheme (*skin) : SkinColourScheme {};
}

// The final `true` clears the image to transparent, so a pixel nobody painted reads as alpha 0 and
// red 0. The pixel checks rely on that.
juce::Image blank (int w, int h) { return { juce::Image::ARGB, w, h, true }; }

/** The strongest red of the pixels inside the area. */
int maxRed (const juce::Image& image, juce::Rectangle<int> area)
{
    // The right and bottom edges are exclusive, and an empty area gives 0, the same answer as an
    // area without red.
    int best = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());

    return best;
}

// Warm means that red beats blue by more than 30. A grey of 100, 100, 100 fails since 100 is not
// above 130, while 0xE85020 passes with 232 against 62. Green plays no part.
bool hasWarmPixel (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (auto c = image.getPixelAt (x, y); c.getRed() > c.getBlue() + 30 && c.getRed() > 30)
                return true;

    return false;
}

//==============================================================================
TEST (ArpCorePalette, TheBlackSkinKeepsTheStoredPaletteAndEveryOtherSchemeDerives)
{
    // The black skin is recognised by its scheme's colours and gets the default-constructed
    // palette unchanged. The cases below alter one colour at a time to show that the recognition
    // is exact.
    const auto black = schemeOf ("orvane.black");
    const auto stored = makeArpCorePalette (black);
    EXPECT_EQ (stored, ArpCorePalette {});
    EXPECT_EQ (stored.base, Colour (0xFF080B0E));

    const auto classic = schemeOf ("orvane.classic");
    EXPECT_EQ (makeArpCorePalette (classic).base, Colour (0xFF10122A)) << "entry 0 is the skin's background";

    // One step of change in either test colour switches to the derived palette.
    auto nudgedGround = black;
    nudgedGround.panel.background = Colour (0xFF12141B);
    EXPECT_EQ (makeArpCorePalette (nudgedGround).base, Colour (0xFF12141B));
    auto nudgedSurface = black;
    const auto surface = black.panel.surface;
    // Only red moves, by one step. The background is untouched here, so the base entry alone could
    // not show the switch; the whole palette is compared with the stored one as well.
    nudgedSurface.panel.surface = Colour (juce::uint8 (surface.getRed() + 1), surface.getGreen(), surface.getBlue(), surface.getAlpha());
    EXPECT_NE (makeArpCorePalette (nudgedSurface), stored);
    EXPECT_EQ (makeArpCorePalette (nudgedSurface).base, black.panel.background);

    // The raw default scheme derives too, with the console's cyan pair as the cool accents.
    const SkinColourScheme raw;
    const auto derived = makeArpCorePalette (raw);
    EXPECT_EQ (derived.base, raw.panel.background);
    EXPECT_EQ (derived.coolAccent, Colour (0xFF20BFE8));
    EXPECT_EQ (derived.coolAccentBright, Colour (0xFF58DCFF));
    EXPECT_EQ (derived.warmAccent, raw.controls.controlAccent);
    EXPECT_EQ (derived.deepest, raw.controls.fieldBackground);
    EXPECT_EQ (derived.castShadow, Colour (0xA8000000));
}

// The light and the dark skin are checked side by side, because the same two entries come from
// different sources: the raised surface as it is on a light skin, darkened background and surface
// on a dark one.
TEST (ArpCorePalette, ALightSkinTakesItsDeepAndBottomEntriesFromTheRaisedSurface)
{
    const auto light = schemeOf ("orvane.albino");
    ASSERT_TRUE (light.isLightScheme());
    const auto p = makeArpCorePalette (light);
    EXPECT_EQ (p.baseDeep, light.panel.surface);
    EXPECT_EQ (p.panelBottom, light.panel.surface);
    EXPECT_EQ (p.castShadow, Colour (0x3B000000)) << "alpha 59 on a light skin";

    const auto classic = schemeOf ("orvane.classic");
    const auto dark = makeArpCorePalette (classic);
    EXPECT_EQ (dark.baseDeep, classic.panel.background.darker (0.16f));
    EXPECT_EQ (dark.panelBottom, classic.panel.surface.darker (0.18f));
}

//==============================================================================
TEST (ArpCoreRoutines, AChamferIsLimitedToTheShortSideAndANegativeCutGivesARectangle)
{
    // The iterator starts before the first element, so next() has to run before x1 and y1 hold the
    // path's starting point. On a chamfered rectangle that point lies on the top edge, one cut
    // length from the corner.
    const auto firstPoint = [] (const juce::Path& path) {
        juce::Path::Iterator it (path);
        it.next();
        return juce::Point<float> { it.x1, it.y1 };
    };

    // The asked cut of 10 is more than 0.28 of the short side, 20, so 5.6 is used. The point (0.5,
    // 0.5) then lies in the corner that was cut away.
    const auto cut = makeChamferedRect ({ 0, 0, 100, 20 }, 10.0f);
    EXPECT_NEAR (firstPoint (cut).x, 5.6f, 1.0e-4f) << "0.28 x 20, not 10";
    EXPECT_FALSE (cut.contains (0.5f, 0.5f));
    EXPECT_TRUE (cut.contains (50.0f, 10.0f));

    // A negative cut acts as zero: the path starts in the corner itself, and the point that was
    // cut off above is inside again.
    const auto plain = makeChamferedRect ({ 0, 0, 100, 20 }, -3.0f);
    EXPECT_EQ (firstPoint (plain), juce::Point<float> (0.0f, 0.0f));
    EXPECT_TRUE (plain.contains (0.5f, 0.5f)) << "corners kept";
}

TEST (ArpCoreRoutines, AShortLaneCellKeepsItsThumbAndValueBoxAndABipolarCentreIsOnePixel)
{
    // At a height of 43 nothing is left for the track, whose height must come out as 0 and not
    // negative. The thumb and value box keep a usable size all the same.
    const auto shortCell = computeLaneCellGeometry ({ 0, 0, 60, 43 }, 0.7f, false);
    EXPECT_EQ (shortCell.track.getHeight(), 0.0f);
    EXPECT_EQ (shortCell.thumb.getWidth(), 24.0f);
    EXPECT_EQ (shortCell.thumb.getHeight(), 18.0f);
    EXPECT_GT (shortCell.valueBox.getWidth(), 0.0f);
    EXPECT_GT (shortCell.valueBox.getHeight(), 0.0f);

    // A bipolar fill runs from the middle of the travel to the value. At 0.5 the two meet and the
    // fill would vanish, so it is held at one pixel, starting at the middle.
    const auto centre = computeLaneCellGeometry ({ 0, 0, 60, 150 }, 0.5f, true);
    EXPECT_EQ (centre.fill.getHeight(), 1.0f);
    EXPECT_FLOAT_EQ (centre.fill.getY(), centre.travelMiddle);

    // The unipolar counterpart: at 0 the fill has no length either and becomes one pixel, starting
    // at the bottom of the travel.
    const auto bottom = computeLaneCellGeometry ({ 0, 0, 60, 150 }, 0.0f, false);
    EXPECT_EQ (bottom.fill.getHeight(), 1.0f);
    EXPECT_FLOAT_EQ (bottom.fill.getY(), bottom.travelBottom);

    // 1.4 is treated as 1.0, so the value sits at the top of the travel and the fill still ends at
    // the bottom.
    const auto top = computeLaneCellGeometry ({ 0, 0, 60, 150 }, 1.4f, false);
    EXPECT_FLOAT_EQ (top.valueY, top.travelTop) << "positions are clamped";
    EXPECT_FLOAT_EQ (top.fill.getBottom(), top.travelBottom);

    // Drawing the degenerate cell is safe and still paints its value text box.
    auto image = blank (60, 43);
    juce::Graphics g (image);
    drawLaneCell (g, { 0, 0, 60, 43 }, 0.7f, false, false, false, false, "8", "4", "1", "5", ArpCorePalette {});
    EXPECT_GT (image.getPixelAt ((int) shortCell.valueBox.getCentreX() - 8, (int) shortCell.valueBox.getCentreY()).getAlpha(), 200);
}

/** The largest difference of any channel between two images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    // Both loops run over the first image's size, so the two must match in size. Alpha is compared
    // too: a pixel painted in one image and left transparent in the other counts as a difference.
    int worst = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
        }

    return worst;
}

// drawArpCoreWell may reuse a picture it kept, while paintArpCoreWellDirect strokes the well anew;
// they must agree to within 2 of 255 per channel. Running a second palette after the default one
// would expose a picture reused for the wrong colours.
TEST (ArpCoreRoutines, AKeptWellMatchesTheWellPaintedStrokeByStrokeAtEverySubPixelPosition)
{
    ArpCorePalette light;
    light.wellTop = Colour (0xFFB8C4CC);
    light.wellBottom = Colour (0xFFE0E8EE);
    light.castShadow = Colour (0x55203040);

    for (const auto& palette : { ArpCorePalette {}, light })
        for (const auto offset : { 0.0f, 0.25f, 0.5f, 0.75f })
        {
            // The vertical fraction is half the horizontal one: an offset of 0.75 puts the well at
            // x = 4.75 and y = 3.375. Mixing up the two axes would therefore show.
            const juce::Rectangle<float> well { 4.0f + offset, 3.0f + offset * 0.5f, 55.0f, 146.0f };
            auto kept = blank (64, 152), direct = blank (64, 152);
            {
                // A colour left set by an earlier fill must not fade the picture.
                juce::Graphics g (kept);
                g.setColour (juce::Colours::white.withAlpha (0.3f));
                drawArpCoreWell (g, well, palette, 3.0f);
            }
            {
                juce::Graphics g (direct);
                paintArpCoreWellDirect (g, well, palette, 3.0f);
            }
            EXPECT_LE (largestDifference (kept, direct), 2) << "offset " << offset;
        }
}

// Cells that differ in palette, polarity or label are painted one after the other at the same
// position and size. If one of these were left out of what identifies a kept picture, a later cell
// would come out looking like an earlier one.
TEST (ArpCoreRoutines, ALaneCellNeverShowsAKeptPictureOfOtherLabelsOrAnotherPalette)
{
    ArpCorePalette warm;
    warm.coolAccent = Colour (0xFFE85020);
    warm.labelDim = Colour (0xFFFFE0A0);
    warm.wellBottom = Colour (0xFF301008);
    const ArpCorePalette plain;
    const juce::Rectangle<float> cell { 1.5f, 0.0f, 62.0f, 150.0f };

    // A context scaled by a hair paints everything itself: the reference pixels. Its glyphs are
    // drawn as outlines, so these cells carry no text.
    const auto paintCell = [&] (const ArpCorePalette& palette, bool bipolar, bool reference) {
        auto image = blank (66, 150);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);

        // The scale differs from 1 just enough to be noticed, yet over the cell's 150 pixels it
        // moves an edge by only about 0.00015 pixel, so the result can serve as a reference.
        if (reference)
            g.addTransform (juce::AffineTransform::scale (1.0f + 1.0e-6f));

        drawLaneCell (g, cell, 0.6f, bipolar, false, false, false, "", "", "", "", palette);
        return image;
    };

    // This paint has to come first: it gives the routine a plain, unipolar picture that the
    // following cells could wrongly reuse.
    const auto first = paintCell (plain, false, false);

    for (const auto& [palette, bipolar] : { std::pair<const ArpCorePalette*, bool> { &warm, false }, { &plain, true } })
    {
        const auto afterFirst = paintCell (*palette, bipolar, false);
        EXPECT_LE (largestDifference (afterFirst, paintCell (*palette, bipolar, true)), 2) << "bipolar " << bipolar;
        // The reference comparison proves something only if the two cells really look different,
        // which this line makes sure of.
        EXPECT_GT (largestDifference (first, afterFirst), 20);
    }

    // Only the top label changes: its area must change with it.
    const auto labelled = [&] (const char* top) {
        auto image = blank (66, 150);
        juce::Graphics g (image);
        drawLaneCell (g, cell, 0.6f, false, false, false, false, top, "0", "-24", "+7", plain);
        // Crops a patch 24 wide and 10 high from the top of the track, where the top label is
        // drawn, so that the other texts and the thumb cannot influence the comparison.
        return image.getClippedImage (computeLaneCellGeometry (cell, 0.6f, false).track.toNearestInt().withHeight (10).translated (9, 0).withWidth (24));
    };
    // The order matters: the "+12" cell is painted between two "+24" cells. The last must equal
    // the first exactly, even if another label's picture has been kept meanwhile.
    const auto before = labelled ("+24");
    EXPECT_GT (largestDifference (before, labelled ("+12")), 60);
    EXPECT_EQ (largestDifference (before, labelled ("+24")), 0);
}

TEST (ArpCoreRoutines, TheHexLatticeDrawsNothingForAnEmptyAreaOrNoIntensity)
{
    // With these two entries pure red on a transparent image, any red at all means that the
    // lattice was drawn.
    ArpCorePalette p;
    p.innerShadow = Colour (0xFFFF0000);
    p.highlight = Colour (0xFFFF0000);

    for (auto [area, intensity, drawn] : { std::tuple { juce::Rectangle<float> { 0, 0, 80, 60 }, 1.0f, true },
                                           { { 0, 0, 80, 60 }, 0.0f, false },
                                           { { 10, 10, 0, 60 }, 1.0f, false } })
    {
        auto image = blank (100, 80);
        {
            juce::Graphics g (image);
            drawHexLattice (g, area, p, 4.0f, intensity);
        }
        EXPECT_EQ (maxRed (image, image.getBounds()) > 0, drawn);
        // The checked square begins 2 pixels beyond the 80 x 60 area and reaches the image's far
        // corner, so it catches hexagons that spill over the edge.
        EXPECT_EQ (maxRed (image, { 82, 62, 18, 18 }), 0) << "clipped to its bounds";
    }
}

//==============================================================================
struct ArpCoreLookAndFeelTest : ::testing::Test
{
    LookAndFeel lf;

    // Calls the look-and-feel directly, with hover and press given as arguments. The image takes
    // the button's size, so setSize must come before. A toggle is drawn in one call; a text button
    // needs its background first, or the text would be covered.
    template <typename Button>
    juce::Image paintButton (Button& button, bool highlighted, bool down)
    {
        auto image = blank (button.getWidth(), button.getHeight());
        juce::Graphics g (image);

        if constexpr (std::is_same_v<Button, juce::ToggleButton>)
            lf.drawToggleButton (g, button, highlighted, down);
        else
        {
            lf.drawButtonBackground (g, button, {}, highlighted, down);
            lf.drawButtonText (g, button, highlighted, down);
        }

        return image;
    }
};

TEST_F (ArpCoreLookAndFeelTest, FontsFollowTheSmallCaptionPropertyByPresenceAndTheButtonHeight)
{
    juce::Label caption, marked;
    marked.getProperties().set ("arpCoreSmall", false);
    EXPECT_FLOAT_EQ (lf.getLabelFont (caption).getHeight(), 11.5f);
    EXPECT_FALSE (lf.getLabelFont (caption).isBold());
    EXPECT_FLOAT_EQ (lf.getLabelFont (marked).getHeight(), 10.5f) << "the value false still counts";
    EXPECT_TRUE (lf.getLabelFont (marked).isBold());
    EXPECT_EQ (lf.getLabelFont (marked).getTypefaceName(), "Rajdhani");
    EXPECT_FLOAT_EQ (lf.getLabelFont (marked).getExtraKerningFactor(), 0.055f);

    juce::TextButton button;
    // The font does not simply scale with the button: at height 10 it is as high as the button, at
    // 60 it reaches only 12.5, about a fifth.
    for (auto [height, fontHeight] : { std::pair { 10, 10.0f }, { 30, 11.4f }, { 60, 12.5f } })
        EXPECT_NEAR (lf.getTextButtonFont (button, height).getHeight(), fontHeight, 1.0e-4f) << height;
}

TEST_F (ArpCoreLookAndFeelTest, AFooterSliderPlacesItsValueBoxFromItsKeysOrTheDefaults)
{
    juce::Slider slider;
    slider.setSize (200, 80);
    slider.getProperties().set ("arpCoreFooterLinear", true);
    auto layout = lf.getSliderLayout (slider);
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 200, 45));
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (34, 45, 90, 24));

    // The two keys replace the left edge and the width; the box keeps its top at 45 and its height
    // of 24.
    slider.getProperties().set ("arpCoreTextX", 12);
    slider.getProperties().set ("arpCoreTextW", 60);
    EXPECT_EQ (lf.getSliderLayout (slider).textBoxBounds, juce::Rectangle<int> (12, 45, 60, 24));

    // createSliderTextBox hands over a new label that the caller must delete, hence the
    // unique_ptr.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), lf.palette.labelBright);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), lf.palette.wellTop);
}

TEST_F (ArpCoreLookAndFeelTest, OnlyHorizontalSlidersTakeTheArpTrack)
{
    // The stock JUCE look serves as the reference: a vertical slider must match it pixel for
    // pixel, which shows that the call is passed on, and a horizontal one must not.
    juce::LookAndFeel_V4 plain;
    juce::Slider slider;
    slider.setSize (120, 48);

    const auto paint = [&] (juce::LookAndFeel& look, juce::Slider::SliderStyle style) {
        // The style is set on the slider as well as passed on, because the stock drawing also asks
        // the slider whether it is horizontal.
        slider.setSliderStyle (style);
        auto image = blank (120, 48);
        juce::Graphics g (image);
        look.drawLinearSlider (g, 0, 0, 120, 48, 60.0f, 0.0f, 120.0f, style, slider);
        return image;
    };

    const auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    EXPECT_TRUE (same (paint (lf, juce::Slider::LinearVertical), paint (plain, juce::Slider::LinearVertical)));
    EXPECT_FALSE (same (paint (lf, juce::Slider::LinearHorizontal), paint (plain, juce::Slider::LinearHorizontal)));
}

TEST_F (ArpCoreLookAndFeelTest, AQuietButtonIsNeutralInEveryStateAndAPlainOneIsWarm)
{
    juce::TextButton quiet ("QUIET"), plain ("PLAIN");
    quiet.getProperties().set ("arpCoreQuiet", true);

    for (auto* button : { &quiet, &plain })
        button->setSize (90, 30);

    // All four combinations are tried, so a colour that appears only when hover and press coincide
    // is caught too.
    for (auto [highlighted, down] : { std::pair { false, false }, { true, false }, { false, true }, { true, true } })
    {
        EXPECT_FALSE (hasWarmPixel (paintButton (quiet, highlighted, down))) << highlighted << down;
        EXPECT_TRUE (hasWarmPixel (paintButton (plain, highlighted, down))) << highlighted << down;
    }
}

TEST_F (ArpCoreLookAndFeelTest, APowerToggleShowsItsIconDimWhenOffAndInTheWarmAccentWhenOn)
{
    // Both icon colours become red and the label colours transparent, so the red in the icon area
    // comes from the icon and its strength shows the icon's opacity. Off, 0.55 x 255 is about 140,
    // allowed within 14; on, it must exceed 235.
    lf.palette.toggleIdle = Colour (0xFFFF0000);
    lf.palette.warmAccent = Colour (0xFFFF0000);
    lf.palette.labelBright = lf.palette.labelDim = Colour (0x00000000);

    juce::ToggleButton power ("ARP ON");
    power.getProperties().set ("arpCorePower", true);
    power.setSize (107, 55);
    const juce::Rectangle<int> icon { 11, 30, 25, 10 }; // the circle's lower half, clear of its bar

    const auto off = maxRed (paintButton (power, false, false), icon);
    EXPECT_NEAR (off, 0.55 * 255, 14) << "alpha 0.55";

    power.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (maxRed (paintButton (power, false, false), icon), 235);
}

TEST_F (ArpCoreLookAndFeelTest, TheFocusRingShowsWhileTheControlOrAChildHasFocus)
{
    // The ring's colour is the red one here and the warm accent and label are transparent. The
    // strip just inside the left edge then shows red when the ring is drawn.
    lf.palette.coolAccentBright = Colour (0xFFFF0000);
    lf.palette.warmAccent = lf.palette.labelBright = Colour (0x00000000);
    juce::TextButton button ("GO");
    button.setSize (90, 30);
    const juce::Rectangle<int> ring { 3, 3, 3, 24 };

    bool focused = false;
    lf.focusTest = [&focused] (const juce::Component&) { return focused; };
    EXPECT_LT (maxRed (paintButton (button, false, false), ring), 40);
    focused = true;
    EXPECT_GT (maxRed (paintButton (button, false, false), ring), 100);

    // Without the seam the look-and-feel asks JUCE whether the control or a child is focused.
    lf.focusTest = nullptr;
    // The button is in no window and so cannot hold the keyboard focus; JUCE's own answer is no,
    // and no ring may appear.
    EXPECT_LT (maxRed (paintButton (button, false, false), ring), 40);
}

//==============================================================================
TEST (MiniMandalizer, ThePhaseMovesOnlyWhileShowingAndALateTickCountsAtMost250Ms)
{
    MiniMandalizerCore mandala;
    bool showing = false;
    mandala.showingTest = [&showing] { return showing; };

    // Time stamps are in milliseconds and passed in by the test. These two ticks come while
    // hidden: they leave the phase alone, but the second still becomes the time from which the
    // next one counts.
    mandala.tick (1.0e6);
    mandala.tick (1.0e6 + 41.0);
    EXPECT_EQ (mandala.getPhase(), 0.0) << "hidden, the phase stays";

    showing = true;
    // 400 ms have passed since the last tick, but 250 are counted: 250 x 0.00055 = 0.1375.
    mandala.tick (1.0e6 + 41.0 + 400.0);
    EXPECT_NEAR (mandala.getPhase(), 0.1375, 1.0e-9) << "a tick 400 ms late advances by 250 ms";
    mandala.tick (1.0e6 + 41.0 + 400.0 + 41.0);
    EXPECT_NEAR (mandala.getPhase(), 0.1375 + 41.0 * 0.00055, 1.0e-9);

    showing = false;
    // A tick while hidden moves the time stamp along. Without that, the next visible tick would
    // see a gap of over 4.5 seconds and add the full 250 ms instead of 41.
    mandala.tick (1.0e6 + 5000.0);
    showing = true;
    const auto before = mandala.getPhase();
    mandala.tick (1.0e6 + 5041.0);
    EXPECT_NEAR (mandala.getPhase() - before, 41.0 * 0.00055, 1.0e-9) << "no jump after being hidden";
}

TEST (MiniMandalizer, ItNeverTakesClicksAndPaintsInItsPalette)
{
    juce::Component parent;
    parent.setSize (100, 100);
    // getComponentAt answers null for an invisible component, so the parent has to be visible for
    // the check below to mean anything.
    parent.setVisible (true);
    MiniMandalizerCore mandala;
    parent.addAndMakeVisible (mandala);
    mandala.setBounds (0, 0, 48, 48);
    // The point lies inside the mandala, yet the parent is found, so clicks on the mandala go
    // through to what lies beneath.
    EXPECT_EQ (parent.getComponentAt (24, 24), &parent);
    EXPECT_FALSE (mandala.isOpaque());

    mandala.palette.coolAccentBright = Colour (0xFFFF0000);
    auto image = mandala.createComponentSnapshot (mandala.getLocalBounds());
    EXPECT_GT (maxRed (image, image.getBounds()), 200) << "the outer ring in the bright cyan entry";
}
} // namespace
