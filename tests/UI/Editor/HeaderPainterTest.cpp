#include "UI/Editor/HeaderPainter.h"
#include "UI/Editor/HeaderPanel.h"
#include "UI/Foundation/ColourContrast.h"

#include <gtest/gtest.h>

namespace
{
using Rectf = juce::Rectangle<float>;

/** How many pixels of an area lie within a distance (RGB, 0..255 per channel) of a colour. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour target, int distance)
{
    int n = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            const auto d = std::abs (c.getRed() - target.getRed()) + std::abs (c.getGreen() - target.getGreen())
                           + std::abs (c.getBlue() - target.getBlue());
            n += d <= distance ? 1 : 0;
        }

    return n;
}

/** How strongly an area shows a colour: every pixel within 200 (RGB distance) adds how near
    it is.
*/
int presenceOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour target)
{
    int sum = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto d = std::abs (c.getRed() - target.getRed()) + std::abs (c.getGreen() - target.getGreen())
                           + std::abs (c.getBlue() - target.getBlue());
            sum += juce::jmax (0, 200 - d);
        }

    return sum;
}

/** The contrast ratio between the darkest and the lightest pixel of an area. */
double inkContrast (const juce::Image& image, juce::Rectangle<int> area)
{
    auto darkest = juce::Colours::white, lightest = juce::Colours::black;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y).withAlpha (1.0f);
            darkest = relativeLuminance (c) < relativeLuminance (darkest) ? c : darkest;
            lightest = relativeLuminance (c) > relativeLuminance (lightest) ? c : lightest;
        }

    return contrastRatioOver (darkest, lightest);
}

const SkinDescriptor& skinOfKind (bool light)
{
    for (const auto& skin : getSkinCatalogue())
        if (! skin.overlay && resolveSkinColourScheme (skin).isLightScheme() == light)
            return skin;

    return getDefaultSkin();
}
} // namespace

TEST (HeaderPainter, TheBadgeCoreFollowsTheInsetsAndTinyButtonsGetNoBadge)
{
    struct Case
    {
        Rectf bounds;
        bool pressed;
        Rectf core;
    };

    // O = bounds less 1.15 a side; I = O less (2.05, 1.85) a side; C = I less (1.55, 1.4), 1.05 lower when pressed.
    const Case cases[] = {
        { { 0.0f, 0.0f, 30.0f, 28.0f }, false, { 4.75f, 4.4f, 20.5f, 19.2f } },
        { { 0.0f, 0.0f, 30.0f, 28.0f }, true, { 4.75f, 5.45f, 20.5f, 19.2f } },
        { { 10.0f, 6.0f, 24.0f, 24.0f }, false, { 14.75f, 10.4f, 14.5f, 15.2f } },
        { { 0.0f, 0.0f, 6.3f, 28.0f }, false, {} },
        { { 0.0f, 0.0f, 28.0f, 6.3f }, false, {} },
    };

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    const auto roles = HeaderPainter::makeRoles (makeDefaultSkinColourScheme());

    for (const auto& c : cases)
    {
        const auto core = HeaderPainter::drawHexBadge (g, c.bounds, roles, juce::Colours::red, { true, false, c.pressed }, true, true);
        EXPECT_NEAR (core.getX(), c.core.getX(), 1e-4f);
        EXPECT_NEAR (core.getY(), c.core.getY(), 1e-4f);
        EXPECT_NEAR (core.getWidth(), c.core.getWidth(), 1e-4f);
        EXPECT_NEAR (core.getHeight(), c.core.getHeight(), 1e-4f);
    }

    juce::Image blank (juce::Image::ARGB, 8, 30, true);
    juce::Graphics gb (blank);
    HeaderPainter::drawHexBadge (gb, { 0.0f, 0.0f, 6.3f, 28.0f }, roles, juce::Colours::red, {}, true, true);
    int painted = 0;

    for (int y = 0; y < blank.getHeight(); ++y)
        for (int x = 0; x < blank.getWidth(); ++x)
            painted += blank.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    EXPECT_EQ (painted, 0) << "nothing is drawn for a badge too small to hold one";
}

TEST (HeaderPainter, TabsBadgesAndIconsShowTheirStatesInDarkAndLightSkins)
{
    for (const auto light : { false, true })
    {
        const auto& skin = skinOfKind (light);
        SCOPED_TRACE (skin.id);
        ASSERT_EQ (resolveSkinColourScheme (skin).isLightScheme(), light);

        HeaderPanel header ({});
        header.applySkin (skin);
        header.setSize (1235, 40);
        const auto roles = HeaderPainter::makeRoles (header.getColourScheme());

        const auto render = [&header] { return header.createComponentSnapshot (header.getLocalBounds(), true, 1.0f); };

        // The lit tab carries the accent underline, the unlit ones none.
        header.setActivePage (0);
        auto image = render();
        const auto underline = [] (const juce::Button& tab)
        {
            return juce::Rectangle<int> (tab.getX() + 10, tab.getBottom() - 3, tab.getWidth() - 20, 3);
        };
        const auto accent = roles.lineAccent();
        EXPECT_GT (presenceOf (image, underline (header.synthButton), accent),
                   presenceOf (image, underline (header.matrixButton), accent) + 20 * header.synthButton.getWidth());

        // Help mode turns the help badge and its question mark to the chrome accent.
        const auto helpArea = header.helpButton.getBounds();
        const auto helpBefore = presenceOf (image, helpArea, roles.chromeAccent);
        header.setHelpModeActive (true);
        image = render();
        EXPECT_GT (presenceOf (image, helpArea, roles.chromeAccent), helpBefore * 11 / 10);

        // WRITE's note stands out from its badge until armed, then turns amber.
        const juce::Colour amber (0xfff2ac40);
        const auto writeArea = header.noteDnaButton.getBounds();
        header.setNoteDnaWriteState (false, false, false);
        image = render();
        const auto amberOff = countNear (image, writeArea, amber, 60);
        header.setNoteDnaWriteState (true, true, false);
        image = render();
        EXPECT_GT (countNear (image, writeArea, amber, 60), amberOff + 10);

        // A disabled undo draws its badge and arrow fainter: less ink against the header.
        const auto undoArea = header.undoButton.getBounds();
        const auto ink = [&undoArea] (const juce::Image& im)
        {
            const auto ground = im.getPixelAt (undoArea.getX(), undoArea.getY() - 3);
            return presenceOf (im, undoArea, ground);
        };
        header.undoButton.setEnabled (true);
        const auto enabledGround = ink (render());
        header.undoButton.setEnabled (false);
        EXPECT_GT (ink (render()), enabledGround) << "a disabled badge stays nearer the header's own colour";

        // The buttons themselves carry no letters: the icons are painted under them.
        for (auto* b : { &header.undoButton, &header.redoButton, &header.helpButton, &header.mainMenuButton })
            EXPECT_TRUE (b->getButtonText().isEmpty());
    }
}

// In the light skin the idle WRITE note was white on a white core and the preset's name pale
// grey on a pale screen.
TEST (HeaderPainter, TheNameAndTheIdleWriteNoteReadInEverySkin)
{
    for (const auto& skin : getThemeMenuSkins())
    {
        SCOPED_TRACE (skin.id);
        HeaderPanel header ({});
        header.applySkin (skin);
        header.setSize (1235, 40);
        header.presetNameButton.setButtonText ("Init");
        header.setNoteDnaWriteState (false, false, false);
        const auto image = header.createComponentSnapshot (header.getLocalBounds(), true, 1.0f);

        EXPECT_GE (inkContrast (image, header.presetNameButton.getBounds().reduced (8, 5)), 4.0) << "the name on its screen, antialiased";
        EXPECT_GE (inkContrast (image, header.noteDnaButton.getBounds().withSizeKeepingCentre (8, 10)), 2.5) << "the note on its core";
    }
}
