#pragma once

#include "Voice/Filters/BaseFilter.h"
#include "Voice/Filters/FilterDesign.h"
#include "Voice/Filters/FilterModelFactory.h"
#include "Voice/Filters/HalfBandResampler.h"

#include <array>
#include <memory>
#include <vector>

namespace ORVANEFilters
{

/** The filter settings of one render sub-block, in the order the pair resolves them. */
struct FilterPairSettings
{
    float cutoffA = 20000.0f;       ///< Hz, 20..20000
    float resonanceA = 0.0f;        ///< 0..1
    float driveA = 0.0f;            ///< 0..1
    int characterA = 0;             ///< 0..3
    float cutoffB = 20000.0f;
    float resonanceB = 0.0f;
    float driveB = 0.0f;
    int characterB = 0;
    float balance = 0.5f;           ///< 0..1, the share of slot B in the mix
    bool link = false;              ///< slot B's cutoff follows slot A's
    float keyNote = 60.0f;          ///< MIDI note number 0..127
    float keytrack = 1.0f;          ///< 0..2; 1 tracks nothing, 2 an octave per octave
    float envelopeLevel = 0.0f;     ///< current level of the filter envelope
    float envelopeAmountA = 0.0f;   ///< Hz-scaled envelope amounts (-10000..10000 for the current law)
    float envelopeAmountB = 0.0f;
    float phaseSweepA = 0.0f;       ///< Hz added to a "Phase Filter" slot's cutoff
    float phaseSweepB = 0.0f;
    bool legacyEnvelopeLaw = false; ///< the additive law of old saved states
};

/** A stretch of a block that the pair filters with settings of its own: where it lies in the
    block, its settings, and the note frequency in Hz that tunes the comb. */
struct FilterSubBlock
{
    size_t offset = 0, length = 0;
    FilterPairSettings settings;
    float noteFrequencyHz = 440.0f;
};

/** A voice's two filter slots, A and B, each running one of the 13 filter types, in series
    (B after A) or in parallel, mixed by a balance.

    The models run at twice the pair's rate, between a half-band up-sampler and down-sampler:
    every model saturates, and what its saturation adds above the output's half then lies
    where the down-sampler removes it, instead of folding back into the audible band.

    Every model a slot can switch to is built at construction and prepared in prepare, so
    selecting a type on the audio thread allocates nothing: the chosen model is returned to
    its freshly built state and becomes the slot's model.

    One thread uses a pair: a voice's pair on the audio thread, the response worker's pair
    on its own thread.
*/
class FilterSlotPair
{
public:
    static constexpr int numSlots = 2;

    /** Routing written by the owner: 1 runs the slots in parallel, anything else in series. */
    static constexpr int parallelRouting = 1;

    /** The models' rate as a multiple of the pair's. */
    static constexpr int modelRateFactor = 2;

    /** Builds every model of both slots (allocates); both slots start as "LP24 Ladder". */
    FilterSlotPair();

    //==============================================================================
    /** Prepares every model for modelRateFactor times the ProcessSpec's rate and block size, and
        sizes the work buffer and the resamplers to match. Not the audio thread.
    */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the signal state of both slots' models and of the resamplers, for a note that
        starts from silence. Audio thread.
    */
    void reset() noexcept;

    /** Selects the type 0..12 of a slot (0 = A, 1 = B); other types select 0. Selecting the
        slot's current type keeps its model and state; another type starts from a fresh
        model. Audio thread, once per block; never allocates.
    */
    void setFilterType (int slot, int type) noexcept;

    /** Routing mode (parallelRouting or serial). Audio thread. */
    void setRoutingMode (int mode) noexcept { routingMode = mode; }

    /** Resolves key tracking, the filter envelope and linking into per-slot settings for
        the next process calls. Audio thread, once per sub-block.
    */
    void setParameters (const FilterPairSettings& settings) noexcept;

    /** Filters the block in place: slot A, then slot B in series or in parallel, mixed by
        the balance. The note frequency in Hz tunes the comb. Channels beyond those prepared
        are left alone; a block longer than the prepared maximum runs in pieces. Audio thread.
    */
    void process (const juce::dsp::AudioBlock<float>& block, float noteFrequencyHz) noexcept;

    void process (juce::AudioBuffer<float>& buffer, float noteFrequencyHz) noexcept;

    /** Filters the block in place, each of its sub-blocks with its own settings, as
        setParameters and process on each in turn would, but resampling the whole block at once
        (so the resamplers' and the band edge's dying states are cleared once, at its end).
        Sub-blocks lie within the block, in order. Audio thread.
    */
    void process (const juce::dsp::AudioBlock<float>& block, const FilterSubBlock* subBlocks, size_t numSubBlocks) noexcept;

    /** Filters two pairs' blocks, each with its own sub-blocks, as a.process (blockA, subBlocksA,
        n) and b.process (blockB, subBlocksB, n) would, sample for sample; where both pairs'
        slots hold the same ladder, the two ladders run side by side in the lanes of one vector.
        Pairs that differ in channels, routing or sub-block layout run one after the other.
        Audio thread.
    */
    static void processTogether (FilterSlotPair& a, const juce::dsp::AudioBlock<float>& blockA, const FilterSubBlock* subBlocksA,
                                 FilterSlotPair& b, const juce::dsp::AudioBlock<float>& blockB, const FilterSubBlock* subBlocksB,
                                 size_t numSubBlocks) noexcept;

    /** process (block, subBlocks, numSubBlocks) for a signal at the models' rate already:
        upSampled holds twice block's samples, which the slots filter in place, and the
        pair's down-sampling writes block from it. The up-sampling is not run (its state is
        cleared). For a voice that renders at the models' rate. Audio thread.
    */
    void processUpsampled (const juce::dsp::AudioBlock<float>& upSampled, const juce::dsp::AudioBlock<float>& block,
                           const FilterSubBlock* subBlocks, size_t numSubBlocks) noexcept;

    /** processTogether for two signals at the models' rate already, as processUpsampled. */
    static void processUpsampledTogether (FilterSlotPair& a, const juce::dsp::AudioBlock<float>& upSampledA,
                                          const juce::dsp::AudioBlock<float>& blockA, const FilterSubBlock* subBlocksA,
                                          FilterSlotPair& b, const juce::dsp::AudioBlock<float>& upSampledB,
                                          const juce::dsp::AudioBlock<float>& blockB, const FilterSubBlock* subBlocksB,
                                          size_t numSubBlocks) noexcept;

    /** One pair's part in processGroup: its block and sub-blocks, and for a signal at the
        models' rate already the up-sampled block (process or processUpsampled), else nullptr. */
    struct GroupMember
    {
        FilterSlotPair* pair = nullptr;
        const juce::dsp::AudioBlock<float>* upSampled = nullptr;
        juce::dsp::AudioBlock<float> block;
        const FilterSubBlock* subBlocks = nullptr;
    };

    /** processTogether (or processUpsampledTogether) of members 0 and 1, and with four members
        of members 2 and 3, sample for sample as those would; where all four pairs' slots hold
        "LP24 Ladder" (or all four "Varislope LPF") the four models run at once (their
        processFour). Every
        member has numSubBlocks sub-blocks; count is 2 or 4. Audio thread.
    */
    static void processGroup (const GroupMember* members, size_t count, size_t numSubBlocks) noexcept;

    //==============================================================================
    /** Hands the settings resolved by setParameters to both slots' models without filtering,
        so that the response below describes them; the note frequency in Hz tunes the comb.
        Never allocates. The thread that owns the pair.
    */
    void applyParametersToModels (float noteFrequencyHz) noexcept;

    /** The small-signal responses of slot A and slot B alone at a frequency, designed at the
        models' rate as the audio is, for the settings last applied to the models, and the gain
        of the pair's own band edge after both. The thread that owns the pair.
    */
    struct SlotResponses
    {
        StereoResponse slotA, slotB;
        bool slotBTakesMidOfInput = false;
        double bandEdgeGain = 1.0;
    };

    SlotResponses getSlotResponses (double frequencyHz) const;

    /** The pair's response from its slots' responses, mixed with their phases as process mixes
        them: in series A ((1 - b) + b B), in parallel (1 - b) A + b B, per channel, for a
        balance b of 0..1 and the same signal on both inputs, times the band edge's gain. In
        series a slot B that filters the mean of its inputs takes the mean of A's two outputs.
    */
    static StereoResponse mixSlotResponses (const SlotResponses& slots, int routingMode, float balance) noexcept;

    /** The pair's response at a frequency with its own routing and balance. */
    StereoResponse getResponseForFrequency (double frequencyHz) const;

    double getSampleRate() const noexcept { return spec.sampleRate; }

    //==============================================================================
    /** The model a slot runs now, for resets at note start. */
    BaseFilter& getModel (int slot) noexcept;

    int getFilterType (int slot) const noexcept { return slots[slotIndex (slot)].type; }
    int getRoutingMode() const noexcept { return routingMode; }
    float getCutoffHz (int slot) const noexcept { return slots[slotIndex (slot)].cutoff; }
    float getResonance (int slot) const noexcept { return slots[slotIndex (slot)].resonance; }
    float getDrive (int slot) const noexcept { return slots[slotIndex (slot)].drive; }
    int getCharacter (int slot) const noexcept { return slots[slotIndex (slot)].character; }
    float getBalance() const noexcept { return balance; }

    //==============================================================================
    /** The cutoff after the filter envelope: the legacy law adds level x amount Hz; the
        current law moves the cutoff by up to 0.35 of the log range 20 Hz..20 kHz per unit of
        level at full amount (10000). The result lies in 20..20000 Hz.
    */
    static float applyCutoffEnvelope (float cutoffHz, float level, float amount, bool legacyLaw) noexcept;

    /** True when linked slots form a band: slot A a low-pass ("LP24 Ladder" or "LP12") and
        slot B "HP12". Linked, the two cutoffs then spread either side of slot A's knob and
        slot B takes slot A's resonance.
    */
    static bool isLinkedBand (int typeA, int typeB) noexcept;

    /** Where linking puts both cutoffs (Hz, before the 20..20000 limit), from slot A's cutoff
        (after its envelope and key tracking, at least 20 Hz) and slot B's knob, whose position
        p = 0..1 on the 20 Hz..20 kHz axis sets the spread: a band spreads 5p octaves up and
        down from the centre; otherwise slot A stays at the centre and slot B sits 8p - 4
        octaves from it.
    */
    struct LinkedCutoffs
    {
        float cutoffA = 20000.0f, cutoffB = 20000.0f;
    };

    static LinkedCutoffs linkCutoffs (int typeA, int typeB, float centreHz, float cutoffBHz) noexcept;

    /** Replaces NaN and infinite samples with 0; true when any was replaced. */
    static bool sanitiseBuffer (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    struct Slot
    {
        std::array<std::unique_ptr<BaseFilter>, numFilterTypes> models;
        BaseFilter* model = nullptr;
        int type = 0;
        float cutoff = 20000.0f;
        float resonance = 0.0f;
        float drive = 0.0f;
        int character = 0;
        bool modelUnset = true; // its model has taken no settings since it was prepared or chosen

        /** Hands the slot's settings to its model; a model that has taken none since it was
            prepared or chosen takes them at once, rather than gliding in from the values it
            was built with: a note plays its filter at its settings from its first sample. */
        void applySettings (float noteFrequencyHz) noexcept
        {
            model->setParameters (cutoff, resonance, drive, character, noteFrequencyHz);

            if (modelUnset)
                model->takeSettingsAtOnce();

            modelUnset = false;
        }
    };

    static size_t slotIndex (int slot) noexcept { return slot == 0 ? 0 : 1; }

    void runSlot (Slot& slot, const juce::dsp::AudioBlock<float>& block, float noteFrequencyHz) noexcept;
    void runSlots (const juce::dsp::AudioBlock<float>& block, float noteFrequencyHz) noexcept;

    /** Up-samples a block of at most the prepared length, lets filterAtModelRate (block) run the
        slots on the up-sampled block, and takes the band edge and the down-sampling back into
        the block. */
    template <typename FilterAtModelRate>
    void processChunk (const juce::dsp::AudioBlock<float>& block, FilterAtModelRate&& filterAtModelRate) noexcept;

    /** The slots over a block at the models' rate, each of the sub-blocks (which lie within
        numSamples at the pair's rate) with its own settings. */
    void runSubBlocks (const juce::dsp::AudioBlock<float>& fast, size_t numSamples, const FilterSubBlock* subBlocks,
                       size_t numSubBlocks) noexcept;

    /** The part of upSampled that block's samples and the pair's channels take, cleaned. */
    juce::dsp::AudioBlock<float> takeUpsampled (const juce::dsp::AudioBlock<float>& upSampled,
                                                const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Whether processGroup can run members a and b side by side. */
    static bool canGroup (const GroupMember& a, const GroupMember& b, size_t numSubBlocks) noexcept;

    /** One slot of the group's pairs over their blocks at the models' rate: the four models at
        once where all four hold "LP24 Ladder" or all four "Varislope LPF", else runSlotTogether
        two by two. */
    static void runSlotInGroup (int slotNumber, FilterSlotPair* const* pairs, const juce::dsp::AudioBlock<float>* blocks,
                                const float* notes, size_t count) noexcept;

    /** Both slots of the group's serial pairs over their blocks at the models' rate, slot A's
        output (cleaned) copied to copies, where all four pairs hold "LP24 Ladder" into a settled
        "Varislope LPF": both models in one loop (LadderFilterModel::processFourThrough), with the
        samples of runSlotInGroup on each slot in turn. False (nothing filtered) otherwise. */
    static bool runSlotsThroughInGroup (FilterSlotPair* const* pairs, const juce::dsp::AudioBlock<float>* blocks,
                                        const juce::dsp::AudioBlock<float>* copies, const float* notes, size_t count) noexcept;

    /** processChunk's two halves: the block cleaned and up-sampled, and the band edge and the
        down-sampling of the up-sampled block back into it. */
    juce::dsp::AudioBlock<float> upsampleChunk (const juce::dsp::AudioBlock<float>& block) noexcept;
    void downsampleChunk (const juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<float>& fast) noexcept;

    /** The band edge's two notches over the up-sampled block. */
    void runBandEdge (const juce::dsp::AudioBlock<float>& fast) noexcept;

    /** runBandEdge on each of count (2 or 4) pairs' up-sampled blocks; where the processor runs
        eight lanes, each two pairs' stereo notches side by side in the lanes of one register,
        and four pairs' two registers in one pass. */
    static void runBandEdgesInGroup (FilterSlotPair* const* pairs, const juce::dsp::AudioBlock<float>* fast, size_t count) noexcept;

    bool canProcessTogetherWith (const FilterSlotPair& other, const juce::dsp::AudioBlock<float>& block,
                                 const juce::dsp::AudioBlock<float>& otherBlock, const FilterSubBlock* subBlocks,
                                 const FilterSubBlock* otherSubBlocks, size_t numSubBlocks) const noexcept;
    static void runSlotTogether (int slot, FilterSlotPair& a, const juce::dsp::AudioBlock<float>& blockA, float noteA,
                                 FilterSlotPair& b, const juce::dsp::AudioBlock<float>& blockB, float noteB) noexcept;

    std::array<Slot, numSlots> slots;
    juce::dsp::ProcessSpec spec { 0.0, 0, 0 };
    juce::dsp::ProcessSpec modelSpec { 0.0, 0, 0 };
    HalfBandResampler resampler;
    // The band edge's two notches at the models' rate: their designs, and per channel their states.
    std::array<juce::dsp::IIR::Coefficients<float>::Ptr, 2> bandEdgeNotchDesigns;
    std::array<BiquadCoefficients, 2> bandEdgeNotchCoefficients {};
    std::vector<std::array<BiquadState, 2>> bandEdgeNotches;
    juce::AudioBuffer<float> workBuffer;
    int routingMode = 0;
    float balance = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSlotPair)
};

} // namespace ORVANEFilters
