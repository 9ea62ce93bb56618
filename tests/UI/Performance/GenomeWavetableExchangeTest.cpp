/*
 * Checks how wavetable snapshots pass from the thread that makes them to the one that draws. A
 * snapshot is either whole, with samples and per-frame metrics, or light, with scalars alone. The
 * merge decides whether an incoming one replaces the held table, moves its scalars or is dropped,
 * and the exchange keeps the same rules between hand and take. Other tests cover the upload check
 * and the uniforms worked out from a held table.
 */
#include "UI/Performance/GenomeWavetableSnapshots.h"
#include "UI/Performance/Render/GenomeWavetableExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace orvane::performance;

using orvane::test::lightWavetableSnapshot;
using orvane::test::wholeWavetableSnapshot;
} // namespace

TEST (GenomeWavetableExchange, AValuesOnlySnapshotMovesOnlyTheScalarsOfTheSameTable)
{
    // Revision 10 gives the identity {10, 11, 12} with 4 frames of 8 samples. Each variant below
    // changes one field of a matching light snapshot, so a merge that skips that comparison fails
    // on its own row.
    const auto held = wholeWavetableSnapshot (10);
    auto otherIdentity = lightWavetableSnapshot (held, 2);
    otherIdentity.identity[1] = 99;
    auto otherKind = lightWavetableSnapshot (held, 2);
    otherKind.kind = 2;
    auto otherFrames = lightWavetableSnapshot (held, 2);
    otherFrames.frameCount = 8;
    auto otherSamples = lightWavetableSnapshot (held, 2);
    otherSamples.samplesPerFrame = 16;
    auto invalid = lightWavetableSnapshot (held, 2);
    invalid.valid = false;

    struct Case
    {
        const char* name;
        GenomeWavetableSnapshot held, incoming;
        WavetableMerge merge;
        int selectedFrame;
        bool uploadable;
    };
    // An ignored snapshot leaves the target alone, so the expected frame is the held 0, or -1
    // where nothing is held. A cleared snapshot counts as a replacement although it has no table,
    // because the held one has to go.
    const Case cases[] = {
        { "same table", held, lightWavetableSnapshot (held, 2), WavetableMerge::scalarsOnly, 2, true },
        { "other identity", held, otherIdentity, WavetableMerge::ignored, 0, true },
        { "other kind", held, otherKind, WavetableMerge::ignored, 0, true },
        { "other frame count", held, otherFrames, WavetableMerge::ignored, 0, true },
        { "other samples per frame", held, otherSamples, WavetableMerge::ignored, 0, true },
        { "no wavetable in the light one", held, invalid, WavetableMerge::ignored, 0, true },
        { "nothing held", GenomeWavetableSnapshot {}, lightWavetableSnapshot (held, 2), WavetableMerge::ignored, -1, false },
        { "a whole table", GenomeWavetableSnapshot {}, wholeWavetableSnapshot (20), WavetableMerge::replaced, 0, true },
        { "a cleared one", held, GenomeWavetableSnapshot {}, WavetableMerge::replaced, -1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto target = c.held;
        auto incoming = c.incoming;
        EXPECT_EQ (mergeWavetableSnapshot (target, incoming), c.merge);
        EXPECT_EQ (target.selectedFrame, c.selectedFrame);
        EXPECT_EQ (isUploadableWavetable (target), c.uploadable);
        EXPECT_FALSE (target.valuesOnly) << "what the engine holds is never a light snapshot";
        // The held values[0] was 0.9 and the light one carries 0.5, so 0.5 shows that the scalars
        // moved.
        if (c.merge == WavetableMerge::scalarsOnly)
        {
            EXPECT_FLOAT_EQ (target.values[0], 0.5f);
            EXPECT_EQ (target.samples, held.samples) << "the samples stay";
        }
    }
}

TEST (GenomeWavetableExchange, OnlyAWholeConsistentTableCanBeUploaded)
{
    const auto whole = wholeWavetableSnapshot (1);
    auto shortSamples = whole;
    shortSamples.samples.pop_back();
    auto shortTuples = whole;
    // Leaves 12 metrics where four frames of four need 16.
    shortTuples.frameTuples.resize (3 * 4);
    auto noFrames = whole;
    noFrames.frameCount = 0;
    auto light = lightWavetableSnapshot (whole, 1);
    auto invalid = whole;
    invalid.valid = false;

    EXPECT_TRUE (isUploadableWavetable (whole));
    for (const auto* s : { &shortSamples, &shortTuples, &noFrames, &light, &invalid })
        EXPECT_FALSE (isUploadableWavetable (*s));
}

TEST (GenomeWavetableExchange, TheAtlasUniformsFollowTheHeldTable)
{
    const auto whole = wholeWavetableSnapshot (1);
    auto between = whole;
    // Without an exact frame the uniforms use the position, 0.6, and the trust drops from 1 to
    // values[0], which is 0.9. Over four frames 0.6 x 3 = 1.8, so frame 2 is the nearest.
    between.realFramePreview = false;
    between.selectedFrame = 2;
    between.position = 0.6f;
    auto secondKind = whole;
    secondKind.kind = 2;
    secondKind.realFrames = false;
    secondKind.trusted = secondKind.trustedMultiFrame = false;
    auto rough = whole;
    rough.values[6] = 0.7f; // volatility
    auto dense = whole;
    dense.analysisTag = 2;
    auto structuredJittery = whole;
    structuredJittery.analysisTag = 1;
    structuredJittery.values[8] = 0.6f;
    structuredJittery.values[5] = 0.5f; // centroid jitter

    struct Case
    {
        const char* name;
        const GenomeWavetableSnapshot* snapshot;
        int uploadState;
        float available, truthMode, frame01, frameIndex, trust, shell, showcase;
    };
    const GenomeWavetableSnapshot empty;
    // Stale textures change nothing but available, since the other uniforms come from the
    // snapshot. The empty one shows the reverse: an uploaded state alone does not make it
    // available.
    const Case cases[] = {
        { "uploaded real frame", &whole, atlasUploaded, 1, 1, 0.0f, 0, 1.0f, 1, 1 },
        { "stale textures", &whole, atlasStale, 0, 1, 0.0f, 0, 1.0f, 1, 1 },
        { "between frames", &between, atlasUploaded, 1, 1, 0.6f, 2, 0.9f, 1, 1 },
        { "the second kind", &secondKind, atlasUploaded, 1, 2, 0.0f, 0, 1.0f, 0, 0 },
        { "too volatile for a shell", &rough, atlasUploaded, 1, 1, 0.0f, 0, 1.0f, 0, 0 },
        { "a dense table has no showcase", &dense, atlasUploaded, 1, 1, 0.0f, 0, 1.0f, 1, 0 },
        { "a jittery structured table", &structuredJittery, atlasUploaded, 1, 1, 0.0f, 0, 1.0f, 1, 0 },
        { "nothing held", &empty, atlasUploaded, 0, 0, 0.0f, 0, 0.0f, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto u = genomeAtlasUniforms (*c.snapshot, c.uploadState, true);
        EXPECT_EQ (u.previewHybridEnabled, 1.0f);
        EXPECT_EQ (u.available, c.available);
        EXPECT_EQ (u.truthMode, c.truthMode);
        EXPECT_FLOAT_EQ (u.activeFrame01, c.frame01);
        EXPECT_EQ (u.activeFrameIndex, c.frameIndex);
        EXPECT_FLOAT_EQ (u.activeFrameTrust, c.trust);
        EXPECT_EQ (u.canUseShell, c.shell);
        EXPECT_EQ (u.canUseDepthShowcase, c.showcase);
    }

    const auto u = genomeAtlasUniforms (whole, atlasUploaded, false);
    EXPECT_EQ (u.previewHybridEnabled, 0.0f);
    EXPECT_EQ (u.samplesPerFrame, 8.0f);
    EXPECT_EQ (u.frameCount, 4.0f);
    // 0.7 and 0.8 are values[7] and values[1] of the whole snapshot.
    EXPECT_FLOAT_EQ (u.shellWorthiness, 0.7f);
    EXPECT_FLOAT_EQ (u.continuity, 0.8f);
    EXPECT_EQ (u.structureClass, 0.0f);
}

TEST (GenomeWavetableExchange, TheHandOverKeepsAWholeTableThatALightOneFollowed)
{
    GenomeWavetableExchange exchange;
    GenomeWavetableSnapshot held;
    EXPECT_EQ (exchange.take (held), WavetableMerge::ignored) << "nothing pending";

    // A whole table and a light one after it, both before a frame took either.
    const auto first = wholeWavetableSnapshot (1);
    exchange.hand (first);
    // The light one is folded into the table still waiting, so one take brings the samples of the
    // first and frame 3 of the second. If it took the place of the waiting one, the samples would
    // be lost before a frame saw them.
    exchange.hand (lightWavetableSnapshot (first, 3));
    EXPECT_EQ (exchange.take (held), WavetableMerge::replaced);
    EXPECT_TRUE (isUploadableWavetable (held));
    EXPECT_EQ (held.selectedFrame, 3);
    EXPECT_FALSE (exchange.isPending());
    EXPECT_EQ (exchange.take (held), WavetableMerge::ignored) << "taken once";

    // The table has been taken by now, so this light one waits alone and is matched against what
    // the caller holds.
    exchange.hand (lightWavetableSnapshot (first, 1));
    EXPECT_EQ (exchange.take (held), WavetableMerge::scalarsOnly);
    EXPECT_EQ (held.selectedFrame, 1);
    EXPECT_EQ (held.samples.size(), first.samples.size());

    // A new table replaces the held one; a cleared one empties it.
    exchange.hand (wholeWavetableSnapshot (5, 2, 4));
    EXPECT_EQ (exchange.take (held), WavetableMerge::replaced);
    EXPECT_EQ (held.samples.size(), 8u);
    exchange.hand (GenomeWavetableSnapshot {});
    exchange.hand (lightWavetableSnapshot (first, 2)); // a late light one does not bring the old table back
    EXPECT_EQ (exchange.take (held), WavetableMerge::replaced);
    EXPECT_FALSE (held.valid);
}

TEST (GenomeWavetableExchange, ThePageHandsOverWhileFramesTake)
{
    GenomeWavetableExchange exchange;
    std::atomic<bool> stop { false };
    std::thread frames (
        [&]
        {
            // Belongs to this thread alone. The loop checks rules that hold after any take, not
            // the merge results, since the way takes fall between hands differs from run to run.
            GenomeWavetableSnapshot held;
            while (! stop.load())
            {
                exchange.take (held);
                if (held.valid && held.valuesOnly)
                    ADD_FAILURE() << "a light snapshot was held";
                if (isUploadableWavetable (held) != held.valid)
                    ADD_FAILURE() << "a held table lost its samples";
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        // Step 50 hands revision 1 whole, with 2 + 1 % 3 = 3 frames, and steps 51 to 99 hand light
        // ones of the same table. There are at least two frames, so i % 2 is a valid one.
        const auto whole = wholeWavetableSnapshot ((std::uint64_t) (i / 50), 2 + (i / 50) % 3, 16);
        exchange.hand (i % 50 == 0 ? whole : lightWavetableSnapshot (whole, i % 2));
    }
    // The flag must be set before the join or the loop never ends, and the thread must be joined
    // before the locals it captured by reference are destroyed.
    stop = true;
    frames.join();
}
