// The FX rack's focus animations in a real window on a private Xvfb: the slide of an ordinary
// module moves a picture of it that JUCE's animator makes from the display, so it only runs
// where a display exists; the ORVANE EQ's zooming picture and its fade run by the message loop.
// A Parallax card feeds its display only while it really shows.
// Without Xvfb every test skips with the reason.

#include "../Performance/Gl/VirtualDisplay.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "FX/Modules/Parallax.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/ParallaxFieldVisualizer.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/FX/RorizorozParallaxPanel.h"
#include "UI/FX/RorizorozRackTypes.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
orvane::test::VirtualDisplay* display = nullptr;

class DisplayEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

/** The editor in a window of its own on the FX page. */
struct OnScreenRack : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Rorizoroz::RorizorozPanel* page = nullptr;

    void SetUp() override
    {
        if (display == nullptr || ! display->isAvailable())
            GTEST_SKIP() << "no X display: " << (display != nullptr ? display->getProblem() : std::string ("none"));

        editor.reset (processor.createEditor());
        auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
        shell.getOnboarding().setOnScreenCheck ([] { return false; });
        shell.getOnboarding().dismissCard();
        shell.showPage (CopperWrenAudioProcessorEditor::fxPage);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        page = &dynamic_cast<RD_Panel2&> (*shell.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();
        EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return page->isShowing(); })) << "the rack never showed on the display";
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();

        editor.reset();
    }

    /** Runs the message loop until the module and any picture stop moving. */
    bool waitForTheEnd (juce::Component& module)
    {
        return orvane::test::pumpMessagesUntil ([this, &module] {
            return ! page->getAnimator().isAnimating (&module) && page->getTransitionImage() == nullptr;
        });
    }
};

TEST_F (OnScreenRack, AModuleSlidesToTheVisibleChainAndBackToItsSlot)
{
    ASSERT_TRUE (page->isShowing());
    page->addModuleToChain (0, 0);
    auto* delay = page->addModuleToChain (2, 1);
    ASSERT_NE (delay, nullptr);
    page->layoutModules (true);
    const auto slot = delay->getBounds();
    auto& viewport = page->getChainViewport();
    const juce::Rectangle<int> focused (viewport.getViewPositionX(), viewport.getViewPositionY(), viewport.getWidth() - 40,
                                        viewport.getHeight() - 40);

    page->focusModule (delay);
    ASSERT_TRUE (waitForTheEnd (*delay));
    EXPECT_EQ (delay->getBounds(), focused);
    EXPECT_TRUE (delay->isVisible());
    EXPECT_FLOAT_EQ (delay->getAlpha(), 1.0f);

    page->focusModule (delay);
    ASSERT_TRUE (waitForTheEnd (*delay));
    EXPECT_EQ (page->getFocusedModule(), nullptr);
    EXPECT_EQ (delay->getBounds(), slot);
    EXPECT_TRUE (delay->isVisible());
    EXPECT_FLOAT_EQ (delay->getAlpha(), 1.0f);
}

TEST_F (OnScreenRack, TheOrvaneEqZoomsInAsAPictureAndFadesBackInAtItsSlot)
{
    auto* eq = page->addModuleToChain (Rorizoroz::orvaneEqModuleType, 0);
    ASSERT_NE (eq, nullptr);
    page->layoutModules (true);
    const auto slot = eq->getBounds();

    // Focusing: the picture grows from the slot, faint at first, while the EQ stays hidden;
    // then the picture goes and the EQ shows at its area.
    page->focusModule (eq);
    auto* picture = page->getTransitionImage();
    ASSERT_NE (picture, nullptr);
    const auto start = picture->getBounds();
    float largestAlpha = 0.0f, lastAlpha = -1.0f;
    bool grew = false;
    int framesSeen = 0;
    orvane::test::pumpMessagesUntil ([&] {
        if (page->getTransitionImage() == nullptr)
            return true;

        framesSeen += picture->getAlpha() != lastAlpha ? 1 : 0;
        lastAlpha = picture->getAlpha();
        largestAlpha = juce::jmax (largestAlpha, lastAlpha);
        grew = grew || picture->getWidth() > start.getWidth();
        EXPECT_FLOAT_EQ (eq->getAlpha(), 0.0f) << "the EQ shows before its picture has gone";
        return false;
    });
    EXPECT_EQ (page->getTransitionImage(), nullptr);

    // The animation follows the clock: a machine too busy to run the message loop during it sees
    // only its first and last frames, and then there is no middle to check.
    if (framesSeen >= 6)
    {
        EXPECT_TRUE (grew) << "the picture never moved";
        EXPECT_GT (largestAlpha, 0.15f);
    }
    else
    {
        std::printf ("only %d frames of the zoom were seen: its middle is not checked\n", framesSeen);
    }
    EXPECT_EQ (eq->getBounds(), juce::Rectangle<int> (10, 10, juce::jlimit (839, 1040, page->getChainViewport().getWidth() - 20), 520));
    EXPECT_FLOAT_EQ (eq->getAlpha(), 1.0f);
    EXPECT_TRUE (eq->isVisible());

    // Leaving: the EQ is at its slot at once and fades in there while the picture shrinks away.
    page->returnToOverview();
    EXPECT_EQ (eq->getBounds(), slot);
    ASSERT_TRUE (waitForTheEnd (*eq));
    EXPECT_EQ (eq->getBounds(), slot);
    EXPECT_FLOAT_EQ (eq->getAlpha(), 1.0f);
}
TEST_F (OnScreenRack, AParallaxCardFeedsItsFieldOnlyWhileItShows)
{
    auto* component = page->addModuleToChain (6, 0);
    ASSERT_NE (component, nullptr);
    auto& card = dynamic_cast<Rorizoroz::RorizorozParallaxPanel&> (*component->getPanel());
    const auto lane = card.getModuleSlot();
    page->layoutModules (true);
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return card.isShowing(); })) << "the card never showed";

    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
        processor.processBlock (buffer, midi);

    card.tick();
    EXPECT_EQ (card.getFieldVisualizer().getAudioSnapshot().getNumSamples(), 512) << "shown: the field is fed";
    EXPECT_EQ (card.getTickInterval(), Rorizoroz::RorizorozParallaxPanel::timerIntervalMs);

    // Another page: the card no longer shows, its timer rests and it leaves its module's records
    // alone; back on its page the timer runs again.
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.showPage (CopperWrenAudioProcessorEditor::synthPage);
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] { return ! card.isShowing(); })) << "the card still shows on another page";
    ParallaxVisualState record;

    while (processor.getParallaxVisualState (lane, record))
        ;

    for (int block = 0; block < 2; ++block)
        processor.processBlock (buffer, midi);

    card.tick();
    EXPECT_EQ (card.getTickInterval(), 0) << "the hidden card's timer still runs";
    int waiting = 0;

    while (processor.getParallaxVisualState (lane, record))
        ++waiting;

    EXPECT_EQ (waiting, 2) << "the hidden card took none of the two new records";

    shell.showPage (CopperWrenAudioProcessorEditor::fxPage);
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&] { return card.isShowing() && card.getTickInterval() == Rorizoroz::RorizorozParallaxPanel::timerIntervalMs; }))
        << "back on its page the card ticks at " << card.getTickInterval() << " ms";
}

} // namespace

int main (int argc, char** argv)
{
    orvane::test::TestSandbox sandbox;
    orvane::test::VirtualDisplay virtualDisplay;
    display = &virtualDisplay;

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new DisplayEnvironment());
    return RUN_ALL_TESTS();
}
