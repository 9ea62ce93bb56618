/*
 * Registers the instrument-wide parameters (voices, macros, Delta oscillator, FM and sync), the
 * sample playback set of both oscillators and, per call, the grain set of one oscillator. Both
 * functions hand ids, display names, ranges and defaults to the add helpers, which write into the
 * caller's list; they keep no state of their own. The order of the calls is the order in which the
 * list receives the parameters. Many of these ids are spelled again in ListenedParameters.cpp, so
 * a rename here has to be repeated there.
 */
#include "ParameterLayout.h"

namespace orvane::params
{

void addGlobalParameters (ParameterList& list, const SharedChoiceLists& lists)
{
    // Globals
    addInt (list, "VOICES", "Voices", 1, 16, 8);
    addPlainFloat (list, "GLIDE_TIME", "Glide Time", 0.0f, 400.0f, 0.0f);
    addPlainFloat (list, "MASTER_LEVEL", "Master Level", -48.0f, 6.0f, -6.0f);
    // The names come from the caller's lists, so default 0 means whichever entry stands first
    // there; reordering a list changes the default.
    addChoice (list, "OVERSAMPLING", "Oversampling", lists.qualityChoices, 0);
    addChoice (list, "GLOBAL_WT_QUALITY", "Global WT Quality", lists.wtQualityModes, 0);
    addBool (list, "ADVANCED_VISUALIZATION", "Advanced Visualization", false);
    // The default is a zero-based index into the names, so 3 is Orrery. A name inserted before it
    // would shift the default to another entry.
    addChoice (list, "VISUALIZATION_MODE", "Visualization Mode",
               { "Classic", "Advanced", "Clockwork", "Orrery", "Alien Compass", "Hyper Core" }, 3);

    // Macros: the ids carry no underscore before the number.
    const auto macroRange = steppedRange (0.0f, 1.0f, 0.0f);

    // Gives MACRO1 to MACRO8, the ids the listener list builds with its own 1 to 8 loop; the two
    // bounds have to change together.
    for (int macro = 1; macro <= 8; ++macro)
        addFloat (list, numberedId ("MACRO", macro), "Macro " + juce::String (macro), macroRange, 0.0f);

    // Delta modulator oscillator
    addChoice (list, "DELTA_WAVE", "Delta Wave",
               { "Sine", "Triangle", "Saw", "Square", "Noise (White)", "Noise (Pink)" }, 0);
    // Read as a JUCE skew factor, 0.3 puts ratio 1 at ((1 - 0.25) / 31.75)^0.3, about 0.33 of the
    // travel; a linear range would put it near 0.02.
    addFloat (list, "DELTA_RATIO", "Delta Ratio", skewedRange (0.25f, 32.0f, 0.01f, 0.3f), 1.0f);
    addPlainFloat (list, "DELTA_FEEDBACK", "Delta Feedback", 0.0f, 1.0f, 0.0f);
    addPlainFloat (list, "DELTA_LEVEL", "Delta Level", 0.0f, 1.0f, 0.0f);
    addPlainFloat (list, "DELTA_AMOUNT", "Delta Mod Amount", 0.0f, 1.0f, 1.0f);

    // FM routing and oscillator sync
    addChoice (list, "FM_ALGO", "FM Algorithm",
               { "None", "A->B", "A->B->C", "A->(B+C)", "(A+B)->C", "Double Carrier", "Feedback Loop", "Custom" }, 0);
    // The four depths start at 0 and FM_ALGO at None, so the defaults ask for no FM.
    addPlainFloat (list, "FM_DEPTH_A_B", "FM Depth A->B", 0.0f, 4.0f, 0.0f);
    addPlainFloat (list, "FM_DEPTH_D_A", "FM Depth Delta->A", 0.0f, 4.0f, 0.0f);
    addPlainFloat (list, "FM_DEPTH_D_B", "FM Depth Delta->B", 0.0f, 4.0f, 0.0f);
    addPlainFloat (list, "FM_DEPTH_B_A", "FM Depth B->A", 0.0f, 4.0f, 0.0f);
    addChoice (list, "SYNC_MODE", "Sync Mode", { "Off", "Legacy", "Hard", "Soft", "Windowed" }, 0);
    // Starts at the top of its range while SYNC_MODE starts at Off, so picking a mode is enough to
    // ask for full sync.
    addPlainFloat (list, "SYNC_AMOUNT", "Sync Amount", 0.0f, 1.0f, 1.0f);

    // Sample playback: all of oscillator 1, then all of oscillator 2.
    const auto unitRange = steppedRange (0.0f, 1.0f, 0.0f);
    const auto crossfadeRange = steppedRange (0.0f, 200.0f, 0.0f);
    const auto gainRange = steppedRange (0.0f, 2.0f, 0.0f);

    for (int osc = 1; osc <= 2; ++osc)
    {
        // The suffix brings its own underscore: oscillator 1 with _SAMPLE_START gives
        // OSC1_SAMPLE_START.
        const auto id = [osc] (const char* suffix) { return numberedId ("OSC", osc, suffix); };
        // The number is made a juce::String first, because adding a plain int to the literal would
        // move a pointer instead of joining text.
        const auto name = [osc] (const char* suffix) { return "Osc" + juce::String (osc) + " Sample " + suffix; };

        addChoice (list, id ("_SAMPLE_MODE"), name ("Mode"), lists.sampleModes, 1);
        addFloat (list, id ("_SAMPLE_START"), name ("Start"), unitRange, 0.0f);
        addFloat (list, id ("_SAMPLE_END"), name ("End"), unitRange, 1.0f);
        addFloat (list, id ("_SAMPLE_LOOP_START"), name ("Loop Start"), unitRange, 0.0f);
        addFloat (list, id ("_SAMPLE_LOOP_END"), name ("Loop End"), unitRange, 1.0f);
        addFloat (list, id ("_SAMPLE_LOOP_XFADE_MS"), name ("Loop XFade"), crossfadeRange, 5.0f);
        // The bounds are the MIDI note numbers, and 60 is middle C.
        addInt (list, id ("_SAMPLE_ROOT_NOTE"), name ("Root Note"), 0, 127, 60);
        addBool (list, id ("_SAMPLE_REVERSE"), name ("Reverse"), false);
        addFloat (list, id ("_SAMPLE_START_RANDOM"), name ("Start Random"), unitRange, 0.0f);
        addFloat (list, id ("_SAMPLE_GAIN"), name ("Gain"), gainRange, 1.0f);
    }
}

void addOscillatorGrainParameters (ParameterList& list, int oscillatorNumber)
{
    // Checked in debug builds only. The listener list covers grain ids for oscillators 1 and 2, so
    // any other number would register parameters it does not know.
    jassert (oscillatorNumber == 1 || oscillatorNumber == 2);

    const auto id = [oscillatorNumber] (const char* suffix) { return numberedId ("OSC", oscillatorNumber, suffix); };
    const auto name = [oscillatorNumber] (const char* suffix)
    {
        return "Osc" + juce::String (oscillatorNumber) + " Grain " + suffix;
    };

    const auto unitRange = steppedRange (0.0f, 1.0f, 0.0f);

    addBool (list, id ("_GRAINFIELD_ENABLE"), name ("Enable"), false);
    addFloat (list, id ("_GRAIN_POSITION"), name ("Position"), unitRange, 0.5f);
    addFloat (list, id ("_GRAIN_SCAN_RATE"), name ("Scan Rate"), steppedRange (-4.0f, 4.0f, 0.001f), 0.0f);
    // The centre argument and the default are the same 90, far below the arithmetic middle of
    // 252.5; change them together to keep the default at the centre. Density pairs 12 with 12 in
    // the same way.
    addFloat (list, id ("_GRAIN_SIZE_MS"), name ("Size"), centredRange (5.0f, 500.0f, 0.01f, 90.0f), 90.0f);
    addFloat (list, id ("_GRAIN_DENSITY"), name ("Density"), centredRange (0.25f, 120.0f, 0.01f, 12.0f), 12.0f);
    addFloat (list, id ("_GRAIN_SPRAY"), name ("Spray"), unitRange, 0.08f);
    addPlainFloat (list, id ("_GRAIN_PITCH_SPREAD"), name ("Pitch Spread"), 0.0f, 24.0f, 0.0f);
    addFloat (list, id ("_GRAIN_COHERENCE"), name ("Coherence"), unitRange, 0.72f);
    addFloat (list, id ("_GRAIN_STEREO_FIELD"), name ("Stereo Field"), unitRange, 0.55f);
    addFloat (list, id ("_GRAIN_ANCHOR"), name ("Anchor"), unitRange, 0.0f);
    addFloat (list, id ("_GRAIN_SEED"), name ("Seed"), unitRange, 0.5f);
    addChoice (list, id ("_GRAIN_DIRECTION"), name ("Direction"), { "Forward", "Reverse", "Alternating", "Random" }, 0);
    addChoice (list, id ("_GRAIN_WINDOW"), name ("Window"), { "Hann", "Blackman-Harris", "Tukey" }, 0);
    addBool (list, id ("_GRAIN_FREEZE"), name ("Freeze"), false);
}

} // namespace orvane::params
