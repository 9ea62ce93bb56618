/*
 * Steps a fracture monitor by hand and checks the values it eases, the texts it derives from them,
 * its layout and the order in which it paints. Tests write the record that Monitor exposes, call
 * tick and read the display or the chip texts back, so a written field shows from the next tick
 * on. The paint tests use a software renderer that logs fills, images and glyph runs, and the find
 * helpers turn texts, colours and areas into positions in that log. The last test replaces the
 * hand-written record with a real processor playing notes against a running play head.
 */
#include "UI/FX/FractureVisualizer.h"

#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/RorizorozFracturePanel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/RenderProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Rorizoroz::FractureVisualizer;
using R = juce::Rectangle<float>;

struct Monitor
{
    FractureVisualizer view;

    explicit Monitor (bool focus = false, int width = 268, int height = 68)
    {
        view.stopTimer();     // ticked by hand
        view.setExpanded (focus);
        view.setSize (width, height);
    }

    // The view's own record, by reference: what a test writes stays until it writes again, and the
    // display follows it tick by tick.
    FractureVisualState& record() { return view.visualState; }

    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            view.timerCallback();
    }
};

/** A record the display has fully settled on. */
void settle (Monitor& m, int ticks = 400) { m.tick (ticks); }
} // namespace

TEST (FractureVisualizer, AFreshMonitorReadsFreeDryAndLowConfidenceWithFlatBars)
{
    Monitor m;
    m.tick();
    const auto r = m.view.describe();

    EXPECT_EQ (r.sync.text, "FREE");
    EXPECT_EQ (r.state.text, "DRY");
    EXPECT_EQ (r.grid.text, "FREE-RUN");
    EXPECT_FLOAT_EQ (r.grid.emphasis, 0.82f);
    EXPECT_EQ (r.clock.text, "LOCAL CLOCK");
    EXPECT_EQ (r.capture.text, "LOW CONF");
    EXPECT_EQ (r.direction.text, "FORWARD");
    EXPECT_EQ (r.windowStatus, "LOW CONF 0%");
    EXPECT_EQ (m.view.describeSliceStats(), (std::array<juce::String, 4> { "0 ms", "1x", "0%", "0%" }));
    // With no slice recorded the compact window still keeps its smallest width, 20 of the 100 px
    // offered.
    EXPECT_FLOAT_EQ (FractureVisualizer::captureWindowWidth (m.view.getDisplay().sliceMs, 100.0f, false), 20.0f);

    for (const auto& step : m.view.getDisplay().steps)
        EXPECT_EQ (step.level, 0.0f);

    for (const auto v : m.view.getDisplay().waveform)
        EXPECT_EQ (v, 0.0f);
}

// Every display value eases by its own k a tick, and the snap does not move a rise: each value
// starts from 0 toward its target and is checked against the closed form for 40 ticks.
TEST (FractureVisualizer, EachDisplayValueEasesAtItsRateTickByTick)
{
    // k is the share of the remaining distance covered in one tick and goal the target after
    // clamping; set writes the raw record field and get reads the eased one. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Row
    {
        const char* name;
        float k, goal;
        void (*set) (FractureVisualState&);
        float (*get) (const FractureVisualizer::Display&);
    };

    // Three rows write beyond the range and expect its limit: 500 ms goes to 220, a mix of 3 to 1
    // and a waveform point of -4 to -1. Flags ease from 0 to 1 like the numbers, which is why a
    // chip can change some ticks after its flag was set.
    const Row rows[] {
        { "live", 0.17f, 1.0f, [] (FractureVisualState& s) { s.stutterActive = true; }, [] (const auto& d) { return d.live; } },
        { "reverse", 0.17f, 1.0f, [] (FractureVisualState& s) { s.reverseActive = true; }, [] (const auto& d) { return d.reverse; } },
        { "sync", 0.119f, 1.0f, [] (FractureVisualState& s) { s.sync = true; }, [] (const auto& d) { return d.sync; } },
        { "locked", 0.119f, 1.0f, [] (FractureVisualState& s) { s.hostLocked = true; }, [] (const auto& d) { return d.locked; } },
        { "playing", 0.0935f, 1.0f, [] (FractureVisualState& s) { s.transportRunning = true; }, [] (const auto& d) { return d.playing; } },
        { "tail", 0.0765f, 1.0f, [] (FractureVisualState& s) { s.lastRejected = true; }, [] (const auto& d) { return d.tail; } },
        { "gate", 0.17f, 0.6f, [] (FractureVisualState& s) { s.gate = 0.6f; }, [] (const auto& d) { return d.gate; } },
        { "slice ms (clamped to 220)", 0.17f, 220.0f, [] (FractureVisualState& s) { s.sliceMs = 500.0f; }, [] (const auto& d) { return d.sliceMs; } },
        { "confidence", 0.119f, 0.8f, [] (FractureVisualState& s) { s.quality = 0.8f; }, [] (const auto& d) { return d.confidence; } },
        { "spread", 0.17f, 0.5f, [] (FractureVisualState& s) { s.spread = 0.5f; }, [] (const auto& d) { return d.spread; } },
        { "mix (clamped to 1)", 0.17f, 1.0f, [] (FractureVisualState& s) { s.mix = 3.0f; }, [] (const auto& d) { return d.mix; } },
        { "step 3 level", 0.17f, 0.7f, [] (FractureVisualState& s) { s.events[3].intensity = 0.7f; }, [] (const auto& d) { return d.steps[3].level; } },
        { "step 15 gate", 0.17f, 1.0f, [] (FractureVisualState& s) { s.events[15].gate = 1.0f; }, [] (const auto& d) { return d.steps[15].gate; } },
        { "step 0 active", 0.17f, 1.0f, [] (FractureVisualState& s) { s.events[0].stutter = true; }, [] (const auto& d) { return d.steps[0].active; } },
        { "step 9 reversed", 0.17f, 1.0f, [] (FractureVisualState& s) { s.events[9].reverse = true; }, [] (const auto& d) { return d.steps[9].reversed; } },
        { "waveform point 64 (clamped to -1)", 0.22f, -1.0f, [] (FractureVisualState& s) { s.waveform[64] = -4.0f; }, [] (const auto& d) { return d.waveform[64]; } },
    };

    for (const auto& row : rows)
    {
        Monitor m;
        row.set (m.record());
        float expected = 0.0f;

        for (int tick = 1; tick <= 40; ++tick)
        {
            m.tick();
            // The closed form for the gate, as an example: 0.6 x 0.17 = 0.102 after one tick, then
            // 0.102 + 0.498 x 0.17 = 0.187.
            expected += (row.goal - expected) * row.k;
            EXPECT_NEAR (row.get (m.view.getDisplay()), expected, 2.0e-4f * std::abs (row.goal)) << row.name << " tick " << tick;
        }

        settle (m);
        // Exact equality needs the snap: easing by itself closes in on the goal without having to
        // reach it.
        EXPECT_EQ (row.get (m.view.getDisplay()), row.goal) << row.name << ": settles exactly on its target";
    }

    // The loop count starts at 1 and eases at 0.1445 toward the count clamped to 1..8.
    for (const auto& [count, goal] : { std::pair { 0, 1.0f }, std::pair { 12, 8.0f }, std::pair { 5, 5.0f } })
    {
        Monitor m;
        m.record().repeatCount = count;
        m.tick();
        // A count of 12 is clamped to 8, so the first tick gives 1 + 7 x 0.1445 = 2.01; a count of
        // 0 is clamped to 1, where the loops already stand.
        EXPECT_NEAR (m.view.getDisplay().loops, 1.0f + (goal - 1.0f) * 0.1445f, 1.0e-5f) << count;
        settle (m);
        EXPECT_EQ (m.view.describeSliceStats()[1], juce::String ((int) goal) + "x") << count;
    }
}

TEST (FractureVisualizer, FlashesStartOnRisingEdgesAndDecayTickByTick)
{
    // A flash goes from x to x * factor - step each tick and stops at 0. visibleTicks is the last
    // tick above flashVisible and zeroTick the first at exactly 0, so both follow from factor and
    // step and have to be worked out anew when those change.
    struct Flash
    {
        const char* name;
        float factor, step;
        int visibleTicks, zeroTick;
        void (*raise) (FractureVisualState&, bool);
        float (*get) (const FractureVisualizer&);
    };

    const Flash flashes[] {
        { "lock", 0.9f, 0.012f, 16, 22, [] (FractureVisualState& s, bool on) { s.sync = s.transportRunning = s.hostLocked = on; },
          [] (const FractureVisualizer& v) { return v.getLockFlash(); } },
        { "hold", 0.88f, 0.014f, 13, 18, [] (FractureVisualState& s, bool on) { s.lastRejected = on; },
          [] (const FractureVisualizer& v) { return v.getHoldFlash(); } },
    };

    for (const auto& f : flashes)
    {
        Monitor m;
        f.raise (m.record(), true);
        // The flash is set to 1 and decays within the same tick, so the first reading is 0.9 -
        // 0.012 = 0.888 for the lock and 0.88 - 0.014 = 0.866 for the hold.
        auto expected = 1.0f;

        for (int tick = 1; tick <= 30; ++tick)
        {
            m.tick();
            expected = std::max (expected * f.factor - f.step, 0.0f);
            EXPECT_FLOAT_EQ (f.get (m.view), expected) << f.name << " tick " << tick;
            // The lock flash is about 0.088 at tick 16 and 0.067 at tick 17, so flashVisible has
            // to lie between the two.
            EXPECT_EQ (f.get (m.view) > FractureVisualizer::flashVisible, tick <= f.visibleTicks) << f.name << " tick " << tick;
            EXPECT_EQ (f.get (m.view) == 0.0f, tick >= f.zeroTick) << f.name << " tick " << tick;
        }

        settle (m);
        EXPECT_EQ (f.get (m.view), 0.0f) << f.name << ": a condition that stays true never flashes again";

        f.raise (m.record(), false);
        // After three ticks off, the eased tail is still at 0.79, above one half, and yet the
        // return has to flash: the edge comes from the record, not from the eased value.
        m.tick (3);
        f.raise (m.record(), true);
        m.tick();
        EXPECT_GT (f.get (m.view), 0.8f) << f.name << ": one that drops and returns flashes again";
    }

    // The lock condition needs all three flags: a locked flag without a running host never flashes.
    Monitor m;
    m.record().sync = m.record().hostLocked = true;
    m.tick();
    EXPECT_EQ (m.view.getLockFlash(), 0.0f);
}

// Sync, transport and lock turn on together over a settled confident capture: the chips pass
// through their stages as the eased values cross 0.5, and the flash shows for 16 ticks.
TEST (FractureVisualizer, ALockToTheHostStepsThroughTheClockStagesAndFlashes)
{
    Monitor m;
    m.record().quality = FractureVisualizer::confidenceThreshold;     // exactly at the threshold
    // Gives the state chip LIVE to fall back to once the lock flash is over.
    m.record().stutterActive = true;
    settle (m);
    ASSERT_EQ (m.view.describe().capture.text, "CAPTURE OK") << "a confidence of exactly 0.35 suffices";
    ASSERT_TRUE (m.view.describe().windowStatus.isEmpty());

    m.record().sync = m.record().transportRunning = m.record().hostLocked = true;
    m.record().rateIndex = 14;

    for (int tick = 1; tick <= 24; ++tick)
    {
        m.tick();
        const auto r = m.view.describe();
        const auto flashing = tick <= 16;
        // Sync, at 0.119 a tick, passes 0.5 at tick 6 (0.53). The transport, at 0.0935, takes
        // until tick 8 (0.54), hence two ticks of HOST STOPPED. The lock eases as fast as sync and
        // is already up by then, so HOST ACQUIRE is skipped.
        const auto* clock = tick <= 5 ? "LOCAL CLOCK" : tick <= 7 ? "HOST STOPPED" : "HOST LOCKED";

        EXPECT_EQ (r.clock.text, clock) << "tick " << tick;
        // While the lock flash is visible it takes over the capture, status and state texts;
        // clock, grid and sync go on following their eased values.
        EXPECT_EQ (r.capture.text, flashing ? "LOCKED" : "CAPTURE OK") << "tick " << tick;
        EXPECT_EQ (r.windowStatus, flashing ? "LOCKED" : "") << "tick " << tick;
        EXPECT_EQ (r.state.text, flashing ? "LOCK" : "LIVE") << "tick " << tick;
        EXPECT_EQ (r.grid.text, tick <= 5 ? "FREE-RUN" : "GRID 1/16 T") << "tick " << tick;
        EXPECT_EQ (r.sync.text, tick <= 5 ? "FREE" : "SYNC") << "tick " << tick;

        if (tick == 8)
        {
            // At tick 8 the flash stands at 0.362, which makes the emphasis about 1.085.
            EXPECT_NEAR (r.clock.emphasis, 1.02f + 0.18f * m.view.getLockFlash(), 1.0e-6f);
        }
    }

    // Stopping the host under sync reads HOST STOPPED; locked off while playing HOST ACQUIRE.
    m.record().hostLocked = false;
    settle (m);
    EXPECT_EQ (m.view.describe().clock.text, "HOST ACQUIRE");
    m.record().transportRunning = false;
    settle (m);
    EXPECT_EQ (m.view.describe().clock.text, "HOST STOPPED");
}

TEST (FractureVisualizer, ATailHoldWinsOverLockAndConfidenceWhileTheTailIsUp)
{
    Monitor m;
    m.record().quality = 0.9f;
    m.record().sync = m.record().transportRunning = m.record().hostLocked = true;
    m.tick();     // the lock flash runs
    // Raised one tick after the lock, so both flashes are visible together and the hold has to
    // win.
    m.record().lastRejected = true;

    for (int tick = 1; tick <= 30; ++tick)
    {
        m.tick();
        const auto r = m.view.describe();
        // The eased tail passes one half at tick 9, too late to explain the text at ticks 1 to 8;
        // the hold flash, visible for 13 ticks, spans that gap.
        EXPECT_EQ (r.capture.text, "TAIL HOLD") << "tick " << tick;
        EXPECT_EQ (r.state.text, "HOLD") << "tick " << tick;
        EXPECT_EQ (r.windowStatus, "TAIL HOLD") << "tick " << tick;
        // After the first tick the hold flash is 0.866, so the alpha is 0.72 + 0.22 x 0.866 =
        // 0.91.
        EXPECT_NEAR (r.windowStatusAlpha, 0.72f + 0.22f * m.view.getHoldFlash(), 1.0e-6f);
        EXPECT_EQ (m.view.getDisplay().tail > 0.5f, tick >= 9) << "the tail takes 9 ticks to rise, tick " << tick;
    }

    // Lets both flashes run out and the tail reach 1, so that the fall below shows the eased tail
    // alone: 0.53 after 8 ticks, 0.49 after 9.
    settle (m);
    m.record().lastRejected = false;

    for (int tick = 1; tick <= 12; ++tick)
    {
        m.tick();
        EXPECT_EQ (m.view.describe().capture.text, tick < 9 ? "TAIL HOLD" : "CAPTURE OK")
            << "and 9 to fall, tick " << tick;
    }
}

TEST (FractureVisualizer, ConfidenceGridAndSliceEdgesReadAsTheirNearestLegalValues)
{
    struct Confidence
    {
        float value;
        const char* capture;
        const char* status;
    };

    // 0.349 prints as 35% and is still LOW CONF: the comparison uses the value, not the rounded
    // percentage. NaN and -2 both read as 0.
    for (const auto& c : { Confidence { 0.349f, "LOW CONF", "LOW CONF 35%" }, Confidence { 0.35f, "CAPTURE OK", "" },
                           Confidence { 0.27f, "LOW CONF", "LOW CONF 27%" }, Confidence { 1.0f, "CAPTURE OK", "" },
                           Confidence { std::numeric_limits<float>::quiet_NaN(), "LOW CONF", "LOW CONF 0%" },
                           Confidence { -2.0f, "LOW CONF", "LOW CONF 0%" } })
    {
        Monitor m;
        m.record().quality = c.value;
        settle (m);
        EXPECT_EQ (m.view.describe().capture.text, c.capture) << c.value;
        EXPECT_EQ (m.view.describe().windowStatus, c.status) << c.value;
    }

    struct Grid
    {
        int index;
        const char* text;
    };

    // Indices outside the table go to its ends: -3 reads like 0, and 40 like the last entry.
    for (const auto& grid : { Grid { 14, "GRID 1/16 T" }, Grid { -3, "GRID 4 BARS" }, Grid { 40, "GRID 1/32" }, Grid { 0, "GRID 4 BARS" },
                              Grid { 2, "GRID 1 BAR" }, Grid { 7, "GRID 1/4 D" } })
    {
        Monitor m;
        // Without sync the chip would read FREE-RUN whatever the index.
        m.record().sync = true;
        m.record().rateIndex = grid.index;
        settle (m);
        EXPECT_EQ (m.view.describe().grid.text, grid.text) << grid.index;
    }

    // 5 and 10 ms both give the narrowest window, 220 and 500 ms (clamped) the widest.
    struct Slice
    {
        float ms, focusWidth, compactWidth;
    };

    // Of the 100 px offered, the focused window takes between 18 and 96 and the compact one
    // between 20 and 94.
    for (const auto& s : { Slice { 5.0f, 18.0f, 20.0f }, Slice { 10.0f, 18.0f, 20.0f }, Slice { 220.0f, 96.0f, 94.0f }, Slice { 500.0f, 96.0f, 94.0f } })
    {
        Monitor m;
        m.record().sliceMs = s.ms;
        settle (m);
        EXPECT_NEAR (FractureVisualizer::captureWindowWidth (m.view.getDisplay().sliceMs, 100.0f, true), s.focusWidth, 1.0e-4f) << s.ms;
        EXPECT_NEAR (FractureVisualizer::captureWindowWidth (m.view.getDisplay().sliceMs, 100.0f, false), s.compactWidth, 1.0e-4f) << s.ms;
    }

    // Non-finite fields read as 0; the display stays finite.
    Monitor m;
    m.record().gate = std::numeric_limits<float>::infinity();
    m.record().sliceMs = std::numeric_limits<float>::quiet_NaN();
    m.record().waveform[5] = std::numeric_limits<float>::quiet_NaN();
    m.record().events[2].intensity = -std::numeric_limits<float>::infinity();
    settle (m);
    // Infinity goes to 0 too, not to the upper limit that a plain clamp would give.
    EXPECT_EQ (m.view.getDisplay().gate, 0.0f);
    EXPECT_EQ (m.view.getDisplay().sliceMs, 0.0f);
    EXPECT_EQ (m.view.getDisplay().waveform[5], 0.0f);
    EXPECT_EQ (m.view.getDisplay().steps[2].level, 0.0f);
}

TEST (FractureVisualizer, TheCompactAndFocusLayoutsCarveTheirRegions)
{
    struct Case
    {
        const char* name;
        bool focus;
        int width, height;
        R header, steps, window, strip;
    };

    // Compact 268 x 68: inset 8, header 12, a 16 px band left empty at the bottom, the window
    // 34 % of what is left under the header gap. Focused 528 x 151: inset 10, header 22, strip 34,
    // window 36 %. A focused card of 60 px high has room for its header and strip only.
    const Case cases[] {
        { "compact", false, 268, 68, { 8.5f, 8.5f, 251, 12 }, { 8.5f, 22.5f, 251, 21.0f - 7.14f - 3.0f }, { 8.5f, 43.5f - 7.14f, 251, 7.14f }, {} },
        { "focused", true, 528, 151, { 10.5f, 10.5f, 507, 22 }, { 10.5f, 36.5f, 507, 70.0f - 25.2f - 4.0f }, { 10.5f, 106.5f - 25.2f, 507, 25.2f },
          { 10.5f, 106.5f, 507, 34 } },
        { "focused, too low", true, 300, 60, { 10.5f, 10.5f, 279, 22 }, { 10.5f, 32.5f, 279, 0 }, { 10.5f, 32.5f, 279, 0 }, { 10.5f, 32.5f, 279, 17 } },
    };

    // The compact case traced: the card ends at 67.5, and less the inset of 8 and the 16 px band
    // that leaves 43.5. The header ends at 20.5, and a 2 px gap gives 22.5. Of the 21 px between,
    // the window takes 7.14 at the bottom, 3 px stay free and the steps get 10.86. At 60 px high,
    // header and strip meet at 32.5, so steps and window have no height.
    for (const auto& c : cases)
    {
        Monitor m (c.focus, c.width, c.height);
        const auto l = m.view.computeLayout();
        const auto near = [&c] (R a, R b, const char* what) {
            EXPECT_NEAR (a.getX(), b.getX(), 1.0e-3f) << c.name << " " << what;
            EXPECT_NEAR (a.getY(), b.getY(), 1.0e-3f) << c.name << " " << what;
            EXPECT_NEAR (a.getWidth(), b.getWidth(), 1.0e-3f) << c.name << " " << what;
            EXPECT_NEAR (a.getHeight(), b.getHeight(), 1.0e-3f) << c.name << " " << what;
        };

        near (l.card, { 0.5f, 0.5f, (float) c.width - 1.0f, (float) c.height - 1.0f }, "card");
        near (l.header, c.header, "header");
        near (l.steps, c.steps, "steps");
        near (l.window, c.window, "window");
        near (l.strip, c.strip, "strip");
    }

    // A width of 1 less half a pixel on each side leaves 0, so the card is empty.
    Monitor tiny (true, 1, 40);
    EXPECT_TRUE (tiny.view.computeLayout().card.isEmpty());
}

//==============================================================================
namespace
{
/** One thing drawn: a fill of a path or rectangle, or a run of glyphs in one font. */
struct DrawOp
{
    enum Kind
    {
        fill,
        text,
        image
    } kind;
    // For a fill the bounds of its shape, for an image those of the drawn picture; for text just
    // the origin of the first glyph, with no size.
    R bounds;
    juce::Colour colour;
    bool gradient = false;
    std::vector<int> glyphs;
};

/*  A software renderer that also writes down what it is asked to draw, in order: fills with
    their bounds and flat or gradient colour, and consecutive glyphs as one text run.
*/
class RecordingContext final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingContext (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    std::vector<DrawOp> ops;

    void setFill (const juce::FillType& f) override
    {
        fillType = f;
        LowLevelGraphicsSoftwareRenderer::setFill (f);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        addFill (r.toFloat());
        LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        addFill (r);
        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        addFill (p.getBoundsTransformed (t));
        LowLevelGraphicsSoftwareRenderer::fillPath (p, t);
    }

    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override
    {
        // The colour here is whatever fill was set last and says nothing about the picture.
        ops.push_back ({ DrawOp::image, i.getBounds().toFloat().transformedBy (t), fillType.colour, false, {} });
        LowLevelGraphicsSoftwareRenderer::drawImage (i, t);
    }

    void setFont (const juce::Font& f) override
    {
        font = f;
        LowLevelGraphicsSoftwareRenderer::setFont (f);
    }

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        // A run ends where anything else is drawn or the font or colour changes.
        if (ops.empty() || ops.back().kind != DrawOp::text || font != runFont || ops.back().colour != fillType.colour)
        {
            // DrawOp has no font, so runFont remembers that of the latest run. Texts drawn back to
            // back in one font and colour become a single run, which findText then compares as one
            // text.
            ops.push_back ({ DrawOp::text, { t.getTranslationX(), t.getTranslationY(), 0, 0 }, fillType.colour, false, {} });
            runFont = font;
        }

        ops.back().glyphs.push_back (glyph);
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

private:
    void addFill (R bounds) { ops.push_back ({ DrawOp::fill, bounds, fillType.colour, fillType.isGradient(), {} }); }

    juce::FillType fillType;
    juce::Font font, runFont;
};

/** The glyphs a text draws in the monitor's font (spaces are not drawn). */
std::vector<int> glyphsOf (const juce::String& text, bool bold = true)
{
    // Glyph numbers do not depend on the font's height, so 10 px also matches texts drawn in other
    // sizes; the style has to match, as it can select another typeface.
    const auto font = EmbeddedFonts::makeFont (EmbeddedFonts::orbitron, 10.0f, bold ? juce::Font::bold : juce::Font::plain);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getTypefacePtr()->getGlyphPositions (text.removeCharacters (" "), glyphs, offsets);
    return { glyphs.begin(), glyphs.end() };
}

std::vector<DrawOp> recordPaint (FractureVisualizer& view)
{
    // A software image, since the renderer writes straight into its pixels.
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    RecordingContext context (image);
    juce::Graphics g (context);
    view.paint (g);
    // ops is a member of a local, so without the move the whole log would be copied.
    return std::move (context.ops);
}

std::vector<DrawOp> recordBackground (FractureVisualizer& view)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    RecordingContext context (image);
    juce::Graphics g (context);
    // paint draws the background as one kept picture; calling drawBackground directly is what
    // brings its separate layers into the log.
    view.drawBackground (g, view.computeLayout().card);
    return std::move (context.ops);
}

/** Index of the first text run drawing the text, -1 when none does. */
int findText (const std::vector<DrawOp>& ops, const juce::String& text, bool bold = true)
{
    // Whole runs are compared, so a search for "LOW CONF" finds the capture chip and does not stop
    // at the longer "LOW CONF 0%".
    const auto wanted = glyphsOf (text, bold);

    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i].kind == DrawOp::text && ops[i].glyphs == wanted)
            return (int) i;

    return -1;
}

/** Index of the first fill in the colour, -1 when none is. */
int findFill (const std::vector<DrawOp>& ops, juce::Colour colour)
{
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i].kind == DrawOp::fill && ops[i].colour == colour)
            return (int) i;

    return -1;
}

/** Index of the first fill lying inside the area, -1 when none does. */
int findFillInside (const std::vector<DrawOp>& ops, R area, int from = 0)
{
    // The area grows by 1.5 px to admit shapes that reach slightly over its edge; from lets a
    // caller skip the first draws.
    for (auto i = (size_t) from; i < ops.size(); ++i)
        if (ops[i].kind == DrawOp::fill && area.expanded (1.5f).contains (ops[i].bounds))
            return (int) i;

    return -1;
}
} // namespace

TEST (FractureVisualizer, PaintDrawsItsLayersInOrder)
{
    Monitor m (true, 528, 151);
    m.record().stutterActive = true;
    m.record().repeatCount = 3;
    m.record().sliceMs = 85.0f;
    m.record().waveform[10] = 0.5f;
    m.record().events[0].reverse = true;
    m.record().events[0].gate = 0.5f;
    settle (m);
    m.view.setBypassed (true);
    const auto l = m.view.computeLayout();
    const auto ops = recordPaint (m.view);
    ASSERT_GE (ops.size(), 4u);

    // The background first, kept as one picture of the whole monitor: outer and inner
    // gradients, the outline and the sheen, over the card.
    EXPECT_EQ (ops[0].kind, DrawOp::image);
    EXPECT_EQ (ops[0].bounds, m.view.getLocalBounds().toFloat());
    const auto layers = recordBackground (m.view);
    ASSERT_EQ (layers.size(), 4u);

    for (int i : { 0, 1, 3 })
        EXPECT_TRUE (layers[(size_t) i].gradient) << i;

    EXPECT_TRUE (l.card.expanded (0.6f).contains (layers[0].bounds) && layers[0].bounds.getWidth() > 520.0f);

    const int order[] {
        findText (ops, "FRACTURE MONITOR"), findText (ops, "FORWARD"), findText (ops, "LOW CONF"), findText (ops, "LOCAL CLOCK"),
        findText (ops, "FREE-RUN"), findFillInside (ops, l.steps, 4), findFillInside (ops, l.window, 4),
        findText (ops, "WINDOW", false), findFill (ops, juce::Colour (0xffffd24a).withAlpha ((juce::uint8) 22)),    // the waveform's glow, 0.22 dimmed
        findText (ops, "LOW CONF 0%"), findText (ops, "SLICE", false), findText (ops, "85 ms"),
        findText (ops, "MIX", false), findText (ops, "BYPASSED"),
    };

    // A layer that was not found is -1 and would pass as coming before the next one, so presence
    // is checked ahead of order.
    for (size_t i = 0; i < std::size (order); ++i)
        EXPECT_GE (order[i], 0) << "layer " << i << " drawn";

    for (size_t i = 1; i < std::size (order); ++i)
        EXPECT_LT (order[i - 1], order[i]) << "layer " << i << " after layer " << i - 1;

    // Bypassed: every alpha at 40 % (the title's 0.92 reads 94 of 255), the overlay's fixed.
    EXPECT_EQ (ops[(size_t) findText (ops, "FRACTURE MONITOR")].colour.getAlpha(), 94);
    EXPECT_EQ (ops[(size_t) findText (ops, "BYPASSED")].colour, juce::Colour (0xffffe78a).withAlpha ((juce::uint8) 224));
    // The draw just before the text is the black veil that darkens what was painted earlier.
    EXPECT_EQ (ops[(size_t) findText (ops, "BYPASSED") - 1].colour, juce::Colours::black.withAlpha ((juce::uint8) 117));

    m.view.setBypassed (false);
    const auto live = recordPaint (m.view);
    // No longer dimmed: 0.92 x 255 = 234.6, which rounds to 235.
    EXPECT_EQ (live[(size_t) findText (live, "FRACTURE MONITOR")].colour.getAlpha(), 235);
    EXPECT_EQ (findText (live, "BYPASSED"), -1);
}

TEST (FractureVisualizer, TheCompactViewHasNoStripAndTheLightSkinChangesOnlyTheBackground)
{
    Monitor m (false, 268, 68);
    settle (m);
    auto dark = recordPaint (m.view);
    EXPECT_GE (findText (dark, "STEP ENGINE"), 0);
    EXPECT_GE (findText (dark, "DRY"), 0);
    EXPECT_GE (findText (dark, "FREE"), 0);

    for (const auto* focusOnly : { "FRACTURE MONITOR", "SLICE", "WINDOW" })
    {
        EXPECT_EQ (findText (dark, focusOnly, false), -1) << focusOnly;
        EXPECT_EQ (findText (dark, focusOnly), -1) << focusOnly;
    }

    const auto darkLayers = recordBackground (m.view);
    const auto darkPicture = orvane::test::renderComponent (m.view);

    CustomLookAndFeel light (ThemeID::Albino);
    ASSERT_TRUE (light.getColourScheme().isLightScheme());
    m.view.setLookAndFeel (&light);
    const auto lit = recordPaint (m.view);
    const auto litLayers = recordBackground (m.view);
    const auto litPicture = orvane::test::renderComponent (m.view);
    // light is destroyed before the monitor, so it is taken off while both still exist.
    m.view.setLookAndFeel (nullptr);

    ASSERT_EQ (litLayers.size(), darkLayers.size());
    EXPECT_NE (litLayers[2].colour, darkLayers[2].colour) << "the outline";
    // x = 2 lies between the outline and the 8 px inset, where the background alone is painted.
    EXPECT_NE (litPicture.getPixelAt (2, 30), darkPicture.getPixelAt (2, 30)) << "the kept background follows the skin";

    ASSERT_EQ (lit.size(), dark.size());

    // Op 0 is the background picture, the one draw allowed to differ, so the comparison starts at
    // 1.
    for (size_t i = 1; i < lit.size(); ++i)
        EXPECT_EQ (lit[i].colour, dark[i].colour) << "op " << i;
}

//==============================================================================
namespace
{
class RunningTransport final : public juce::AudioPlayHead
{
public:
    // The position follows from samples alone: at 48 kHz and 120 bpm a beat is 24000 samples, so
    // samples = 24000 gives a ppq of 1. The caller moves samples on, and the processor has to be
    // prepared at the same rate.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setIsPlaying (true);
        p.setBpm (120.0);
        p.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        p.setTimeInSamples (samples);
        p.setPpqPosition ((double) samples / 48000.0 * 2.0);
        return p;
    }

    juce::int64 samples = 0;
};

struct FractureMonitorFixture : orvane::test::EditorFixture
{
};
} // namespace

// A Fracture on a real processor chops a beat of struck notes (a kick-like low note on every
// beat, a short high one on the off-beats) in sync with a running host: the card's monitor
// reaches HOST LOCKED and its step bars move.
TEST_F (FractureMonitorFixture, TheMonitorOfAFractureInSyncWithARunningHostLocksAndItsBarsMove)
{
    auto& shell = open();
    auto& state = processor.getValueTreeState();
    processor.getFxChain().getEngine().addModuleAtSlot (0, "Fracture", 0);

    // The values are normalised: 12 / 15 is step 12 of a 0..15 range, which reads as GRID 1/16 at
    // the end.
    for (const auto& [suffix, value] : { std::pair { "sync", 1.0f }, std::pair { "chance", 1.0f }, std::pair { "rate", 12.0f / 15.0f },
                                         std::pair { "mix", 1.0f } })
        if (auto* p = state.getParameter (makeRorizorozSlotParamId (0, "Fracture", suffix)))
            p->setValueNotifyingHost (value);

    RunningTransport transport;
    // transport is a local while the processor belongs to the fixture, so the pointer has to be
    // cleared again after the loop.
    processor.setPlayHead (&transport);
    processor.prepareToPlay (48000.0, 256);

    Rorizoroz::RorizorozFracturePanel panel (shell, &processor, state, 0);
    // The panel sits in no window here, so it is told that it is on screen.
    panel.isOnScreen = [] { return true; };
    panel.setSize (560, 360);
    panel.setExpanded (true);
    auto& monitor = panel.getMonitor();
    monitor.stopTimer();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    float barTravel = 0.0f;
    auto last = monitor.getDisplay().steps;
    bool reachedLock = false;

    // 600 blocks of 256 are 153600 samples, which is 3.2 s or 6.4 beats.
    for (int block = 0; block < 600; ++block)
    {
        const auto beatSamples = 24000, start = (int) transport.samples;

        for (int offset = 0; offset < 256; ++offset)
        {
            // A beat is 93.75 blocks long, so it can start in the middle of one; testing each
            // sample puts an event at its exact offset. The low note lasts 3000 samples from the
            // beat, the high one 1500 from the half beat.
            const auto position = (start + offset) % beatSamples;

            if (position == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), offset);
            else if (position == beatSamples / 2)
                midi.addEvent (juce::MidiMessage::noteOn (1, 84, (juce::uint8) 90), offset);
            else if (position == 3000)
                midi.addEvent (juce::MidiMessage::noteOff (1, 36), offset);
            else if (position == beatSamples / 2 + 1500)
                midi.addEvent (juce::MidiMessage::noteOff (1, 84), offset);
        }

        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        // Moved on after the block, so during processing the play head reports the position of the
        // block's first sample.
        transport.samples += 256;

        // The card's 33 ms tick and the monitor's 16 ms one, about as often as blocks of 5.3 ms.
        if (block % 6 == 0)
            panel.tick();

        if (block % 3 == 0)
        {
            monitor.timerCallback();
            // Latched, so a lock reached at any tick of the run counts even if the last tick reads
            // otherwise.
            reachedLock = reachedLock || monitor.describe().clock.text == "HOST LOCKED";

            // Rises and falls add up alike, while bars that stay where they are add nothing.
            for (size_t i = 0; i < last.size(); ++i)
                barTravel += std::abs (monitor.getDisplay().steps[i].level - last[i].level);

            last = monitor.getDisplay().steps;
        }
    }

    processor.setPlayHead (nullptr);
    EXPECT_TRUE (reachedLock);
    EXPECT_EQ (monitor.describe().sync.text, "SYNC");
    EXPECT_EQ (monitor.describe().grid.text, "GRID 1/16");

    EXPECT_GT (barTravel, 4.0f) << "the bars rise and fall as the steps pass through them";
}
