#pragma once

#include "UI/Performance/Genome/GenomeWavetableSnapshot.h"

#include <mutex>

/*  The wavetable the render engine draws beside the genome: the hand-over from the page, the
    values-only merge, whether the snapshot can go to the GPU and the uniforms it gives the
    classic scene. Everything here but the exchange's lock is plain arithmetic, tested headless.
*/
namespace orvane::performance
{

/** What applying a snapshot did to the one the engine holds. */
enum class WavetableMerge
{
    ignored,     // a values-only snapshot that does not belong to the held one
    scalarsOnly, // the held samples stay, the measures and the position moved
    replaced     // a whole snapshot (or a cleared one) took the place of the held one
};

/** Applies incoming to held. A values-only snapshot counts only when both hold a wavetable and
    agree in identity, kind, frame count and samples per frame; then only its scalars are taken
    and held keeps its lists (and stays a whole snapshot). Any other snapshot replaces held: it is
    swapped in, so incoming is left with the old contents.
*/
WavetableMerge mergeWavetableSnapshot (GenomeWavetableSnapshot& held, GenomeWavetableSnapshot& incoming) noexcept;

/** True when the snapshot holds a whole wavetable that can be uploaded: valid, not values-only,
    frames and samples positive, frames x samples samples and four metrics per frame.
*/
bool isUploadableWavetable (const GenomeWavetableSnapshot& snapshot) noexcept;

/** The atlas textures' state: 0 missing, 1 uploaded, 2 stale. */
enum AtlasUploadState
{
    atlasMissing = 0,
    atlasUploaded = 1,
    atlasStale = 2
};

/** The scene shader's atlas uniforms for the held snapshot. */
struct GenomeAtlasUniforms
{
    float previewHybridEnabled = 0.0f, available = 0.0f;
    float truthMode = 0.0f, confidence = 0.0f;
    float activeFrame01 = 0.0f, activeFrameIndex = 0.0f, activeFrameTrust = 0.0f;
    float structureClass = 1.0f, continuity = 0.0f, roughness = 0.0f, flatness = 0.0f, volatility = 0.0f;
    float shellWorthiness = 0.0f, canUseShell = 0.0f, canUseDepthShowcase = 0.0f;
    float samplesPerFrame = 0.0f, frameCount = 0.0f;
};

/** The uniforms: available only when uploaded; the truth mode is the preview's kind (1 real
    frames); the active frame's trust is 1 on an exact real frame, the confidence on a morph
    position between frames, else 0; the shell and the depth showcase need a trusted multi-frame
    table whose analysis allows them, as the atlas view decides for its own shell.
*/
GenomeAtlasUniforms genomeAtlasUniforms (const GenomeWavetableSnapshot& snapshot, int uploadState, bool atlasProof) noexcept;

//==============================================================================
/*  The pending snapshot, written by the page and taken by the frame, under one mutex with a
    dirty flag. The page copies a new snapshot outside the lock and only swaps it in, so the
    frame never waits for a copy of the samples; a values-only snapshot that arrives while a
    whole one is still pending is merged into it, so the whole one is never lost.
*/
class GenomeWavetableExchange
{
public:
    /** Message thread: hands over a new, light or cleared snapshot. */
    void hand (const GenomeWavetableSnapshot& snapshot);

    /** OpenGL thread: applies the pending snapshot, if any, to held (swapping, no allocation). */
    WavetableMerge take (GenomeWavetableSnapshot& held) noexcept;

    /** True while a snapshot waits to be taken. */
    bool isPending() const;

    /** How many snapshots were handed over. */
    std::uint64_t getHandoverCount() const;

private:
    mutable std::mutex lock;
    GenomeWavetableSnapshot pending;
    bool dirty = false;
    std::uint64_t handovers = 0;
    GenomeWavetableSnapshot staging; // message thread only
};

} // namespace orvane::performance
