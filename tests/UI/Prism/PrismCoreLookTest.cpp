#include "Presets/PresetManager.h"
#include "Presets/PresetTestSupport.h"
#include "Processor/State/UndoHistory.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Prism/MutateTriggerKey.h"
#include "UI/Prism/PrismCoreComponent.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using orvane::test::FakeScheduler;

struct PrismLookFixture : orvane::test::KnobContext
{
    FakeScheduler time;
    std::vector<std::unique_ptr<PrismCoreComponent>> cores;

    PrismCoreComponent& make (int osc)
    {
        auto core = std::make_unique<PrismCoreComponent> (processor, *this, osc);
        core->postDelayed = time.poster();
        core->autoButton.clockMs = [this] { return time.now; };
        const juce::String n ("OSC" + juce::String (osc));
        core->bindWarpParameters (n + "_WARP_AMOUNT", n + "_WARP_MODE");
        core->bindMutateParameters (n + "_MUTATE_AMOUNT", n + "_MUTATE_MODE", n + "_MUTATE_SMF_DENSITY", n + "_MUTATE_SMF_DECAY",
                                    n + "_MUTATE_SMF_GAIN");
        core->setSize (200, 200);
        host.addAndMakeVisible (*core);
        cores.push_back (std::move (core));
        return *cores.back();
    }

    void TearDown() override { cores.clear(); }

    /** How many tables oscillator 1 has been given so far (each render installs a new one). */
    int renders()
    {
        if (const auto table = processor.getOscillatorTableIdentity (1); table != lastTable)
        {
            lastTable = table;
            ++renderCount;
        }

        return renderCount;
    }

    std::shared_ptr<WavetableSet> lastTable;
    int renderCount = 0;

    /** 64-bit hash of a text as the key's Forge source uses it: h = 101 h + c per code point. */
    static juce::String forgeHash (const juce::String& text)
    {
        juce::uint64 h = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            h = h * 101u + (juce::uint64) *p;

        return juce::String ((juce::int64) h);
    }
};
} // namespace

TEST_F (PrismLookFixture, TriggerKeysListEveryMutationInput)
{
    using orvane::test::setPlain;
    setPlain (processor, "OSC2_MUTATE_MODE", 3);
    setPlain (processor, "OSC2_MUTATE_AMOUNT", 0.25f);

    for (const auto* id : { "OSC2_MUTATE_SMF_DENSITY", "OSC2_MUTATE_SMF_DECAY", "OSC2_MUTATE_SMF_GAIN" })
        setPlain (processor, id, 1.0f);

    setPlain (processor, "OSC2_WT_TABLE", 17);
    EXPECT_EQ (makeMutateTriggerKey (parameters, 2, false),
               "osc=2|forge=0|dna=0|mode=3|amt=0.2500000|a=1.0000000|b=1.0000000|c=1.0000000|seed=auto_bootstrap:table:17|table:17");

    // Defaults of a fresh oscillator 1: Wavefold, the shapes' own defaults, table 1.
    EXPECT_EQ (makeMutateTriggerKey (parameters, 1, true),
               "osc=1|forge=0|dna=1|mode=2|amt=0.0000000|a=1.4000000|b=1.3000000|c=1.5000000|seed=auto_bootstrap:table:1|table:1");

    // A stored seed counts only once the oscillator is mutated (outside Forge mode).
    root.setProperty ("OSC1_MUTATE_SEED", (juce::int64) -1234567890123, nullptr);
    EXPECT_TRUE (makeMutateTriggerKey (parameters, 1, false).contains ("|seed=auto_bootstrap:table:1|"));
    root.setProperty ("OSC1_IS_MUTATED", true, nullptr);
    root.setProperty ("OSC1_MUTATE_SRC_TABLE", 9, nullptr);
    EXPECT_TRUE (makeMutateTriggerKey (parameters, 1, false).endsWith ("|seed=-1234567890123|table:9"));

    // Forge mode: the recipe's 64-bit hash as signed text (0 without a Forge document), its own
    // seed property.
    root.removeProperty ("OSC1_FORGE_JSON", nullptr);
    setPlain (processor, "osc1_forge_mode", 1.0f);
    EXPECT_TRUE (makeMutateTriggerKey (parameters, 1, false).endsWith ("|seed=auto_bootstrap:forge:0|forge:0"));

    for (const auto& recipe : { juce::String ("x"), juce::String ("{\"corners\":[1,2,3]}"), juce::String::repeatedString ("recipe ", 40) })
    {
        root.setProperty ("OSC1_FORGE_JSON", recipe, nullptr);
        const auto source = "forge:" + forgeHash (recipe);
        EXPECT_TRUE (makeMutateTriggerKey (parameters, 1, false).endsWith ("|seed=auto_bootstrap:" + source + "|" + source)) << recipe;
    }

    root.setProperty ("OSC1_FORGE_MUTATE_SEED", (juce::int64) 77, nullptr);
    EXPECT_TRUE (makeMutateTriggerKey (parameters, 1, false).contains ("|forge=1|"));
    EXPECT_TRUE (makeMutateTriggerKey (parameters, 1, false).contains ("|seed=77|forge:"));
}

// Auto re-apply on a real processor, on the test's clock: debounced, skipped when nothing
// really changed, 20 ms after AUTO is switched on, with a 360 ms flash; two cores of one
// oscillator (as the mutate page will follow it too) render one edit once.
TEST_F (PrismLookFixture, AutoMutationRendersOnceAfterTheLastChange)
{
    orvane::test::setPlain (processor, "OSC1_WT_TABLE", 3);
    auto& core = make (1);
    core.setPage (1);
    renders();
    renderCount = 0; // counted from here
    ASSERT_EQ (core.buildMutateTriggerKey(), "") << "AUTO off";

    core.autoButton.setToggleState (true, juce::dontSendNotification);
    core.autoButton.onClick();
    EXPECT_TRUE (processor.isAutoMutateEnabled (1));
    EXPECT_TRUE (core.autoButton.isVisible());
    time.advance (19);
    EXPECT_EQ (renders(), 0);
    time.advance (1);
    EXPECT_EQ (renders(), 1) << "20 ms after switching AUTO on";
    EXPECT_TRUE (core.autoButton.isFlashing());
    time.advance (359);
    EXPECT_TRUE (core.autoButton.isFlashing());
    time.advance (1);
    EXPECT_FALSE (core.autoButton.isFlashing());

    // Two edits 50 ms apart: one render, 160 ms after the second.
    core.mutationAmountSlider.setValue (0.4, juce::sendNotificationSync);
    time.advance (50);
    core.mutationAmountSlider.setValue (0.6, juce::sendNotificationSync);
    time.advance (159);
    EXPECT_EQ (renders(), 1);
    time.advance (1);
    EXPECT_EQ (renders(), 2);

    // Changed and changed back: the inputs are those already rendered.
    core.mutationAmountSlider.setValue (0.7, juce::sendNotificationSync);
    core.mutationAmountSlider.setValue (0.6, juce::sendNotificationSync);
    time.advance (500);
    EXPECT_EQ (renders(), 2);

    // A second core of the same oscillator follows the same edit: it renders once in all.
    auto& twin = make (1);
    twin.setPage (1);
    core.mutationAmountSlider.setValue (0.3, juce::sendNotificationSync);
    EXPECT_NEAR (twin.mutationAmountSlider.getValue(), 0.3, 1e-6);
    time.advance (500);
    EXPECT_EQ (renders(), 3);

    // A render that fails (a stored mutation whose source table no longer resolves) installs
    // nothing, shows no flash and keeps the key of the last render: the same inputs as then,
    // once the source resolves again, render nothing.
    const auto renderedKey = processor.getLastAutoMutateKey (1);
    const auto flashedAt = core.autoButton.lastAutoApplyMs;
    ASSERT_EQ (root["OSC1_MUTATE_SRC_TABLE"].toString(), "3");
    root.setProperty ("OSC1_MUTATE_SRC_TABLE", 0, nullptr);
    core.mutationAmountSlider.setValue (0.35, juce::sendNotificationSync);
    core.mutationAmountSlider.setValue (0.3, juce::sendNotificationSync);
    time.advance (500);
    EXPECT_EQ (renders(), 3);
    EXPECT_EQ (core.autoButton.lastAutoApplyMs, flashedAt);
    EXPECT_FALSE (core.autoButton.isFlashing());
    EXPECT_EQ (processor.getLastAutoMutateKey (1), renderedKey);
    root.setProperty ("OSC1_MUTATE_SRC_TABLE", 3, nullptr);
    core.mutationAmountSlider.setValue (0.35, juce::sendNotificationSync);
    core.mutationAmountSlider.setValue (0.3, juce::sendNotificationSync);
    time.advance (500);
    EXPECT_EQ (renders(), 3);

    // The warp page hides AUTO and forgets the key; nothing is scheduled there.
    core.setPage (0);
    EXPECT_FALSE (core.autoButton.isVisible());
    core.warpAmountKnob->setValue (0.5, juce::sendNotificationSync);
    time.advance (500);
    EXPECT_EQ (renders(), 3);
}

TEST_F (PrismLookFixture, ThePreviewShowsTheTransformedCycleAndStaysFinite)
{
    auto& core = make (1);
    core.auditionButton.setToggleState (true, juce::dontSendNotification);
    core.auditionButton.onClick();
    EXPECT_TRUE (core.isAuditionEnabled());

    // Silence: a silent preview, no division by zero.
    core.refreshWavePreview();
    ASSERT_EQ (core.getPreviewBuffer().getNumSamples(), 256);
    EXPECT_EQ (core.getPreviewBuffer().getMagnitude (0, 256), 0.0f);

    // A played note fills the scope with a cycle.
    orvane::test::playHeldNote (processor);

    juce::AudioBuffer<float> cycle;
    processor.copyOscillatorScopeBuffer (1, cycle);
    ASSERT_GT (cycle.getMagnitude (0, 0, cycle.getNumSamples()), 0.01f);

    // Warp amount 0: the cycle itself at peak 0.98 (the last position wraps to the first, as
    // the cycle continues).
    core.warpAmountKnob->setValue (0.0, juce::sendNotificationSync);
    core.refreshWavePreview();
    const auto peak = cycle.getMagnitude (0, 0, 256);

    for (int j = 0; j < 256; ++j)
        ASSERT_NEAR (core.getPreviewBuffer().getSample (0, j), cycle.getSample (0, j < 255 ? j : 0) * 0.98f / peak, 1e-5f) << j;

    core.setPage (1);
    core.mutationAmountSlider.setValue (0.7, juce::sendNotificationSync);

    for (int item = 1; item <= 8; ++item)
    {
        SCOPED_TRACE (item);
        core.mutateDropdown.setSelectedId (item, juce::sendNotificationSync);
        core.refreshWavePreview();
        juce::AudioBuffer<float> first (core.getPreviewBuffer());
        core.refreshWavePreview();

        for (int j = 0; j < 256; ++j)
        {
            ASSERT_TRUE (std::isfinite (first.getSample (0, j)));
            ASSERT_EQ (first.getSample (0, j), core.getPreviewBuffer().getSample (0, j));
        }

        EXPECT_LE (first.getMagnitude (0, 256), 0.98f + 1e-6f);
    }
}

TEST_F (PrismLookFixture, ThePageAndAuditionSurviveAsABoundedUiStateText)
{
    auto& core = make (1);
    const auto undoSteps = processor.getUndoHistory().getNumUndoSteps();
    int writes = 0;

    struct Counter : juce::ValueTree::Listener
    {
        int& writes;
        explicit Counter (int& w) : writes (w) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { writes += id == juce::Identifier ("OSC1_PRISM_UI_JSON"); }
    } counter (writes);
    root.addListener (&counter);

    core.setPage (1);
    time.advance (10);
    core.setPage (0);
    time.advance (10);
    core.setPage (1);
    time.advance (60);
    root.removeListener (&counter);
    EXPECT_EQ (writes, 1) << "three switches within 50 ms write once";

    const auto text = root["OSC1_PRISM_UI_JSON"].toString();
    EXPECT_LT (text.indexOf ("\"aspect\""), text.indexOf ("\"audition\""));
    EXPECT_EQ (juce::JSON::parse (text)["aspect"].toString(), "mutate");
    EXPECT_FALSE ((bool) juce::JSON::parse (text)["audition"]);
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), undoSteps) << "no undo step";

    // A new core restores the page with its own face.
    auto& restored = make (1);
    EXPECT_EQ (restored.getPage(), 1);
    EXPECT_EQ (restored.getFlipPosition(), 1.0f);
    EXPECT_TRUE (restored.mutationAmountSlider.isVisible());

    // Texts that are not a state change nothing.
    const juce::String refused[] { "{\"aspect\": \"Mutate\"}", "[1, 2]", "", "{\"aspect\": \"warp\", \"pad\": \"" + juce::String::repeatedString ("x", 5000) + "\"}",
                                   juce::String::repeatedString ("{\"a\":", 20) + "1" + juce::String::repeatedString ("}", 20) };
    restored.applyUiState (refused[0]);
    EXPECT_EQ (restored.getPage(), 0) << "another case reads as warp";
    restored.setPage (1);

    for (size_t k = 1; k < std::size (refused); ++k)
    {
        restored.applyUiState (refused[k]);
        EXPECT_EQ (restored.getPage(), 1) << k;
    }

    // Audition restored through the state tree, as a preset or a host restore writes it.
    for (int i = 0; i < 20; ++i)
        restored.timerCallback(); // the turn to the MUTATE face ends
    root.setProperty ("OSC1_PRISM_UI_JSON", "{\"aspect\": \"warp\", \"audition\": true}", nullptr);
    EXPECT_EQ (restored.getPage(), 0);
    EXPECT_EQ (restored.getFlipPosition(), 0.0f);
    EXPECT_TRUE (restored.isAuditionEnabled());
    EXPECT_TRUE (restored.mandala->isVisible());
    EXPECT_EQ (restored.mandala->getAlpha(), 1.0f);
}

// A preset saved with the MUTATE page and loaded through the preset manager over the WARP page
// turns the open core to MUTATE with its own face, and back.
TEST (PrismCoreUiState, APresetLoadedThroughThePresetManagerRestoresThePageWithItsFace)
{
    struct Context final : orvane::test::KnobContext
    {
        void TestBody() override {}
    };

    orvane::test::PresetSandbox box;
    auto context = std::make_unique<Context>();
    auto& processor = context->processor;
    auto& presets = processor.getPresetManager();
    const auto settle = [&] {
        ASSERT_TRUE (orvane::test::pumpMessagesUntil ([&] {
            return ! presets.getIndex().hasScanThread() && ! processor.isStateLoadGuardRaised()
                   && ! processor.getUndoHistory().isCommitPending();
        }));
    };
    const auto recordNamed = [&] (const juce::String& name) {
        for (const auto& r : presets.getIndex().getPresets())
            if (r.name == name)
                return r;

        return orvane::PresetInfo();
    };

    FakeScheduler time;
    auto core = std::make_unique<PrismCoreComponent> (processor, *context, 1);
    core->postDelayed = time.poster();
    core->setSize (200, 200);
    context->host.addAndMakeVisible (*core);
    settle();

    for (const auto* name : { "Mutate Face", "Warp Face" })
    {
        core->setPage (juce::String (name) == "Mutate Face" ? 1 : 0);
        time.advance (100);
        PresetManager::SaveResult saved;
        presets.saveNewPreset (name, [&] (const auto& r) { saved = r; });
        ASSERT_EQ (saved.status, PresetManager::SaveResult::Saved) << saved.message;
        settle();
    }

    for (int page : { 1, 0, 1 })
    {
        for (int i = 0; i < 20; ++i)
            core->timerCallback(); // any turn has ended: the face shows the page before the load

        juce::String error;
        ASSERT_TRUE (presets.loadPreset (recordNamed (page == 1 ? "Mutate Face" : "Warp Face"), orvane::ABSlot::A, &error)) << error;
        EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&] { return core->getPage() == page; })) << page;
        EXPECT_EQ (core->getFlipPosition(), (float) page);
        EXPECT_FALSE (core->isFlipAnimating());
        EXPECT_EQ (core->mutationAmountSlider.isVisible(), page == 1);
        settle();
    }

    core.reset();
}

// The corner badges by id: molecule, star, eye, text; accent only for DNA when on.
TEST_F (PrismLookFixture, CornerBadgesDrawTheirIconByIdAndPage)
{
    PrismCoreLookAndFeel lf;
    lf.setSkin (getDefaultSkin().palette, resolveSkinColourScheme (getDefaultSkin()));
    juce::ToggleButton button;
    button.setLookAndFeel (&lf);
    button.setSize (22, 22);
    const auto draw = [&] (const char* id, bool on, const juce::String& text = {}) {
        button.setComponentID (id);
        button.setButtonText (text);
        button.setToggleState (on, juce::dontSendNotification);
        return orvane::test::renderComponent (button, juce::Colours::transparentBlack);
    };

    const auto star = draw ("PrismCore.Reforge", false);
    EXPECT_GT (orvane::test::peakChromaNear (star, { 11.0f, 11.0f }, 1), 120) << "an amber star at the centre";
    const auto molecule = draw ("PrismCore.RerollDNA", false, "ignored");
    EXPECT_TRUE (orvane::test::sameImage (molecule, draw ("PrismCore.RerollDNA", false))) << "the molecule, whatever the text";
    EXPECT_FALSE (orvane::test::sameImage (molecule, star));

    // DNA: the accent fill only while on, and lilac text.
    const auto dnaOff = draw ("PrismCore.DNAFluxToggle", false, "DNA"), dnaOn = draw ("PrismCore.DNAFluxToggle", true, "DNA");
    EXPECT_NE (dnaOff.getPixelAt (4, 11), dnaOn.getPixelAt (4, 11));

    // The eye is cyan on the WARP page, orange on MUTATE.
    const auto eyeWarp = draw ("PrismCore.Audition", true);
    lf.mutatePage = 1;
    const auto eyeMutate = draw ("PrismCore.Audition", true);
    const auto hueAt = [] (const juce::Image& image) { return orvane::test::mostDifferentPixel (image, { 8, 8, 6, 6 }, juce::Colour (0xff0e1218)); };
    EXPECT_GT (hueAt (eyeWarp).getBlue(), hueAt (eyeWarp).getRed());
    EXPECT_GT (hueAt (eyeMutate).getRed(), hueAt (eyeMutate).getBlue());

    // Tiny or empty buttons draw nothing that throws; the knob is the flat one of the page.
    button.setSize (2, 2);
    draw ("PrismCore.Quality", true, "HQ");
    button.setLookAndFeel (nullptr);

    juce::Slider knob;
    knob.setLookAndFeel (&lf);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setSize (28, 28);
    const auto brown = orvane::test::renderComponent (knob, juce::Colours::black);
    lf.mutatePage = 0;
    const auto blue = orvane::test::renderComponent (knob, juce::Colours::black);
    EXPECT_GT (brown.getPixelAt (8, 14).getRed(), brown.getPixelAt (8, 14).getBlue());
    EXPECT_GT (blue.getPixelAt (8, 14).getBlue(), blue.getPixelAt (8, 14).getRed());
    knob.setLookAndFeel (nullptr);
}
