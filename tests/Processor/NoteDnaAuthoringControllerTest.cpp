/*
 * Drives Note DNA lock edits through the authoring controller and checks the stored tree, the
 * published runtime table and the order of the callbacks. An edit goes into the NoteDNA child of
 * the state, is compiled into a table and is published through the store, where the tests read it
 * under a pin. The fixture works on a bare parameter state and commits an initial table before a
 * test body starts. The last two tests use a whole processor, where edits must also become undo
 * steps and undo finishes through the message loop.
 */
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "Processor/NoteDna/NoteDnaTreeEdits.h"

#include "Parameters/ParameterLayout.h"
#include "Support/BareProcessor.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ORVANE::NoteDNA;

// An unknown ID records a test failure but still returns row 0, so the caller carries on with a
// usable row. Look for this failure first when later checks in the same test fail as well.
TargetId target (const char* parameterId)
{
    const auto id = findTargetByParameterId (parameterId);
    EXPECT_TRUE (id.has_value()) << parameterId;
    return id.value_or (toTargetId (0));
}

/** The first continuous rows that take Absolute locks. */
std::vector<TargetId> continuousTargets (int count)
{
    // The result can be shorter than count when the rows run out, so callers must check the size
    // before they index into it.
    std::vector<TargetId> ids;

    for (int row = 0; row < kTargetCount && (int) ids.size() < count; ++row)
        if (const auto& d = getTargetDescriptor (toTargetId (row)); ! d.discrete && d.allowsAbsolute)
            ids.push_back (d.id);

    return ids;
}

/** The controller over a bare parameter state, with every callback recorded in order. */
struct AuthoringFixture : ::testing::Test
{
    // Members are built in this order: the state needs the host, and the controller needs both the
    // state and the store. Destruction runs in reverse, so the controller goes before the objects
    // it was given.
    orvane::test::BareProcessor host;
    juce::AudioProcessorValueTreeState state { host, nullptr, "PARAMS_V2", orvane::params::createLayout() };
    RuntimeStore store;
    AuthoringController controller { state, store };
    std::vector<juce::String> events;

    // Callbacks are installed before the initial commit. The first test compares the whole event
    // list without clearing it, so that commit must add no event of its own.
    AuthoringFixture()
    {
        controller.onBeginEditScope = [this] (const juce::String& name) { events.push_back ("begin " + name); };
        controller.onEndEditScope = [this] { events.push_back ("end"); };
        controller.onAbandonEditScope = [this] { events.push_back ("abandon"); };
        controller.onRuntimePublished = [this] { events.push_back ("published"); };

        // Committing a copy of the untouched state publishes the first table. The helpers below
        // need it, since they treat a null table as a failure or as -1.
        auto initial = controller.prepareStateReplacement (state.copyState());
        EXPECT_TRUE (initial.commit());
    }

    // Gives an invalid tree when the state has no NoteDNA child, which is the normal form of a
    // state without locks.
    juce::ValueTree liveNoteDna() const { return state.state.getChildWithName ("NoteDNA"); }
    juce::String liveText() const { return liveNoteDna().toXmlString(); }

    /** The published table must always be the compiled live state. */
    void expectPublishedMatchesLive()
    {
        // Compiles the live tree afresh and compares just the notes. Whole tables would differ,
        // because compile leaves the generation at 0 while a published table may carry another
        // number.
        RuntimeTable compiled;
        ASSERT_TRUE (compile (state.state, compiled));
        const RuntimeTablePin pin (store);
        ASSERT_NE (pin.getTable(), nullptr);
        EXPECT_TRUE (pin.getTable()->notes == compiled.notes);
    }

    // Returns -1 when no table is published, so that this can't be mistaken for a note with 0
    // locks. The count is read while the pin still holds the table.
    int publishedLockCount (int note)
    {
        const RuntimeTablePin pin (store);
        return pin.getTable() != nullptr ? pin.getTable()->getNote (note).lockCount : -1;
    }
};

//==============================================================================
TEST_F (AuthoringFixture, ALockIsWrittenPublishedAndAnsweredAsOneNamedStep)
{
    const auto cutoff = target ("FILTER1_CUTOFF");
    ASSERT_TRUE (controller.setLock (60, cutoff, LockMode::Absolute, 0.5f));

    // A ValueTree is a handle to shared data, so this looks at the live nodes and not at a
    // snapshot.
    const auto noteDna = liveNoteDna();
    ASSERT_TRUE (noteDna.isValid());
    EXPECT_EQ ((int) noteDna["version"], 1);
    ASSERT_EQ (noteDna.getNumChildren(), 1);
    const auto note = noteDna.getChild (0);
    EXPECT_EQ ((int) note["midi"], 60);
    ASSERT_EQ (note.getNumChildren(), 1);
    EXPECT_EQ (note.getChild (0)["target"].toString(), "FILTER1_CUTOFF");
    EXPECT_EQ (note.getChild (0)["mode"].toString(), "abs");
    // Exact comparison works because 0.5 has the same value as a float and as a double.
    EXPECT_EQ ((double) note.getChild (0)["value"], 0.5);

    // The table is published before the scope closes, so a listener to the end callback already
    // finds the new table in the store.
    EXPECT_EQ (events, (std::vector<juce::String> { "begin Note DNA Lock", "published", "end" }));
    EXPECT_EQ (publishedLockCount (60), 1);
    expectPublishedMatchesLive();

    // Half-way along the 0.45-skewed 20..20000 Hz range: 20 + 19980 x 0.5^(1 / 0.45).
    EXPECT_NEAR (controller.getNoteTargetValue (60, cutoff), 4301.93, 0.05);
    // Note 61 has no lock, so its value must fall back to the base value of the target. This also
    // shows that a lock on 60 doesn't leak to its neighbour.
    EXPECT_FLOAT_EQ (controller.getNoteTargetValue (61, cutoff), controller.getTargetBaseValue (cutoff));

    ASSERT_TRUE (controller.setLock (60, target ("FILTER1_RESONANCE"), LockMode::Absolute, 0.25f));
    EXPECT_FLOAT_EQ (controller.getNoteTargetValue (60, target ("FILTER1_RESONANCE")), 0.25f);
    EXPECT_EQ (controller.getNoteLocks (60).size(), 2u);
}

// Fills one note with 16 locks on different targets and keeps a seventeenth target for the
// refusal. Different targets matter, because a second lock on the same target replaces the first
// and would not raise the count.
TEST_F (AuthoringFixture, ANoteHoldsAtMostSixteenLocks)
{
    const auto targets = continuousTargets (17);
    ASSERT_EQ (targets.size(), 17u);

    for (size_t i = 0; i < 16; ++i)
        ASSERT_TRUE (controller.setLock (60, targets[i], LockMode::Absolute, 0.5f));

    events.clear();
    const auto before = liveText();
    // An equal generation after the refusal shows that nothing was published, which a comparison
    // of the tree alone would miss.
    const auto generation = store.getLastGeneration();
    juce::String error;

    EXPECT_FALSE (controller.setLock (60, targets[16], LockMode::Absolute, 0.5f, &error));
    EXPECT_EQ (error, "This note already contains 16 locks.");
    // The scope is already open when the limit is found, so the refusal has to close it through
    // abandon. No published event may appear between the two.
    EXPECT_EQ (events, (std::vector<juce::String> { "begin Note DNA Lock", "abandon" }));
    EXPECT_EQ (liveText(), before);
    EXPECT_EQ (store.getLastGeneration(), generation);

    // The fourth target already has a lock here, so this call changes its value in place. A full
    // note therefore stays editable, and the count remains 16.
    EXPECT_TRUE (controller.setLock (60, targets[3], LockMode::Absolute, 0.75f));
    EXPECT_EQ (publishedLockCount (60), 16);
    EXPECT_TRUE (controller.setLock (61, targets[16], LockMode::Absolute, 0.5f)) << "the limit is per note";
}

// Runs a table of refused calls against one note that already holds a lock. Each case gives the
// exact message and tells whether the refusal comes before or after an edit scope opens.
TEST_F (AuthoringFixture, RefusedLocksChangeNothing)
{
    struct Case
    {
        const char* what;
        // Takes the error pointer as an argument, so the loop can hand its own string to whichever
        // controller method the case calls.
        std::function<bool (juce::String*)> action;
        const char* message;
        const char* scope;   // the scope the action opens and abandons, or nullptr
    };

    const auto wave = target ("OSC1_WAVE");
    const auto cutoff = target ("FILTER1_CUTOFF");
    // Invalid input to setLock and removeLock is refused inside an open scope, while
    // setDiscreteLock checks note, target and index first and opens none. The wave has indices
    // 0..3, so 4 is the first one too high; toTargetId (kTargetCount) is one past the last row.
    const std::vector<Case> cases {
        { "relative on a discrete row", [&] (auto* e) { return controller.setLock (60, wave, LockMode::Relative, 0.5f, e); },
          "Note DNA lock mode/value is invalid.", "Note DNA Lock" },
        { "value outside 0..1", [&] (auto* e) { return controller.setLock (60, cutoff, LockMode::Absolute, 1.5f, e); },
          "Note DNA lock mode/value is invalid.", "Note DNA Lock" },
        { "not a number", [&] (auto* e) { return controller.setLock (60, cutoff, LockMode::Relative, std::nanf (""), e); },
          "Note DNA lock mode/value is invalid.", "Note DNA Lock" },
        { "note 128", [&] (auto* e) { return controller.setLock (128, cutoff, LockMode::Absolute, 0.5f, e); },
          "MIDI note must be 0..127.", "Note DNA Lock" },
        { "negative note", [&] (auto* e) { return controller.setLock (-1, cutoff, LockMode::Absolute, 0.5f, e); },
          "MIDI note must be 0..127.", "Note DNA Lock" },
        { "unknown row", [&] (auto* e) { return controller.setLock (60, toTargetId (kTargetCount), LockMode::Absolute, 0.5f, e); },
          "Note DNA lock mode/value is invalid.", "Note DNA Lock" },
        { "index above the choices", [&] (auto* e) { return controller.setDiscreteLock (60, wave, 4, e); },
          "Note DNA discrete target/index is invalid.", nullptr },
        { "discrete lock on a continuous row", [&] (auto* e) { return controller.setDiscreteLock (60, cutoff, 1, e); },
          "Note DNA discrete target/index is invalid.", nullptr },
        { "discrete lock on note 200", [&] (auto* e) { return controller.setDiscreteLock (200, wave, 1, e); },
          "MIDI note must be 0..127.", nullptr },
        { "remove on note 128", [&] (auto* e) { return controller.removeLock (128, cutoff, e); }, "", "Remove Note DNA Lock" },
    };

    // With a lock in place, the unchanged text below proves that existing data survives. On an
    // empty tree, a refusal that wiped the locks would go unnoticed.
    ASSERT_TRUE (controller.setLock (60, cutoff, LockMode::Absolute, 0.25f));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        events.clear();
        const auto before = liveText();
        const auto generation = store.getLastGeneration();
        // Starts with a marker text so that a cleared message can be told from an untouched one.
        // The removal on note 128 fails with an empty message, so the string must really be
        // overwritten.
        juce::String error ("unset");

        EXPECT_FALSE (c.action (&error));
        EXPECT_EQ (error, c.message);
        EXPECT_EQ (liveText(), before);
        EXPECT_EQ (store.getLastGeneration(), generation);
        const auto expectedEvents = c.scope != nullptr ? std::vector<juce::String> { "begin " + juce::String (c.scope), "abandon" }
                                                       : std::vector<juce::String> {};
        EXPECT_EQ (events, expectedEvents);
        // A depth left above 0 would make the next action join a stale scope, and its begin and
        // end callbacks would not fire.
        EXPECT_EQ (controller.getEditScopeDepth(), 0);
    }
}

// The stored position is the index divided by the highest index: for the wave's indices 0..3,
// index 3 gives 3 / 3 = 1.0. Both the index and the position are written to the tree.
TEST_F (AuthoringFixture, ADiscreteLockStoresItsIndexAndPosition)
{
    const auto wave = target ("OSC1_WAVE");
    ASSERT_TRUE (controller.setDiscreteLock (60, wave, 3));
    EXPECT_EQ (events.front(), "begin Note DNA Discrete Lock");

    const auto lock = liveNoteDna().getChild (0).getChild (0);
    EXPECT_EQ (lock["mode"].toString(), "abs");
    EXPECT_EQ ((int) lock["nativeIndex"], 3);
    EXPECT_EQ ((double) lock["value"], 1.0);
    EXPECT_EQ (controller.getNoteTargetIndex (60, wave), 3);
    EXPECT_EQ (controller.getNoteTargetIndex (61, wave), controller.getTargetBaseIndex (wave));
    expectPublishedMatchesLive();

    // A continuous lock written over it drops the index it no longer means.
    ASSERT_TRUE (controller.setLock (61, target ("FILTER1_CUTOFF"), LockMode::Relative, -0.5f));
    EXPECT_FALSE (liveNoteDna().getChild (1).getChild (0).hasProperty ("nativeIndex"));
}

// Takes locks away one by one and follows the cleanup upwards: the last lock of a note takes the
// Note node with it, and the last note takes the NoteDNA child.
TEST_F (AuthoringFixture, RemovingTheLastLocksLeavesTheEmptyTable)
{
    const auto cutoff = target ("FILTER1_CUTOFF");
    const auto resonance = target ("FILTER1_RESONANCE");
    ASSERT_TRUE (controller.setLock (60, cutoff, LockMode::Absolute, 0.5f));
    ASSERT_TRUE (controller.setLock (60, resonance, LockMode::Absolute, 0.5f));
    ASSERT_TRUE (controller.setLock (64, cutoff, LockMode::Relative, 0.1f));

    events.clear();
    ASSERT_TRUE (controller.removeLock (60, cutoff));
    EXPECT_EQ (events, (std::vector<juce::String> { "begin Remove Note DNA Lock", "published", "end" }));
    EXPECT_EQ (publishedLockCount (60), 1);

    ASSERT_TRUE (controller.removeLock (60, resonance));
    // This cleanup is needed for more than tidiness: the compiler refuses a Note node that
    // contains no locks, so a leftover node would make the state fail to compile.
    EXPECT_FALSE (findNoteNode (liveNoteDna(), 60).isValid()) << "a note without locks is removed";
    ASSERT_TRUE (controller.removeLock (64, cutoff));
    EXPECT_FALSE (liveNoteDna().isValid()) << "NoteDNA without notes is removed";
    EXPECT_TRUE (controller.removeLock (64, cutoff)) << "removing a lock that is not there succeeds";

    const RuntimeTablePin pin (store);
    ASSERT_NE (pin.getTable(), nullptr);
    // A default-constructed table is the empty one, so this also catches leftovers in the slot
    // lookup and the hashes, not just in the lock counts.
    EXPECT_TRUE (pin.getTable()->notes == RuntimeTable().notes);
}

// Pasting replaces the whole note and doesn't merge. Note 62 starts with a drive lock that the
// copied note lacks, so a merge would show up as a third lock.
TEST_F (AuthoringFixture, PastingReplacesTheNotesLocksWithTheCopiedOnes)
{
    const auto cutoff = target ("FILTER1_CUTOFF");
    const auto resonance = target ("FILTER1_RESONANCE");
    const auto drive = target ("FILTER1_DRIVE");
    juce::String error;

    EXPECT_FALSE (controller.pasteNote (62, &error));
    EXPECT_EQ (error, "No Note DNA note has been copied.");
    // The empty clipboard is noticed before a scope opens, so there is no begin and no abandon.
    EXPECT_TRUE (events.empty());

    ASSERT_TRUE (controller.setLock (60, cutoff, LockMode::Absolute, 0.5f));
    ASSERT_TRUE (controller.setLock (60, resonance, LockMode::Relative, -0.25f));
    ASSERT_TRUE (controller.setLock (62, drive, LockMode::Absolute, 0.9f));
    ASSERT_TRUE (controller.copyNote (60));

    events.clear();
    ASSERT_TRUE (controller.pasteNote (62));
    EXPECT_EQ (events, (std::vector<juce::String> { "begin Paste Note DNA Note", "published", "end" }));

    const auto pasted = controller.getNoteLocks (62);
    ASSERT_EQ (pasted.size(), 2u);
    EXPECT_EQ (pasted[0].targetText, "FILTER1_CUTOFF");
    EXPECT_EQ (pasted[1].targetText, "FILTER1_RESONANCE");
    EXPECT_FLOAT_EQ (pasted[1].value, -0.25f);
    // The pasted node must carry the number of its new note. If it kept 60, the tree would hold
    // two nodes for note 60, which the compiler refuses as a duplicate.
    EXPECT_EQ ((int) findNoteNode (liveNoteDna(), 62)["midi"], 62);
    // The drive lock was replaced by the paste, so the target reads its base value again and no
    // longer the locked 0.9.
    EXPECT_FLOAT_EQ (controller.getNoteTargetValue (62, drive), controller.getTargetBaseValue (drive));
    expectPublishedMatchesLive();

    // Copying a note without locks empties the clipboard: the earlier copy is gone.
    EXPECT_FALSE (controller.copyNote (70));
    EXPECT_FALSE (controller.pasteNote (62, &error));
    EXPECT_EQ (error, "No Note DNA note has been copied.");
}

// Covers locks whose target text matches no row. They have no usable TargetId, so setLock and
// removeLock can't address them, and the test edits the tree through performAction instead.
TEST_F (AuthoringFixture, LegacyLocksAreListedAndRemovedByTheirText)
{
    // Returning true tells performAction to go on and commit the edit. The version property isn't
    // set here by hand, since getOrCreateNoteDnaTree supplies it.
    ASSERT_TRUE (controller.performAction ("Import", [] (juce::ValueTree& tree, juce::String&)
    {
        auto note = juce::ValueTree ("Note", { { "midi", 48 } });
        note.appendChild (juce::ValueTree ("Lock", { { "target", "RETIRED_PARAM" }, { "mode", "abs" }, { "value", 0.5 } }), nullptr);
        getOrCreateNoteDnaTree (tree).appendChild (note, nullptr);
        return true;
    }));

    const auto locks = controller.getNoteLocks (48);
    ASSERT_EQ (locks.size(), 1u);
    EXPECT_FALSE (locks[0].known);
    EXPECT_EQ (publishedLockCount (48), 0) << "a legacy lock takes no place in the table";

    // Removes by the stored text, the one identity an unknown target has. The text is captured by
    // value, so the action doesn't depend on the caller's string.
    const auto removeLegacy = [this] (const juce::String& text, juce::String* error)
    {
        return controller.performAction ("Remove Legacy Note DNA Lock", [text] (juce::ValueTree& tree, juce::String& e)
                                         { return removeLockByIdentity (tree, 48, text, e); },
                                         error);
    };

    juce::String error;
    // Text made of blanks alone doesn't count as an identity and gives an error, unlike the
    // removal of a valid target that isn't there, which succeeds.
    EXPECT_FALSE (removeLegacy ("  ", &error));
    EXPECT_EQ (error, "Note DNA persistent target identity is invalid.");
    EXPECT_TRUE (removeLegacy ("RETIRED_PARAM", &error));
    EXPECT_FALSE (liveNoteDna().isValid());
}

// Restoring must reproduce the lock as it was captured, including whether it had an index at all.
// Writing it through setDiscreteLock would add an index and move the value to the exact position.
TEST_F (AuthoringFixture, ADiscreteRollbackRestoresTheCapturedLockExactly)
{
    const auto wave = target ("OSC1_WAVE");
    const auto rollback = [this, wave] (float value, bool hasIndex, int index, juce::String* error)
    {
        return controller.performAction ("Restore Note DNA Discrete Lock",
                                         [=] (juce::ValueTree& tree, juce::String& e)
                                         { return restoreDiscreteLock (tree, 60, wave, value, hasIndex, index, e); },
                                         error);
    };

    ASSERT_TRUE (controller.setDiscreteLock (60, wave, 3));

    // A lock stored without an index, at a value a little off its index's exact position.
    const float storedValue = 0.34f;
    // With hasIndex false, the index 3 stored above must disappear. The index is then derived from
    // the value: 0.34 x 3 = 1.02, which rounds to 1.
    ASSERT_TRUE (rollback (storedValue, false, 0, nullptr));
    auto lock = liveNoteDna().getChild (0).getChild (0);
    EXPECT_FALSE (lock.hasProperty ("nativeIndex"));
    // The value is stored as a double. Converting a float to double and back loses nothing, so
    // exact equality is a fair demand here.
    EXPECT_EQ ((float) (double) lock["value"], storedValue);
    EXPECT_EQ (controller.getNoteTargetIndex (60, wave), 1);

    ASSERT_TRUE (rollback (2.0f / 3.0f, true, 2, nullptr));
    lock = liveNoteDna().getChild (0).getChild (0);
    EXPECT_EQ ((int) lock["nativeIndex"], 2);

    juce::String error;
    // 1/3 is the position of index 1, because 1/3 x 3 = 1, so it contradicts the given index 2. A
    // value outside 0..1, as in the next call, is refused with a different message.
    EXPECT_FALSE (rollback (1.0f / 3.0f, true, 2, &error));
    EXPECT_EQ (error, "Note DNA discrete rollback mirror is inconsistent.");
    EXPECT_FALSE (rollback (1.5f, false, 0, &error));
    EXPECT_EQ (error, "Note DNA discrete rollback snapshot is invalid.");
}

// Scopes nest by depth. Only the outermost begin and its matching end reach the callbacks, while
// each successful action inside still publishes its own table.
TEST_F (AuthoringFixture, ACallersScopeGroupsActionsIntoOneStep)
{
    const auto cutoff = target ("FILTER1_CUTOFF");
    controller.beginEditScope ("Note DNA Write");
    ASSERT_TRUE (controller.setLock (60, cutoff, LockMode::Absolute, 0.5f));
    ASSERT_TRUE (controller.setLock (61, cutoff, LockMode::Absolute, 0.5f));

    // A failing action inside the caller's scope leaves the scope to the caller.
    juce::String error;
    EXPECT_FALSE (controller.performAction ("Failing", [] (juce::ValueTree&, juce::String& e) { e = "nope"; return false; }, &error));
    EXPECT_EQ (error, "nope");
    // Depth 1 means that the failing action closed just its own level. Had it abandoned the
    // caller's scope, the two earlier locks would have lost their common step.
    EXPECT_EQ (controller.getEditScopeDepth(), 1);

    controller.endEditScope();
    EXPECT_EQ (events, (std::vector<juce::String> { "begin Note DNA Write", "published", "published", "end" }));

    events.clear();
    controller.beginEditScope ("Outer");
    controller.beginEditScope ("Inner");
    EXPECT_EQ (controller.getEditScopeDepth(), 2);
    // Abandon drops both levels at once, from 2 to 0, and reports a single event. The endEditScope
    // call that follows then finds nothing open and must stay silent, so a caller's late end does
    // no harm.
    controller.abandonEditScope();
    EXPECT_EQ (controller.getEditScopeDepth(), 0);
    controller.endEditScope();
    EXPECT_EQ (events, (std::vector<juce::String> { "begin Outer", "abandon" }));
}

// A replaced table can't be released while a reader pins it, and the store keeps a limited number
// of such tables. When that limit is reached, the edit must fail before the live tree changes, or
// tree and table would drift apart.
TEST_F (AuthoringFixture, ASaturatedStoreRefusesTheEditAndKeepsTreeAndTableTogether)
{
    const auto cutoff = target ("FILTER1_CUTOFF");
    std::vector<PublishedTable*> pins;

    // Every replaced table stays pinned, as if the audio thread never let go of them.
    for (int i = 0; i < kMaxRetiredTables; ++i)
    {
        pins.push_back (store.pinCurrent());
        // Each pass stores a new value: 0, 1/32, 2/32 and so on. These stay within 0..1 as long as
        // kMaxRetiredTables is at most 33; a larger limit needs another divisor.
        ASSERT_TRUE (controller.setLock (60, cutoff, LockMode::Absolute, (float) i / 32.0f));
    }

    // The current table is pinned too, so the next publication would have to retire one table more
    // than the limit allows.
    pins.push_back (store.pinCurrent());
    const auto before = liveText();
    events.clear();
    juce::String error;

    EXPECT_FALSE (controller.setLock (60, cutoff, LockMode::Absolute, 0.9f, &error));
    EXPECT_EQ (error, "Note DNA runtime publication is saturated; logical edit was not committed.");
    EXPECT_EQ (liveText(), before);
    EXPECT_EQ (events, (std::vector<juce::String> { "begin Note DNA Lock", "abandon" }));
    expectPublishedMatchesLive();

    // Each pinCurrent needs exactly one unpin. Once the pins are gone, the same edit succeeds,
    // which shows that the refusal left nothing blocked.
    for (auto* pin : pins)
        RuntimeStore::unpin (pin);

    EXPECT_TRUE (controller.setLock (60, cutoff, LockMode::Absolute, 0.9f));
}

// These paths change the whole state rather than one note, and clearAll must update tree and table
// without firing a single callback, not even the one for publication.
TEST_F (AuthoringFixture, ClearAllAndStateReplacementPublishWithoutAScope)
{
    ASSERT_TRUE (controller.setLock (60, target ("FILTER1_CUTOFF"), LockMode::Absolute, 0.5f));
    events.clear();

    ASSERT_TRUE (controller.clearAll());
    EXPECT_TRUE (events.empty());
    EXPECT_FALSE (liveNoteDna().isValid());
    EXPECT_EQ (publishedLockCount (60), 0);

    // A state whose locks do not compile prepares nothing and leaves the controller free.
    auto invalid = state.copyState();
    auto note = juce::ValueTree ("Note", { { "midi", 60 } });
    // Two locks for the same target on one note make the state fail to compile. Each lock would be
    // valid on its own, so the duplicate is what gets refused.
    note.appendChild (juce::ValueTree ("Lock", { { "target", "FILTER1_CUTOFF" }, { "mode", "abs" }, { "value", 0.5 } }), nullptr);
    note.appendChild (juce::ValueTree ("Lock", { { "target", "FILTER1_CUTOFF" }, { "mode", "abs" }, { "value", 0.6 } }), nullptr);
    getOrCreateNoteDnaTree (invalid).appendChild (note, nullptr);

    juce::String error;
    auto refused = controller.prepareStateReplacement (invalid, &error);
    EXPECT_FALSE (refused.isPrepared());
    EXPECT_FALSE (error.isEmpty());
    // Committing a refused replacement is harmless and returns false. The refused object is still
    // in scope during the next edit, so it must not hold the controller back either.
    EXPECT_FALSE (refused.commit());
    EXPECT_TRUE (controller.setLock (61, target ("FILTER1_CUTOFF"), LockMode::Absolute, 0.5f));
}

// Clears the callbacks that the fixture installed. The successful lock passes the begin, publish
// and end points and the refused one passes abandon, so the four empty callbacks are all reached.
TEST_F (AuthoringFixture, ActionsRunWithoutCallbacks)
{
    controller.onBeginEditScope = nullptr;
    controller.onEndEditScope = nullptr;
    controller.onAbandonEditScope = nullptr;
    controller.onRuntimePublished = nullptr;

    EXPECT_TRUE (controller.setLock (60, target ("FILTER1_CUTOFF"), LockMode::Absolute, 0.5f));
    EXPECT_FALSE (controller.setLock (128, target ("FILTER1_CUTOFF"), LockMode::Absolute, 0.5f));
    controller.beginEditScope ("Group");
    controller.endEditScope();
    EXPECT_EQ (publishedLockCount (60), 1);
}

//==============================================================================
TEST (NoteDnaAuthoringInTheProcessor, EachActionIsOneUndoStepThatUndoesExactly)
{
    using orvane::test::pumpMessagesUntil;
    CopperWrenAudioProcessor processor;
    auto& authoring = processor.getNoteDnaAuthoring();
    // Waits until the state-load guard is down and no undo commit is pending, since undo and redo
    // finish later on the message loop. A failed ASSERT leaves just this lambda, and the test goes
    // on.
    const auto settle = [&processor]
    {
        ASSERT_TRUE (pumpMessagesUntil ([&processor]
                                        { return ! processor.isStateLoadGuardRaised() && ! processor.getUndoHistory().isCommitPending(); }));
    };

    ASSERT_GE (processor.getNoteDnaRuntimeStore().getLastGeneration(), 1u) << "construction publishes the initial table";

    const auto cutoff = target ("FILTER1_CUTOFF");
    const auto base = authoring.getTargetBaseValue (cutoff);
    // Step counts are compared with this starting value, so the test doesn't depend on what
    // construction recorded.
    const auto steps = processor.getUndoHistory().getNumUndoSteps();

    ASSERT_TRUE (authoring.setLock (60, cutoff, LockMode::Absolute, 0.5f));
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);
    EXPECT_FALSE (authoring.setDiscreteLock (60, target ("OSC1_WAVE"), 9));
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1) << "a refused action records nothing";

    authoring.beginEditScope ("Note DNA Write");
    EXPECT_EQ (processor.getUndoHistory().getTransactionName(), "Note DNA Write");
    ASSERT_TRUE (authoring.setLock (61, cutoff, LockMode::Absolute, 0.5f));
    ASSERT_TRUE (authoring.setLock (62, cutoff, LockMode::Absolute, 0.5f));
    authoring.endEditScope();
    // The two locks in the caller's scope add one step together: steps + 1 for the first lock,
    // then steps + 2 for the group.
    EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 2);

    processor.undo();
    settle();
    // The first undo takes back the whole group, so notes 61 and 62 lose their locks while the
    // earlier lock on 60 stays.
    EXPECT_NEAR (authoring.getNoteTargetValue (60, cutoff), 4301.93, 0.05);
    EXPECT_FLOAT_EQ (authoring.getNoteTargetValue (61, cutoff), base);
    EXPECT_EQ (authoring.getNoteLocks (62).size(), 0u);

    processor.undo();
    settle();
    // An exact undo also removes the NoteDNA child that the first lock created. An empty child
    // left behind would be a different state.
    EXPECT_FALSE (processor.getValueTreeState().state.getChildWithName ("NoteDNA").isValid());
    EXPECT_FLOAT_EQ (authoring.getNoteTargetValue (60, cutoff), base);
    {
        // The inner block ends the pin before redo runs, so the test doesn't hold on to a table
        // that is about to be replaced.
        const RuntimeTablePin pin (processor.getNoteDnaRuntimeStore());
        ASSERT_NE (pin.getTable(), nullptr);
        EXPECT_TRUE (pin.getTable()->notes == RuntimeTable().notes);
    }

    processor.redo();
    settle();
    EXPECT_NEAR (authoring.getNoteTargetValue (60, cutoff), 4301.93, 0.05);
}

// Each edit starts from the same tree, because the previous one has been undone. The checks
// compare the complete text, so a changed order or a lost property counts as a difference.
TEST (NoteDnaAuthoringInTheProcessor, EveryKindOfEditIsUndoneExactly)
{
    using orvane::test::pumpMessagesUntil;
    CopperWrenAudioProcessor processor;
    auto& authoring = processor.getNoteDnaAuthoring();
    // A reference to the state member, not a copied handle. If undo puts another tree into that
    // member, the lambdas below still see the current one.
    auto& live = processor.getValueTreeState().state;
    const auto cutoff = target ("FILTER1_CUTOFF");
    const auto wave = target ("OSC1_WAVE");

    const auto noteDnaText = [&live] { return live.getChildWithName ("NoteDNA").toXmlString(); };
    const auto publishedEqualsLive = [&]
    {
        RuntimeTable compiled;
        const RuntimeTablePin pin (processor.getNoteDnaRuntimeStore());
        return compile (live, compiled) && pin.getTable() != nullptr && pin.getTable()->notes == compiled.notes;
    };

    // A starting point with a continuous, a discrete and a legacy lock.
    ASSERT_TRUE (authoring.setLock (60, cutoff, LockMode::Relative, 0.3f));
    ASSERT_TRUE (authoring.setDiscreteLock (60, wave, 2));
    ASSERT_TRUE (authoring.performAction ("Import", [] (juce::ValueTree& tree, juce::String&)
    {
        auto note = juce::ValueTree ("Note", { { "midi", 40 } });
        note.appendChild (juce::ValueTree ("Lock", { { "target", "RETIRED_PARAM" }, { "mode", "rel" }, { "value", 0.1 } }), nullptr);
        getOrCreateNoteDnaTree (tree).appendChild (note, nullptr);
        return true;
    }));
    // Fills the clipboard before the step counts are taken. The paste case further down relies on
    // this copy of note 60.
    ASSERT_TRUE (authoring.copyNote (60));

    // Each entry has to change the tree from the starting point: the discrete lock goes from index
    // 2 to 0, for example, and notes 61 and 72 start without locks.
    const std::vector<std::pair<const char*, std::function<bool()>>> edits {
        { "lock", [&] { return authoring.setLock (61, cutoff, LockMode::Absolute, 0.2f); } },
        { "discrete lock", [&] { return authoring.setDiscreteLock (60, wave, 0); } },
        { "remove", [&] { return authoring.removeLock (60, cutoff); } },
        { "paste", [&] { return authoring.pasteNote (72); } },
        { "clear note", [&]
          {
              return authoring.performAction ("Clear Note DNA Note", [] (juce::ValueTree& tree, juce::String& e)
                                              { return clearNoteNode (tree, 60, e); });
          } },
        { "legacy removal", [&]
          {
              return authoring.performAction ("Remove Legacy Note DNA Lock", [] (juce::ValueTree& tree, juce::String& e)
                                              { return removeLockByIdentity (tree, 40, "RETIRED_PARAM", e); });
          } },
    };

    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE (name);
        const auto before = noteDnaText();
        const auto steps = processor.getUndoHistory().getNumUndoSteps();

        ASSERT_TRUE (edit());
        // Guards the undo check below: an edit that did nothing would pass it trivially.
        EXPECT_NE (noteDnaText(), before);
        EXPECT_TRUE (publishedEqualsLive());
        EXPECT_EQ (processor.getUndoHistory().getNumUndoSteps(), steps + 1);

        processor.undo();
        // The comparison has to wait until the guard is down, because the restored state may not
        // be in place when undo returns.
        ASSERT_TRUE (pumpMessagesUntil ([&processor] { return ! processor.isStateLoadGuardRaised(); }));
        EXPECT_EQ (noteDnaText(), before);
        EXPECT_TRUE (publishedEqualsLive());
    }
}

} // namespace
