/*
 * Converts parameter values to display text and typed text back to values. The global formatters
 * each take a value already in a known scale, and most build their number with formatNumberText.
 * The namespaced part works in two steps: unitOfParameter derives a ValueUnit from the id, or from
 * the range when no id rule fits, and that unit then drives valueToText and textToValue. Those two
 * mirror each other, so a change to a unit's scaling or suffix in one needs the matching change in
 * the other. There is no mutable shared state, just constant tables and name lists.
 */
#include "ParameterValueText.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{
constexpr float zeroMagnitude = 0.0005f;

float clamp01 (float x) noexcept
{
    return juce::jlimit (0.0f, 1.0f, x);
}
} // namespace

//==============================================================================
juce::String formatNumberText (double x, int decimals)
{
    std::ostringstream stream;
    // A new stream takes the global C++ locale, which may write a decimal comma or group digits.
    // The classic locale keeps the point that readNumber expects.
    stream.imbue (std::locale::classic());

    if (decimals > 0)
        stream << std::fixed << std::setprecision (decimals);

    stream << x;
    return juce::String (stream.str());
}

bool isNearWholeNumber (float x) noexcept
{
    return std::abs (x - std::round (x)) < 0.005f;
}

juce::String formatSignedValue (float value, int decimals)
{
    // Setting tiny values to exactly 0 removes their sign too, so -0.0003 does not come out with a
    // minus.
    if (std::abs (value) < zeroMagnitude)
        value = 0.0f;

    // Adds just the plus; a minus already comes with the number.
    return (value > 0.0f ? "+" : "") + formatNumberText (value, decimals);
}

juce::String formatNormalisedPercent (float value)
{
    value = clamp01 (value);

    if (std::abs (value) < zeroMagnitude)
        value = 0.0f;

    return formatNumberText (value * 100.0f, 0) + "%";
}

juce::String formatPercentValue (float value, int decimals)
{
    // The limit applies to the fraction, before scaling. 0.0004 becomes 0 here; scaled first it
    // would be 0.04, which is above formatSignedValue's own limit and would get a plus.
    if (std::abs (value) < zeroMagnitude)
        value = 0.0f;

    return formatSignedValue (value * 100.0f, decimals) + "%";
}

juce::String formatDecibels (float decibels)
{
    // Wider than the limit in formatSignedValue: -0.003 would pass that one and show as a small
    // negative number.
    if (std::abs (decibels) < 0.005f)
        return "0 dB";

    return formatSignedValue (decibels, isNearWholeNumber (decibels) ? 0 : 1) + " dB";
}

juce::String formatFrequencyValue (float hertz, bool isSigned)
{
    // The unit is chosen by magnitude and the sign added at the end, so -1500 gives "-1.5 kHz".
    const auto a = std::abs (hertz);

    if (isSigned && a < zeroMagnitude)
        return "0 Hz";

    juce::String magnitude;

    if (a >= 1000.0f)
    {
        const auto k = a / 1000.0f;
        magnitude = formatNumberText (k, isNearWholeNumber (k) ? 0 : 1) + " kHz";
    }
    else
    {
        magnitude = formatNumberText (a, isNearWholeNumber (a) ? 0 : 1) + " Hz";
    }

    // Values near zero have already returned in the signed case, so what is not positive here is
    // negative.
    if (isSigned)
        return (hertz > 0.0f ? "+" : "-") + magnitude;

    return (hertz < 0.0f && a >= zeroMagnitude ? "-" : "") + magnitude;
}

juce::String formatQValue (float q)
{
    return "Q " + formatNumberText (q, isNearWholeNumber (q) ? 0 : 2);
}

juce::String formatMilliseconds (float milliseconds)
{
    if (std::abs (milliseconds) < 0.005f)
        milliseconds = 0.0f;

    return formatNumberText (milliseconds, isNearWholeNumber (milliseconds) ? 0 : 1) + " ms";
}

juce::String formatMidiNoteName (int noteNumber)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The limit also protects the lookup: a negative n would make n % 12 negative and index before
    // the array.
    const auto n = juce::jlimit (0, 127, noteNumber);
    // Twelve notes to an octave, with note 0 in octave -1: 127 gives names[7] and 127 / 12 - 1 =
    // 9, so "G9". noteFromText does the inverse.
    return juce::String (names[n % 12]) + juce::String (n / 12 - 1);
}

juce::String formatFilterBalance (float value)
{
    const auto v = clamp01 (value);

    // The percentages below measure distance from the middle, not a share: 0.3 gives (1 - 0.6) *
    // 100, "F1 40%", and 0.7 gives "F2 40%". Values within 0.005 of the middle, about 1% on that
    // scale, read as centred.
    if (std::abs (v - 0.5f) <= 0.005f)
        return "Center";

    if (v < 0.5f)
        return "F1 " + juce::String (juce::roundToInt ((1.0f - 2.0f * v) * 100.0f)) + "%";

    return "F2 " + juce::String (juce::roundToInt ((v - 0.5f) * 2.0f * 100.0f)) + "%";
}

juce::String formatOscillatorMix (float value)
{
    const auto v = clamp01 (value);
    // The second oscillator's share in whole per cent. The first one's is written as 100 - b, so
    // the two add up to 100 whatever the rounding: 0.3 gives 70 and 30.
    const auto b = juce::roundToInt (v * 100.0f);

    if (std::abs (v - 0.5f) <= 0.005f)
        return "50/50";

    // The two end bands replace texts such as "O1 100% / O2 0%", which 0.004 would otherwise give.
    if (v <= 0.005f)
        return "OSC1 100%";

    if (v >= 0.995f)
        return "OSC2 100%";

    return "O1 " + juce::String (100 - b) + "% / O2 " + juce::String (b) + "%";
}

//==============================================================================
namespace orvane::params
{

namespace
{
/** x with at most `decimals` decimals, trailing zeros dropped; a value that rounds to
    zero reads "0", never "-0".
*/
juce::String compact (double x, int decimals)
{
    // Rounds by scaling: 12.34 with one decimal becomes 123.4, then 123, then 12.3.
    const auto scale = std::pow (10.0, decimals);

    // Tests the rounded number, so -0.004 with two decimals is caught here before its minus sign
    // can reach the text.
    if (std::abs (std::round (x * scale)) < 0.5)
        return "0";

    auto s = juce::String (std::round (x * scale) / scale, decimals);

    // Zeros may go only after a point; trimming "100" would leave "1". With a point, "12.50"
    // becomes "12.5", and "3.00" becomes "3." and then "3".
    if (s.containsChar ('.'))
        s = s.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return s;
}

juce::String signedCompact (double x, int decimals)
{
    const auto s = compact (x, decimals);
    // Checks the text as well as the value, so a small positive amount that rounds away reads "0"
    // and not "+0".
    return (x > 0.0 && s != "0" ? "+" : "") + s;
}

/** A frequency of at least 0: hundredths below 10 Hz, tenths to 1 kHz, then kHz. The texts
    round to fewer places than the parameters store, so that a value read back from its text
    and written again keeps the same text.
*/
juce::String hertzText (float hertz)
{
    if (hertz < 10.0f)
        return compact (hertz, 2) + " Hz";

    // Compares the rounded text so that the switch to kHz follows what is shown: 999.97 would
    // round to "1000 Hz" and goes on to read "1 kHz", while 999.94 stays "999.9 Hz".
    if (compact (hertz, 1) != "1000" && hertz < 1000.0f)
        return compact (hertz, 1) + " Hz";

    return compact (hertz / 1000.0, 2) + " kHz";
}

juce::String plural (int n, const char* one, const char* many)
{
    return juce::String (n) + (n == 1 ? one : many);
}

/** The first number in the text (a sign, digits and a point), and whether there was one. */
bool readNumber (const juce::String& t, double& number)
{
    // Leading words are skipped and reading stops at the first other character: "q 0.71" gives
    // 0.71, "table 5" gives 5 and "4:1" gives 4.
    const auto start = t.indexOfAnyOf ("+-0123456789.");

    if (start < 0)
        return false;

    const auto digits = t.substring (start).initialSectionContainingOnly ("+-0123456789.");

    // A lone sign or point is not a number. The caller's variable is left untouched whenever this
    // function returns false.
    if (! digits.containsAnyOf ("0123456789"))
        return false;

    number = digits.getDoubleValue();
    return true;
}

/** The text after the number, lower case and trimmed ("khz", "ms", "%"). */
juce::String suffixOf (const juce::String& t)
{
    const auto start = t.indexOfAnyOf ("+-0123456789.");

    if (start < 0)
        return t.trim().toLowerCase();

    // Must use the same character set as readNumber, or the suffix would begin at a different
    // place from where the number ended.
    const auto digits = t.substring (start).initialSectionContainingOnly ("+-0123456789.");
    return t.substring (start + digits.length()).trim().toLowerCase();
}

float frequencyFromText (const juce::String& t, double number)
{
    // A leading "k" is enough, so "2k" and "2 kHz" both give 2000.
    return (float) (suffixOf (t).startsWith ("k") ? number * 1000.0 : number);
}

// Inverse of formatMidiNoteName for text already in lower case, since the comparison is
// case-sensitive: "c4" gives (4 + 1) * 12 + 0 = 60, "a#3" gives 58 and "c-1" gives 0.
float noteFromText (const juce::String& s)
{
    static const char* const names[] = { "c#", "d#", "f#", "g#", "a#", "c", "d", "e", "f", "g", "a", "b" };
    // Runs parallel to names: entry i is the semitone within the octave of names[i], so both
    // arrays must be reordered together.
    static const int pitchClasses[] = { 1, 3, 6, 8, 10, 0, 2, 4, 5, 7, 9, 11 };

    for (int i = 0; i < 12; ++i)
    {
        const auto rest = s.substring (juce::String (names[i]).length());

        // The remainder must be a bare octave number, so "c" cannot claim "c#4" and ordinary words
        // are not taken for notes.
        if (s.startsWith (names[i]) && rest.isNotEmpty() && rest.containsOnly ("-0123456789"))
            return (float) juce::jlimit (0, 127, (rest.getIntValue() + 1) * 12 + pitchClasses[i]);
    }

    return (float) s.getIntValue();
}

//==========================================================================
enum class Test
{
    // The whole key must match. Used for short ids such as "attack", which as an ending would also
    // catch longer ids that finish with that word.
    equals,
    ends
};

struct UnitRow
{
    Test test;
    // An initializer_list does not own its elements. The key arrays live as long as unitRows
    // because each row is an aggregate built in place at namespace scope; giving UnitRow a
    // constructor that takes the list could leave it dangling.
    std::initializer_list<const char*> keys;
    ValueUnit unit;
};

/** Tried in order on the lower-case id with any trailing "_<number>" removed; the first row
    that matches decides. Rack slots ("rorizoroz_3_delay_time") and numbered families
    ("delay_tap_time_4", "arpstepratchet_2") thus share their module's row.
*/
const UnitRow unitRows[] = {
    { Test::ends, { "_unison_mode" }, ValueUnit::unisonMode },
    { Test::ends, { "_unison_voices", "voices" }, ValueUnit::voices },
    { Test::ends, { "_wt_table" }, ValueUnit::index },
    { Test::ends, { "arp_octaves" }, ValueUnit::octaves },
    { Test::ends, { "_root_note" }, ValueUnit::noteName },
    { Test::ends, { "arpstepratchet" }, ValueUnit::repeats },
    { Test::ends, { "arpsteppitch", "_semitone" }, ValueUnit::semitones },
    { Test::ends, { "_pitch_spread" }, ValueUnit::semitones },
    { Test::ends, { "_fine" }, ValueUnit::cents },
    { Test::ends, { "_pan" }, ValueUnit::pan },
    { Test::equals, { "pan" }, ValueUnit::pan },
    { Test::ends, { "eq_mid_freq" }, ValueUnit::bandHertz },
    { Test::ends, { "eq_low_gain", "eq_mid_gain", "eq_high_gain" }, ValueUnit::bandDecibels },
    { Test::ends, { "eq_mid_q", "_q" }, ValueUnit::qFactor },
    { Test::ends, { "_env_amount" }, ValueUnit::signedHertz },
    { Test::ends, { "_cutoff", "_freq", "_focus", "parallax_anchor", "_sc_hpf", "_xover" }, ValueUnit::hertz },
    { Test::ends, { "chorus_rate", "phaser_rate", "_mod_rate" }, ValueUnit::hertz },
    { Test::equals, { "lfo1_rate", "lfo2_rate", "lfo3_rate", "lfo4_rate", "lfo5_rate", "lfo6_rate", "lfo7_rate", "lfo8_rate" }, ValueUnit::hertz },
    { Test::ends, { "_grain_scan_rate" }, ValueUnit::scanRate },
    { Test::ends, { "_grain_density" }, ValueUnit::perSecond },
    { Test::ends, { "dyn_attack", "dyn_release" }, ValueUnit::milliseconds },
    { Test::ends, { "delay_time", "_centre_delay", "_pre_delay", "glide_time", "_ms", "fracture_slice", "parallax_precedence" }, ValueUnit::milliseconds },
    { Test::equals, { "attack", "decay", "release", "filter_attack", "filter_decay", "filter_release", "mod1_attack", "mod1_decay", "mod1_release", "mod2_attack", "mod2_decay", "mod2_release", "amp_delay", "amp_hold", "filter_delay", "filter_hold", "mod1_delay", "mod1_hold", "mod2_delay", "mod2_hold" }, ValueUnit::seconds },
    { Test::ends, { "_mseg_release_time" }, ValueUnit::seconds },
    { Test::ends, { "master_level", "oeq_output", "dyn_drive", "_threshold", "_thresh", "_knee", "_makeup", "dyn_output", "_ceiling", "_trim", "prism_tilt", "dist_drive" }, ValueUnit::decibels },
    { Test::ends, { "dyn_ratio" }, ValueUnit::ratio },
    { Test::ends, { "mseg_time_scale", "_mseg_time", "delta_ratio", "delay_tap_time", "delay_tap_time_mult", "parallax_width", "prism_span" }, ValueUnit::multiplier },
    { Test::ends, { "dist_bitdepth" }, ValueUnit::bits },
    { Test::ends, { "fracture_swing" }, ValueUnit::percentPoints },
    { Test::ends, { "_sample_gain", "keytrack", "_mutate_smf_density", "_mutate_smf_decay", "_mutate_smf_gain", "_dnaflux_smf_density", "_dnaflux_smf_decay", "_dnaflux_smf_gain", "fm_depth_a_b", "fm_depth_d_a", "fm_depth_d_b", "fm_depth_b_a" }, ValueUnit::percent },
};

bool rowMatches (const UnitRow& row, const juce::String& key)
{
    for (auto* k : row.keys)
        if (row.test == Test::ends ? key.endsWith (k) : key == k)
            return true;

    return false;
}

juce::String withoutTrailingNumber (const juce::String& key)
{
    const auto underscore = key.lastIndexOfChar ('_');

    // Requiring an underscore past position 0 keeps the result from being empty. The check for a
    // non-empty tail matters because containsOnly is true for an empty string, so a key ending in
    // "_" would otherwise lose it. One number is removed at most: "a_1_2" becomes "a_1".
    if (underscore > 0 && key.substring (underscore + 1).containsOnly ("0123456789")
        && key.substring (underscore + 1).isNotEmpty())
        return key.substring (0, underscore);

    return key;
}

bool isNear (float x, float target) noexcept
{
    // The tolerance absorbs float error in range ends that are meant to be exact.
    return std::abs (x - target) <= 0.0005f;
}

ValueUnit unitOfRange (float minimum, float maximum)
{
    // A range that lies anywhere within 0..1 counts as a percentage, including 0.1..0.9. The
    // signed form below needs a symmetric range, so -0.5..0.5 qualifies but -1..0.5 falls through
    // to a bare number.
    if (minimum >= -0.0005f && maximum <= 1.0005f)
        return ValueUnit::percent;

    if (isNear (minimum, -maximum) && maximum <= 1.0005f)
        return ValueUnit::signedPercent;

    return ValueUnit::number;
}
} // namespace

const juce::StringArray& unisonModeNames()
{
    // The position is the mode's value: valueToText indexes this list and textToValue returns the
    // index, so reordering it changes what both mean.
    static const juce::StringArray names { "Classic", "Hyper", "Diffused", "Binaural", "Chaos", "Shadow", "Fifth" };
    return names;
}

ValueUnit unitOfParameter (const juce::String& parameterId, float minimum, float maximum)
{
    const auto key = withoutTrailingNumber (parameterId.trim().toLowerCase());

    // The ORVANE EQ lanes: gains in decibels, amounts signed, the rest by the rows.
    if (key.contains ("oeq_b") && key.endsWith ("_gain"))
        return ValueUnit::decibels;

    if (key.contains ("oeq_b") && key.endsWith ("_amt"))
        return ValueUnit::signedPercent;

    // Row order matters where endings overlap: "eq_mid_freq" also ends in "_freq", and the band
    // row has to be met first. The range is consulted only when no row matches.
    for (const auto& row : unitRows)
        if (rowMatches (row, key))
            return row.unit;

    return unitOfRange (minimum, maximum);
}

juce::String valueToText (ValueUnit unit, float value)
{
    // For the units that count or index, so 2.6 reads as 3.
    const auto n = juce::roundToInt (value);

    switch (unit)
    {
        case ValueUnit::number: return compact (value, 2);
        case ValueUnit::index: return "Table " + juce::String (n);
        case ValueUnit::percent: return compact (value * 100.0, 1) + "%";
        case ValueUnit::signedPercent: return signedCompact (value * 100.0, 1) + "%";
        case ValueUnit::percentPoints: return compact (value, 1) + "%";
        case ValueUnit::pan:
        {
            const auto v = juce::jlimit (-1.0f, 1.0f, value);

            // Below half a per cent the number would round to 0 and read "L 0%" or "R 0%".
            if (std::abs (v) < 0.005f)
                return "Center";

            return (v < 0.0f ? "L " : "R ") + compact (std::abs (v) * 100.0, 0) + "%";
        }
        case ValueUnit::hertz: return hertzText (value);
        // hertzText expects a magnitude, so the sign is put in front here. Anything under 0.005
        // would round to zero at two decimals and read "+0 Hz" or "-0 Hz" without the early case.
        case ValueUnit::signedHertz: return std::abs (value) < 0.005f ? juce::String ("0 Hz") : (value > 0.0f ? "+" : "-") + hertzText (std::abs (value));
        // An exponential sweep over a factor of 25: 0 gives 200 Hz, 0.5 gives 200 * 5 = 1 kHz and
        // 1 gives 5 kHz.
        case ValueUnit::bandHertz: return hertzText (200.0f * std::pow (25.0f, clamp01 (value)));
        case ValueUnit::milliseconds: return compact (value, 1) + " ms";
        case ValueUnit::seconds: return value < 1.0f ? compact (value * 1000.0, 1) + " ms" : compact (value, 2) + " s";
        case ValueUnit::decibels: return signedCompact (value, 1) + " dB";
        // Spreads 0..1 over 24 dB centred on 0.5: 0.75 gives 0.25 * 24, "+6 dB".
        case ValueUnit::bandDecibels: return signedCompact ((clamp01 (value) - 0.5f) * 24.0f, 1) + " dB";
        case ValueUnit::qFactor: return "Q " + compact (value, 2);
        case ValueUnit::semitones: return signedCompact (value, 2) + " st";
        case ValueUnit::cents: return signedCompact (value, 1) + " ct";
        case ValueUnit::multiplier: return compact (value, 3) + "x";
        case ValueUnit::ratio: return compact (value, 2) + ":1";
        case ValueUnit::perSecond: return compact (value, 2) + " /s";
        case ValueUnit::scanRate: return signedCompact (value, 3) + " x/s";
        case ValueUnit::octaves: return plural (n, " octave", " octaves");
        case ValueUnit::noteName: return formatMidiNoteName (n);
        case ValueUnit::repeats: return juce::String (n) + "x";
        case ValueUnit::bits: return compact (value, 0) + " bits";
        case ValueUnit::voices: return plural (n, " voice", " voices");
        // Limited so that an out-of-range value shows the nearest end's name; StringArray returns
        // an empty string for a bad index.
        case ValueUnit::unisonMode: return unisonModeNames()[juce::jlimit (0, unisonModeNames().size() - 1, n)];
    }

    // Every enumerator returns above, so this serves only a value cast from outside the enum.
    return compact (value, 2);
}

float textToValue (ValueUnit unit, const juce::String& t)
{
    const auto s = t.trim().toLowerCase();

    // A text that begins with none of the names goes on to the number reading below, so "2"
    // selects mode 2.
    if (unit == ValueUnit::unisonMode)
    {
        for (int i = 0; i < unisonModeNames().size(); ++i)
            if (s.startsWith (unisonModeNames()[i].toLowerCase()))
                return (float) i;
    }

    // A leading digit or minus means a bare note number, which the general path reads; anything
    // else, including an empty text, is tried as a name.
    if (unit == ValueUnit::noteName && ! s.startsWithChar ('-') && ! juce::CharacterFunctions::isDigit (s[0]))
        return noteFromText (s);

    // The side letter supplies the sign: "L 35%" gives -0.35. Texts without a letter, such as
    // "-35", take the general percentage path and give the same value.
    if (unit == ValueUnit::pan && (s.startsWith ("c") || s.startsWith ("l") || s.startsWith ("r")))
    {
        double number = 0.0;

        if (s.startsWith ("c") || ! readNumber (s, number))
            return 0.0f;

        return (float) (s.startsWith ("l") ? -number : number) / 100.0f;
    }

    double number = 0.0;

    if (! readNumber (s, number))
        return 0.0f;

    const auto suffix = suffixOf (s);

    // The per cent sign is optional, so "45" and "45%" both give 0.45. percentPoints is left out
    // because its plain value is already in per cent.
    if (unit == ValueUnit::percent || unit == ValueUnit::signedPercent || unit == ValueUnit::pan)
        return (float) number / 100.0f;

    if (unit == ValueUnit::hertz || unit == ValueUnit::signedHertz)
        return frequencyFromText (s, number);

    if (unit == ValueUnit::bandHertz)
    {
        // The limits keep the result within 0..1 and keep zero or negative input away from the
        // logarithm. 1 kHz gives log 5 / log 25 = 0.5, undoing the power in valueToText.
        const auto hertz = juce::jlimit (200.0f, 5000.0f, frequencyFromText (s, number));
        return std::log (hertz / 200.0f) / std::log (25.0f);
    }

    // Testing for a leading "s" leaves "ms" alone: "0.25 s" gives 250, while "250 ms" and a bare
    // "250" stay 250.
    if (unit == ValueUnit::milliseconds)
        return (float) (suffix.startsWith ("s") ? number * 1000.0 : number);

    // valueToText writes times under a second in milliseconds, so "250 ms" must come back as 0.25.
    // A bare number is taken as seconds.
    if (unit == ValueUnit::seconds)
        return (float) (suffix.startsWith ("ms") ? number / 1000.0 : number);

    // Inverse of the band gain text: +6 gives 6 / 24 + 0.5 = 0.75.
    if (unit == ValueUnit::bandDecibels)
        return (float) number / 24.0f + 0.5f;

    // The remaining units show their plain value unscaled, so the number is the value.
    return (float) number;
}

} // namespace orvane::params
