/*
 * Passes wavetable snapshots from the message thread to the OpenGL thread and turns the held one
 * into shader uniforms. A snapshot goes through hand into pending, and take then applies it to the
 * renderer's held copy. Both directions share mergeWavetableSnapshot, so a values-only update
 * follows the same matching rule whether it meets a waiting table or one already held. The
 * uniforms are then computed from the held snapshot alone, with no lock.
 */
#include "GenomeWavetableExchange.h"

#include <algorithm>
#include <utility>

namespace orvane::performance
{
namespace
{
    // The places of the nine values (GenomeWavetableSnapshot).
    enum ValueIndex
    {
        previewConfidence = 0,
        continuity = 1,
        roughness = 2,
        flatness = 3,
        centroidJitter = 5,
        volatility = 6,
        shellWorthiness = 7,
        analysisConfidence = 8
    };

    bool sameTable (const GenomeWavetableSnapshot& a, const GenomeWavetableSnapshot& b) noexcept
    {
        // Compares the identity and shape only, not the samples.
        return a.identity == b.identity && a.kind == b.kind && a.frameCount == b.frameCount && a.samplesPerFrame == b.samplesPerFrame;
    }

    float roughestOf (const GenomeWavetableSnapshot& s) noexcept
    {
        // The worst of the three measures decides, so one high value is enough to rule out the
        // shell: 0.1, 0.2 and 0.7 give 0.7, above the 0.64 limit.
        return std::max ({ s.values[roughness], s.values[flatness], s.values[volatility] });
    }

    // A shell needs a trusted table with more than one frame, a silhouette worth drawing and
    // a surface that is not mostly noise; the depth showcase in addition a confident smooth
    // class, or a confident, continuous structured one (the thresholds of the atlas view).
    bool canUseShell (const GenomeWavetableSnapshot& s) noexcept
    {
        return s.trustedMultiFrame && s.values[shellWorthiness] >= 0.36f && roughestOf (s) <= 0.64f;
    }

    bool canUseDepthShowcase (const GenomeWavetableSnapshot& s) noexcept
    {
        if (! canUseShell (s))
            return false;
        const auto confidence = s.values[analysisConfidence], worth = s.values[shellWorthiness];
        // Class 0 needs more worth than the shell does: at 0.37 the shell is allowed but the
        // showcase is not.
        if (s.analysisTag == 0)
            return confidence >= 0.52f && worth >= 0.38f;
        // Class 1 has no extra worth limit beyond the shell's 0.36; any class other than 0 and 1
        // gets no showcase.
        return s.analysisTag == 1 && confidence >= 0.54f && s.values[centroidJitter] <= 0.4f && s.values[continuity] >= 0.6f;
    }
} // namespace

WavetableMerge mergeWavetableSnapshot (GenomeWavetableSnapshot& held, GenomeWavetableSnapshot& incoming) noexcept
{
    if (incoming.valuesOnly)
    {
        if (! held.valid || ! incoming.valid || ! sameTable (held, incoming))
            return WavetableMerge::ignored;
        held.copyScalarsFrom (incoming); // held keeps its lists and its valuesOnly flag
        return WavetableMerge::scalarsOnly;
    }

    // An invalid incoming snapshot is swapped in too, which is how a cleared one empties held.
    std::swap (held, incoming);
    return WavetableMerge::replaced;
}

bool isUploadableWavetable (const GenomeWavetableSnapshot& s) noexcept
{
    // The sign checks come first because a negative count cast to size_t would become huge.
    // Casting before multiplying keeps the product out of int range limits. For 8 frames of 256
    // samples, 2048 samples and 32 tuple values are required.
    return s.valid && ! s.valuesOnly && s.frameCount > 0 && s.samplesPerFrame > 0
           && s.samples.size() == (size_t) s.frameCount * (size_t) s.samplesPerFrame
           && s.frameTuples.size() == (size_t) s.frameCount * 4;
}

GenomeAtlasUniforms genomeAtlasUniforms (const GenomeWavetableSnapshot& s, int uploadState, bool atlasProof) noexcept
{
    GenomeAtlasUniforms u;
    u.previewHybridEnabled = atlasProof ? 1.0f : 0.0f;
    // A stale atlas gives 0 here, though the other uniforms are still filled from the snapshot.
    u.available = uploadState == atlasUploaded && isUploadableWavetable (s) ? 1.0f : 0.0f;
    // Without a valid snapshot the remaining uniforms keep their defaults, including structure
    // class 1.
    if (! s.valid)
        return u;

    u.truthMode = (float) s.kind;
    u.confidence = s.values[previewConfidence];
    u.activeFrame01 = s.hasPosition ? std::clamp (s.position, 0.0f, 1.0f) : 0.0f;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With 8
    // frames, a selected frame of 9 becomes 7; with 0 frames the result is 0.
    u.activeFrameIndex = s.hasPosition ? (float) std::clamp (s.selectedFrame, 0, std::max (0, s.frameCount - 1)) : 0.0f;
    u.activeFrameTrust = s.realFramePreview ? 1.0f : s.hasPosition ? s.values[previewConfidence] : 0.0f;
    u.structureClass = (float) s.analysisTag;
    u.continuity = s.values[continuity];
    u.roughness = s.values[roughness];
    u.flatness = s.values[flatness];
    u.volatility = s.values[volatility];
    u.shellWorthiness = s.values[shellWorthiness];
    u.canUseShell = canUseShell (s) ? 1.0f : 0.0f;
    u.canUseDepthShowcase = canUseDepthShowcase (s) ? 1.0f : 0.0f;
    u.samplesPerFrame = (float) std::max (0, s.samplesPerFrame);
    u.frameCount = (float) std::max (0, s.frameCount);
    return u;
}

//==============================================================================
void GenomeWavetableExchange::hand (const GenomeWavetableSnapshot& snapshot)
{
    staging = snapshot; // the copy of the samples happens here, outside the lock

    // From here on there is only a swap or a merge, so the lock is held briefly.
    const std::lock_guard<std::mutex> guard (lock);
    if (dirty && staging.valuesOnly)
        mergeWavetableSnapshot (pending, staging); // a whole snapshot still waiting keeps its lists
    else
        std::swap (pending, staging);
    dirty = true;
    // Counts each call, including one whose values-only snapshot did not match the pending table.
    ++handovers;
}

WavetableMerge GenomeWavetableExchange::take (GenomeWavetableSnapshot& held) noexcept
{
    const std::lock_guard<std::mutex> guard (lock);
    // Once taken, pending may hold the renderer's former contents, so the flag alone tells whether
    // it is new. The ignored result therefore means either nothing was waiting or a values-only
    // snapshot did not match.
    if (! dirty)
        return WavetableMerge::ignored;
    dirty = false;
    return mergeWavetableSnapshot (held, pending);
}

bool GenomeWavetableExchange::isPending() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return dirty;
}

std::uint64_t GenomeWavetableExchange::getHandoverCount() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return handovers;
}

} // namespace orvane::performance
