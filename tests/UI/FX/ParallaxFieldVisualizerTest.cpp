/*
 * Checks the Parallax field display from its text helpers up to its pixels, without a window or a
 * running timer. A test feeds a record through setVisualState or a block through
 * pushAudioSnapshot, then either calls tick to ease towards the new targets or snapToTargets to
 * reach them at once. It then reads eased values, counters and trace summaries, or compares
 * rendered images. Ticks do their work only while isOnScreen returns true, so the fixture
 * overrides that hook before anything else. Stage tests draw one layer at a time into an empty
 * image and count the inked pixels.
 */
#include "UI/FX/ParallaxFieldVisualizer.h"

#include "FX/Modules/Parallax.h"

#include "FxTestSupport.h"
#include "Support/BrokenAssertions.h"

#include <cmath>
#include <limits>

namespace
{
using Rorizoroz::ParallaxFieldVisualizer;
using Field = ParallaxFieldVisualizer::Field;
using Layer = ParallaxFieldVisualizer::StageLayer;

/** A visualiser that counts as on screen, so that its ticks do their work. */
struct ShownVisualizer : ParallaxFieldVisualizer
{
    explicit ShownVisualizer (bool expandedView = true, int w = 352, int h = 144)
    {
        // Without this override a tick would change nothing: a hidden display neither eases nor
        // asks for repaints, and every easing test here would read stale values.
        isOnScreen = [] { return true; };
        setExpanded (expandedView);
        setSize (w, h);
    }
};

ParallaxVisualState makeState (float width, float depth, float centerLock, float air, float mix = 0.0f)
{
    // Fields not set here, such as bloom, skew and correlation, keep the record's own defaults. A
    // test that depends on them has to build its record by hand.
    ParallaxVisualState s;
    s.width = width;
    s.depth = depth;
    s.centerLock = centerLock;
    s.air = air;
    s.mix = mix;
    // 0.5 is the middle of the range, where no precedence bar is drawn, so pictures made from this
    // record are free of a side bar.
    s.precedence = 0.5f;
    return s;
}

juce::AudioBuffer<float> constantBlock (std::initializer_list<float> channelValues, int samples = 512)
{
    // The length of the list decides the channel count: one value gives a mono block, two give
    // left and right in that order.
    juce::AudioBuffer<float> block ((int) channelValues.size(), samples);
    int channel = 0;

    for (const auto v : channelValues)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel++), v, samples);

    return block;
}

int countInked (const juce::Image& image, juce::Rectangle<int> area)
{
    // The area is clipped first, so a probe may hang over the image's edge. The count is only
    // meaningful on an image that was created cleared, because ink is whatever differs from
    // transparent black.
    return orvane::test::countDifferentPixels (image, area.getIntersection (image.getBounds()), juce::Colours::transparentBlack, 0);
}
} // namespace

TEST (ParallaxFieldTexts, SkewPercentAndCorrelationReadouts)
{
    // The sign is chosen after rounding and clamping: 0.25 becomes 25 and gets a plus, 0.004 is
    // 0.4 percent and rounds to a bare 0, and 1.7 is held at +100.
    const struct { float skew; const char* text; } skews[] { { 0.25f, "+25" }, { -0.4f, "-40" }, { 0.004f, "0" }, { -0.004f, "0" },
                                                              { 1.7f, "+100" }, { -1.0f, "-100" } };

    for (const auto& c : skews)
        EXPECT_EQ (Rorizoroz::formatFieldSkew (c.skew), c.text) << c.skew;

    // Small negative values must not print a minus in front of zero: -0.004 rounds to two decimals
    // as 0.00, while -0.5 keeps its sign.
    const struct { float value; const char* text; } correlations[] { { -0.004f, "0.00" }, { 0.004f, "0.00" }, { 0.0f, "0.00" },
                                                                     { -0.5f, "-0.50" }, { 0.987f, "0.99" } };

    for (const auto& c : correlations)
        EXPECT_EQ (Rorizoroz::formatFieldCorrelation (c.value), c.text) << c.value;

    EXPECT_EQ (Rorizoroz::formatWholePercent (0.0f), "0");
    // 0.374 is 37.4 percent and rounds to 37. The two lines after it go past either end of the
    // range and must be clamped, not wrapped or printed with a sign.
    EXPECT_EQ (Rorizoroz::formatWholePercent (0.374f), "37");
    EXPECT_EQ (Rorizoroz::formatWholePercent (1.4f), "100");
    EXPECT_EQ (Rorizoroz::formatWholePercent (-0.2f), "0");
}

TEST (ParallaxFieldVisualizer, ModeWordsFollowTheEasedValuesAndThresholdsDoNotPass)
{
    // The order of the checks matters as much as the limits. The first row's depth of 0.9 is past
    // the 0.68 limit for DEEP, yet FOCUSED wins, and the second row's width of 0.8 is past the
    // limit for WIDE, yet IMMERSIVE wins. In the threshold rows a value equal to its limit does
    // not count, so 0.78 with 0.56 falls back from IMMERSIVE to WIDE.
    const struct { float width, depth, centerLock, air; const char* mode; } cases[] {
        { 0.4f, 0.9f, 0.8f, 0.0f, "FOCUSED" },
        { 0.8f, 0.6f, 0.0f, 0.0f, "IMMERSIVE" },
        { 0.7f, 0.5f, 0.0f, 0.0f, "WIDE" },
        { 0.6f, 0.7f, 0.0f, 0.0f, "DEEP" },
        { 0.5f, 0.5f, 0.0f, 0.65f, "AIRLIT" },
        { 0.0f, 0.0f, 0.0f, 0.0f, "BALANCED" },
        // each value exactly on its threshold
        { 0.48f, 0.0f, 0.72f, 0.0f, "BALANCED" },
        { 0.78f, 0.56f, 0.0f, 0.0f, "WIDE" },
        { 0.68f, 0.0f, 0.0f, 0.0f, "BALANCED" },
        { 0.0f, 0.68f, 0.0f, 0.0f, "BALANCED" },
        { 0.0f, 0.0f, 0.0f, 0.6f, "BALANCED" },
    };

    for (const auto& c : cases)
    {
        ShownVisualizer field;
        field.setVisualState (makeState (c.width, c.depth, c.centerLock, c.air));
        // The word is read from the eased values, not the targets, so without the snap a fresh
        // display would still be judged at its starting values.
        field.snapToTargets();
        EXPECT_EQ (field.getFieldModeName(), c.mode) << c.width << " " << c.depth << " " << c.centerLock << " " << c.air;
    }

    // A display that never received a record must still name a mode.
    ShownVisualizer untouched;
    EXPECT_EQ (untouched.getFieldModeName(), "BALANCED");
}

TEST (ParallaxFieldVisualizer, EachTickEasesEveryValueByItsOwnCoefficientTowardsItsClampedTarget)
{
    // A new display eases from zero, and each tick closes a fixed fraction k of the remaining gap,
    // so after n ticks the value is target * (1 - (1 - k)^n). For the width, 1.5 clamps to 1 and k
    // is 0.17, which gives 0.17, 0.3111 and 0.4282 on the three ticks.
    ShownVisualizer field;
    ParallaxVisualState s;
    s.width = 1.5f;         // clamps to 1
    s.depth = 0.5f;
    s.bloom = 0.25f;
    s.centerLock = 1.0f;
    s.correlation = -2.0f;  // clamps to -1
    s.midShare = 0.8f;
    s.sideShare = 0.2f;
    s.anchor = 1.0f;
    s.precedence = 1.0f;
    s.skew = -0.5f;
    s.air = 0.75f;
    s.mix = 0.6f;
    field.setVisualState (s);

    // Anchor and precedence move more slowly than the rest: 0.1275 is three quarters of the common
    // 0.17 and 0.119 is seven tenths of it. A new eased field needs a row here with its own
    // coefficient.
    const struct { Field field; float target, k; } rows[] {
        { Field::width, 1.0f, 0.17f }, { Field::depth, 0.5f, 0.17f }, { Field::bloom, 0.25f, 0.17f }, { Field::centerLock, 1.0f, 0.17f },
        { Field::correlation, -1.0f, 0.17f }, { Field::midEnergy, 0.8f, 0.17f }, { Field::sideEnergy, 0.2f, 0.17f },
        { Field::anchor, 1.0f, 0.1275f }, { Field::precedence, 1.0f, 0.119f }, { Field::skew, -0.5f, 0.17f },
        { Field::air, 0.75f, 0.17f }, { Field::mix, 0.6f, 0.17f },
    };

    for (int tick = 1; tick <= 3; ++tick)
    {
        field.tick();

        for (const auto& row : rows)
            EXPECT_NEAR (field.getSmoothed (row.field), row.target * (1.0f - std::pow (1.0f - row.k, (float) tick)), 1.0e-6f)
                << "field " << (int) row.field << " tick " << tick;
    }

    // The energy eases by 0.14 a tick towards the block's loudness.
    ShownVisualizer loud;
    // Both channels at 0.2 have an RMS of 0.2, so the target is 1.75 * 0.2 = 0.35. The energy is
    // then 0.049 after one tick and about 0.0911 after two.
    loud.pushAudioSnapshot (constantBlock ({ 0.2f, 0.2f }));
    const auto target = loud.getEnergyTarget();
    loud.tick();
    EXPECT_NEAR (loud.getEnergy(), target * 0.14f, 1.0e-6f);
    loud.tick();
    EXPECT_NEAR (loud.getEnergy(), target * (1.0f - 0.86f * 0.86f), 1.0e-6f);
}

TEST (ParallaxFieldVisualizer, BlockEnergyReadsAOneChannelBlockAsLeftEqualsRight)
{
    juce::AudioBuffer<float> mono (1, 512), stereo (2, 512);

    for (int i = 0; i < 512; ++i)
    {
        const auto v = 0.3f * std::sin ((float) i * 0.1f);
        mono.setSample (0, i, v);
        stereo.setSample (0, i, v);
        stereo.setSample (1, i, v);
    }

    double squares = 0.0;

    for (int i = 0; i < 512; ++i)
        squares += (double) mono.getSample (0, i) * mono.getSample (0, i);

    // The energy is 1.75 times the RMS, clamped to 1. Identical channels must give the same figure
    // as a single one, so a mono block may not be read as left against silence.
    EXPECT_NEAR (Rorizoroz::computeFieldEnergy (mono), 1.75 * std::sqrt (squares / 512.0), 1.0e-5);
    EXPECT_FLOAT_EQ (Rorizoroz::computeFieldEnergy (mono), Rorizoroz::computeFieldEnergy (stereo));
    EXPECT_EQ (Rorizoroz::computeFieldEnergy (juce::AudioBuffer<float>()), 0.0f);
    EXPECT_EQ (Rorizoroz::computeFieldEnergy (constantBlock ({ 0.0f, 0.0f })), 0.0f);
    // Opposite full-scale channels have no mid at all, so this also shows that side signal alone
    // raises the energy.
    EXPECT_EQ (Rorizoroz::computeFieldEnergy (constantBlock ({ 1.0f, -1.0f })), 1.0f); // clamped

    // With no side, a one-channel block traces a vertical line through the centre (no tilt, no skew).
    ShownVisualizer field;
    field.setVisualState (makeState (0.5f, 0.5f, 0.0f, 0.0f));
    field.snapToTargets();
    juce::AudioBuffer<float> ramp (1, 512);

    for (int i = 0; i < 512; ++i)
        ramp.setSample (0, i, (float) i / 511.0f - 0.2f);

    field.pushAudioSnapshot (ramp);
    const juce::Rectangle<float> plot (10.0f, 10.0f, 300.0f, 100.0f);
    juce::Path trace;
    // The path is an optional output of traceField. Callers that need only the summary pass a null
    // pointer.
    const auto summary = field.traceField (plot, &trace);
    ASSERT_TRUE (summary.valid);
    EXPECT_NEAR (trace.getBounds().getWidth(), 0.0f, 1.0e-3f);
    EXPECT_NEAR (trace.getBounds().getCentreX(), plot.getCentreX(), 1.0e-3f);
}

TEST (ParallaxFieldVisualizer, TheTraceCentroidSitsAtTheWeightedCentreOfItsPoints)
{
    ShownVisualizer field;
    field.setVisualState (makeState (0.6f, 0.4f, 0.2f, 0.3f, 0.5f));
    field.snapToTargets();
    const juce::Rectangle<float> plot (20.0f, 30.0f, 300.0f, 90.0f);

    // A block mirrored about silence: every point has a twin across the centre of equal weight.
    juce::AudioBuffer<float> mirrored (2, 512);

    // Sample i and sample i + 256 are exact negatives in both channels. Their points lie opposite
    // each other with equal weight, so the weighted mean has to land on the plot's centre whatever
    // the record's values are.
    for (int i = 0; i < 256; ++i)
        for (const auto sign : { 1.0f, -1.0f })
        {
            const auto n = sign > 0 ? i : i + 256;
            mirrored.setSample (0, n, sign * 0.4f * std::sin ((float) i * 0.05f));
            mirrored.setSample (1, n, sign * 0.2f * std::cos ((float) i * 0.07f));
        }

    field.pushAudioSnapshot (mirrored);
    auto summary = field.traceField (plot, nullptr);
    ASSERT_TRUE (summary.valid);
    EXPECT_NEAR (summary.centroidX, plot.getCentreX(), 1.0e-3f);
    EXPECT_NEAR (summary.centroidY, plot.getCentreY(), 1.0e-3f);

    // Half the block silent (no weight), half one point: the centroid is that point.
    juce::AudioBuffer<float> half (2, 512);
    half.clear();

    // Weight follows level, so the silent half must not pull the centroid. An unweighted mean
    // would land halfway between the plot's centre and the loud point.
    for (int i = 0; i < 256; ++i)
    {
        half.setSample (0, i, 0.5f);
        half.setSample (1, i, 0.1f);
    }

    field.pushAudioSnapshot (half);
    juce::Path trace;
    summary = field.traceField (plot, &trace);
    ASSERT_TRUE (summary.valid);
    // The silent points sit on the centre, the loud one right of and above it (side and mid > 0).
    EXPECT_NEAR (summary.centroidX, trace.getBounds().getRight(), 1.0e-3f);
    // Screen y grows downwards, so the top edge of the path's bounds is the height of the loud
    // point.
    EXPECT_NEAR (summary.centroidY, trace.getBounds().getY(), 1.0e-3f);
    EXPECT_NEAR (trace.getBounds().getX(), plot.getCentreX(), 1.0e-3f);

    // Silence draws a path but has no weight: no centroid.
    field.pushAudioSnapshot (constantBlock ({ 0.0f, 0.0f }));
    // With a total weight of zero there is no mean to divide out, so callers have to look at valid
    // before they use the centroid.
    EXPECT_FALSE (field.traceField (plot, nullptr).valid);

    // A block shorter than the nominal count is taken sample by sample, its density over its own length.
    field.pushAudioSnapshot (constantBlock ({ 0.5f, 0.5f }, 100));
    summary = field.traceField (plot, nullptr);
    ASSERT_TRUE (summary.valid);
    // All 100 samples are equal, so their average level is also the peak. Averaging over a longer
    // nominal count would give a lower density than the peak implies.
    EXPECT_NEAR (summary.density, juce::jmin (1.0f, summary.peak * 2.2f), 1.0e-5f);
}

TEST (ParallaxFieldVisualizer, NonFiniteRecordsAndBlocksStopAtTheIntake)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    ShownVisualizer field, reference;

    // Infinities are replaced just like NaN and not clamped to the nearer end: an infinite depth
    // gives 0.24, not 1.
    ParallaxVisualState bad;
    bad.width = nan;
    bad.depth = inf;
    bad.correlation = nan;
    bad.midShare = -inf;
    bad.anchor = nan;
    bad.precedence = nan;
    bad.mix = nan;
    field.setVisualState (bad);

    // Width, depth, anchor and precedence fall back to values above zero, here about 0.467, 0.24,
    // 0.333 and 0.24. Correlation, mid energy and mix fall back to 0.
    EXPECT_FLOAT_EQ (field.getTarget (Field::width), (1.2f - 0.5f) / 1.5f);
    EXPECT_FLOAT_EQ (field.getTarget (Field::depth), 0.24f);
    EXPECT_FLOAT_EQ (field.getTarget (Field::anchor), (140.0f - 60.0f) / 240.0f);
    EXPECT_FLOAT_EQ (field.getTarget (Field::precedence), 6.0f / 25.0f);
    EXPECT_EQ (field.getTarget (Field::correlation), 0.0f);
    EXPECT_EQ (field.getTarget (Field::midEnergy), 0.0f);
    EXPECT_EQ (field.getTarget (Field::mix), 0.0f);

    // The reference needs a record as well, because a display that was never fed does not breathe.
    // Both must advance their pulse equally for the pictures to match at the end.
    reference.setVisualState (ParallaxVisualState {});

    for (int i = 0; i < 20; ++i)
    {
        field.tick();
        reference.tick(); // the same breaths
    }

    // Easing builds each value on the previous one, so a NaN that got in once would stay for good.
    // Twenty ticks give it time to show up.
    for (int f = 0; f < ParallaxFieldVisualizer::numFields; ++f)
        EXPECT_TRUE (std::isfinite (field.getSmoothed ((Field) f))) << f;

    // A block with one bad sample is ignored whole; the last good one stays.
    field.pushAudioSnapshot (constantBlock ({ 0.3f, 0.1f }));
    auto broken = constantBlock ({ 0.9f, 0.9f });
    // A single NaN in the second channel has to reject both channels. Snapshot and energy target
    // must stay together at the earlier block, never half updated.
    broken.setSample (1, 100, nan);
    field.pushAudioSnapshot (broken);
    EXPECT_FLOAT_EQ (field.getAudioSnapshot().getSample (0, 0), 0.3f);
    EXPECT_FLOAT_EQ (field.getEnergyTarget(), Rorizoroz::computeFieldEnergy (constantBlock ({ 0.3f, 0.1f })));

    // Ordinary records afterwards: the picture is the one a display never fed NaN shows.
    const auto good = makeState (0.7f, 0.3f, 0.4f, 0.5f, 0.6f);

    // The same block, record and snap remove any difference in easing history, so a pixel that
    // still differs could only come from something the bad input left behind.
    for (auto* v : { (ParallaxFieldVisualizer*) &field, (ParallaxFieldVisualizer*) &reference })
    {
        v->pushAudioSnapshot (constantBlock ({ 0.3f, 0.1f }));
        v->setVisualState (good);
        v->snapToTargets();
    }

    EXPECT_TRUE (orvane::test::sameImage (orvane::test::renderComponent (field), orvane::test::renderComponent (reference)));
}

TEST (ParallaxFieldVisualizer, RepaintsOnlyWhileSomethingMovesAndDoesNoWorkWhenHidden)
{
    ShownVisualizer field;

    // Ticks alone must not cause repaints: with no record and no block, all values already sit on
    // their targets.
    for (int i = 0; i < 5; ++i)
        field.tick();

    EXPECT_EQ (field.getNumRepaintsAsked(), 0) << "nothing to show";

    field.setVisualState (makeState (0.5f, 0.5f, 0.5f, 0.5f));
    field.tick();
    EXPECT_EQ (field.getNumRepaintsAsked(), 1);
    EXPECT_GT (field.getPulse(), 0.5f) << "a fed field breathes";

    // 400 ticks are ample for the slowest field: precedence keeps 0.881 of its gap per tick, which
    // leaves practically nothing. No record arrives in the meantime, so the breath comes to rest
    // too.
    for (int i = 0; i < 400; ++i)
        field.tick();

    const auto settled = field.getNumRepaintsAsked();
    const auto pulse = field.getPulse();
    field.tick();
    EXPECT_EQ (field.getNumRepaintsAsked(), settled) << "settled and unfed";
    EXPECT_EQ (field.getPulse(), pulse);

    // One block is enough to wake a settled display, and it costs one repaint on the next tick.
    field.pushAudioSnapshot (constantBlock ({ 0.2f, 0.1f }));
    field.tick();
    EXPECT_EQ (field.getNumRepaintsAsked(), settled + 1) << "a new block";

    // Hidden: no easing, no repaint, a slow timer.
    field.setVisualState (makeState (0.9f, 0.9f, 0.0f, 0.0f));
    field.isOnScreen = [] { return false; };
    // The target has already moved to 0.9 by now, so an eased value that stays put proves that the
    // hidden tick did no work.
    const auto before = field.getSmoothed (Field::width);
    field.tick();
    EXPECT_EQ (field.getSmoothed (Field::width), before);
    EXPECT_EQ (field.getNumRepaintsAsked(), settled + 1);
}

TEST (ParallaxFieldVisualizer, TheCardIsKeptAsOnePictureAcrossValueChanges)
{
    ShownVisualizer field;
    field.setVisualState (makeState (0.2f, 0.3f, 0.4f, 0.5f, 0.6f));
    field.snapToTargets();
    const auto first = orvane::test::renderComponent (field);
    EXPECT_EQ (field.getNumCardRenders(), 1);

    // Every value shown changes, yet the card underneath must come from the kept picture. The
    // image comparison guards against keeping too much, which would freeze the values as well.
    field.setVisualState (makeState (0.9f, 0.8f, 0.1f, 0.2f, 1.0f));
    field.snapToTargets();
    const auto second = orvane::test::renderComponent (field);
    EXPECT_EQ (field.getNumCardRenders(), 1);
    EXPECT_FALSE (orvane::test::sameImage (first, second));

    field.setBypassed (true);
    const auto veiled = orvane::test::renderComponent (field);
    EXPECT_EQ (field.getNumCardRenders(), 2) << "the dimmed card is another picture";

    field.setBypassed (false);
    EXPECT_TRUE (orvane::test::sameImage (orvane::test::renderComponent (field), second)) << "the veil goes with the bypass";
    EXPECT_FALSE (orvane::test::sameImage (veiled, second));

    // At one pixel wide there is no room for a card, and nothing at all may be painted. The
    // background is transparent, so a single inked pixel would fail the count.
    ShownVisualizer tiny (true, 1, 80);
    EXPECT_EQ (orvane::test::countDifferentPixels (orvane::test::renderComponent (tiny, juce::Colours::transparentBlack), { 0, 0, 1, 80 },
                                                   juce::Colours::transparentBlack, 0),
               0);
}

TEST (ParallaxFieldStage, EachLayerDrawsWhereItBelongsAndNothingOutsideTheStage)
{
    ShownVisualizer field;
    ParallaxVisualState s;
    s.width = 0.6f;
    s.depth = 0.5f;
    s.bloom = 0.4f;
    s.centerLock = 0.6f;
    s.midShare = 0.6f;
    s.sideShare = 0.4f;
    s.anchor = 1.0f;      // the bar at the top of its travel
    s.precedence = 0.0f;  // the side bar on the left, full size
    s.air = 0.8f;
    s.mix = 0.7f;
    field.setVisualState (s);
    field.snapToTargets();
    field.tick(); // one breath step: the lobes need a pulse above 0

    juce::AudioBuffer<float> block (2, 512);

    for (int i = 0; i < 512; ++i)
    {
        block.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));
        block.setSample (1, i, 0.3f * std::sin ((float) i * 0.05f + 1.0f));
    }

    field.pushAudioSnapshot (block);
    field.snapToTargets();

    const juce::Rectangle<float> stage (60.0f, 50.0f, 330.0f, 110.0f);
    // The plot rectangle comes from the display itself, so the probes follow a change in its
    // margins. The fractions used below are the layers' own geometry and must change along with
    // the drawing code.
    const auto p = field.getPlotArea (stage);
    const auto colours = field.makeFieldColours();
    const auto cx = p.getCentreX(), cy = p.getCentreY();
    const auto summary = field.traceField (p, nullptr);
    ASSERT_TRUE (summary.valid);

    // Builds a square probe of 2r + 1 pixels a side around a point, so a radius of 2 looks at 5 by
    // 5 pixels and tolerates rounding.
    const auto around = [] (float x, float y, int r) { return juce::Rectangle<int> (juce::roundToInt (x) - r, juce::roundToInt (y) - r, 2 * r + 1, 2 * r + 1); };
    // The lobes move apart with the width: at 0.6 the offset is 0.6 * 0.16 + 0.18 = 0.276 of the
    // plot's width. The probe checks the lobe left of the centre.
    const auto o = (0.6f * 0.16f + 0.18f) * p.getWidth();
    // An anchor of 1 puts the bar 18 percent of the plot's height below its top edge.
    const auto t0 = p.getY() + 0.18f * p.getHeight();

    const struct { Layer layer; const char* name; juce::Rectangle<int> probe; } rows[] {
        { Layer::backdrop, "backdrop", p.toNearestInt() },
        { Layer::mixLens, "mix lens", around (cx, cy, 3) },
        { Layer::precedenceBar, "precedence bar", around (p.getX() + 0.07f * p.getWidth() + 4.0f, cy, 2) },
        { Layer::anchorBar, "anchor bar", around (cx, t0, 1) },
        { Layer::lobes, "lobes", around (cx - o, cy, 2) },
        { Layer::airCrest, "air crest", around (cx, p.getY() + 2.0f, 2) },
        { Layer::centerPillar, "centre pillar", around (cx, cy, 2) },
        { Layer::trace, "trace", around (summary.centroidX, summary.centroidY, 2) },
        { Layer::centroidMarker, "centroid marker", around (summary.centroidX, summary.centroidY, 2) },
    };

    // The canvas leaves 60 pixels to the left and right of the stage and 50 above and below, so
    // ink that spills over an edge is caught and not cut off by the image.
    const juce::Rectangle<int> canvas (0, 0, 450, 210);
    // This holds the stage's own rectangle, rounded out to whole pixels so that antialiased edges
    // still count as inside.
    const auto outside = stage.getSmallestIntegerContainer();

    for (const auto& row : rows)
    {
        juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        {
            // The Graphics goes out of scope before the pixels are counted, so the drawing is
            // finished by then.
            juce::Graphics g (image);
            const auto drawn = field.drawStageLayer (g, row.layer, stage, colours);

            if (row.layer == Layer::trace || row.layer == Layer::centroidMarker)
            {
                // These two layers are placed by the trace and hand back its summary, which must
                // agree with the one computed without drawing.
                EXPECT_TRUE (drawn.valid) << row.name;
                EXPECT_FLOAT_EQ (drawn.centroidX, summary.centroidX) << row.name;
            }
        }

        EXPECT_GT (countInked (image, row.probe), 0) << row.name;
        EXPECT_GT (countInked (image, outside), 0) << row.name;
        // Ink on the whole canvas less ink within the stage is the spill, and it has to be zero.
        EXPECT_EQ (countInked (image, canvas) - countInked (image, outside), 0) << row.name << " drew outside the stage";
    }

    // A precedence near its middle draws no side bar; a right lead puts it on the right.
    const struct { float precedence; bool left, right; } leads[] { { 0.5f, false, false }, { 0.505f, false, false }, { 0.75f, false, true },
                                                                   { 0.25f, true, false } };

    for (const auto& lead : leads)
    {
        // Starts from the full record each time, so precedence is the only thing that differs
        // between the cases.
        auto moved = s;
        moved.precedence = lead.precedence;
        field.setVisualState (moved);
        field.snapToTargets();
        juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        {
            juce::Graphics g (image);
            field.drawStageLayer (g, Layer::precedenceBar, stage, colours);
        }

        // The bar's travel covers the plot from 7 to 93 percent of its width. The probes sit two
        // pixels inside either end, so 0.25 must ink only the left one, 0.75 only the right, and
        // 0.505 neither.
        const auto ax = p.getX() + 0.07f * p.getWidth(), aw = p.getWidth() * 0.86f;
        EXPECT_EQ (countInked (image, around (ax + 2.0f, cy, 1)) > 0, lead.left) << lead.precedence;
        EXPECT_EQ (countInked (image, around (ax + aw - 2.0f, cy, 1)) > 0, lead.right) << lead.precedence;
    }
}

TEST (ParallaxFieldStage, AFlatCompactStageKeepsItsBackdropArcsWithinFullAlpha)
{
    // The arcs grow stronger with the stage's aspect; the compact card's stage is over 24 times
    // wider than high, where the unclamped alpha passed 1.
    ShownVisualizer field (false, 272, 68);
    field.setVisualState (makeState (1.0f, 1.0f, 0.0f, 1.0f, 1.0f));
    field.snapToTargets();

    // Has to exist before the drawing starts, since a colour alpha above 1 shows up as a JUCE
    // assertion and not as a visible error in the picture.
    orvane::test::BrokenAssertions broken;
    juce::Image image (juce::Image::ARGB, 300, 40, true);
    {
        juce::Graphics g (image);
        field.drawStageLayer (g, Layer::backdrop, { 0.0f, 0.0f, 280.0f, 30.0f }, field.makeFieldColours());
    }

    EXPECT_TRUE (broken.take().isEmpty()) << broken.take().joinIntoString ("\n");
    // Without some ink the absence of assertions would prove nothing, because a layer that
    // returned early would pass too.
    EXPECT_GT (countInked (image, image.getBounds()), 0);
}
