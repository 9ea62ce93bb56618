/*
 * Drives the table engine from outside: settings go in by id, key or snapshot, a build turns them
 * into frames, and the tests read back frames, parameters and the stale flag. makeEngine hands out
 * a fresh engine, so one test or case cannot lean on the state another left behind. tableHash and
 * expectSaneTable both build before they read, so settings may change right up to the call. The
 * hash pins a table bit for bit, while expectSaneTable checks audio properties that should hold
 * across worlds, transport modes and phase laws.
 */
#include "Generators/AionMorphogeneticFieldEngine.h"
#include "Generators/GeneratorTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>

using namespace ORVANE::Generators;

namespace
{
using Engine = AionMorphogeneticFieldEngine;
constexpr int frameSize = Engine::frameSize;
constexpr int numFrames = Engine::numTableFrames;
// Stands for bad input from a caller: setters, snapshots and mutate must ignore it, and
// renderFrame must read it as position 0.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Settings are applied in list order through the normal setter, so they are limited and rounded
// like any other. No table is built yet: the engine comes back stale.
std::unique_ptr<Engine> makeEngine (std::initializer_list<std::pair<int, float>> settings = {})
{
    auto engine = std::make_unique<Engine>();
    for (const auto& [id, value] : settings)
        engine->setParameterById (id, value);
    return engine;
}

/** FNV-1a over the bits of every sample of the table. */
uint64_t tableHash (Engine& engine)
{
    // Without this build, a hash taken straight after a setter would describe the previous
    // settings.
    engine.buildTable();
    uint64_t hash = 0xCBF29CE484222325ull;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto* frame = engine.getTableFrame (i);

        for (int n = 0; n < frameSize; ++n)
        {
            uint32_t bits;
            // Copying the bits avoids reading a float through an integer pointer and keeps
            // differences that == hides, such as 0.0 against -0.0.
            std::memcpy (&bits, frame + n, sizeof (bits));

            // Shifting takes the low byte first whatever the host's byte order: 1.0f is 0x3F800000
            // and feeds 00, 00, 80, 3F.
            for (int byte = 0; byte < 4; ++byte)
            {
                // The xor has to come before the multiply. Swapping them gives a different hash
                // and would invalidate the pinned values below. The multiply wraps modulo 2^64,
                // which is well defined for unsigned integers.
                hash ^= (bits >> (8 * byte)) & 0xFFu;
                hash *= 0x100000001B3ull;
            }
        }
    }

    return hash;
}

// Compares bits rather than values, so a frame that is merely close, or differs in the sign of a
// zero, does not count as the same.
bool sameFrame (const float* a, const float* b)
{
    return std::memcmp (a, b, sizeof (float) * (size_t) frameSize) == 0;
}

/** Checks every frame of a built table: finite; within the limiter's bounds (peak at most
    1.25, or 1.25 x 1.38 where high zCoherence lets the last pass raise a frame, and with
    zCoherence at most 0.65 a peak-to-peak span under twice the limiter's ceiling); under
    full scale; no DC; a real spectrum (not the fallback's few harmonics, energy in the
    fundamental region, the centroid well below Nyquist); neighbours lined up for morphing.
*/
void expectSaneTable (Engine& engine)
{
    const auto coherence = engine.getParameterById (ORVANE::Generators::aion::zCoherenceId);
    const auto safety = engine.getParameterById (ORVANE::Generators::aion::projectionSafetyId);
    // Safety below 0.2 counts as 0.2, so the ceiling runs from 0.995 - 0.023 = 0.972 down to 0.88
    // at safety 1.
    const auto limiterCeiling = 0.995f - std::max (safety, 0.2f) * 0.115f;
    const auto peakBound = coherence > 0.65f ? 1.25f * 1.38f : 1.25f;

    engine.buildTable();

    for (int i = 0; i < numFrames; ++i)
    {
        SCOPED_TRACE (testing::Message() << "frame " << i);
        const auto* frame = engine.getTableFrame (i);
        double sum = 0.0, squares = 0.0;
        // Both start at zero, so the span of a frame that stays on one side of zero still reaches
        // back to zero.
        float lowest = 0.0f, highest = 0.0f;

        for (int n = 0; n < frameSize; ++n)
        {
            // This has to precede the min and max below, which would silently skip a NaN because
            // comparisons with it are false. A failure leaves this helper, but the calling test
            // carries on.
            ASSERT_TRUE (std::isfinite (frame[n]));
            sum += frame[n];
            squares += (double) frame[n] * frame[n];
            lowest = std::min (lowest, frame[n]);
            highest = std::max (highest, frame[n]);
        }

        const auto peak = std::max (-lowest, highest);
        EXPECT_LE (peak, peakBound);
        EXPECT_LT (peak, 1.0f);

        if (coherence <= 0.65f)
        {
            // At safety 1 the ceiling is 0.88, so the span must stay under 1.76, tighter than the
            // 2.0 that the full-scale check alone would allow.
            EXPECT_LT (highest - lowest, 2.0f * limiterCeiling);
        }

        EXPECT_NEAR (sum / frameSize, 0.0, 1.0e-5);
        // An RMS floor catches a nearly silent frame, which would pass the peak and DC checks with
        // ease.
        EXPECT_GT (std::sqrt (squares / frameSize), 0.05);

        const auto spectrum = orvane::test::spectrumOfFrame (frame, frameSize);
        double total = 0.0, low = 0.0, above48 = 0.0, weighted = 0.0;

        // Bin 0 is DC and is checked above. The bins past the middle mirror these for a real
        // signal, so half the spectrum is enough.
        for (int k = 1; k < frameSize / 2; ++k)
        {
            const auto power = std::norm (spectrum[(size_t) k]);
            total += power;
            weighted += power * k;
            // Bins 19 to 48 count towards neither band, just towards the total.
            low += k <= 18 ? power : 0.0;
            above48 += k > 48 ? power : 0.0;
        }

        // Each check is a ratio to the total, so the level of the frame does not affect it. The
        // last one is the power-weighted mean bin number.
        EXPECT_GT (above48 / total, 1.0e-6);
        EXPECT_GT (low / total, 0.1);
        EXPECT_LT (weighted / total, 256.0);

        // Frame 0 has no predecessor. Neighbours that correlate badly would partly cancel when
        // renderFrame blends them.
        if (i > 0)
        {
            EXPECT_GT (ORVANE::Generators::aion::circularCorrelation (engine.getTableFrame (i - 1), frame, 0), 0.5f);
        }
    }
}
} // namespace

TEST (AionEngine, DescribesItselfAndItsKeyedParameters)
{
    auto engine = createAionMorphogeneticField();
    EXPECT_EQ (engine->getName(), "AION Morphogenetic Field");

    const auto infos = engine->getParameterInfos();
    ASSERT_EQ (infos.size(), 22u);

    for (size_t i = 0; i < infos.size(); ++i)
    {
        // Ids run from 0 without gaps, in the order of the infos. The other tests rely on this
        // when they use a list index as an id.
        EXPECT_EQ (infos[i].id, (int) i);
        EXPECT_TRUE (infos[i].key.startsWith ("aion."));
        EXPECT_EQ (engine->getParameterIdForKey (infos[i].key), (int) i);
        EXPECT_FLOAT_EQ (engine->getParameterById ((int) i), infos[i].defaultValue);
    }

    EXPECT_EQ (infos[15].key, "aion.edgeSurgery");
    EXPECT_EQ (infos[15].name, "Edge Intensity");
    // Key lookup is case sensitive and reports a miss as -1.
    EXPECT_EQ (engine->getParameterIdForKey ("AION.brightness"), -1);
}

TEST (AionEngine, SettersClampRoundAndIgnoreWhatTheyCannotStore)
{
    // The id read back is kept apart from the id written, so a row could also check the effect of
    // a setter on another parameter.
    struct Case { int id; float value; int readId; float expected; };
    const std::array<Case, 9> cases { {
        { 0, 4.6f, 0, 5.0f },       // the world rounds half away from zero
        { 0, 4.5f, 0, 5.0f },
        { 0, 1.0e9f, 0, 8.0f },
        { 7, 7.0f, 7, 5.0f },       // the phase law limits to 5
        { 20, -1.0f, 20, 0.0f },    // the transport mode limits to 0
        { 13, 1.5f, 13, 1.0f },
        { 13, -0.2f, 13, 0.0f },
        { 13, 0.25f, 13, 0.25f },
        { 13, notANumber, 13, 0.56f },     // non-finite values leave the parameter as it was
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " <- " << c.value);
        // A new engine per row means the expected value follows from the defaults and this one
        // call.
        auto engine = makeEngine();
        engine->setParameterById (c.id, c.value);
        EXPECT_FLOAT_EQ (engine->getParameterById (c.readId), c.expected);
    }

    auto engine = makeEngine();
    const auto before = engine->getParameterSnapshot();
    // 22 and -1 lie just outside the valid ids 0 to 21. A write to either must not spill into a
    // neighbouring parameter.
    engine->setParameterById (22, 0.5f);
    engine->setParameterById (-1, 0.5f);
    engine->setParameter ("aion.unknown", 0.5f);

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (engine->getParameterSnapshot()[i].value, before[i].value);

    // Reading an unknown id or key gives 0 instead of failing, so a caller cannot tell it from a
    // stored 0.
    EXPECT_EQ (engine->getParameterById (22), 0.0f);
    EXPECT_EQ (engine->getParameter ("aion.unknown"), 0.0f);

    engine->setParameter ("aion.brightness", 0.125f);
    EXPECT_FLOAT_EQ (engine->getParameter ("aion.brightness"), 0.125f);
    // The key and the id reach the same stored value.
    EXPECT_FLOAT_EQ (engine->getParameterById (13), 0.125f);
}

TEST (AionEngine, OnlyRealChangesAndSnapshotsMarkTheTableStale)
{
    auto engine = makeEngine();
    EXPECT_TRUE (engine->isTableStale());

    engine->buildTable();
    EXPECT_FALSE (engine->isTableStale());

    engine->setParameterById (13, 0.56f);       // its current value
    // 3.2 becomes 3 before the comparison with the stored value. Comparing the raw number would
    // force a needless rebuild.
    engine->setParameterById (0, 3.2f);         // rounds to the current world
    engine->setParameterById (40, 1.0f);
    EXPECT_FALSE (engine->isTableStale());

    engine->setParameterById (13, 0.6f);
    EXPECT_TRUE (engine->isTableStale());

    // The flag is still set from the change above, so it has to be cleared before the snapshot
    // call can show its own effect.
    engine->buildTable();
    // Even an empty list marks the table stale, unlike a setter call that changes nothing.
    engine->setParametersFromSnapshots ({});
    EXPECT_TRUE (engine->isTableStale());
}

TEST (AionEngine, SnapshotEntriesGoByKeyFirstThenById)
{
    // A changedId of -1 matches no index, so that row expects each value to stay put.
    struct Case { int id; const char* key; int changedId; };
    const std::array<Case, 5> cases { {
        { 3, "aion.brightness", 13 },     // the key wins over the id
        { 3, "aion.nothing", -1 },        // an unknown key skips the entry
        { 3, "", 3 },                     // no key: by id
        { 22, "", -1 },
        { -1, "", -1 },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " " << c.key);
        auto engine = makeEngine();
        const auto before = engine->getParameterSnapshot();
        // 0.0625 is a power of two and therefore exact in a float, which allows the plain equality
        // below.
        engine->setParametersFromSnapshots ({ { c.id, c.key, 0.0625f, 2 } });
        const auto after = engine->getParameterSnapshot();

        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ (after[i].value, (int) i == c.changedId ? 0.0625f : before[i].value) << i;
    }

    auto engine = makeEngine();
    // Entries from a snapshot follow the setter's rules: 6.7 rounds to world 7 and NaN leaves 0.56
    // in place.
    engine->setParametersFromSnapshots ({ { 0, "", 6.7f, 1 }, { 13, "", notANumber, 2 } });
    EXPECT_EQ (engine->getParameterById (0), 7.0f);
    EXPECT_FLOAT_EQ (engine->getParameterById (13), 0.56f);
}

TEST (AionEngine, SnapshotRestoresParametersAndTableInANewGenerator)
{
    auto source = makeEngine ({ { 0, 6.0f }, { 2, 0.3f }, { 7, 1.0f }, { 17, 0.77f }, { 20, 2.0f } });
    const auto snapshot = source->getParameterSnapshot();

    ASSERT_EQ (snapshot.size(), 22u);
    for (size_t i = 0; i < snapshot.size(); ++i)
    {
        EXPECT_EQ (snapshot[i].id, (int) i);
        EXPECT_EQ (snapshot[i].schemaVersion, 2);
    }

    auto copy = makeEngine();
    copy->setParametersFromSnapshots (snapshot);

    // Exact equality is fair here because values taken from a snapshot are already limited and
    // rounded, so restoring them must not shift them.
    for (size_t i = 0; i < snapshot.size(); ++i)
        EXPECT_EQ (copy->getParameterById ((int) i), snapshot[i].value);

    // Equal hashes mean the snapshot carries whatever the table depends on.
    EXPECT_EQ (tableHash (*copy), tableHash (*source));
}

TEST (AionEngine, RenderFrameReadsAndBlendsTheCachedFrames)
{
    auto engine = makeEngine();
    juce::AudioBuffer<float> buffer (1, frameSize);

    // The engine is still stale here, so renderFrame has to build the table itself before it can
    // copy a frame.
    engine->renderFrame (0.0f, buffer);
    EXPECT_FALSE (engine->isTableStale());
    EXPECT_TRUE (sameFrame (buffer.getReadPointer (0), engine->getTableFrame (0)));

    struct Case { float position; int frame; };
    // Positions outside 0 to 1 stop at the first or last frame. 9/63 must land on frame 9 exactly,
    // without a trace of a neighbour mixed in through rounding.
    for (const auto c : { Case { 1.0f, 63 }, Case { 7.0f, 63 }, Case { -3.0f, 0 }, Case { notANumber, 0 }, Case { 9.0f / 63.0f, 9 } })
    {
        SCOPED_TRACE (c.position);
        engine->renderFrame (c.position, buffer);
        EXPECT_TRUE (sameFrame (buffer.getReadPointer (0), engine->getTableFrame (c.frame)));
    }

    // 0.5 x 63 = 31.5, so frames 31 and 32 contribute half each.
    engine->renderFrame (0.5f, buffer);
    const auto* lower = engine->getTableFrame (31);
    const auto* upper = engine->getTableFrame (32);

    for (int n = 0; n < frameSize; ++n)
        ASSERT_NEAR (buffer.getSample (0, n), 0.5f * (lower[n] + upper[n]), 1.0e-7f) << n;

    // JUCE keeps a flag for cleared buffers and treats them as silence in later operations. Had it
    // stayed set, the rendered samples could be skipped.
    EXPECT_FALSE (buffer.hasBeenCleared());
}

TEST (AionEngine, RenderFrameResizesTheBufferAndFillsEveryChannel)
{
    auto engine = makeEngine();
    // 512 samples is the wrong length on purpose: the length is replaced, while the four channels
    // are kept.
    juce::AudioBuffer<float> wide (4, 512);
    engine->renderFrame (0.25f, wide);

    ASSERT_EQ (wide.getNumChannels(), 4);
    ASSERT_EQ (wide.getNumSamples(), frameSize);
    for (int channel = 1; channel < 4; ++channel)
        EXPECT_TRUE (sameFrame (wide.getReadPointer (channel), wide.getReadPointer (0)));

    // A default buffer has no channels at all, and renderFrame must give it one to have somewhere
    // to write.
    juce::AudioBuffer<float> empty;
    engine->renderFrame (0.25f, empty);
    ASSERT_EQ (empty.getNumChannels(), 1);
    EXPECT_TRUE (sameFrame (empty.getReadPointer (0), wide.getReadPointer (0)));
}

TEST (AionEngine, MutationMovesOnlyItsParametersWithinTheirRanges)
{
    auto engine = makeEngine();
    // Clears the stale flag, so the loop below would notice even a mutation that merely marked the
    // table.
    engine->buildTable();
    const auto original = engine->getParameterSnapshot();

    for (const auto nothing : { 0.0f, -0.2f, notANumber })
    {
        engine->mutate (nothing);
        EXPECT_FALSE (engine->isTableStale()) << nothing;
    }

    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ (engine->getParameterById ((int) i), original[i].value);

    struct Case { float amount; float largestWorldStep; };
    for (const auto c : { Case { 0.3f, 1.0f }, Case { 1.0f, 2.0f } })
    {
        SCOPED_TRACE (c.amount);
        // A fixed seed makes the 300 steps repeat from run to run.
        juce::Random random (1234);
        auto mutated = makeEngine();
        bool worldMoved = false, variantMoved = false, continuousMoved = false;

        for (int call = 0; call < 300; ++call)
        {
            // Taken anew for each call because the steps add up. The limit applies to one
            // mutation, not to the distance from the start.
            const auto before = mutated->getParameterSnapshot();
            mutated->mutate (c.amount, random);
            EXPECT_TRUE (mutated->isTableStale());

            const auto worldStep = std::abs (mutated->getParameterById (0) - before[0].value);
            EXPECT_LE (worldStep, c.largestWorldStep);
            // A single call may leave the world alone, so movement is collected over the whole
            // run.
            worldMoved = worldMoved || worldStep > 0.0f;
            variantMoved = variantMoved || mutated->getParameterById (17) != before[17].value;
            continuousMoved = continuousMoved || mutated->getParameterById (1) != before[1].value;

            // Harmonic gravity and perceptual focus are never mutated.
            EXPECT_EQ (mutated->getParameterById (3), original[3].value);
            EXPECT_EQ (mutated->getParameterById (12), original[12].value);

            for (const auto& info : mutated->getParameterInfos())
            {
                const auto value = mutated->getParameterById (info.id);
                EXPECT_GE (value, info.minValue);
                EXPECT_LE (value, info.maxValue);
            }

            // World, phase law and transport mode select a case, so a mutation must leave them on
            // whole numbers.
            for (const auto discrete : { 0, 7, 20 })
                EXPECT_EQ (mutated->getParameterById (discrete), std::round (mutated->getParameterById (discrete)));
        }

        EXPECT_TRUE (worldMoved);
        EXPECT_TRUE (continuousMoved);
        EXPECT_EQ (variantMoved, c.amount >= 0.95f);   // only the widest mutations touch the genome
    }
}

TEST (AionEngine, ConcurrentRendersShareOneBuildAndThreadsDoNotShareScratch)
{
    // Both references are built on this thread with nothing else running. Each temporary engine
    // lives until its hash has been returned.
    const auto reference = tableHash (*makeEngine ({ { 0, 2.0f } }));
    const auto otherReference = tableHash (*makeEngine ({ { 0, 5.0f } }));

    auto shared = makeEngine ({ { 0, 2.0f } });
    auto other = makeEngine ({ { 0, 5.0f } });
    juce::AudioBuffer<float> a (1, frameSize), b (1, frameSize), c (1, frameSize);

    // Two threads meet on one stale engine while a third builds another world. Work memory shared
    // between threads would mix the two worlds and show up in the hashes or frames.
    std::thread first ([&] { shared->renderFrame (1.0f, a); });
    std::thread second ([&] { shared->renderFrame (1.0f, b); });
    std::thread third ([&] { other->renderFrame (1.0f, c); });
    // The buffers and engines may be read just after these joins, since the threads hold
    // references to them.
    first.join();
    second.join();
    third.join();

    EXPECT_EQ (tableHash (*shared), reference);
    EXPECT_EQ (tableHash (*other), otherReference);
    // Position 1 is frame 63, so each render must have seen the finished table, whichever thread
    // built it.
    EXPECT_TRUE (sameFrame (a.getReadPointer (0), shared->getTableFrame (63)));
    EXPECT_TRUE (sameFrame (b.getReadPointer (0), shared->getTableFrame (63)));
}

TEST (AionEngine, ARebuildAllocatesNothing)
{
    auto engine = makeEngine();
    engine->buildTable();       // this thread's FFT workspace is made here
    // Makes the table stale, so the guarded call has a rebuild to do.
    engine->setParameterById (0, 7.0f);

    orvane::test::AudioThreadGuard guard;
    engine->buildTable();
    // Counting ends before the checks, because GoogleTest may allocate while it reports.
    guard.disarm();

    // Skipping keeps zero counts from passing as a success where nothing was counted.
    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";

    EXPECT_EQ (guard.getCounts().allocations, 0);
    EXPECT_EQ (guard.getCounts().frees, 0);
}

//==============================================================================
struct WorldCase
{
    int world;
    // The tableHash result for this world with the other parameters at their defaults. Changing a
    // single bit of one sample changes it.
    uint64_t hash;
};

class AionWorldTable : public testing::TestWithParam<WorldCase> {};

TEST_P (AionWorldTable, IsSaneAndPinned)
{
    const auto c = GetParam();
    auto engine = makeEngine ({ { 0, (float) c.world } });
    expectSaneTable (*engine);

    const auto hash = tableHash (*engine);
    // Compares two separate engines. A failure here points to a build that does not repeat, while
    // a failure of the next check alone means the sound has changed.
    EXPECT_EQ (hash, tableHash (*makeEngine ({ { 0, (float) c.world } })));
    EXPECT_EQ (hash, c.hash) << "world " << c.world << " hash 0x" << std::hex << hash;
}

INSTANTIATE_TEST_SUITE_P (Worlds, AionWorldTable,
                          testing::Values (WorldCase { 0, 0x2b5b0606b3740273ull }, WorldCase { 1, 0x2de8eb006fdbb284ull }, WorldCase { 2, 0x2ce6b44b87223902ull },
                                           WorldCase { 3, 0xce2a471d7c86194bull }, WorldCase { 4, 0x36f619567898f621ull }, WorldCase { 5, 0x70fba0873f2db7b1ull },
                                           WorldCase { 6, 0x9c6902d59392c1cfull }, WorldCase { 7, 0xa4954fa503563ad1ull }, WorldCase { 8, 0x61234fa3132cc3d3ull }));

struct SettingCase
{
    // Becomes part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int world, transportMode, phaseLaw;
    float coherence;
};

class AionSettingTable : public testing::TestWithParam<SettingCase> {};

TEST_P (AionSettingTable, IsSaneAndDiffersFromTheDefaultTable)
{
    const auto c = GetParam();
    auto engine = makeEngine ({ { 0, (float) c.world }, { 20, (float) c.transportMode }, { 7, (float) c.phaseLaw }, { 14, c.coherence } });

    expectSaneTable (*engine);
    // The reference shares world and coherence, so a difference can come just from the transport
    // mode or the phase law.
    EXPECT_NE (tableHash (*engine), tableHash (*makeEngine ({ { 0, (float) c.world }, { 14, c.coherence } })));
}

// Coherence lies on both sides of 0.65, so expectSaneTable takes its peak-to-peak branch in some
// rows and its raised peak bound in others.
INSTANTIATE_TEST_SUITE_P (ModesAndLaws, AionSettingTable,
                          testing::Values (SettingCase { "crossfade", 5, 0, 3, 0.8f },
                                           SettingCase { "split", 4, 2, 3, 0.8f },
                                           SettingCase { "worldDefaultSplit", 5, 3, 3, 0.4f },   // world 5's default is the split mode
                                           SettingCase { "plainInWorld8", 8, 3, 3, 0.8f },
                                           SettingCase { "crossfadeIncoherent", 1, 0, 0, 0.3f },
                                           SettingCase { "law0", 3, 1, 0, 0.8f },
                                           SettingCase { "law1", 3, 1, 1, 0.8f },
                                           SettingCase { "law2", 3, 1, 2, 0.6f },
                                           SettingCase { "law4", 3, 1, 4, 0.8f },
                                           SettingCase { "law5", 7, 2, 5, 0.8f }),
                          [] (const auto& test) { return std::string (test.param.name); });
