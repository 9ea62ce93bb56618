#pragma once

#include "UnisonStack.h"
#include "WavetableReading.h"

#include <array>
#include <cstdint>
#include <memory>

class WavetableSet;

/*  A wavetable oscillator stack: up to 16 unison readers that each read a WavetableSet at
    their own phase, morph between its frames by the table position, bend their phase with a
    phase warp, choose a band-limited mip level from the frequency they effectively play, and
    optionally crossfade with a second table (the oscillator's DNA-flux table).

    Tables: the voice pins its table slots once per block and hands the sets in with
    setTables(); they must stay pinned until the next setTables() call (the voice hands in
    nullptr when it lets go). The source never owns, frees or atomically loads a table.

    Rendering works on a block of samples per call: the block's warp mode, interpolation,
    flux switch and drift pick one compiled loop, whose per-copy work is branch-free across
    the copies (the copies are lanes of 16-wide arrays). Sets whose levels cannot take the
    fast reads (no usable mip levels) are read copy by copy with readWavetableSample.

    Audio thread only, apart from construction.
*/
class TableOscillatorSource
{
public:
    /** What changes per sample, and the block's settings. Arrays hold numSamples values. */
    struct BlockInputs
    {
        const float* frequency = nullptr;       // Hz
        const float* position = nullptr;        // table position 0..1
        const float* phaseOffset = nullptr;     // cycles: the voice's phase modulation
        const float* warpAmount = nullptr;      // -1..1
        const float* fluxAmount = nullptr;      // 0..1; read only while fluxEnabled
        int warpMode = 0;                       // 0..7, see PhaseWarp
        int interpolation = 0;                  // 1 cubic B-spline, anything else quadratic (see WavetableReading.h)
        bool fluxEnabled = false;

        /** Hz: the rate below whose half the played harmonics stay. An oversampled voice hands in
            its output rate, so that its down-sampling filter only ever meets what the output can
            hold and folds nothing back; 0 (or anything above the render rate): the render rate.
        */
        float bandRate = 0.0f;

        /** Samples: when above 0, no stretch of the sample loop crosses a multiple of cutEvery
            counted from cutPhase samples before the block's start, so that the stretches lie on
            a grid of the caller's, however it cuts its blocks (the voice: sub-blocks rendered
            together or one by one, oscillator 2 cut at sync points).
        */
        int cutEvery = 0;
        int cutPhase = 0;
    };

    /** A source with its own morphed rows (tests, previews, a lone voice). */
    TableOscillatorSource();

    /** A source reading the morphed rows of a pool shared with other sources (see
        MorphedRowPool); nullptr: none yet, until useRowPool(). Without a pool the source reads
        every sample through readWavetableSample.
    */
    explicit TableOscillatorSource (MorphedRowPool* sharedRows) noexcept;

    /** Reads its morphed rows from `pool` from now on; it must outlive the source, or the
        next useRowPool() call. Not while rendering.
    */
    void useRowPool (MorphedRowPool& pool) noexcept;

    //==============================================================================
    /** The table played (nullptr: silence) and the DNA-flux companion (nullptr: no
        crossfade) for the following render calls. Both must stay alive, unchanged, until
        the next call. Each comes with a version that changes whenever a different table is
        handed in (the publication's generation), so that a new table at a recycled address is
        still recognised. Once per block.
    */
    void setTables (const WavetableSet* table, uint64_t tableVersion, const WavetableSet* fluxTable,
                    uint64_t fluxVersion) noexcept;

    /** For tables that are never replaced while in use (tests, previews). */
    void setTables (const WavetableSet* table, const WavetableSet* fluxTable) noexcept
    {
        setTables (table, 0, fluxTable, 0);
    }

    const WavetableSet* getTable() const noexcept { return mainView.set; }
    const WavetableSet* getFluxTable() const noexcept { return fluxView.set; }

    /** Unison settings for the next block; marks the layout for rebuilding. */
    void setSettings (const UnisonSettings& settings) noexcept { stack.setSettings (settings); }
    UnisonStack& getStack() noexcept { return stack; }
    const UnisonStack& getStack() const noexcept { return stack; }

    /** The per-note reset: reseeds drift and layout and restarts every reader at its start
        phase with no previous phase offset.
    */
    void reseed (uint32_t seed) noexcept;

    //==============================================================================
    /** Renders numSamples samples into left and right (overwriting) and writes into
        `wrapped` whether reader 0 completed a cycle in each sample. Without a table the
        output is silence and no phase moves. sampleRate is the render rate in Hz (44100 when
        not finite and positive).
    */
    void render (const BlockInputs& inputs, float* left, float* right, uint8_t* wrapped, int numSamples,
                 double sampleRate) noexcept;

    /** One sample, as render() with a block of one. */
    void renderSample (float frequency, float position, float phaseOffset, int warpMode, float warpAmount,
                       int interpolation, float& left, float& right, double sampleRate) noexcept;

    /** The flux switch and amount renderSample() uses. */
    void setFlux (bool enabled, float amount) noexcept
    {
        singleFluxEnabled = enabled;
        singleFluxAmount = amount;
    }

    bool hasWrappedThisSample() const noexcept { return wrappedThisSample; }

    //==============================================================================
    /** Hard sync: every reader restarts at phase 0 and forgets its previous phase offset. */
    void restartPhases() noexcept;

    /** Soft sync: every reader's phase p becomes the fractional part of (1 - amount) * p, and
        the readers forget their previous phase offset.
    */
    void scalePhases (float amount) noexcept;

    float getPhase (int reader) const noexcept { return phases[(size_t) (reader & (maxUnisonVoices - 1))]; }

private:
    void renderFastPath (const BlockInputs& in, bool flux, float* left, float* right, uint8_t* wrapped,
                         int numSamples, float rate, float bandRate) noexcept;

    void renderGeneric (const BlockInputs& in, bool flux, float* left, float* right, uint8_t* wrapped,
                        int numSamples, float rate, float bandRate) noexcept;

    UnisonStack stack;
    WavetableReadView mainView;
    WavetableReadView fluxView;
    const WavetableSet* mainCacheSet = nullptr;     // the table the morphed copies were made of
    const WavetableSet* fluxCacheSet = nullptr;
    uint64_t mainVersion = 0;
    uint64_t fluxTableVersion = 0;
    std::unique_ptr<MorphedRowPool> ownRows;
    MorphedRowPool* rowPool = nullptr;
    MorphedLevelCache mainCache;
    MorphedLevelCache fluxCache;
    alignas (64) std::array<float, maxUnisonVoices> phases {};

    // Every reader sees the same phase offset, so the previous one is kept once for all.
    float previousPhaseOffset = 0.0f;
    bool hasPreviousPhaseOffset = false;

    bool wrappedThisSample = false;
    bool singleFluxEnabled = false;
    float singleFluxAmount = 0.0f;
};

/** The source of an oscillator slot in the "Wavetable" engine: plays the table chosen by the
    oscillator's table parameter (or the mutated table standing in for it).
*/
class WavetableOscillatorSource final : public TableOscillatorSource
{
public:
    using TableOscillatorSource::TableOscillatorSource;
};

/** The source of an oscillator slot while its Forge mode is on: plays the Forge's live table. */
class ForgeOscillatorSource final : public TableOscillatorSource
{
public:
    using TableOscillatorSource::TableOscillatorSource;

    /** Blend, phase randomness and drift (clamped to 0..1) and the mode, unchanged; marks the
        layout for rebuilding.
    */
    void setUnisonCharacter (float blend, float phaseRandom, float drift, int mode) noexcept
    {
        getStack().setUnisonCharacter (blend, phaseRandom, drift, mode);
    }
};
