/*
 * Checks the text and pixels of the engine's statistics overlay, and the values its inspector
 * shows, without starting an engine or needing an OpenGL context. The overlay tests fill a
 * PerformanceEngineStatus by hand, turn it into lines with statisticsOverlayLines, compare them by
 * index, and in one case paint them into an image. The inspector test fills a
 * PerformanceEnergyField and reads back what inspectorValuesOf makes of it. The line order is part
 * of what is tested, so adding, removing or moving a line shifts the indices used here.
 */
#include "UI/Performance/Render/PerformanceRenderEngine.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace orvane::performance;

// One status is changed step by step, so the later checks build on the values set earlier: bloom
// stays on throughout, while HDR, style and the genome flags are switched off halfway.
TEST (PerformanceRenderEngineOverlay, StatisticsLinesDescribeTheEngineState)
{
    // The timings have more digits than the overlay shows, so rounding is tested too: 59.94
    // becomes 59.9, 16.683 becomes 16.68 and 0.126 becomes 0.13. Style is not set here, and its
    // default has to give the genome style line.
    PerformanceEngineStatus status;
    status.framesPerSecond = 59.94;
    status.frameMs = 16.683;
    status.updateMs = 0.126;
    status.renderMs = 9.5;
    status.particleCount = 74;
    status.nodeCount = 24;
    status.qualityTier = 2;
    status.fieldWidth = 128;
    status.fieldHeight = 72;
    status.hdr = true;
    status.bloomEnabled = true;
    status.bloomReady = true;
    status.wideReady = false;
    status.noteRungs = true;
    status.semanticSurface = true;
    status.genomeReady = true;
    status.genomeStatus = "R5.2 genome topology/pass, mesh uploaded";
    status.hasGenomeRenderer = true;
    status.strandSamples = 224;
    status.backboneVertices = 1000;
    status.rungVertices = 2000;
    status.nodes = 104;
    status.glVersion = "4.5 (Core Profile) Mesa";
    // Longer than the overlay prints: of these 70 characters, 54 are expected to remain after the
    // "renderer " label.
    status.renderer = juce::String::repeatedString ("x", 70);

    // Only the start of the list is spelled out, up to the first atlas line. The closing lines are
    // looked up from the end instead.
    const auto lines = statisticsOverlayLines (status);
    const char* expected[] = {
        "Performance render engine: root OpenGL surface",
        "FPS 59.9   frame 16.68 ms",
        "update 0.13 ms   render 9.50 ms",
        "particles 74   nodes 24",
        "field 128x72",
        "quality High   HDR on   bloom on   wide off",
        "DNA opts: orbit off   note-rungs on   dof off   stage off   semantic on",
        "style R5.2 genome-correct luxury",
        "R5.2 mesh ready   R5.2 genome topology/pass, mesh uploaded",
        "R5.2 bp 224   backbone v 1000   rung v 2000   glints 104",
        "atlas: off",
    };
    // Stops the test if the list is too short, since the loop below would otherwise index past its
    // end.
    ASSERT_GE (lines.size(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
        EXPECT_EQ (lines[i], expected[i]) << "line " << i + 1;
    // Counting from the end keeps these two checks independent of how many atlas lines come before
    // them.
    EXPECT_EQ (lines[lines.size() - 3], "GL 4.5 (Core Profile) Mesa");
    EXPECT_EQ (lines[lines.size() - 1], "renderer " + juce::String::repeatedString ("x", 54));

    // Tier 7 is outside the named tiers 0 to 2, so it must read "Unknown" rather than fail or
    // borrow a neighbour's name.
    status.qualityTier = 7;
    status.hdr = false;
    status.style = 0;
    status.genomeReady = false;
    status.hasGenomeRenderer = false;
    const auto fallback = statisticsOverlayLines (status);
    EXPECT_EQ (fallback[5], "quality Unknown   HDR fallback   bloom on   wide off");
    // The lower tiers say at what share of the screen's size they draw.
    for (const auto& [tier, scale, line] : { std::tuple { 0, 0.5f, "quality Low   HDR fallback   bloom on   wide off   scale 0.500" },
                                             std::tuple { 1, 0.625f, "quality Standard   HDR fallback   bloom on   wide off   scale 0.625" },
                                             std::tuple { 2, 1.0f, "quality High   HDR fallback   bloom on   wide off" } })
    {
        // A copy, so each row changes only tier and scale and the shared status keeps its fallback
        // values. A scale of 1.0 must leave the suffix out, and 0.625 shows that three decimals
        // are printed.
        auto scaled = status;
        scaled.qualityTier = tier;
        scaled.renderScale = scale;
        EXPECT_EQ (statisticsOverlayLines (scaled)[5], line);
    }
    EXPECT_EQ (fallback[7], "style classic shader");
    // Only the prefix is compared, because the genome status text set earlier still follows it.
    EXPECT_TRUE (fallback[8].startsWith ("R5.2 fallback   "));
    // The dropped line is the one with the vertex counts at index 9, so indices 5, 7 and 8 above
    // mean the same in both lists.
    EXPECT_EQ (fallback.size(), lines.size() - 1) << "no mesh line without a genome renderer";

    // Painted over an image: the box sits 20 from the right and 68 above the bottom.
    juce::Image image (juce::Image::ARGB, 800, 600, true);
    {
        // The image starts fully transparent, so any alpha found later comes from the overlay. The
        // inner scope ends the Graphics object before the pixels are read.
        juce::Graphics g (image);
        paintStatisticsOverlay (g, image.getBounds(), lines);
    }
    // Each line takes 18 pixels and the padding 20 in total. With 20 lines the box is 380 high,
    // its top is at 600 - 68 - 380 = 152 and its bottom at 532.
    const auto boxHeight = 18 * lines.size() + 20;
    const auto top = 600 - 68 - boxHeight;
    // One point inside the box, then one each in the right margin, below and above. Three of them
    // share column 540, so the two misses there depend on height alone.
    EXPECT_GT (image.getPixelAt (800 - 20 - 240, top + boxHeight / 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (800 - 10, top + boxHeight / 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (800 - 260, 600 - 40).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (800 - 260, top - 4).getAlpha(), 0);
}

// Each row pairs atlas settings with the seven lines they must give, covering the class names 0 to
// 3 and the three upload states.
TEST (PerformanceRenderEngineOverlay, AtlasLinesDescribeTheHeldWavetable)
{
    struct Case
    {
        // An absent atlas reads "off"; a present one reads "real" or "fallback" depending on the
        // second flag.
        bool present, real;
        int frames, samples, atlasClass, active, uploadState;
        float confidence;
        bool proof;
        std::array<const char*, 7> lines;
    };
    const Case cases[] = {
        { false, false, 0, 0, 1, 0, atlasMissing, 0.0f, false,
          { "atlas: off", "atlas proof: off", "atlas dims: 0 x 0", "atlas class: Structured", "atlas confidence: 0.00",
            "atlas active: 0 / 0", "atlas tex: missing" } },
        { true, true, 256, 2048, 0, 17, atlasUploaded, 0.876f, true,
          { "atlas: real", "atlas proof: on", "atlas dims: 256 x 2048", "atlas class: HeroSmooth", "atlas confidence: 0.88",
            "atlas active: 17 / 256", "atlas tex: uploaded" } },
        { true, false, 4, 512, 3, 3, atlasStale, 0.5f, false,
          { "atlas: fallback", "atlas proof: off", "atlas dims: 4 x 512", "atlas class: Turbulent", "atlas confidence: 0.50",
            "atlas active: 3 / 4", "atlas tex: stale" } },
        { true, true, 8, 64, 2, 0, atlasMissing, 1.0f, false,
          { "atlas: real", "atlas proof: off", "atlas dims: 8 x 64", "atlas class: Dense", "atlas confidence: 1.00",
            "atlas active: 0 / 8", "atlas tex: missing" } },
    };
    for (const auto& c : cases)
    {
        PerformanceEngineStatus status;
        status.hasGenomeRenderer = true;
        status.atlasPresent = c.present;
        status.atlasRealFrames = c.real;
        status.atlasFrameCount = c.frames;
        status.atlasSamplesPerFrame = c.samples;
        status.atlasClass = c.atlasClass;
        status.atlasActiveFrame = c.active;
        status.atlasUploadState = c.uploadState;
        status.atlasConfidence = c.confidence;
        status.atlasProof = c.proof;
        const auto lines = statisticsOverlayLines (status);
        // Ten engine lines, seven atlas lines and three closing lines. The total holds for the
        // missing atlas too: its lines show zeros instead of disappearing.
        ASSERT_EQ (lines.size(), 20);
        // The atlas block starts at index 10 only because hasGenomeRenderer is set above; without
        // the vertex line it would start at 9.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (lines[10 + i], c.lines[(size_t) i]) << "line " << 11 + i;
    }
}

TEST (PerformanceRenderEngineInspector, ValuesAreTheFieldsSignalsWithTheDerivedWidthAndDepth)
{
    PerformanceEnergyField field;
    struct Case
    {
        // Pointers to members let one table drive both the filling and the checking. A new plain
        // signal needs just one more row, and its value follows from its position.
        float PerformanceEnergyField::*source;
        float PerformanceInspectorValues::*shown;
    };
    const Case cases[] = {
        { &PerformanceEnergyField::morph, &PerformanceInspectorValues::morph01 },
        { &PerformanceEnergyField::energy, &PerformanceInspectorValues::energy01 },
        { &PerformanceEnergyField::texture, &PerformanceInspectorValues::texture01 },
        { &PerformanceEnergyField::space, &PerformanceInspectorValues::space01 },
        { &PerformanceEnergyField::flow, &PerformanceInspectorValues::flow01 },
        { &PerformanceEnergyField::chaos, &PerformanceInspectorValues::chaos01 },
        { &PerformanceEnergyField::exposureTarget, &PerformanceInspectorValues::exposure01 },
        { &PerformanceEnergyField::bloomTarget, &PerformanceInspectorValues::bloom01 },
        { &PerformanceEnergyField::shimmer, &PerformanceInspectorValues::shimmer01 },
        { &PerformanceEnergyField::glintEnergy, &PerformanceInspectorValues::glintEnergy01 },
        { &PerformanceEnergyField::pulseEnergy, &PerformanceInspectorValues::pulseEnergy01 },
        { &PerformanceEnergyField::amplitude, &PerformanceInspectorValues::amplitude },
        { &PerformanceEnergyField::cutoff, &PerformanceInspectorValues::cutoff },
        { &PerformanceEnergyField::resonance, &PerformanceInspectorValues::resonance },
        { &PerformanceEnergyField::warp, &PerformanceInspectorValues::warp },
        { &PerformanceEnergyField::mutate, &PerformanceInspectorValues::mutate },
        { &PerformanceEnergyField::unisonSpread, &PerformanceInspectorValues::unisonSpread },
        { &PerformanceEnergyField::parallaxWidth, &PerformanceInspectorValues::parallaxWidth },
        { &PerformanceEnergyField::modWheel, &PerformanceInspectorValues::modWheel },
        { &PerformanceEnergyField::transient, &PerformanceInspectorValues::transient },
        { &PerformanceEnergyField::fmActivity, &PerformanceInspectorValues::fmActivity },
        { &PerformanceEnergyField::warpActivity, &PerformanceInspectorValues::warpActivity },
        { &PerformanceEnergyField::mutateActivity, &PerformanceInspectorValues::mutateActivity },
        { &PerformanceEnergyField::fractureGate, &PerformanceInspectorValues::fractureGate },
        { &PerformanceEnergyField::fractureEvent, &PerformanceInspectorValues::fractureEvent },
        // The held onset and the flow it drives, not the raw transient and the motion drive.
        { &PerformanceEnergyField::onsetHold, &PerformanceInspectorValues::noteAttackBurst },
        { &PerformanceEnergyField::flowBoost, &PerformanceInspectorValues::flowDrive },
    };
    // Distinct values, so a value read from the wrong signal shows.
    for (size_t i = 0; i < std::size (cases); ++i)
        field.*cases[i].source = 0.01f * (float) (i + 1);
    // Set apart from the table because it is shown under another name, with a value outside the
    // 0.01 to 0.27 the rows use, so a mix-up would be noticed.
    field.parallaxDepth = 0.77f;

    const auto values = inspectorValuesOf (field);
    // Exact comparison works because both sides compute the same float expression and these
    // signals must pass through unchanged.
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (values.*cases[i].shown, 0.01f * (float) (i + 1)) << "row " << i;
    // The rows give parallaxWidth 0.18 and unisonSpread 0.17, so the width is 0.108 + 0.068 =
    // 0.176. The weights add up to 1, and the tolerant comparison allows for rounding in the sum.
    EXPECT_FLOAT_EQ (values.stereoWidth01, 0.6f * field.parallaxWidth + 0.4f * field.unisonSpread);
    EXPECT_EQ (values.depth01, 0.77f);

    // Both inputs at 1.6 give a weighted sum of 1.6, which must be cut to 1, while the negative
    // depth must rise to 0.
    field.parallaxWidth = field.unisonSpread = 1.6f;
    field.parallaxDepth = -0.4f;
    const auto clamped = inspectorValuesOf (field);
    EXPECT_EQ (clamped.stereoWidth01, 1.0f);
    EXPECT_EQ (clamped.depth01, 0.0f);
}
