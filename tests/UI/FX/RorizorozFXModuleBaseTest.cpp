/*
 * Exercises the base that rack module panels build on: how it turns fixed chain ids into slot ids,
 * where it puts the header, when the header grip exists and which drawing it keeps. The fixture
 * opens an editor first, and each test then makes its own panel against that editor and drives it
 * by size, expansion and hover. Geometry is read straight from the panel, while drawing is judged
 * by rendering to images and comparing pixels.
 */
#include "UI/FX/RorizorozFXModuleBase.h"

#include "UI/Editor/EditorTestSupport.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include "FxTestSupport.h"

namespace
{
using Rorizoroz::RorizorozFXModuleBase;

/** A base that counts how often the panel lays out its content. */
struct CountingPanel final : RorizorozFXModuleBase
{
    using RorizorozFXModuleBase::RorizorozFXModuleBase;
    int layouts = 0;

    // Stands in for the base's layout, so it places nothing and only notes the call. Calls made
    // while the base is being constructed cannot reach this override.
    void layoutContent() override { ++layouts; }
};

struct ModuleBaseFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
};
} // namespace

TEST_F (ModuleBaseFixture, ResolvesFixedChainIdsToTheIdsOfTheChainPosition)
{
    struct Case
    {
        const char* type;
        int slot;
        const char* id;
        const char* expected;
    };
    // The id is rewritten only when all three inputs fit: a known type, a slot in range (0, 2 and
    // 3 pass, -1 and 8 do not) and an id that belongs to that type. EQ_MID_FREQ in slot 2 is then
    // lowered and prefixed to rorizoroz_2_eq_mid_freq. In the other rows, such as CHORUS_RATE
    // asked of an EQ, it comes back unchanged, case included.
    const Case cases[] = {
        { "EQ", 2, "EQ_MID_FREQ", "rorizoroz_2_eq_mid_freq" },
        { "Chorus", 0, "CHORUS_CENTRE_DELAY", "rorizoroz_0_chorus_centre_delay" },
        { "EQ", 3, "EQ_MID_Q", "rorizoroz_3_eq_mid_q" },
        { "EQ", 8, "EQ_MID_Q", "EQ_MID_Q" },
        { "EQ", -1, "EQ_MID_Q", "EQ_MID_Q" },
        { "", 3, "EQ_MID_Q", "EQ_MID_Q" },
        { "EQ", 3, "CHORUS_RATE", "CHORUS_RATE" },
        { "Nonsense", 3, "EQ_MID_Q", "EQ_MID_Q" },
        { "EQ", 3, "", "" },
        { "", -1, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + juce::String (c.slot) + " " + c.id);
        const RorizorozFXModuleBase panel (shell, "T", c.type, c.slot);
        EXPECT_EQ (panel.resolveParameterId (c.id), c.expected);
    }
}

TEST_F (ModuleBaseFixture, HeaderGeometryAt300By200)
{
    RorizorozFXModuleBase panel (shell, "EQ", "EQ", 0);
    panel.setSize (300, 200);

    // In a width of 300 the three 18 pixel buttons step by 20 (233, 253, 273) and end at 291. The
    // title ends at 158; the grip starts 2 later at 160 and stops at 230, 3 before the first
    // button.
    EXPECT_EQ (panel.getTitleLabel().getBounds(), juce::Rectangle<int> (8, 8, 150, 20));
    EXPECT_EQ (panel.getBypassButton().getBounds(), juce::Rectangle<int> (233, 9, 18, 18));
    EXPECT_EQ (panel.getFocusButton().getBounds(), juce::Rectangle<int> (253, 9, 18, 18));
    EXPECT_EQ (panel.getRemoveButton().getBounds(), juce::Rectangle<int> (273, 9, 18, 18));
    EXPECT_EQ (panel.getHeaderGripBounds(), juce::Rectangle<int> (160, 10, 70, 16));

    // Left and top edges inclusive, right and bottom exclusive.
    EXPECT_TRUE (panel.isOverHeaderGrip ({ 160, 10 }));
    // The last pixel inside is one less than each far edge: 160 + 70 - 1 = 229 and 10 + 16 - 1 =
    // 25.
    EXPECT_TRUE (panel.isOverHeaderGrip ({ 229, 25 }));
    EXPECT_FALSE (panel.isOverHeaderGrip ({ 230, 10 }));
    EXPECT_FALSE (panel.isOverHeaderGrip ({ 160, 26 }));
    EXPECT_FALSE (panel.isOverHeaderGrip ({ 159, 10 }));
}

TEST_F (ModuleBaseFixture, ExpandingHidesRemoveAndTheGripAndASecondCallDoesNothing)
{
    CountingPanel panel (shell, "EQ", "EQ", 0);
    panel.setSize (300, 200);
    panel.setVisible (true);
    // Hover goes on first, because the later check that expanding clears it would otherwise prove
    // nothing.
    panel.setHeaderGripHovered (true);

    orvane::test::RepaintCounter repaints (panel);
    panel.layouts = 0;
    panel.setExpanded (true);
    EXPECT_GT (repaints.take(), 0);
    EXPECT_GT (panel.layouts, 0);
    EXPECT_FALSE (panel.isHeaderGripHovered());
    EXPECT_FALSE (panel.getRemoveButton().isVisible());
    EXPECT_TRUE (panel.getFocusButton().isVisible());
    EXPECT_TRUE (panel.getBypassButton().isVisible());

    // A grid of 3 by 2 pixels is fine enough: the compact grip is 70 by 16, so it could not sit
    // between the tested points.
    for (int x = 0; x < 300; x += 3)
        for (int y = 0; y < 40; y += 2)
            ASSERT_FALSE (panel.isOverHeaderGrip ({ x, y })) << x << ", " << y;

    // The same state again must cost nothing. The earlier take() emptied the repaint count and
    // layouts is zeroed here, so both can be held to exactly 0.
    panel.layouts = 0;
    panel.setExpanded (true);
    EXPECT_EQ (repaints.take(), 0);
    EXPECT_EQ (panel.layouts, 0);

    panel.setExpanded (false);
    EXPECT_TRUE (panel.getRemoveButton().isVisible());
    EXPECT_TRUE (panel.isOverHeaderGrip ({ 195, 18 }));
}

TEST_F (ModuleBaseFixture, ANarrowPanelHasNoGrip)
{
    // 140 wide: inner 124, title 70, 54 left for grip and buttons.
    RorizorozFXModuleBase panel (shell, "EQ", "EQ", 0);
    panel.setSize (140, 200);
    EXPECT_TRUE (panel.getHeaderGripBounds().isEmpty());

    for (int x = 0; x < 140; ++x)
        ASSERT_FALSE (panel.isOverHeaderGrip ({ x, 16 }));

    // With an empty grip the hover flag has nothing to highlight, so both renders of the header
    // must match pixel for pixel.
    const auto plain = orvane::test::renderComponent (panel);
    panel.setHeaderGripHovered (true);
    const auto hovered = orvane::test::renderComponent (panel);
    for (int x = 0; x < 140; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ (plain.getPixelAt (x, y), hovered.getPixelAt (x, y));
}

TEST_F (ModuleBaseFixture, TheGripDrawsDotsAndAHighlightWhileHovered)
{
    RorizorozFXModuleBase panel (shell, "EQ", "EQ", 0);
    panel.setSize (300, 200);
    const auto plain = orvane::test::renderComponent (panel);
    panel.setHeaderGripHovered (true);
    const auto hovered = orvane::test::renderComponent (panel);

    // The dots sit around the grip's centre (195, 18); the highlight reaches its left part.
    const auto background = plain.getPixelAt (195, 40);
    EXPECT_GT (orvane::test::countDifferentPixels (plain, { 185, 12, 20, 12 }, background, 8), 0);
    EXPECT_GT (orvane::test::peakDifferenceNear (plain, hovered, { 172.0f, 18.0f }, 1), 0);
}

TEST_F (ModuleBaseFixture, SchemeLookupsFindTheSkinAboveOrOneFallbackEach)
{
    auto* custom = dynamic_cast<CustomLookAndFeel*> (&shell.getLookAndFeel());
    ASSERT_NE (custom, nullptr);

    RorizorozFXModuleBase panel (shell, "EQ", "EQ", 0);
    // Addresses are compared, not values, so a copy with equal colours would fail. The panel has
    // no parent yet, so its own lookup must reach the editor's scheme without one; the free
    // function below gets a parent to climb.
    EXPECT_EQ (&panel.getSkinColourScheme(), &custom->getColourScheme());
    shell.addChildComponent (panel);
    EXPECT_EQ (&Rorizoroz::getComponentSkinColourScheme (&panel), &custom->getColourScheme());
    shell.removeChildComponent (&panel);

    juce::Component lonely;
    const auto& dark = Rorizoroz::getComponentSkinColourScheme (&lonely);
    SkinColourScheme defaults;
    fillDefaultColourScheme (defaults);
    EXPECT_TRUE (dark == defaults);
    EXPECT_EQ (&Rorizoroz::getComponentSkinColourScheme (&lonely), &dark);
    EXPECT_EQ (&Rorizoroz::getComponentSkinColourScheme (nullptr), &dark);

    // Without the custom look the panel falls back to the scheme of the catalogue's first skin,
    // where the free function uses the default scheme. Repeated calls must return one and the same
    // object.
    shell.setLookAndFeel (nullptr);
    const auto& first = panel.getSkinColourScheme();
    EXPECT_TRUE (first == resolveSkinColourScheme (getSkinCatalogue().front()));
    EXPECT_EQ (&panel.getSkinColourScheme(), &first);
    EXPECT_NE (&first, &custom->getColourScheme());
    shell.setLookAndFeel (custom);
}

TEST_F (ModuleBaseFixture, SectionPanelsDrawAnAccentStripOnlyBelowATallEnoughInnerArea)
{
    const RorizorozFXModuleBase panel (shell, "EQ", "EQ", 0);

    // Draws one panel on a fresh canvas. Two calls that differ only in accent show the accent's
    // own pixels as their difference. A height of 28 puts the inner area at y 13 to 35, so the
    // probe at 34 sits where a strip would lie.
    const auto draw = [&panel] (float height, juce::Colour accent) {
        auto image = orvane::test::makeCanvas (120, 60);
        juce::Graphics g (image);
        panel.drawSectionPanel (g, { 10.0f, 10.0f, 100.0f, height }, accent);
        return image;
    };

    // Inner area 22 high (28 - 6): no strip, so the accent shows only in the outer outline.
    EXPECT_EQ (orvane::test::peakDifferenceNear (draw (28.0f, juce::Colours::red), draw (28.0f, juce::Colours::lime),
                                                 { 90.0f, 34.0f }, 1),
               0);
    // Inner area 34 high: the strip's bright end lies along the inner area's bottom (y 45..47).
    EXPECT_GT (orvane::test::peakDifferenceNear (draw (40.0f, juce::Colours::red), draw (40.0f, juce::Colours::lime),
                                                 { 90.0f, 46.0f }, 0),
               20);

    auto untouched = orvane::test::makeCanvas (120, 60);
    {
        // The graphics context closes before the image is read. A zero width and a negative height
        // must both leave the canvas transparent.
        juce::Graphics g (untouched);
        panel.drawSectionPanel (g, { 10.0f, 10.0f, 0.0f, 40.0f }, juce::Colours::red);
        panel.drawSectionPanel (g, { 10.0f, 10.0f, 50.0f, -1.0f }, juce::Colours::red);
    }
    EXPECT_EQ (orvane::test::countDifferentPixels (untouched, { 0, 0, 120, 60 }, juce::Colours::transparentBlack, 0), 0);
}

TEST_F (ModuleBaseFixture, TheBodyIsKeptUntilItsSizeOrColoursChange)
{
    auto* custom = dynamic_cast<CustomLookAndFeel*> (&shell.getLookAndFeel());
    ASSERT_NE (custom, nullptr);
    const auto shellBackground = custom->findColour (juce::ResizableWindow::backgroundColourId);

    RorizorozFXModuleBase panel (shell, "EQ", "EQ", 0);
    shell.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 300, 200);

    const auto first = orvane::test::renderComponent (panel);
    EXPECT_TRUE (orvane::test::sameImage (first, orvane::test::renderComponent (panel)));
    EXPECT_EQ (panel.getNumBodyRenders(), 1);

    // The grip is drawn over the kept body.
    panel.setHeaderGripHovered (true);
    EXPECT_FALSE (orvane::test::sameImage (first, orvane::test::renderComponent (panel)));
    panel.setExpanded (true);
    orvane::test::renderComponent (panel);
    EXPECT_EQ (panel.getNumBodyRenders(), 1);

    // The changes run in the listed order on one panel and add up, and getNumBodyRenders() tells
    // whether each one renewed the kept body.
    orvane::test::expectEachChangeRepaintsThePictureOnce (
        panel, [&panel] { return panel.getNumBodyRenders(); },
        {
            { "the size", [&] { panel.setSize (280, 190); } },
            { "the base colour", [&] { custom->setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff403020)); } },
            { "the light skin", [&] { shell.applyTheme (orvane::test::findLightSkin().id, 1, false); } },
        });

    custom->setColour (juce::ResizableWindow::backgroundColourId, shellBackground);
    shell.removeChildComponent (&panel);
}
