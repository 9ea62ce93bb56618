/*
 * Converts between a modulation depth, the value it moves a slider to, and the text that shows it.
 * A table maps a destination id to a kind, a scale and a unit key; getModulationTravel copies the
 * matching row into a ModulationTravel, and the other functions choose their law by its kind.
 * applyTravel goes from depth to value and depthForTarget goes back, so a change to one law has to
 * be made in both. Depth is shaped first and scaled afterwards. The formatters at the end take
 * plain values and hold the rules for decimals, signs and units.
 */
#include "ModulationTravel.h"

#include "ModulationMaths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using Kind = ModulationTravelKind;

/** One row of the travel table: destination ids first..last share a travel. */
struct TravelRow
{
    // Both ends are inclusive, and no two rows overlap, so the order of the rows does not affect
    // the lookup.
    int first, last;
    Kind kind;
    // Multiplies the shaped depth. For the kinds that add to the base it is the largest change in
    // the slider's own unit: a scale of 2 in a seconds row moves the value by up to 2 s either
    // way.
    float scale;
    const char* unitKey;
};

// clang-format off
constexpr std::array travelRows {
    TravelRow { 1, 3, Kind::semitoneTravel, 1.0f, "stTravel" },
    TravelRow { 4, 4, Kind::semitones, 1.0f, "st" },
    TravelRow { 5, 6, Kind::cents, 100.0f, "ct" },
    TravelRow { 7, 7, Kind::plain, 1.0f, "" },
    TravelRow { 8, 8, Kind::cutoffTravel, 1.0f, "cutoffTravel" },
    TravelRow { 9, 9, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 10, 10, Kind::decibels, 1.0f, "dB" },
    TravelRow { 11, 11, Kind::cutoffTravel, 1.0f, "cutoffTravel" },
    TravelRow { 12, 12, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 13, 13, Kind::decibels, 1.0f, "dB" },
    TravelRow { 14, 14, Kind::plain, 1.0f, "" },
    TravelRow { 15, 17, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 18, 40, Kind::plain, 1.0f, "" },
    TravelRow { 41, 53, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 57, 64, Kind::lfoHertz, 20.0f, "Hz" },
    TravelRow { 65, 72, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 73, 74, Kind::sweepHertz, 8000.0f, "Hz" },
    TravelRow { 75, 75, Kind::plain, 2.0f, "" },
    TravelRow { 76, 87, Kind::seconds, 2.0f, "s" },
    TravelRow { 88, 88, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 89, 89, Kind::seconds, 2.0f, "s" },
    TravelRow { 90, 90, Kind::plain, 1.0f, "" },
    TravelRow { 91, 94, Kind::seconds, 2.0f, "s" },
    TravelRow { 95, 95, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 96, 96, Kind::seconds, 2.0f, "s" },
    TravelRow { 97, 97, Kind::plain, 1.0f, "" },
    TravelRow { 98, 101, Kind::seconds, 2.0f, "s" },
    TravelRow { 102, 102, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 103, 103, Kind::seconds, 2.0f, "s" },
    TravelRow { 104, 104, Kind::plain, 1.0f, "" },
    TravelRow { 105, 108, Kind::seconds, 2.0f, "s" },
    TravelRow { 109, 109, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 110, 110, Kind::seconds, 2.0f, "s" },
    TravelRow { 111, 119, Kind::plain, 1.0f, "" },
    TravelRow { 120, 120, Kind::ratioTravel, 1.0f, "ratioNorm" },
    TravelRow { 121, 123, Kind::plain, 1.0f, "" },
    TravelRow { 124, 127, Kind::fmDepth, 4.0f, "FM" },
    TravelRow { 128, 128, Kind::plain, 1.0f, "" },
    TravelRow { 129, 182, Kind::normalisedTravel, 1.0f, "travel" },
    TravelRow { 183, 183, Kind::plain, 1.0f, "" },
    TravelRow { 184, 184, Kind::decibels, 1.0f, "dB" },
    TravelRow { 185, 185, Kind::plain, 1.0f, "" },
    TravelRow { 186, 186, Kind::decibels, 1.0f, "dB" },
    TravelRow { 187, 188, Kind::plain, 200.0f, "" },
    TravelRow { 189, 190, Kind::plain, 1.0f, "" },
    TravelRow { 191, 222, Kind::routeDepth, 1.0f, "" },
    TravelRow { 223, 246, Kind::normalisedTravel, 1.0f, "travel" },
};
// clang-format on

bool isNormalisedKind (int kind) noexcept
{
    // These kinds move along the slider's 0..1 length and not in its value, so the slider's skew
    // shapes the result. The cutoff kind is left out because it has a law of its own.
    return kind == (int) Kind::semitoneTravel || kind == (int) Kind::normalisedTravel || kind == (int) Kind::ratioTravel;
}

/** The slider's range as the travel reads it: hi is never below lo. */
struct SliderRange
{
    float lo, hi;

    // A maximum below the minimum collapses the range to the minimum, so clamp always has ordered
    // ends.
    explicit SliderRange (const juce::Slider& slider)
        : lo ((float) slider.getMinimum()), hi (std::max ((float) slider.getMaximum(), (float) slider.getMinimum()))
    {
    }

    // The order of the comparisons matters: NaN > lo is false, so NaN comes out as lo.
    float clamp (float v) const noexcept { return v > lo ? (v < hi ? v : hi) : lo; }
};

float proportionOf (juce::Slider& slider, float value)
{
    // A slider range of no width can give a non-finite proportion; it becomes 0 here and never
    // reaches the sums of the callers.
    const auto p = (float) slider.valueToProportionOfLength ((double) value);
    return std::isfinite (p) ? std::clamp (p, 0.0f, 1.0f) : 0.0f;
}

/** A number with d decimals; 0 decimals round to a whole number without a point. */
juce::String numberText (float value, int decimals)
{
    if (! std::isfinite (value))
        value = 0.0f;

    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (decimals <= 0)
        return juce::String ((juce::int64) std::llround ((double) value));

    return juce::String (value, decimals);
}

float snapZero (float value) noexcept
{
    // Keeps a tiny negative such as -0.0003 from being printed as a zero with a minus sign.
    return std::abs (value) < 0.0005f ? 0.0f : value;
}

juce::String plainText (float value, int decimals)
{
    return numberText (snapZero (value), decimals);
}

int wholeOrOneDecimal (float value) noexcept
{
    // 7.003 lies within 0.005 of 7 and gets no decimals; 7.5 gets one.
    return std::abs (value - std::round (value)) <= 0.005f ? 0 : 1;
}

juce::String signedOrPlain (float value, int decimals, bool isSigned)
{
    return isSigned ? formatSignedNumber (value, decimals) : numberText (value, decimals);
}

juce::String frequencyText (float hz)
{
    // Larger numbers get fewer decimals: 1234 reads "1.23 kHz" and 12340 "12.3 kHz", while 55
    // reads "55.0 Hz" and 440 "440 Hz".
    if (hz >= 1000.0f)
        return numberText (hz / 1000.0f, hz >= 10000.0f ? 1 : 2) + " kHz";

    return numberText (hz, hz >= 100.0f ? 0 : 1) + " Hz";
}

float clampToRange (float v, const juce::NormalisableRange<float>& range) noexcept
{
    // The ends are sorted first, so a range that runs downwards clamps as well. NaN gives the
    // lower end, as in SliderRange.
    const auto lo = std::min (range.start, range.end), hi = std::max (range.start, range.end);
    return v > lo ? (v < hi ? v : hi) : lo;
}

juce::String percentText (float shapedDepth)
{
    return formatSignedNumber (shapedDepth * 100.0f, 0) + "%";
}
} // namespace

//==============================================================================
ModulationTravel getModulationTravel (int destinationId, int lane, const juce::String& parameterId)
{
    ModulationTravel travel;
    travel.destinationId = destinationId;
    travel.lane = lane;
    travel.parameterId = parameterId;

    // An id that no row covers, such as 0 or 54..56, leaves the loop with the kind, scale and unit
    // key that ModulationTravel starts with.
    for (const auto& row : travelRows)
    {
        if (destinationId >= row.first && destinationId <= row.last)
        {
            travel.travelKind = (int) row.kind;
            travel.scale = row.scale;
            travel.unitKey = row.unitKey;
            break;
        }
    }

    return travel;
}

float applyTravel (const ModulationTravel& travel, float base, float depth, juce::Slider& slider)
{
    const SliderRange range (slider);
    const auto kind = travel.travelKind;

    // Without a travel the depth has no effect; the base is only brought into the slider's range.
    if (kind == (int) Kind::none)
        return range.clamp (base);

    const auto d = shapeModulationDepth (depth) * travel.scale;

    if (kind == (int) Kind::cutoffTravel)
        return range.clamp (applyCutoffModulation (base, d));

    if (isNormalisedKind (kind))
    {
        const auto p = proportionOf (slider, range.clamp (base));
        // A scale above 1 could carry the amount past a full share of the room, so it is limited
        // before use.
        const auto amount = std::clamp (d, -1.0f, 1.0f);
        // The amount is a share of the room left in its direction. From p 0.25, an amount of 0.5
        // gives 0.25 + 0.5 * 0.75 = 0.625, and -0.5 gives 0.125.
        const auto moved = std::clamp (amount >= 0.0f ? p + amount * (1.0f - p) : p + amount * p, 0.0f, 1.0f);
        return range.clamp ((float) slider.proportionOfLengthToValue ((double) moved));
    }

    // The other kinds add in the slider's unit: a base of 1.5 s, a shaped depth of 0.5 and a scale
    // of 2 give 2.5 s, cut off at the slider's ends.
    return range.clamp (base + d);
}

float depthForTarget (const ModulationTravel& travel, float base, float target, juce::Slider& slider)
{
    const auto kind = travel.travelKind;

    // Written as a negated comparison so that a NaN scale is caught too. Every branch below
    // divides by the scale, so one near zero has to stop here.
    if (kind == (int) Kind::none || ! (std::abs (travel.scale) >= 1.0e-6f))
        return 0.0f;

    const SliderRange range (slider);
    // A target outside the slider counts as its nearest end, so the depth is never worked out for
    // a value the slider cannot show.
    const auto t = range.clamp (target);

    if (kind == (int) Kind::cutoffTravel)
        return shapeModulationDepth (depthFromCutoffs (base, t) / travel.scale);

    if (isNormalisedKind (kind))
    {
        const auto b = proportionOf (slider, range.clamp (base));
        const auto q = proportionOf (slider, t);
        float f = 0.0f;

        // Undoes the room rule of applyTravel: from b 0.25 to q 0.625 the share is 0.375 / 0.75 =
        // 0.5. A base already at the end has no room, and gives 0 instead of a division by almost
        // nothing.
        if (q >= b)
            f = 1.0f - b <= 1.0e-6f ? 0.0f : (q - b) / (1.0f - b);
        else
            f = b <= 1.0e-6f ? 0.0f : (q - b) / b;

        return shapeModulationDepth (f / travel.scale);
    }

    // Undoes the addition: from 1 s to 2 s with a scale of 2 the depth is 0.5 before shaping.
    return shapeModulationDepth ((t - base) / travel.scale);
}

juce::String describeDepth (const ModulationTravel& travel, float depth)
{
    const auto kind = travel.travelKind;

    if (kind == (int) Kind::none)
        return "-";

    const auto shaped = shapeModulationDepth (depth);
    const auto pct = percentText (shaped);
    // The percentage shows the shaped depth alone, the second figure includes the scale: 0.5 in a
    // seconds row with scale 2 reads "+50% / +1.00 s".
    const auto e = shaped * travel.scale;

    switch ((Kind) kind)
    {
        case Kind::plain:
        case Kind::plainWithUnit: return pct + " / " + formatSignedNumber (e, 2);
        case Kind::semitones: return pct + " / " + formatSignedNumber (e, 0) + " st";
        // With a scale of 1, a shaped depth of 0.5 reads "+24 st travel".
        case Kind::semitoneTravel: return pct + " / " + formatSignedNumber (e * 48.0f, 0) + " st travel";
        case Kind::cents: return pct + " / " + formatSignedNumber (e, 0) + " ct";
        case Kind::cutoffTravel: return pct + " / cutoff travel " + formatSignedNumber (e * 100.0f, 0) + "%";
        case Kind::normalisedTravel: return pct + " / travel " + formatSignedNumber (e * 100.0f, 0) + "%";
        case Kind::milliseconds: return pct + " / " + formatSignedNumber (e, 0) + " ms";
        case Kind::seconds: return pct + " / " + formatSignedNumber (e, 2) + " s";
        case Kind::lfoHertz:
        case Kind::sweepHertz: return pct + " / " + formatSignedNumber (e, 2) + " Hz";
        case Kind::decibels: return pct + " / " + formatSignedNumber (e, 1) + " dB";
        case Kind::ratio: return pct + " / " + formatSignedNumber (e, 2) + " ratio";
        case Kind::ratioTravel: return pct + " / ratio travel " + formatSignedNumber (e * 100.0f, 0) + "%";
        case Kind::fmDepth: return pct + " / " + formatSignedNumber (e, 2) + " FM";
        // For a route depth the percentage is the whole answer. The kind is an int cast to the
        // enum, so the default also catches codes the enum does not name.
        case Kind::none:
        case Kind::routeDepth:
        default: return pct;
    }
}

juce::String describeRoute (const ModulationTravel& travel, float depth, float base, const juce::NormalisableRange<float>& range)
{
    const auto kind = travel.travelKind;

    if (kind == (int) Kind::none)
        return "-";

    const auto shaped = shapeModulationDepth (depth);
    const auto pct = percentText (shaped);
    const auto s = shaped * travel.scale;
    // Starts the arrow at a value inside the range. The cutoff case below uses the unclamped base
    // instead.
    const auto b = clampToRange (base, range);

    switch ((Kind) kind)
    {
        case Kind::routeDepth:
            return pct;

        case Kind::plain:
        case Kind::plainWithUnit:
        {
            // With a base of 0.25, a shaped depth of 0.5, a scale of 1 and a range of 0..1 this
            // gives "+50% / 0.25->0.75".
            auto text = pct + " / " + plainText (b, 2) + "->" + plainText (clampToRange (b + s, range), 2);
            return travel.unitKey.isEmpty() ? text : text + " " + travel.unitKey;
        }

        case Kind::semitoneTravel:
            // Works from the parameter's range, as no slider is at hand here, unlike applyTravel,
            // which moves the slider's own proportion.
            return pct + " / " + plainText (b, 0) + "->" + plainText (applyModulationDepth (b, s, range), 0) + " st";

        case Kind::cutoffTravel:
            // The range is not applied here: both figures follow from the base and the cutoff law
            // alone.
            return pct + " / " + plainText (base, 0) + "->" + plainText (applyCutoffModulation (base, s), 0) + " Hz";

        case Kind::normalisedTravel:
            return pct + " / " + plainText (b, 2) + "->" + plainText (applyModulationDepth (b, s, range), 2);

        case Kind::ratioTravel:
            return pct + " / ratio " + plainText (b, 2) + "->" + plainText (applyModulationDepth (b, s, range), 2);

        case Kind::fmDepth:
            return pct + " / FM " + plainText (b, 2) + "->" + plainText (clampToRange (b + s, range), 2);

        // These kinds show no start and end value, only the amount of the change, so the base and
        // range go unused.
        case Kind::none:
        case Kind::semitones:
        case Kind::cents:
        case Kind::milliseconds:
        case Kind::seconds:
        case Kind::lfoHertz:
        case Kind::sweepHertz:
        case Kind::decibels:
        case Kind::ratio:
        default:
            return describeDepth (travel, depth);
    }
}

//==============================================================================
juce::String formatSignedNumber (float value, int decimals)
{
    // Snapped before the sign is chosen, so 0.0003 reads "0.00" and not "+0.00". A negative number
    // brings its own minus.
    const auto v = snapZero (value);
    const auto text = numberText (v, decimals);
    return v > 0.0f ? "+" + text : text;
}

juce::String formatPercent (float value)
{
    return numberText (snapZero (value) * 100.0f, 0) + "%";
}

juce::String formatSignedPercent (float value)
{
    // The snap has to come before the multiplication: 0.0004 would become 0.04, which is above the
    // snap limit, and would read "+0%".
    return formatSignedNumber (snapZero (value) * 100.0f, 0) + "%";
}

juce::String formatTravelValue (int kind, float value, const juce::NormalisableRange<float>& range, bool isSigned)
{
    switch (kind)
    {
        case (int) Kind::routeDepth: return formatSignedPercent (value);
        case (int) Kind::semitones:
        // The value here is a position and not a depth, so the travel kind reads as plain
        // semitones too.
        case (int) Kind::semitoneTravel: return formatSemitonesText (value, isSigned);
        case (int) Kind::cents: return formatCentsText (value, isSigned);
        case (int) Kind::decibels: return formatDecibelText (value, isSigned);
        case (int) Kind::cutoffTravel:
        case (int) Kind::lfoHertz:
        case (int) Kind::sweepHertz: return frequencyText (value);
        case (int) Kind::milliseconds: return formatMillisecondsText (value);

        case (int) Kind::seconds:
            // Below one second the text changes to milliseconds, so 0.25 reads "250 ms"; 2.5 reads
            // "2.5 s" and 12 reads "12 s".
            if (value < 1.0f)
                return formatMillisecondsText (value * 1000.0f);

            return numberText (value, value >= 10.0f ? 0 : 1) + " s";

        case (int) Kind::ratio:
        case (int) Kind::ratioTravel:
            // A ratio that is nearly whole drops its decimals, any other gets two: 4.003 reads
            // "4:1" and 2.5 reads "2.50:1".
            return numberText (value, wholeOrOneDecimal (value) == 0 ? 0 : 2) + ":1";

        case (int) Kind::plain:
        case (int) Kind::plainWithUnit:
        case (int) Kind::normalisedTravel:
        case (int) Kind::fmDepth:
        {
            const auto span = range.end - range.start;
            // Shows the position within the range: 30 in 20..40 is 10 / 20, so "50%". A range of
            // no width cannot be divided by, so the value itself is taken as the fraction.
            return formatPercent (std::abs (span) <= 1.0e-6f ? value : (value - range.start) / span);
        }

        default:
            return numberText (value, 2);
    }
}

juce::String formatDecibelText (float value, bool isSigned)
{
    // 3 reads "3 dB" and -4.5 reads "-4.5 dB"; isSigned only adds a plus to values above zero. The
    // cents and semitone texts follow the same rule.
    return signedOrPlain (value, wholeOrOneDecimal (value), isSigned) + " dB";
}

juce::String formatCentsText (float value, bool isSigned)
{
    return signedOrPlain (value, wholeOrOneDecimal (value), isSigned) + " ct";
}

juce::String formatSemitonesText (float value, bool isSigned)
{
    return signedOrPlain (value, wholeOrOneDecimal (value), isSigned) + " st";
}

juce::String formatMillisecondsText (float value)
{
    // 1500 reads "1.5 s" and 12000 "12 s"; below the switch 12.5 reads "12.5 ms" and 250 "250 ms".
    if (value >= 1000.0f)
        return numberText (value / 1000.0f, value >= 10000.0f ? 0 : 1) + " s";

    return numberText (value, value >= 100.0f ? 0 : 1) + " ms";
}
