/*
 * Checks how the atlas binding links an oscillator's parameters to the atlas view inside an
 * orrery. Settings flow from the binding to the attached orrery, the engine and forge parameters
 * decide whether the atlas shows, and each preview is classified before it is described in the
 * log. To go live, the atlas needs an attached orrery, the atlas switched on and then a visibility
 * refresh. Apart from the last test, time comes from the fixture's own clock, so ages and log
 * intervals are exact.
 */
#include "UI/Oscillator/WavetableAtlasBinding.h"

#include "AtlasTestSupport.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/CapturingLogger.h"
#include "UI/Prism/PrismOrreryHybrid.h"

#include <gtest/gtest.h>

namespace
{
struct BindingFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    // The visibility tests drive the second and third of these parameter ids; the number 1 comes
    // back as osc=1 in the log and as the preview's slot.
    WavetableAtlasBinding binding { processor, state, 1, "OSC1_WT_POSITION", "OSC1_ENGINE_TYPE", "osc1_forge_mode" };
    PrismOrreryHybrid orrery;
    // In milliseconds. The start is large enough that subtracting a preview's age stays positive.
    double now = 10000.0;

    BindingFixture()
    {
        // Reads the member on each call, so changing now moves the binding's time at once.
        binding.nowMs = [this] { return now; };
        binding.isOrreryShowing = [] { return true; };
    }

    void set (const char* id, float value)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** The orrery on screen and animating, as a shown oscillator panel keeps it. */
    void showOrrery()
    {
        orrery.setSize (300, 300);
        // No window is opened here, so both on-screen tests are replaced. The atlas counts as
        // showing once it has been made visible.
        orrery.getImpl().isOnScreen = [] { return true; };
        orrery.getAtlasVisualizer().showingTest = [this] { return orrery.getAtlasVisualizer().isVisible(); };
        binding.attachOrrery (&orrery);
    }
};
} // namespace

TEST_F (BindingFixture, PushesItsSettingsToTheOrreryAndTheProvider)
{
    // The defaults, read first so that the values set below are known to differ from them.
    EXPECT_EQ (binding.getHostProfile(), 1);
    EXPECT_EQ (binding.getAtlasVariant(), 1);
    EXPECT_EQ (binding.getPresentationRevision(), 4);

    // Everything is set before the orrery is attached, so attaching has to hand over the settings
    // already made.
    binding.setHostProfile (0);
    binding.setAtlasVariant (3);
    binding.setAnalyzerAidsEnabled (true);
    binding.setCameraOverride (1);
    binding.enablePerformanceGuard();
    binding.setPresentationRevision (7);
    binding.attachOrrery (&orrery);

    // A reference, not a copy: it also shows what later revision changes push to the attached
    // orrery.
    const auto& atlas = orrery.getAtlasVisualizer();
    EXPECT_EQ (atlas.hostProfile, 0);
    EXPECT_EQ (atlas.variant, 3);
    EXPECT_TRUE (atlas.analyzerAids);
    EXPECT_EQ (atlas.cameraOverride, 1);
    EXPECT_TRUE (atlas.performanceGuard);
    EXPECT_EQ (atlas.presentationRevision, 7);
    EXPECT_TRUE (atlas.presentationFlags[9]);

    // Revision 1: every flag off and the provider analyses afresh; revision 4 keeps flags 0..5.
    binding.setPresentationRevision (1);
    EXPECT_EQ (binding.getPresentationFlags(), orvane::ui::AtlasPresentationFlags {});
    EXPECT_EQ (binding.getProvider().getAnalysisCache().previewRevision, 0u);
    EXPECT_EQ (atlas.presentationFlags, orvane::ui::AtlasPresentationFlags {});
    binding.setPresentationRevision (4);

    // Flag 5 is the last one on and flag 6 the first one off.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ (binding.getPresentationFlags()[i], i <= 5) << i;
}

TEST_F (BindingFixture, TheAtlasShowsOnlyForAWavetableOrForgeOscillatorAndAfterARefresh)
{
    binding.attachOrrery (&orrery);
    set ("OSC1_ENGINE_TYPE", 1.0f);
    binding.setAtlasEnabled (true);
    EXPECT_FALSE (orrery.isAtlasShown()) << "enabling alone shows nothing";
    binding.refreshVisibility();
    EXPECT_TRUE (orrery.isAtlasShown());

    // Engines 0 and 2 show the atlas only in forge mode. Each round begins with the atlas visible,
    // from engine 1 or from the previous round's forge mode, so hiding it is a real change both
    // times.
    for (const float engine : { 0.0f, 2.0f })
    {
        SCOPED_TRACE (engine);
        set ("OSC1_ENGINE_TYPE", engine);
        set ("osc1_forge_mode", 0.0f);
        binding.refreshVisibility();
        EXPECT_FALSE (orrery.isAtlasShown());
        EXPECT_FALSE (binding.isAtlasLive());

        set ("osc1_forge_mode", 1.0f);
        binding.refreshVisibility();
        EXPECT_TRUE (orrery.isAtlasShown());
    }

    // Unlike switching on, this needs no refreshVisibility call.
    binding.setAtlasEnabled (false);
    EXPECT_FALSE (orrery.isAtlasShown()) << "switching off hides at once";
}

TEST_F (BindingFixture, PreviewTruthDemotesStaleBrokenAndDerivedStacks)
{
    struct Case
    {
        const char* name;
        std::function<void (WavetableAtlasPreview&)> change;
        // The log names these kinds: 0 is Empty, 1 RealPreview and 2 AnalyticFallback.
        int kind;
        const char* reason;
        std::uint32_t failure;
    };

    // Each row spoils one aspect of an otherwise good preview. An age of 160 ms is still fresh and
    // 161 ms is stale. A missing analysis sets failure 5 but leaves the preview real.
    const Case cases[] = {
        { "captured 160 ms ago", [this] (auto& p) { p.capturedAtMs = now - 160.0; }, 1, "", 0 },
        { "captured 161 ms ago", [this] (auto& p) { p.capturedAtMs = now - 161.0; }, 2, "stalePreview", 6 },
        { "one frame", [] (auto& p) { p.frameCount = 1; p.samples.resize ((size_t) p.samplesPerFrame); }, 2, "invalidRealFrameStack", 1 },
        { "synthesised frames", [] (auto& p) { p.synthetic = true; }, 2, "invalidRealFrameStack", 1 },
        { "derived, no reason", [] (auto& p) { p.kind = 2; p.statusText = {}; }, 2, "analyticFallback", 1 },
        { "kind 0", [] (auto& p) { p.kind = 0; p.sourceLabel = {}; }, 0, "noPreviewData", 1 },
        { "no analysis", [] (auto& p) { p.analysis = {}; }, 1, "", 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f);
        // 20 ms is well within the limit, so only the first two rows, which set their own capture
        // time, test age.
        p.capturedAtMs = now - 20.0;
        // Cleared so that a reason found afterwards was written by the classification.
        p.statusText = {};
        c.change (p);
        binding.classifyPreview (p, true);

        EXPECT_EQ (p.kind, c.kind);
        EXPECT_EQ (p.statusText, c.reason);
        EXPECT_EQ (p.analysis.failureReason, c.failure);
        EXPECT_EQ (p.sourceEngine, 1);
        EXPECT_EQ (p.slot, 1);
        EXPECT_DOUBLE_EQ (p.evaluatedAtMs, now);

        if (c.kind == 2)
        {
            EXPECT_FALSE (p.fresh || p.hasRealFrames || p.hasMorphAxis);
            EXPECT_TRUE (p.isAnalytic);
        }

        // The row that was derived from the start is left out, because these limits are checked
        // only for stacks that were demoted.
        if (c.kind == 2 && juce::String (c.reason) != "analyticFallback")
        {
            EXPECT_LE (p.confidence, 0.58f) << "a demoted stack is trusted less";
            EXPECT_NE (p.selectionState, 2) << "a demoted selection is no longer exact";
        }
    }

    // The preview itself is good, but false says there is none, so its contents must be dropped.
    auto missing = orvane::test::makeRealAtlasPreview (0, 0.8f, 0.8f);
    binding.classifyPreview (missing, false);
    EXPECT_EQ (missing.kind, 0);
    EXPECT_EQ (missing.sourceLabel, "No Preview Data");
    EXPECT_EQ (missing.statusText, "noPreviewData");
    EXPECT_EQ (missing.frameCount, 0);
}

TEST_F (BindingFixture, TheDiagnosticLineIsWrittenOnChangesAndAtMostOnceASecondForRevisions)
{
    orvane::test::CapturingLogger log;
    WavetableAtlasPreview none;
    binding.classifyPreview (none, false);
    // The second call describes the same state and must add no line.
    binding.writeDiagnosticLine (none);
    binding.writeDiagnosticLine (none);
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "[ATLAS][osc=1] truth=Empty source=No Preview Data previewRev=0 tableRev=0 fresh=0 sourceValid=0 "
                             "shellEligible=0 class=Unavailable classConf=0.00 shellWorth=0.00 analysisFail=notRealPreview "
                             "analysisCostMs=0.000 reason=noPreviewData");

    // A derived preview whose revision moves with every refresh, 60 times in a second.
    auto derived = orvane::test::makeAnalyticAtlasPreview();
    // The line break must come out as a space, so that one entry stays on one line.
    derived.sourceLabel = "Scope\ncycle";

    // Sixty steps of 16.7 ms cover one second. Only the preview revision moves, while capture time
    // follows the clock and the preview never turns stale.
    for (int i = 0; i < 60; ++i)
    {
        ++derived.previewRevision;
        derived.identityRevision = 1;
        auto p = derived;
        p.capturedAtMs = now;
        binding.classifyPreview (p, true);
        binding.writeDiagnosticLine (p);
        now += 1000.0 / 60.0;
    }

    // At most three: the earlier Empty line, one for the change to a derived preview, and one more
    // for the moving revision.
    EXPECT_LE (log.lines.size(), 3);
    EXPECT_TRUE (log.lines[1].contains ("truth=AnalyticFallback source=Scope cycle ")) << log.lines[1];
    EXPECT_TRUE (log.lines[1].endsWith (" reason=analyticFallback"));

    // A new reason is written at once.
    auto stale = orvane::test::makeRealAtlasPreview (1, 0.6f, 0.6f);
    stale.capturedAtMs = now - 500.0;
    binding.classifyPreview (stale, true);
    binding.writeDiagnosticLine (stale);
    EXPECT_TRUE (log.lines[log.lines.size() - 1].endsWith ("reason=stalePreview"));
}

TEST_F (BindingFixture, ALiveAtlasReceivesTheOscillatorsClassifiedTable)
{
    orvane::test::CapturingLogger log;
    showOrrery();
    set ("OSC1_ENGINE_TYPE", 1.0f);
    binding.setAtlasEnabled (true);
    binding.refreshVisibility();
    ASSERT_TRUE (binding.isAtlasLive());

    // This preview comes from the processor and not from a test helper stamped with now, so its
    // age is judged against JUCE's running counter instead of the fixed clock.
    binding.nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    binding.refreshAtlasFrame ({});
    const auto& shown = orrery.getAtlasVisualizer().incomingPreview;
    EXPECT_EQ (shown.kind, 1) << shown.statusText;
    EXPECT_EQ (shown.sourceEngine, 1);
    EXPECT_TRUE (shown.fresh && shown.populated);
    EXPECT_GT (shown.frameCount, 1);
    ASSERT_GE (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].startsWith ("[ATLAS][osc=1] truth=RealPreview")) << log.lines[0];

    // The engine and the atlas switch stay as they were; the display mode alone ends the live
    // state.
    orrery.setDisplayMode (1);
    EXPECT_FALSE (binding.isAtlasLive()) << "the virtual-analogue orrery shows no atlas";
}
