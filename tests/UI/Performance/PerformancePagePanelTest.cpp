#include "UI/Performance/PerformancePagePanel.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::performance;

/** A page of the editor's full size on a real processor, never put on a window. */
struct PerformancePageFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    PerformancePagePanel page { processor, processor.getPresetManager() };
    int exits = 0, browses = 0, geneses = 0;

    void SetUp() override
    {
        page.setBounds (0, 0, 1340, 832);
        page.onExit = [this] { ++exits; };
        page.onBrowse = [this] { ++browses; };
        page.onGenesis = [this] { ++geneses; };
    }

    void click (juce::Point<float> press, juce::Point<float> release)
    {
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent down (mouse, press, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &page, &page, now, press, now, 1, false);
        page.mouseDown (down);
        const juce::MouseEvent up (mouse, release, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page, &page, now, press, now, 1, false);
        page.mouseUp (up);
    }

    bool key (int code, juce::juce_wchar typed = 0) { return page.keyPressed (juce::KeyPress (code, {}, typed)); }

    /** The centre of an overlay item on this page. */
    juce::Point<float> centreOf (PerformanceOverlayHit hit) const
    {
        for (int y = 0; y < page.getHeight(); y += 2)
            for (int x = 0; x < page.getWidth(); x += 2)
                if (page.hitTestOverlay ({ (float) x, (float) y }) == hit)
                {
                    auto right = x, bottom = y;
                    while (page.hitTestOverlay ({ (float) right + 1, (float) y }) == hit)
                        ++right;
                    while (page.hitTestOverlay ({ (float) x, (float) bottom + 1 }) == hit)
                        ++bottom;
                    return { (float) (x + right) / 2.0f, (float) (y + bottom) / 2.0f };
                }
        ADD_FAILURE() << "no item " << (int) hit;
        return {};
    }
};
} // namespace

TEST_F (PerformancePageFixture, HeaderItemsActOnlyWhenReleasedOverTheItemPressed)
{
    struct Case
    {
        PerformanceOverlayHit press, release;
        int exits, browses, geneses;
        bool settingsOpen;
    };

    const Case cases[] = {
        { overlayExit, overlayExit, 1, 0, 0, false },
        { overlayExit, overlayGenesis, 0, 0, 0, false },
        { overlayBrowse, overlayBrowse, 0, 1, 0, false },
        { overlayGenesis, overlayGenesis, 0, 0, 1, false },
        { overlayGenesis, overlayNone, 0, 0, 0, false },
        { overlaySettings, overlaySettings, 0, 0, 0, true },
        { overlayStar, overlayStar, 0, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        exits = browses = geneses = 0;
        const auto release = c.release == overlayNone ? juce::Point<float> (670.0f, 600.0f) : centreOf (c.release);
        click (centreOf (c.press), release);
        EXPECT_EQ (exits, c.exits) << c.press << " -> " << c.release;
        EXPECT_EQ (browses, c.browses) << c.press << " -> " << c.release;
        EXPECT_EQ (geneses, c.geneses) << c.press << " -> " << c.release;
        EXPECT_EQ (page.isSettingsMenuOpen(), c.settingsOpen) << c.press << " -> " << c.release;
        if (page.isSettingsMenuOpen())
            key (juce::KeyPress::escapeKey);
    }

    // Items stay where the header puts them as the page narrows.
    page.setSize (900, 600);
    EXPECT_EQ (page.hitTestOverlay ({ 900.0f - 112.0f, 31.0f }), overlayExit);
    EXPECT_EQ (page.hitTestOverlay ({ 900.0f - 40.0f, 31.0f }), overlayNone) << "right edges are outside";
    EXPECT_EQ (page.hitTestOverlay ({ 450.0f - 82.0f, 142.0f }), overlayBrowse);
}

TEST_F (PerformancePageFixture, KeysFollowTheTableWhileTheViewIsNotReady)
{
    // Escape closes the settings menu first, then leaves the page.
    click (centreOf (overlaySettings), centreOf (overlaySettings));
    ASSERT_TRUE (page.isSettingsMenuOpen());
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (page.isSettingsMenuOpen());
    EXPECT_EQ (exits, 0);
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (exits, 1);

    // Before the view is ready the number keys choose the quality tier, not a camera stage.
    ASSERT_FALSE (page.isViewReady());
    const auto stage = page.getCameraStage();
    for (const auto& [typed, tier] : { std::pair { '1', 0 }, { '4', 3 }, { '2', 1 }, { '3', 2 } })
    {
        EXPECT_TRUE (key (typed, typed));
        EXPECT_EQ (page.getQualityTier(), tier) << (char) typed;
        EXPECT_EQ (page.getCameraStage(), stage);
    }

    EXPECT_TRUE (key ('b', 'b'));
    EXPECT_FALSE (page.isBloomEnabled());
    EXPECT_TRUE (key ('I', 'I'));
    EXPECT_TRUE (page.isInspectorVisible());

    for (const auto typed : { 'o', 'l', 'n', 'f', 's', 'p', 'a' })
    {
        const auto before = page.getRenderEngine().getSettings();
        EXPECT_TRUE (key (typed, typed)) << typed;
        const auto after = page.getRenderEngine().getSettings();
        const auto changed = before.autoOrbit != after.autoOrbit || before.semanticSurface != after.semanticSurface
                             || before.noteRungs != after.noteRungs || before.depthOfField != after.depthOfField
                             || before.groundStage != after.groundStage || before.sharpSpecular != after.sharpSpecular
                             || before.atlasProof != after.atlasProof;
        EXPECT_TRUE (changed) << typed << " reaches the engine";
    }

    EXPECT_TRUE (key ('g', 'g'));
    EXPECT_EQ (page.getRenderEngine().getSettings().style, 0);
    EXPECT_FALSE (key ('z', 'z')) << "an unlisted key is left to the editor";
}

TEST_F (PerformancePageFixture, OffAWindowThePageShowsItsSoftwareCardAndStillPlaysUntilHidden)
{
    page.activatePage();
    EXPECT_TRUE (page.isInitialised());
    EXPECT_TRUE (page.isViewReady());
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (page.getTimerInterval(), 33);
    EXPECT_TRUE (page.isShowingFallbackCard());
    EXPECT_EQ (page.getFallbackReason(), "no OpenGL context");
    EXPECT_FALSE (page.getOpenGLContext().isAttached());
    EXPECT_TRUE (page.getRenderEngine().getSettings().active);

    // Ready view: the number keys now choose camera stages, and Right still changes the preset.
    const auto tier = page.getQualityTier();
    EXPECT_TRUE (key ('2', '2'));
    EXPECT_EQ (page.getCameraStage(), 1);
    EXPECT_EQ (page.getQualityTier(), tier);

    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (page.getPatchTitle(), processor.getPresetManager().getCurrentPresetName());

    // The card is painted over the 3D area with the page's chrome around it.
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
    }
    const auto card = PerformancePagePanel::fallbackCardBounds (page.getLocalBounds().toFloat()).toNearestInt();
    const auto inside = image.getPixelAt (card.getX() + 12, card.getCentreY());
    const auto outside = image.getPixelAt (card.getX() - 30, card.getCentreY());
    EXPECT_NE (inside, outside) << "the glass card stands out of the ground";

    // Hidden: nothing runs until the next activation, which tries again.
    page.deactivatePage();
    EXPECT_FALSE (page.isTimerRunning());
    EXPECT_FALSE (page.isInitialised());
    EXPECT_FALSE (page.isViewReady());
    EXPECT_FALSE (page.getRenderEngine().getSettings().active);
    EXPECT_FALSE (page.getGenomeModel().isEnabled());

    page.suspendForOverlay();
    EXPECT_TRUE (page.isSuspended());
    EXPECT_TRUE (page.isDimmed());
    EXPECT_FALSE (page.isTimerRunning());

    page.activatePage();
    EXPECT_FALSE (page.isSuspended());
    EXPECT_TRUE (page.isTimerRunning());
}

TEST_F (PerformancePageFixture, ASuspendedPagePaintsOnlyItsCard)
{
    page.suspendForOverlay();
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
    }
    // No chrome: the header's EXIT button and the title block are not drawn, so the pixels
    // there match the plain card's.
    juce::Image plain (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (plain);
        g.fillAll (performanceColours::background);
        PerformancePagePanel::paintSuspendedCard (g, page.getLocalBounds().toFloat());
    }
    for (const auto& p : { juce::Point<int> (1340 - 76, 48), juce::Point<int> (80, 50), juce::Point<int> (670, 100) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), plain.getPixelAt (p.x, p.y)) << p.toString();
}
