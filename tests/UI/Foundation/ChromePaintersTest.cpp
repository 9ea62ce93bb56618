/*
 * Paints the chrome helpers into small off-screen images and judges them by single pixels or by
 * comparing whole images. Section colours come from one shared palette, which is set either from a
 * component's look-and-feel with syncChromePalette or directly with applyChromeBlock. A later call
 * replaces what an earlier one left there, so a test that relies on dark or light colours sets the
 * palette before it paints.
 */
#include "UI/Foundation/ChromePainters.h"

#include "UI/Foundation/CustomLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& paint)
{
    // The image starts cleared to transparent, so any alpha found later was put there by the
    // painter. The software type keeps the pixels in memory, where getPixelAt can read them.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

// Walks the size of the first image only, so both images must have the same size for a true result
// to mean they are equal.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Looks at alpha alone: a pixel counts as painted once it has any opacity, whatever its colour.
bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

const SkinDescriptor& skinWithId (const char* id)
{
    const auto* skin = findSkin (id);
    // ASSERT_NE needs a function that returns void, so a missing skin is recorded as a failure
    // here and the default skin lets the test run on without a null reference.
    EXPECT_NE (skin, nullptr) << id;
    return skin != nullptr ? *skin : getDefaultSkin();
}

TEST (ChromePainters, ThePaletteFollowsTheSkinOfTheComponentBeingPainted)
{
    CustomLookAndFeel albino;
    albino.applySkin (skinWithId ("orvane.albino"));
    juce::Component parent, child, loose;
    parent.setLookAndFeel (&albino);
    // The child has no look-and-feel of its own, so the palette can only come from the parent. It
    // need not be visible for that lookup.
    parent.addChildComponent (child);

    syncChromePalette (child);
    const auto light = resolveSkinColourScheme (skinWithId ("orvane.albino"));
    // These checks must come before the next sync, which overwrites the shared palette.
    EXPECT_TRUE (isChromePaletteLight());
    EXPECT_EQ (getChromePalette()[45], light.chrome.getBlockEntry (45));

    // Without a look-and-feel of the product anywhere above: the first catalogue skin's block.
    syncChromePalette (loose);
    const auto first = makeDefaultSkinColourScheme();
    EXPECT_FALSE (isChromePaletteLight());

    for (int i = 0; i < ChromePalette::numColours; ++i)
        EXPECT_EQ (getChromePalette()[i], first.chrome.getBlockEntry (i)) << i;

    parent.setLookAndFeel (nullptr);
}

TEST (ChromePainters, StrengthScalesEveryAlphaAndSaturates)
{
    // A component without a look-and-feel of the product brings back the default dark palette, so
    // the result does not hang on what another test left in place.
    juce::Component plain;
    syncChromePalette (plain);
    const juce::Rectangle<float> area (4.0f, 4.0f, 60.0f, 30.0f);

    EXPECT_TRUE (isBlank (render (70, 40, [&] (auto& g) { drawChromeSectionFill (g, area, 4.0f, 0.0f); })));
    EXPECT_TRUE (isBlank (render (70, 40, [&] (auto& g) { drawChromePanelFrame (g, area, juce::Colours::orange, true, 4.0f, 0.0f); })));

    // Near its bottom a dark section's gradient runs from alpha 0.98 s to s: just short of opaque
    // at strength 1, saturated at 1.2.
    const auto full = render (70, 40, [&] (auto& g) { drawChromeSectionFill (g, area, 4.0f, 1.0f); });
    // At 1.2 even the weaker end of the gradient passes full opacity: 0.98 x 1.2 = 1.176, which is
    // limited to 1 and gives alpha 255.
    const auto over = render (70, 40, [&] (auto& g) { drawChromeSectionFill (g, area, 4.0f, 1.2f); });
    EXPECT_LT (full.getPixelAt (34, 31).getAlpha(), 255);
    EXPECT_EQ (over.getPixelAt (34, 31).getAlpha(), 255);

    // Degenerate sections draw their outlines with size 0 rather than failing.
    render (8, 8, [] (auto& g) { drawChromeSectionFill (g, { 1.0f, 1.0f, 1.5f, 0.5f }, 4.0f, 1.0f); });
}

TEST (ChromePainters, LightSkinsShadeSectionsPale)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 60.0f, 40.0f);
    // The block is applied directly, without a component. Both images use the same area and
    // strength, so the palette alone makes the difference between them.
    applyChromeBlock (resolveSkinColourScheme (skinWithId ("orvane.albino")));
    const auto light = render (60, 44, [&] (auto& g) { drawChromeSectionFill (g, area, 0.0f, 1.0f); });
    applyChromeBlock (makeDefaultSkinColourScheme());
    const auto dark = render (60, 44, [&] (auto& g) { drawChromeSectionFill (g, area, 0.0f, 1.0f); });

    EXPECT_GT (light.getPixelAt (30, 20).getBrightness(), 0.6f);
    EXPECT_LT (dark.getPixelAt (30, 20).getBrightness(), 0.3f);
}

TEST (ChromePainters, ChamfersAreLimitedByTheRectangle)
{
    struct Case { float w, h, cut, expected; };

    for (const auto& c : { Case { 100.0f, 20.0f, 50.0f, 9.0f },     // 0.45 of the height
                           Case { 20.0f, 100.0f, 50.0f, 5.0f },     // a quarter of the width
                           Case { 100.0f, 100.0f, 6.0f, 6.0f } })   // as asked
    {
        // The cut is the smallest of three values: the one asked for, 0.45 of the height and a
        // quarter of the width. For 100 x 20 with a cut of 50 these are 50, 9 and 25, so 9 is
        // used.
        const auto path = makeChamferedRectPath ({ 10.0f, 10.0f, c.w, c.h }, c.cut);
        juce::Path::Iterator it (path);
        ASSERT_TRUE (it.next());
        // The path starts on the top edge just after the top-left cut, so its first point gives
        // the cut away: x = 10 + 9 = 19 in the first case.
        EXPECT_FLOAT_EQ (it.x1, 10.0f + c.expected) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ (it.y1, 10.0f);
        // Cutting the corners must not shrink the outline's bounding box.
        EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (10.0f, 10.0f, c.w, c.h));
    }
}

TEST (ChromePainters, TheHexGridKeepsItsCellSizeInRangeAndItsClip)
{
    const juce::Rectangle<float> area (2.0f, 2.0f, 90.0f, 60.0f);
    const auto grid = [&area] (float cell, float strength)
    {
        return render (96, 66, [&] (auto& g) { drawChromeHexGrid (g, area, juce::Colours::white, strength, cell); });
    };

    // Sizes outside the range paint as its nearest end: 4 as 8, and 40 as 24. The comparison of 8
    // with 24 shows that the size does matter in between.
    EXPECT_TRUE (sameImages (grid (4.0f, 1.0f), grid (8.0f, 1.0f)));
    EXPECT_TRUE (sameImages (grid (40.0f, 1.0f), grid (24.0f, 1.0f)));
    EXPECT_FALSE (sameImages (grid (8.0f, 1.0f), grid (24.0f, 1.0f)));
    EXPECT_TRUE (sameImages (grid (12.0f, 1.5f), grid (12.0f, 1.0f))) << "strength is capped at 1";
    EXPECT_TRUE (isBlank (grid (12.0f, 0.0f)));

    const auto drawn = grid (12.0f, 1.0f);
    // The area covers 2 to 92 across and 2 to 62 down in a 96 x 66 image, so both corner pixels
    // lie outside it.
    EXPECT_EQ (drawn.getPixelAt (0, 0).getAlpha(), 0) << "nothing outside the area";
    EXPECT_EQ (drawn.getPixelAt (95, 65).getAlpha(), 0);

    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    g.reduceClipRegion (2, 2, 10, 10);
    drawChromeHexGrid (g, area, juce::Colours::white, 0.0f, 12.0f);
    drawChromeHexGrid (g, area, juce::Colours::white, 1.0f, 12.0f);
    // The caller's clip must survive the call that paints nothing as well as the one that paints.
    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (2, 2, 10, 10));
}

TEST (ChromePainters, ButtonFacesAndOrbsShowTheirState)
{
    juce::Component plain;
    syncChromePalette (plain);
    const juce::Rectangle<float> area (2.0f, 2.0f, 60.0f, 24.0f);
    const auto face = [&area] (bool highlighted, bool enabled)
    {
        return render (64, 30, [&] (auto& g)
                       { drawChromeButtonFace (g, area, juce::Colours::red, highlighted, false, false, enabled, 6.0f); });
    };

    // The sample lies near the middle of the face. Red minus blue measures the tint and not the
    // brightness, since a grey gives 0 at any level.
    const auto idle = face (false, true).getPixelAt (32, 12);
    const auto lit = face (true, true).getPixelAt (32, 12);
    EXPECT_GT (lit.getRed() - lit.getBlue(), idle.getRed() - idle.getBlue()) << "emphasis tints the face with the accent";
    EXPECT_LT (face (false, false).getPixelAt (32, 12).getAlpha(), idle.getAlpha()) << "a disabled face is dimmed";

    const auto orb = [] (bool active)
    {
        return render (40, 40, [active] (auto& g) { drawChromeOuterGlow (g, { 10.0f, 10.0f, 20.0f, 20.0f }, juce::Colours::lime, active); });
    };

    EXPECT_GT (orb (true).getPixelAt (20, 25).getGreen(), orb (false).getPixelAt (20, 25).getGreen());
}
} // namespace
