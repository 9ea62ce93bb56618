/*
 * Builds small stored trees and checks how compile turns them into a runtime table, or refuses
 * them with one exact message. The builders can leave properties out or give them odd types, which
 * lets the tests reach forms that the editing code would not write. A result keeps the verdict,
 * the diagnostics and the table together, so a failed compile can be examined as well. The last
 * two tests cover the tree helpers, which read stored notes without the strict checks of the
 * compiler.
 */
#include "Processor/NoteDna/NoteDnaCompiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace ORVANE::NoteDNA;

namespace
{
//==============================================================================
// Small builders for stored trees.

juce::ValueTree lock (const juce::var& target, const juce::var& mode, std::optional<juce::var> value, std::optional<juce::var> nativeIndex = {})
{
    // The arguments stay juce::var so that their type reaches the tree unchanged. The compiler
    // treats 2, "2" and 2.0 differently as an index, and a conversion here would hide that.
    juce::ValueTree node ("Lock");
    node.setProperty ("target", target, nullptr);
    node.setProperty ("mode", mode, nullptr);

    // An empty optional leaves the property out. That isn't the same as passing juce::var(), which
    // sets the property to a void value, as the "no mode" case does.
    if (nativeIndex.has_value())
        node.setProperty ("nativeIndex", *nativeIndex, nullptr);

    if (value.has_value())
        node.setProperty ("value", *value, nullptr);

    return node;
}

juce::ValueTree note (std::optional<juce::var> midi, std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree node ("Note");

    if (midi.has_value())
        node.setProperty ("midi", *midi, nullptr);

    // A ValueTree node can have just one parent, so the children are copied in. The caller's trees
    // stay unattached and can be used again.
    for (const auto& child : children)
        node.appendChild (child.createCopy(), nullptr);

    return node;
}

// Adds a NoteDNA child even when no version and no notes are given. A root without that child has
// to be built by hand, as the "no NoteDNA child" case does.
juce::ValueTree state (std::optional<juce::var> version, std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree root ("PARAMS_V2");
    juce::ValueTree noteDna ("NoteDNA");

    if (version.has_value())
        noteDna.setProperty ("version", *version, nullptr);

    for (const auto& child : children)
        noteDna.appendChild (child.createCopy(), nullptr);

    root.appendChild (noteDna, nullptr);
    return root;
}

juce::ValueTree fineLock (float value = 0.5f) { return lock ("OSC1_FINE", "abs", value); }

// Takes its targets from rows 0 to count - 1, so no target repeats and the duplicate check can't
// fire before the one under test. With firstIsNotALock, child 0 becomes a foreign node, and 17
// children then hold just 16 locks.
juce::ValueTree noteWithChildren (int midi, int count, bool firstIsNotALock)
{
    auto node = note (midi, {});

    for (int i = 0; i < count; ++i)
        node.appendChild (i == 0 && firstIsNotALock ? juce::ValueTree ("Other")
                                                    : lock (getTargetDescriptor (toTargetId (i)).parameterId, "abs", 0.5), nullptr);

    return node;
}

// The table is held by pointer, so returning a result moves the pointer and doesn't copy the
// notes. The ok field has no initial value and is valid after compileTree has set it.
struct Compiled
{
    bool ok;
    CompileDiagnostics diagnostics;
    std::unique_ptr<RuntimeTable> table = std::make_unique<RuntimeTable>();
};

// Returns the table after a failure too, which lets a test look at the part that was compiled
// before the fault.
Compiled compileTree (const juce::ValueTree& root)
{
    Compiled result;
    result.ok = compile (root, *result.table, &result.diagnostics);
    return result;
}

/** The reference hash: 32-bit FNV-1a as published. */
uint32_t fnv1a (const std::vector<uint8_t>& bytes)
{
    // Each byte is XORed in before the multiplication; the other order would be a different hash.
    // The unsigned product wraps modulo 2^32 as intended, and empty input returns the starting
    // value.
    uint32_t hash = 2166136261u;

    for (auto b : bytes)
        hash = (hash ^ b) * 16777619u;

    return hash;
}
} // namespace

//==============================================================================
TEST (NoteDnaCompiler, RejectsMalformedTreesWithTheirMessages)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* name;
        juce::ValueTree root;
        const char* message;
    };

    // Several cases also pin down the order of the checks. "17 children" contains a foreign node
    // but reports the capacity, so children are counted before their types are looked at. In
    // "index mismatch", 0.6666667 x 3 gives index 2, which contradicts the stored 3. A missing
    // version is reported as -1.
    const Case cases[] = {
        { "invalid root", juce::ValueTree(), "Note DNA compile: SOUND root is invalid." },
        { "no version", state ({}, {}), "Note DNA compile: unsupported schema version -1." },
        { "version 2", state (2, {}), "Note DNA compile: unsupported schema version 2." },
        { "foreign child", state (1, { juce::ValueTree ("Lock") }), "Note DNA compile: unexpected child under NoteDNA." },
        { "no midi", state (1, { note ({}, { fineLock() }) }), "Note DNA compile: Note is missing midi property." },
        { "midi 128", state (1, { note (128, { fineLock() }) }), "Note DNA compile: MIDI note out of range: 128." },
        { "midi -1", state (1, { note (-1, { fineLock() }) }), "Note DNA compile: MIDI note out of range: -1." },
        { "duplicate note", state (1, { note (60, { fineLock() }), note (60, { fineLock() }) }), "Note DNA compile: duplicate Note node for MIDI 60." },
        { "sparse note", state (1, { note (60, {}) }), "Note DNA compile: sparse Note node for MIDI 60 contains no locks." },
        { "17 children", state (1, { noteWithChildren (60, 17, true) }), "Note DNA compile: MIDI 60 exceeds the 16-lock capacity." },
        { "foreign lock child", state (1, { note (60, { juce::ValueTree ("Other") }) }), "Note DNA compile: unexpected child under Note." },
        { "empty target", state (1, { note (60, { lock ("", "abs", 0.5) }) }), "Note DNA compile: lock has empty target ID." },
        { "duplicate target", state (1, { note (60, { fineLock (0.1f), fineLock (0.2f) }) }), "Note DNA compile: duplicate target 'OSC1_FINE' on MIDI 60." },
        { "mode ABS", state (1, { note (60, { lock ("OSC1_FINE", "ABS", 0.5) }) }), "Note DNA compile: invalid lock mode for target 'OSC1_FINE'." },
        { "no mode", state (1, { note (60, { lock ("OSC1_FINE", juce::var(), 0.5) }) }), "Note DNA compile: invalid lock mode for target 'OSC1_FINE'." },
        { "no value", state (1, { note (60, { lock ("OSC1_FINE", "rel", {}) }) }), "Note DNA compile: lock is missing value for target 'OSC1_FINE'." },
        { "abs 1.2", state (1, { note (60, { lock ("OSC1_FINE", "abs", 1.2) }) }), "Note DNA compile: invalid value for target 'OSC1_FINE'." },
        { "rel -1.5", state (1, { note (60, { lock ("OSC1_FINE", "rel", -1.5) }) }), "Note DNA compile: invalid value for target 'OSC1_FINE'." },
        { "NaN", state (1, { note (60, { lock ("OSC1_FINE", "rel", nan) }) }), "Note DNA compile: invalid value for target 'OSC1_FINE'." },
        { "legacy, bad mode", state (1, { note (60, { lock ("RETIRED_PARAM", "x", 0.5) }) }), "Note DNA compile: invalid lock mode for target 'RETIRED_PARAM'." },
        { "discrete rel", state (1, { note (60, { lock ("OSC1_WAVE", "rel", 0.5) }) }), "Note DNA compile: mode is not allowed for target 'OSC1_WAVE'." },
        { "index mismatch", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 0.6666667, 3) }) }), "Note DNA compile: nativeIndex/value mismatch for target 'OSC1_WAVE'." },
        { "index as double", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 0.6666667, 2.0) }) }), "Note DNA compile: invalid nativeIndex for target 'OSC1_WAVE'." },
        { "index with blank", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 0.6666667, " 2") }) }), "Note DNA compile: invalid nativeIndex for target 'OSC1_WAVE'." },
        { "index as bool", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 1.0, true) }) }), "Note DNA compile: invalid nativeIndex for target 'OSC1_WAVE'." },
        { "index out of bounds", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 1.0, 4) }) }), "Note DNA compile: invalid nativeIndex for target 'OSC1_WAVE'." },
        { "negative index", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 0.0, -1) }) }), "Note DNA compile: invalid nativeIndex for target 'OSC1_WAVE'." },
    };

    for (const auto& c : cases)
    {
        const auto result = compileTree (c.root);
        EXPECT_FALSE (result.ok) << c.name;
        EXPECT_FALSE (result.diagnostics.ok) << c.name;
        // Compares the complete list, so a second message would fail the test. The compiler has to
        // stop at the first fault it finds.
        EXPECT_EQ (result.diagnostics.messages, juce::StringArray (c.message)) << c.name;
    }

    // The same verdict without diagnostics.
    RuntimeTable table;
    EXPECT_FALSE (compile (state (2, {}), table));
}

TEST (NoteDnaCompiler, AcceptsValidTrees)
{
    struct Case
    {
        const char* name;
        juce::ValueTree root;
        int notes, locks, legacy;
    };

    // Numbers stored as text are accepted for version, midi, value and index, as they may come
    // from a text format. Legacy locks are counted apart from compiled ones: that case gives 1 and
    // 1. The "16 locks" case fills both end notes, 0 and 127, for 2 x 16 = 32 locks.
    const Case cases[] = {
        { "no NoteDNA child", juce::ValueTree ("PARAMS_V2"), 0, 0, 0 },
        { "NoteDNA without notes", state (1, {}), 0, 0, 0 },
        { "version as text", state ("1", { note (60, { fineLock() }) }), 1, 1, 0 },
        { "midi as text", state (1, { note ("61", { fineLock() }) }), 1, 1, 0 },
        { "rel -1", state (1, { note (60, { lock ("OSC1_FINE", "rel", -1.0) }) }), 1, 1, 0 },
        { "value as text", state (1, { note (60, { lock ("OSC1_FINE", "abs", "0.25") }) }), 1, 1, 0 },
        { "same target on two notes", state (1, { note (60, { fineLock() }), note (61, { fineLock() }) }), 2, 2, 0 },
        { "legacy lock", state (1, { note (60, { lock ("RETIRED_PARAM", "rel", 0.5), fineLock() }) }), 1, 1, 1 },
        { "16 locks", state (1, { noteWithChildren (0, 16, false), noteWithChildren (127, 16, false) }), 2, 32, 0 },
        { "index as integer", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 0.6666667, 2) }) }), 1, 1, 0 },
        { "index as text", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 0.6666667, "2") }) }), 1, 1, 0 },
        { "index from value", state (1, { note (60, { lock ("OSC1_WAVE", "abs", 0.5) }) }), 1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        const auto result = compileTree (c.root);
        EXPECT_TRUE (result.ok) << c.name << ": " << result.diagnostics.messages.joinIntoString (" ");
        EXPECT_TRUE (result.diagnostics.ok) << c.name;
        EXPECT_TRUE (result.diagnostics.messages.isEmpty()) << c.name;
        EXPECT_EQ (result.diagnostics.notesCompiled, c.notes) << c.name;
        EXPECT_EQ (result.diagnostics.locksCompiled, c.locks) << c.name;
        EXPECT_EQ (result.diagnostics.legacyLocks, c.legacy) << c.name;
        // The compiler leaves the generation at 0, so equal trees give equal tables however often
        // they are compiled.
        EXPECT_EQ (result.table->generation, 0u) << c.name;
    }
}

TEST (NoteDnaCompiler, PlacesLocksForDirectLookUp)
{
    // The legacy lock comes first on purpose: if it took a slot, the two locks after it would sit
    // in slots 1 and 2 and the checks below would fail.
    const auto root = state (1, {
        note (60, { lock ("RETIRED_PARAM", "abs", 0.5), lock ("FILTER1_CUTOFF", "rel", -0.25), lock ("OSC1_WAVE", "abs", 0.5) }),
        note (61, { lock ("OSC1_WAVE", "abs", 0.6666667, "2"), lock ("MOD32_GRAIN_DST", "abs", 1.0) }),
    });

    const auto result = compileTree (root);
    ASSERT_TRUE (result.ok);
    const auto& n60 = result.table->notes[60];

    ASSERT_EQ (n60.lockCount, 2) << "the legacy lock takes no slot";
    EXPECT_EQ (n60.locks[0].targetId, toTargetId (22));
    EXPECT_EQ (n60.locks[0].getMode(), LockMode::Relative);
    EXPECT_EQ (n60.locks[0].value, -0.25f);
    EXPECT_EQ (n60.locks[1].targetId, toTargetId (164));
    EXPECT_EQ (n60.locks[1].getMode(), LockMode::Absolute);
    EXPECT_EQ (n60.locks[1].index, 2) << "0.5 of indices 0..3 rounds to even";

    // slotOfTarget maps a target row to its place in locks, and a negative entry means that the
    // note has no lock for it. This gives a direct lookup without a search through the locks.
    EXPECT_EQ (n60.slotOfTarget[22], 0);
    EXPECT_EQ (n60.slotOfTarget[164], 1);
    // Compares addresses: findLock must return the entry inside the table and not a copy. A target
    // without a lock gives a null pointer, which callers have to test.
    EXPECT_EQ (n60.findLock (toTargetId (164)), &n60.locks[1]);
    EXPECT_EQ (n60.findLock (toTargetId (0)), nullptr);

    int usedSlots = 0;
    for (auto slot : n60.slotOfTarget)
        usedSlots += slot >= 0 ? 1 : 0;
    // Counts the filled entries over all rows, which catches a stray entry that the two direct
    // checks above would miss.
    EXPECT_EQ (usedSlots, 2);

    for (int i = 2; i < kMaxLocksPerNote; ++i)
        EXPECT_EQ (n60.locks[(size_t) i], NoteLock()) << "unused slots stay zero";

    EXPECT_EQ (result.table->notes[61].locks[0].index, 2);
    // Position 1.0 stands for the highest index, which is 18 for this target, so it has 19
    // choices.
    EXPECT_EQ (result.table->notes[61].locks[1].index, 18);

    // Notes without a Note node keep the empty set.
    EXPECT_EQ (result.table->notes[59], NoteLockSet());
    EXPECT_EQ (result.table->notes[59].lockHash, 0u);
}

TEST (NoteDnaCompiler, LockHashesOfFixedNotes)
{
    // Checks the reference function against known results first. Otherwise an error in it could
    // look like an error in the compiler.
    ASSERT_EQ (fnv1a ({}), 0x811C9DC5u);
    ASSERT_EQ (fnv1a ({ 'a' }), 0xE40C292Cu);
    ASSERT_EQ (fnv1a ({ 'f', 'o', 'o', 'b', 'a', 'r' }), 0xBF9CF968u);

    const auto root = state (1, {
        note (60, { lock ("FILTER1_CUTOFF", "abs", 0.5) }),
        note (61, { lock ("OSC1_WAVE", "abs", 0.6666667, 2) }),
        note (62, { lock ("OSC1_FINE", "rel", -0.25), lock ("MOD32_GRAIN_DST", "abs", 1.0) }),
        note (63, { lock ("RETIRED_PARAM", "rel", 0.5) }),
    });

    const auto result = compileTree (root);
    ASSERT_TRUE (result.ok);

    // lockCount, then per lock: target id (low byte first), mode, value or index bits (low first).
    // 0.5f is 0x3F000000 and -0.25f is 0xBE800000.
    EXPECT_EQ (result.table->notes[60].lockHash, fnv1a ({ 1, 22, 0, 1, 0x00, 0x00, 0x00, 0x3F }));
    // A discrete lock hashes its index as four bytes, here 2, and not its value. Small differences
    // in the stored position therefore don't change the hash.
    EXPECT_EQ (result.table->notes[61].lockHash, fnv1a ({ 1, 164, 0, 1, 2, 0, 0, 0 }));
    // Fifteen bytes: the count 2, then seven for each lock. The first is row 0, mode 0 for
    // relative and the value's bits; the second is row 0x0127 = 295, mode 1 for absolute and index
    // 18.
    EXPECT_EQ (result.table->notes[62].lockHash, fnv1a ({ 2, 0, 0, 0, 0x00, 0x00, 0x80, 0xBE, 0x27, 0x01, 1, 18, 0, 0, 0 }));
    EXPECT_EQ (result.table->notes[63].lockHash, 0x050C5D1Fu) << "a note of legacy locks hashes the single byte 0";
    // A note without a node keeps hash 0, so it can be told from the note above that has a node
    // but no compiled lock.
    EXPECT_EQ (result.table->notes[64].lockHash, 0u);
}

TEST (NoteDnaCompiler, IsDeterministicAndLeavesTheTreeAlone)
{
    const auto root = state (1, { note (5, { lock ("PAN", "rel", 0.3) }), note (100, { lock ("SUB_WAVE", "abs", 1.0, 2), fineLock() }) });
    // A deep copy is needed here. A const ValueTree is still a handle to shared data, so a second
    // handle would change along with root and the comparison would prove nothing.
    const auto before = root.createCopy();

    const auto first = compileTree (root);
    const auto second = compileTree (root);
    ASSERT_TRUE (first.ok && second.ok);
    EXPECT_TRUE (*first.table == *second.table);
    EXPECT_TRUE (root.isEquivalentTo (before));

    // A reused output starts from the empty table.
    RuntimeTable reused = *first.table;
    ASSERT_TRUE (compile (state (1, { note (7, { fineLock() }) }), reused));
    // Note 5 was filled in the reused table and must be empty now. Without the reset, locks from
    // an earlier compile would survive in the new table.
    EXPECT_EQ (reused.notes[5], NoteLockSet());
    EXPECT_EQ (reused.notes[7].lockCount, 1);
}

// The value 7.0 on note 12 stops the compile after two good notes. The output is then partly
// filled, so a caller must check the return value before using the table.
TEST (NoteDnaCompiler, FailureLeavesEarlierNotesCompiled)
{
    const auto root = state (1, { note (10, { fineLock() }), note (11, { fineLock() }), note (12, { lock ("OSC1_FINE", "abs", 7.0) }) });
    const auto result = compileTree (root);

    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.diagnostics.notesCompiled, 2);
    EXPECT_EQ (result.table->notes[10].lockCount, 1);
    EXPECT_EQ (result.table->notes[11].lockCount, 1);
    // The failing note itself keeps a count of 0, so its locks aren't visible as a half-built set.
    EXPECT_EQ (result.table->notes[12].lockCount, 0);
}

//==============================================================================
TEST (NoteDnaTree, FindNoteNodeAndCreateTheNoteDnaChild)
{
    // This tree would not compile, because it repeats note 60 and has a note without midi.
    // findNoteNode doesn't validate: it takes the first match, and an invalid tree simply gives an
    // invalid node.
    auto root = state (1, { note (60, { fineLock (0.1f) }), note ({}, { fineLock (0.2f) }), note (60, { fineLock (0.3f) }) });
    const auto noteDna = root.getChildWithName ("NoteDNA");

    EXPECT_EQ ((float) findNoteNode (noteDna, 60).getChild (0).getProperty ("value"), 0.1f) << "the first match";
    EXPECT_EQ ((float) findNoteNode (noteDna, -1).getChild (0).getProperty ("value"), 0.2f) << "missing midi reads -1";
    EXPECT_FALSE (findNoteNode (noteDna, 61).isValid());
    EXPECT_FALSE (findNoteNode (juce::ValueTree(), 60).isValid());

    juce::ValueTree bare ("PARAMS_V2");
    // The existing child makes the position meaningful: index 1 shows that the new node goes after
    // it.
    bare.appendChild (juce::ValueTree ("PARAM"), nullptr);
    const auto created = getOrCreateNoteDnaTree (bare);
    EXPECT_TRUE (created.hasType ("NoteDNA"));
    EXPECT_EQ ((int) created.getProperty ("version"), 1);
    EXPECT_EQ (bare.indexOf (created), 1) << "appended at the end";
    // ValueTree's == compares identity, not content, so this proves that the second call returns
    // the same node and not an equal new one.
    EXPECT_EQ (getOrCreateNoteDnaTree (bare), created) << "created once";

    auto unversioned = state ({}, { note (60, { fineLock() }) });
    EXPECT_EQ ((int) getOrCreateNoteDnaTree (unversioned).getProperty ("version"), 1);

    // Keeping version 2 avoids relabelling data of another schema as version 1. The compiler still
    // refuses such a tree, so it isn't misread.
    auto versionTwo = state (2, {});
    EXPECT_EQ ((int) getOrCreateNoteDnaTree (versionTwo).getProperty ("version"), 2) << "an existing version is kept";
}

TEST (NoteDnaTree, ListNoteLocksForTheUserInterface)
{
    // The note mixes in things the compiler refuses, such as a foreign child, a floating-point
    // index and the mode "ABS". The listing must still show the locks, so that a user can see
    // them.
    const auto root = state (1, {
        note (60, { lock ("OSC1_FINE", "rel", -0.5),
                    juce::ValueTree ("Other"),
                    lock ("OSC1_WAVE", "abs", 0.5),
                    lock ("OSC2_WAVE", "abs", 1.0, "3"),
                    lock ("SUB_WAVE", "abs", 1.0, 2.0),
                    lock ("RETIRED_PARAM", "ABS", 0.25, 7) }),
    });

    const auto locks = listNoteLocks (root, 60);
    ASSERT_EQ (locks.size(), 5u) << "non-lock children are skipped";
    // Room for a full note of 16 locks is reserved in advance, so the list need not grow while it
    // is filled.
    EXPECT_GE (locks.capacity(), 16u);

    EXPECT_EQ (locks[0].targetText, "OSC1_FINE");
    EXPECT_TRUE (locks[0].known);
    EXPECT_EQ (locks[0].targetId, toTargetId (0));
    EXPECT_FALSE (locks[0].absolute);
    EXPECT_EQ (locks[0].value, -0.5f);
    EXPECT_FALSE (locks[0].hasNativeIndex);
    EXPECT_EQ (locks[0].nativeIndex, 0);

    EXPECT_TRUE (locks[1].absolute);
    // hasNativeIndex tells whether the tree stores an index, while nativeIndex is filled in either
    // way for a discrete row. Here 0.5 x 3 = 1.5 rounds to 2.
    EXPECT_FALSE (locks[1].hasNativeIndex);
    EXPECT_EQ (locks[1].nativeIndex, 2) << "derived from the value";

    EXPECT_TRUE (locks[2].hasNativeIndex);
    EXPECT_EQ (locks[2].nativeIndex, 3);

    EXPECT_FALSE (locks[3].hasNativeIndex) << "a floating-point index is not an integer";
    // The 2 comes from the value, not from the ignored 2.0: position 1.0 is the highest of this
    // target's indices 0..2.
    EXPECT_EQ (locks[3].nativeIndex, 2);

    EXPECT_FALSE (locks[4].known);
    // Row 0 is a filler for an unknown target and is also the real row of OSC1_FINE. Code that
    // reads targetId has to check known first.
    EXPECT_EQ (locks[4].targetId, toTargetId (0));
    EXPECT_FALSE (locks[4].absolute) << "only \"abs\" exactly reads as absolute";
    EXPECT_TRUE (locks[4].hasNativeIndex);
    // Without a known row there is no range to check against, so the stored index is passed on as
    // it is.
    EXPECT_EQ (locks[4].nativeIndex, 7);

    // A note without a node, a number outside 0..127 and a state without NoteDNA all give an empty
    // list, so callers need no check beforehand.
    EXPECT_TRUE (listNoteLocks (root, 61).empty());
    EXPECT_TRUE (listNoteLocks (root, 128).empty());
    EXPECT_TRUE (listNoteLocks (root, -1).empty());
    EXPECT_TRUE (listNoteLocks (juce::ValueTree ("PARAMS_V2"), 60).empty());
}
