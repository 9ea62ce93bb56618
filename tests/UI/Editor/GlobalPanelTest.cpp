/*
 * Checks the global page against a real processor's parameter tree, and the logo drawing on its
 * own. The fixture builds a GlobalPanel that fills the attachment lists it is given, so a change
 * to a control reaches the parameter and the reverse. Layout is tested by resizing the page and
 * reading the bounds of its children; the logo tests paint into images and examine pixels.
 * Attachments must be released while the page's controls still exist, which fixes the teardown
 * order.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/EditorPageMap.h"
#include "UI/Editor/GlobalPanel.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct GlobalPanelFixture : orvane::test::KnobContext
{
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    std::unique_ptr<GlobalPanel> page;

    GlobalPanelFixture()
    {
        page = std::make_unique<GlobalPanel> (*this, processor.getValueTreeState(), sliders, comboBoxes, buttons);
    }

    ~GlobalPanelFixture() override
    {
        // The editor's order: attachments first, then the pages.
        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        page.reset();
    }

    juce::RangedAudioParameter& oversampling() { return *processor.getValueTreeState().getParameter ("OVERSAMPLING"); }
};

using Rect = juce::Rectangle<int>;

TEST_F (GlobalPanelFixture, LaysOutTheLogoQualityHelpMarkLfoHubAndStandInStrip)
{
    struct Case { Rect page, logo, box, hotspot, hub, strip; };
    // Normal size first, then sizes that run out of room. At width 15 the logo's width stops at 0
    // rather than going negative. At height 200 there are 195 - 125 = 70 pixels under the logo:
    // the strip takes a third, 23, and the hub keeps 47. At height 100 nothing is left, and both
    // get height 0.
    const Case cases[] {
        { { 1000, 600 }, { 10, 10, 480, 100 }, { 675, 47, 150, 25 }, { 966, 10, 24, 24 }, { 5, 125, 990, 390 }, { 5, 515, 990, 80 } },
        { { 15, 600 }, { 10, 10, 0, 100 }, { -64, 47, 150, 25 }, { -14, 10, 24, 24 }, { 5, 125, 5, 390 }, { 5, 515, 5, 80 } },
        { { 1000, 200 }, { 10, 10, 480, 100 }, { 675, 47, 150, 25 }, { 966, 10, 24, 24 }, { 5, 125, 990, 47 }, { 5, 172, 990, 23 } },
        { { 1000, 100 }, { 10, 10, 480, 80 }, { 675, 37, 150, 25 }, { 966, 10, 24, 24 }, { 5, 105, 990, 0 }, { 5, 105, 990, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page.toString());
        page->setBounds (c.page);
        EXPECT_EQ (page->getLogoPanel().getBounds(), c.logo);
        EXPECT_EQ (page->getOversamplingBox().getBounds(), c.box);
        EXPECT_EQ (page->getHelpHotspot().getBounds(), c.hotspot);
        EXPECT_EQ (page->getLfoHub().getBounds(), c.hub);
        EXPECT_EQ (page->getStandInStrip().getBounds(), c.strip);
    }

    // The strip lists exactly the page's parameters that no control of it shows.
    auto& strip = page->getStandInStrip();
    auto leftOver = strip.getParameterIds();
    // Sorted so that the order in which the strip lists its rows does not matter.
    leftOver.sort (false);
    EXPECT_EQ (leftOver.joinIntoString (","), "ADVANCED_VISUALIZATION,GLOBAL_WT_QUALITY,VISUALIZATION_MODE");

    // Folded it has room for one of them; SHOW ALL stands it over the hub's foot with all three,
    // in front of the hub and clear of the logo and the quality box, and SHOW LESS folds it back.
    page->setBounds (0, 0, 1000, 600);
    EXPECT_EQ (strip.getNumRowsShown(), 1);
    ASSERT_TRUE (strip.getShowAllButton().isVisible());
    strip.getShowAllButton().onClick();
    const auto opened = strip.getBounds();
    EXPECT_GE (strip.getNumRowsShown(), 3);
    EXPECT_EQ (opened.getBottom(), 595);
    EXPECT_TRUE (opened.intersects (page->getLfoHub().getBounds()));
    // A higher child index means painted later, so this shows that the opened strip covers the hub
    // and not the other way round.
    EXPECT_GT (page->getIndexOfChildComponent (&strip), page->getIndexOfChildComponent (&page->getLfoHub()));
    EXPECT_FALSE (opened.intersects (page->getOversamplingBox().getBounds()));
    EXPECT_FALSE (opened.intersects (page->getLogoPanel().getBounds()));
    strip.getShowAllButton().onClick();
    EXPECT_EQ (strip.getBounds(), Rect (5, 515, 990, 80));

    // Cast to int so that a mismatch prints as numbers beside the parameter id.
    for (const auto& id : GlobalPanel::boundParameterIds())
        EXPECT_EQ ((int) editorPartOf (id), (int) EditorPart::Global) << id;
}

TEST_F (GlobalPanelFixture, TheQualityBoxAndTheOversamplingParameterFollowEachOther)
{
    auto& box = page->getOversamplingBox();
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "1x (Off)");
    EXPECT_EQ (box.getItemText (1), "2x (High)");
    EXPECT_EQ (box.getItemText (2), "4x (Ultra)");

    // Item ids start at 1 because a combo box uses 0 for no selection, while the parameter counts
    // from 0: id 3 is value 2, and value 1 below is id 2.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (juce::roundToInt (oversampling().convertFrom0to1 (oversampling().getValue())), 2);

    // No message loop runs before the next check, so the box must follow within this call.
    oversampling().setValueNotifyingHost (oversampling().convertTo0to1 (1.0f));
    EXPECT_EQ (box.getSelectedId(), 2);
}

TEST_F (GlobalPanelFixture, HelpModeShowsTheGlobalAndLfoMarksAndASkinRecoloursTheQualityBox)
{
    EXPECT_FALSE (page->getHelpHotspot().isVisible());
    page->setFeatureHelpVisible (true);
    EXPECT_TRUE (page->getHelpHotspot().isVisible());
    EXPECT_EQ (page->getHelpHotspot().getHelpId(), "help.global");

    const auto* albino = findSkin ("orvane.albino");
    // Stops the test here if the skin is not in the catalogue, since the next line dereferences
    // the pointer.
    ASSERT_NE (albino, nullptr);
    page->applySkin (*albino);
    auto* lookAndFeel = dynamic_cast<CustomLookAndFeel*> (&page->getOversamplingBox().getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_TRUE (lookAndFeel->getColourScheme() == resolveSkinColourScheme (*albino));
}

TEST (LogoPanel, RendersTheMarkAndNameOnceAndStretchesThemOverItsBounds)
{
    LogoPanel logo;
    const auto& image = logo.getLogoImage();
    ASSERT_EQ (image.getBounds(), Rect (0, 0, 400, 100));

    // A point inside the triangle, while the two corner points must stay transparent so that the
    // page shows through around the logo.
    EXPECT_EQ (image.getPixelAt (35, 50), juce::Colour (0xffff8c00)) << "the triangle";
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (390, 95).getAlpha(), 0);

    // Counts bright pixels over the 250 x 60 area of the name. A loose minimum of 500 out of 15000
    // proves that text was drawn without depending on how a platform renders the font.
    auto brightInName = 0;

    for (int x = 75; x < 325; ++x)
        for (int y = 20; y < 80; ++y)
            brightInName += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;

    EXPECT_GT (brightInName, 500);

    logo.setBounds (0, 0, 800, 100);
    juce::Image wide (juce::Image::ARGB, 800, 100, true);
    {
        // The inner scope ends the drawing context before the pixels are read, so its drawing is
        // complete.
        juce::Graphics g (wide);
        logo.paintEntireComponent (g, true);
    }
    // The image is 400 wide and the panel 800, so the triangle's point at x 35 moves to 70; the
    // height is unchanged and y stays 50.
    EXPECT_EQ (wide.getPixelAt (70, 50), juce::Colour (0xffff8c00)) << "stretched twice as wide";

    // Painting with no area must leave the target untouched.
    logo.setBounds (0, 0, 0, 0);
    juce::Image empty (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (empty);
    logo.paintEntireComponent (g, true);
    EXPECT_EQ (empty.getPixelAt (5, 5).getAlpha(), 0);
}

TEST (LogoPanel, OnTheLightSkinTheNameIsDrawnInTheSkinsInkNotWhite)
{
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (*findSkin ("orvane.albino"));
    juce::Component parent;
    // The logo gets no look and feel of its own; it finds the skin through its parent, as
    // components do in JUCE.
    parent.setLookAndFeel (&lookAndFeel);
    parent.setSize (400, 100);
    LogoPanel logo;
    parent.addAndMakeVisible (logo);
    logo.setBounds (parent.getLocalBounds());

    juce::Image painted (juce::Image::ARGB, 400, 100, true);
    {
        juce::Graphics g (painted);
        logo.paintEntireComponent (g, true);
    }

    auto dark = 0, light = 0;

    for (int x = 75; x < 325; ++x)
    {
        for (int y = 20; y < 80; ++y)
        {
            const auto c = painted.getPixelAt (x, y);
            // The alpha test matters because a fully transparent pixel also reads as brightness 0
            // and would count as dark.
            dark += c.getAlpha() > 200 && c.getBrightness() < 0.2f ? 1 : 0;
            // Low saturation separates white from strong colours: the triangle's orange also has
            // full brightness, but is far from grey.
            light += c.getAlpha() > 200 && c.getBrightness() > 0.9f && c.getSaturation() < 0.1f ? 1 : 0;
        }
    }

    EXPECT_GT (dark, 500);
    EXPECT_EQ (light, 0);
    parent.removeChildComponent (&logo);
    parent.setLookAndFeel (nullptr);
}
} // namespace
