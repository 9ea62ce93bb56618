/*
 * Checks how IGenerator restores parameters from snapshots and resolves keys to ids.
 * RecordingGenerator notes each setter call as text, so the table of cases can state the exact
 * order of assignments next to the exact log lines. Entries of schema 2 with a key go through
 * setParameter; unkeyed and older entries go through setParameterById. The last two tests repeat
 * this on a real Combiner_FM tree, whose two oscillators use the same ids and are told apart only
 * by the prefix of their keys.
 */
#include "Generators/Combiner_FM.h"
#include "Generators/Source_Oscillator.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ORVANE::Generators;

namespace
{
using orvane::test::CapturingLogger;

/** A generator that uses every shared implementation and records what reaches it. */
class RecordingGenerator final : public IGenerator
{
public:
    explicit RecordingGenerator (std::vector<ParameterInfo> table) : infos (std::move (table)) {}

    void renderFrame (float, juce::AudioBuffer<float>&) override {}
    juce::String getName() const override { return "Recorder"; }
    void mutate (float) override {}
    std::vector<ParameterInfo> getParameterInfos() const override { return infos; }

    // Records first and then hands over to the shared implementation, which looks the key up and
    // calls setParameterById. A known key therefore leaves two lines, such as "key fm.index=3" and
    // "id 5=3", while an unknown one leaves only the first.
    void setParameter (const juce::String& key, float value) override
    {
        applied.add ("key " + key + "=" + juce::String (value));
        IGenerator::setParameter (key, value);
    }

    // Ends the chain: the value is recorded but not stored, so reading a parameter back does not
    // show what was set.
    void setParameterById (int id, float value) override { applied.add ("id " + juce::String (id) + "=" + juce::String (value)); }
    // Id 7 is the unkeyed parameter. Its distinct 0.25 would expose a lookup that matched an empty
    // key, because the expected answer there is 0.
    float getParameterById (int id) const override { return id == 7 ? 0.25f : 0.0f; }
    std::vector<ParameterSnapshot> getParameterSnapshot() const override { return {}; }

    juce::StringArray applied;

private:
    std::vector<ParameterInfo> infos;
};

/** Two parameters share id 3, as two children of a composite would; id 5 is keyed. */
std::vector<IGenerator::ParameterInfo> sharedIdTable()
{
    return { { 3, "a.depth", "A Depth", 0.0f, 1.0f, 0.0f },
             { 3, "b.depth", "B Depth", 0.0f, 1.0f, 0.0f },
             { 5, "fm.index", "FM Index", 0.0f, 16.0f, 0.0f },
             { 7, {}, "Unkeyed", 0.0f, 1.0f, 0.0f } };
}

// Each snapshot entry reads id, key, value, schema. The expected vectors are compared in full and
// in order, so an empty expectedLog means that nothing at all may be logged.
struct SnapshotCase
{
    const char* description;
    std::vector<IGenerator::ParameterSnapshot> snapshots;
    std::vector<const char*> expectedApplied;
    std::vector<const char*> expectedLog;
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();

// Schemas 0 and 1 count as legacy. Keyed and unkeyed entries are separate identities, so
// "fm.index" and a bare id 5 do not collide although both end at id 5. topologyMatches counts the
// parameters with that id in sharedIdTable, which is 2 for id 3. The keys a.x and b.x are not in
// that table, so no id line follows them. Non-finite entries are dropped before anything is
// counted: the NaN causes no collision report and the infinite legacy value no migration report.
const std::vector<SnapshotCase> snapshotCases {
    { "schema 2 duplicates by id are applied in turn",
      { { 4, {}, 0.2f, 2 }, { 4, {}, 0.7f, 2 } },
      { "id 4=0.2", "id 4=0.7" },
      { "IGenerator::setParametersFromSnapshots collision-detected | recipe=Recorder | collisions=id=4 x2" } },

    { "legacy duplicates merge into one assignment, last value wins",
      { { 4, {}, 0.2f, 1 }, { 4, {}, 0.7f, 1 } },
      { "id 4=0.7" },
      { "IGenerator::setParametersFromSnapshots collision-detected | recipe=Recorder | collisions=id=4 x2" } },

    { "a legacy entry for a shared id is broadcast once and reported",
      { { 3, {}, 0.5f, 1 } },
      { "id 3=0.5" },
      { "IGenerator::setParametersFromSnapshots legacy-broadcast-migration | recipe=Recorder | migrated=id=3 snapshots=1 topologyMatches=2" } },

    { "keyed schema 2 entries go by key, unkeyed ones by id",
      { { 5, "fm.index", 3.0f, 2 }, { 5, {}, 4.0f, 2 } },
      { "key fm.index=3", "id 5=3", "id 5=4" },
      {} },

    { "a legacy entry goes by id even when it carries a key",
      { { 3, "a.depth", 0.1f, 0 } },
      { "id 3=0.1" },
      { "IGenerator::setParametersFromSnapshots legacy-broadcast-migration | recipe=Recorder | migrated=id=3 snapshots=1 topologyMatches=2" } },

    { "legacy values land at the place of the first legacy entry",
      { { 1, {}, 0.1f, 1 }, { 2, {}, 0.2f, 2 }, { 1, {}, 0.3f, 1 } },
      { "id 1=0.3", "id 2=0.2" },
      { "IGenerator::setParametersFromSnapshots collision-detected | recipe=Recorder | collisions=id=1 x2" } },

    { "collision items list ids ascending, then keys ascending; both reports precede application",
      { { 9, "b.x", 1.0f, 2 }, { 8, {}, 1.0f, 2 }, { 9, "a.x", 1.0f, 2 }, { 2, {}, 1.0f, 2 },
        { 9, "b.x", 2.0f, 2 }, { 8, {}, 2.0f, 2 }, { 9, "a.x", 2.0f, 2 }, { 2, {}, 2.0f, 2 },
        { 3, {}, 0.5f, 1 }, { 3, {}, 0.6f, 1 } },
      { "key b.x=1", "id 8=1", "key a.x=1", "id 2=1", "key b.x=2", "id 8=2", "key a.x=2", "id 2=2", "id 3=0.6" },
      { "IGenerator::setParametersFromSnapshots collision-detected | recipe=Recorder | collisions=id=2 x2, id=3 x2, id=8 x2, key=a.x x2, key=b.x x2",
        "IGenerator::setParametersFromSnapshots legacy-broadcast-migration | recipe=Recorder | migrated=id=3 snapshots=2 topologyMatches=2" } },

    { "non-finite values from a file are skipped entirely",
      { { 4, {}, notANumber, 2 }, { 4, {}, 0.7f, 2 }, { 3, {}, std::numeric_limits<float>::infinity(), 1 } },
      { "id 4=0.7" },
      {} },
};
} // namespace

TEST (IGeneratorSnapshots, AppliesEntriesAndLogsExactLines)
{
    for (const auto& testCase : snapshotCases)
    {
        SCOPED_TRACE (testCase.description);
        // Logger and generator are created anew for each case, so lines and calls from one case
        // cannot leak into the next.
        CapturingLogger logger;
        RecordingGenerator generator (sharedIdTable());

        generator.setParametersFromSnapshots (testCase.snapshots);

        // The pointer and count form of StringArray also covers the empty vectors, where the count
        // is 0.
        EXPECT_EQ (generator.applied, juce::StringArray (testCase.expectedApplied.data(), (int) testCase.expectedApplied.size()));
        EXPECT_EQ (logger.lines, juce::StringArray (testCase.expectedLog.data(), (int) testCase.expectedLog.size()));
    }
}

TEST (IGeneratorKeys, LooksUpExactNonEmptyKeysOnly)
{
    RecordingGenerator generator (sharedIdTable());

    EXPECT_EQ (generator.getParameterIdForKey ({}), -1);   // even though id 7 has an empty key
    EXPECT_EQ (generator.getParameterIdForKey ("b.depth"), 3);
    EXPECT_EQ (generator.getParameterIdForKey ("fm.index"), 5);
    // Matching is case-sensitive, and the next check shows that a prefix of a key is not enough
    // either.
    EXPECT_EQ (generator.getParameterIdForKey ("FM.Index"), -1);
    EXPECT_EQ (generator.getParameterIdForKey ("fm"), -1);

    EXPECT_FLOAT_EQ (generator.getParameter ("unknown"), 0.0f);
    // An empty key reads as 0 and not as the 0.25 that the unkeyed id 7 would return.
    EXPECT_FLOAT_EQ (generator.getParameter ({}), 0.0f);

    generator.setParameter ("unknown", 1.0f);
    EXPECT_EQ (generator.applied, juce::StringArray ("key unknown=1"));   // recorded, but never forwarded by id
}

TEST (IGeneratorSnapshots, CompositeResolvesSharedIdsByKey)
{
    CapturingLogger logger;
    Combiner_FM fm (std::make_unique<Source_Oscillator> (Source_Oscillator::Sine, 0.5f, 0.5f, 1.0f),
                    std::make_unique<Source_Oscillator> (Source_Oscillator::Sine, 0.5f, 0.5f, 1.0f), 0.0f, 0.0f);

    // Both oscillators have their ratio at id 100, so the id alone is ambiguous; the key sends the
    // value to the modulator and leaves the carrier at 1.
    fm.setParametersFromSnapshots ({ { 100, "modulator.ratio", 3.0f, 2 } });
    EXPECT_FLOAT_EQ (fm.getParameter ("carrier.ratio"), 1.0f);
    EXPECT_FLOAT_EQ (fm.getParameter ("modulator.ratio"), 3.0f);

    // Without a key and with schema 1 the same id reaches both children, which is how a legacy
    // value is spread over a composite.
    fm.setParametersFromSnapshots ({ { 100, {}, 2.0f, 1 } });
    EXPECT_FLOAT_EQ (fm.getParameter ("carrier.ratio"), 2.0f);
    EXPECT_FLOAT_EQ (fm.getParameter ("modulator.ratio"), 2.0f);

    // Exactly one line is expected for the two calls, so the keyed restore before it was silent.
    EXPECT_EQ (logger.lines, juce::StringArray ("IGenerator::setParametersFromSnapshots legacy-broadcast-migration | recipe=Sine (FM) | migrated=id=100 snapshots=1 topologyMatches=2"));
}

TEST (IGeneratorSnapshots, SnapshotRestoresAFreshObjectAndIsIdempotent)
{
    // Both trees start from identical construction values, so any difference after the edits below
    // has to be carried over by the snapshot.
    const auto makeTree = []
    {
        return std::make_unique<Combiner_FM> (std::make_unique<Source_Oscillator> (Source_Oscillator::Square, 0.5f, 0.5f, 1.0f),
                                              std::make_unique<Source_Oscillator> (Source_Oscillator::Saw, 0.5f, 0.5f, 2.0f),
                                              1.0f, 1.0f);
    };

    auto source = makeTree();
    source->setParameter ("carrier.pulsewidth", 0.3f);
    source->setParameter ("modulator.ratio", 5.0f);
    source->setParameter ("fm.index", 7.0f);
    const auto snapshot = source->getParameterSnapshot();

    // In place before the first restore so that it covers both calls. The tree's own snapshot
    // repeats ids across the children, and the empty log shows that its keys keep this from being
    // reported as a collision.
    CapturingLogger logger;
    auto restored = makeTree();
    restored->setParametersFromSnapshots (snapshot);

    // Compares values by position only, which relies on both trees listing their parameters in the
    // same order.
    const auto values = [] (const IGenerator& g)
    {
        std::vector<float> result;
        for (const auto& entry : g.getParameterSnapshot())
            result.push_back (entry.value);
        return result;
    };

    EXPECT_EQ (values (*restored), values (*source));
    // Applying a snapshot to the object it came from has to change nothing.
    source->setParametersFromSnapshots (snapshot);
    EXPECT_EQ (values (*source), values (*restored));
    EXPECT_TRUE (logger.lines.isEmpty());
}
