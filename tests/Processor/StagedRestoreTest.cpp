/*
 * Runs the staged restore of a saved state against a real parameter tree and a fake host that
 * records its calls, so the tests can check the order of the stages, the reported status and what
 * is left in the live state. Blobs come from an edited copy of the current state or from raw text.
 * Steps that can refuse run before the tree is replaced; a failed commit or a superseded lease is
 * noticed later, with the new state already in place. The fake's switches choose the path, and its
 * targets play the effects chain when modulation routes are migrated.
 */
#include "Processor/State/StagedRestore.h"

#include "Parameters/ParameterLayout.h"
#include "Processor/State/StateBlob.h"
#include "Support/BareProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One text covers every blob that does not decode to the expected root, whatever is wrong with it,
// so the refusal cases share it.
const char* const conversionText = "Preset binary state could not be converted to the expected APVTS XML root.";

/** The processor's side of a restore, recording every call with the stage it ran in. */
struct FakeRestoreHost final : StagedRestore::Host
{
    // Selects how the fake answers prepareNoteDna. Only saturated sets the last field of the
    // result, and the restore turns that into refusedTransiently where the other failures give
    // refused.
    enum class NoteDna { compiles, invalid, invalidWithoutMessage, saturated };

    // What a successful preparation hands back. The restore holds on to it and calls commit only
    // after the tree has been replaced, so a commit that fails can no longer be a refusal.
    struct Prepared final : StagedRestore::PreparedNoteDna
    {
        explicit Prepared (FakeRestoreHost& h) : host (h) {}
        bool commit() override
        {
            host.log ("commitNoteDna");
            return host.commitSucceeds;
        }
        FakeRestoreHost& host;
    };

    explicit FakeRestoreHost (RestoreStatus& s) : status (s) {}

    void log (const juce::String& call) { calls.add (call); }
    // Adds the stage that the status holds at the moment of the call, as in
    // "syncMsegFromState@MSEG_SYNC". This works only because the restorer sets the stage before it
    // calls the host.
    void logInStage (const juce::String& call) { calls.add (call + "@" + getRestoreStageName ((int32_t) status.get().stage)); }

    // Returning false here makes the restore stop at STATE_AUTHORITY_BEGIN.
    bool beginTicketedRestore (StateLease) override { log ("beginTicketedRestore"); return leaseActive; }
    void endQueuedApply (StateLease) override { log ("endQueuedApply"); }
    // Each query is one checkpoint, and the answer turns true after the limit: with 2, the first
    // two pass and the third stops the restore. Checkpoints are not logged, so they do not appear
    // in the expected calls.
    bool isLeaseSuperseded (StateLease) override { return ++checkpoints > checkpointsBeforeSuperseded; }
    void stashMidiLearnMap (StateLease, bool present, const juce::ValueTree& map) override
    {
        log ("stashMidiLearnMap");
        stashedPresent = present;
        stashedMap = map;
    }

    void raiseStateLoadGuard() override { log ("raiseStateLoadGuard"); }
    void postStateLoadGuardClear() override { log ("postStateLoadGuardClear"); }
    void beginRouteTableWrite() override { log ("beginRouteTableWrite"); }
    void endRouteTableWrite() override { log ("endRouteTableWrite"); }
    void cancelPendingForgeWork() override { log ("cancelPendingForgeWork"); }
    // The version is kept as well as logged, so a refused restore can be shown to have left it
    // alone.
    void setCutoffEnvLawVersion (int version) override { log ("setCutoffEnvLawVersion"); lawVersion = version; }
    int getCutoffEnvLawVersion() override { return lawVersion; }
    void sanitiseOrvaneEqStateValues (juce::ValueTree&) override { log ("sanitiseOrvaneEqStateValues"); }
    // This call is not logged either, so the order test says nothing about when it happens.
    juce::StringArray takeRefusedContent() override { return {}; }

    StagedRestore::NoteDnaPreparation prepareNoteDna (const juce::ValueTree&, bool emptyTableOnInvalid) override
    {
        log ("prepareNoteDna");
        switch (noteDna)
        {
            case NoteDna::compiles:              return { std::make_unique<Prepared> (*this), {}, false };
            case NoteDna::saturated:             return { nullptr, "saturated store", true };
            case NoteDna::invalidWithoutMessage: return { nullptr, {}, false };
            case NoteDna::invalid:               break;
        }

        // The flag matters only for the invalid answer: a preparation and a message come back
        // together, so the restore can go on and report the message as a warning. Without the flag
        // the same message comes with null and refuses the blob.
        if (emptyTableOnInvalid)
            return { std::make_unique<Prepared> (*this), "Note 61 has a duplicate target.", false };

        return { nullptr, "Note 61 has a duplicate target.", false };
    }

    bool clearSamplePublication() override { log ("clearSamplePublication"); return samplesClear; }
    void detachStateListener() override { log ("detachStateListener"); }
    void attachStateListener() override { log ("attachStateListener"); }
    void normaliseRorizorozChain (juce::ValueTree) override { log ("normaliseRorizorozChain"); }
    void rebuildLegacyRorizorozChain() override { log ("rebuildLegacyRorizorozChain"); }
    void syncMsegFromState() override { logInStage ("syncMsegFromState"); }
    void syncForgeFromState() override { logInStage ("syncForgeFromState"); }
    void syncMutationAndTables() override { logInStage ("syncMutationAndTables"); }
    void restoreGeneratedWavetables() override { logInStage ("restoreGeneratedWavetables"); }
    void hydrateWavetablesFromStableIds() override { logInStage ("hydrateWavetablesFromStableIds"); }
    void restoreOscillatorSamples() override { logInStage ("restoreOscillatorSamples"); }
    void restoreRorizorozChain() override { logInStage ("restoreRorizorozChain"); }

    std::vector<StagedRestore::FxModulationTarget> buildOeqModulationTargets() override
    {
        logInStage ("buildOeqModulationTargets");
        return targets;
    }

    std::optional<StagedRestore::FxModulationTarget> resolveEqModDestination (int destination, int lane, const juce::String& parameterId) override
    {
        // As the processor resolves: by parameter id first, else the first target of the lane.
        resolved.add (juce::String (destination) + "/" + juce::String (lane) + "/" + parameterId);

        // Destination and lane must match in both passes. For 140/3 with an id that no target
        // carries, the first pass finds nothing and the second returns the first target with
        // destination 140 and lane 3. An empty id cannot match in the first pass.
        for (const bool byId : { true, false })
            for (const auto& t : targets)
                if (t.destination == destination && t.lane == lane && (! byId || (parameterId.isNotEmpty() && t.parameterId == parameterId)))
                    return t;

        return std::nullopt;
    }

    void syncOrvaneEqInstancesFromChain() override { log ("syncOrvaneEqInstancesFromChain"); }
    // The arguments go into the text, as in "setOscillatorTableIndex 2=7", so a test can look for
    // one exact assignment.
    void setOscillatorTableIndex (int oscillator, int index) override { log ("setOscillatorTableIndex " + juce::String (oscillator) + "=" + juce::String (index)); }
    void incrementVoiceCacheGeneration() override { log ("incrementVoiceCacheGeneration"); }
    void sendStateChangeMessage() override { log ("sendStateChangeMessage"); }

    // The same object that the restorer writes to, which is how logInStage sees the current stage.
    RestoreStatus& status;
    juce::StringArray calls, resolved;
    bool leaseActive = true, samplesClear = true, commitSucceeds = true;
    NoteDna noteDna = NoteDna::compiles;
    // The count is not reset between the restores of one test, so 1000 has to cover all the cases
    // of a table together.
    int checkpoints = 0, checkpointsBeforeSuperseded = 1000;
    // Starts at 2 so that a blob with version 1, or with none, leaves a visible change when it is
    // applied.
    int lawVersion = 2;
    bool stashedPresent = false;
    juce::ValueTree stashedMap;
    std::vector<StagedRestore::FxModulationTarget> targets;
};

// Owns a complete restore setup for each test. The order of the members matters: the tree needs
// the processor, the host refers to the status, and the restorer refers to the host, the tree and
// the status.
struct StagedRestoreFixture : ::testing::Test
{
    orvane::test::BareProcessor processor;
    // PARAMS_V2 becomes the type of the state's root, and a blob with another root, such as
    // PARAMS_V1, is refused.
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    RestoreStatus status;
    FakeRestoreHost host { status };
    StagedRestore restorer { host, parameters, status };
    // The fake ignores the lease it is given; leaseActive and the checkpoint limit decide whether
    // the lease holds.
    const StateLease lease { 7, false, true };

    /** A copy of the current state to edit into a blob. */
    juce::ValueTree stateCopy() { return parameters.copyState(); }

    // A ValueTree is a handle to shared data, so although the tree is passed by value, the child
    // returned is the one inside the caller's tree. An id that is not there gives an invalid tree.
    static juce::ValueTree paramNode (juce::ValueTree tree, const juce::String& id)
    {
        for (auto child : tree)
            if (child["id"].toString() == id)
                return child;

        return {};
    }

    // Takes out one id for each of the lanes 0 to 6. Without these the restore treats the tree as
    // saved before the FX slots existed.
    static void removeLaneParameters (juce::ValueTree tree)
    {
        for (auto* id : { "rorizoroz_0_dist_drive", "rorizoroz_1_eq_low_gain", "rorizoroz_2_delay_time", "rorizoroz_3_reverb_size",
                          "rorizoroz_4_chorus_rate", "rorizoroz_5_phaser_rate", "rorizoroz_6_parallax_width" })
            tree.removeChild (paramNode (tree, id), nullptr);
    }

    static void setStored (juce::ValueTree tree, const juce::String& id, double value)
    {
        // The tree stores plain units, so 321 is a cutoff of 321 and not a normalised value.
        paramNode (tree, id).setProperty ("value", value, nullptr);
    }

    float plain (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }

    // Moves the live parameter, unlike setStored, which edits a copy that is still to be restored.
    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // With the default options an invalid Note DNA refuses the blob; { true } asks for an empty
    // table instead.
    StagedRestore::Outcome restore (const juce::MemoryBlock& blob, StagedRestore::Options options = {})
    {
        return restorer.restoreUnderLease (blob.getData(), (int) blob.getSize(), lease, options);
    }
};

// Writes the binary form by hand, so that a test can wrap text which no tree would produce. The
// length counts only the text: "<PARAMS_V2/>" gives 4 + 4 + 12 bytes and one closing zero, 21 in
// all.
juce::MemoryBlock blobOfText (const std::string& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return blob;
}
} // namespace

//==============================================================================
TEST_F (StagedRestoreFixture, ASuccessfulRestoreRunsTheStagesInOrder)
{
    // The copy still has its lane parameters, so neither chain migration shows up in the calls.
    // The map and the version are added to give their two steps something to carry.
    auto tree = stateCopy();
    setStored (tree, "FILTER1_CUTOFF", 321.0);
    tree.setProperty ("cutoffEnvLawVersion", 2, nullptr);
    tree.appendChild (juce::ValueTree ("MidiLearnMap", { { "version", 1 } }), nullptr);
    tree.appendChild (juce::ValueTree ("RorizorozChain"), nullptr);

    ASSERT_EQ (restore (StateBlob::fromTree (tree)), StagedRestore::Outcome::restored);

    // Up to clearSamplePublication a step can still refuse with the old state whole. The
    // replacement lies between detachStateListener and attachStateListener, and the prepared Note
    // DNA is committed inside that span. The syncs that follow read the new tree. The guard and
    // the route table write opened at the start are closed at the end, and endQueuedApply comes
    // last.
    const juce::StringArray expected {
        "beginTicketedRestore", "raiseStateLoadGuard", "beginRouteTableWrite", "cancelPendingForgeWork",
        "sanitiseOrvaneEqStateValues", "prepareNoteDna", "clearSamplePublication", "detachStateListener",
        "setCutoffEnvLawVersion", "stashMidiLearnMap", "commitNoteDna", "attachStateListener",
        "syncMsegFromState@MSEG_SYNC", "syncForgeFromState@FORGE_SYNC", "syncMutationAndTables@AWC_SYNC",
        "restoreGeneratedWavetables@GENERATED_WT_SYNC", "hydrateWavetablesFromStableIds@WT_STABLE_ID_HYDRATION",
        "restoreOscillatorSamples@SAMPLE_SYNC", "restoreRorizorozChain@RORIZOROZ_REBUILD",
        "buildOeqModulationTargets@MOD_ROUTE_MIGRATION", "syncOrvaneEqInstancesFromChain",
        "setOscillatorTableIndex 1=1", "setOscillatorTableIndex 2=1",
        "incrementVoiceCacheGeneration", "sendStateChangeMessage", "postStateLoadGuardClear",
        "endRouteTableWrite", "endQueuedApply"
    };
    EXPECT_EQ (host.calls, expected) << host.calls.joinIntoString ("\n");

    EXPECT_EQ (status.get().stage, RestoreStage::Success);
    EXPECT_TRUE (status.get().message.isEmpty());
    EXPECT_FLOAT_EQ (plain ("FILTER1_CUTOFF"), 321.0f);
    EXPECT_TRUE (host.stashedPresent);
    EXPECT_EQ ((int) host.stashedMap["version"], 1);
    EXPECT_FALSE (parameters.state.getChildWithName ("MidiLearnMap").isValid()) << "the map never stays in the live tree";
    // The marker property must not stay in the live tree, or a later save would carry it along.
    EXPECT_FALSE (parameters.state.hasProperty (StagedRestore::loadedHadLaneParamsProperty));
    EXPECT_EQ ((int) parameters.state["cutoffEnvLawVersion"], 2);
}

//==============================================================================
TEST (RestoreStageNames, EveryStoredValueKeepsItsNameAndOthersAreUnknown)
{
    // A failed preset load shows these names, so values and names never move.
    const std::pair<int32_t, const char*> names[] = {
        { 0, "NONE" }, { 1, "PRESET_FILE_PARSE" }, { 2, "UNKNOWN" }, { 3, "STATE_AUTHORITY_BEGIN" },
        { 4, "BINARY_STATE_CONVERSION" }, { 5, "NOTEDNA_PREPARE_SYNC" }, { 6, "SAMPLE_PUBLICATION_CLEAR" },
        { 7, "APVTS_REPLACE_STATE" }, { 8, "NOTEDNA_PUBLICATION_COMMIT" }, { 9, "MSEG_SYNC" }, { 10, "FORGE_SYNC" },
        { 11, "AWC_SYNC" }, { 12, "GENERATED_WT_SYNC" }, { 13, "WT_STABLE_ID_HYDRATION" }, { 14, "SAMPLE_SYNC" },
        { 15, "RORIZOROZ_REBUILD" }, { 16, "MOD_ROUTE_MIGRATION" }, { 17, "STATE_AUTHORITY_SUPERSEDED" },
        { 18, "SUCCESS" }, { 19, "UNKNOWN" }, { -1, "UNKNOWN" },
    };

    // UNKNOWN is the answer for the stored value 2 and also for values outside the list, here 19
    // and -1, so a number from elsewhere gets a name too.
    for (const auto& [value, name] : names)
        EXPECT_EQ (getRestoreStageName (value), name) << value;
}

// One way to be refused: the input, the fake's switches, and the stage, message and outcome that
// must be reported.
struct RefusalCase
{
    const char* name;
    // A function and not ready data, because the good blobs are built from the fixture's state
    // when the case runs.
    std::function<juce::MemoryBlock (StagedRestoreFixture&)> blob;
    std::function<void (FakeRestoreHost&)> configure;
    const char* stage;
    juce::String message;
    StagedRestore::Outcome outcome;
};

TEST_F (StagedRestoreFixture, RefusedBlobsReportTheirStageAndLeaveThePreviousStateWhole)
{
    // Carries a different cutoff, law version 1 and a learn map, so a restore that wrote any of
    // them before refusing would be noticed. The cases that fail later than the conversion use it
    // unchanged.
    const auto goodBlob = [] (StagedRestoreFixture& f)
    {
        auto tree = f.stateCopy();
        setStored (tree, "FILTER1_CUTOFF", 321.0);
        tree.setProperty ("cutoffEnvLawVersion", 1, nullptr);
        tree.appendChild (juce::ValueTree ("MidiLearnMap"), nullptr);
        return StateBlob::fromTree (tree);
    };
    const auto nothing = [] (FakeRestoreHost&) {};
    using O = StagedRestore::Outcome;

    // The conversion cases fail on the input alone and leave the fake at its defaults; the later
    // ones send a good blob and turn one switch. The zero byte case needs its explicit length of
    // 14, 12 for the tag and 2 for the bytes after it, because a string made from plain C text
    // would end at the zero. Only the saturated store and the samples that cannot be withdrawn are
    // refused transiently.
    const RefusalCase cases[] = {
        { "not a blob", [] (auto&) { return juce::MemoryBlock ("<PARAMS_V2/>", 12); }, nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "empty", [] (auto&) { return juce::MemoryBlock(); }, nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "truncated", [&] (auto& f) { auto b = goodBlob (f); b.setSize (40); return b; }, nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "wrong root", [] (auto&) { return StateBlob::fromTree (juce::ValueTree ("PARAMS_V1")); }, nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "not XML", [] (auto&) { return blobOfText ("just words"); }, nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "invalid UTF-8", [] (auto&) { return blobOfText ("<PARAMS_V2 a=\"\xC3\"/>"); },
          nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "a zero byte inside the text", [] (auto&) { return blobOfText (std::string ("<PARAMS_V2/>\0\xF0", 14)); },
          nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "a tag name starting with a digit", [] (auto&) { return blobOfText ("<PARAMS_V2><1x/></PARAMS_V2>"); },
          nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "text content", [] (auto&) { return blobOfText ("<PARAMS_V2>words</PARAMS_V2>"); },
          nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "entity declarations", [] (auto&) { return blobOfText (R"(<?xml version="1.0"?><!DOCTYPE P [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;">]><PARAMS_V2 x="&b;"/>)"); },
          nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "nested too deep", [] (auto&)
          {
              std::string text = "<PARAMS_V2>";
              for (int i = 0; i < 5000; ++i) text += "<a>";
              return blobOfText (text);
          }, nothing, "BINARY_STATE_CONVERSION", conversionText, O::refused },
        { "lease not active", goodBlob, [] (auto& h) { h.leaseActive = false; }, "STATE_AUTHORITY_BEGIN",
          "Canonical restore could not begin its state-authority substep.", O::refused },
        { "Note DNA does not compile", goodBlob, [] (auto& h) { h.noteDna = FakeRestoreHost::NoteDna::invalid; },
          "NOTEDNA_PREPARE_SYNC", "Note 61 has a duplicate target.", O::refused },
        { "Note DNA fails without a message", goodBlob, [] (auto& h) { h.noteDna = FakeRestoreHost::NoteDna::invalidWithoutMessage; },
          "NOTEDNA_PREPARE_SYNC", "NOTE DNA state preparation failed.", O::refused },
        { "Note DNA store saturated", goodBlob, [] (auto& h) { h.noteDna = FakeRestoreHost::NoteDna::saturated; },
          "NOTEDNA_PREPARE_SYNC", "saturated store", O::refusedTransiently },
        { "samples cannot be withdrawn", goodBlob, [] (auto& h) { h.samplesClear = false; },
          "SAMPLE_PUBLICATION_CLEAR", "Sample publication could not be cleared for canonical restore.", O::refusedTransiently },
    };

    // The live cutoff is 5000 against 321 in the good blob, so even a partly applied blob would
    // change the comparison below.
    setPlain ("FILTER1_CUTOFF", 5000.0f);
    // Comparing whole blobs covers every parameter, property and child of the tree at once.
    const auto before = StateBlob::fromTree (stateCopy());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host.calls.clear();
        // The switches turned by the previous case are put back before configure turns this one's.
        // The law version is left out, because no refusal may change it.
        host.leaseActive = host.samplesClear = true;
        host.noteDna = FakeRestoreHost::NoteDna::compiles;
        c.configure (host);

        EXPECT_EQ (restore (c.blob (*this)), c.outcome);
        EXPECT_EQ (getRestoreStageName ((int32_t) status.get().stage), c.stage);
        EXPECT_EQ (status.get().message, c.message);

        EXPECT_EQ (StateBlob::fromTree (stateCopy()), before) << "the live state is unchanged";
        EXPECT_EQ (host.lawVersion, 2);
        // Stashing the map and detaching the listener belong to the replacement, so neither may
        // appear for a refused blob.
        EXPECT_FALSE (host.calls.contains ("stashMidiLearnMap"));
        EXPECT_FALSE (host.calls.contains ("detachStateListener"));
        // The two are compared with each other, not with true: a blob refused before the guard is
        // raised must not clear it either.
        EXPECT_EQ (host.calls.contains ("raiseStateLoadGuard"), host.calls.contains ("postStateLoadGuardClear"))
            << "a raised guard is always cleared";
    }
}

TEST_F (StagedRestoreFixture, AFailedNoteDnaCommitStillRunsTheRemainingStagesAndIsReported)
{
    host.commitSucceeds = false;
    auto tree = stateCopy();
    setStored (tree, "FILTER1_CUTOFF", 432.0);

    EXPECT_EQ (restore (StateBlob::fromTree (tree)), StagedRestore::Outcome::failedAfterReplace);
    // Later stages ran and set stages of their own, yet the commit is what is reported at the end,
    // so its failure has to be remembered past them.
    EXPECT_EQ (status.get().stage, RestoreStage::NoteDnaPublicationCommit);
    EXPECT_EQ (status.get().message, "Prepared NOTE DNA runtime publication commit failed.");
    // The new value is live: failedAfterReplace does not mean that the old state came back.
    EXPECT_FLOAT_EQ (plain ("FILTER1_CUTOFF"), 432.0f);
    EXPECT_TRUE (host.calls.contains ("restoreRorizorozChain@RORIZOROZ_REBUILD"));
    EXPECT_TRUE (host.calls.contains ("postStateLoadGuardClear"));
}

TEST_F (StagedRestoreFixture, ASupersededRestoreStopsAtItsNextCheckpoint)
{
    host.checkpointsBeforeSuperseded = 2;   // after the replacement and the oscillator sync; the MSEG stage stops

    EXPECT_EQ (restore (StateBlob::fromTree (stateCopy())), StagedRestore::Outcome::superseded);
    EXPECT_EQ (status.get().stage, RestoreStage::StateAuthoritySuperseded);
    EXPECT_EQ (status.get().message, "Preset load was superseded by newer session state.");
    // A stage does its work before it asks for the checkpoint, so the third one stops the restore
    // with MSEG synced and FORGE untouched.
    EXPECT_TRUE (host.calls.contains ("syncMsegFromState@MSEG_SYNC"));
    EXPECT_FALSE (host.calls.contains ("syncForgeFromState@FORGE_SYNC"));
    EXPECT_TRUE (host.calls.contains ("postStateLoadGuardClear"));
    // The tree was already replaced, so even a restore that stops early clears the guard and
    // renews the voices' cache generation.
    EXPECT_TRUE (host.calls.contains ("incrementVoiceCacheGeneration"));
    EXPECT_FALSE (parameters.state.hasProperty (StagedRestore::loadedHadLaneParamsProperty));
}

TEST_F (StagedRestoreFixture, AnInvalidNoteDnaCanBeRestoredWithAnEmptyTableAndAWarning)
{
    host.noteDna = FakeRestoreHost::NoteDna::invalid;
    auto tree = stateCopy();
    // The fake never looks at this content; it is there to show that the tree keeps it although
    // the compiled table is empty.
    juce::ValueTree noteDna ("NoteDNA", { { "version", 1 } });
    noteDna.appendChild (juce::ValueTree ("Note", { { "midi", 61 } }), nullptr);
    tree.appendChild (noteDna, nullptr);

    EXPECT_EQ (restore (StateBlob::fromTree (tree), { true }), StagedRestore::Outcome::restored);
    EXPECT_EQ (status.get().stage, RestoreStage::Success);
    // Success together with a message is a warning: the restore went through, but something in it
    // was left out.
    EXPECT_EQ (status.get().message, "Note 61 has a duplicate target.");
    EXPECT_TRUE (parameters.state.getChildWithName ("NoteDNA").isEquivalentTo (noteDna)) << "the stored locks are kept";
}

// A host may leave a switch at any value it likes (0.19 reads "off"); a restored state's value
// is what the host must read back, exactly.
TEST_F (StagedRestoreFixture, EveryParameterReportsExactlyItsRestoredValue)
{
    // The copy is taken before the two parameters move, so the blob holds 0 and 1 while the live
    // ones stand at 0.19 and 0.93.
    auto tree = stateCopy();
    setStored (tree, "OSC_SYNC", 0.0);
    setStored (tree, "ARP_ON", 1.0);

    auto* oscSync = parameters.getParameter ("OSC_SYNC");
    auto* arpOn = parameters.getParameter ("ARP_ON");
    ASSERT_NE (oscSync, nullptr);
    ASSERT_NE (arpOn, nullptr);
    // 0.19 already reads as off and 0.93 as on, the same positions the blob asks for. A restore
    // that wrote only when the switch position differs would leave these values in place.
    oscSync->setValueNotifyingHost (0.19f);
    arpOn->setValueNotifyingHost (0.93f);

    ASSERT_EQ (restore (StateBlob::fromTree (tree)), StagedRestore::Outcome::restored);
    // getValue is the normalised value that a host reads, so the comparison is exact and not a
    // matter of on or off.
    EXPECT_EQ (oscSync->getValue(), 0.0f);
    EXPECT_EQ (arpOn->getValue(), 1.0f);
}

//==============================================================================
struct MigrationCase
{
    const char* name;
    // Receives a current state with default values, and the fake, so that a case can supply chain
    // targets as well.
    std::function<void (juce::ValueTree&, FakeRestoreHost&)> edit;
    // Runs only after the restore has succeeded, on the fixture with its live parameters and
    // recorded calls.
    std::function<void (StagedRestoreFixture&)> check;
};

TEST_F (StagedRestoreFixture, OlderStatesAreMigrated)
{
    const MigrationCase cases[] = {
        { "saved before the FX slots, without a chain: the legacy chain is written",
          [] (auto& tree, auto&)
          {
              // Rebuilding takes both conditions, no lane ids and no stored chain. The next case
              // removes only the ids and gets the chain normalised instead.
              removeLaneParameters (tree);
              tree.removeChild (tree.getChildWithName ("RorizorozChain"), nullptr);
          },
          [] (auto& f)
          {
              EXPECT_TRUE (f.host.calls.contains ("rebuildLegacyRorizorozChain"));
              EXPECT_FALSE (f.host.calls.contains ("normaliseRorizorozChain"));
          } },
        { "saved before the FX slots, with a chain: the chain is normalised",
          [] (auto& tree, auto&) { removeLaneParameters (tree); },
          [] (auto& f)
          {
              EXPECT_FALSE (f.host.calls.contains ("rebuildLegacyRorizorozChain"));
              EXPECT_TRUE (f.host.calls.contains ("normaliseRorizorozChain"));
          } },
        { "FX lane ids present: the chain is left alone",
          [] (auto&, auto&) {},
          [] (auto& f)
          {
              EXPECT_FALSE (f.host.calls.contains ("rebuildLegacyRorizorozChain"));
              EXPECT_FALSE (f.host.calls.contains ("normaliseRorizorozChain"));
          } },
        { "OSC_SYNC on without SYNC_MODE anywhere turns SYNC_MODE on",
          [] (auto& tree, auto&)
          {
              // Removing the node makes the mode absent, which is not the same as a stored 0: only
              // an absent mode is derived from the switch.
              tree.removeChild (paramNode (tree, "SYNC_MODE"), nullptr);
              setStored (tree, "OSC_SYNC", 1.0);
          },
          [] (auto& f)
          {
              EXPECT_EQ (f.plain ("SYNC_MODE"), 1.0f);
              EXPECT_EQ (f.plain ("OSC_SYNC"), 1.0f);
          } },
        { "SYNC_MODE 2 without a stored OSC_SYNC sets it",
          [] (auto& tree, auto&)
          {
              setStored (tree, "SYNC_MODE", 2.0);
              tree.removeChild (paramNode (tree, "OSC_SYNC"), nullptr);
          },
          [] (auto& f)
          {
              EXPECT_EQ (f.plain ("SYNC_MODE"), 2.0f);
              // The switch knows only on and off, so mode 2 gives 1 here.
              EXPECT_EQ (f.plain ("OSC_SYNC"), 1.0f);
          } },
        { "SYNC_MODE 0 without a stored OSC_SYNC clears it",
          [] (auto& tree, auto&)
          {
              // The absent switch follows the mode, so a stored 0 clears it. With the previous
              // case this covers both results of the derivation.
              setStored (tree, "SYNC_MODE", 0.0);
              tree.removeChild (paramNode (tree, "OSC_SYNC"), nullptr);
          },
          [] (auto& f) { EXPECT_EQ (f.plain ("OSC_SYNC"), 0.0f); } },
        { "both switches stored come back as saved, even when they disagree",
          [] (auto& tree, auto&)
          {
              // Derivation only fills in a value that is absent; with both stored, 0 and 1 stay as
              // they are.
              setStored (tree, "SYNC_MODE", 0.0);
              setStored (tree, "OSC_SYNC", 1.0);
          },
          [] (auto& f)
          {
              EXPECT_EQ (f.plain ("SYNC_MODE"), 0.0f);
              EXPECT_EQ (f.plain ("OSC_SYNC"), 1.0f);
          } },
        { "no cutoff law version reads as 1 and is saved as 1",
          [] (auto& tree, auto&) { tree.removeProperty ("cutoffEnvLawVersion", nullptr); },
          [] (auto& f)
          {
              // The host stood at 2 before the restore, so 1 shows that the absent version was
              // applied as 1 and not skipped. It is also written into the tree, which lets the
              // next save carry it.
              EXPECT_EQ (f.host.lawVersion, 1);
              EXPECT_EQ ((int) f.parameters.state["cutoffEnvLawVersion"], 1);
          } },
        { "missing grain parameters take their defaults",
          [] (auto& tree, auto&)
          {
              // One id each from oscillator 1, oscillator 2 and a modulation slot; without their
              // nodes the layout's defaults of 90, 0.72 and 0 are expected.
              for (auto* id : { "OSC1_GRAIN_SIZE_MS", "OSC2_GRAIN_COHERENCE", "MOD7_GRAIN_DST" })
                  tree.removeChild (paramNode (tree, id), nullptr);
          },
          [] (auto& f)
          {
              EXPECT_FLOAT_EQ (f.plain ("OSC1_GRAIN_SIZE_MS"), 90.0f);
              EXPECT_FLOAT_EQ (f.plain ("OSC2_GRAIN_COHERENCE"), 0.72f);
              EXPECT_EQ (f.plain ("MOD7_GRAIN_DST"), 0.0f);
          } },
        { "an old DelayTime route moves to the first chain target of its slot destination",
          [] (auto& tree, auto& fake)
          {
              // The old destination 48 becomes 134. The first target in the list has destination
              // 135 and is passed over; of the two with 134 the earlier one wins, which gives lane
              // 2 and not lane 5.
              setStored (tree, "MOD3_DST", 48.0);
              fake.targets = { { 135, 2, "rorizoroz_2_delay_feedback", "Delay Feedback" },
                               { 134, 2, "rorizoroz_2_delay_time", "Delay Time" },
                               { 134, 5, "rorizoroz_5_delay_time", "Delay Time 2" } };
          },
          [] (auto& f)
          {
              EXPECT_EQ (f.plain ("MOD3_DST"), 134.0f);
              // A migrated route also stores its lane, parameter id and display name as properties
              // of the state, as routes into the FX slots are kept.
              EXPECT_EQ ((int) f.parameters.state["MOD3_LANE"], 2);
              EXPECT_EQ (f.parameters.state["MOD3_PARAM_ID"].toString(), "rorizoroz_2_delay_time");
              EXPECT_EQ (f.parameters.state["MOD3_DISPLAY"].toString(), "Delay Time");
          } },
        { "an old route without a chain target keeps its destination",
          [] (auto& tree, auto&) { setStored (tree, "MOD3_DST", 48.0); },
          [] (auto& f)
          {
              // The targets are empty in this case, so nothing fits: 48 stays and no lane is
              // written for the route.
              EXPECT_EQ (f.plain ("MOD3_DST"), 48.0f);
              EXPECT_FALSE (f.parameters.state.hasProperty ("MOD3_LANE"));
          } },
        { "an FX slot route with a lane is resolved against the chain",
          [] (auto& tree, auto& fake)
          {
              // 140 is already a slot destination, so it is not converted. Its stored lane and id
              // are handed to the host, and the old display text gives way to the name of the
              // target found.
              setStored (tree, "MOD4_DST", 140.0);
              tree.setProperty ("MOD4_LANE", 3, nullptr);
              tree.setProperty ("MOD4_PARAM_ID", "rorizoroz_3_reverb_size", nullptr);
              tree.setProperty ("MOD4_DISPLAY", "stale", nullptr);
              fake.targets = { { 140, 3, "rorizoroz_3_reverb_size", "Reverb 4 Size" } };
          },
          [] (auto& f)
          {
              // Exactly one query is expected, so routes that have no lane must not ask the host.
              EXPECT_EQ (f.host.resolved, juce::StringArray ("140/3/rorizoroz_3_reverb_size"));
              EXPECT_EQ (f.parameters.state["MOD4_DISPLAY"].toString(), "Reverb 4 Size");
          } },
        { "stored values that are not finite take the default, others are limited to the range",
          [] (auto& tree, auto&)
          {
              // The words are set as text because setStored takes a number. 1.0e30 is finite, so
              // it does not fall back to the default but is cut to the end of its range, and
              // -1.0e30 to the start.
              paramNode (tree, "FILTER1_CUTOFF").setProperty ("value", "nan", nullptr);
              paramNode (tree, "FILTER2_CUTOFF").setProperty ("value", "-inf", nullptr);
              setStored (tree, "OSC2_SEMITONE", 1.0e30);
              setStored (tree, "OSC1_SEMITONE", -1.0e30);
          },
          [] (auto& f)
          {
              for (auto* id : { "FILTER1_CUTOFF", "FILTER2_CUTOFF" })
              {
                  auto* parameter = f.parameters.getParameter (id);
                  // The default is kept normalised, so it is converted to plain units before it is
                  // compared.
                  EXPECT_FLOAT_EQ (f.plain (id), parameter->convertFrom0to1 (parameter->getDefaultValue())) << id;
              }

              EXPECT_EQ (f.plain ("OSC2_SEMITONE"), f.parameters.getParameter ("OSC2_SEMITONE")->getNormalisableRange().end);
              EXPECT_EQ (f.plain ("OSC1_SEMITONE"), f.parameters.getParameter ("OSC1_SEMITONE")->getNormalisableRange().start);
          } },
        { "table indices are taken from the parameters",
          [] (auto& tree, auto&) { setStored (tree, "OSC2_WT_TABLE", 7.0); },
          [] (auto& f) { EXPECT_TRUE (f.host.calls.contains ("setOscillatorTableIndex 2=7")); } },
    };

    // Taken once before the loop, so each case starts from the same values whatever the one before
    // it restored.
    const auto defaults = stateCopy();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A copy is handed over because ValueTree handles share their data; passing defaults
        // itself would let the restore change the starting point of later cases.
        parameters.replaceState (defaults.createCopy());
        host.calls.clear();
        host.resolved.clear();
        host.targets.clear();
        host.lawVersion = 2;

        auto tree = defaults.createCopy();
        // Law version 2 and a chain make the tree a current one, so a case changes only what it is
        // about. The edit comes last, which lets it remove either of them again.
        tree.setProperty ("cutoffEnvLawVersion", 2, nullptr);
        tree.appendChild (juce::ValueTree ("RorizorozChain"), nullptr);
        c.edit (tree, host);

        // Stops the test if a case does not restore, since its check would otherwise read a state
        // that was never replaced.
        ASSERT_EQ (restore (StateBlob::fromTree (tree)), StagedRestore::Outcome::restored);
        c.check (*this);
    }
}
