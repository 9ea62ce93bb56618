/*
 * Turns an archetype or instrument name found in the prompt analysis into a fixed set of synth
 * parameter writes. Each apply function searches its own table, and on a match hands the row to a
 * RecipeWriter, which scales the values and sends them one by one through suppression, the FX
 * reservation and the approved write. Negative row values mean that the parameter stays as the
 * state has it, while zero is a real value for the float fields. Without a match an apply function
 * returns false before anything is written or logged. The row lookup reads constant tables only;
 * the state and the report are what the writes share.
 */
#include "NamedRecipes.h"

#include "AbsoluteSuppression.h"
#include "ApprovedParameterWrites.h"

#include "Genesis/Engine/GenesisPlanRecords.h"
#include "Genesis/GenesisVocabulary.h"
#include "Genesis/Prompt/PromptAnalysis.h"

#include <algorithm>
#include <array>

namespace orvane::intent
{

namespace
{
/** A field that leaves its parameter as the body has it. */
constexpr float unchanged = -1.0f;

// One archetype row. The table fills it by position, so a new, moved or removed field must be
// matched in every row. A row that ends early would get zeros for the rest, and for most float
// fields zero is written as a value rather than skipped, so "unchanged" has to be spelled out.
struct ArchetypeRecipe
{
    // Passed to PromptAnalysis::hasTerm for the match and repeated in the applied action, so
    // changing it changes both which prompts match and what the report says.
    const char* id;
    // Both slots are written for every matched row; they have no "unchanged" marker. On candidate
    // 0 writeBody may replace them.
    int osc1Slot, osc2Slot;
    // Written without scaling and not confined to 0..1: the attack of cinematic_riser is 2.6. A
    // zero, such as the attack of organ_keys, is written too.
    float attack, decay, sustain, release;
    float cutoff, resonance, drive, envelopeAmount;         // cutoff and envelope amount 0..1
    // The sub level is written as it stands, glide is multiplied by 180, and the FM amount goes
    // through the formula in writeFm.
    float subLevel, glide, fmAmount;                        // glide 0..1
    int unisonVoices;                                       // 0: unchanged
    // Handled separately from the voice count. warm_analog_pad sets 5 voices and a spread of 0.7
    // but leaves the detune as it was.
    float unisonDetune, unisonSpread;
    float chorusMix, delayMix, reverbMix, noiseLevel;
    // softSyncWarpAmount counts only while warpMode is negative, since an explicit warp mode takes
    // precedence over it.
    float softSyncWarpAmount, distortionMix;
    // Any nonzero value switches the arpeggiator on. Zero writes nothing, so it does not switch
    // off one that the state already has running.
    int arpeggiator;
    int warpMode;                                           // negative: unchanged
    // Read only when warpMode is 0 or higher. If it is negative there, the mode is still written
    // and the amount stays as it was.
    float warpAmount;
    // Compared with roleBass to choose the cutoff range in writeBody, so the number must follow
    // the same numbering as that constant.
    int role;
};

// One instrument row, shorter than an archetype row: it has no fields for sub level, glide,
// unison, noise, distortion, warp or arpeggiator. The rows are positional here as well, with the
// same need to keep fields and columns in step.
struct InstrumentRecipe
{
    const char* id;
    int osc1Slot, osc2Slot;
    float attack, decay, sustain, release;
    float cutoff, resonance, drive, envelopeAmount;
    // The order is chorus, reverb, delay, whereas ArchetypeRecipe has chorus, delay, reverb.
    // Copying these columns from one table to the other without swapping them would exchange the
    // reverb and delay mixes, and the compiler would not notice, because all are floats.
    float chorusMix, reverbMix, delayMix, fmAmount;
    int role;
};

// clang-format off
const ArchetypeRecipe archetypes[] = {
    { "clean_sub", 1, 6, 0.001f, 0.18f, 0.78f, 0.12f, 0.28f, 0.06f, 0, 0.05f, 0.7f, 0.02f, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "808_bass", 6, 1, 0.001f, 0.72f, 0.35f, 0.5f, 0.3f, 0.08f, 0.08f, 0.08f, 0.65f, 0.08f, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "psy_offbeat_bass", 6, 7, 0.001f, 0.14f, 0.18f, 0.06f, 0.42f, 0.14f, 0.12f, 0.35f, 0.32f, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "acid_303_bass", 7, 6, 0.001f, 0.2f, 0.16f, 0.08f, 0.54f, 0.58f, 0.16f, 0.48f, unchanged, 0.1f, unchanged, 0, unchanged, unchanged, unchanged, 0.08f, unchanged, unchanged, unchanged, unchanged, 0, 7, 0.18f, 0 },
    { "reese_bass", 3, 6, 0.006f, 0.36f, 0.74f, 0.22f, 0.4f, 0.12f, 0.18f, 0.08f, unchanged, unchanged, unchanged, 4, 0.34f, 0.45f, 0.22f, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "neuro_bass", 10, 14, 0.002f, 0.28f, 0.58f, 0.14f, 0.5f, 0.34f, 0.24f, 0.18f, unchanged, unchanged, 0.32f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.28f, 0 },
    { "fm_bass", 14, 6, 0.002f, 0.24f, 0.5f, 0.12f, 0.48f, 0.12f, 0.16f, 0.15f, unchanged, unchanged, 0.45f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "hoover_bass", 3, 23, 0.01f, 0.3f, 0.7f, 0.24f, 0.56f, 0.2f, 0.18f, 0.08f, unchanged, 0.04f, unchanged, 5, 0.42f, 0.55f, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "growl_bass", 10, 25, 0.002f, 0.28f, 0.56f, 0.16f, 0.46f, 0.4f, 0.22f, 0.2f, unchanged, unchanged, 0.28f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.28f, 0 },
    { "pluck_bass", 6, 7, 0.001f, 0.16f, 0.08f, 0.08f, 0.5f, 0.18f, 0.1f, 0.42f, 0.25f, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "rubber_bass", 6, 10, 0.002f, 0.24f, 0.35f, 0.14f, 0.46f, 0.32f, 0.1f, 0.34f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.12f, 0 },
    { "industrial_bass", 12, 20, 0.002f, 0.24f, 0.48f, 0.14f, 0.44f, 0.2f, 0.34f, 0.12f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, 0.1f, unchanged, unchanged, 0, -1, unchanged, 0 },
    { "supersaw_lead", 23, 2, 0.006f, 0.24f, 0.68f, 0.24f, 0.72f, 0.12f, 0.06f, 0.12f, unchanged, unchanged, unchanged, 7, 0.34f, 0.78f, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 1 },
    { "soft_sync_lead", 9, 2, 0.004f, 0.22f, 0.62f, 0.2f, 0.7f, 0.18f, 0.08f, 0.16f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 7, 0.2f, 1 },
    { "acid_lead", 7, 9, 0.002f, 0.18f, 0.36f, 0.12f, 0.64f, 0.58f, 0.16f, 0.5f, unchanged, 0.12f, unchanged, 0, unchanged, unchanged, unchanged, 0.1f, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 1 },
    { "fm_lead", 14, 15, 0.002f, 0.32f, 0.48f, 0.18f, 0.74f, 0.1f, 0.06f, 0.12f, unchanged, unchanged, 0.35f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 1 },
    { "vocal_formant_lead", 25, 16, 0.02f, 0.28f, 0.62f, 0.26f, 0.6f, 0.34f, 0.08f, 0.12f, unchanged, 0.07f, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.28f, 1 },
    { "psy_squelch_lead", 7, 10, 0.002f, 0.16f, 0.4f, 0.1f, 0.66f, 0.46f, 0.14f, 0.42f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, 0.12f, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 1 },
    { "distorted_lead", 12, 20, 0.004f, 0.18f, 0.58f, 0.16f, 0.68f, 0.16f, 0.38f, 0.12f, unchanged, unchanged, unchanged, 3, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0.45f, 0, -1, unchanged, 1 },
    { "sine_lead", 1, 2, 0.01f, 0.2f, 0.68f, 0.22f, 0.5f, 0.08f, 0, 0.04f, unchanged, 0.04f, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.12f, unchanged, unchanged, unchanged, 0, -1, unchanged, 1 },
    { "hoover_lead", 23, 3, 0.004f, 0.28f, 0.74f, 0.24f, 0.64f, 0.18f, 0.12f, 0.1f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 1 },
    { "laser_lead", 3, 13, 0.001f, 0.08f, 0.2f, 0.06f, 0.82f, 0.34f, 0.16f, 0.28f, unchanged, unchanged, 0.18f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 1 },
    { "warm_analog_pad", 5, 2, 0.22f, 0.7f, 0.84f, 0.74f, 0.44f, 0.08f, 0.03f, 0.04f, unchanged, unchanged, unchanged, 5, unchanged, 0.7f, 0.28f, unchanged, 0.26f, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "juno_pad", 5, 2, 0.18f, 0.64f, 0.82f, 0.68f, 0.5f, 0.1f, 0.04f, 0.05f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, 0.38f, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "glass_pad", 11, 17, 0.16f, 0.7f, 0.78f, 0.82f, 0.78f, 0.12f, 0.01f, 0.04f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.34f, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "choir_pad", 16, 22, 0.18f, 0.68f, 0.86f, 0.8f, 0.54f, 0.12f, 0.01f, 0.03f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.34f, unchanged, unchanged, unchanged, 0, 6, 0.28f, 2 },
    { "string_pad", 4, 5, 0.24f, 0.72f, 0.82f, 0.78f, 0.46f, 0.08f, 0.01f, 0.03f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.3f, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "dark_drone_pad", 34, 27, 0.3f, 0.85f, 0.9f, 0.9f, 0.28f, 0.18f, 0.08f, 0.02f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.36f, 0.1f, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "ambient_wash", 11, 5, 0.32f, 0.9f, 0.86f, 0.95f, 0.58f, 0.08f, 0, 0.02f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, 0.18f, 0.42f, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "shimmer_pad", 17, 11, 0.22f, 0.72f, 0.8f, 0.88f, 0.82f, 0.1f, 0, 0.04f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.4f, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "pwm_poly_pad", 2, 5, 0.12f, 0.54f, 0.74f, 0.5f, 0.55f, 0.12f, 0.04f, 0.08f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "cyber_pad", 19, 29, 0.18f, 0.62f, 0.8f, 0.72f, 0.68f, 0.16f, 0.05f, 0.06f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 2 },
    { "psy_pluck", 7, 11, 0.001f, 0.18f, 0.08f, 0.12f, 0.7f, 0.34f, 0.1f, 0.48f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, 0.16f, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 3 },
    { "trance_pluck", 23, 11, 0.001f, 0.3f, 0.1f, 0.24f, 0.78f, 0.18f, 0.04f, 0.34f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, 0.24f, 0.18f, unchanged, unchanged, unchanged, 0, -1, unchanged, 3 },
    { "wooden_pluck", 4, 1, 0.002f, 0.24f, 0.02f, 0.14f, 0.48f, 0.08f, 0.02f, 0.28f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 3 },
    { "metallic_pluck", 15, 17, 0.001f, 0.58f, 0.06f, 0.52f, 0.8f, 0.12f, 0.02f, 0.22f, unchanged, unchanged, 0.16f, 0, unchanged, unchanged, unchanged, unchanged, 0.22f, unchanged, unchanged, unchanged, 0, -1, unchanged, 3 },
    { "koto_pluck", 4, 17, 0.002f, 0.42f, 0.12f, 0.36f, 0.72f, 0.16f, 0.02f, 0.26f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 3 },
    { "sitar_pluck", 4, 18, 0.002f, 0.48f, 0.22f, 0.38f, 0.76f, 0.32f, 0.04f, 0.24f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.08f, 3 },
    { "rhodes_keys", 2, 4, 0.006f, 0.6f, 0.35f, 0.46f, 0.56f, 0.16f, 0.05f, 0.18f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, 0.22f, unchanged, 0.16f, unchanged, unchanged, unchanged, 0, -1, unchanged, 4 },
    { "fm_keys", 15, 14, 0.002f, 0.54f, 0.25f, 0.42f, 0.74f, 0.1f, 0.02f, 0.16f, unchanged, unchanged, 0.3f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 4 },
    { "organ_keys", 2, 5, 0, 0.04f, 0.9f, 0.16f, 0.62f, 0.1f, 0.08f, 0.02f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, 0.28f, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 4 },
    { "clav_keys", 4, 7, 0.001f, 0.24f, 0.18f, 0.14f, 0.72f, 0.26f, 0.13f, 0.36f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 4 },
    { "bell_keys", 15, 17, 0.001f, 0.78f, 0.08f, 0.8f, 0.84f, 0.08f, 0, 0.18f, unchanged, unchanged, 0.18f, 0, unchanged, unchanged, unchanged, unchanged, 0.24f, unchanged, unchanged, unchanged, 0, -1, unchanged, 4 },
    { "lofi_keys", 2, 1, 0.01f, 0.5f, 0.34f, 0.4f, 0.4f, 0.08f, 0.05f, 0.1f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, 0.16f, unchanged, unchanged, 0.06f, unchanged, unchanged, 0, -1, unchanged, 4 },
    { "psy_arp", 7, 11, 0.001f, 0.14f, 0.1f, 0.06f, 0.7f, 0.34f, 0.12f, 0.42f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 1, -1, unchanged, 5 },
    { "trance_arp", 23, 2, 0.002f, 0.24f, 0.2f, 0.14f, 0.76f, 0.16f, 0.04f, 0.24f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, 0.22f, 0.16f, unchanged, unchanged, unchanged, 1, -1, unchanged, 5 },
    { "acid_arp", 7, 6, 0.001f, 0.16f, 0.12f, 0.08f, 0.62f, 0.56f, 0.16f, 0.48f, unchanged, 0.1f, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 1, -1, unchanged, 5 },
    { "bell_arp", 15, 17, 0.001f, 0.48f, 0.06f, 0.38f, 0.82f, 0.08f, 0, 0.18f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.24f, unchanged, unchanged, unchanged, 1, -1, unchanged, 5 },
    { "dark_arp", 34, 6, 0.002f, 0.18f, 0.16f, 0.1f, 0.34f, 0.2f, 0.1f, 0.22f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 1, -1, unchanged, 5 },
    { "dark_drone", 34, 27, 0.42f, 0.95f, 0.92f, 0.95f, 0.24f, 0.18f, 0.1f, 0.01f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.4f, 0.12f, unchanged, unchanged, 0, -1, unchanged, 6 },
    { "choir_drone", 16, 22, 0.36f, 0.9f, 0.92f, 0.95f, 0.48f, 0.1f, 0.01f, 0.02f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.24f, 6 },
    { "machine_drone", 20, 31, 0.3f, 0.84f, 0.9f, 0.88f, 0.42f, 0.24f, 0.22f, 0.02f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, 0.18f, unchanged, unchanged, 0, -1, unchanged, 6 },
    { "ambient_drone", 11, 5, 0.4f, 0.95f, 0.9f, 0.98f, 0.54f, 0.08f, 0, 0.01f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.44f, unchanged, unchanged, unchanged, 0, -1, unchanged, 6 },
    { "laser", 3, 13, 0.001f, 0.08f, 0.02f, 0.06f, 0.86f, 0.42f, 0.12f, 0.3f, unchanged, unchanged, 0.15f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 7 },
    { "impact_fx", 6, 34, 0.001f, 0.42f, 0, 0.34f, 0.38f, 0.1f, 0.2f, 0.08f, 0.42f, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.3f, 0.2f, unchanged, unchanged, 0, -1, unchanged, 7 },
    { "glitch_fx", 13, 29, 0.001f, 0.1f, 0.04f, 0.08f, 0.72f, 0.18f, 0.14f, 0.18f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 7 },
    { "noise_sweep_fx", 34, 13, 0.04f, 0.5f, 0.5f, 0.7f, 0.64f, 0.18f, 0.06f, 0.22f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, 0.35f, unchanged, unchanged, 0, -1, unchanged, 7 },
    { "formant_fx", 25, 16, 0.01f, 0.3f, 0.4f, 0.28f, 0.58f, 0.4f, 0.06f, 0.12f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.28f, 7 },
    { "noise_riser", 34, 13, 2.2f, 0.65f, 0.9f, 0.7f, 0.72f, 0.24f, 0.06f, 0.2f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, 0.35f, unchanged, unchanged, 0, -1, unchanged, 8 },
    { "psy_riser", 7, 13, 1.6f, 0.42f, 0.9f, 0.42f, 0.8f, 0.38f, 0.16f, 0.28f, unchanged, unchanged, 0.18f, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 8 },
    { "cinematic_riser", 34, 21, 2.6f, 0.78f, 0.9f, 0.9f, 0.58f, 0.2f, 0.12f, 0.16f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.42f, unchanged, unchanged, unchanged, 0, -1, unchanged, 8 },
    { "shimmer_riser", 17, 11, 2.2f, 0.74f, 0.9f, 0.86f, 0.86f, 0.12f, 0, 0.12f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.44f, unchanged, unchanged, unchanged, 0, -1, unchanged, 8 },
    { "granular_cloud", 13, 34, 0.2f, 0.8f, 0.7f, 0.84f, 0.62f, 0.14f, 0.04f, 0.04f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, 0.2f, unchanged, unchanged, 0, -1, unchanged, 9 },
    { "biomechanical_texture", 25, 31, 0.08f, 0.5f, 0.66f, 0.52f, 0.54f, 0.32f, 0.18f, 0.08f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, 6, 0.22f, 9 },
    { "void_texture", 34, 27, 0.3f, 0.9f, 0.84f, 0.95f, 0.22f, 0.16f, 0.08f, 0.02f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, 0.18f, unchanged, unchanged, 0, -1, unchanged, 9 },
    { "crystal_texture", 11, 17, 0.14f, 0.74f, 0.7f, 0.86f, 0.84f, 0.1f, 0, 0.04f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.36f, unchanged, unchanged, unchanged, 0, -1, unchanged, 9 },
    { "rave_stab", 23, 3, 0.001f, 0.22f, 0.18f, 0.14f, 0.72f, 0.2f, 0.18f, 0.3f, unchanged, unchanged, unchanged, 5, unchanged, unchanged, unchanged, 0.12f, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 10 },
    { "brass_stab", 8, 2, 0.01f, 0.28f, 0.22f, 0.2f, 0.66f, 0.2f, 0.12f, 0.32f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, 0.2f, unchanged, unchanged, unchanged, 0, -1, unchanged, 10 },
    { "dark_stab", 34, 6, 0.002f, 0.18f, 0.16f, 0.12f, 0.34f, 0.22f, 0.16f, 0.24f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, unchanged, 0, -1, unchanged, 10 },
    { "dub_stab", 2, 5, 0.002f, 0.34f, 0.22f, 0.38f, 0.42f, 0.18f, 0.08f, 0.22f, unchanged, unchanged, unchanged, 0, unchanged, unchanged, unchanged, 0.28f, 0.22f, unchanged, unchanged, unchanged, 0, -1, unchanged, 10 },
};

// Row order is priority. If the analysis reports both "electric_piano" and "fm_electric_piano",
// the earlier row, electric_piano, is applied and the other is ignored. A more specific name that
// should win over a general one has to stand above it.
const InstrumentRecipe instruments[] = {
    { "electric_piano", 2, 4, 0.006f, 0.6f, 0.35f, 0.46f, 0.56f, 0.16f, 0.05f, 0.18f, 0.22f, 0.16f, unchanged, unchanged, 4 },
    { "fm_electric_piano", 15, 14, 0.002f, 0.58f, 0.28f, 0.42f, 0.7f, 0.1f, 0.02f, 0.16f, unchanged, unchanged, unchanged, 0.18f, 4 },
    { "acoustic_piano", 4, 1, 0.003f, 0.42f, 0.18f, 0.35f, 0.62f, 0.12f, 0.03f, 0.25f, unchanged, unchanged, unchanged, unchanged, 4 },
    { "combo_organ", 2, 3, 0, 0.04f, 0.88f, 0.14f, 0.74f, 0.18f, 0.08f, 0.02f, unchanged, unchanged, unchanged, unchanged, 4 },
    { "tonewheel_organ", 2, 5, 0, 0.06f, 0.92f, 0.18f, 0.66f, 0.08f, 0.08f, 0.02f, 0.28f, unchanged, unchanged, unchanged, 4 },
    { "brass_section", 8, 2, 0.045f, 0.32f, 0.62f, 0.28f, 0.64f, 0.2f, 0.1f, 0.34f, unchanged, 0.18f, unchanged, unchanged, 10 },
    { "solo_trumpet", 8, 9, 0.018f, 0.2f, 0.72f, 0.24f, 0.78f, 0.24f, 0.07f, 0.3f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "solo_trombone", 8, 6, 0.03f, 0.26f, 0.76f, 0.28f, 0.58f, 0.2f, 0.08f, 0.22f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "french_horn", 8, 2, 0.08f, 0.4f, 0.7f, 0.45f, 0.54f, 0.14f, 0.04f, 0.18f, unchanged, 0.22f, unchanged, unchanged, 2 },
    { "saxophone", 25, 4, 0.02f, 0.34f, 0.6f, 0.3f, 0.6f, 0.28f, 0.1f, 0.18f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "flute", 4, 16, 0.035f, 0.22f, 0.7f, 0.34f, 0.74f, 0.1f, 0.01f, 0.08f, unchanged, 0.2f, unchanged, unchanged, 1 },
    { "clarinet", 4, 2, 0.025f, 0.24f, 0.76f, 0.28f, 0.52f, 0.16f, 0.02f, 0.08f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "oboe", 4, 25, 0.018f, 0.2f, 0.74f, 0.24f, 0.66f, 0.22f, 0.03f, 0.1f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "pizzicato_strings", 4, 1, 0.002f, 0.26f, 0.08f, 0.2f, 0.58f, 0.14f, 0.02f, 0.34f, unchanged, 0.14f, unchanged, unchanged, 3 },
    { "string_section", 4, 5, 0.18f, 0.62f, 0.78f, 0.7f, 0.5f, 0.1f, 0.02f, 0.08f, 0.18f, 0.3f, unchanged, unchanged, 2 },
    { "solo_violin", 4, 21, 0.07f, 0.28f, 0.72f, 0.38f, 0.68f, 0.16f, 0.04f, 0.08f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "solo_cello", 4, 6, 0.09f, 0.32f, 0.76f, 0.45f, 0.44f, 0.12f, 0.04f, 0.07f, unchanged, 0.2f, unchanged, unchanged, 1 },
    { "clean_electric_guitar", 4, 2, 0.003f, 0.44f, 0.28f, 0.34f, 0.62f, 0.16f, 0.07f, 0.22f, 0.12f, unchanged, 0.1f, unchanged, 3 },
    { "distorted_guitar", 12, 20, 0.004f, 0.22f, 0.58f, 0.22f, 0.64f, 0.1f, 0.45f, 0.12f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "nylon_guitar", 4, 2, 0.003f, 0.5f, 0.2f, 0.34f, 0.52f, 0.1f, 0.01f, 0.2f, unchanged, unchanged, unchanged, unchanged, 3 },
    { "bass_guitar", 6, 4, 0.004f, 0.38f, 0.54f, 0.22f, 0.38f, 0.12f, 0.1f, 0.22f, unchanged, unchanged, unchanged, unchanged, 0 },
    { "acoustic_guitar", 4, 1, 0.002f, 0.48f, 0.18f, 0.36f, 0.68f, 0.1f, 0.02f, 0.24f, unchanged, 0.12f, unchanged, unchanged, 3 },
    { "harp", 4, 17, 0.002f, 0.7f, 0.18f, 0.8f, 0.72f, 0.08f, 0.01f, 0.22f, unchanged, 0.24f, unchanged, unchanged, 3 },
    { "marimba", 4, 1, 0.002f, 0.34f, 0.02f, 0.2f, 0.42f, 0.08f, 0.02f, 0.24f, unchanged, unchanged, unchanged, unchanged, 4 },
    { "vibraphone", 15, 11, 0.003f, 0.72f, 0.2f, 0.72f, 0.66f, 0.12f, 0.01f, 0.14f, unchanged, 0.24f, unchanged, unchanged, 4 },
    { "xylophone", 4, 15, 0.001f, 0.22f, 0, 0.1f, 0.74f, 0.08f, 0.01f, 0.3f, unchanged, unchanged, unchanged, unchanged, 4 },
    { "glockenspiel", 15, 17, 0.001f, 0.8f, 0.08f, 0.9f, 0.86f, 0.08f, 0, 0.18f, unchanged, 0.26f, unchanged, unchanged, 4 },
    { "tubular_bells", 15, 21, 0.002f, 0.9f, 0.1f, 0.95f, 0.76f, 0.12f, 0.02f, 0.12f, unchanged, 0.34f, unchanged, 0.18f, 4 },
    { "choir_ooh", 16, 22, 0.18f, 0.6f, 0.82f, 0.78f, 0.48f, 0.1f, 0.01f, 0.03f, unchanged, unchanged, unchanged, unchanged, 2 },
    { "choir_aah", 16, 22, 0.14f, 0.58f, 0.82f, 0.72f, 0.56f, 0.12f, 0.01f, 0.04f, unchanged, 0.32f, unchanged, unchanged, 2 },
    { "harpsichord", 4, 15, 0.001f, 0.32f, 0.06f, 0.18f, 0.7f, 0.12f, 0.02f, 0.3f, unchanged, unchanged, unchanged, unchanged, 4 },
    { "clavinet", 4, 7, 0.001f, 0.26f, 0.18f, 0.16f, 0.72f, 0.24f, 0.13f, 0.36f, unchanged, unchanged, unchanged, unchanged, 4 },
    { "accordion", 16, 2, 0.035f, 0.22f, 0.78f, 0.3f, 0.54f, 0.18f, 0.03f, 0.04f, unchanged, unchanged, unchanged, unchanged, 4 },
    { "harmonica", 25, 16, 0.01f, 0.18f, 0.7f, 0.2f, 0.62f, 0.24f, 0.04f, 0.08f, unchanged, unchanged, unchanged, unchanged, 1 },
    { "kalimba", 15, 4, 0.001f, 0.54f, 0.1f, 0.46f, 0.66f, 0.1f, 0.01f, 0.22f, unchanged, unchanged, unchanged, unchanged, 3 },
    { "koto", 4, 17, 0.002f, 0.5f, 0.16f, 0.44f, 0.7f, 0.12f, 0.02f, 0.26f, unchanged, 0.18f, unchanged, unchanged, 3 },
    { "sitar", 4, 18, 0.003f, 0.54f, 0.3f, 0.42f, 0.76f, 0.28f, 0.04f, 0.22f, unchanged, unchanged, unchanged, unchanged, 1 },
};
// clang-format on

/** The slots a run's first candidate may use: the tables every installation plays cleanly. */
constexpr std::array<int, 6> firstCandidateSlots { 1, 2, 3, 5, 6, 7 };

// Tests exact membership in the list, not a range: 4 is refused although 3 and 5 are accepted.
bool isFirstCandidateSlot (int slot)
{
    return std::find (firstCandidateSlots.begin(), firstCandidateSlots.end(), slot) != firstCandidateSlots.end();
}

// Works for both tables because each row type has an id. The array is taken by reference, so its
// length is deduced and rows can be added without updating a count. The returned pointer refers to
// a row of a constant table with static lifetime, so it stays valid after the call; it is null
// when no id matches.
template <typename Recipe, size_t n>
const Recipe* findNamedRecipe (const Recipe (&table)[n], const PromptAnalysis& analysis)
{
    // Stops at the first row whose id is a term of the analysis. With "clean_sub" and "808_bass"
    // both present, clean_sub is returned, because the table order decides and not the order in
    // the prompt.
    for (const auto& recipe : table)
        if (analysis.hasTerm (recipe.id))
            return &recipe;
    return nullptr;
}

/** The writes of one recipe: suppressors first, then the FX-style reservation, then the schema. */
class RecipeWriter
{
public:
    // The inputs and the report are kept as references, so both must outlive the writer; the apply
    // functions meet this by using it as a local. A juce::ValueTree is a reference-counted handle,
    // so moving it in passes on the handle without duplicating the tree's contents.
    RecipeWriter (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                  const ParameterSchema& schema, PatchCompileReport& reportToFill)
        : in (inputs), report (reportToFill), approved (schema, context, std::move (state), reportToFill)
    {
    }

    /** Writes when the value is not negative. */
    void writeIfSet (const juce::String& id, float value)
    {
        // This is where "unchanged" takes effect: -1 is skipped, while 0 passes and is written. A
        // drive of 0 in clean_sub therefore resets the drive instead of keeping the earlier one.
        if (value >= 0.0f)
            writeRecipeParameter (id, value);
    }

    // The single path for recipe writes. The result true can also mean that a parameter was
    // deliberately left to the FX layer, so it is no proof that the value was written. The callers
    // in this class and in the apply functions ignore the result, so one refused parameter does
    // not stop the remaining writes of the row.
    bool writeRecipeParameter (const juce::String& id, float value)
    {
        // Gives the suppression step a way to write that goes straight to the approved writer.
        // Handing it writeRecipeParameter instead would send such a write back into the
        // suppression check and could recurse.
        const auto write = [this] (const juce::String& approvedId, float approvedValue)
        { return approved.writeApprovedParameterById (approvedId, approvedValue); };

        // Suppression is asked before the FX reservation and the normal write. Once it reports the
        // id as handled, its own result is returned and the recipe's value is dropped, so a named
        // recipe cannot bring back what the intent suppressed.
        if (const auto suppressed = suppressWriteByIntent (in.suppressors, id, write, report); isHandled (suppressed))
            return handledResult (suppressed);

        const auto& fx = in.recipe.fxPlan;
        // The reservation goes by id prefix. With any delay style other than "none", the DELAY_MIX
        // of 0.24 in trance_pluck is not written here and the call returns true. CHORUS_ ids are
        // held back only for "ensemble" and PHASER_ ids only for "phaser", so a recipe's chorus
        // mix still goes through when the style is "phaser". Without this step the recipe and the
        // styled effect would both set the same parameters.
        if ((fx.delayStyle != "none" && id.startsWith ("DELAY_")) || (fx.reverbStyle != "none" && id.startsWith ("REVERB_"))
            || (fx.modulationStyle == "ensemble" && id.startsWith ("CHORUS_"))
            || (fx.modulationStyle == "phaser" && id.startsWith ("PHASER_")))
            return true;   // the semantic FX layer writes the styled parameters

        return approved.writeApprovedParameterById (id, value);
    }

    /** The common head of both tables: slots (guarded on a run's first candidate), envelope and filter. */
    void writeBody (int osc1Slot, int osc2Slot, float attack, float decay, float sustain, float release, float cutoff,
                    float resonance, float drive, float envelopeAmount, int role)
    {
        // Only candidate 0 is restricted; later candidates use the slots of the row as they stand.
        // The parameters were passed by value, so replacing them here leaves the constant table
        // untouched.
        if (in.candidateIndex == 0)
        {
            // The first oscillator borrows the second one's slot if that is allowed, which keeps
            // part of the recipe's character, and otherwise takes 1. supersaw_lead (23, 2) becomes
            // (2, 2), and neuro_bass (10, 14) becomes (1, 1).
            if (! isFirstCandidateSlot (osc1Slot))
                osc1Slot = isFirstCandidateSlot (osc2Slot) ? osc2Slot : 1;
            // The second oscillator always falls back to 1 and does not borrow from the first:
            // acid_lead (7, 9) becomes (7, 1).
            if (! isFirstCandidateSlot (osc2Slot))
                osc2Slot = 1;
        }
        // The slot number itself is the parameter value, only cast to float, not a normalised
        // position. These two writes have no negative check, so a row needs a valid slot in both
        // places.
        writeRecipeParameter ("OSC1_WT_TABLE", (float) osc1Slot);
        writeRecipeParameter ("OSC2_WT_TABLE", (float) osc2Slot);

        writeIfSet ("ATTACK", attack);
        writeIfSet ("DECAY", decay);
        writeIfSet ("SUSTAIN", sustain);
        writeIfSet ("RELEASE", release);
        // Maps the 0..1 cutoff to 180..4980 for the bass role and to 520..6720 for the others. A
        // row value of 0.28 gives 0.28 * 4800 + 180 = 1524 for bass but 0.28 * 6200 + 520 = 2256
        // otherwise, so changing a row's role also moves its filter. The sign is tested before
        // scaling, because -1 would otherwise become a large negative cutoff.
        if (cutoff >= 0.0f)
            writeRecipeParameter ("FILTER1_CUTOFF", role == roleBass ? cutoff * 4800.0f + 180.0f : cutoff * 6200.0f + 520.0f);
        writeIfSet ("FILTER1_RESONANCE", resonance);
        writeIfSet ("FILTER1_DRIVE", drive);
        // Scaled to the range 0..6400: 0.05 becomes 320 and 0.48 becomes 3072. As with the cutoff,
        // the sign has to be checked on the row value and not on the scaled one.
        if (envelopeAmount >= 0.0f)
            writeRecipeParameter ("FILTER1_ENV_AMOUNT", envelopeAmount * 6400.0f);
    }

    // Turns a 0..1 amount into an FM depth. A negative amount leaves both the depth and the second
    // oscillator's fine tuning alone, so rows without FM do not disturb the tuning in the state.
    void writeFm (float amount)
    {
        if (amount < 0.0f)
            return;
        // The depth starts at 1.0 even for an amount of 0, so zero does not mean "no FM" here;
        // only a negative amount skips the write. 0.15 gives 1.39 and 0.45, the largest amount in
        // the tables, gives 2.17. The upper limit of 2.2 takes hold from an amount of about 0.46.
        writeRecipeParameter ("FM_DEPTH_A_B", std::clamp (amount * 2.6f + 1.0f, 0.0f, 2.2f));
        // Clears a fine-tune offset left in the state, so that the FM setting does not depend on
        // what the second oscillator was detuned to before.
        writeRecipeParameter ("OSC2_FINE", 0.0f);
    }

    // Writes the same value to both oscillators and skips both when it is negative. The suffix
    // comes without a leading underscore: "WARP_MODE" gives "OSC1_WARP_MODE" and "OSC2_WARP_MODE".
    // Each id passes suppression and the approved write separately, so one can be written while
    // the other is not.
    void writeBothOscillators (const char* suffix, float value)
    {
        writeIfSet (juce::String ("OSC1_") + suffix, value);
        writeIfSet (juce::String ("OSC2_") + suffix, value);
    }

    // Adds a line such as "Archetype recipe applied: acid_lead (variation 0)." to the report. It
    // says that the row was run through, not that every value landed: suppressed, reserved or
    // refused parameters do not change the text.
    void logApplied (const char* kind, const char* id)
    {
        report.appliedActions.add (juce::String (kind) + " recipe applied: " + id + " (variation " + juce::String (in.candidateIndex) + ").");
    }

private:
    const SoundDesignInputs& in;
    PatchCompileReport& report;
    ApprovedParameterWriter approved;
};
} // namespace

// Returns true as soon as a row matches, whatever becomes of its individual writes. It does not
// look at the instrument table, so when a prompt names both an archetype and an instrument, the
// caller's order of calls decides which values remain.
bool applyArchetypeRecipe (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                           const ParameterSchema& schema, PatchCompileReport& report)
{
    const auto* r = findNamedRecipe (archetypes, inputs.analysis);
    if (r == nullptr)
        return false;

    RecipeWriter w (context, std::move (state), inputs, schema, report);
    // For acid_303_bass on candidate 0 the slots 7 and 6 are both allowed and stay. Its cutoff of
    // 0.54 becomes 2772 if its role is the bass role, and its envelope amount of 0.48 becomes
    // 3072.
    w.writeBody (r->osc1Slot, r->osc2Slot, r->attack, r->decay, r->sustain, r->release, r->cutoff, r->resonance, r->drive,
                 r->envelopeAmount, r->role);
    w.writeIfSet ("SUB_LEVEL", r->subLevel);
    // Checked here rather than through writeIfSet because the value is scaled: the 0.1 of
    // acid_303_bass becomes a glide time of 18.
    if (r->glide >= 0.0f)
        w.writeRecipeParameter ("GLIDE_TIME", r->glide * 180.0f);
    w.writeFm (r->fmAmount);
    // The voice count uses 0 as its "unchanged" marker, unlike the float fields, so the test is
    // for more than zero. Passing the 0 to writeBothOscillators would write it, as only negative
    // values are skipped there.
    if (r->unisonVoices > 0)
        w.writeBothOscillators ("UNISON_VOICES", (float) r->unisonVoices);
    w.writeBothOscillators ("UNISON_DETUNE", r->unisonDetune);
    w.writeBothOscillators ("UNISON_SPREAD", r->unisonSpread);
    w.writeIfSet ("CHORUS_MIX", r->chorusMix);
    w.writeIfSet ("DELAY_MIX", r->delayMix);
    w.writeIfSet ("REVERB_MIX", r->reverbMix);
    w.writeIfSet ("NOISE_LEVEL", r->noiseLevel);
    w.writeIfSet ("DIST_MIX", r->distortionMix);
    // Mode 0 counts as set; only a negative mode falls through to the soft-sync branch.
    // acid_303_bass writes mode 7 with amount 0.18 to both oscillators. With neither field set,
    // warp mode and amount stay as the state has them.
    if (r->warpMode >= 0)
    {
        w.writeBothOscillators ("WARP_MODE", (float) r->warpMode);
        w.writeBothOscillators ("WARP_AMOUNT", r->warpAmount);
    }
    else if (r->softSyncWarpAmount >= 0.0f)
    {
        // The mode is fixed here because such a row supplies only the amount. Both are written
        // together so that the amount does not act on whatever mode was set before.
        w.writeBothOscillators ("WARP_MODE", 6.0f);
        w.writeBothOscillators ("WARP_AMOUNT", r->softSyncWarpAmount);
    }
    if (r->arpeggiator != 0)
        w.writeRecipeParameter ("ARP_ON", 1.0f);

    w.logApplied ("Archetype", r->id);
    return true;
}

// Follows the same path as the archetype version, with the same meaning of its result, but also
// resets the warp amounts. Unison, sub level, glide, noise, distortion and arpeggiator are not
// written, so an instrument keeps whatever the state holds for them.
bool applyInstrumentRecipe (IntentCompilerContext& context, juce::ValueTree state, const SoundDesignInputs& inputs,
                            const ParameterSchema& schema, PatchCompileReport& report)
{
    const auto* r = findNamedRecipe (instruments, inputs.analysis);
    if (r == nullptr)
        return false;

    RecipeWriter w (context, std::move (state), inputs, schema, report);
    w.writeBody (r->osc1Slot, r->osc2Slot, r->attack, r->decay, r->sustain, r->release, r->cutoff, r->resonance, r->drive,
                 r->envelopeAmount, r->role);
    // Instrument rows have no warp fields, so both amounts are set to zero instead of being left
    // alone: an earlier amount of 0.28 would otherwise carry over into the instrument. The warp
    // mode is not touched. These writes can still be suppressed like the others.
    w.writeRecipeParameter ("OSC1_WARP_AMOUNT", 0.0f);
    w.writeRecipeParameter ("OSC2_WARP_AMOUNT", 0.0f);
    w.writeIfSet ("CHORUS_MIX", r->chorusMix);
    w.writeIfSet ("REVERB_MIX", r->reverbMix);
    w.writeIfSet ("DELAY_MIX", r->delayMix);
    w.writeFm (r->fmAmount);

    w.logApplied ("Instrument", r->id);
    return true;
}

} // namespace orvane::intent
