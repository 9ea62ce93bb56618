#include "UI/FX/RorizorozPanel.h"

#include "UI/FX/FXBayCard.h"

#include "FX/RorizorozStateTrees.h"
#include "Support/MessagePump.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/RorizorozDelayPanel.h"
#include "UI/FX/RorizorozOrvaneEQPanel.h"
#include "UI/FX/RorizorozRackTypes.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Modulation/ModulatableKnob.h"

namespace
{
using Rorizoroz::RorizorozPanel;

struct FocusFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    RorizorozPanel& page = dynamic_cast<RD_Panel2&> (*shell.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();

    FocusFixture() { page.setSize (1170, 600); }

    float plain (const juce::String& id)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : -1.0f;
    }

    juce::ValueTree ui() { return processor.getValueTreeState().state.getChildWithName (rorizoroz::uiType); }
};

// Focusing never undoes an edit: the module's values a moment ago are the ones it shows and the
// fixed-chain parameters take when it is focused, each Delay its own.
TEST_F (FocusFixture, FocusKeepsEveryDelaysOwnValues)
{
    auto* first = page.addModuleToChain (2, 0);
    auto* second = page.addModuleToChain (2, 1);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    auto& firstTime = dynamic_cast<Rorizoroz::RorizorozDelayPanel&> (*first->getPanel()).getKnob (Rorizoroz::RorizorozDelayPanel::timeKnob);
    auto& secondTime = dynamic_cast<Rorizoroz::RorizorozDelayPanel&> (*second->getPanel()).getKnob (Rorizoroz::RorizorozDelayPanel::timeKnob);
    ASSERT_NE (firstTime.getParameterId(), secondTime.getParameterId());

    firstTime.setValue (0.8 * firstTime.getMaximum() + 0.2 * firstTime.getMinimum(), juce::sendNotificationSync);
    secondTime.setValue (0.3 * secondTime.getMaximum() + 0.7 * secondTime.getMinimum(), juce::sendNotificationSync);
    const auto firstValue = (float) firstTime.getValue(), secondValue = (float) secondTime.getValue();
    ASSERT_NE (firstValue, secondValue);

    page.focusModule (first);
    EXPECT_NEAR (plain (firstTime.getParameterId()), firstValue, 1.0e-3f);
    EXPECT_NEAR (firstTime.getValue(), firstValue, 1.0e-3);
    EXPECT_NEAR (plain ("DELAY_TIME"), firstValue, 1.0e-3f) << "the focused Delay's value, not an older one";

    page.focusModule (second);
    EXPECT_EQ (page.getFocusedModule(), second);
    EXPECT_NEAR (plain (secondTime.getParameterId()), secondValue, 1.0e-3f);
    EXPECT_NEAR (plain (firstTime.getParameterId()), firstValue, 1.0e-3f);
    EXPECT_NEAR (plain ("DELAY_TIME"), secondValue, 1.0e-3f);
    page.returnToOverview();
    page.finishFocusTransition();
}

TEST_F (FocusFixture, WhileFocusedTheRackRefusesEditsAndRemovingTheFocusedModuleLeavesAtOnce)
{
    auto* delay = page.addModuleToChain (2, 0);
    auto* eq = page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 1);
    ASSERT_NE (eq, nullptr);
    page.focusModule (delay);

    EXPECT_EQ ((int) ui()[rorizoroz::focusedIndexProperty], 0);
    EXPECT_TRUE ((bool) ui().getChild (0)["expanded"]);
    EXPECT_FALSE ((bool) ui().getChild (1)["expanded"]);

    // A card of another type neither adds on a click nor takes a drop.
    for (auto& card : page.getBayCards())
        if (card->moduleType == 3)
        {
            EXPECT_EQ (card->getTooltip(), "Reverb unavailable while focused");
            orvane::test::click (*card);
        }

    const juce::Point<int> over = page.getChainViewport().getBounds().getCentre();
    page.itemDropped ({ juce::var (juce::String (RorizorozPanel::moduleDragPrefix) + "Reverb"), nullptr, over });
    EXPECT_EQ (page.getModules().size(), 2);
    EXPECT_EQ (page.getFocusedModule(), delay);

    // Nor does a module's grip start a reorder: dropped at the chain's start once the overview
    // is back, the EQ stays second.
    const juce::Point<int> chainStart (page.getChainViewport().getX() + 2, over.y);
    page.beginReorderDrag (eq);
    page.itemDropped ({ juce::var (juce::String (RorizorozPanel::reorderDragPrefix)), nullptr, chainStart });
    page.returnToOverview();
    page.finishFocusTransition();
    page.finishReorderDrop (chainStart);
    EXPECT_EQ (page.getModules()[1], eq);
    page.focusModule (delay);

    // The focused module removed: back to the overview, no transition.
    page.removeModuleFromChain (delay);
    EXPECT_EQ (page.getFocusedModule(), nullptr);
    EXPECT_EQ (page.getTransitionImage(), nullptr);
    EXPECT_EQ ((int) ui()[rorizoroz::focusedIndexProperty], -1);
    EXPECT_TRUE (page.getModules()[0]->isVisible());

    // The ORVANE EQ focused shows its expanded card once, and keeps Remove.
    page.focusModule (page.getModules()[0]);
    auto* panel = dynamic_cast<Rorizoroz::RorizorozOrvaneEQPanel*> (page.getModules()[0]->getPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isExpanded());
    EXPECT_TRUE (panel->getRemoveButton().isVisible());
    EXPECT_TRUE (panel->getOutputKnob().isVisible());
    EXPECT_EQ (panel->getWidth(), juce::jlimit (839, 1040, page.getChainViewport().getWidth() - 20));
    page.finishFocusTransition();
}

// The transition's late end holds only a safe pointer to the page: deleting the editor with a
// transition pending and then running the message loop past its end is harmless.
TEST_F (FocusFixture, APageDeletedWithATransitionPendingIsSafe)
{
    auto* eq = page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 0);
    ASSERT_NE (eq, nullptr);
    page.layoutModules (true);
    page.focusModule (eq);
    ASSERT_NE (page.getTransitionImage(), nullptr);

    editor.reset();
    const auto end = juce::Time::getMillisecondCounter() + 400;
    orvane::test::pumpMessagesUntil ([end] { return juce::Time::getMillisecondCounter() > end; }, 1000);
    SUCCEED();
}
} // namespace
