/*
 * Drives a whole Forge page through its controls and callbacks and checks layout, opening
 * document, recipe choice, mutation, preview, refresh throttling, wavetable link, note locks,
 * timers and skin colours. Two counters carry much of the evidence: the render count rises when
 * corners are rendered again, while the blend serial rises on each new blend of them. Tests that
 * edit the page usually call settle() before they read either counter or a snapshot. Time is under
 * test control: now is advanced by hand, and postponed steps collect in delayed as a wait paired
 * with a callback, to be run by the test.
 */
#include "ForgePageFixture.h"

#include "Forge/ForgeRecipes.h"
#include "Forge/ForgeSnapshotRender.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/FxChainStateTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Forge/ForgePagePalette.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using orvane::test::plainOf;
using orvane::test::pumpMessagesUntil;
using orvane::test::setPlain;

using ForgePage = ForgePageFixture;

// Returns the largest absolute gap between channel 0 of a and the samples at b, over the first n
// samples. Both must hold at least n samples; with n at 0 the result is 0.
float maxDifference (const juce::AudioBuffer<float>& a, const float* b, int n)
{
    float worst = 0.0f;

    for (int i = 0; i < n; ++i)
        worst = std::max (worst, std::abs (a.getSample (0, i) - b[i]));

    return worst;
}
} // namespace

TEST_F (ForgePage, LaysOutItsThreeColumnsAtTheReferenceSize)
{
    // The three columns touch each other: 10 + 245 = 255 and 255 + 490 = 745, so the middle one is
    // as wide as both outer ones together.
    EXPECT_EQ (page->parentDnaBankGroup.getBounds(), juce::Rectangle<int> (10, 10, 245, 680));
    EXPECT_EQ (page->incubatorGroup.getBounds(), juce::Rectangle<int> (255, 10, 490, 680));
    EXPECT_EQ (page->dnaInspectorGroup.getBounds(), juce::Rectangle<int> (745, 10, 245, 680));
    EXPECT_EQ (page->zRail->getBounds(), juce::Rectangle<int> (274, 647, 452, 32));
    EXPECT_EQ (page->xyPad->getBounds(), juce::Rectangle<int> (270, 45, 460, 591));
    EXPECT_EQ (page->visualizerSlot->getBounds(), juce::Rectangle<int> (760, 45, 215, 107));
    EXPECT_EQ (page->resetButton.getBounds(), juce::Rectangle<int> (840, 648, 42, 24));
    EXPECT_EQ (page->sendButton.getBounds(), juce::Rectangle<int> (888, 640, 87, 40));
    EXPECT_EQ (page->sendStatusLabel.getBounds(), juce::Rectangle<int> (762, 642, 72, 36));
    EXPECT_EQ (page->mutateAllButton.getBounds(), juce::Rectangle<int> (25, 640, 215, 40));
    EXPECT_EQ (page->mutationAmountLabel.getBounds(), juce::Rectangle<int> (25, 595, 120, 30));
    EXPECT_EQ (page->mutationAmountSlider.getBounds(), juce::Rectangle<int> (145, 595, 95, 30));

    // The four cells share the 550 pixels between y 45 and the mutation row at 595. A quarter is
    // 137.5, so the upper two take 137 and the lower two 138, which leaves no gap.
    const juce::Rectangle<int> cells[] { { 25, 45, 215, 137 }, { 25, 182, 215, 137 }, { 25, 319, 215, 138 }, { 25, 457, 215, 138 } };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (page->cornerCellBounds[i], cells[i]);
        // The mandala is a square at the left of its cell, limited by the cell's height: 137
        // pixels wide in the upper cells, 138 in the lower. The recipe chooser starts 5 pixels to
        // its right, at 25 + 137 + 5 = 167.
        EXPECT_EQ (page->cornerVisualizers[i]->getBounds(), cells[i].withWidth (std::min (215, cells[i].getHeight())));
    }

    EXPECT_EQ (page->cornerRecipeChoosers[0]->getBounds(), juce::Rectangle<int> (167, 50, 68, 127));
    EXPECT_EQ (page->finishChooser.getBounds(), juce::Rectangle<int> (828, 563, 118, 22));
    EXPECT_EQ (page->osc1Toggle.getBounds(), juce::Rectangle<int> (788, 524, 74, 21));
    EXPECT_EQ (page->osc2Toggle.getBounds(), juce::Rectangle<int> (872, 524, 74, 21));
    // The inspector's right-hand buttons end on one edge: 891 + 84, 917 + 58 and, for the send
    // button, 888 + 87 all give 975.
    EXPECT_EQ (page->exportButton.getBounds(), juce::Rectangle<int> (891, 474, 84, 31));
    EXPECT_EQ (page->loadButton.getBounds(), juce::Rectangle<int> (917, 428, 58, 28));
    EXPECT_EQ (page->saveButton.getBounds(), juce::Rectangle<int> (855, 428, 58, 28));

    // The inspector viewport moves down by 41 when the sub-preset chooser shows.
    EXPECT_EQ (page->inspectorViewport.getBounds(), juce::Rectangle<int> (760, 167, 215, 260));
    // Showing a child does not lay out its parent, so resized() is called by hand. The viewport
    // keeps its bottom edge: 167 + 260 and 208 + 219 are both 427, so the chooser's room is taken
    // from the height.
    page->subPresetChooser.setVisible (true);
    page->resized();
    EXPECT_EQ (page->subPresetChooser.getBounds(), juce::Rectangle<int> (760, 167, 215, 26));
    EXPECT_EQ (page->inspectorViewport.getBounds(), juce::Rectangle<int> (760, 208, 215, 219));

    // The editor gives the page 1060 x 670 at every scale (scale 2 is a transform of it).
    page->setSize (1060, 670);
    // The slot is half as high as it is wide, rounded down: 215 gives 107 and 230 gives 115.
    EXPECT_EQ (page->visualizerSlot->getBounds(), juce::Rectangle<int> (805, 45, 230, 115));
    EXPECT_EQ (page->zRail->getBounds(), juce::Rectangle<int> (289, 617, 482, 32));

    // The sub-preset chooser is still visible here, so the wider layout is checked with it in
    // place. getChildren() also returns hidden children, whose bounds must fit as well.
    for (auto* c : page->getChildren())
        EXPECT_TRUE (page->getLocalBounds().contains (c->getBounds())) << c->getName();

    // Degenerate pages: nothing negative.
    for (const auto size : { juce::Point<int> (20, 20), juce::Point<int> (0, 0) })
    {
        page->setSize (size.x, size.y);

        for (auto* c : page->getChildren())
            EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0) << size.x;
    }

    // At 20 x 20 the 10 pixel margin on each side uses up the page, so the bank must come out
    // empty. The size is set again because the loop ended on 0 x 0.
    page->setSize (20, 20);
    EXPECT_TRUE (page->parentDnaBankGroup.getBounds().isEmpty());
}

TEST_F (ForgePage, ItsRecipeBookAndFreshStateAreThePagesOwn)
{
    // The order matters as much as the names: a chooser's item id is the book index plus one, so
    // "Metallic Bell" at index 4 is id 5 and "Genesis Engine" at index 20 is id 21. Other tests
    // here choose recipes by these ids.
    const char* book[] { "Classic Saw", "Digital Aggression", "Gritty PWM", "Vowel Morph", "Metallic Bell", "FM Growl",
                         "Harmonic Manifold Engine", "Harmonic Drone", "Pulse Width Detune", "Glassy Pad", "Dirty Sub",
                         "Buzzy Reed", "Aetheric Glass", "Crystalline Formant", "Fractal FM", "Phase Scatter",
                         "Granular Hybrid", "Spectral Modal", "Chaos Core", "Spectral Lattice Resonator", "Genesis Engine",
                         "AION Morphogenetic Field", "Bioformant Tensor Organism" };
    // Stops the test on a size mismatch, since the loop below indexes the page's book by the
    // expected count.
    ASSERT_EQ (page->getRecipeBook().size(), std::size (book));

    for (size_t i = 0; i < std::size (book); ++i)
    {
        EXPECT_EQ (page->getRecipeBook()[i].name, juce::String (book[i]));
        EXPECT_EQ (page->cornerRecipeChoosers[0]->getItemText ((int) i), juce::String (book[i]));
        EXPECT_EQ (page->cornerRecipeChoosers[0]->getItemId ((int) i), (int) i + 1);
    }

    // A new processor starts on the init sound: the page opens on its Forge document, "Init"
    // with four "Classic Saw" parents at their generator's defaults, as after "Initialize Preset".
    const auto snapshot = page->captureSnapshot();
    const auto defaults = createForgeGenerator ("Classic Saw")->getParameterSnapshot();

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (snapshot.corners[i].recipe, juce::String ("Classic Saw"));
        EXPECT_EQ (page->cornerRecipeChoosers[i]->getSelectedId(), page->getCornerRecipeId ((int) i));
        // Tweaks are compared by position, so the count must match first and the ids must come in
        // the generator's own order.
        ASSERT_EQ (snapshot.corners[i].tweaks.size(), defaults.size());

        for (size_t k = 0; k < defaults.size(); ++k)
        {
            EXPECT_EQ (snapshot.corners[i].tweaks[k].id, defaults[k].id);
            EXPECT_FLOAT_EQ (snapshot.corners[i].tweaks[k].value, defaults[k].value);
        }
    }

    EXPECT_EQ (snapshot.presetName, juce::String ("Init"));
    EXPECT_FLOAT_EQ (snapshot.xyPadX, 0.5f);
    EXPECT_FLOAT_EQ (snapshot.xyPadY, 0.5f);
    EXPECT_EQ (snapshot.finishMode, ForgeFinishMode::standard);
    EXPECT_FLOAT_EQ (snapshot.zStart, 0.0f);
    EXPECT_FLOAT_EQ (snapshot.zEnd, 1.0f);
    EXPECT_FLOAT_EQ (page->getZPreview(), 0.5f);
    EXPECT_EQ (page->getSelectedCorner(), 0);
    EXPECT_EQ (page->finishChooser.getText(), juce::String ("STANDARD"));
    EXPECT_FLOAT_EQ ((float) page->mutationAmountSlider.getValue(), 0.25f);
    // Both oscillators start ticked; the test with write armed relies on this when it expects two
    // locks.
    EXPECT_TRUE (page->osc1Toggle.getToggleState() && page->osc2Toggle.getToggleState());
    EXPECT_FALSE (page->subPresetChooser.isVisible());
    EXPECT_GT (page->getBlendSerial(), 0u) << "a fresh page shows its preview";
    // Equal serials show that the slot holds the latest blend and not an earlier one.
    EXPECT_EQ (page->visualizerSlot->getFrameSerial(), page->getBlendSerial());
}

TEST_F (ForgePage, ARecipeChoiceRebuildsOnlyItsCornerAndSelectsIt)
{
    // The generator's address tells whether a corner was rebuilt: it must stay the same for corner
    // 0 and change for corner 2.
    const auto* before0 = page->getCornerGenerator (0);
    const auto* before2 = page->getCornerGenerator (2);
    const auto renders = page->getRenderCount();

    chooseRecipe (2, 5);
    EXPECT_EQ (page->getSelectedCorner(), 2);
    EXPECT_EQ (page->getCornerGenerator (0), before0);
    EXPECT_NE (page->getCornerGenerator (2), before2);
    EXPECT_EQ (page->captureSnapshot().corners[2].recipe, juce::String ("Metallic Bell"));
    EXPECT_EQ (page->getRenderCount(), renders + 1);

    // Choosing the recipe a corner already has only selects it.
    const auto* now2 = page->getCornerGenerator (2);
    // Corner 0 already has recipe 1, so this only moves the selection away. Without it, the next
    // call could not show that choosing corner 2's present recipe selects that corner again.
    chooseRecipe (0, 1);
    chooseRecipe (2, 5);
    EXPECT_EQ (page->getCornerGenerator (2), now2);
    EXPECT_EQ (page->getSelectedCorner(), 2);

    // A click on a corner's mandala selects it.
    page->cornerVisualizers[3]->onMouseDown();
    EXPECT_EQ (page->getSelectedCorner(), 3);
}

TEST_F (ForgePage, MutateAllMovesEveryCornerByTheAmountAndZeroRestoresTheDefaults)
{
    const auto defaults = page->captureSnapshot();
    // The slider is set silently, so the handler has to take the amount from it when the button is
    // clicked.
    page->mutationAmountSlider.setValue (0.9, juce::dontSendNotification);
    page->mutateAllButton.onClick();
    settle();
    const auto mutated = page->captureSnapshot();

    for (size_t i = 0; i < 4; ++i)
    {
        // One changed tweak per corner is enough; the test does not ask for all of them to move.
        bool moved = false;

        for (size_t k = 0; k < mutated.corners[i].tweaks.size(); ++k)
            moved = moved || mutated.corners[i].tweaks[k].value != defaults.corners[i].tweaks[k].value;

        EXPECT_TRUE (moved) << "corner " << i;
    }

    // The corners still carry the 0.9 mutation here, yet an amount of 0 must give the defaults.
    // Mutation therefore starts from the recipe's defaults and does not build on the current
    // values.
    page->mutationAmountSlider.setValue (0.0, juce::dontSendNotification);
    page->mutateAllButton.onClick();
    settle();
    const auto restored = page->captureSnapshot();

    for (size_t i = 0; i < 4; ++i)
        for (size_t k = 0; k < restored.corners[i].tweaks.size(); ++k)
            EXPECT_FLOAT_EQ (restored.corners[i].tweaks[k].value, defaults.corners[i].tweaks[k].value) << i << " " << k;
}

TEST_F (ForgePage, APuckMoveOnlyBlendsAndThePreviewIsTheEnginesRenderOfTheSnapshot)
{
    page->finishChooser.setSelectedId (1, juce::sendNotificationSync); // RAW: no carried gain
    // With start and end both at 0.3 the window has no width, so the preview's place inside it
    // cannot matter: 0.3 + 0 * 0.5 is still 0.3.
    page->setZRange (0.3f, 0.3f);
    page->requestPreviewRefresh();
    settle();
    const auto renders = page->getRenderCount();
    const auto serial = page->getBlendSerial();
    // A copy of its own is needed, since the page's buffer could be written again before the
    // comparison.
    juce::AudioBuffer<float> corner1;
    corner1.makeCopyOf (page->getCornerPreview (1));

    // Sets the puck and then calls the callback, as a drag would. There is no settle() before the
    // checks, so the blend has to happen inside this call.
    page->xyPad->x = 0.8f;
    page->xyPad->y = 0.25f;
    page->xyPad->onPositionChanged();
    EXPECT_EQ (page->getRenderCount(), renders);
    EXPECT_EQ (page->getBlendSerial(), serial + 1);
    // An exact 0 is asked for because a puck move must leave the corner buffers untouched, not
    // merely close.
    EXPECT_EQ (maxDifference (page->getCornerPreview (1), corner1.getReadPointer (0), 2048), 0.0f);

    // The first pass selects the finish that is already set, which a combo box does not report as
    // a change; the second pass switches to another finish.
    for (const int finish : { 1, 3 })
    {
        page->finishChooser.setSelectedId (finish, juce::sendNotificationSync); // a finish change resets the gain
        settle();
        // The corners are at their recipes' defaults, which the engine builds from the names alone
        // (a recipe tree whose children share parameter ids does not take its own snapshot back).
        auto snapshot = page->captureSnapshot();

        for (auto& corner : snapshot.corners)
            corner.tweaks.clear();

        const auto engine = renderForgeSnapshotFrames (snapshot, 1, 0);
        // The comparison below reads 2048 samples through a raw pointer, so a shorter result has
        // to end the test here.
        ASSERT_EQ (engine.getNumSamples(), 2048);
        EXPECT_LT (maxDifference (page->getBlendedPreview(), engine.getReadPointer (0), 2048), 1.0e-5f) << finish;
        // Two silent buffers would also match, so the blend must be audibly above zero.
        EXPECT_GT (page->getBlendedPreview().getMagnitude (0, 0, 2048), 0.01f);
    }
}

TEST_F (ForgePage, AHeavyRecipeHoldsRefreshesBackAndAlwaysEndsOnTheLastEdit)
{
    chooseRecipe (0, 21); // Genesis Engine
    // Drops whatever the recipe change postponed, so that delayed[0] below is the first step this
    // test causes.
    delayed.clear();
    EXPECT_TRUE (page->cornerVisualizers[0]->isPushThrottled());
    EXPECT_FALSE (page->cornerVisualizers[1]->isPushThrottled());

    // A whole second is far beyond the 40 ms spacing, so this refresh renders at once and becomes
    // the time from which the next ones are measured.
    now += 1000;
    page->requestPreviewRefresh();
    settle();
    const auto renders = page->getRenderCount();

    // Only 10 ms have passed since the last refresh let through, so this one waits for the
    // remaining 40 - 10 = 30 ms.
    now += 10;
    page->setZRange (0.2f, 0.6f);
    page->requestPreviewRefresh();
    settle();
    EXPECT_EQ (page->getRenderCount(), renders) << "held back";
    ASSERT_EQ (delayed.size(), 1u);
    EXPECT_EQ (delayed[0].first, 30) << "at the last let-through time + 40 ms";

    // At 15 ms a step is already pending, so a further request joins it and adds no second one.
    now += 5;
    page->requestPreviewRefresh();
    settle();
    EXPECT_EQ (delayed.size(), 1u) << "one trailing refresh";

    // 10 + 5 + 25 reaches the 40 ms at which the step is due. Running it renders once, for both
    // requests that were held back.
    now += 25;
    delayed[0].second();
    EXPECT_EQ (page->getRenderCount(), renders + 1);
    EXPECT_FALSE (page->isTrailingRefreshPending());

    // A trailing step overtaken by a rendered refresh does nothing.
    now += 10;
    // Again 10 ms after a render, so a second step is postponed. The list keeps the one already
    // run, hence a size of 2.
    page->requestPreviewRefresh();
    settle();
    ASSERT_EQ (delayed.size(), 2u);
    // The wait is over by now, so this request renders directly while the postponed step is still
    // in the list.
    now += 100;
    page->requestPreviewRefresh();
    settle();
    EXPECT_EQ (page->getRenderCount(), renders + 2);
    delayed[1].second();
    EXPECT_EQ (page->getRenderCount(), renders + 2);
}

TEST_F (ForgePage, LinkWtMovesTheTickedOscillatorsPositionsInOneGesturePerScrub)
{
    // Counts gesture starts and ends and ignores value changes. It listens to OSC1 alone, and must
    // be removed before the test returns because the processor outlives this local object.
    struct Counter final : juce::AudioProcessorParameter::Listener
    {
        int begun = 0, ended = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    } counter;

    auto* osc1 = processor.getValueTreeState().getParameter ("OSC1_WT_POSITION");
    auto* osc2 = processor.getValueTreeState().getParameter ("OSC2_WT_POSITION");
    osc1->addListener (&counter);
    const auto osc2Before = osc2->getValue();
    // Unticking OSC2 should keep the scrub away from it, which the unchanged value below confirms.
    page->osc2Toggle.setToggleState (false, juce::dontSendNotification);

    using Rail = ForgeZDomainRail;
    page->onZPreviewGesture (0.5f, Rail::previewBegin);
    page->onZPreviewGesture (0.6f, Rail::previewChange);
    page->onZPreviewGesture (0.7f, Rail::previewChange);
    page->onZPreviewGesture (0.7f, Rail::previewEnd);
    EXPECT_NEAR (osc1->getValue(), 0.7f, 1.0e-6f);
    EXPECT_FLOAT_EQ (osc2->getValue(), osc2Before);
    // Four callbacks make one gesture: begin opens it, the changes move the value inside it and
    // end closes it, so a host sees a single automation move.
    EXPECT_EQ (counter.begun, 1);
    EXPECT_EQ (counter.ended, 1);

    // LINK WT off: the scrub only re-renders the page.
    const auto link = page->zRail->getLinkArea().getCentre();
    // The link is switched off by a click on the rail, and the test stops if that fails, since the
    // scrub below would then move the parameter.
    page->zRail->mouseDown (orvane::test::mouseEvent (*page->zRail, link, orvane::test::leftButton, link));
    ASSERT_FALSE (page->zRail->isLinkEnabled());
    page->onZPreviewGesture (0.2f, Rail::previewBegin);
    page->onZPreviewGesture (0.2f, Rail::previewChange);
    page->onZPreviewGesture (0.2f, Rail::previewEnd);
    EXPECT_NEAR (osc1->getValue(), 0.7f, 1.0e-6f);
    EXPECT_FLOAT_EQ (page->getZPreview(), 0.2f);

    // Switching it on moves the position to the rail's preview at once, in a gesture of its own.
    page->onLinkToggled (true);
    EXPECT_NEAR (osc1->getValue(), page->zRail->getPreviewPosition(), 1.0e-6f);
    // The count goes from 1 to 2, so the scrub with the link off opened no gesture.
    EXPECT_EQ (counter.begun, 2);
    osc1->removeListener (&counter);
}

TEST_F (ForgePage, AScrubWithWriteArmedIsOneLockWriteAndOneUndoStep)
{
    NoteDnaInteractionService service (processor, &host);
    service.toggleWrite();
    service.setSelectedNote (60);
    // Starts well away from the scrub's 0.5 to 0.8, so a write to the parameter could not go
    // unnoticed.
    setPlain (processor, "OSC1_WT_POSITION", 0.1f);
    const auto before = plainOf (processor, "OSC1_WT_POSITION");
    // Counted after the parameter was set, so a step from that edit cannot be mistaken for the
    // scrub's.
    const auto steps = processor.getUndoHistory().getNumUndoSteps();

    using Rail = ForgeZDomainRail;
    page->onZPreviewGesture (0.5f, Rail::previewBegin);
    page->onZPreviewGesture (0.6f, Rail::previewChange);
    page->onZPreviewGesture (0.8f, Rail::previewChange);
    page->onZPreviewGesture (0.8f, Rail::previewEnd);

    EXPECT_EQ (plainOf (processor, "OSC1_WT_POSITION"), before) << "the parameter stays";
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);
    int locks = 0;

    // Both oscillators are ticked, so one lock each is expected on note 60. The two changes of the
    // scrub must not leave a lock apiece.
    for (const auto& lock : processor.getNoteDnaAuthoring().getNoteLocks (60))
        locks += lock.known && (lock.targetText == "OSC1_WT_POSITION" || lock.targetText == "OSC2_WT_POSITION") ? 1 : 0;

    EXPECT_EQ (locks, 2);

    // Armed, switching LINK WT on writes nothing.
    page->onLinkToggled (true);
    EXPECT_EQ (plainOf (processor, "OSC1_WT_POSITION"), before);
}

TEST_F (ForgePage, AHiddenPageStopsItsAnimationTimers)
{
    // The atlas is told that it is showing even while the page is hidden, so its timer has to stop
    // because of the page's own visibility change.
    page->visualizerSlot->getAtlas().showingTest = [] { return true; };
    page->setVisible (false);

    for (auto& v : page->cornerVisualizers)
        EXPECT_FALSE (v->isTimerRunning());

    EXPECT_FALSE (page->xyPad->mandala->isTimerRunning());
    EXPECT_FALSE (page->visualizerSlot->getAtlas().isAnimationTimerRunning());

    page->setVisible (true);

    // Ornaments: at most 30 frames a second, whatever the recipe.
    for (auto& v : page->cornerVisualizers)
        EXPECT_EQ (v->getTimerInterval(), MandalaVisualizer::frameIntervalMs);

    EXPECT_TRUE (page->visualizerSlot->getAtlas().isAnimationTimerRunning());
}

TEST_F (ForgePage, TheLightSkinsTogglesAndNameFieldTakeThePalettesTexts)
{
    const auto light = lightSkinScheme();
    // Without a light scheme the checks below would not exercise the light branch, so the test
    // ends here.
    ASSERT_TRUE (light.isLightScheme());
    page->applySkinPalette (light);
    const auto palette = makeForgePagePalette (light);
    EXPECT_EQ (page->lastPuckToggle.findColour (juce::ToggleButton::textColourId), palette.text);
    EXPECT_EQ (page->presetNameEditor.findColour (juce::TextEditor::backgroundColourId), palette.controlFill);

    // Going back must remove the colours, not overwrite them, so that the look-and-feel decides
    // again. Applying the light skin first is what gives this step something to remove.
    page->applySkinPalette (makeDefaultSkinColourScheme());
    EXPECT_FALSE (page->lastPuckToggle.isColourSpecified (juce::ToggleButton::textColourId));
    EXPECT_FALSE (page->presetNameEditor.isColourSpecified (juce::TextEditor::backgroundColourId));
}
