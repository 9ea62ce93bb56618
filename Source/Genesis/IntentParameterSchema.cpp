/*
 * Builds the list of parameters approved for Genesis, each with its bounds, default, kind and
 * description, and looks rows up by id. Most rows are written out one by one through a local
 * helper that turns a kind into two flags, while modulation slots 1 to 16 are generated in loops
 * from one shared pattern. Rows keep the order in which they were added, and a lookup scans from
 * the front. The numbers are plain values in each parameter's own units, not normalised ones.
 */
#include "IntentParameterSchema.h"

namespace orvane::intent
{

// Appends without checking anything. A repeated id would be stored, but find would keep returning
// the earlier row. The three floats are minimum, maximum, default in that order, and swapping them
// still compiles.
void ParameterSchema::add (const juce::String& id, float minValue, float maxValue, float defaultValue, bool isDiscrete,
                           bool isToggle, const juce::String& description)
{
    // The braces fill the spec by position, so this order must follow the order of its fields.
    specs.push_back ({ id, minValue, maxValue, defaultValue, isDiscrete, isToggle, description });
}

std::optional<IntentParameterSpec> ParameterSchema::find (const juce::String& id) const
{
    // Outer spaces are dropped but case counts: " OSC1_LEVEL " is found and "osc1_level" is not,
    // unlike the catalogue's lookups, which ignore case.
    const auto wanted = id.trim();
    for (const auto& spec : specs)
        if (spec.id == wanted)
            return spec;
    return std::nullopt;
}

namespace
{
// Names the kind in one word so that a row need not carry two bare booleans, and so that a row
// cannot be both discrete and a toggle.
enum Kind { real, whole, toggle };

void add (ParameterSchema& schema, const char* id, float minValue, float maxValue, float defaultValue, Kind kind,
          const char* description)
{
    // real sets neither flag. A toggle sets just its own, so code looking for stepped values has
    // to test both flags.
    schema.add (id, minValue, maxValue, defaultValue, kind == whole, kind == toggle, description);
}

// Adds the three rows of one modulation slot; slot 3 gives MOD3_SRC, MOD3_DST and MOD3_DEPTH. The
// slot number is not checked, and calling this twice with the same one would store duplicate ids.
void addRouteSlot (ParameterSchema& schema, int slot, const char* sourceText, const char* destinationText, const char* depthText)
{
    const auto prefix = "MOD" + juce::String (slot);
    // Source and destination are discrete selectors starting at 0, whereas depth is continuous and
    // signed, so a route can also act in the inverse direction.
    schema.add (prefix + "_SRC", 0.0f, 25.0f, 0.0f, true, false, sourceText);
    schema.add (prefix + "_DST", 0.0f, 246.0f, 0.0f, true, false, destinationText);
    schema.add (prefix + "_DEPTH", -1.0f, 1.0f, 0.0f, false, false, depthText);
}
} // namespace

// Differs from the semantic family in its descriptions alone. Bounds and defaults come from
// addRouteSlot, so a change there reaches both families.
void addModRouteFamily (ParameterSchema& schema, int slot)
{
    addRouteSlot (schema, slot, "R3.2 P0 modulation route source.", "R3.2 P0 modulation route destination.",
                  "R3.2 P0 modulation route depth.");
}

void addSemanticRouteFamily (ParameterSchema& schema, int slot)
{
    addRouteSlot (schema, slot, "Genesis semantic performance route source.", "Genesis semantic performance route destination.",
                  "Genesis semantic performance route depth.");
}

// Each call builds a new list and returns it by value, so a caller that looks up many ids does
// better to keep one.
ParameterSchema buildIntentParameterSchema()
{
    ParameterSchema schema;
    // The shortest envelope times are 0.0005 s, half a millisecond, rather than zero.
    add (schema, "ATTACK", 0.0005f, 4.0f, 0.005f, real, "Amp envelope attack seconds.");
    add (schema, "DECAY", 0.0005f, 4.0f, 0.1f, real, "Amp envelope decay seconds.");
    add (schema, "SUSTAIN", 0.0f, 1.0f, 1.0f, real, "Amp envelope sustain level.");
    add (schema, "RELEASE", 0.0005f, 4.0f, 0.05f, real, "Amp envelope release seconds.");
    // The default equals the maximum, so a low-pass filter starts at its highest cutoff and a
    // sound darkens as the value comes down.
    add (schema, "FILTER1_CUTOFF", 20.0f, 20000.0f, 20000.0f, real, "Primary filter cutoff in Hz.");
    add (schema, "FILTER1_RESONANCE", 0.0f, 1.0f, 0.0f, real, "Primary filter resonance.");
    add (schema, "FILTER1_DRIVE", 0.0f, 1.0f, 0.0f, real, "Primary filter drive.");
    // Signed around 0, so the envelope can push the cutoff either way and the default leaves it
    // unmoved.
    add (schema, "FILTER1_ENV_AMOUNT", -10000.0f, 10000.0f, 0.0f, real, "Primary filter envelope amount.");
    // The span 0 to 12 covers the thirteen tokens of filterCoreModelToken, where the default 1
    // reads "lp12". Adding a filter model means extending both.
    add (schema, "FILTER1_TYPE", 0.0f, 12.0f, 1.0f, whole, "Primary filter type selector.");
    // These bounds apply whatever the filter type is. That type 8, morph, has no Character
    // selection cannot be expressed in a row and has to be handled by the code that uses it.
    add (schema, "FILTER1_CHARACTER", 0.0f, 3.0f, 0.0f, whole, "Primary filter Character selector.");
    add (schema, "FILTER2_TYPE", 0.0f, 12.0f, 1.0f, whole, "Secondary filter type selector.");
    // One parameter serves as a cutoff or as the carrier of a linked offset, so the bounds are
    // those of the stored native value, not of an offset in semitones.
    add (schema, "FILTER2_CUTOFF", 20.0f, 20000.0f, 20000.0f, real, "Secondary filter cutoff/native linked offset carrier.");
    add (schema, "FILTER2_RESONANCE", 0.0f, 1.0f, 0.0f, real, "Secondary filter resonance.");
    add (schema, "FILTER2_ENV_AMOUNT", -10000.0f, 10000.0f, 0.0f, real, "Secondary filter envelope amount.");
    add (schema, "FILTER2_DRIVE", 0.0f, 1.0f, 0.0f, real, "Secondary filter drive.");
    add (schema, "FILTER2_CHARACTER", 0.0f, 3.0f, 0.0f, whole, "Secondary filter Character selector.");
    add (schema, "FILTER_LINK", 0.0f, 1.0f, 0.0f, toggle, "Dual-filter Link switch.");
    // Declared whole although it has just two values: it chooses between two routings and is not
    // an on/off switch, so its toggle flag stays false.
    add (schema, "FILTER_ROUTING", 0.0f, 1.0f, 0.0f, whole, "Dual-filter routing (0 serial, 1 parallel).");
    // What the number means depends on FILTER_ROUTING: the serial amount at 0, the balance between
    // the branches at 1. Changing the routing thus gives the same stored value another effect.
    add (schema, "FILTER_BALANCE", 0.0f, 1.0f, 0.5f, real, "Dual-filter serial amount / parallel branch balance.");
    add (schema, "KEYTRACK", 0.0f, 2.0f, 1.0f, real, "FILTER CORE keytrack multiplier.");
    // The maximum of 1 is what limits the choice to the two approved engines; raising it would
    // bring further engine numbers into range.
    add (schema, "OSC1_ENGINE_TYPE", 0.0f, 1.0f, 1.0f, whole,
         "Oscillator 1 engine (0=Virtual Analog, 1=Wavetable; Sample is not approved).");
    add (schema, "OSC2_ENGINE_TYPE", 0.0f, 1.0f, 1.0f, whole,
         "Oscillator 2 engine (0=Virtual Analog, 1=Wavetable; Sample is not approved).");
    add (schema, "OSC1_WAVE", 0.0f, 3.0f, 0.0f, whole, "Oscillator 1 VA wave (0=Saw, 1=Square, 2=Sine, 3=Triangle).");
    add (schema, "OSC2_WAVE", 0.0f, 3.0f, 0.0f, whole, "Oscillator 2 VA wave (0=Saw, 1=Square, 2=Sine, 3=Triangle).");
    // The limits stop short of 0 and 1, where a pulse wave would flatten into a constant level.
    add (schema, "OSC1_PW", 0.05f, 0.95f, 0.5f, real, "Oscillator 1 VA pulse width.");
    add (schema, "OSC2_PW", 0.05f, 0.95f, 0.5f, real, "Oscillator 2 VA pulse width.");
    add (schema, "OSC1_UNISON_BLEND", 0.0f, 1.0f, 0.0f, real, "Oscillator 1 unison center/side blend.");
    add (schema, "OSC2_UNISON_BLEND", 0.0f, 1.0f, 0.0f, real, "Oscillator 2 unison center/side blend.");
    add (schema, "OSC1_UNISON_PHASE_RAND", 0.0f, 1.0f, 0.0f, real, "Oscillator 1 unison phase randomness.");
    add (schema, "OSC2_UNISON_PHASE_RAND", 0.0f, 1.0f, 0.0f, real, "Oscillator 2 unison phase randomness.");
    add (schema, "OSC1_UNISON_DRIFT", 0.0f, 1.0f, 0.0f, real, "Oscillator 1 analog unison drift.");
    add (schema, "OSC2_UNISON_DRIFT", 0.0f, 1.0f, 0.0f, real, "Oscillator 2 analog unison drift.");
    add (schema, "OSC1_WT_POSITION", 0.0f, 1.0f, 0.5f, real, "Oscillator 1 wavetable position.");
    add (schema, "OSC1_LEVEL", 0.0f, 1.0f, 1.0f, real, "Oscillator 1 level.");
    // One voice means no unison, so the count starts at 1 and not 0. The row permits up to 16,
    // while the catalogue lists generated unison beyond one voice as a capability of its own,
    // advanced_unison.
    add (schema, "OSC1_UNISON_VOICES", 1.0f, 16.0f, 1.0f, whole, "Oscillator 1 unison voice count.");
    add (schema, "OSC1_UNISON_DETUNE", 0.0f, 1.0f, 0.2f, real, "Oscillator 1 unison detune.");
    add (schema, "OSC1_UNISON_SPREAD", 0.0f, 1.0f, 0.5f, real, "Oscillator 1 unison stereo spread.");
    add (schema, "OSC1_WARP_AMOUNT", -1.0f, 1.0f, 0.0f, real, "Oscillator 1 warp amount.");
    add (schema, "OSC1_MUTATE_AMOUNT", 0.0f, 1.0f, 0.0f, real, "Oscillator 1 mutation amount.");
    add (schema, "VOICES", 1.0f, 16.0f, 8.0f, whole, "Global voice count.");
    add (schema, "GLIDE_TIME", 0.0f, 400.0f, 0.0f, real, "Global glide time in ms.");
    add (schema, "DIST_DRIVE", 0.0f, 36.0f, 0.0f, real, "Distortion drive in dB/native units.");
    // The effect wet mixes in this schema default to 0, so raising the drive is not heard until
    // DIST_MIX is raised too. The same pairing applies to delay, reverb, phaser and chorus.
    add (schema, "DIST_MIX", 0.0f, 1.0f, 0.0f, real, "Distortion wet mix.");
    add (schema, "DELAY_MIX", 0.0f, 1.0f, 0.0f, real, "Delay wet mix.");
    // Kept below 1 so that repeats die away: at 0.99 each pass still loses one percent, while at 1
    // they would go on at full level. PHASER_FEEDBACK stops at 0.95.
    add (schema, "DELAY_FEEDBACK", 0.0f, 0.99f, 0.25f, real, "Delay feedback.");
    add (schema, "DELAY_SPREAD", 0.0f, 1.0f, 0.0f, real, "Delay stereo spread.");
    add (schema, "REVERB_MIX", 0.0f, 1.0f, 0.0f, real, "Reverb wet mix.");
    add (schema, "REVERB_SIZE", 0.0f, 1.0f, 0.5f, real, "Reverb size.");
    add (schema, "REVERB_WIDTH", 0.0f, 1.0f, 1.0f, real, "Reverb stereo width.");
    add (schema, "FM_ALGO", 0.0f, 7.0f, 0.0f, whole, "FM algorithm selector.");
    add (schema, "DIST_ALGO", 0.0f, 6.0f, 0.0f, whole, "Distortion algorithm selector.");
    add (schema, "DIST_TONE", 0.0f, 1.0f, 0.5f, real, "Distortion tone.");
    // Continuous, so a depth such as 6.5 is legal. The default is the top of the range, and lower
    // values reduce the resolution.
    add (schema, "DIST_BITDEPTH", 4.0f, 16.0f, 16.0f, real, "Distortion bit depth.");
    add (schema, "DIST_RATEREDUCE", 0.0f, 1.0f, 0.0f, real, "Distortion rate reduction.");
    add (schema, "DIST_DOWNSAMPLE", 0.0f, 1.0f, 0.0f, real, "Distortion downsample amount.");
    // Free time in milliseconds and the tempo division are separate rows, with DELAY_SYNC as the
    // switch between them. A plan that writes one should set the switch to match.
    add (schema, "DELAY_TIME", 1.0f, 2000.0f, 250.0f, real, "Delay time in ms.");
    add (schema, "DELAY_RATE_SYNC", 0.0f, 15.0f, 5.0f, whole, "Delay tempo division selector.");
    add (schema, "DELAY_SYNC", 0.0f, 1.0f, 0.0f, toggle, "Delay tempo-sync on/off.");
    add (schema, "DELAY_PING_PONG", 0.0f, 1.0f, 0.0f, toggle, "Delay ping-pong on/off.");
    add (schema, "DELAY_TONE", 0.0f, 1.0f, 0.5f, real, "Delay tone.");
    add (schema, "DELAY_MOD_RATE", 0.01f, 10.0f, 0.5f, real, "Delay modulation rate.");
    add (schema, "DELAY_MOD_DEPTH", 0.0f, 1.0f, 0.0f, real, "Delay modulation depth.");
    add (schema, "DELAY_RHYTHM", 0.0f, 1.0f, 0.0f, real, "Delay rhythm macro.");
    add (schema, "DELAY_CHARACTER", 0.0f, 1.0f, 0.0f, real, "Delay character macro.");
    add (schema, "REVERB_ALGORITHM", 0.0f, 3.0f, 0.0f, whole, "Reverb algorithm selector.");
    add (schema, "REVERB_TONE", 0.0f, 1.0f, 0.5f, real, "Reverb tone.");
    add (schema, "REVERB_LOW_DECAY", 0.0f, 1.0f, 0.5f, real, "Reverb low decay.");
    add (schema, "REVERB_CHARACTER", 0.0f, 1.0f, 0.0f, real, "Reverb character.");
    add (schema, "REVERB_FREEZE", 0.0f, 1.0f, 0.0f, toggle, "Reverb freeze hold.");
    add (schema, "REVERB_DUCKING", 0.0f, 1.0f, 0.0f, real, "Reverb ducking.");
    add (schema, "REVERB_PRE_DELAY", 0.0f, 250.0f, 0.0f, real, "Reverb pre-delay in ms.");
    add (schema, "REVERB_BYPASS", 0.0f, 1.0f, 0.0f, toggle, "Reverb bypass.");
    add (schema, "PHASER_RATE", 0.01f, 20.0f, 1.0f, real, "Phaser rate.");
    add (schema, "PHASER_DEPTH", 0.0f, 1.0f, 0.5f, real, "Phaser depth.");
    add (schema, "PHASER_FEEDBACK", 0.0f, 0.95f, 0.0f, real, "Phaser feedback.");
    add (schema, "PHASER_CENTRE_FREQ", 20.0f, 20000.0f, 1000.0f, real, "Phaser centre frequency.");
    add (schema, "PHASER_MIX", 0.0f, 1.0f, 0.0f, real, "Phaser wet mix.");
    // The tempo division selectors share the span 0 to 15 but not the default: 6 for the LFOs, 5
    // for the delay and 12 for the arpeggiator.
    add (schema, "LFO1_RATE_SYNC", 0.0f, 15.0f, 6.0f, whole, "LFO1 tempo division selector.");
    add (schema, "LFO2_RATE_SYNC", 0.0f, 15.0f, 6.0f, whole, "LFO2 tempo division selector.");
    add (schema, "LFO2_ENVELOPE", 0.0f, 1.0f, 0.0f, toggle, "LFO2 one-shot envelope mode.");
    add (schema, "LFO3_SHAPE", 0.0f, 5.0f, 0.0f, whole, "LFO3 shape (0=Sine..5).");
    add (schema, "LFO3_RATE", 0.01f, 30.0f, 0.5f, real, "LFO3 free-run rate (Hz).");
    add (schema, "LFO3_SYNC", 0.0f, 1.0f, 0.0f, toggle, "LFO3 tempo-sync on/off.");
    add (schema, "LFO3_RATE_SYNC", 0.0f, 15.0f, 6.0f, whole, "LFO3 tempo division selector.");
    add (schema, "LFO3_BIPOLAR", 0.0f, 1.0f, 0.0f, toggle, "LFO3 bipolar on/off.");
    add (schema, "LFO3_ENVELOPE", 0.0f, 1.0f, 0.0f, toggle, "LFO3 one-shot envelope mode.");
    add (schema, "LFO4_SHAPE", 0.0f, 5.0f, 0.0f, whole, "LFO4 shape (0=Sine..5).");
    add (schema, "LFO4_RATE", 0.01f, 30.0f, 0.5f, real, "LFO4 free-run rate (Hz).");
    add (schema, "LFO4_SYNC", 0.0f, 1.0f, 0.0f, toggle, "LFO4 tempo-sync on/off.");
    add (schema, "LFO4_RATE_SYNC", 0.0f, 15.0f, 6.0f, whole, "LFO4 tempo division selector.");
    add (schema, "LFO4_BIPOLAR", 0.0f, 1.0f, 0.0f, toggle, "LFO4 bipolar on/off.");
    add (schema, "LFO4_ENVELOPE", 0.0f, 1.0f, 0.0f, toggle, "LFO4 one-shot envelope mode.");
    // Eight slots of three rows each add 24 rows, MOD1_SRC to MOD8_DEPTH.
    for (int slot = 1; slot <= 8; ++slot)
        addModRouteFamily (schema, slot);
    // Continues directly after slot 8. If the two loops overlapped, the repeated ids would be
    // stored twice and the lookup would return the rows of the first loop.
    for (int slot = 9; slot <= 16; ++slot)
        addSemanticRouteFamily (schema, slot);
    add (schema, "OSC2_LEVEL", 0.0f, 1.0f, 1.0f, real, "Oscillator 2 level.");
    add (schema, "OSC2_WT_POSITION", 0.0f, 1.0f, 0.5f, real, "Oscillator 2 wavetable position.");
    add (schema, "OSC2_WARP_AMOUNT", -1.0f, 1.0f, 0.0f, real, "Oscillator 2 warp amount.");
    add (schema, "OSC2_MUTATE_AMOUNT", 0.0f, 1.0f, 0.0f, real, "Oscillator 2 mutation amount.");
    add (schema, "OSC2_UNISON_VOICES", 1.0f, 16.0f, 1.0f, whole, "Oscillator 2 unison voice count.");
    add (schema, "OSC2_UNISON_DETUNE", 0.0f, 1.0f, 0.2f, real, "Oscillator 2 unison detune.");
    add (schema, "OSC2_UNISON_SPREAD", 0.0f, 1.0f, 0.5f, real, "Oscillator 2 unison stereo spread.");
    // Not a whole-number row, so 0.5 semitones is legal and is not rounded. OSC2_FINE adds up to
    // 100 cents, one more semitone, in either direction.
    add (schema, "OSC2_SEMITONE", -48.0f, 48.0f, 0.0f, real, "Oscillator 2 pitch in semitones.");
    // The default is 7 cents, not 0: oscillator 2 starts slightly sharp. Code that wants both
    // oscillators in exact tune has to write 0 here.
    add (schema, "OSC2_FINE", -100.0f, 100.0f, 7.0f, real, "Oscillator 2 fine tune in cents.");
    add (schema, "SUB_LEVEL", 0.0f, 1.0f, 0.0f, real, "Sub oscillator level.");
    add (schema, "NOISE_LEVEL", 0.0f, 1.0f, 0.0f, real, "Noise level.");
    add (schema, "CHORUS_MIX", 0.0f, 1.0f, 0.0f, real, "Chorus wet mix.");
    add (schema, "CHORUS_RATE", 0.01f, 20.0f, 0.5f, real, "Chorus rate in Hz.");
    add (schema, "CHORUS_DEPTH", 0.0f, 1.0f, 0.35f, real, "Chorus depth.");
    // Stays in the list so that the id is still found, but writing it changes no sound;
    // FM_DEPTH_A_B below is the one that does.
    add (schema, "FM_AMOUNT", -1.0f, 1.0f, 0.0f, real, "Legacy FM amount (inert; kept approved).");
    add (schema, "FM_DEPTH_A_B", 0.0f, 4.0f, 0.0f, real, "Osc A->B FM/PM depth (the real FM knob).");
    // Mode 0 is Off and is also the default, so OSC1_WARP_AMOUNT needs a mode other than 0 to have
    // an effect.
    add (schema, "OSC1_WARP_MODE", 0.0f, 7.0f, 0.0f, whole, "Osc1 warp mode (0=Off..7).");
    add (schema, "OSC2_WARP_MODE", 0.0f, 7.0f, 0.0f, whole, "Osc2 warp mode (0=Off..7).");
    add (schema, "OSC1_UNISON_MODE", 0.0f, 6.0f, 0.0f, whole, "Osc1 unison topology (0..6).");
    add (schema, "OSC2_UNISON_MODE", 0.0f, 6.0f, 0.0f, whole, "Osc2 unison topology (0..6).");
    add (schema, "LFO1_SHAPE", 0.0f, 5.0f, 0.0f, whole, "LFO1 shape (0=Sine..5).");
    add (schema, "LFO1_RATE", 0.01f, 30.0f, 0.5f, real, "LFO1 free-run rate (Hz).");
    add (schema, "LFO1_SYNC", 0.0f, 1.0f, 0.0f, toggle, "LFO1 tempo-sync on/off.");
    add (schema, "LFO1_BIPOLAR", 0.0f, 1.0f, 0.0f, toggle, "LFO1 bipolar on/off.");
    add (schema, "LFO2_SHAPE", 0.0f, 5.0f, 0.0f, whole, "LFO2 shape (0=Sine..5).");
    add (schema, "LFO2_RATE", 0.01f, 30.0f, 0.5f, real, "LFO2 free-run rate (Hz).");
    add (schema, "LFO2_SYNC", 0.0f, 1.0f, 0.0f, toggle, "LFO2 tempo-sync on/off.");
    add (schema, "LFO2_BIPOLAR", 0.0f, 1.0f, 0.0f, toggle, "LFO2 bipolar on/off.");
    // Written out instead of going through addRouteSlot because the destination ends at 12, not
    // 246. Slots 17 to 29 have no rows, so looking up MOD17_SRC finds nothing.
    add (schema, "MOD30_SRC", 0.0f, 25.0f, 0.0f, whole, "Intent LFO route 1 source.");
    add (schema, "MOD30_DST", 0.0f, 12.0f, 0.0f, whole, "Intent LFO route 1 destination.");
    add (schema, "MOD30_DEPTH", -1.0f, 1.0f, 0.0f, real, "Intent LFO route 1 depth.");
    add (schema, "MOD31_SRC", 0.0f, 25.0f, 0.0f, whole, "Intent LFO route 2 source.");
    add (schema, "MOD31_DST", 0.0f, 12.0f, 0.0f, whole, "Intent LFO route 2 destination.");
    add (schema, "MOD31_DEPTH", -1.0f, 1.0f, 0.0f, real, "Intent LFO route 2 depth.");
    add (schema, "MOD32_SRC", 0.0f, 25.0f, 0.0f, whole, "Intent LFO route 3 source.");
    add (schema, "MOD32_DST", 0.0f, 12.0f, 0.0f, whole, "Intent LFO route 3 destination.");
    add (schema, "MOD32_DEPTH", -1.0f, 1.0f, 0.0f, real, "Intent LFO route 3 depth.");
    // The default is 3, so resetting this row to 0 would select a different display mode.
    add (schema, "VISUALIZATION_MODE", 0.0f, 5.0f, 3.0f, whole, "Oscillator visualizer mode (3=Orrery).");
    add (schema, "LFO1_ENVELOPE", 0.0f, 1.0f, 0.0f, toggle, "LFO1 one-shot envelope mode.");
    add (schema, "ARP_ON", 0.0f, 1.0f, 0.0f, toggle, "Arpeggiator on/off.");
    add (schema, "ARP_MODE", 0.0f, 3.0f, 0.0f, whole, "Arp mode (0 Up,1 Down,2 Up/Down,3 Random).");
    // Selector 12 is a 1/16 step, so an arpeggiator that is merely switched on runs in sixteenths.
    add (schema, "ARP_RATE_SYNC", 0.0f, 15.0f, 12.0f, whole, "Arp rate division (12=1/16).");
    add (schema, "ARP_OCTAVES", 1.0f, 4.0f, 1.0f, whole, "Arp octave range.");
    // The minimum of 0.01 keeps a gate from having zero length.
    add (schema, "ARP_GATE", 0.01f, 1.0f, 0.5f, real, "Arp gate length.");
    // Slots count from 1, so 0 is out of range and a zero-based table index needs 1 added: index 0
    // is slot 1, Basic, and index 33 is slot 34.
    add (schema, "OSC1_WT_TABLE", 1.0f, 34.0f, 1.0f, whole, "Osc1 wavetable slot (1=Basic..34, factory).");
    add (schema, "OSC2_WT_TABLE", 1.0f, 34.0f, 1.0f, whole, "Osc2 wavetable slot (1=Basic..34, factory).");
    return schema;
}

} // namespace orvane::intent
