/*
 * Pins the rail button's layout, colours and drawing without opening a window. The layout and
 * colour tests call static functions of the button and compare the returned values. The painting
 * tests render a component or an icon into a cleared software image and examine its pixels: blank
 * supplies the image, paintOf and iconImage draw into it, and maxAlpha or samePixels reduces the
 * result to one value to assert. Because the image starts fully transparent, a maximum alpha of 0
 * means that the drawing left no visible trace.
 */
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Genesis/GenesisRailButton.h"

#include <gtest/gtest.h>

using namespace orvane::intent;

namespace
{
using Layout = GenesisRailButton::ContentLayout;

GenesisPanelColours defaultRoles() { return makeGenesisPanelColours (makeDefaultSkinColourScheme()); }

// The clear flag matters: the pixel checks count any alpha above 0 as drawing. The software image
// type keeps the pixels in ordinary memory on every platform instead of a native image.
juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()); }

int maxAlpha (const juce::Image& image)
{
    int most = 0;

    // The cast to int gives jmax two arguments of one type, since getAlpha returns an 8-bit value.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());

    return most;
}

juce::Image iconImage (int id, juce::Rectangle<float> area)
{
    auto image = blank (24, 24);
    juce::Graphics g (image);
    drawRailIcon (g, area, id, juce::Colours::white);
    return image;
}

// Loops over the size of the first image only, so both must be equally large; the images compared
// here are both 24 x 24.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

juce::Image paintOf (juce::Component& c)
{
    // A component without a size still gets a valid 1 x 1 image.
    auto image = blank (juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()));
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST (GenesisRailButton, ToneAccentsAreTheFixedColoursExceptNeutral)
{
    const auto roles = defaultRoles();
    EXPECT_EQ (GenesisRailButton::getToneAccent (RailTone::Accent, roles), juce::Colour (0xFF14C7E6));
    EXPECT_EQ (GenesisRailButton::getToneAccent (RailTone::Primary, roles), juce::Colour (0xFFFF6B14));
    EXPECT_EQ (GenesisRailButton::getToneAccent (RailTone::Danger, roles), juce::Colour (0xFFFF2E1A));
    // Neutral has no fixed colour; it follows the skin's secondary text, so the expectation reads
    // the role.
    EXPECT_EQ (GenesisRailButton::getToneAccent (RailTone::Neutral, roles), roles.textSecondary);
}

TEST (GenesisRailButton, ContentLayoutPicksFontAndArrangement)
{
    struct Case { int w, h; RailIcon icon; bool showIcon, iconOnly; Layout::Kind kind; float font; int lines; };

    // The rows straddle the font thresholds, which apply to the height less one pixel: 28 gives 27
    // and the 7.7 font, 29 gives 28 and the 8.2 font. A side of 1 leaves no room for content.
    const Case cases[] {
        { 80, 28, RailIcon::Create, true, false, Layout::Kind::iconAndLabel, 7.7f, 2 },
        { 80, 29, RailIcon::Create, true, false, Layout::Kind::iconAndLabel, 8.2f, 2 },
        { 80, 23, RailIcon::None, false, false, Layout::Kind::labelOnly, 8.8f, 1 },   // h' exactly 22
        { 80, 24, RailIcon::None, false, false, Layout::Kind::labelOnly, 9.2f, 1 },
        { 80, 32, RailIcon::None, true, false, Layout::Kind::labelOnly, 9.2f, 1 },    // icon None: text only
        { 24, 20, RailIcon::Close, true, true, Layout::Kind::iconOnly, 0.0f, 1 },     // iconOnly wins
        { 1, 30, RailIcon::Create, true, false, Layout::Kind::nothing, 0.0f, 1 },
        { 30, 1, RailIcon::Create, true, false, Layout::Kind::nothing, 0.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto layout = GenesisRailButton::layoutContent (c.w, c.h, c.icon, c.showIcon, c.iconOnly);
        EXPECT_EQ (layout.kind, c.kind);
        EXPECT_FLOAT_EQ (layout.fontHeight, c.font);

        if (c.kind != Layout::Kind::nothing && c.kind != Layout::Kind::iconOnly)
        {
            EXPECT_EQ (layout.maxLines, c.lines);
        }
    }

    // A 32-high button: icon z = 0.34 * 31 = 10.54, centred at the top; label below it.
    const auto tall = GenesisRailButton::layoutContent (101, 32, RailIcon::Save, true, false);
    // The 10.54 icon starting at 3 ends at 13.54, just above the label's top at 14. The label is
    // inset by 2 on each side: 101 - 4 = 97.
    EXPECT_NEAR (tall.iconArea.getWidth(), 10.54f, 1.0e-4f);
    EXPECT_NEAR (tall.iconArea.getCentreX(), 50.5f, 1.0e-4f);
    EXPECT_FLOAT_EQ (tall.iconArea.getY(), 3.0f);
    EXPECT_EQ (tall.labelArea, (juce::Rectangle<float> { 2.0f, 14.0f, 97.0f, 17.0f }));

    // Small and large buttons clamp the icon to 8..11.5.
    EXPECT_FLOAT_EQ (GenesisRailButton::layoutContent (60, 20, RailIcon::Save, true, false).iconArea.getWidth(), 8.0f);
    // Unclamped, heights 20 and 60 would give 0.34 * 19 = 6.46 and 0.34 * 59 = 20.06.
    EXPECT_FLOAT_EQ (GenesisRailButton::layoutContent (60, 60, RailIcon::Save, true, false).iconArea.getWidth(), 11.5f);
}

TEST (GenesisRailButton, DisabledAndIdleColours)
{
    const auto roles = defaultRoles();
    // The first two flags are enabled and selected, the third is hover; the last stays false
    // throughout these tests.
    const auto on = GenesisRailButton::makeColours (roles, RailTone::Accent, true, true, false, false);
    const auto off = GenesisRailButton::makeColours (roles, RailTone::Accent, false, true, false, false);

    // Selected glow line: 0.74 of full alpha, 34 % of that while disabled.
    EXPECT_EQ (on.glowLine.getAlpha(), 189);
    // 0.74 * 255 = 188.7 rounds to 189, and 34 % of that is about 64.2.
    EXPECT_EQ (off.glowLine.getAlpha(), 64);
    EXPECT_EQ (off.bright.getAlpha(), juce::roundToInt (roles.textPrimary.getAlpha() * 0.34f));
    // 0.34 * 255 = 86.7, so the face is opaque while the button is enabled.
    EXPECT_EQ (off.face.getAlpha(), 87);

    // An idle Neutral button draws its icon in the secondary text colour; hover shows the accent.
    const auto idle = GenesisRailButton::makeColours (roles, RailTone::Neutral, true, false, false, false);
    EXPECT_EQ (idle.icon, roles.textSecondary);
    EXPECT_FALSE (idle.hasGlow);
    const auto hover = GenesisRailButton::makeColours (roles, RailTone::Primary, true, false, true, false);
    EXPECT_EQ (hover.icon, juce::Colour (0xFFFF6B14));
    EXPECT_TRUE (hover.hasGlow);
    EXPECT_EQ (hover.glowLine.getAlpha(), juce::roundToInt (0.48f * 255.0f));
}

TEST (GenesisRailButton, PaintsNothingWhenOnePixelAndDimsInsideADisabledParent)
{
    GenesisRailButton thin ("Generate");
    for (auto size : { juce::Point<int> (1, 30), juce::Point<int> (30, 1) })
    {
        thin.setSize (size.x, size.y);
        EXPECT_EQ (maxAlpha (paintOf (thin)), 0);
    }

    juce::Component parent;
    parent.setSize (100, 40);
    GenesisRailButton button ("Generate");
    button.setTone (RailTone::Primary);
    button.setSelected (true);
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 100, 32);

    const auto enabled = maxAlpha (paintOf (button));
    // Only the parent is disabled. The button must dim all the same, because a JUCE component
    // counts as enabled only while its parents are too.
    parent.setEnabled (false);
    const auto disabled = maxAlpha (paintOf (button));
    EXPECT_GT (enabled, 200);
    // Shadow, face and glow overlap, so the composite dims a little less than each layer.
    EXPECT_LT (disabled, juce::roundToInt (enabled * 0.6f));
    EXPECT_GT (disabled, 0);
}

TEST (GenesisRailButton, IconsDrawInsideTheirAreaAndUnknownIdsDrawNothing)
{
    const juce::Rectangle<float> area { 6.0f, 6.0f, 12.0f, 12.0f };

    for (int id = 1; id <= 10; ++id)
    {
        SCOPED_TRACE (id);
        const auto image = iconImage (id, area);
        EXPECT_GT (maxAlpha (image), 128);

        // Strokes stay within a pixel and a half of the area.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (! area.expanded (1.5f).contains ((float) x + 0.5f, (float) y + 0.5f))
                {
                    // The area 6..18 grows to 4.5..19.5, so by their centres pixels 4 to 18 may be
                    // painted on each axis. The assertion ends the test at the first stray pixel
                    // rather than reporting hundreds.
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
                }
    }

    // Ids 4 and 5 share one drawing, so a change to either must reach both or this fails.
    EXPECT_TRUE (samePixels (iconImage (4, area), iconImage (5, area)));

    for (int id : { 0, -1, 11 })
        EXPECT_EQ (maxAlpha (iconImage (id, area)), 0) << id;

    // A valid id still draws nothing when the area has no width or a negative height.
    EXPECT_EQ (maxAlpha (iconImage (8, { 6.0f, 6.0f, 0.0f, 12.0f })), 0);
    EXPECT_EQ (maxAlpha (iconImage (8, { 6.0f, 6.0f, 12.0f, -2.0f })), 0);
}
