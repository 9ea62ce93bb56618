/*
 * Checks what initialisePreset leaves behind, in two settings. The first tests run it on a real
 * processor: they disturb the state, wait for the background work to settle, initialise and
 * compare parameters, state tree, effects, note locks and undo history with the starting point.
 * The last test uses the manager fixture, whose access object can make the lease or the Note DNA
 * step fail at a chosen moment, to check that an init that stops half way can be undone.
 */
#include "PresetManagerTestSupport.h"

#include "FX/RorizorozEngine.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"

using namespace orvane;
using orvane::test::PresetManagerFixture;
using orvane::test::pumpMessagesUntil;

namespace
{
/** The init preset through the real processor: its lease, FX chain, Note DNA and undo history. */
struct PresetInitTest : ::testing::Test
{
    // Declared before the processor, so the sandbox is in place when the processor is built and is
    // removed after it is gone.
    test::PresetSandbox box;
    std::unique_ptr<CopperWrenAudioProcessor> processor = std::make_unique<CopperWrenAudioProcessor>();
    PresetManager& manager = processor->getPresetManager();
    // A ValueTree is a handle to shared data, so this is the processor's state itself: properties
    // set through it are seen by the processor, and the results of an init are read from it.
    juce::ValueTree live = processor->getValueTreeState().state;

    void SetUp() override { settle(); }

    // Waits until no scan runs, no state load is in progress and no undo commit is pending. Call
    // it before looking at the undo counts, as a commit still pending would change them later.
    void settle()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this]
        {
            return ! manager.getIndex().hasScanThread() && ! processor->isStateLoadGuardRaised()
                && ! processor->getUndoHistory().isCommitPending();
        }));
    }

    // The value is the normalised one from 0 to 1, not in the parameter's own unit, and the id has
    // to exist because the pointer is used unchecked.
    void set (const char* id, float normalised)
    {
        processor->getValueTreeState().getParameter (id)->setValueNotifyingHost (normalised);
    }

    int childrenOfType (const char* type) const
    {
        int n = 0;

        for (const auto& child : live)
            n += child.hasType (type) ? 1 : 0;

        return n;
    }
};
} // namespace

TEST_F (PresetInitTest, EverythingReturnsToItsStartingPointAndTheHistoryStartsAfresh)
{
    set ("FILTER1_CUTOFF", 0.1f);
    // Moved away from 0 so that its return shows: the mode switches are expected at 0 and not at
    // their defaults.
    set ("AMP_MODE_SWITCH", 1.0f);
    live.setProperty ("MACRO4_LABEL", "Wobble", nullptr);
    live.setProperty ("OSC1_WT_STABLE_ID", "table-7", nullptr);
    live.setProperty ("OSC2_IS_MUTATED", true, nullptr);
    live.appendChild (juce::ValueTree ("SampleAssets"), nullptr);
    // This child exists with focus 2 before the init. Afterwards there must be exactly one with
    // focus -1, so the init may neither add a second nor keep the old value.
    live.appendChild (juce::ValueTree ("RorizorozUI", { { "focusedIndex", 2 } }), nullptr);

    for (const auto* type : { "Distortion", "EQ", "Distortion" })
        ASSERT_FALSE (processor->addModule (processor->getFxChain().getEngine().getNumModules(), type).isEmpty());

    const auto target = ORVANE::NoteDNA::findTargetByParameterId ("FILTER1_CUTOFF");
    ASSERT_TRUE (target.has_value());
    ASSERT_TRUE (processor->getNoteDnaAuthoring().setLock (60, *target, ORVANE::NoteDNA::LockMode::Absolute, 0.5f));
    processor->pushCurrentStateAsUndoStep();
    settle();
    // Makes sure there is a history to lose, or the zero at the end would prove nothing.
    ASSERT_GT (processor->getUndoHistory().getNumUndoSteps(), 0);

    manager.initialisePreset();
    settle();

    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);

        // The mode switches are compared in their own unit, where 0 is the envelope the init
        // chooses; the other parameters are compared with their normalised defaults.
        if (ranged->getParameterID().endsWith ("_MODE_SWITCH"))
            EXPECT_EQ (ranged->convertFrom0to1 (ranged->getValue()), 0.0f) << ranged->getParameterID();
        else
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f) << ranged->getParameterID();
    }

    EXPECT_EQ (live["uiPresetName"].toString(), "Init");
    EXPECT_EQ (manager.getCurrentPresetName(), "Init");
    EXPECT_EQ (manager.getCurrentPreset().name, "Init");
    // The init preset has a name but no file behind it.
    EXPECT_EQ (manager.getCurrentPreset().file, juce::File());

    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ (live["MACRO" + juce::String (n) + "_LABEL"].toString(), "MACRO " + juce::String (n));

    for (const auto* gone : { "OSC2_IS_MUTATED", "AMP_MSEG_JSON" })
        EXPECT_FALSE (live.hasProperty (gone)) << gone;

    EXPECT_NE (live["OSC1_WT_STABLE_ID"].toString(), "table-7") << "the oscillator names its new table, if any";

    const auto forge = live["OSC1_FORGE_JSON"].toString();
    // Both oscillators get the same text, so the checks of its content below are made on one of
    // them.
    EXPECT_EQ (live["OSC2_FORGE_JSON"].toString(), forge);
    const auto document = juce::JSON::parse (forge)["OrvaneForgePreset"];
    ASSERT_TRUE (document.isObject()) << forge;
    EXPECT_TRUE (forge.contains ("\n")) << "the multi-line form";
    EXPECT_EQ (ForgePresetSnapshot::fromJson (juce::JSON::parse (forge)).presetName, "Init");

    for (const auto& corner : ForgePresetSnapshot::fromJson (juce::JSON::parse (forge)).corners)
    {
        EXPECT_EQ (corner.recipe, "Classic Saw");
        EXPECT_TRUE (corner.tweaks.empty());
    }

    EXPECT_EQ (processor->getFxChain().getEngine().getNumModules(), 0);
    EXPECT_EQ (childrenOfType ("SampleAssets"), 0);
    EXPECT_EQ (childrenOfType ("RorizorozChain"), 1);
    EXPECT_EQ (childrenOfType ("RorizorozUI"), 1);
    EXPECT_EQ ((int) live.getChildWithName ("RorizorozChain")["version"], 1);
    EXPECT_EQ ((int) live.getChildWithName ("RorizorozUI")["focusedIndex"], -1);
    EXPECT_FALSE (live.getChildWithName ("NoteDNA").isValid());
    EXPECT_TRUE (processor->getNoteDnaAuthoring().getNoteLocks (60).empty());

    EXPECT_EQ (processor->getUndoHistory().getNumUndoSteps(), 0);
    EXPECT_EQ (processor->getUndoHistory().getNumRedoSteps(), 0);
}

// The first sound and "Initialize Preset" are one "Init": the same parameter values (the
// envelopes on DAHDSR, not the MSEG of the parameters' defaults) and the same Forge parents.
TEST_F (PresetInitTest, ANewProcessorStartsOnTheSoundThatInitializePresetGives)
{
    CopperWrenAudioProcessor fresh;
    const auto& first = fresh.getValueTreeState();

    // The fixture's processor also started on this sound. It is moved off first, so the comparison
    // shows what the init does and not what was there already.
    set ("OSC1_UNISON_VOICES", 0.5f);
    live.setProperty ("OSC1_FORGE_JSON", "{}", nullptr);
    manager.initialisePreset();
    settle();

    // Compared by the text shown for the value, on the new processor; the loop below ties the
    // initialised one to the same values.
    for (const auto* id : { "AMP_MODE_SWITCH", "FILTER_MODE_SWITCH", "MOD1_MODE_SWITCH", "MOD2_MODE_SWITCH" })
        EXPECT_EQ (first.getParameter (id)->getCurrentValueAsText(), "DAHDSR") << id;

    // Slot 1's depth is the one difference: a new processor centres it as it lands both of its
    // first routes there, where the init leaves its default; the slot has no source either way.
    for (auto* parameter : processor->getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);

        if (ranged->getParameterID() != "MOD1_DEPTH")
        {
            // Looked up by id in the new processor, so the comparison does not depend on the order
            // of the parameters.
            EXPECT_NEAR (first.getParameter (ranged->getParameterID())->getValue(), ranged->getValue(), 1.0e-6f) << ranged->getParameterID();
        }
    }

    EXPECT_EQ (first.getParameter ("MOD1_SRC")->getValue(), 0.0f);

    for (const auto* property : { "OSC1_FORGE_JSON", "OSC2_FORGE_JSON" })
    {
        EXPECT_EQ (first.state[property].toString(), live[property].toString()) << property;

        for (const auto& corner : ForgePresetSnapshot::fromJson (juce::JSON::parse (first.state[property].toString())).corners)
            EXPECT_EQ (corner.recipe, "Classic Saw") << property;
    }

    EXPECT_EQ (fresh.getPresetManager().getCurrentPresetName(), "Init");
    EXPECT_EQ (fresh.getUndoHistory().getNumUndoSteps(), 0) << "starting on it is no edit";
}

TEST_F (PresetInitTest, AnInitRefusedItsLeaseChangesNothing)
{
    set ("FILTER1_CUTOFF", 0.1f);
    live.setProperty ("uiPresetName", "Pad", nullptr);

    // The test takes the lease itself, so the init's own request is refused while this one is
    // held. An empty lease would mean that the test got none and proves nothing.
    const auto lease = processor->acquireStateLease (StateLeaseReason::HostRestore);
    ASSERT_FALSE (lease.isEmpty());
    manager.initialisePreset();
    processor->releaseStateLease (lease);
    settle();

    EXPECT_NEAR (processor->getValueTreeState().getParameter ("FILTER1_CUTOFF")->getValue(), 0.1f, 1.0e-5f);
    EXPECT_EQ (live["uiPresetName"].toString(), "Pad");
}

//==============================================================================
TEST_F (PresetManagerFixture, AnInitStoppedPartWayLeavesTheWayBack)
{
    struct Case
    {
        const char* what;
        // The numbers follow the order of work in initialisePreset: 0 fails the first check, 4
        // last until the name is written, and 1000 is more than an init uses, leaving Note DNA as
        // the reason. An added or moved check there can shift the 4.
        int leaseChecks;        // how often the lease still answers current
        bool noteDnaClears;
        bool reachesName;
    };

    const Case cases[] = {
        { "superseded after the first parameter", 0, true, false },
        { "Note DNA cannot be cleared", 1000, false, false },
        { "superseded after the name", 4, true, true },
    };

    for (const auto& c : cases)
    {
        // A new manager and access object per case, so the counters below start from zero.
        makeManager();
        setCutoff (440.0f);
        parameters.state.setProperty ("uiPresetName", "Pad", nullptr);
        access->currentChecksLeft = c.leaseChecks;
        access->noteDnaClears = c.noteDnaClears;

        manager->initialisePreset();

        // A stopped init still gives its lease back once, keeps the history and pushes one step to
        // return by. The state may already be named Init in the last case, but the manager's
        // current preset stays unset.
        EXPECT_EQ (access->releases, 1) << c.what;
        EXPECT_EQ (access->undoResets, 0) << c.what;
        ASSERT_EQ (access->pushed.size(), 1u) << c.what;
        EXPECT_EQ (parameters.state["uiPresetName"].toString(), c.reachesName ? "Init" : "Pad") << c.what;
        EXPECT_EQ (manager->getCurrentPreset().name, "") << c.what;

        // The pushed step is the sound before the init.
        EXPECT_NE (cutoff(), 440.0f) << c.what;
        // The step holds the state in JUCE's binary form of XML, so it is decoded before the
        // stored cutoff is read.
        auto xml = juce::AudioProcessor::getXmlFromBinary (access->pushed[0].state.getData(), (int) access->pushed[0].state.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_FLOAT_EQ ((float) test::storedParameter (juce::ValueTree::fromXml (*xml), "FILTER1_CUTOFF"), 440.0f) << c.what;
    }

    // The contrast: an init that runs to its end resets the history and needs no step back.
    makeManager();
    manager->initialisePreset();
    EXPECT_EQ (access->undoResets, 1);
    EXPECT_TRUE (access->pushed.empty());
    EXPECT_EQ (access->lastReason, StateLeaseReason::InitPreset);
}
