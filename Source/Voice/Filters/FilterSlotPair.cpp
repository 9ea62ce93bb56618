/*
 * Filters a voice through two selectable models, in series or in parallel, and crossfades their
 * results by a balance. setParameters resolves cutoffs from envelope, key and link into the slots;
 * processing then cleans the input, raises it to the models' rate, runs the slots over each
 * sub-block, applies two band-edge notches and comes back down, all in place. Models, resampler,
 * notch states and work buffer belong to the pair and carry over between blocks, so prepare must
 * precede processing. Two or four pairs whose layouts match can run side by side in vector lanes,
 * otherwise they fall back to smaller groups.
 */
#include "Voice/Filters/FilterSlotPair.h"

#include "Voice/Filters/FilterDesign.h"
#include "Voice/Filters/LadderFilterModel.h"
#include "Voice/ResidentPages.h"
#include "Voice/Filters/MultiModeLadderModel.h"
#include "Voice/VoiceSimdWide.h"

namespace ORVANEFilters
{

namespace
{
// Note 60 is the pivot of keytracking: at that note the key factor is 1 whatever the keytrack
// setting.
constexpr float maximumKeyNote = 127.0f;
constexpr float centreKeyNote = 60.0f;
constexpr float maximumKeytrack = 2.0f;
// With notes in 0..127 and keytracking in 0..2 the shift stays within about 5.6 octaves either
// way, (127 - 60) / 12 x 1, so this limit leaves room to spare.
constexpr float keytrackOctaveLimit = 20.0f;

// The current envelope law moves the cutoff in the normalised log range 20 Hz..20 kHz.
const float logCutoffRange = std::log (maximumCutoffHz) - std::log (minimumCutoffHz);
// At full level and amount the envelope moves the cutoff by 0.35 of the three decades, a factor of
// 1000^0.35 or about 11.2, which is roughly 3.5 octaves.
constexpr float envelopeRangeShare = 0.35f;
constexpr float fullEnvelopeAmount = 10000.0f;

// Linked cutoffs: the band case spreads up to 5 octaves either side of the centre,
// otherwise slot B sits -48..+48 semitones from it.
constexpr float bandOctaves = 5.0f;
constexpr float offsetOctaveSpan = 8.0f;
constexpr float offsetOctaveCentre = 4.0f;

// A comparison rather than std::isfinite, so that the sanitising loop vectorises.
bool isFinite (float x) noexcept { return std::abs (x) <= std::numeric_limits<float>::max(); }

// For settings that have no range of their own to be held in, such as envelope level, envelope
// amounts and phase sweeps; anything not finite counts as no modulation.
float cleanFinite (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }

/** block = block x blockGain + other x otherGain, with non-finite results replaced by 0. */
void mixAndSanitise (const juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<float>& other, float blockGain,
                     float otherGain) noexcept
{
    // The loop bounds come from block alone, so other must have at least as many channels and
    // samples.
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        const auto* add = other.getChannelPointer (ch);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const auto mixed = data[i] * blockGain + add[i] * otherGain;
            data[i] = isFinite (mixed) ? mixed : 0.0f;
        }
    }
}

/** The band edge's two notches over one channel pair, the second notch after the first, as a
    wavefront in the lanes of one vector: lanes 0 and 1 run the first notch of both channels on
    sample t while lanes 2 and 3 run the second notch on the first's output for sample t - 1,
    so that the two recursions overlap instead of the second's waiting on the first. Every lane
    does BiquadState::process's arithmetic, so the samples are those of the notches in turn.
*/
void runNotchesOnChannelPair (float* left, float* right, size_t n, std::array<BiquadState, 2>& l,
                              std::array<BiquadState, 2>& r, const std::array<BiquadCoefficients, 2>& c) noexcept
{
    // Without this, the first sample would be read from an empty block and n - 1 below would wrap
    // round to a huge index.
    if (n == 0)
        return;

    // Sample 0 goes through the first notch alone, which gives the second notch its one-sample
    // lag. With n = 3 the order is: first on 0; first on 1 with second on 0; first on 2 with
    // second on 1; second on 2 after the loop.
    auto firstLeft = l[0].process (c[0], left[0]);
    auto firstRight = r[0].process (c[0], right[0]);

   #if defined(__SSE2__) || defined(_M_X64)
    if (n > 1)
    {
        // Coefficients are stored as b0, b1, b2, a1, a2. Lanes 0 and 1 take the first notch's
        // value and lanes 2 and 3 the second's, matching the state layout below.
        const auto coefficient = [&c] (size_t k) { return _mm_setr_ps (c[0][k], c[0][k], c[1][k], c[1][k]); };
        const auto b0 = coefficient (0), b1 = coefficient (1), b2 = coefficient (2);
        const auto a1 = coefficient (3), a2 = coefficient (4);
        auto v1 = _mm_setr_ps (l[0].v1, r[0].v1, l[1].v1, r[1].v1);
        auto v2 = _mm_setr_ps (l[0].v2, r[0].v2, l[1].v2, r[1].v2);
        auto last = _mm_setr_ps (firstLeft, firstRight, 0.0f, 0.0f); // lanes 0, 1: the first notch's latest outputs

        for (size_t t = 1; t < n; ++t)
        {
            // Builds left[t], right[t], then the first notch's outputs for t - 1. Only the low
            // half of last is taken, so its upper lanes never matter, including the zeros it
            // starts with.
            const auto x = _mm_movelh_ps (_mm_unpacklo_ps (_mm_load_ss (left + t), _mm_load_ss (right + t)), last);
            const auto out = _mm_add_ps (_mm_mul_ps (b0, x), v1);
            // The new v1 needs the old v2, so these two updates must stay in this order.
            v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, out)), v2);
            v2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, out));
            // The upper lanes belong to sample t - 1, whose input was read one step earlier, so
            // writing there in place destroys nothing still needed.
            _mm_store_ss (left + t - 1, _mm_movehl_ps (out, out));
            _mm_store_ss (right + t - 1, _mm_shuffle_ps (out, out, _MM_SHUFFLE (3, 3, 3, 3)));
            last = out;
        }

        // Here the first notch has consumed all n samples and the second n - 1. The states go back
        // to the scalar form, and the pending first-notch outputs are kept so that the final step
        // can finish the second notch.
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, v1);
        l[0].v1 = lanes[0], r[0].v1 = lanes[1], l[1].v1 = lanes[2], r[1].v1 = lanes[3];
        _mm_store_ps (lanes, v2);
        l[0].v2 = lanes[0], r[0].v2 = lanes[1], l[1].v2 = lanes[2], r[1].v2 = lanes[3];
        _mm_store_ps (lanes, last);
        firstLeft = lanes[0];
        firstRight = lanes[1];
    }
   #else
    // The same staggered order in scalar form: the write to t - 1 comes before the read of t, and
    // the second notch uses the first's output from the previous step.
    for (size_t t = 1; t < n; ++t)
    {
        left[t - 1] = l[1].process (c[1], firstLeft);
        right[t - 1] = r[1].process (c[1], firstRight);
        firstLeft = l[0].process (c[0], left[t]);
        firstRight = r[0].process (c[0], right[t]);
    }
   #endif

    // Feeds the second notch its last sample, after which both notches stand at the same point in
    // the signal and the next block can continue from there.
    left[n - 1] = l[1].process (c[1], firstLeft);
    right[n - 1] = r[1].process (c[1], firstRight);
}

#if ORVANE_VOICE_WIDE
 #pragma GCC push_options
 #pragma GCC target ("avx")

/** runNotchesOnChannelPair for P (2 or 4) pairs' channel pairs at once, each two of them in
    the lanes of one eight-lane register (lanes 0..3 the first pair's four lanes, 4..7 the
    second's), with the same arithmetic in every lane: the samples are each pair's own to the
    bit. With four pairs the two registers' recursions overlap. Only where voicesimd8 runs. */
template <size_t P>
void runNotchesOnChannelPairsWide (float* const (&left)[P], float* const (&right)[P], size_t n,
                                   std::array<BiquadState, 2>* const (&l)[P], std::array<BiquadState, 2>* const (&r)[P],
                                   const std::array<BiquadCoefficients, 2>& c) noexcept
{
    static_assert (P == 2 || P == 4, "pairs fill whole registers");
    // Number of eight-lane registers, each holding two pairs: with P = 4, register 0 carries pairs
    // 0 and 1, and register 1 carries pairs 2 and 3.
    constexpr size_t G = P / 2;

    if (n == 0)
        return;

    float firstLeft[P], firstRight[P];

    // As in the four-lane version, the first notch runs one sample ahead before the vector loop
    // starts.
    for (size_t p = 0; p < P; ++p)
    {
        firstLeft[p] = (*l[p])[0].process (c[0], left[p][0]);
        firstRight[p] = (*r[p])[0].process (c[0], right[p][0]);
    }

    if (n > 1)
    {
        __m256 coefficients[5];

        // One set of coefficients serves all P pairs, so the caller must have checked that their
        // notches are identical.
        for (size_t k = 0; k < 5; ++k)
            coefficients[k] = _mm256_setr_ps (c[0][k], c[0][k], c[1][k], c[1][k], c[0][k], c[0][k], c[1][k], c[1][k]);

        const auto b0 = coefficients[0], b1 = coefficients[1], b2 = coefficients[2];
        const auto a1 = coefficients[3], a2 = coefficients[4];
        __m256 v1[G], v2[G], last[G];

        for (size_t g = 0; g < G; ++g)
        {
            // pl and pr are the left and right channel states of the register's lower pair, ql and
            // qr those of its upper pair. The lane order here must agree with the one storeStates
            // uses to write them back.
            const auto& pl = *l[2 * g];
            const auto& pr = *r[2 * g];
            const auto& ql = *l[2 * g + 1];
            const auto& qr = *r[2 * g + 1];
            v1[g] = _mm256_setr_ps (pl[0].v1, pr[0].v1, pl[1].v1, pr[1].v1, ql[0].v1, qr[0].v1, ql[1].v1, qr[1].v1);
            v2[g] = _mm256_setr_ps (pl[0].v2, pr[0].v2, pl[1].v2, pr[1].v2, ql[0].v2, qr[0].v2, ql[1].v2, qr[1].v2);
            // Lanes 0, 1 and 4, 5: the first notch's latest outputs.
            last[g] = _mm256_setr_ps (firstLeft[2 * g], firstRight[2 * g], 0.0f, 0.0f, firstLeft[2 * g + 1], firstRight[2 * g + 1],
                                      0.0f, 0.0f);
        }

        for (size_t t = 1; t < n; ++t)
        {
            for (size_t g = 0; g < G; ++g)
            {
                const auto p = 2 * g;
                // Each 128-bit half is put together as in the four-lane version: two new input
                // samples, then that pair's own first-notch outputs for t - 1. The halves never
                // exchange data, which keeps the pairs independent.
                const auto low = _mm_movelh_ps (_mm_unpacklo_ps (_mm_load_ss (left[p] + t), _mm_load_ss (right[p] + t)),
                                                _mm256_castps256_ps128 (last[g]));
                const auto high = _mm_movelh_ps (_mm_unpacklo_ps (_mm_load_ss (left[p + 1] + t), _mm_load_ss (right[p + 1] + t)),
                                                 _mm256_extractf128_ps (last[g], 1));
                const auto x = _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
                const auto out = _mm256_add_ps (_mm256_mul_ps (b0, x), v1[g]);
                // Again v1 comes before v2, because it needs the v2 of the previous sample.
                v1[g] = _mm256_add_ps (_mm256_sub_ps (_mm256_mul_ps (b1, x), _mm256_mul_ps (a1, out)), v2[g]);
                v2[g] = _mm256_sub_ps (_mm256_mul_ps (b2, x), _mm256_mul_ps (a2, out));
                const auto outLow = _mm256_castps256_ps128 (out), outHigh = _mm256_extractf128_ps (out, 1);
                // Lanes 2 and 3 of each half hold the finished left and right samples for t - 1,
                // so the writes trail the reads by one position.
                _mm_store_ss (left[p] + t - 1, _mm_movehl_ps (outLow, outLow));
                _mm_store_ss (right[p] + t - 1, _mm_shuffle_ps (outLow, outLow, _MM_SHUFFLE (3, 3, 3, 3)));
                _mm_store_ss (left[p + 1] + t - 1, _mm_movehl_ps (outHigh, outHigh));
                _mm_store_ss (right[p + 1] + t - 1, _mm_shuffle_ps (outHigh, outHigh, _MM_SHUFFLE (3, 3, 3, 3)));
                last[g] = out;
            }
        }

        for (size_t g = 0; g < G; ++g)
        {
            alignas (32) float lanes[8];
            // Scatters lanes to the two pairs of register g, for whichever state member is named.
            // It reads the shared lanes array, so the matching store must come directly before the
            // call.
            const auto storeStates = [&] (float BiquadState::*member)
            {
                for (size_t h = 0; h < 2; ++h)
                {
                    const auto p = 2 * g + h;
                    (*l[p])[0].*member = lanes[4 * h];
                    (*r[p])[0].*member = lanes[4 * h + 1];
                    (*l[p])[1].*member = lanes[4 * h + 2];
                    (*r[p])[1].*member = lanes[4 * h + 3];
                }
            };
            _mm256_store_ps (lanes, v1[g]);
            storeStates (&BiquadState::v1);
            _mm256_store_ps (lanes, v2[g]);
            storeStates (&BiquadState::v2);
            // Only lanes 0, 1, 4 and 5 are read back from here, the first-notch outputs that the
            // second notch has yet to see.
            _mm256_store_ps (lanes, last[g]);

            for (size_t h = 0; h < 2; ++h)
            {
                firstLeft[2 * g + h] = lanes[4 * h];
                firstRight[2 * g + h] = lanes[4 * h + 1];
            }
        }
    }

    // Completes the second notch for each pair. This also covers n = 1, where the vector part is
    // skipped and the outputs come straight from the scalar start.
    for (size_t p = 0; p < P; ++p)
    {
        left[p][n - 1] = (*l[p])[1].process (c[1], firstLeft[p]);
        right[p][n - 1] = (*r[p])[1].process (c[1], firstRight[p]);
    }
}

 #pragma GCC pop_options
#endif

/* The pair's 2x half-band resamplers, both with narrow band edges. The up-sampler's removes
   the images of harmonics just below the output's half, which the models' saturation would
   otherwise mix with the harmonics themselves into lines far below them (an image at
   fs - h f beside the harmonic h f makes fs - 2 h f); the down-sampler's removes even
   saturation products just above the output's half rather than folding them back. */
constexpr float upTransition = 0.003f, upStopBandDb = -100.0f;
constexpr float downTransition = 0.003f, downStopBandDb = -100.0f;

/* A half-band passes half the power at the output's half and reaches its stop band only half
   a transition above it, so saturation products just above the output's half would fold back
   to just below it. Two notches in that gap, at the models' rate, start the stop band at the
   output's half. They are as wide as leaves 20 kHz within about 0.05 dB: their width is a
   fixed share of the distance from 20 kHz up to the output's half, within 0.006 (at least
   19 dB on top of the half-band's own in the gap; 44.1 kHz) and 0.0104 (at least 28 dB;
   48 kHz and up). Positions and widths normalised to the models' rate. */
constexpr std::array<double, 2> bandEdgeNotchFrequencies { 0.25 + 0.0004, 0.25 + 0.00115 };
constexpr double bandEdgeNotchWidthShare = 0.26;
constexpr double minimumBandEdgeNotchWidth = 0.006, maximumBandEdgeNotchWidth = 0.0104;
constexpr double topOfTheAudibleBandHz = 20000.0;

// Returns the notch width as a fraction of the model rate. At 88.2 kHz the distance is 0.25 -
// 0.2268 = 0.0232 and the width 0.26 x 0.0232, about 0.0060. At 96 kHz it would be 0.0108 and is
// held at 0.0104. Below 80 kHz the distance turns negative and the minimum applies.
double getBandEdgeNotchWidth (double modelRate) noexcept
{
    const auto distance = 0.25 - topOfTheAudibleBandHz / modelRate;
    return juce::jlimit (minimumBandEdgeNotchWidth, maximumBandEdgeNotchWidth, bandEdgeNotchWidthShare * distance);
}

} // namespace

// Builds a full set of models for both slots up front, so that setFilterType can change type by
// moving a pointer without constructing anything.
FilterSlotPair::FilterSlotPair()
{
    for (auto& slot : slots)
    {
        for (int type = 0; type < numFilterTypes; ++type)
            slot.models[(size_t) type] = makeFilterModel (type);

        // A non-owning pointer into the slot's own models. It has to agree with the slot's type,
        // because setFilterType returns early when the type number is unchanged.
        slot.model = slot.models[0].get();
    }
}

// Sizes and clears what processing needs. It creates notch designs on the heap and may resize
// buffers, so it does not belong on the audio thread.
void FilterSlotPair::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // The models see both the rate and the block length scaled by the same factor, since they run
    // between the two resamplers.
    modelSpec = { spec.sampleRate * modelRateFactor, spec.maximumBlockSize * (juce::uint32) modelRateFactor,
                  spec.numChannels };

    // The work buffer is resized only when its dimensions change, so preparing again with the same
    // layout keeps its memory.
    if ((juce::uint32) workBuffer.getNumChannels() != modelSpec.numChannels
        || (juce::uint32) workBuffer.getNumSamples() != modelSpec.maximumBlockSize)
        workBuffer.setSize ((int) modelSpec.numChannels, (int) modelSpec.maximumBlockSize);

    resampler.prepare (spec.numChannels, spec.maximumBlockSize, upTransition, upStopBandDb, downTransition, downStopBandDb);

    const auto notchWidth = getBandEdgeNotchWidth (modelSpec.sampleRate);

    for (size_t k = 0; k < bandEdgeNotchDesigns.size(); ++k)
    {
        // Positions are fractions of the model rate: at 96 kHz the notches fall at about 24038 Hz
        // and 24110 Hz, just above the output's half of 24000 Hz. The last argument of makeNotch
        // is Q, centre over width, so 0.2504 / 0.0104 gives about 24.
        const auto f = bandEdgeNotchFrequencies[k];
        bandEdgeNotchDesigns[k] = juce::dsp::IIR::Coefficients<float>::makeNotch (modelSpec.sampleRate,
                                                                                 (float) (f * modelSpec.sampleRate),
                                                                                 (float) (f / notchWidth));
        // The audio loops index this plain copy, while the design objects are kept for
        // getSlotResponses. The two must be refreshed together or the displayed curve would differ
        // from the sound.
        std::copy_n (bandEdgeNotchDesigns[k]->getRawCoefficients(), bandEdgeNotchCoefficients[k].size(),
                     bandEdgeNotchCoefficients[k].begin());
    }

    // One zeroed pair of notch states per channel, which also drops whatever the notches held from
    // before.
    bandEdgeNotches.assign (spec.numChannels, {});

    for (auto& slot : slots)
    {
        // Models that are not selected are prepared too, so a later type change finds its memory
        // in place.
        for (auto& model : slot.models)
            model->prepare (modelSpec);

        // Raised after prepare and after a type change, the two points at which the current model
        // has not yet been given the slot's settings.
        slot.modelUnset = true;
    }

    makeResident (workBuffer);
}

// Clears the audio history but leaves types, settings and balance alone. The unselected models are
// skipped because setFilterType resets a model when it is selected.
void FilterSlotPair::reset() noexcept
{
    for (auto& slot : slots)
        slot.model->reset();

    resampler.reset();

    std::fill (bandEdgeNotches.begin(), bandEdgeNotches.end(), std::array<BiquadState, 2> {});
}

// The reference follows the type selected at the time of the call. After a type change it still
// points to the old model, which exists but no longer filters, so fetch it again.
BaseFilter& FilterSlotPair::getModel (int slot) noexcept
{
    return *slots[slotIndex (slot)].model;
}

void FilterSlotPair::setFilterType (int slotNumber, int type) noexcept
{
    // Any index outside the table selects type 0, so the lookup below stays in bounds; both -1 and
    // 13 give the 24 dB ladder.
    const auto t = type >= 0 && type < numFilterTypes ? type : 0;
    auto& slot = slots[slotIndex (slotNumber)];

    // Setting the current type again must not disturb a sounding filter, so its state is kept.
    if (t == slot.type)
        return;

    slot.type = t;
    slot.model = slot.models[(size_t) t].get();
    // The model may carry settings and history from an earlier selection, so it is restored,
    // prepared if the pair has a sample rate, and then reset. Before the pair's first prepare that
    // middle step is left out, and prepare handles all models later.
    slot.model->restoreInitialState();

    // The model was prepared with this spec already, so preparing again allocates nothing.
    if (modelSpec.sampleRate > 0.0)
        slot.model->prepare (modelSpec);

    slot.model->reset();
    slot.modelUnset = true;
}

// Moves a cutoff by the envelope under one of two laws and keeps it within the cutoff range. The
// legacy law adds hertz: 1000 Hz at level 0.5 and amount 4000 becomes 3000 Hz. The current law
// scales: 1000 Hz at level 1 and amount 10000 becomes about 11220 Hz.
float FilterSlotPair::applyCutoffEnvelope (float cutoffHz, float level, float amount, bool legacyLaw) noexcept
{
    if (legacyLaw)
        return juce::jlimit (minimumCutoffHz, maximumCutoffHz, cutoffHz + level * amount);

    const auto c = juce::jlimit (minimumCutoffHz, maximumCutoffHz, cutoffHz);
    // The amount is read as a share of 10000 and held within -1..1, so 5000 at full level gives a
    // shift of 0.175 of the log range. The level itself is not limited here; the final clamp
    // bounds the result.
    const auto shift = envelopeRangeShare * level * juce::jlimit (-1.0f, 1.0f, amount / fullEnvelopeAmount);

    // An idle envelope leaves the cutoff exactly where the knob put it.
    if (shift == 0.0f)
        return c;

    // Moving by a share of the log range is scaling by a power of the range, kept within it:
    // one exponential instead of a logarithm and an exponential.
    return juce::jlimit (minimumCutoffHz, maximumCutoffHz, c * std::exp (logCutoffRange * shift));
}

// The order of the slots matters: a low-pass in A with the high-pass in B counts, the reverse does
// not. Of the low-pass types only these two qualify, so varislopeLpf in slot A gets the offset law
// instead.
bool FilterSlotPair::isLinkedBand (int typeA, int typeB) noexcept
{
    return (typeA == (int) FilterType::lp24Ladder || typeA == (int) FilterType::lp12) && typeB == (int) FilterType::hp12;
}

// Derives both cutoffs from one centre, reading slot B's cutoff as a control position instead of a
// frequency. The results can leave the cutoff range, so the caller must clean them.
FilterSlotPair::LinkedCutoffs FilterSlotPair::linkCutoffs (int typeA, int typeB, float centreHz, float cutoffBHz) noexcept
{
    const auto centre = std::max (centreHz, minimumCutoffHz);
    // Maps 20 Hz..20 kHz logarithmically to 0..1, with about 632 Hz at 0.5. The lower bound keeps
    // the logarithm away from zero and negative values.
    const auto position = std::log10 (std::max (cutoffBHz, minimumCutoffHz) / minimumCutoffHz) / std::log10 (1000.0f);

    // With a centre of 1000 Hz and position 0.5 the edges are 2.5 octaves out: A's low-pass at
    // about 5657 Hz and B's high-pass at about 177 Hz. Position 0 puts both on the centre.
    if (isLinkedBand (typeA, typeB))
        return { centre * std::exp2 (bandOctaves * position), centre * std::exp2 (-bandOctaves * position) };

    // Position 0.5 gives 8 x 0.5 - 4 = 0 octaves, so B sits on the centre; position 0 puts it four
    // octaves below.
    return { centre, centre * std::exp2 (offsetOctaveSpan * position - offsetOctaveCentre) };
}

// Cleans the settings, works out the two final cutoffs and stores everything in the slots. The
// models are not touched: they receive the values when a slot next runs or when
// applyParametersToModels is called.
void FilterSlotPair::setParameters (const FilterPairSettings& s) noexcept
{
    auto& a = slots[0];
    auto& b = slots[1];

    auto cutoffA = cleanCutoffHz (s.cutoffA);
    auto cutoffB = cleanCutoffHz (s.cutoffB);
    auto resonanceA = cleanSetting (s.resonanceA, 0.0f, 1.0f, 0.0f);
    auto resonanceB = cleanSetting (s.resonanceB, 0.0f, 1.0f, 0.0f);
    const auto keyNote = cleanSetting (s.keyNote, 0.0f, maximumKeyNote, centreKeyNote);
    const auto keytrack = cleanSetting (s.keytrack, 0.0f, maximumKeytrack, 1.0f);
    const auto level = cleanFinite (s.envelopeLevel);
    const auto amountA = cleanFinite (s.envelopeAmountA);
    const auto amountB = cleanFinite (s.envelopeAmountB);
    const auto law = s.legacyEnvelopeLaw;

    // Keytrack 1 is the neutral value and adds no shift. At note 72, keytrack 2 raises the cutoff
    // by one octave (factor 2) and keytrack 0 lowers it by one (factor 0.5).
    const auto octaves = juce::jlimit (-keytrackOctaveLimit, keytrackOctaveLimit,
                                       (keyNote - centreKeyNote) / 12.0f * (keytrack - 1.0f));
    // Exactly 1 when there is no shift, which leaves the cutoffs unaltered and saves the
    // exponential.
    const auto keyFactor = octaves == 0.0f ? 1.0f : std::exp2 (octaves);

    if (s.link)
    {
        // Envelope and key move the shared centre before it is split, so the interval between the
        // slots holds while they sweep. Slot A's amount drives both; slot B's amount and the phase
        // sweeps play no part while linked.
        const auto centre = applyCutoffEnvelope (cutoffA, level, amountA, law) * keyFactor;
        const auto linked = linkCutoffs (a.type, b.type, centre, cutoffB);
        cutoffA = linked.cutoffA;
        cutoffB = linked.cutoffB;

        // In the band case slot A's resonance sets both edges.
        if (isLinkedBand (a.type, b.type))
            resonanceB = resonanceA;
    }
    else
    {
        const auto resolve = [&] (const Slot& slot, float cutoff, float sweep, float amount)
        {
            // The phase filter takes a ready-made sweep in hertz in place of the envelope. Key
            // tracking is applied to both kinds afterwards.
            const auto base = slot.type == (int) FilterType::phaseFilter ? cutoff + cleanFinite (sweep)
                                                                         : applyCutoffEnvelope (cutoff, level, amount, law);
            return base * keyFactor;
        };

        cutoffA = resolve (a, cutoffA, s.phaseSweepA, amountA);
        cutoffB = resolve (b, cutoffB, s.phaseSweepB, amountB);
    }

    // Key factor and linking come after the envelope's clamp and can push a cutoff out of range
    // again, for example 20000 Hz x 2, hence the second cleaning.
    a.cutoff = cleanCutoffHz (cutoffA);
    b.cutoff = cleanCutoffHz (cutoffB);
    a.resonance = cleanSetting (resonanceA, 0.0f, 1.0f, 0.0f);
    b.resonance = cleanSetting (resonanceB, 0.0f, 1.0f, 0.0f);
    a.drive = cleanSetting (s.driveA, 0.0f, 1.0f, 0.0f);
    b.drive = cleanSetting (s.driveB, 0.0f, 1.0f, 0.0f);
    a.character = cleanCharacter (s.characterA);
    b.character = cleanCharacter (s.characterB);
    // The balance belongs to the pair and is read when the slots are mixed, so it takes effect
    // from the sub-block these settings belong to.
    balance = cleanSetting (s.balance, 0.0f, 1.0f, 0.5f);
}

// Zeroes samples that are infinite or NaN, in place, and reports whether there were any. It runs
// to the end even after a hit, because later samples need cleaning as well.
bool FilterSlotPair::sanitiseBuffer (const juce::dsp::AudioBlock<float>& block) noexcept
{
    bool replaced = false;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const auto finite = isFinite (data[i]);
            replaced |= ! finite;
            data[i] = finite ? data[i] : 0.0f;
        }
    }

    return replaced;
}

// Settings reach the model just before its audio. The output is cleaned straight away so that a
// bad sample from slot A cannot enter slot B's state in series routing.
void FilterSlotPair::runSlot (Slot& slot, const juce::dsp::AudioBlock<float>& block, float noteFrequencyHz) noexcept
{
    slot.applySettings (noteFrequencyHz);
    slot.model->process (block);
    sanitiseBuffer (block);
}

// Hands the stored settings to the models without running audio. The response functions read the
// models as they are, so call this after setParameters when a curve should show the new values.
void FilterSlotPair::applyParametersToModels (float noteFrequencyHz) noexcept
{
    for (auto& slot : slots)
        slot.applySettings (noteFrequencyHz);
}

// Collects what mixSlotResponses needs at one frequency, evaluated at the models' rate. The
// notches are included, but the half-band resamplers' own response is not.
FilterSlotPair::SlotResponses FilterSlotPair::getSlotResponses (double frequencyHz) const
{
    const auto& b = *slots[1].model;
    auto bandEdgeGain = 1.0;

    // Before the first prepare there are no designs, and the band-edge gain stays 1.
    for (const auto& design : bandEdgeNotchDesigns)
        if (design != nullptr)
            bandEdgeGain *= design->getMagnitudeForFrequency (frequencyHz, modelSpec.sampleRate);

    return { slots[0].model->getResponseForFrequency (frequencyHz, modelSpec.sampleRate),
             b.getResponseForFrequency (frequencyHz, modelSpec.sampleRate), b.takesMidOfInput(), bandEdgeGain };
}

StereoResponse FilterSlotPair::mixSlotResponses (const SlotResponses& r, int mode, float mix) noexcept
{
    const auto b = (double) mix;
    const auto& a = r.slotA;
    const auto g = r.bandEdgeGain;

    if (mode == parallelRouting)
        return { g * ((1.0 - b) * a.left + b * r.slotB.left), g * ((1.0 - b) * a.right + b * r.slotB.right) };

    // In series slot B is fed by A's output. A model that takes the mid of its input sees the mean
    // of both channels, so that mean replaces the per-channel value in its term.
    const auto mid = 0.5 * (a.left + a.right);
    const auto inputLeft = r.slotBTakesMidOfInput ? mid : a.left;
    const auto inputRight = r.slotBTakesMidOfInput ? mid : a.right;
    return { g * ((1.0 - b) * a.left + b * r.slotB.left * inputLeft), g * ((1.0 - b) * a.right + b * r.slotB.right * inputRight) };
}

StereoResponse FilterSlotPair::getResponseForFrequency (double frequencyHz) const
{
    return mixSlotResponses (getSlotResponses (frequencyHz), routingMode, balance);
}

void FilterSlotPair::process (juce::AudioBuffer<float>& buffer, float noteFrequencyHz) noexcept
{
    process (juce::dsp::AudioBlock<float> (buffer), noteFrequencyHz);
}

// Filters a block in place with the settings already stored. Longer input is cut to the prepared
// size: 1200 samples at a capacity of 512 run as 512, 512 and 176. Channels beyond the prepared
// number are left as they were.
void FilterSlotPair::process (const juce::dsp::AudioBlock<float>& block, float noteFrequencyHz) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), (size_t) workBuffer.getNumChannels());
    const auto numSamples = block.getNumSamples();
    const auto capacity = (size_t) spec.maximumBlockSize;

    // A capacity of 0 means the pair was never prepared, and the loop below would then never
    // advance.
    if (numChannels == 0 || numSamples == 0 || capacity == 0)
        return;

    const auto channels = block.getSubsetChannelBlock (0, numChannels);

    for (size_t start = 0; start < numSamples; start += capacity)
        processChunk (channels.getSubBlock (start, std::min (capacity, numSamples - start)),
                      [this, noteFrequencyHz] (const juce::dsp::AudioBlock<float>& fast) noexcept
                      { runSlots (fast, noteFrequencyHz); });
}

// Filters a block whose settings change from one sub-block to the next. The sub-blocks are taken
// in array order, because the models carry their state from one to the next.
void FilterSlotPair::process (const juce::dsp::AudioBlock<float>& block, const FilterSubBlock* subBlocks,
                              size_t numSubBlocks) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), (size_t) workBuffer.getNumChannels());
    const auto numSamples = block.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    const auto channels = block.getSubsetChannelBlock (0, numChannels);
    // Trims a sub-block to the block: offset 100 and length 64 in 128 samples leaves 28. Testing
    // the offset first keeps the unsigned subtraction from wrapping.
    const auto inBlock = [numSamples] (const FilterSubBlock& sub)
    { return sub.offset < numSamples ? std::min (sub.length, numSamples - sub.offset) : 0; };

    // Longer than the resamplers hold: each sub-block on its own.
    if (numSamples > (size_t) spec.maximumBlockSize)
    {
        // Here each sub-block is resampled separately, and the overload called cuts it up further
        // if it is still too long.
        for (size_t i = 0; i < numSubBlocks; ++i)
        {
            setParameters (subBlocks[i].settings);
            process (channels.getSubBlock (subBlocks[i].offset, inBlock (subBlocks[i])), subBlocks[i].noteFrequencyHz);
        }

        return;
    }

    // The whole block is resampled once and the settings change in between, at the models' rate,
    // so short sub-blocks do not each cost a resampling pass.
    processChunk (channels, [this, subBlocks, numSubBlocks, numSamples] (const juce::dsp::AudioBlock<float>& fast) noexcept
                  { runSubBlocks (fast, numSamples, subBlocks, numSubBlocks); });
}

// Here numSamples and the sub-block positions count at the pair's rate, while fast holds
// modelRateFactor times as many samples.
void FilterSlotPair::runSubBlocks (const juce::dsp::AudioBlock<float>& fast, size_t numSamples, const FilterSubBlock* subBlocks,
                                   size_t numSubBlocks) noexcept
{
    for (size_t i = 0; i < numSubBlocks; ++i)
    {
        const auto& sub = subBlocks[i];
        const auto length = sub.offset < numSamples ? std::min (sub.length, numSamples - sub.offset) : 0;
        // Settings are stored even when the trimmed length is 0, so the pair ends up with those of
        // the last sub-block; runSlots then returns at once.
        setParameters (sub.settings);
        constexpr auto factor = (size_t) modelRateFactor;
        // With a factor of 2, offset 32 and length 32 become samples 64 to 127 of the fast block.
        runSlots (fast.getSubBlock (sub.offset * factor, length * factor), sub.noteFrequencyHz);
    }
}

// Returns a view of the caller's up-sampled signal, trimmed to what both blocks and the work
// buffer can hold. Nothing is copied, so the filtering that follows overwrites the caller's
// buffer.
juce::dsp::AudioBlock<float> FilterSlotPair::takeUpsampled (const juce::dsp::AudioBlock<float>& upSampled,
                                                            const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = std::min ({ block.getNumChannels(), upSampled.getNumChannels(), (size_t) workBuffer.getNumChannels() });
    const auto numSamples = std::min (block.getNumSamples(), upSampled.getNumSamples() / (size_t) modelRateFactor);
    const auto fast = upSampled.getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples * (size_t) modelRateFactor);

    // As in upsampleChunk; the up-sampler's state is cleared instead of advanced, so that it
    // starts from silence when the signal next arrives at the pair's rate.
    sanitiseBuffer (fast);
    resampler.resetUp();
    return fast;
}

// The route for a signal that is already at the models' rate. It skips the up-sampler, while block
// gives the size and takes the result.
void FilterSlotPair::processUpsampled (const juce::dsp::AudioBlock<float>& upSampled, const juce::dsp::AudioBlock<float>& block,
                                       const FilterSubBlock* subBlocks, size_t numSubBlocks) noexcept
{
    const auto fast = takeUpsampled (upSampled, block);
    const auto numSamples = fast.getNumSamples() / (size_t) modelRateFactor;

    if (numSamples == 0 || fast.getNumChannels() == 0)
        return;

    runSubBlocks (fast, numSamples, subBlocks, numSubBlocks);
    runBandEdge (fast);
    // The filtered signal lies in the caller's buffer and not in the resampler's, so the
    // down-sampler has to be told where to read.
    const juce::dsp::AudioBlock<const float> source (fast);
    resampler.processDown (block.getSubsetChannelBlock (0, fast.getNumChannels()).getSubBlock (0, numSamples), &source);
}

// Runs both slots over one stretch at the models' rate and leaves the mix in block. Both run at
// any balance, even 0 or 1, so their states keep up with the signal when the balance moves.
void FilterSlotPair::runSlots (const juce::dsp::AudioBlock<float>& block, float noteFrequencyHz) noexcept
{
    if (block.getNumSamples() == 0)
        return;

    // A view of the work buffer in the shape of block, which must therefore fit the size given to
    // prepare.
    const auto work = juce::dsp::AudioBlock<float> (workBuffer)
                          .getSubsetChannelBlock (0, block.getNumChannels())
                          .getSubBlock (0, block.getNumSamples());

    if (routingMode == parallelRouting)
    {
        // The copy has to come first, because slot A overwrites block and slot B needs the same
        // unfiltered input.
        work.copyFrom (block);
        runSlot (slots[0], block, noteFrequencyHz);
        runSlot (slots[1], work, noteFrequencyHz);
        mixAndSanitise (block, work, 1.0f - balance, balance);
    }
    else
    {
        runSlot (slots[0], block, noteFrequencyHz);
        // In series the copy is taken between the slots and holds A's output, and B then runs over
        // block. The gains are therefore the other way round: balance 0.25 gives 0.75 of A alone
        // and 0.25 of A through B.
        work.copyFrom (block);
        runSlot (slots[1], block, noteFrequencyHz);
        mixAndSanitise (block, work, balance, 1.0f - balance);
    }
}

// The callback must filter the block it is given in place, since the down-sampler is given no
// other source and reads the resampler's own buffer.
template <typename FilterAtModelRate>
void FilterSlotPair::processChunk (const juce::dsp::AudioBlock<float>& baseBlock, FilterAtModelRate&& filterAtModelRate) noexcept
{
    const auto block = upsampleChunk (baseBlock);
    filterAtModelRate (block);
    downsampleChunk (baseBlock, block);
}

juce::dsp::AudioBlock<float> FilterSlotPair::upsampleChunk (const juce::dsp::AudioBlock<float>& baseBlock) noexcept
{
    // A non-finite input sample would settle in a model's state and silence it for good.
    sanitiseBuffer (baseBlock);
    return resampler.processUp (baseBlock);
}

// The notches must come before the down-sampler: once the products just above the output's half
// have folded back, they can no longer be told apart from the signal.
void FilterSlotPair::downsampleChunk (const juce::dsp::AudioBlock<float>& baseBlock, const juce::dsp::AudioBlock<float>& block) noexcept
{
    runBandEdge (block);
    resampler.processDown (baseBlock);
}

void FilterSlotPair::runBandEdge (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Both notches in one pass, channels in pairs: each notch's recursion overlaps the other's
    // and the other channel's. The arithmetic and the clearing of dying states are those of a
    // juce::dsp::IIR::Filter per notch and channel.
    const auto& notches = bandEdgeNotchCoefficients;
    const auto numChannels = block.getNumChannels();
    size_t ch = 0;

    // Comparing ch + 1 keeps the pair within the block: of three channels, 0 and 1 run together
    // and 2 is left for the step below.
    for (; ch + 1 < numChannels; ch += 2)
        runNotchesOnChannelPair (block.getChannelPointer (ch), block.getChannelPointer (ch + 1), block.getNumSamples(),
                                 bandEdgeNotches[ch], bandEdgeNotches[ch + 1], notches);

    // A leftover channel passes through the same two notches in the same order, one sample at a
    // time.
    if (ch < numChannels)
        processChannelsInPairs (block.getSubsetChannelBlock (ch, 1), 1, bandEdgeNotches.data() + ch,
                                [&notches] (std::array<BiquadState, 2>& s, float x) noexcept
                                { return s[1].process (notches[1], s[0].process (notches[0], x)); });

    for (auto& channel : bandEdgeNotches)
        for (auto& notch : channel)
            notch.snapToZero();
}

// Does runBandEdge's work for several pairs, using the eight-lane routine where the processor has
// it and the pairs match. The results are the same either way, so the choice affects speed only.
void FilterSlotPair::runBandEdgesInGroup (FilterSlotPair* const* pairs, const juce::dsp::AudioBlock<float>* fast, size_t count) noexcept
{
   #if ORVANE_VOICE_WIDE
    const auto numSamples = fast[0].getNumSamples();
    // The wide routine handles exactly two channels and one common length, and needs both
    // channels' notch states to exist.
    const auto fits = [&] (size_t k)
    {
        return fast[k].getNumChannels() == 2 && fast[k].getNumSamples() == numSamples && pairs[k]->bandEdgeNotches.size() >= 2;
    };
    // The wide routine takes its coefficients from the first pair, and pairs prepared at different
    // sample rates have different notches.
    const auto sameNotches = [pairs] (size_t j, size_t k) { return pairs[j]->bandEdgeNotchCoefficients == pairs[k]->bandEdgeNotchCoefficients; };
    // The number of pairs arrives as the type of the first argument, because the array sizes and
    // the template argument must be known at compile time.
    const auto runWide = [&] (auto pairsAtOnce, size_t first)
    {
        constexpr size_t P = decltype (pairsAtOnce)::value;
        float* lefts[P] {};
        float* rights[P] {};
        std::array<BiquadState, 2>* l[P] {};
        std::array<BiquadState, 2>* r[P] {};

        for (size_t p = 0; p < P; ++p)
        {
            lefts[p] = fast[first + p].getChannelPointer (0);
            rights[p] = fast[first + p].getChannelPointer (1);
            l[p] = &pairs[first + p]->bandEdgeNotches[0];
            r[p] = &pairs[first + p]->bandEdgeNotches[1];
        }

        runNotchesOnChannelPairsWide<P> (lefts, rights, numSamples, l, r, pairs[first]->bandEdgeNotchCoefficients);

        // runBandEdge clears dying states after its pass, and this route has to do the same since
        // it bypasses that method.
        for (size_t p = 0; p < P; ++p)
            for (auto& channel : pairs[first + p]->bandEdgeNotches)
                for (auto& notch : channel)
                    notch.snapToZero();
    };

    // Checked at run time, as the wide routine is compiled for AVX whatever the processor turns
    // out to be.
    if (voicesimd8::isAvailable())
    {
        bool all = true;

        for (size_t k = 0; k < count; ++k)
            all = all && fits (k) && sameNotches (0, k);

        if (all && count == 4)
        {
            runWide (std::integral_constant<size_t, 4> {}, 0);
            return;
        }

        // Steps in twos, so count must be even here; processGroup passes 2 or 4. Two neighbours
        // that do not match each other run separately, without holding back the other two.
        for (size_t k = 0; k + 1 < count; k += 2)
        {
            if (fits (k) && fits (k + 1) && sameNotches (k, k + 1))
            {
                runWide (std::integral_constant<size_t, 2> {}, k);
            }
            else
            {
                pairs[k]->runBandEdge (fast[k]);
                pairs[k + 1]->runBandEdge (fast[k + 1]);
            }
        }

        return;
    }
   #endif

    for (size_t k = 0; k < count; ++k)
        pairs[k]->runBandEdge (fast[k]);
}

// Tells whether two pairs can share one pass over their blocks. Settings, notes and balance may
// differ; shape, routing and sub-block layout may not. Both sub-block arrays must hold
// numSubBlocks entries.
bool FilterSlotPair::canProcessTogetherWith (const FilterSlotPair& other, const juce::dsp::AudioBlock<float>& block,
                                             const juce::dsp::AudioBlock<float>& otherBlock, const FilterSubBlock* subBlocks,
                                             const FilterSubBlock* otherSubBlocks, size_t numSubBlocks) const noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto stereo = [] (const FilterSlotPair& p, const juce::dsp::AudioBlock<float>& b)
    { return b.getNumChannels() == 2 && p.workBuffer.getNumChannels() >= 2 && b.getNumSamples() <= (size_t) p.spec.maximumBlockSize; };

    // A pair cannot be grouped with itself, since both halves would then advance the same states.
    if (&other == this || ! stereo (*this, block) || ! stereo (other, otherBlock) || otherBlock.getNumSamples() != numSamples
        || numSamples == 0 || routingMode != other.routingMode)
        return false;

    // Only these two ladder types have routines that run several models at once, so at least one
    // slot must hold the same one in both pairs. The other slot may differ, and runSlotTogether
    // handles it model by model.
    const auto sharesALadder = [this, &other] (size_t slot)
    {
        const auto type = slots[slot].type;
        return type == other.slots[slot].type
            && (type == (int) FilterType::lp24Ladder || type == (int) FilterType::varislopeLpf);
    };

    if (! sharesALadder (0) && ! sharesALadder (1))
        return false;

    // One loop drives both pairs from a single set of offsets and lengths, so these must be equal
    // throughout.
    for (size_t i = 0; i < numSubBlocks; ++i)
        if (subBlocks[i].offset != otherSubBlocks[i].offset || subBlocks[i].length != otherSubBlocks[i].length)
            return false;

    return true;
}

void FilterSlotPair::runSlotTogether (int slotNumber, FilterSlotPair& a, const juce::dsp::AudioBlock<float>& blockA, float noteA,
                                      FilterSlotPair& b, const juce::dsp::AudioBlock<float>& blockB, float noteB) noexcept
{
    auto& slotA = a.slots[slotIndex (slotNumber)];
    auto& slotB = b.slots[slotIndex (slotNumber)];
    // Settings are applied separately first, so two voices can share a ladder pass while having
    // their own cutoff and note.
    slotA.applySettings (noteA);
    slotB.applySettings (noteB);

    // The factory builds these types as these classes (FilterModelFactory).
    if (slotA.type == slotB.type && slotA.type == (int) FilterType::lp24Ladder)
        LadderFilterModel::processTogether (static_cast<LadderFilterModel&> (*slotA.model), blockA,
                                            static_cast<LadderFilterModel&> (*slotB.model), blockB);
    else if (slotA.type == slotB.type && slotA.type == (int) FilterType::varislopeLpf)
        MultiModeLadderModel::processTogether (static_cast<MultiModeLadderModel&> (*slotA.model), blockA,
                                               static_cast<MultiModeLadderModel&> (*slotB.model), blockB);
    else
    {
        // Reached when the types differ or have no joint routine; the two models then simply run
        // one after the other.
        slotA.model->process (blockA);
        slotB.model->process (blockB);
    }

    sanitiseBuffer (blockA);
    sanitiseBuffer (blockB);
}

void FilterSlotPair::processTogether (FilterSlotPair& a, const juce::dsp::AudioBlock<float>& blockA, const FilterSubBlock* subBlocksA,
                                      FilterSlotPair& b, const juce::dsp::AudioBlock<float>& blockB, const FilterSubBlock* subBlocksB,
                                      size_t numSubBlocks) noexcept
{
    // A null up-sampled pointer marks a signal that arrives at the pair's own rate and still has
    // to pass the up-sampler.
    const GroupMember members[2] { { &a, nullptr, blockA, subBlocksA }, { &b, nullptr, blockB, subBlocksB } };
    processGroup (members, 2, numSubBlocks);
}

void FilterSlotPair::processUpsampledTogether (FilterSlotPair& a, const juce::dsp::AudioBlock<float>& upSampledA,
                                               const juce::dsp::AudioBlock<float>& blockA, const FilterSubBlock* subBlocksA,
                                               FilterSlotPair& b, const juce::dsp::AudioBlock<float>& upSampledB,
                                               const juce::dsp::AudioBlock<float>& blockB, const FilterSubBlock* subBlocksB,
                                               size_t numSubBlocks) noexcept
{
    // The up-sampled blocks are used as working memory and end up holding filtered audio.
    const GroupMember members[2] { { &a, &upSampledA, blockA, subBlocksA }, { &b, &upSampledB, blockB, subBlocksB } };
    processGroup (members, 2, numSubBlocks);
}

// Adds to the pairs' own test that both members arrive in the same way, both up-sampled or
// neither, and that an up-sampled signal is long enough for its block.
bool FilterSlotPair::canGroup (const GroupMember& a, const GroupMember& b, size_t numSubBlocks) noexcept
{
    const auto numSamples = a.block.getNumSamples();
    const auto holds = [numSamples] (const juce::dsp::AudioBlock<float>* up)
    { return up == nullptr || (up->getNumChannels() >= 2 && up->getNumSamples() >= numSamples * (size_t) modelRateFactor); };

    return a.pair->canProcessTogetherWith (*b.pair, a.block, b.block, a.subBlocks, b.subBlocks, numSubBlocks) && holds (a.upSampled)
        && holds (b.upSampled) && (a.upSampled == nullptr) == (b.upSampled == nullptr);
}

// Runs one slot of all the pairs. Four equal ladders go through a single four-way call; anything
// else is split into neighbours for runSlotTogether, which makes its own choice for each two.
void FilterSlotPair::runSlotInGroup (int slotNumber, FilterSlotPair* const* pairs, const juce::dsp::AudioBlock<float>* blocks,
                                     const float* notes, size_t count) noexcept
{
    const auto index = slotIndex (slotNumber);
    const auto type = pairs[0]->slots[index].type;
    // The first pair's type stands for the group here, and the loop below confirms that the others
    // share it.
    bool sameLadder = count == 4 && (type == (int) FilterType::lp24Ladder || type == (int) FilterType::varislopeLpf);

    for (size_t k = 0; k < count; ++k)
        sameLadder = sameLadder && pairs[k]->slots[index].type == type;

    if (! sameLadder)
    {
        for (size_t k = 0; k + 1 < count; k += 2)
            runSlotTogether (slotNumber, *pairs[k], blocks[k], notes[k], *pairs[k + 1], blocks[k + 1], notes[k + 1]);

        return;
    }

    for (size_t k = 0; k < 4; ++k)
    {
        pairs[k]->slots[index].applySettings (notes[k]);
    }

    // The factory builds these types as these classes (FilterModelFactory).
    const auto modelsAs = [&pairs, index] (auto* first)
    {
        std::array<decltype (first), 4> models {};

        // The cast is valid because all four types were checked above. The null argument to this
        // lambda only carries the class to cast to and is never dereferenced.
        for (size_t k = 0; k < 4; ++k)
            models[k] = static_cast<decltype (first)> (pairs[k]->slots[index].model);

        return models;
    };

    if (type == (int) FilterType::lp24Ladder)
        LadderFilterModel::processFour (modelsAs ((LadderFilterModel*) nullptr).data(), blocks);
    else
        MultiModeLadderModel::processFour (modelsAs ((MultiModeLadderModel*) nullptr).data(), blocks);

    for (size_t k = 0; k < 4; ++k)
        sanitiseBuffer (blocks[k]);
}

// For series routing with the 24 dB ladder in slot A and the variable-slope ladder in slot B of
// all four pairs: runs both slots in one call, with copies receiving slot A's output for the mix.
// A false result must leave the blocks unfiltered, because processGroup then runs the slots over
// them again.
bool FilterSlotPair::runSlotsThroughInGroup (FilterSlotPair* const* pairs, const juce::dsp::AudioBlock<float>* blocks,
                                             const juce::dsp::AudioBlock<float>* copies, const float* notes, size_t count) noexcept
{
    if (count != 4)
        return false;

    for (size_t k = 0; k < count; ++k)
        if (pairs[k]->slots[0].type != (int) FilterType::lp24Ladder || pairs[k]->slots[1].type != (int) FilterType::varislopeLpf)
            return false;

    // The factory builds these types as these classes (FilterModelFactory). Setting a model's
    // parameters again to the same values changes nothing, so where the models cannot run
    // together runSlotInGroup may set them once more.
    LadderFilterModel* ladders[4] {};
    MultiModeLadderModel* next[4] {};

    for (size_t k = 0; k < count; ++k)
    {
        // Both slots get their settings before any audio runs, since the joint call advances both
        // models.
        for (auto& slot : pairs[k]->slots)
            slot.applySettings (notes[k]);

        ladders[k] = static_cast<LadderFilterModel*> (pairs[k]->slots[0].model);
        next[k] = static_cast<MultiModeLadderModel*> (pairs[k]->slots[1].model);
    }

    return LadderFilterModel::processFourThrough (ladders, blocks, copies, next);
}

// Processes two or four pairs as far as possible in one pass, with the result written to each
// member's block. Where the members do not match it breaks the group up: four into two twos, and a
// two into single pairs.
void FilterSlotPair::processGroup (const GroupMember* members, size_t count, size_t numSubBlocks) noexcept
{
    jassert (count == 2 || count == 4);

    // Three comparisons cover four members: length, routing and sub-block layout are equalities,
    // so they carry over from 0 to 1, 0 to 2 and 2 to 3. Each half then decides for itself whether
    // its two members fit.
    if (count == 4 && ! (canGroup (members[0], members[1], numSubBlocks) && canGroup (members[2], members[3], numSubBlocks)
                         && canGroup (members[0], members[2], numSubBlocks)))
    {
        processGroup (members, 2, numSubBlocks);
        processGroup (members + 2, 2, numSubBlocks);
        return;
    }

    if (count == 2 && ! canGroup (members[0], members[1], numSubBlocks))
    {
        for (size_t k = 0; k < 2; ++k)
        {
            const auto& m = members[k];

            // On their own, the members keep the route their input calls for, through the
            // up-sampler or past it.
            if (m.upSampled != nullptr)
                m.pair->processUpsampled (*m.upSampled, m.block, m.subBlocks, numSubBlocks);
            else
                m.pair->process (m.block, m.subBlocks, numSubBlocks);
        }

        return;
    }

    // The pairs' resamplers side by side in the lanes (HalfBandResampler::processUpInGroup),
    // unless the signal arrives at the models' rate already.
    constexpr auto factor = (size_t) modelRateFactor;
    // From here on the members agree in length, routing and kind of input, so those of member 0
    // are used for all.
    const auto numSamples = members[0].block.getNumSamples();
    const bool parallel = members[0].pair->routingMode == parallelRouting;
    FilterSlotPair* pairs[4] {};
    std::array<juce::dsp::AudioBlock<float>, 4> fast;

    for (size_t k = 0; k < count; ++k)
        pairs[k] = members[k].pair;

    if (members[0].upSampled != nullptr)
    {
        for (size_t k = 0; k < count; ++k)
            fast[k] = pairs[k]->takeUpsampled (*members[k].upSampled, members[k].block);
    }
    else
    {
        HalfBandResampler* resamplers[4] {};
        juce::dsp::AudioBlock<const float> inputs[4];

        for (size_t k = 0; k < count; ++k)
        {
            // The same cleaning as in upsampleChunk, which this route bypasses.
            sanitiseBuffer (members[k].block);
            resamplers[k] = &pairs[k]->resampler;
            inputs[k] = members[k].block;
        }

        HalfBandResampler::processUpInGroup (resamplers, inputs, fast.data(), count);
    }

    for (size_t i = 0; i < numSubBlocks; ++i)
    {
        const auto& first = members[0].subBlocks[i];
        // The sub-block layouts were found equal, so member 0's offset and length are used for
        // each member; settings and notes are still read from their own arrays.
        const auto length = first.offset < numSamples ? std::min (first.length, numSamples - first.offset) : 0;
        juce::dsp::AudioBlock<float> parts[4], works[4];
        float notes[4] {};

        // Done before the length test so that an empty sub-block still updates the settings, as it
        // does in runSubBlocks.
        for (size_t k = 0; k < count; ++k)
            pairs[k]->setParameters (members[k].subBlocks[i].settings);

        if (length == 0)
            continue;

        for (size_t k = 0; k < count; ++k)
        {
            parts[k] = fast[k].getSubBlock (first.offset * factor, length * factor);
            // The work buffer is reused from its start for each sub-block, as its content is
            // needed only until the mix. Two channels are enough because grouping requires stereo
            // blocks.
            works[k] = juce::dsp::AudioBlock<float> (pairs[k]->workBuffer).getSubsetChannelBlock (0, 2).getSubBlock (0, length * factor);
            notes[k] = members[k].subBlocks[i].noteFrequencyHz;
        }

        if (parallel)
        {
            // Slot B's input must be saved before slot A overwrites the parts.
            for (size_t k = 0; k < count; ++k)
                works[k].copyFrom (parts[k]);

            runSlotInGroup (0, pairs, parts, notes, count);
            runSlotInGroup (1, pairs, works, notes, count);

            for (size_t k = 0; k < count; ++k)
                mixAndSanitise (parts[k], works[k], 1.0f - pairs[k]->balance, pairs[k]->balance);
        }
        else
        {
            // When the joint route declines, the slots run in turn, with A's output copied to the
            // work blocks in between. Both ways end with B's output in parts and A's in works, as
            // the mix below expects.
            if (! runSlotsThroughInGroup (pairs, parts, works, notes, count))
            {
                runSlotInGroup (0, pairs, parts, notes, count);

                for (size_t k = 0; k < count; ++k)
                    works[k].copyFrom (parts[k]);

                runSlotInGroup (1, pairs, parts, notes, count);
            }

            for (size_t k = 0; k < count; ++k)
                mixAndSanitise (parts[k], works[k], pairs[k]->balance, 1.0f - pairs[k]->balance);
        }
    }

    // Runs once over the whole block after all sub-blocks, as the notches do not depend on the
    // settings.
    runBandEdgesInGroup (pairs, fast.data(), count);
    HalfBandResampler* resamplers[4] {};
    juce::dsp::AudioBlock<float> outputs[4];
    juce::dsp::AudioBlock<const float> sources[4];
    const juce::dsp::AudioBlock<const float>* sourcePointers[4] {};

    for (size_t k = 0; k < count; ++k)
    {
        resamplers[k] = &pairs[k]->resampler;
        outputs[k] = members[k].block;
        // The sources are passed explicitly because fast may lie in the callers' up-sampled
        // buffers. The pointer array refers to these local views, so they must stay in place until
        // the call below returns.
        sources[k] = fast[k];
        sourcePointers[k] = &sources[k];
    }

    HalfBandResampler::processDownInGroup (resamplers, outputs, sourcePointers, count);
}

} // namespace ORVANEFilters
