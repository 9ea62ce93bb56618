/*
 * Tests the effects rack page by comparing three views of one chain: the engine's entries, the
 * page's module cards and the chain trees in the processor's state. RackFixture opens an editor
 * and drives the page by card clicks, synthetic drops and direct calls; describeEngine and
 * describePage then reduce both sides to the same short texts, so a mismatch reads plainly. Undo
 * steps are counted around an edit, and ChainWriteRecorder tells which transaction was open when
 * the chain tree was written. The later tests add sound: Player feeds processors the same held
 * note, and their output is compared sample by sample. Order matters throughout, since step
 * counts, saved blobs and tree handles are taken at a set point before or after an edit.
 */
#include "UI/FX/RorizorozPanel.h"

#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/StoredStateParameters.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Modulation/SourceDock.h"

#include "FxTestSupport.h"

namespace
{
using Rorizoroz::FXModuleComponent;
using Rorizoroz::RorizorozPanel;

/** Records the name of the undo transaction open whenever the chain tree is written. */
struct ChainWriteRecorder final : juce::ValueTree::Listener
{
    CopperWrenAudioProcessor& processor;
    juce::StringArray names;

    // The listener holds a reference to the processor and is taken off again in the destructor, so
    // a recorder has to go out of scope before its processor does.
    explicit ChainWriteRecorder (CopperWrenAudioProcessor& p) : processor (p) { processor.getValueTreeState().state.addListener (this); }
    ~ChainWriteRecorder() override { processor.getValueTreeState().state.removeListener (this); }

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override
    {
        // Only a chain tree added directly under the state root counts. Slots added beneath a
        // chain tree have another parent, and the UI tree has another type, so neither leaves a
        // name.
        if (parent == processor.getValueTreeState().state && child.hasType (rorizoroz::chainType))
        {
            auto& history = processor.getUndoHistory();
            // A name is kept once however many writes share it, so the list holds the distinct
            // transaction names since it was last cleared. "(none)" stands for a write made while
            // no transaction was open.
            names.addIfNotAlreadyThere (history.isTransactionOpen() ? history.getTransactionName() : juce::String ("(none)"));
        }
    }
};

/** The engine's chain as "type@lane" texts, "!" marking a bypassed module. */
juce::StringArray describeEngine (const RorizorozEngine& engine)
{
    juce::StringArray modules;

    for (int i = 0; i < engine.getNumModules(); ++i)
    {
        const auto& entry = engine.getEntry (i);
        // The lane belongs to the module and not to its position, so a moved module keeps its
        // number: "Distortion@0" may well stand last in the list.
        modules.add (entry.moduleType + "@" + juce::String (entry.lane) + (entry.bypassed ? "!" : ""));
    }

    return modules;
}

/** The page's module cards in the same form, "!" marking a lit B. */
juce::StringArray describePage (const RorizorozPanel& page)
{
    juce::StringArray modules;

    for (auto* module : page.getModules())
    {
        // A card of a type the rack does not number has no panel, so the pointer is tested before
        // the bypass button is read and such a card never gets a "!".
        auto* panel = module->getPanel();
        modules.add (Rorizoroz::moduleTypeName (module->getModuleType()) + "@" + juce::String (module->getSlotIndex())
                     + (panel != nullptr && panel->getBypassButton().getToggleState() ? "!" : ""));
    }

    return modules;
}

juce::var dragOf (const juce::String& description) { return description; }

struct RackFixture : orvane::test::EditorFixture
{
    // These references are initialised in the order they are declared: the editor has to be open
    // before its page can be looked up. The cast to a reference throws if the page is of another
    // type, which fails the test at once.
    CopperWrenAudioProcessorEditor& shell = open();
    RorizorozPanel& page = dynamic_cast<RD_Panel2&> (*shell.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();
    RorizorozEngine& engine = processor.getFxChain().getEngine();

    // The page gets a known size before each test body, because drops and layout checks work in
    // pixels.
    RackFixture() { page.setSize (1170, 600); }

    int undoSteps() { return processor.getUndoHistory().getNumUndoSteps(); }

    /** A drop of the description at the x of the chain content, in the chain's row. */
    void drop (const juce::String& description, int contentX, juce::Component* source = nullptr)
    {
        // Content coordinates become page coordinates by adding the viewport's left edge and
        // taking off the scroll offset. With the viewport at 140 and no scrolling, content x 120
        // becomes page x 260; scrolled by 100 it becomes 160.
        const juce::Point<int> at (page.getChainViewport().getX() + contentX - page.getChainViewport().getViewPositionX(), 100);
        page.itemDropped ({ dragOf (description), source, at });
    }

    void clickCard (int type)
    {
        // Looks the card up by type and not by position in the bay. If no card has the type
        // nothing is clicked, and it is the caller's next expectation that fails.
        for (auto& card : page.getBayCards())
            if (card->moduleType == type)
                orvane::test::click (*card);
    }

    // Calls the listener callback directly, so the page has reacted by the time this returns and
    // no message loop has to run.
    void broadcast() { page.changeListenerCallback (&processor); }
};

/** The chain content's x of the centre of the module card at position i. */
int centreOf (int i)
{
    // A left margin of 10, a pitch of 230 (a 220 wide card and a gap of 10) and half a card: 120
    // for the first card, 350 for the second, 810 for the fourth. Drop tests aim just left or
    // right of these values.
    return 10 + 230 * i + 110;
}
} // namespace

// Checks the page's three areas and the module slots at several sizes, then how one tall module
// stretches the chain content.
TEST_F (RackFixture, LayoutFollowsThePageSize)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> bar, bay, chain;
        int slotHeight;
    };
    // Each row adds up across the page: 10 + 120 + 10 + 550 + 10 = 700. The slot heights fit the
    // chain height less 40, held between 220 and 320: 390 gives 350 and is cut to 320, 290 gives
    // 250, and 190 gives 150 and is raised to 220.
    const Case cases[] = {
        { 700, 500, { 10, 410, 680, 80 }, { 10, 10, 120, 390 }, { 140, 10, 550, 390 }, 320 },
        { 700, 400, { 10, 310, 680, 80 }, { 10, 10, 120, 290 }, { 140, 10, 550, 290 }, 250 },
        { 700, 300, { 10, 210, 680, 80 }, { 10, 10, 120, 190 }, { 140, 10, 550, 190 }, 220 },
        { 1400, 600, { 10, 510, 1380, 80 }, { 10, 10, 200, 490 }, { 220, 10, 1170, 490 }, 320 },
    };

    // Position 99 lies past the end of the chain, so each module is appended.
    for (const auto type : { 0, 2, 3 })
        ASSERT_NE (page.addModuleToChain (type, 99), nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        page.setSize (c.width, c.height);
        EXPECT_EQ (page.getSourceBar()->getBounds(), c.bar);
        EXPECT_EQ (page.getBayViewport().getBounds(), c.bay);
        EXPECT_EQ (page.getChainViewport().getBounds(), c.chain);

        // Modules may still be sliding to their slots, so the animator is asked where each one is
        // heading; for a component at rest it returns the current bounds.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (page.getAnimator().getComponentDestination (page.getModules()[i]),
                       juce::Rectangle<int> (10 + 230 * i, 10, 220, c.slotHeight));

        // The card is 28 narrower than the bay: 92 in a bay of 120, 172 in a bay of 200.
        EXPECT_EQ (page.getBayCards().front()->getBounds(), juce::Rectangle<int> (10, 10, juce::jmax (c.bay.getWidth(), 120) - 28, 64));
    }

    // An ORVANE EQ stands 320 high and makes the chain content at least 340 high.
    page.setSize (700, 300);
    auto* eq = page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 1);
    ASSERT_NE (eq, nullptr);
    // Lays the modules out without animation, so that the bounds themselves can be read below.
    page.layoutModules (true);
    // Position 1 starts at 10 + 230 = 240.
    EXPECT_EQ (eq->getBounds(), juce::Rectangle<int> (240, 10, 220, 320));
    // The 320 high module with a margin of 10 above and below makes 340, although the chain view
    // at this page size is only 190 high. The width counts four modules: 10 + 230 * 4 = 930.
    EXPECT_EQ (page.getChainContent().getHeight(), 340);
    EXPECT_EQ (page.getChainContent().getWidth(), 10 + 230 * 4);
}

// The hint follows the number of modules in both directions: shown at none, hidden at the first,
// shown again when that one goes.
TEST_F (RackFixture, AnEmptyChainSaysWhatToClickOrDragAndTheNoteGoesWithTheFirstModule)
{
    // Takes the first module until none is left. Removal shortens the list, so walking it by index
    // would skip modules.
    while (! page.getModules().isEmpty())
        page.removeModuleFromChain (page.getModules()[0]);

    const auto& hint = page.getEmptyChainHint();
    EXPECT_TRUE (hint.isVisible());
    EXPECT_EQ (hint.getBounds(), page.getChainViewport().getBounds());
    EXPECT_TRUE (hint.getText().contains ("Click a module")) << hint.getText();
    EXPECT_GE (hint.getFont().getHeight(), 9.0f);
    // getComponentAt passes over components that let the mouse through, so getting the hint back
    // here would mean that it swallows clicks meant for the chain.
    EXPECT_NE (page.getComponentAt (hint.getBounds().getCentre()), &hint) << "clicks and drops reach the chain";

    clickCard (0);
    ASSERT_EQ (page.getModules().size(), 1);
    EXPECT_FALSE (hint.isVisible());

    page.removeModuleFromChain (page.getModules()[0]);
    EXPECT_TRUE (hint.isVisible()) << "the chain is empty again";
}

// Runs one long session of adds, drops, a bypass and a removal. Each stage starts from the chain
// the previous one left, so the stages cannot be reordered without changing the expected texts.
TEST_F (RackFixture, EachEditIsOneNamedUndoStepAndReachesTheEngine)
{
    ChainWriteRecorder recorder (processor);
    auto steps = undoSteps();

    // Expects exactly one new undo step and no chain write outside the named transaction. It then
    // moves the baseline and clears the names, so calls can follow one another, each judging only
    // the edit just before it.
    const auto expectOneStep = [&] (const char* name) {
        EXPECT_EQ (undoSteps(), steps + 1) << name;
        EXPECT_EQ (recorder.names, juce::StringArray (name));
        steps = undoSteps();
        recorder.names.clear();
    };

    clickCard (0);
    clickCard (3);
    recorder.names.removeDuplicates (false);
    // Two clicks make two steps although both have the same name. The modules take lanes 0 and 1
    // in the order they were added.
    EXPECT_EQ (describeEngine (engine), juce::StringArray ({ "Distortion@0", "Reverb@1" }));
    EXPECT_EQ (undoSteps(), steps + 2);
    steps = undoSteps();
    recorder.names.clear();

    // Appended by a click; a drop left of the first centre inserts at the front, right of the
    // last one appends.
    clickCard (2);
    expectOneStep ("Rorizoroz Add Module");
    // One pixel left of the first centre (119 against 120) puts the new module at the front. Lanes
    // 0, 1 and 2 are taken, so it gets lane 3 and the others keep theirs.
    drop (RorizorozPanel::moduleDragPrefix + juce::String ("Chorus"), centreOf (0) - 1);
    expectOneStep ("Rorizoroz Add Module");
    EXPECT_EQ (describeEngine (engine), juce::StringArray ({ "Chorus@3", "Distortion@0", "Reverb@1", "Delay@2" }));

    // The second of four dropped right of the last centre goes to the end; dropped on its own
    // right half it stays, with no engine call and no step.
    page.beginReorderDrag (page.getModules()[1]);
    // At 815 the drop lies right of the last centre at 810, so the dragged module moves from the
    // second place to the fourth. beginReorderDrag has already told the page which module that is,
    // as the description names none.
    drop (RorizorozPanel::reorderDragPrefix, centreOf (3) + 5);
    expectOneStep ("Rorizoroz Reorder Module");
    EXPECT_EQ (describeEngine (engine), juce::StringArray ({ "Chorus@3", "Reverb@1", "Delay@2", "Distortion@0" }));
    page.beginReorderDrag (page.getModules()[1]);
    // At 370 the drop is past the module's own centre at 350 but short of the next one at 580,
    // which is the place the module already holds.
    drop (RorizorozPanel::reorderDragPrefix, centreOf (1) + 20);
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_TRUE (recorder.names.isEmpty());
    EXPECT_EQ (describeEngine (engine), juce::StringArray ({ "Chorus@3", "Reverb@1", "Delay@2", "Distortion@0" }));

    auto& bypass = page.getModules()[2]->getPanel()->getBypassButton();
    bypass.triggerClick();
    // triggerClick only posts a message, so the loop has to run until the button has toggled;
    // checking straight away would still see the old chain.
    orvane::test::pumpMessagesUntil ([&bypass] { return bypass.getToggleState(); });
    expectOneStep ("Rorizoroz Bypass Module");
    EXPECT_EQ (describeEngine (engine)[2], "Delay@2!");

    page.removeModuleFromChain (page.getModules()[0]);
    expectOneStep ("Rorizoroz Remove Module");
    EXPECT_EQ (describeEngine (engine), juce::StringArray ({ "Reverb@1", "Delay@2!", "Distortion@0" }));
    // Both texts are built from different sources, so this also checks that each card kept the
    // lane and the bypass state of its engine entry.
    EXPECT_EQ (describePage (page), describeEngine (engine));

    // Counts on the cards follow the chain.
    for (auto& card : page.getBayCards())
        EXPECT_EQ (card->instanceCount, card->moduleType == 0 || card->moduleType == 2 || card->moduleType == 3 ? 1 : 0)
            << card->title;

    // A full chain adds nothing and records nothing, by click or by drop.
    for (int type = 4; type < 9; ++type)
        page.addModuleToChain (type, 99);

    // The three modules left and the five types added just above fill the chain; the next checks
    // mean nothing unless it is really full.
    ASSERT_EQ (engine.getNumModules(), RorizorozEngine::maxModules);
    // The adds that filled the chain made steps of their own, so the baseline is taken afresh
    // before the refused ones.
    steps = undoSteps();
    recorder.names.clear();
    clickCard (9);
    drop (RorizorozPanel::moduleDragPrefix + juce::String ("EQ"), 5);
    EXPECT_EQ (engine.getNumModules(), RorizorozEngine::maxModules);
    EXPECT_EQ (page.getModules().size(), RorizorozEngine::maxModules);
    EXPECT_EQ (undoSteps(), steps);

    // Sources dragged over the page take part in the drag and change nothing when dropped.
    EXPECT_TRUE (page.isInterestedInDragSource ({ dragOf ("ORVANE_MOD_SOURCE:3"), nullptr, {} }));
    EXPECT_FALSE (page.isInterestedInDragSource ({ dragOf ("SOMETHING_ELSE"), nullptr, {} }));
    // Being interested in a drag does not mean that it edits the chain: the source is accepted
    // above, yet its drop must leave the step count alone.
    drop ("ORVANE_MOD_SOURCE:3", 5);
    EXPECT_EQ (undoSteps(), steps);
}

// Checks the written form of the chain: one chain tree and one UI tree under the root, with
// children in the same order as the engine's entries.
TEST_F (RackFixture, TheChainTreesDescribeTheChainView)
{
    // A ValueTree is a handle to shared data, so what is appended to root below lands in the
    // processor's live state.
    auto root = stateTree();

    // An empty chain writes both trees bare and leaves no older or duplicate ones.
    root.appendChild (juce::ValueTree (rorizoroz::chainType), nullptr);
    root.appendChild (juce::ValueTree (rorizoroz::uiType), nullptr);
    // Extra trees of both types were just planted in the state, so the write has to clear the
    // strays as well as add its own.
    page.writeChainState();

    const auto countOf = [&root] (const juce::Identifier& type) {
        int n = 0;
        for (const auto& child : root)
            n += child.hasType (type) ? 1 : 0;
        return n;
    };

    EXPECT_EQ (countOf (rorizoroz::chainType), 1);
    EXPECT_EQ (countOf (rorizoroz::uiType), 1);
    // The two trees end up as the last children of the root, the chain before the UI, each equal
    // to its default form.
    EXPECT_TRUE (root.getChild (root.getNumChildren() - 2).isEquivalentTo (createDefaultRorizorozChainTree()));
    EXPECT_TRUE (root.getChild (root.getNumChildren() - 1).isEquivalentTo (createDefaultRorizorozUiTree()));

    // Distortion, ORVANE EQ, Delay: one Slot and one Card each, the instance id only on the EQ.
    page.addModuleToChain (0, 9);
    page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 9);
    page.addModuleToChain (2, 9);
    // Looked up after the adds on purpose: an edit adds a newly written chain tree to the root, so
    // a handle taken earlier could point at one already replaced.
    const auto chain = root.getChildWithName (rorizoroz::chainType);
    const auto ui = root.getChildWithName (rorizoroz::uiType);
    ASSERT_EQ (chain.getNumChildren(), 3);
    ASSERT_EQ (ui.getNumChildren(), 3);

    for (int i = 0; i < 3; ++i)
    {
        const auto slot = chain.getChild (i);
        EXPECT_EQ (slot[rorizoroz::idProperty].toString(), engine.getEntry (i).moduleId);
        EXPECT_EQ (rorizoroz::readLane (slot), engine.getEntry (i).lane);
        // The expected value is the comparison itself: true at index 1, where the EQ stands, and
        // false for its neighbours.
        EXPECT_EQ (slot.hasProperty (rorizoroz::instanceIdProperty), i == 1);
        EXPECT_EQ ((bool) ui.getChild (i)["expanded"], false);
        EXPECT_EQ (ui.getChild (i).hasProperty ("selectedBand"), i == 1);
    }

    EXPECT_FALSE (chain.getChild (1)[rorizoroz::instanceIdProperty].toString().isEmpty());
    // An index of -1 means that no module is focused.
    EXPECT_EQ ((int) ui[rorizoroz::focusedIndexProperty], -1);
}

// A rebuild takes the bypass state from the Slot trees and switches the cards to match, which must
// not be mistaken for a user's click.
TEST_F (RackFixture, ARebuildRestoresBypassFromTheSlotsWithoutAStep)
{
    page.addModuleToChain (0, 0);
    page.addModuleToChain (2, 1);
    auto chain = stateTree().getChildWithName (rorizoroz::chainType);
    // Written without an undo manager, so the change makes no step itself and the count taken
    // below stays a clean baseline.
    chain.getChild (1).setProperty (rorizoroz::bypassProperty, true, nullptr);

    // Any bypass the rebuild reported would be a step: none is recorded, and the trees are
    // written outside any step.
    const auto steps = undoSteps();
    // Created after the edits above, so the names it holds come from the rebuild alone.
    ChainWriteRecorder recorder (processor);
    page.rebuildFromEngine();

    EXPECT_EQ (describePage (page), juce::StringArray ({ "Distortion@0", "Delay@1!" }));
    EXPECT_EQ (undoSteps(), steps);
    EXPECT_EQ (recorder.names, juce::StringArray ("(none)"));
}

// Covers the two ways an instance record can be out of order: none left at all, which must not
// block the removal, and two for the same instance, which must.
TEST_F (RackFixture, AnOrvaneEqCanAlwaysBeRemovedUnlessItsDetachFails)
{
    // No instance record: the module goes like any other.
    auto* eq = page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 0);
    ASSERT_NE (eq, nullptr);
    const auto instanceId = stateTree().getChildWithName (rorizoroz::chainType).getChild (0)[rorizoroz::instanceIdProperty].toString();
    // Detaches the instance ahead of the removal, so the page finds no record for the module it is
    // asked to remove.
    ASSERT_TRUE (processor.detachOrvaneEqInstance (instanceId));
    page.removeModuleFromChain (eq);
    EXPECT_EQ (engine.getNumModules(), 0);
    EXPECT_TRUE (page.getModules().isEmpty());

    // A detach that fails keeps the module, says so, and records nothing.
    eq = page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 0);
    ASSERT_NE (eq, nullptr);
    auto chain = stateTree().getChildWithName (rorizoroz::chainType);
    // A tree can have only one parent, so the Slot is copied before it is appended. The copy
    // carries the same instance id.
    chain.appendChild (chain.getChild (0).createCopy(), nullptr); // two records of one instance
    const auto steps = undoSteps();
    page.removeModuleFromChain (eq);
    // The engine and the page must both still hold the module; had only one of them let go, the
    // two would disagree about the chain.
    EXPECT_EQ (engine.getNumModules(), 1);
    EXPECT_EQ (page.getModules().size(), 1);
    EXPECT_EQ (page.getReadoutText(), "ORVANE EQ could not be removed");
    EXPECT_EQ (undoSteps(), steps);

    // The next edit clears the message.
    page.addModuleToChain (0, 1);
    // The text is dropped by a successful edit, so an old failure does not stay on view.
    EXPECT_TRUE (page.getReadoutText().isEmpty());
}

// A broadcast may arrive without any change to the chain. The page compares first and rebuilds
// only on a difference, which keeps its cards alive.
TEST_F (RackFixture, BroadcastsRebuildOnlyWhenTheChainChanged)
{
    page.addModuleToChain (0, 0);
    page.addModuleToChain (2, 1);
    const auto before = page.getNumRebuilds();
    // The address of the first card is kept to show below that the same component is still in
    // place, which the rebuild count alone would not prove.
    auto* first = page.getModules()[0];

    broadcast();
    EXPECT_EQ (page.getNumRebuilds(), before);
    EXPECT_EQ (page.getModules()[0], first);

    // A preset load or host restore replaces the chain: the page follows.
    const auto blob = [this] {
        juce::MemoryBlock b;
        processor.getStateInformation (b);
        return b;
    }();
    // The state was saved with two modules. This third one makes the chain differ from it, so
    // restoring must take the Reverb away again.
    page.addModuleToChain (3, 2);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    broadcast();
    // Only more rebuilds than before are required, not exactly one, as the restore may trigger
    // further ones.
    EXPECT_GT (page.getNumRebuilds(), before);
    EXPECT_EQ (describePage (page), juce::StringArray ({ "Distortion@0", "Delay@1" }));
    EXPECT_TRUE (page.chainMatchesEngine());
}

// The engine can hold a type name the rack has no number for. The rack must still show a card for
// it, or every later card would be paired with the wrong engine entry.
TEST_F (RackFixture, AnEntryTheRackDoesNotNumberKeepsEveryLaterCardOnItsLane)
{
    // The factory hands out a Delay for "Mystery", so the engine accepts the entry and keeps the
    // unknown name as its type.
    RorizorozEngine fake ([] (const juce::String& name) { return RorizorozEngine::createModule (name == "Mystery" ? "Delay" : name); });
    ASSERT_FALSE (fake.addModule (0, "Distortion").isEmpty());
    ASSERT_FALSE (fake.addModule (1, "Mystery").isEmpty());
    ASSERT_FALSE (fake.addModule (2, "Reverb").isEmpty());

    // This rack works on the fake engine instead of the processor's. The fake is declared first
    // and so outlives the rack that points to it.
    RorizorozPanel rack (&shell, &processor.getValueTreeState(), &fake, &fake);
    rack.setSize (1170, 600);
    ASSERT_EQ (rack.getModules().size(), 3);
    EXPECT_EQ (rack.getModules()[1]->getModuleType(), Rorizoroz::unknownModuleType);
    EXPECT_EQ (rack.getModules()[1]->getPanel(), nullptr);
    // With the unknown card left out, index 2 would not exist or would show another entry's lane;
    // the lane and the id together pin the card to its entry.
    EXPECT_EQ (rack.getModules()[2]->getSlotIndex(), fake.getEntry (2).lane);
    EXPECT_EQ (rack.getModules()[2]->moduleId, fake.getEntry (2).moduleId);
    EXPECT_TRUE (rack.chainMatchesEngine());

    // Inserting before the unknown one lands at the engine's own position.
    rack.addModuleToChain (3, 1);
    // The Reverb goes in at position 1, giving Distortion, Reverb, Mystery, Reverb. The unknown
    // card therefore moves from index 1 to index 2 on the page as well.
    EXPECT_EQ (fake.getEntry (1).moduleType, "Reverb");
    EXPECT_EQ (rack.getModules()[2]->getModuleType(), Rorizoroz::unknownModuleType);
    EXPECT_TRUE (rack.chainMatchesEngine());
}

// Checks the page's links to its surroundings: the route button opens another page of the editor,
// and the editor's help switch reaches the page's hotspot.
TEST_F (RackFixture, TheSourceBarOpensTheMatrixAndCardsOfferTheirType)
{
    auto& route = page.getSourceBar()->getAddRouteButton();
    EXPECT_EQ (route.getButtonText(), "OPEN MATRIX");
    EXPECT_EQ (route.getTooltip(), "Open Living Matrix");
    route.triggerClick();
    // The click is delivered through the message loop, so the page change is waited for.
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return visiblePage() == CopperWrenAudioProcessorEditor::livingMatrixPage; }));

    ASSERT_EQ (page.getBayCards().size(), 11u);
    EXPECT_EQ (page.getBayCards().back()->title, "OrvaneEQ");
    // The card at index 3 is the one for type 3, the Reverb.
    EXPECT_EQ (page.getBayCards()[3]->getTooltip(), "Add Reverb");

    // Help is switched on at the editor, not at the page, so this checks that the setting is
    // passed down.
    shell.setFeatureHelpVisible (true);
    EXPECT_TRUE (page.getHelpHotspot()->isVisible());
    EXPECT_EQ (page.getHelpHotspot()->getHelpId(), "help.rorizoroz");
}

namespace
{
/** A processor at 48 kHz playing a held note in blocks of 256 samples. */
struct Player
{
    CopperWrenAudioProcessor& processor;
    juce::MidiBuffer midi;

    // The note-on waits in the buffer at sample 0 until the first block is rendered. No note-off
    // follows, so the note sounds for as long as the player renders.
    explicit Player (CopperWrenAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, blockSize);
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
    }

    // Runs on the referenced processor, so a player must be declared after its processor in order
    // to be destroyed before it.
    ~Player() { processor.releaseResources(); }

    juce::AudioBuffer<float> render (int blocks)
    {
        // Each call carries on where the last one stopped: the processor is not prepared again, so
        // two players stay comparable only while they render the same number of blocks.
        juce::AudioBuffer<float> out (2, blocks * blockSize), block (2, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            // processBlock works in place, so the previous output must not be left in the buffer
            // as input.
            block.clear();
            processor.processBlock (block, midi);
            // Without this the note-on would be sent again with every block.
            midi.clear();

            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
        }

        return out;
    }

    static constexpr int blockSize = 256;
};

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The comparison is exact, with no tolerance, as equal state and equal input must give equal
    // output. The length comes from the first buffer, so the second must have two channels and be
    // at least as long. A NaN compares unequal even to itself and so gives false.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;

    return true;
}

/** A driven HardClip on a Distortion's lane, fully wet; a long, loud Delay on its lane. */
void driveDistortion (CopperWrenAudioProcessor& processor, int lane)
{
    // The parameter ids are made from the lane and the type, so these values are heard only from a
    // Distortion that sits on the given lane.
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (lane, "Distortion", "algo")), 3.0f);
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (lane, "Distortion", "drive")), 36.0f);
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (lane, "Distortion", "mix")), 1.0f);
}

void openDelay (CopperWrenAudioProcessor& processor, int lane)
{
    // Takes the lane and not the position: a delay inserted at the front may still be on lane 1.
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (lane, "Delay", "time")), 40.0f);
    orvane::params::setParameterPlainValue (processor.getValueTreeState().getParameter (makeRorizorozSlotParamId (lane, "Delay", "mix")), 0.8f);
}

juce::MemoryBlock saved (CopperWrenAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}
} // namespace

// Every rack edit is heard at once and exactly as the same edit made on the engine itself;
// undo, redo and a saved state bring the chain, the page and the sound back.
TEST_F (RackFixture, EditsAreHeardAsTheEnginesOwnAndSurviveUndoRedoAndSaves)
{
    // The reference has no page; its engine gets the same edits directly. Both processors receive
    // the same note and parameters, so a difference in sound must come from the page's way of
    // making an edit.
    CopperWrenAudioProcessor reference;
    Player played (processor), heard (reference);
    // 12 blocks of 256 samples are 3072 samples, or 64 ms at 48 kHz.
    constexpr int blocks = 12;

    // Pairs one edit made through the page with the same edit made on the reference.
    struct Edit
    {
        const char* what;
        std::function<void()> onPage, onEngine;
    };
    // The edits build on each other: Distortion@0, then Delay@1 Distortion@0, then Distortion@0
    // Delay@1, then Distortion@0 Delay@1! and at last Delay@1!. The delay is put in at position 0
    // but gets lane 1, as lane 0 is taken, so openDelay is given 1.
    const Edit edits[] {
        { "add a driven distortion",
          [&] { page.addModuleToChain (0, 0); driveDistortion (processor, 0); },
          [&] { reference.addModule (0, "Distortion"); driveDistortion (reference, 0); } },
        { "add a delay",
          [&] { page.addModuleToChain (2, 0); openDelay (processor, 1); },
          [&] { reference.addModule (0, "Delay"); openDelay (reference, 1); } },
        { "reorder",
          [&] { page.beginReorderDrag (page.getModules()[0]); drop (RorizorozPanel::reorderDragPrefix, centreOf (1) + 5); },
          [&] { reference.moveModule (0, 1); } },
        { "bypass",
          [&] { auto& b = page.getModules()[1]->getPanel()->getBypassButton(); b.setToggleState (true, juce::dontSendNotification); b.onClick(); },
          [&] { reference.setModuleBypassed (reference.getFxChain().getEngine().getEntry (1).moduleId, true); } },
        { "remove",
          [&] { page.removeModuleFromChain (page.getModules()[0]); },
          [&] { reference.removeModule (reference.getFxChain().getEngine().getEntry (0).moduleId); } },
    };

    // Both must sound alike before any edit, or the comparisons after it would prove nothing.
    ASSERT_TRUE (sameSamples (played.render (blocks), heard.render (blocks)));
    std::vector<juce::MemoryBlock> before;
    // Starts with the unedited chain, so it holds one entry more than before: entry i is the chain
    // ahead of edit i, and entry i + 1 the chain after it.
    std::vector<juce::StringArray> chains { describeEngine (engine) };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        before.push_back (saved (processor));
        const auto unedited = played.render (blocks);
        const auto uneditedReference = heard.render (blocks);
        // Both are played for the same length right before the edit, which keeps them in step and
        // shows that they had not drifted apart earlier.
        ASSERT_TRUE (sameSamples (unedited, uneditedReference));

        edit.onPage();
        edit.onEngine();
        const auto edited = played.render (blocks);
        EXPECT_TRUE (sameSamples (edited, heard.render (blocks)));
        EXPECT_EQ (describeEngine (engine), describeEngine (reference.getFxChain().getEngine()));
        EXPECT_EQ (describePage (page), describeEngine (engine));

        // The edit changed what is heard: the same blocks without it sound otherwise.
        CopperWrenAudioProcessor without;
        // The states before and after the edit go into two fresh processors that both play from
        // the start of the note. The running pair cannot serve here, since both of them have had
        // the edit.
        without.setStateInformation (before.back().getData(), (int) before.back().getSize());
        CopperWrenAudioProcessor with;
        const auto after = saved (processor);
        with.setStateInformation (after.getData(), (int) after.getSize());
        Player p1 (without), p2 (with);
        // Guards against an edit that changes the lists but not the sound, which the equality
        // above would let through.
        EXPECT_FALSE (sameSamples (p1.render (blocks), p2.render (blocks)));
        chains.push_back (describeEngine (engine));
    }

    // Saved and restored into a fresh processor: the same chain, and the same sound as a fresh
    // processor given the same edits on its engine.
    const auto blob = saved (processor);
    {
        CopperWrenAudioProcessor restored, rebuilt;
        restored.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (describeEngine (restored.getFxChain().getEngine()), describeEngine (engine));
        // Compared before an editor is opened on the restored processor, because a rack shown on
        // it writes the engine's new ids into the tree.
        EXPECT_TRUE (restored.getValueTreeState().state.getChildWithName (rorizoroz::chainType).isEquivalentTo (stateTree().getChildWithName (rorizoroz::chainType)));

        // The delay has to be put on lane 1 explicitly. In an empty chain a plain add would take
        // lane 0, and the parameters set for lane 1 would not be heard.
        rebuilt.getFxChain().getEngine().addModuleAtSlot (0, "Delay", 1);
        openDelay (rebuilt, 1);
        rebuilt.setModuleBypassed (rebuilt.getFxChain().getEngine().getEntry (0).moduleId, true);
        ASSERT_EQ (describeEngine (rebuilt.getFxChain().getEngine()), describeEngine (engine));
        Player restoredPlays (restored), rebuiltPlays (rebuilt);
        EXPECT_TRUE (sameSamples (restoredPlays.render (blocks), rebuiltPlays.render (blocks)));

        CopperWrenAudioProcessorEditor restoredEditor (restored);
        auto& restoredPage = dynamic_cast<RD_Panel2&> (*restoredEditor.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();
        EXPECT_EQ (describePage (restoredPage), describeEngine (engine));
    }

    // Undo walks back through every edit and redo forward again; the page follows each.
    const auto settle = [this] {
        // Undo is finished only once the load guard is down. The broadcast waits for that, so the
        // page compares itself with the final chain and not with one half restored.
        EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return ! processor.isStateLoadGuardRaised(); }));
        broadcast();
    };

    // The decrement sits in the condition, so five edits give steps 4 down to 0, and each undo
    // must land on the chain that stood before that edit.
    for (int step = (int) before.size(); --step >= 0;)
    {
        SCOPED_TRACE ("undo to " + juce::String (step));
        // One call per edit. If the parameter writes of driveDistortion or openDelay made steps of
        // their own, the chain would lag behind the expected entry here.
        processor.undo();
        settle();
        EXPECT_EQ (describeEngine (engine).joinIntoString (" "), chains[(size_t) step].joinIntoString (" "));
        EXPECT_EQ (describePage (page).joinIntoString (" "), chains[(size_t) step].joinIntoString (" "));
    }

    // Starts at 1, as the undo loop has just left the chain at entry 0.
    for (size_t step = 1; step < chains.size(); ++step)
    {
        SCOPED_TRACE ("redo to " + juce::String ((int) step));
        processor.redo();
        settle();
        EXPECT_EQ (describeEngine (engine).joinIntoString (" "), chains[step].joinIntoString (" "));
        EXPECT_EQ (describePage (page).joinIntoString (" "), chains[step].joinIntoString (" "));
    }

    // Undone and redone, the state sounds as it did before the undo.
    const auto redone = saved (processor);
    // Both states are played in fresh processors, since the running one still carries whatever its
    // effects held from the earlier rendering.
    CopperWrenAudioProcessor fromSave, fromRedo;
    fromSave.setStateInformation (blob.getData(), (int) blob.getSize());
    fromRedo.setStateInformation (redone.getData(), (int) redone.getSize());
    Player a (fromSave), b (fromRedo);
    EXPECT_TRUE (sameSamples (a.render (blocks), b.render (blocks)));
}

// Two stages: the restored state must first equal the saved one untouched, and then survive a rack
// being opened on it, which rewrites the chain tree.
TEST_F (RackFixture, AnOrvaneEqComesBackFromASaveWithItsInstanceAndARackShownOnItKeepsIt)
{
    page.addModuleToChain (0, 9);
    page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 9);
    page.addModuleToChain (2, 9);
    auto& bypass = page.getModules()[2]->getPanel()->getBypassButton();
    // The toggle is set silently and the handler called by hand, so the edit is done when the call
    // returns; triggerClick would need the message loop.
    bypass.setToggleState (true, juce::dontSendNotification);
    bypass.onClick();

    // Looks the tree up on every call, because opening the rack below replaces the one read
    // before.
    const auto chainOf = [] (CopperWrenAudioProcessor& p) { return p.getValueTreeState().state.getChildWithName (rorizoroz::chainType); };
    const auto instanceId = chainOf (processor).getChild (1)[rorizoroz::instanceIdProperty].toString();
    ASSERT_FALSE (instanceId.isEmpty());

    const auto blob = saved (processor);
    CopperWrenAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (chainOf (restored).isEquivalentTo (chainOf (processor)));
    EXPECT_EQ (describeEngine (restored.getFxChain().getEngine()), describeEngine (engine));

    // The rack shown on it writes the engine's new ids and keeps the instance on its lane.
    CopperWrenAudioProcessorEditor restoredEditor (restored);
    auto& restoredPage = dynamic_cast<RD_Panel2&> (*restoredEditor.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();
    EXPECT_EQ (describePage (restoredPage), describePage (page));
    EXPECT_EQ (chainOf (restored).getChild (1)[rorizoroz::instanceIdProperty].toString(), instanceId);
    // The restored engine gives its modules new ids, so the Slot must now carry the engine's id
    // while the instance id beside it stays as saved.
    EXPECT_EQ (chainOf (restored).getChild (1)[rorizoroz::idProperty].toString(), restored.getFxChain().getEngine().getEntry (1).moduleId);
    EXPECT_TRUE (restoredPage.chainMatchesEngine());
}

//==============================================================================
TEST_F (RackFixture, FocusShowsOneModuleOverTheVisibleChainAndLeavesWhereItWas)
{
    page.setSize (750, 490); // a 600 x 380 chain view
    ASSERT_EQ (page.getChainViewport().getBounds().getWidth(), 600);
    ASSERT_EQ (page.getChainViewport().getBounds().getHeight(), 380);

    for (const auto type : { 0, 2, 3, 4, 5 })
        ASSERT_NE (page.addModuleToChain (type, 99), nullptr);

    // Settles the modules in their slots so that the bounds kept below are the resting ones.
    page.layoutModules (true);
    // Five modules make the content 1160 wide, so a 600 wide view can scroll as far as 560 and 460
    // is within reach. The third slot starts at 470, just inside the view.
    page.getChainViewport().setViewPosition (460, 0);
    auto* third = page.getModules()[2];
    const auto slot = third->getBounds();
    const auto steps = undoSteps();

    // F on the third module: it slides over the visible chain, expanded; the others hide.
    third->getPanel()->getFocusButton().onClick();
    EXPECT_EQ (page.getFocusedModule(), third);
    // The area starts at the scroll position and is 40 smaller than the view each way: 600 - 40 =
    // 560 and 380 - 40 = 340.
    EXPECT_EQ (page.getAnimator().getComponentDestination (third), juce::Rectangle<int> (460, 0, 560, 340));
    EXPECT_TRUE (third->getPanel()->isExpanded());

    for (auto* module : page.getModules())
        EXPECT_EQ (module->isVisible(), module == third);

    const auto ui = processor.getValueTreeState().state.getChildWithName (rorizoroz::uiType);
    EXPECT_EQ ((int) ui[rorizoroz::focusedIndexProperty], 2);
    EXPECT_TRUE ((bool) ui.getChild (2)["expanded"]);
    EXPECT_EQ (undoSteps(), steps) << "focus is a view, not an edit";

    // While focused: the focused type's card returns, the others add nothing.
    for (auto& card : page.getBayCards())
        EXPECT_EQ (card->getTooltip(), card->moduleType == 3 ? juce::String ("Return to overview")
                                                             : Rorizoroz::moduleTypeName (card->moduleType) + " unavailable while focused");

    // A click on another type's card must neither add a module nor end the focus.
    clickCard (0);
    EXPECT_EQ (page.getModules().size(), 5);
    EXPECT_EQ (page.getFocusedModule(), third);

    // A resize keeps the focused area.
    page.setSize (760, 490);
    // The page is 10 wider, so the view is 610 and the area 570. The left edge stays at 460.
    EXPECT_EQ (third->getBounds(), juce::Rectangle<int> (460, 0, 570, 340));

    // F again: back to the overview, the view where it was.
    page.getChainViewport().setViewPosition (0, 0);
    third->getPanel()->getFocusButton().onClick();
    EXPECT_EQ (page.getFocusedModule(), nullptr);
    EXPECT_FALSE (third->getPanel()->isExpanded());
    // The view was moved to 0 during the focus, so 460 can only come from the position remembered
    // when the focus began.
    EXPECT_EQ (page.getChainViewport().getViewPositionX(), 460);
    EXPECT_EQ (page.getAnimator().getComponentDestination (third), slot);

    for (auto* module : page.getModules())
        EXPECT_TRUE (module->isVisible());

    // The UI tree is looked up again, as the handle read during the focus may belong to a tree
    // replaced since.
    EXPECT_EQ ((int) processor.getValueTreeState().state.getChildWithName (rorizoroz::uiType)[rorizoroz::focusedIndexProperty], -1);

    // The focused type's card and a press on the page's background leave focus too; a press on
    // the bay does not.
    page.focusModule (third);
    clickCard (3);
    EXPECT_EQ (page.getFocusedModule(), nullptr);

    page.focusModule (third);
    const juce::Point<float> onBay (page.getBayViewport().getBounds().getCentre().toFloat());
    // The press is sent straight to the page although the point lies on the bay, so the page has
    // to tell by the position that it is not background.
    page.mouseDown (orvane::test::mouseEvent (page, onBay, orvane::test::leftButton, onBay));
    EXPECT_EQ (page.getFocusedModule(), third);
    // The areas start 10 in from the edges, so (5, 5) hits the page itself.
    const juce::Point<float> margin (5.0f, 5.0f);
    page.mouseDown (orvane::test::mouseEvent (page, margin, orvane::test::leftButton, margin));
    EXPECT_EQ (page.getFocusedModule(), nullptr);

    // A rebuild drops the focus.
    page.focusModule (page.getModules()[0]);
    page.rebuildFromEngine();
    // The rebuild must also bring back the modules that the focus had hidden, as the loop below
    // checks.
    EXPECT_EQ (page.getFocusedModule(), nullptr);

    for (auto* module : page.getModules())
        EXPECT_TRUE (module->isVisible());
}

// The EQ is not resized step by step: it takes its final bounds at once and stays transparent
// while a picture of it moves between the slot and the focused area.
TEST_F (RackFixture, AFocusedOrvaneEqTakesItsOwnAreaAndZoomsInAsAPicture)
{
    struct Case
    {
        int pageWidth, viewWidth;
        juce::Rectangle<int> area;
        int contentWidth;
    };
    // The area is the view less 10 on each side, but at least 839 wide: 1000 gives 980, while 700
    // would give 680 and is raised to 839. The content is 30 wider than the area, 1010 and 869, so
    // the smaller view has to scroll.
    const Case cases[] = {
        { 1201, 1000, { 10, 10, 980, 520 }, 1010 },
        { 851, 700, { 10, 10, 839, 520 }, 869 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.viewWidth);
        page.setSize (c.pageWidth, 600);
        ASSERT_EQ (page.getChainViewport().getWidth(), c.viewWidth);
        auto* eq = page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 0);
        ASSERT_NE (eq, nullptr);
        page.layoutModules (true);

        page.focusModule (eq);
        EXPECT_EQ (eq->getBounds(), c.area);
        EXPECT_EQ (page.getChainContent().getWidth(), c.contentWidth);
        // The area's 520 and a margin of 10 above and below.
        EXPECT_EQ (page.getChainContent().getHeight(), 540);

        // The module hides behind its picture, which starts at the slot, faint.
        auto* picture = page.getTransitionImage();
        ASSERT_NE (picture, nullptr);
        EXPECT_EQ (picture->getName(), "OrvaneEQFocusTransition");
        // An alpha of 0.15 held as a byte comes back as about 38 / 255 = 0.149, hence the
        // tolerance.
        EXPECT_NEAR (picture->getAlpha(), 0.15f, 0.005f); // kept as a byte
        EXPECT_EQ (picture->getWidth(), 220);
        // The module is made transparent and not hidden, so the bounds checked above are already
        // those of the focused area.
        EXPECT_FLOAT_EQ (eq->getAlpha(), 0.0f);
        // Both flags start as true, so the check passes only if the call really reports false.
        bool clicks = true, childClicks = true;
        picture->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks);

        page.finishFocusTransition();
        EXPECT_EQ (page.getTransitionImage(), nullptr);
        EXPECT_FLOAT_EQ (eq->getAlpha(), 1.0f);

        // A resize narrows it to the smallest area.
        page.setSize (c.pageWidth + 10, 600);
        // In the first case the width falls from 980 to 839 although the page grew; in the second
        // it was 839 already.
        EXPECT_EQ (eq->getBounds(), juce::Rectangle<int> (10, 10, 839, 520));

        // Leaving: the picture shrinks from the focused area and the module fades in at its slot.
        page.returnToOverview();
        picture = page.getTransitionImage();
        ASSERT_NE (picture, nullptr);
        EXPECT_FLOAT_EQ (picture->getAlpha(), 1.0f);
        // The module is back at its slot while the picture is still on its way.
        EXPECT_EQ (eq->getBounds(), juce::Rectangle<int> (10, 10, 220, 320));

        // A second change before the first ends finishes it at once, and its late end does
        // nothing to the second.
        page.focusModule (eq);
        auto* second = page.getTransitionImage();
        ASSERT_NE (second, nullptr);
        EXPECT_NEAR (second->getAlpha(), 0.15f, 0.005f) << "a new picture, zooming in (a freed one's address may come back)";
        // Here the transition is left to end by itself through the message loop; elsewhere in the
        // loop finishFocusTransition ends it by hand.
        EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return page.getTransitionImage() == nullptr; }));
        EXPECT_FLOAT_EQ (eq->getAlpha(), 1.0f);

        // Leaves focus, ends the running transition and removes the EQ, so the next case again
        // adds its module at the first slot of an empty chain.
        page.returnToOverview();
        page.finishFocusTransition();
        page.removeModuleFromChain (eq);
    }

    // Nothing happens for a missing module, an invalid picture or an empty rectangle.
    auto* module = page.addModuleToChain (0, 0);
    // Each call spoils one argument and keeps the others usable, so it is that argument which
    // stops the transition.
    page.startFocusTransition (nullptr, juce::Image (juce::Image::ARGB, 4, 4, true), { 0, 0, 4, 4 }, { 0, 0, 8, 8 }, true);
    page.startFocusTransition (module, juce::Image(), { 0, 0, 4, 4 }, { 0, 0, 8, 8 }, true);
    page.startFocusTransition (module, juce::Image (juce::Image::ARGB, 4, 4, true), {}, { 0, 0, 8, 8 }, true);
    EXPECT_EQ (page.getTransitionImage(), nullptr);
    // A refused transition must not have made the module transparent first, as no picture would
    // then end and bring it back.
    EXPECT_FLOAT_EQ (module->getAlpha(), 1.0f);
}
