/*
 * Describes the parameters a note can lock and turns a lock into the value a voice uses.
 * Compile-time rows are expanded once into descriptors, and a row's position becomes its target
 * id, so the row order is part of the contract with whatever holds an id. A descriptor is found by
 * id or by parameter id; it can then tell whether a lock mode or index is acceptable. Continuous
 * locks are resolved by applyLock, while discrete ones work with an index and the two index
 * conversions. After the table is built, the lookups only read it.
 */
#include "NoteDnaTargetTable.h"

#include "ModulationDepth.h"

#include <array>
#include <cmath>

namespace ORVANE::NoteDNA
{
namespace
{
/** A row as written below; buildTable turns it into a TargetDescriptor. */
struct RowSpec
{
    // The key findTargetByParameterId compares against. It has to be unique, because that search
    // stops at the first match and a second row with the same text could not be reached by name.
    const char* parameterId;
    const char* displayName;
    // Reaches applyLock through the descriptor, where it selects the cutoff formula or
    // whole-number snapping. The choice rows all carry 7 and no continuous row does, so a new row
    // needs a kind that agrees with its range helper.
    uint8_t kind;
    // Shared by rows of one part of the instrument, for example 0 on the OSC1_ rows and 1 on the
    // OSC2_ rows. It is handed on to the descriptor and no calculation here depends on it.
    uint8_t section;
    // Continuous rows use 0 or 1 and choice rows 1 or 2. Like the section, it is only passed
    // through.
    uint8_t category;
    // Ties together rows that share a condition or a group, such as 16 on the OSC1_GRAIN_ rows, 17
    // on the OSC2_GRAIN_ rows and 18 on the MODn_DEPTH rows. It is passed through without being
    // interpreted here.
    uint8_t context;

    // Carries both kinds of bounds in one aggregate, so that every row has the same shape and the
    // table can stay constexpr. isIndex tells buildTable which kind applies.
    struct Range
    {
        // The member order matters, because the helpers below fill these by position. { 0.05f,
        // 0.95f } sets start and end and leaves interval 0 (no grid), skew 1 (a straight line) and
        // centre 0 (no centre requested).
        float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f, centre = 0.0f;
        // Both bounds are inclusive. They count only when isIndex is true; for other rows
        // buildTable writes 0 for both.
        int32_t indexMin = 0, indexMax = 0;
        bool isIndex = false;
    } range;
};

// With no interval and a skew of 1, position maps evenly: 0.75 on -100..100 gives 50.
constexpr RowSpec::Range linear (float start, float end) { return { start, end }; }
// The interval is stored in the range, but applyLock snaps to it only for whole-number kinds. A
// row with a step of 0.01 therefore keeps finer values when a lock is applied.
constexpr RowSpec::Range stepped (float start, float end, float interval) { return { start, end, interval }; }
constexpr RowSpec::Range skewed (float start, float end, float interval, float skew) { return { start, end, interval, skew }; }
// Names the value that should sit at position 0.5 instead of giving a skew. The 1.0f only fills
// the skew's place, since buildTable replaces it with one derived from the centre.
constexpr RowSpec::Range centred (float start, float end, float interval, float centre) { return { start, end, interval, 1.0f, centre }; }
// The float part stays at a plain 0..1, so the row still yields a valid JUCE range. A choice has
// no value in units; its index bounds carry the meaning, as in choice (0, 3) for four options.
constexpr RowSpec::Range choice (int32_t indexMin, int32_t indexMax) { return { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, indexMin, indexMax, true }; }

// parameter id, display name, kind, section, category, context, range or index bounds
// (continuous rows 0..163, discrete rows 164..295)
constexpr std::array<RowSpec, kTargetCount> rowSpecs { {
    { "OSC1_FINE", "Osc 1 Fine", 2, 0, 0, 0, linear (-100.0f, 100.0f) },
    { "OSC1_WT_POSITION", "Osc 1 WT Position", 0, 0, 0, 0, linear (0.0f, 1.0f) },
    { "OSC1_PW", "Osc 1 Pulse Width", 2, 0, 0, 0, linear (0.05f, 0.95f) },
    { "OSC1_LEVEL", "Osc 1 Level", 0, 0, 0, 0, linear (0.0f, 1.0f) },
    { "OSC1_UNISON_DETUNE", "Osc 1 Unison Detune", 0, 0, 0, 0, linear (0.0f, 1.0f) },
    { "OSC1_UNISON_SPREAD", "Osc 1 Unison Spread", 0, 0, 0, 0, linear (0.0f, 1.0f) },
    { "OSC1_UNISON_BLEND", "Osc 1 Unison Blend", 0, 0, 0, 0, linear (0.0f, 1.0f) },
    { "OSC1_WARP_AMOUNT", "Osc 1 Warp Amount", 1, 0, 0, 0, linear (-1.0f, 1.0f) },
    { "OSC1_DNAFLUX_AMOUNT", "Osc 1 DNA Flux Amount", 0, 0, 0, 1, linear (0.0f, 1.0f) },
    { "OSC2_FINE", "Osc 2 Fine", 2, 1, 0, 0, linear (-100.0f, 100.0f) },
    { "OSC2_WT_POSITION", "Osc 2 WT Position", 0, 1, 0, 0, linear (0.0f, 1.0f) },
    { "OSC2_PW", "Osc 2 Pulse Width", 2, 1, 0, 0, linear (0.05f, 0.95f) },
    { "OSC2_LEVEL", "Osc 2 Level", 0, 1, 0, 0, linear (0.0f, 1.0f) },
    { "OSC2_UNISON_DETUNE", "Osc 2 Unison Detune", 0, 1, 0, 0, linear (0.0f, 1.0f) },
    { "OSC2_UNISON_SPREAD", "Osc 2 Unison Spread", 0, 1, 0, 0, linear (0.0f, 1.0f) },
    { "OSC2_UNISON_BLEND", "Osc 2 Unison Blend", 0, 1, 0, 0, linear (0.0f, 1.0f) },
    { "OSC2_WARP_AMOUNT", "Osc 2 Warp Amount", 1, 1, 0, 0, linear (-1.0f, 1.0f) },
    { "OSC2_DNAFLUX_AMOUNT", "Osc 2 DNA Flux Amount", 0, 1, 0, 2, linear (0.0f, 1.0f) },
    { "MIX", "Oscillator Mix", 0, 2, 0, 0, linear (0.0f, 1.0f) },
    { "SUB_LEVEL", "Sub Level", 0, 2, 0, 0, linear (0.0f, 1.0f) },
    { "NOISE_LEVEL", "Noise Level", 0, 2, 0, 0, linear (0.0f, 1.0f) },
    { "PAN", "Pan", 1, 2, 0, 0, linear (-1.0f, 1.0f) },
    { "FILTER1_CUTOFF", "Filter 1 Cutoff", 3, 3, 0, 0, skewed (20.0f, 20000.0f, 0.01f, 0.45f) },
    { "FILTER2_CUTOFF", "Filter 2 Cutoff", 3, 3, 0, 0, skewed (20.0f, 20000.0f, 0.01f, 0.45f) },
    { "FILTER1_RESONANCE", "Filter 1 Resonance", 0, 3, 0, 0, linear (0.0f, 1.0f) },
    { "FILTER2_RESONANCE", "Filter 2 Resonance", 0, 3, 0, 0, linear (0.0f, 1.0f) },
    { "FILTER1_DRIVE", "Filter 1 Drive", 0, 3, 0, 0, linear (0.0f, 1.0f) },
    { "FILTER2_DRIVE", "Filter 2 Drive", 0, 3, 0, 0, linear (0.0f, 1.0f) },
    { "FILTER_BALANCE", "Filter Balance", 0, 3, 0, 0, linear (0.0f, 1.0f) },
    { "DELTA_RATIO", "Delta Ratio", 4, 4, 0, 0, skewed (0.25f, 32.0f, 0.01f, 0.3f) },
    { "DELTA_FEEDBACK", "Delta Feedback", 0, 4, 0, 0, linear (0.0f, 1.0f) },
    { "DELTA_LEVEL", "Delta Level", 0, 4, 0, 0, linear (0.0f, 1.0f) },
    { "DELTA_AMOUNT", "Delta Amount", 0, 4, 0, 0, linear (0.0f, 1.0f) },
    { "FM_DEPTH_A_B", "FM Depth A to B", 2, 4, 0, 0, linear (0.0f, 4.0f) },
    { "FM_DEPTH_D_A", "FM Depth D to A", 2, 4, 0, 0, linear (0.0f, 4.0f) },
    { "FM_DEPTH_D_B", "FM Depth D to B", 2, 4, 0, 0, linear (0.0f, 4.0f) },
    { "FM_DEPTH_B_A", "FM Depth B to A", 2, 4, 0, 0, linear (0.0f, 4.0f) },
    { "SYNC_AMOUNT", "Sync Amount", 0, 4, 0, 0, linear (0.0f, 1.0f) },
    { "OSC1_GRAIN_ANCHOR", "Osc 1 Grain Anchor", 0, 0, 0, 16, linear (0.0f, 1.0f) },
    { "OSC1_GRAIN_COHERENCE", "Osc 1 Grain Coherence", 0, 0, 0, 16, linear (0.0f, 1.0f) },
    { "OSC1_GRAIN_DENSITY", "Osc 1 Grain Density", 2, 0, 0, 16, centred (0.25f, 120.0f, 0.01f, 12.0f) },
    { "OSC1_GRAIN_PITCH_SPREAD", "Osc 1 Grain Pitch Spread", 2, 0, 0, 16, stepped (0.0f, 24.0f, 0.01f) },
    { "OSC1_GRAIN_POSITION", "Osc 1 Grain Position", 0, 0, 0, 16, linear (0.0f, 1.0f) },
    { "OSC1_GRAIN_SCAN_RATE", "Osc 1 Grain Scan Rate", 1, 0, 0, 16, stepped (-4.0f, 4.0f, 0.001f) },
    { "OSC1_GRAIN_SIZE_MS", "Osc 1 Grain Size", 2, 0, 0, 16, centred (5.0f, 500.0f, 0.01f, 90.0f) },
    { "OSC1_GRAIN_SPRAY", "Osc 1 Grain Spray", 0, 0, 0, 16, linear (0.0f, 1.0f) },
    { "OSC1_GRAIN_STEREO_FIELD", "Osc 1 Grain Stereo Field", 0, 0, 0, 16, linear (0.0f, 1.0f) },
    { "OSC1_SAMPLE_END", "Osc 1 Sample End", 0, 0, 1, 14, linear (0.0f, 1.0f) },
    { "OSC1_SAMPLE_GAIN", "Osc 1 Sample Gain", 2, 0, 0, 12, linear (0.0f, 2.0f) },
    { "OSC1_SAMPLE_LOOP_END", "Osc 1 Sample Loop End", 0, 0, 1, 14, linear (0.0f, 1.0f) },
    { "OSC1_SAMPLE_LOOP_START", "Osc 1 Sample Loop Start", 0, 0, 1, 14, linear (0.0f, 1.0f) },
    { "OSC1_SAMPLE_LOOP_XFADE_MS", "Osc 1 Sample Loop XFade", 2, 0, 1, 14, linear (0.0f, 200.0f) },
    { "OSC1_SAMPLE_START", "Osc 1 Sample Start", 0, 0, 1, 14, linear (0.0f, 1.0f) },
    { "OSC1_SAMPLE_START_RANDOM", "Osc 1 Sample Start Random", 0, 0, 1, 14, linear (0.0f, 1.0f) },
    { "OSC1_SEMITONE", "Osc 1 Semitone", 6, 0, 0, 0, stepped (-48.0f, 48.0f, 1.0f) },
    { "OSC1_UNISON_DRIFT", "Osc 1 Unison Drift", 0, 0, 0, 0, linear (0.0f, 1.0f) },
    { "OSC2_GRAIN_ANCHOR", "Osc 2 Grain Anchor", 0, 1, 0, 17, linear (0.0f, 1.0f) },
    { "OSC2_GRAIN_COHERENCE", "Osc 2 Grain Coherence", 0, 1, 0, 17, linear (0.0f, 1.0f) },
    { "OSC2_GRAIN_DENSITY", "Osc 2 Grain Density", 2, 1, 0, 17, centred (0.25f, 120.0f, 0.01f, 12.0f) },
    { "OSC2_GRAIN_PITCH_SPREAD", "Osc 2 Grain Pitch Spread", 2, 1, 0, 17, stepped (0.0f, 24.0f, 0.01f) },
    { "OSC2_GRAIN_POSITION", "Osc 2 Grain Position", 0, 1, 0, 17, linear (0.0f, 1.0f) },
    { "OSC2_GRAIN_SCAN_RATE", "Osc 2 Grain Scan Rate", 1, 1, 0, 17, stepped (-4.0f, 4.0f, 0.001f) },
    { "OSC2_GRAIN_SIZE_MS", "Osc 2 Grain Size", 2, 1, 0, 17, centred (5.0f, 500.0f, 0.01f, 90.0f) },
    { "OSC2_GRAIN_SPRAY", "Osc 2 Grain Spray", 0, 1, 0, 17, linear (0.0f, 1.0f) },
    { "OSC2_GRAIN_STEREO_FIELD", "Osc 2 Grain Stereo Field", 0, 1, 0, 17, linear (0.0f, 1.0f) },
    { "OSC2_SAMPLE_END", "Osc 2 Sample End", 0, 1, 1, 15, linear (0.0f, 1.0f) },
    { "OSC2_SAMPLE_GAIN", "Osc 2 Sample Gain", 2, 1, 0, 13, linear (0.0f, 2.0f) },
    { "OSC2_SAMPLE_LOOP_END", "Osc 2 Sample Loop End", 0, 1, 1, 15, linear (0.0f, 1.0f) },
    { "OSC2_SAMPLE_LOOP_START", "Osc 2 Sample Loop Start", 0, 1, 1, 15, linear (0.0f, 1.0f) },
    { "OSC2_SAMPLE_LOOP_XFADE_MS", "Osc 2 Sample Loop XFade", 2, 1, 1, 15, linear (0.0f, 200.0f) },
    { "OSC2_SAMPLE_START", "Osc 2 Sample Start", 0, 1, 1, 15, linear (0.0f, 1.0f) },
    { "OSC2_SAMPLE_START_RANDOM", "Osc 2 Sample Start Random", 0, 1, 1, 15, linear (0.0f, 1.0f) },
    { "OSC2_SEMITONE", "Osc 2 Semitone", 6, 1, 0, 0, stepped (-48.0f, 48.0f, 1.0f) },
    { "OSC2_UNISON_DRIFT", "Osc 2 Unison Drift", 0, 1, 0, 0, linear (0.0f, 1.0f) },
    { "AMP_CURVE", "Amp Curve", 1, 5, 0, 3, linear (-1.0f, 1.0f) },
    { "AMP_DELAY", "Amp Delay", 5, 5, 0, 3, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "AMP_HOLD", "Amp Hold", 5, 5, 0, 3, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "AMP_MSEG_RELEASE_TIME", "Amp MSEG Release Time", 5, 5, 0, 7, skewed (0.001f, 4.0f, 0.001f, 0.3f) },
    { "AMP_MSEG_TIME", "Amp MSEG Time", 4, 5, 0, 7, skewed (0.25f, 4.0f, 0.01f, 0.5f) },
    { "ATTACK", "Amp Attack", 5, 5, 0, 3, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "DECAY", "Amp Decay", 5, 5, 0, 3, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "FILTER1_ENV_AMOUNT", "Filter 1 Env Amount", 2, 3, 0, 0, linear (-10000.0f, 10000.0f) },
    { "FILTER2_ENV_AMOUNT", "Filter 2 Env Amount", 2, 3, 0, 0, linear (-10000.0f, 10000.0f) },
    { "FILTER_ATTACK", "Filter Attack", 5, 6, 0, 4, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "FILTER_CURVE", "Filter Curve", 1, 6, 0, 4, linear (-1.0f, 1.0f) },
    { "FILTER_DECAY", "Filter Decay", 5, 6, 0, 4, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "FILTER_DELAY", "Filter Delay", 5, 6, 0, 4, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "FILTER_HOLD", "Filter Hold", 5, 6, 0, 4, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "FILTER_MSEG_RELEASE_TIME", "Filter MSEG Release Time", 5, 6, 0, 8, skewed (0.001f, 4.0f, 0.001f, 0.3f) },
    { "FILTER_MSEG_TIME", "Filter MSEG Time", 4, 6, 0, 8, skewed (0.25f, 4.0f, 0.01f, 0.5f) },
    { "FILTER_RELEASE", "Filter Release", 5, 6, 0, 4, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "FILTER_SUSTAIN", "Filter Sustain", 0, 6, 0, 4, linear (0.0f, 1.0f) },
    { "KEYTRACK", "Filter Keytrack", 2, 3, 0, 0, linear (0.0f, 2.0f) },
    { "MOD1_ATTACK", "Mod 1 Attack", 5, 7, 0, 5, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "MOD1_CURVE", "Mod 1 Curve", 1, 7, 0, 5, linear (-1.0f, 1.0f) },
    { "MOD1_DECAY", "Mod 1 Decay", 5, 7, 0, 5, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "MOD1_DELAY", "Mod 1 Delay", 5, 7, 0, 5, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "MOD1_HOLD", "Mod 1 Hold", 5, 7, 0, 5, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "MOD1_MSEG_RELEASE_TIME", "Mod 1 MSEG Release Time", 5, 7, 0, 9, skewed (0.001f, 4.0f, 0.001f, 0.3f) },
    { "MOD1_MSEG_TIME", "Mod 1 MSEG Time", 4, 7, 0, 9, skewed (0.25f, 4.0f, 0.01f, 0.5f) },
    { "MOD1_RELEASE", "Mod 1 Release", 5, 7, 0, 5, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "MOD1_SUSTAIN", "Mod 1 Sustain", 0, 7, 0, 5, linear (0.0f, 1.0f) },
    { "MOD2_ATTACK", "Mod 2 Attack", 5, 8, 0, 6, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "MOD2_CURVE", "Mod 2 Curve", 1, 8, 0, 6, linear (-1.0f, 1.0f) },
    { "MOD2_DECAY", "Mod 2 Decay", 5, 8, 0, 6, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "MOD2_DELAY", "Mod 2 Delay", 5, 8, 0, 6, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "MOD2_HOLD", "Mod 2 Hold", 5, 8, 0, 6, skewed (0.0f, 4.0f, 0.001f, 0.3f) },
    { "MOD2_MSEG_RELEASE_TIME", "Mod 2 MSEG Release Time", 5, 8, 0, 10, skewed (0.001f, 4.0f, 0.001f, 0.3f) },
    { "MOD2_MSEG_TIME", "Mod 2 MSEG Time", 4, 8, 0, 10, skewed (0.25f, 4.0f, 0.01f, 0.5f) },
    { "MOD2_RELEASE", "Mod 2 Release", 5, 8, 0, 6, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "MOD2_SUSTAIN", "Mod 2 Sustain", 0, 8, 0, 6, linear (0.0f, 1.0f) },
    { "MSEG_TIME_SCALE", "MSEG Global Time", 4, 9, 0, 11, skewed (0.25f, 4.0f, 0.01f, 0.5f) },
    { "NOISE_COLOR", "Noise Color", 0, 2, 0, 0, linear (0.0f, 1.0f) },
    { "RELEASE", "Amp Release", 5, 5, 0, 3, centred (0.0005f, 4.0f, 0.0f, 0.25f) },
    { "SUSTAIN", "Amp Sustain", 0, 5, 0, 3, linear (0.0f, 1.0f) },
    { "OSC1_UNISON_VOICES", "Osc 1 Unison Voices", 6, 0, 1, 0, stepped (1.0f, 16.0f, 1.0f) },
    { "OSC1_UNISON_PHASE_RAND", "Osc 1 Unison Phase Rand", 0, 0, 1, 0, linear (0.0f, 1.0f) },
    { "OSC1_SAMPLE_ROOT_NOTE", "Osc 1 Sample Root Note", 6, 0, 1, 12, stepped (0.0f, 127.0f, 1.0f) },
    { "OSC1_GRAIN_SEED", "Osc 1 Grain Seed", 0, 0, 1, 16, linear (0.0f, 1.0f) },
    { "OSC2_UNISON_VOICES", "Osc 2 Unison Voices", 6, 1, 1, 0, stepped (1.0f, 16.0f, 1.0f) },
    { "OSC2_UNISON_PHASE_RAND", "Osc 2 Unison Phase Rand", 0, 1, 1, 0, linear (0.0f, 1.0f) },
    { "OSC2_SAMPLE_ROOT_NOTE", "Osc 2 Sample Root Note", 6, 1, 1, 13, stepped (0.0f, 127.0f, 1.0f) },
    { "OSC2_GRAIN_SEED", "Osc 2 Grain Seed", 0, 1, 1, 17, linear (0.0f, 1.0f) },
    { "GLIDE_TIME", "Glide Time", 2, 10, 1, 0, linear (0.0f, 400.0f) },
    { "MOD1_DEPTH", "Mod 1 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD2_DEPTH", "Mod 2 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD3_DEPTH", "Mod 3 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD4_DEPTH", "Mod 4 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD5_DEPTH", "Mod 5 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD6_DEPTH", "Mod 6 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD7_DEPTH", "Mod 7 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD8_DEPTH", "Mod 8 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD9_DEPTH", "Mod 9 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD10_DEPTH", "Mod 10 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD11_DEPTH", "Mod 11 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD12_DEPTH", "Mod 12 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD13_DEPTH", "Mod 13 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD14_DEPTH", "Mod 14 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD15_DEPTH", "Mod 15 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD16_DEPTH", "Mod 16 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD17_DEPTH", "Mod 17 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD18_DEPTH", "Mod 18 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD19_DEPTH", "Mod 19 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD20_DEPTH", "Mod 20 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD21_DEPTH", "Mod 21 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD22_DEPTH", "Mod 22 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD23_DEPTH", "Mod 23 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD24_DEPTH", "Mod 24 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD25_DEPTH", "Mod 25 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD26_DEPTH", "Mod 26 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD27_DEPTH", "Mod 27 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD28_DEPTH", "Mod 28 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD29_DEPTH", "Mod 29 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD30_DEPTH", "Mod 30 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD31_DEPTH", "Mod 31 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MOD32_DEPTH", "Mod 32 Depth", 2, 10, 0, 18, linear (-1.0f, 1.0f) },
    { "MACRO1", "Macro 1", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "MACRO2", "Macro 2", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "MACRO3", "Macro 3", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "MACRO4", "Macro 4", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "MACRO5", "Macro 5", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "MACRO6", "Macro 6", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "MACRO7", "Macro 7", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "MACRO8", "Macro 8", 0, 11, 0, 0, linear (0.0f, 1.0f) },
    { "OSC1_WAVE", "Osc 1 Wave", 7, 0, 2, 19, choice (0, 3) },
    { "OSC1_UNISON_MODE", "Osc 1 Unison Mode", 7, 0, 2, 0, choice (0, 6) },
    { "OSC1_WARP_MODE", "Osc 1 Warp Mode", 7, 0, 2, 21, choice (0, 7) },
    { "OSC2_WAVE", "Osc 2 Wave", 7, 1, 2, 20, choice (0, 3) },
    { "OSC2_UNISON_MODE", "Osc 2 Unison Mode", 7, 1, 2, 0, choice (0, 6) },
    { "OSC2_WARP_MODE", "Osc 2 Warp Mode", 7, 1, 2, 22, choice (0, 7) },
    { "SUB_WAVE", "Sub Wave", 7, 2, 2, 0, choice (0, 2) },
    { "OSC1_SAMPLE_MODE", "Osc 1 Sample Mode", 7, 0, 1, 14, choice (0, 2) },
    { "OSC1_SAMPLE_REVERSE", "Osc 1 Sample Reverse", 7, 0, 1, 14, choice (0, 1) },
    { "OSC1_GRAINFIELD_ENABLE", "Osc 1 Grainfield Enable", 7, 0, 2, 12, choice (0, 1) },
    { "OSC1_GRAIN_DIRECTION", "Osc 1 Grain Direction", 7, 0, 2, 16, choice (0, 3) },
    { "OSC1_GRAIN_WINDOW", "Osc 1 Grain Window", 7, 0, 2, 16, choice (0, 2) },
    { "OSC1_GRAIN_FREEZE", "Osc 1 Grain Freeze", 7, 0, 2, 16, choice (0, 1) },
    { "OSC2_SAMPLE_MODE", "Osc 2 Sample Mode", 7, 1, 1, 15, choice (0, 2) },
    { "OSC2_SAMPLE_REVERSE", "Osc 2 Sample Reverse", 7, 1, 1, 15, choice (0, 1) },
    { "OSC2_GRAINFIELD_ENABLE", "Osc 2 Grainfield Enable", 7, 1, 2, 13, choice (0, 1) },
    { "OSC2_GRAIN_DIRECTION", "Osc 2 Grain Direction", 7, 1, 2, 17, choice (0, 3) },
    { "OSC2_GRAIN_WINDOW", "Osc 2 Grain Window", 7, 1, 2, 17, choice (0, 2) },
    { "OSC2_GRAIN_FREEZE", "Osc 2 Grain Freeze", 7, 1, 2, 17, choice (0, 1) },
    { "FILTER1_CHARACTER", "Filter 1 Character", 7, 3, 2, 0, choice (0, 3) },
    { "FILTER2_CHARACTER", "Filter 2 Character", 7, 3, 2, 0, choice (0, 3) },
    { "FILTER_ROUTING", "Filter Routing", 7, 3, 2, 0, choice (0, 1) },
    { "FILTER_LINK", "Filter Link", 7, 3, 2, 0, choice (0, 1) },
    { "AMP_MODE_SWITCH", "Amp Envelope Mode", 7, 5, 1, 0, choice (0, 1) },
    { "FILTER_MODE_SWITCH", "Filter Envelope Mode", 7, 6, 1, 0, choice (0, 1) },
    { "MOD1_MODE_SWITCH", "Mod 1 Envelope Mode", 7, 7, 1, 0, choice (0, 1) },
    { "MOD2_MODE_SWITCH", "Mod 2 Envelope Mode", 7, 8, 1, 0, choice (0, 1) },
    { "AMP_MSEG_LOOP_ENABLE", "Amp MSEG Loop", 7, 5, 2, 25, choice (0, 1) },
    { "FILTER_MSEG_LOOP_ENABLE", "Filter MSEG Loop", 7, 6, 2, 26, choice (0, 1) },
    { "MOD1_MSEG_LOOP_ENABLE", "Mod 1 MSEG Loop", 7, 7, 2, 27, choice (0, 1) },
    { "MOD2_MSEG_LOOP_ENABLE", "Mod 2 MSEG Loop", 7, 8, 2, 28, choice (0, 1) },
    { "FILTER_MSEG_RATE_SYNC", "Filter MSEG Rate Sync", 7, 6, 2, 29, choice (0, 15) },
    { "MOD1_MSEG_RATE_SYNC", "Mod 1 MSEG Rate Sync", 7, 7, 2, 30, choice (0, 15) },
    { "MOD2_MSEG_RATE_SYNC", "Mod 2 MSEG Rate Sync", 7, 8, 2, 31, choice (0, 15) },
    { "DELTA_WAVE", "Delta Wave", 7, 4, 2, 0, choice (0, 5) },
    { "SYNC_MODE", "Sync Mode", 7, 4, 2, 0, choice (0, 4) },
    { "MOD1_SRC", "Mod 1 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD2_SRC", "Mod 2 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD3_SRC", "Mod 3 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD4_SRC", "Mod 4 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD5_SRC", "Mod 5 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD6_SRC", "Mod 6 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD7_SRC", "Mod 7 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD8_SRC", "Mod 8 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD9_SRC", "Mod 9 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD10_SRC", "Mod 10 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD11_SRC", "Mod 11 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD12_SRC", "Mod 12 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD13_SRC", "Mod 13 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD14_SRC", "Mod 14 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD15_SRC", "Mod 15 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD16_SRC", "Mod 16 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD17_SRC", "Mod 17 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD18_SRC", "Mod 18 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD19_SRC", "Mod 19 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD20_SRC", "Mod 20 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD21_SRC", "Mod 21 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD22_SRC", "Mod 22 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD23_SRC", "Mod 23 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD24_SRC", "Mod 24 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD25_SRC", "Mod 25 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD26_SRC", "Mod 26 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD27_SRC", "Mod 27 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD28_SRC", "Mod 28 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD29_SRC", "Mod 29 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD30_SRC", "Mod 30 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD31_SRC", "Mod 31 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD32_SRC", "Mod 32 Source", 7, 10, 2, 0, choice (0, 25) },
    { "MOD1_DST", "Mod 1 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD2_DST", "Mod 2 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD3_DST", "Mod 3 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD4_DST", "Mod 4 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD5_DST", "Mod 5 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD6_DST", "Mod 6 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD7_DST", "Mod 7 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD8_DST", "Mod 8 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD9_DST", "Mod 9 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD10_DST", "Mod 10 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD11_DST", "Mod 11 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD12_DST", "Mod 12 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD13_DST", "Mod 13 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD14_DST", "Mod 14 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD15_DST", "Mod 15 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD16_DST", "Mod 16 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD17_DST", "Mod 17 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD18_DST", "Mod 18 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD19_DST", "Mod 19 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD20_DST", "Mod 20 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD21_DST", "Mod 21 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD22_DST", "Mod 22 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD23_DST", "Mod 23 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD24_DST", "Mod 24 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD25_DST", "Mod 25 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD26_DST", "Mod 26 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD27_DST", "Mod 27 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD28_DST", "Mod 28 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD29_DST", "Mod 29 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD30_DST", "Mod 30 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD31_DST", "Mod 31 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD32_DST", "Mod 32 Destination", 7, 10, 2, 0, choice (0, 246) },
    { "MOD1_GRAIN_DST", "Mod 1 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD2_GRAIN_DST", "Mod 2 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD3_GRAIN_DST", "Mod 3 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD4_GRAIN_DST", "Mod 4 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD5_GRAIN_DST", "Mod 5 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD6_GRAIN_DST", "Mod 6 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD7_GRAIN_DST", "Mod 7 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD8_GRAIN_DST", "Mod 8 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD9_GRAIN_DST", "Mod 9 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD10_GRAIN_DST", "Mod 10 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD11_GRAIN_DST", "Mod 11 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD12_GRAIN_DST", "Mod 12 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD13_GRAIN_DST", "Mod 13 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD14_GRAIN_DST", "Mod 14 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD15_GRAIN_DST", "Mod 15 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD16_GRAIN_DST", "Mod 16 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD17_GRAIN_DST", "Mod 17 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD18_GRAIN_DST", "Mod 18 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD19_GRAIN_DST", "Mod 19 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD20_GRAIN_DST", "Mod 20 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD21_GRAIN_DST", "Mod 21 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD22_GRAIN_DST", "Mod 22 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD23_GRAIN_DST", "Mod 23 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD24_GRAIN_DST", "Mod 24 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD25_GRAIN_DST", "Mod 25 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD26_GRAIN_DST", "Mod 26 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD27_GRAIN_DST", "Mod 27 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD28_GRAIN_DST", "Mod 28 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD29_GRAIN_DST", "Mod 29 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD30_GRAIN_DST", "Mod 30 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD31_GRAIN_DST", "Mod 31 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
    { "MOD32_GRAIN_DST", "Mod 32 Grain Destination", 7, 10, 2, 0, choice (0, 18) },
} };

// Expands the compact rows into full descriptors. This happens at run time, once, because the skew
// of a centred row has to be worked out by JUCE; getTable keeps the result for all later lookups.
std::array<TargetDescriptor, kTargetCount> buildTable()
{
    std::array<TargetDescriptor, kTargetCount> table {};

    // The loop counter becomes the target id. Inserting or moving a row renumbers the rows after
    // it, so an id stored before such a change would then select a different parameter.
    for (int row = 0; row < kTargetCount; ++row)
    {
        const auto& spec = rowSpecs[(size_t) row];
        const bool isChoice = spec.range.isIndex;

        // Choice rows pass through here too and get the 0..1 range, which is what applyLock later
        // clamps a discrete base into.
        juce::NormalisableRange<float> range (spec.range.start, spec.range.end, spec.range.interval, spec.range.skew);

        // Zero stands for "no centre", so a centre has to be positive, and it must also lie
        // strictly between start and end for the logarithms in JUCE's skew formula to work. For
        // 0.0005..4 with centre 0.25 the skew becomes log(0.5) / log(0.2495 / 3.9995), about 0.25.
        if (spec.range.centre > 0.0f)
            range.setSkewForCentre (spec.range.centre);

        // The braces are positional, so these values must follow the member order of
        // TargetDescriptor. The first flag is false for choice rows and the second is true for
        // every row. Row 164, OSC1_WAVE, ends up with index bounds 0 and 3, while a continuous row
        // gets 0 and 0 whatever its range is.
        table[(size_t) row] = { toTargetId (row), spec.parameterId, spec.displayName,
                                spec.kind, spec.section, spec.category, spec.context,
                                ! isChoice, true, range, isChoice,
                                isChoice ? spec.range.indexMin : 0, isChoice ? spec.range.indexMax : 0 };
    }

    return table;
}

// The single access point to the descriptors. References into the table stay valid until static
// destruction, so callers may hold on to a descriptor rather than look it up again.
const std::array<TargetDescriptor, kTargetCount>& getTable() noexcept
{
    // C++ runs this initialiser once, on the first call, even if several threads arrive together.
    // It also makes the table available to another static initialiser that happens to run earlier,
    // because rowSpecs is a compile-time constant and needs no start-up work of its own.
    static const auto table = buildTable();
    return table;
}

// Builds the table during static initialisation, so that the audio thread never runs the
// one-time initialisation of the function-local static.
[[maybe_unused]] const auto& tableBuiltAtStartUp = getTable();

// Limits a value to the range's ends without snapping it. Unlike juce::jlimit, which lets NaN
// through, this returns a usable number for any input. On 20..20000, 5 and NaN both give 20, and
// 30000 gives 20000.
float clampInto (float value, const juce::NormalisableRange<float>& range) noexcept
{
    // A non-finite base reads as the range's start rather than reaching a voice.
    if (! (value >= range.start))
        return range.start;

    // Positive infinity passes the test above and is caught here, giving the range's end.
    return std::min (value, range.end);
}

/** Snaps to the interval grid from the start, halves away from zero. */
float snapToInterval (float value, const juce::NormalisableRange<float>& range) noexcept
{
    // Steps are counted from the start, not from zero, so the count is not negative for a clamped
    // value and halves move towards the end. On -48..48 with step 1, 2.5 is 50.5 steps, rounds to
    // 51 and gives 3, while -2.5 is 45.5 steps, rounds to 46 and gives -2. The interval must be
    // above zero because it divides; applyLock checks that first.
    const auto steps = std::round ((value - range.start) / range.interval);
    // The clamp matters when the span is not a multiple of the interval, since the nearest grid
    // point can then lie beyond the end.
    return clampInto (steps * range.interval + range.start, range);
}
} // namespace

//==============================================================================
bool TargetDescriptor::isModeAllowed (LockMode mode) const noexcept
{
    // Any mode other than Relative counts as absolute. applyLock and isLockValueValid split the
    // modes in the same way, and the three have to stay in step.
    const bool absolute = mode != LockMode::Relative;

    // A relative lock is refused for a discrete target whatever allowsRelative says, because an
    // offset has no meaning between options that are merely numbered.
    if (discrete)
        return absolute && allowsAbsolute;

    return absolute ? allowsAbsolute : allowsRelative;
}

bool TargetDescriptor::isIndexInRange (int32_t index) const noexcept
{
    // Both ends are accepted, so a 0..3 choice takes 3 and refuses 4. A continuous target refuses
    // every index, even 0, which keeps its placeholder bounds from passing as a real choice.
    return discrete && discreteMin <= index && index <= discreteMax;
}

// Maps an index to its position between the bounds, the inverse of indexFromNormalised. On 0..18,
// index 9 gives 0.5.
float TargetDescriptor::normalisedFromIndex (int32_t index) const noexcept
{
    // Equal bounds would divide by zero below, so a choice with a single option reads as position
    // 0, as does a continuous target.
    if (! discrete || discreteMin >= discreteMax)
        return 0.0f;

    // An index outside the bounds is pulled to the nearest end rather than rejected: 7 on a 0..3
    // choice becomes 3 and gives 1.0. A caller that must tell the two apart has to ask
    // isIndexInRange first.
    const auto clamped = juce::jlimit (discreteMin, discreteMax, index);
    return juce::jlimit (0.0f, 1.0f, (float) (clamped - discreteMin) / (float) (discreteMax - discreteMin));
}

// Picks the option nearest to a normalised position. Feeding it the result of normalisedFromIndex
// returns the same index: on 0..3, index 2 becomes 0.6667, which scales back to 2.
int32_t TargetDescriptor::indexFromNormalised (float normalised) const noexcept
{
    // With no span to scale, the only sensible answer is the lower bound, and this also covers
    // continuous targets.
    if (! discrete || discreteMin >= discreteMax)
        return discreteMin;

    // A NaN position reads as 0 rather than an undefined conversion.
    const auto x = normalised >= 0.0f ? std::min (normalised, 1.0f) : 0.0f;
    // The span is the number of steps, one less than the number of options. The inner options of a
    // 0..3 choice are therefore each a third wide, and the two end options half of that.
    const auto span = (float) (discreteMax - discreteMin);
    // Rounding rather than truncating is what makes the round trip hold, since 0.6667 * 3 may land
    // just under 2. Position 0.6 on 0..3 gives 1.8 and so index 2. The outer limit guards the
    // bounds against rounding in the float sum.
    return juce::jlimit (discreteMin, discreteMax, juce::roundToInt ((float) discreteMin + span * x));
}

// Resolves one lock to a value in the parameter's own units. An absolute lock replaces the base
// with a position in the range; a relative lock moves the base by a signed depth. The method does
// not ask isModeAllowed or isLockValueValid, so it relies on its own clamping for values out of
// bounds, and refusing a lock is up to the caller.
float TargetDescriptor::applyLock (float base, LockMode mode, float lockValue) const noexcept
{
    // Done before anything else, so that every later path, including the modulation helpers,
    // starts from a number inside the range.
    const auto clampedBase = clampInto (base, range);

    // A discrete lock stores an index in NoteLock, not a float, so lockValue is ignored here and
    // the base comes back, limited to 0..1. Discrete locks are resolved by index instead.
    if (discrete)
        return clampedBase;

    // Only whole-number kinds are snapped, so that a semitone or voice count never lands between
    // two steps. The interval test protects the division in snapToInterval.
    const bool snaps = kind == TargetKind::wholeNumber && range.interval > 0.0f;

    if (mode != LockMode::Relative)
    {
        // An absolute lock value is a position, not a value in units. It is limited first because
        // JUCE expects a proportion within 0..1 when it converts.
        const auto position = juce::jlimit (0.0f, 1.0f, lockValue);
        // The range's skew applies here: position 0.5 on 20..20000 with skew 0.45 gives about
        // 4302, not 10010. The conversion does not snap, and the clamp removes any rounding error
        // that strays past an end.
        const auto value = clampInto (range.convertFrom0to1 (position), range);
        // For 1..16 voices, position 0.5 converts to 8.5, which is 7.5 steps from the start; that
        // rounds to 8 steps and gives 9.
        return snaps ? snapToInterval (value, range) : value;
    }

    // The sign is the direction of the change, which is why a relative lock has twice the span of
    // an absolute one.
    const auto depth = juce::jlimit (-1.0f, 1.0f, lockValue);

    // Cutoff uses its own formula, which takes only the base and the depth. The row's range plays
    // no part after the base has been clamped, and the result is returned as the helper gives it.
    if (kind == TargetKind::cutoff)
        return applyCutoffModulation (clampedBase, depth);

    // The shared helper gets the range as well, so the same depth can be scaled to the parameter
    // it is applied to.
    const auto value = applyModulationDepth (clampedBase, depth, range);
    // Whole numbers are clamped before they are snapped, so the step count starts from a value
    // inside the range. If the helper gives 7.6 on 1..16, that is 6.6 steps, which rounds to 7 and
    // gives 8. Other kinds return the helper's result unchanged.
    return snaps ? snapToInterval (clampInto (value, range), range) : value;
}

//==============================================================================
const TargetDescriptor& getTargetDescriptor (TargetId id) noexcept
{
    const auto row = toIndex (id);
    // An id past the end falls back to row 0, OSC1_FINE, so the caller gets a valid reference but
    // no sign that the id was unknown. NoteLockSet::findLock falls back to the same row.
    return getTable()[(size_t) (row < kTargetCount ? row : 0)];
}

// Resolves a parameter's text id to its target id. An empty result is the normal answer for a
// parameter that cannot be locked, so callers must test it before use.
std::optional<TargetId> findTargetByParameterId (juce::StringRef parameterId) noexcept
{
    // A linear scan comparing text, up to 296 comparisons when nothing matches, which makes it
    // better suited to building locks than to running per voice. The comparison is case-sensitive,
    // so "attack" does not find "ATTACK".
    for (const auto& row : getTable())
        if (parameterId == juce::StringRef (row.parameterId))
            return row.id;

    return std::nullopt;
}

// Checks a continuous lock's value against the span its mode allows. It knows nothing of the
// target, so whether the mode suits that target is a separate question for isModeAllowed, and a
// discrete index belongs to isIndexInRange.
bool isLockValueValid (LockMode mode, float value) noexcept
{
    // Rejects NaN and both infinities before the mode matters.
    if (! std::isfinite (value))
        return false;

    // Absolute values are positions, with both ends included, so -0.25 fails here although it is a
    // valid relative depth.
    if (mode != LockMode::Relative)
        return value >= 0.0f && value <= 1.0f;

    // Relative values are signed depths, and these are the same limits that applyLock clamps to. A
    // value accepted here is therefore not altered by that clamp.
    return value >= -1.0f && value <= 1.0f;
}

} // namespace ORVANE::NoteDNA
