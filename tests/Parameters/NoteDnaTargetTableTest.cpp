/*
 * Pins the table of lockable targets: its shape, its agreement with the parameter layout, and how
 * a row turns a lock into a value. Continuous rows come first (0..163) and discrete rows follow
 * (164..295), and a target id is the row's index. Tests reach a row by index or by parameter id,
 * then call its own conversions. Locks are absolute, a position in the range, or relative, a move
 * from the base value; discrete rows take absolute locks and convert between an index and a 0..1
 * position.
 */
#include "Parameters/NoteDnaTargetTable.h"
#include "Parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

using namespace ORVANE::NoteDNA;

namespace
{
// An unknown id records a failure and falls back to row 0, so the calling test runs on without
// reading an empty optional.
const TargetDescriptor& row (const char* parameterId)
{
    const auto id = findTargetByParameterId (parameterId);
    EXPECT_TRUE (id.has_value()) << parameterId;
    return getTargetDescriptor (id.value_or (toTargetId (0)));
}
} // namespace

TEST (NoteDnaTargetTable, HasTheDocumentedShape)
{
    std::set<std::string> ids;
    // Counts rows per kind; a kind with no rows gets no entry, so the comparison at the end also
    // catches a kind that appears or vanishes.
    std::map<int, int> rowsPerKind;
    int continuous = 0, discrete = 0, contextZero = 0;

    for (int i = 0; i < kTargetCount; ++i)
    {
        const auto& r = getTargetDescriptor (toTargetId (i));
        SCOPED_TRACE (r.parameterId);

        // The id stored in a row must equal its position, since ids are made from plain indices
        // throughout these tests.
        EXPECT_EQ (toIndex (r.id), i);
        ids.insert (r.parameterId);
        ++rowsPerKind[r.kind];
        contextZero += r.context == 0 ? 1 : 0;
        EXPECT_LE (r.context, 31);
        // No row may carry context 23 or 24, although both lie inside the permitted 0..31.
        EXPECT_NE (r.context, 23);
        EXPECT_NE (r.context, 24);

        if (r.discrete)
        {
            ++discrete;
            // A discrete row keeps its real span in discreteMin..discreteMax. Its float range is a
            // plain 0..1 position with no step or skew, so a lock value can be stored the same way
            // for both sorts of row.
            EXPECT_EQ (r.kind, TargetKind::choice);
            EXPECT_FALSE (r.allowsRelative);
            EXPECT_TRUE (r.allowsAbsolute);
            EXPECT_EQ (r.discreteMin, 0);
            EXPECT_GT (r.discreteMax, 0);
            EXPECT_EQ (r.range.start, 0.0f);
            EXPECT_EQ (r.range.end, 1.0f);
            EXPECT_EQ (r.range.interval, 0.0f);
            EXPECT_EQ (r.range.skew, 1.0f);
        }
        else
        {
            ++continuous;
            EXPECT_NE (r.kind, TargetKind::choice);
            EXPECT_TRUE (r.allowsRelative && r.allowsAbsolute);
            // Both index limits stay 0 on continuous rows, which is why a row's discrete flag, not
            // its limits, tells whether it has indices.
            EXPECT_EQ (r.discreteMin, 0);
            EXPECT_EQ (r.discreteMax, 0);
            EXPECT_LT (r.range.start, r.range.end);
        }
    }

    EXPECT_EQ (ids.size(), 296u) << "parameter ids must be unique";
    // The two counts add up to the 296 unique ids: 164 + 132.
    EXPECT_EQ (continuous, 164);
    EXPECT_EQ (discrete, 132);
    EXPECT_EQ (contextZero, 166);

    // Kinds 0..6 are the continuous ones and add up to 164: 63 + 9 + 54 + 2 + 6 + 24 + 6. Kind 7
    // is the choice kind and holds all 132 discrete rows. Adding a target means changing its count
    // here as well as the totals above.
    const std::map<int, int> expectedPerKind { { 0, 63 }, { 1, 9 }, { 2, 54 }, { 3, 2 }, { 4, 6 }, { 5, 24 }, { 6, 6 }, { 7, 132 } };
    EXPECT_EQ (rowsPerKind, expectedPerKind);
}

TEST (NoteDnaTargetTable, EveryTargetIsAParameterOfTheLayout)
{
    // Holds raw pointers; the list of parameters below owns the objects and has to stay alive
    // while the map is read.
    std::map<juce::String, const juce::RangedAudioParameter*> layout;
    const auto parameters = orvane::params::createParameterList();

    for (const auto& parameter : parameters)
        layout[parameter->getParameterID()] = parameter.get();

    for (int i = 0; i < kTargetCount; ++i)
    {
        const auto& r = getTargetDescriptor (toTargetId (i));
        const auto found = layout.find (r.parameterId);
        // Stops the test on an unknown id, because the iterator is dereferenced next.
        ASSERT_NE (found, layout.end()) << r.parameterId;

        // A discrete target's indices are the parameter's choices (or its integer steps); a
        // continuous one spans the parameter's range with its skew. Only whole-number targets
        // need the parameter's interval: the others leave stepping to the parameter.
        const auto& range = found->second->getNormalisableRange();

        if (r.discrete)
        {
            // The span is one less than the number of choices: a parameter with four choices runs
            // 0..3, and the row's highest index is 3.
            EXPECT_EQ ((int) std::lround (range.end - range.start), r.discreteMax) << r.parameterId;
        }
        else
        {
            EXPECT_EQ (r.range.start, range.start) << r.parameterId;
            EXPECT_EQ (r.range.end, range.end) << r.parameterId;
            // The skew gets a small tolerance, as it may be computed from a centre value through
            // logarithms; start and end must match exactly.
            EXPECT_NEAR (r.range.skew, range.skew, 1.0e-6f) << r.parameterId;

            if (r.kind == TargetKind::wholeNumber)
            {
                EXPECT_EQ (r.range.interval, range.interval) << r.parameterId;
            }
        }
    }
}

TEST (NoteDnaTargetTable, RowsAtKnownPositions)
{
    struct Case
    {
        int row;
        const char* parameterId;
        const char* displayName;
        int kind, section, category, context;
        float start, end, interval, skew;
        int indexMax;
    };

    // Skews for a centre: log(0.5) / log((c - start) / (end - start)).
    const auto skewFor = [] (float start, float end, float centre) { return std::log (0.5f) / std::log ((centre - start) / (end - start)); };

    // The last column is the highest index and is 0 for continuous rows. Rows 200..295 hold three
    // blocks of 32, one entry per modulation slot: sources from 200, destinations from 232 and
    // grain destinations from 264. The limits 25 and 246 are the highest source id and destination
    // code.
    const Case cases[] = {
        { 0, "OSC1_FINE", "Osc 1 Fine", 2, 0, 0, 0, -100.0f, 100.0f, 0.0f, 1.0f, 0 },
        { 17, "OSC2_DNAFLUX_AMOUNT", "Osc 2 DNA Flux Amount", 0, 1, 0, 2, 0.0f, 1.0f, 0.0f, 1.0f, 0 },
        { 22, "FILTER1_CUTOFF", "Filter 1 Cutoff", 3, 3, 0, 0, 20.0f, 20000.0f, 0.01f, 0.45f, 0 },
        { 29, "DELTA_RATIO", "Delta Ratio", 4, 4, 0, 0, 0.25f, 32.0f, 0.01f, 0.3f, 0 },
        { 40, "OSC1_GRAIN_DENSITY", "Osc 1 Grain Density", 2, 0, 0, 16, 0.25f, 120.0f, 0.01f, skewFor (0.25f, 120.0f, 12.0f), 0 },
        { 62, "OSC2_GRAIN_SIZE_MS", "Osc 2 Grain Size", 2, 1, 0, 17, 5.0f, 500.0f, 0.01f, skewFor (5.0f, 500.0f, 90.0f), 0 },
        { 69, "OSC2_SAMPLE_LOOP_XFADE_MS", "Osc 2 Sample Loop XFade", 2, 1, 1, 15, 0.0f, 200.0f, 0.0f, 1.0f, 0 },
        { 77, "AMP_MSEG_RELEASE_TIME", "Amp MSEG Release Time", 5, 5, 0, 7, 0.001f, 4.0f, 0.001f, 0.3f, 0 },
        { 79, "ATTACK", "Amp Attack", 5, 5, 0, 3, 0.0005f, 4.0f, 0.0f, skewFor (0.0005f, 4.0f, 0.25f), 0 },
        { 111, "MSEG_TIME_SCALE", "MSEG Global Time", 4, 9, 0, 11, 0.25f, 4.0f, 0.01f, 0.5f, 0 },
        { 115, "OSC1_UNISON_VOICES", "Osc 1 Unison Voices", 6, 0, 1, 0, 1.0f, 16.0f, 1.0f, 1.0f, 0 },
        { 123, "GLIDE_TIME", "Glide Time", 2, 10, 1, 0, 0.0f, 400.0f, 0.0f, 1.0f, 0 },
        { 155, "MOD32_DEPTH", "Mod 32 Depth", 2, 10, 0, 18, -1.0f, 1.0f, 0.0f, 1.0f, 0 },
        { 163, "MACRO8", "Macro 8", 0, 11, 0, 0, 0.0f, 1.0f, 0.0f, 1.0f, 0 },
        { 164, "OSC1_WAVE", "Osc 1 Wave", 7, 0, 2, 19, 0.0f, 1.0f, 0.0f, 1.0f, 3 },
        { 187, "AMP_MODE_SWITCH", "Amp Envelope Mode", 7, 5, 1, 0, 0.0f, 1.0f, 0.0f, 1.0f, 1 },
        { 197, "MOD2_MSEG_RATE_SYNC", "Mod 2 MSEG Rate Sync", 7, 8, 2, 31, 0.0f, 1.0f, 0.0f, 1.0f, 15 },
        { 200, "MOD1_SRC", "Mod 1 Source", 7, 10, 2, 0, 0.0f, 1.0f, 0.0f, 1.0f, 25 },
        { 263, "MOD32_DST", "Mod 32 Destination", 7, 10, 2, 0, 0.0f, 1.0f, 0.0f, 1.0f, 246 },
        { 295, "MOD32_GRAIN_DST", "Mod 32 Grain Destination", 7, 10, 2, 0, 0.0f, 1.0f, 0.0f, 1.0f, 18 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        const auto& r = getTargetDescriptor (toTargetId (c.row));
        EXPECT_STREQ (r.parameterId, c.parameterId);
        EXPECT_STREQ (r.displayName, c.displayName);
        EXPECT_EQ (r.kind, c.kind);
        EXPECT_EQ (r.section, c.section);
        EXPECT_EQ (r.category, c.category);
        EXPECT_EQ (r.context, c.context);
        EXPECT_FLOAT_EQ (r.range.start, c.start);
        EXPECT_FLOAT_EQ (r.range.end, c.end);
        EXPECT_FLOAT_EQ (r.range.interval, c.interval);
        EXPECT_FLOAT_EQ (r.range.skew, c.skew);
        EXPECT_EQ (r.discreteMax, c.indexMax);
    }
}

TEST (NoteDnaTargetTable, LookUpByIndexAndByParameterId)
{
    // An index past the last row, 295, yields row 0 instead of reading beyond the table.
    for (int outOfRange : { 296, 1000, 65535 })
        EXPECT_STREQ (getTargetDescriptor (toTargetId (outOfRange)).parameterId, "OSC1_FINE") << outOfRange;

    EXPECT_EQ (findTargetByParameterId ("FILTER1_CUTOFF"), toTargetId (22));
    EXPECT_EQ (findTargetByParameterId ("MOD32_GRAIN_DST"), toTargetId (295));
    // Slot 3 is the third entry of the destination block, so 232 + 2 = 234.
    EXPECT_EQ (findTargetByParameterId ("MOD3_DST"), toTargetId (234));

    // Only an exact match counts: other case, stray spaces, a bare prefix, an empty string and a
    // slot above 32 all miss.
    for (const char* miss : { "filter1_cutoff", "", " FILTER1_CUTOFF", "FILTER1_CUTOFF ", "FILTER1", "MOD33_DEPTH", "OSC1_WT_TABLE" })
        EXPECT_FALSE (findTargetByParameterId (miss).has_value()) << '"' << miss << '"';
}

TEST (NoteDnaTargetTable, ModesAndLockValues)
{
    for (int i = 0; i < kTargetCount; ++i)
    {
        const auto& r = getTargetDescriptor (toTargetId (i));
        // Relative locks are refused on discrete rows, where moving part of the way towards an end
        // has no meaning for a list of choices.
        EXPECT_EQ (r.isModeAllowed (LockMode::Relative), ! r.discrete) << r.parameterId;
        EXPECT_TRUE (r.isModeAllowed (LockMode::Absolute)) << r.parameterId;
        EXPECT_TRUE (r.isModeAllowed (static_cast<LockMode> (7))) << "any nonzero mode is absolute";
    }

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case { LockMode mode; float value; bool valid; };
    // Both ends of each range are valid: 0..1 for absolute and -1..1 for relative. NaN and
    // infinities fail in either mode. Mode 2 follows the absolute rule, so it refuses -0.5, which
    // a relative lock would accept.
    const Case cases[] = {
        { LockMode::Absolute, 0.0f, true },   { LockMode::Absolute, 1.0f, true },   { LockMode::Absolute, -0.1f, false },
        { LockMode::Absolute, 1.0001f, false }, { LockMode::Relative, -1.0f, true }, { LockMode::Relative, 1.0f, true },
        { LockMode::Relative, 1.5f, false },  { LockMode::Relative, -1.01f, false }, { LockMode::Relative, nan, false },
        { LockMode::Absolute, nan, false },   { LockMode::Absolute, inf, false },   { LockMode::Relative, -inf, false },
        { static_cast<LockMode> (2), -0.5f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isLockValueValid (c.mode, c.value), c.valid) << (int) c.mode << " " << c.value;
}

TEST (NoteDnaTargetTable, DiscreteIndexConversionsRoundHalvesToEven)
{
    struct Case { const char* target; float normalised; int index; };
    // The position is multiplied by the highest index and then rounded: OSC1_WAVE has indices
    // 0..3, so 0.5 becomes 1.5. SUB_WAVE has 0..2, so 0.25 becomes 0.5, the case that tells
    // rounding to even from rounding away from zero.
    const Case toIndexCases[] = {
        { "OSC1_WAVE", 0.5f, 2 },      // 1.5 goes to the even 2
        { "SUB_WAVE", 0.25f, 0 },      // 0.5 goes to the even 0, not away from zero
        { "SUB_WAVE", 0.75f, 2 },      // 1.5 goes to 2
        { "OSC1_WAVE", -3.0f, 0 },     // clamped
        { "OSC1_WAVE", 7.0f, 3 },
        { "MOD1_DST", 1.0f, 246 },
        { "OSC1_FINE", 0.7f, 0 },      // continuous rows give discreteMin
    };

    for (const auto& c : toIndexCases)
        EXPECT_EQ (row (c.target).indexFromNormalised (c.normalised), c.index) << c.target << " " << c.normalised;

    // With a highest index of 3, index 2 sits at 2 / 3. Indices outside 0..3 are clamped before
    // the division.
    const auto& wave = row ("OSC1_WAVE");
    EXPECT_FLOAT_EQ (wave.normalisedFromIndex (2), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (wave.normalisedFromIndex (9), 1.0f) << "clamped to index 3";
    EXPECT_FLOAT_EQ (wave.normalisedFromIndex (-4), 0.0f);
    // A continuous row has no indices, so whatever index is asked for gives 0 and not a division
    // by its highest index of 0.
    EXPECT_FLOAT_EQ (row ("OSC1_FINE").normalisedFromIndex (2), 0.0f);

    EXPECT_TRUE (wave.isIndexInRange (0));
    EXPECT_TRUE (wave.isIndexInRange (3));
    EXPECT_FALSE (wave.isIndexInRange (4));
    EXPECT_FALSE (wave.isIndexInRange (-1));
    // The limits of this row are 0 and 0, so a bare comparison would let index 0 through; the row
    // has to refuse it because it is not discrete.
    EXPECT_FALSE (row ("OSC1_FINE").isIndexInRange (0));

    // Every index survives the round trip through its normalised form.
    for (int i = 164; i < kTargetCount; ++i)
    {
        const auto& r = getTargetDescriptor (toTargetId (i));
        // The finest case is a destination row, with steps of only 1 / 246. The float error of the
        // division must stay far below half a step for the index to come back unchanged.
        for (int index = r.discreteMin; index <= r.discreteMax; ++index)
            ASSERT_EQ (r.indexFromNormalised (r.normalisedFromIndex (index)), index) << r.parameterId;
    }
}

TEST (NoteDnaTargetTable, ApplyLock)
{
    // The two lambdas are inverses over 20..20000 Hz with a skew of 0.45. They rebuild the
    // expected cutoff independently: 1000 Hz sits at about 0.258, half the remaining way up is
    // 0.629, and that maps back to roughly 7145 Hz.
    const auto cutoffAt = [] (float n) { return 20.0f + 19980.0f * std::pow (n, 1.0f / 0.45f); };
    const auto cutoffLaw = [] (float hz) { return std::pow ((hz - 20.0f) / 19980.0f, 0.45f); };

    struct Case
    {
        const char* target;
        float base;
        LockMode mode;
        float lock;
        float expected;
        // Set per row because results run from below 1 to 20000. Zero demands an exact result, as
        // for values snapped to whole numbers or clamped to an end.
        float tolerance;
    };

    // Within this test abs names a lock mode and hides the absolute-value function.
    const auto abs = LockMode::Absolute;
    const auto rel = LockMode::Relative;

    // The semitone rows span -48..48. Base 12 sits at (12 + 48) / 96 = 0.625; a depth of 0.5
    // covers half of the 0.375 left, giving 0.8125, and 0.8125 * 96 - 48 = 30. A negative depth
    // takes its share of the distance down instead, so level 0.4 by -0.5 ends at 0.2.
    const Case cases[] = {
        // Absolute: a position in the range, through the row's skew.
        { "FILTER1_CUTOFF", 1000.0f, abs, 0.5f, 4301.93f, 0.01f },
        { "OSC1_FINE", 0.0f, abs, 0.25f, -50.0f, 1.0e-4f },
        { "OSC1_FINE", 0.0f, abs, 1.7f, 100.0f, 1.0e-4f },           // stored value clamped to 0..1
        { "AMP_DELAY", 0.0f, abs, 0.5f, 4.0f * std::pow (0.5f, 1.0f / 0.3f), 1.0e-5f },
        // Whole numbers snap to the interval, halves away from zero.
        { "OSC1_SEMITONE", 0.0f, abs, 0.51f, 1.0f, 0.0f },            // 0.96 before snapping
        { "OSC1_UNISON_VOICES", 4.0f, abs, 0.5f, 9.0f, 0.0f },        // 8.5 goes up to 9
        { "OSC1_SAMPLE_ROOT_NOTE", 60.0f, abs, 1.0f, 127.0f, 0.0f },
        // Relative: the base moved towards an end of the range by the depth.
        { "OSC1_SEMITONE", 12.0f, rel, 0.5f, 30.0f, 0.0f },           // 0.625 moves to 0.8125
        { "OSC1_LEVEL", 0.4f, rel, 0.5f, 0.7f, 1.0e-6f },
        { "OSC1_LEVEL", 0.4f, rel, -0.5f, 0.2f, 1.0e-6f },
        { "PAN", 0.0f, rel, 1.0f, 1.0f, 1.0e-6f },
        { "PAN", 0.0f, rel, -3.0f, -1.0f, 1.0e-6f },                  // depth clamped to -1..1
        { "OSC1_FINE", 250.0f, rel, 0.0f, 100.0f, 1.0e-4f },          // base clamped into the range
        { "GLIDE_TIME", -5.0f, rel, 0.0f, 0.0f, 0.0f },
        // Cutoffs move in the cutoff law's space.
        { "FILTER2_CUTOFF", 1000.0f, rel, 1.0f, 20000.0f, 0.01f },
        { "FILTER2_CUTOFF", 1000.0f, rel, -1.0f, 20.0f, 0.001f },
        { "FILTER1_CUTOFF", 1000.0f, rel, 0.5f, cutoffAt (cutoffLaw (1000.0f) + (1.0f - cutoffLaw (1000.0f)) * 0.5f), 0.5f },
        // Discrete rows give back the base clamped into their 0..1 range: the voices apply
        // discrete locks as indices.
        { "OSC1_WAVE", 0.0f, abs, 1.0f, 0.0f, 0.0f },
        { "OSC1_WAVE", 3.0f, abs, 0.0f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The base is in the parameter's own units, while the lock is a 0..1 position or a -1..1
        // depth.
        const auto result = row (c.target).applyLock (c.base, c.mode, c.lock);
        EXPECT_NEAR (result, c.expected, c.tolerance) << c.target << " base " << c.base << (c.mode == abs ? " abs " : " rel ") << c.lock;
    }

    // Whole-number results stay on the grid for any lock.
    for (float lock = -1.0f; lock <= 1.0f; lock += 0.037f)
    {
        // The step of 0.037 gives depths that mostly fall between semitones, so a result that was
        // not snapped would show up as a fraction. The base of -7 also leaves unequal distances to
        // the two ends.
        const auto value = row ("OSC2_SEMITONE").applyLock (-7.0f, rel, lock);
        EXPECT_EQ (value, std::round (value)) << lock;
        EXPECT_GE (value, -48.0f);
        EXPECT_LE (value, 48.0f);
    }

    EXPECT_EQ (row ("OSC1_LEVEL").applyLock (std::numeric_limits<float>::quiet_NaN(), rel, 0.0f), 0.0f)
        << "a non-finite base reads as the range's start";
}
