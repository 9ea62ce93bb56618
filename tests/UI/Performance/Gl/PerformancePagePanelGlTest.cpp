#include "GlTestEnvironment.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Performance/PerformancePagePanel.h"

namespace
{
using namespace orvane::performance;
using orvane::test::pumpMessagesUntil;

std::uint64_t framesOf (PerformancePagePanel& page) { return page.getRenderEngine().getStatus().framesRendered; }

/** A performance page on a window of its own on the private display. */
struct PageOnWindow
{
    CopperWrenAudioProcessor processor;
    juce::Component window;
    PerformancePagePanel page { processor, processor.getPresetManager() };

    PageOnWindow()
    {
        window.setBounds (0, 0, 640, 400);
        window.addAndMakeVisible (page);
        page.setBounds (window.getLocalBounds());
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~PageOnWindow()
    {
        page.deactivatePage();
        window.removeFromDesktop();
    }

    /** Pumps messages (the page's ticks trigger its frames) until the count passes n. */
    bool waitForFramesBeyond (std::uint64_t n, int limitMs = orvane::test::conditionLimitMs)
    {
        return pumpMessagesUntil ([&] { return framesOf (page) > n; }, limitMs);
    }
};

/** Skips as the other OpenGL tests do; the page makes its own context, so the shared one is
    closed first and made again by the next test that needs it. */
class PerformancePagePanelGl : public orvane::test::GlFixture
{
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        if (surface != nullptr)
            orvane::test::releaseSharedGlSurface();
        surface = nullptr;
    }
};
} // namespace

TEST_F (PerformancePagePanelGl, RendersOnlyWhileActiveAndStartsAgainAfterASuspension)
{
    PageOnWindow w;
    auto& page = w.page;

    page.activatePage();
    EXPECT_TRUE (page.isTimerRunning());
    EXPECT_EQ (page.getTimerInterval(), 33);
    EXPECT_TRUE (page.getOpenGLContext().isAttached());
    ASSERT_TRUE (w.waitForFramesBeyond (0)) << "no frame under the software renderer";
    const auto status = page.getRenderEngine().getStatus();
    EXPECT_TRUE (status.postReady);
    EXPECT_TRUE (status.genomeReady) << status.genomeStatus;
    EXPECT_FALSE (page.isShowingFallbackCard()) << page.getFallbackReason();
    EXPECT_TRUE (page.getGenomeModel().isEnabled()) << "the genome data was handed over";

    // Hidden: timer stopped, context gone, and no frame over the next two seconds.
    page.deactivatePage();
    EXPECT_FALSE (page.isTimerRunning());
    EXPECT_FALSE (page.getOpenGLContext().isAttached());
    const auto hiddenFrames = framesOf (page);
    pumpMessagesUntil ([] { return false; }, 2000);
    EXPECT_EQ (framesOf (page), hiddenFrames);

    // Covered and then resumed as the editor does it.
    page.activatePage();
    ASSERT_TRUE (w.waitForFramesBeyond (hiddenFrames));
    page.suspendForOverlay();
    EXPECT_TRUE (page.isSuspended());
    EXPECT_FALSE (page.getOpenGLContext().isAttached());
    EXPECT_FALSE (page.isTimerRunning());
    const auto suspendedFrames = framesOf (page);
    pumpMessagesUntil ([] { return false; }, 500);
    EXPECT_EQ (framesOf (page), suspendedFrames);

    page.setDimmed (false);
    page.resetPerformanceView();
    page.activatePage();
    EXPECT_FALSE (page.isSuspended());
    EXPECT_TRUE (w.waitForFramesBeyond (suspendedFrames));

    // A preset load resets the view while frames go on.
    page.resetPerformanceView();
    EXPECT_TRUE (w.waitForFramesBeyond (framesOf (page)));
}

TEST_F (PerformancePagePanelGl, RegenerateGivesTheEngineANewSeedOnTheNextFrame)
{
    PageOnWindow w;
    auto& page = w.page;
    page.activatePage();
    ASSERT_TRUE (w.waitForFramesBeyond (0)) << "no frame under the software renderer";
    const auto before = page.getRenderEngine().getStatus().seed;

    // From the SETTINGS menu, then with R: each one new seed, taken by the frame after it.
    page.performOverlayAction (overlaySettings);
    page.performOverlayAction (overlayRegenerate);
    EXPECT_TRUE (page.getRenderEngine().isReseedPending());
    ASSERT_TRUE (w.waitForFramesBeyond (framesOf (page) + 1));
    EXPECT_FALSE (page.getRenderEngine().isReseedPending());
    const auto once = page.getRenderEngine().getStatus().seed;
    EXPECT_EQ (once, before * 1664525u + 1013904223u);

    EXPECT_TRUE (page.keyPressed (juce::KeyPress ('r', {}, 'r')));
    ASSERT_TRUE (w.waitForFramesBeyond (framesOf (page) + 1));
    EXPECT_EQ (page.getRenderEngine().getStatus().seed, once * 1664525u + 1013904223u);
}

TEST_F (PerformancePagePanelGl, BrokenPostProgramsShowTheCardWithTheReason)
{
    replacePerformanceShaderSourceForTesting (PerformanceProgramKind::composite, ShaderStage::fragment, "#version 150\nnot glsl");
    {
        PageOnWindow w;
        w.page.activatePage();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return w.page.isShowingFallbackCard(); }));
        EXPECT_TRUE (w.page.getFallbackReason().startsWith ("composite")) << w.page.getFallbackReason();
        EXPECT_FALSE (w.page.getOpenGLContext().isAttached()) << "the page paints in software again";
        EXPECT_TRUE (w.page.isTimerRunning()) << "the overlay keeps its tick";
    }
    replacePerformanceShaderSourceForTesting (PerformanceProgramKind::composite, ShaderStage::fragment, {});
}

// Runs only as the ctest PerformanceGlWithoutGlx, whose private display has no GLX at all.
TEST (PerformancePagePanelWithoutGlx, ThePageShowsTheCardAndKeepsWorking)
{
    if (! orvane::test::displayHasNoGlx())
        GTEST_SKIP() << "only on a display started without GLX";

    juce::String whyNot;
    if (! orvane::test::virtualDisplayAvailable (whyNot))
        GTEST_SKIP() << whyNot;

    PageOnWindow w;
    w.page.activatePage();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return w.page.isShowingFallbackCard(); }));
    EXPECT_EQ (w.page.getFallbackReason(), "no OpenGL context");
    EXPECT_TRUE (w.page.isTimerRunning());

    // Presets still change from the page.
    EXPECT_TRUE (w.page.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (w.page.getPatchTitle(), w.processor.getPresetManager().getCurrentPresetName());
}
