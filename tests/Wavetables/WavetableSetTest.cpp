/*
 * Checks how samples become table frames of 2048 values and how those frames are read back. Frames
 * come from a vector, from the computed basic shapes or from the left channel of a WAV file, and
 * each load also settles the name, the source path and the mipsReady flag. Reading is tested at
 * two levels: a whole cycle rendered at a position between frames, and a single value interpolated
 * at a phase from 0 to 1. The last test covers the serial number that tells one loaded content
 * from another.
 */
#include "Wavetables/WavetableSet.h"

#include "SampleFixtures.h"
#include "Support/AudioThreadGuard.h"
#include "WavFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sys/stat.h>

using orvane::test::framedRamp;
using orvane::test::ScratchFolder;
using orvane::test::writeWav;

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Puts the given number of full cycles into one frame. Dividing by 2048 leaves the last sample one
// step before the end of the cycle, so the frame wraps to its start without a doubled value.
std::vector<float> sineFrame (int harmonic, float peak)
{
    std::vector<float> frame (2048);

    for (int i = 0; i < 2048; ++i)
        frame[(size_t) i] = peak * (float) std::sin (twoPi * harmonic * i / 2048.0);

    return frame;
}
} // namespace

//==============================================================================
TEST (WavetableSetLoadFrames, SplitsWholeFramesAndDropsTheRest)
{
    // 6143 samples are two frames of 2048 plus 2047 left over, one short of a third frame; 2047
    // samples alone make no frame and the load fails.
    struct Case { size_t samples; bool ok; int frames; };

    for (const auto c : { Case { 2047, false, 0 }, Case { 2048, true, 1 }, Case { 6143, true, 2 } })
    {
        SCOPED_TRACE (c.samples);
        std::vector<float> samples (c.samples);

        // Each sample holds its own position, so the ends of a frame reveal where it was cut:
        // frame 1 must run from 2048 to 4095.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (float) i;

        WavetableSet set;
        // Set beforehand to show that loading from memory clears the path of an earlier file.
        set.sourcePath = "/old/path.wav";

        EXPECT_EQ (set.loadFrames (samples, "Pad"), c.ok);
        ASSERT_EQ (set.getNumFrames(), c.frames);
        // The name is expected in every case, so it is stored even when the load fails.
        EXPECT_EQ (set.name, "Pad");
        EXPECT_TRUE (set.sourcePath.isEmpty());
        EXPECT_EQ (set.mipsReady, c.ok);

        for (int f = 0; f < c.frames; ++f)
        {
            ASSERT_EQ (set.frames[(size_t) f].size(), 2048u);
            EXPECT_EQ (set.frames[(size_t) f].front(), (float) (f * 2048));
            EXPECT_EQ (set.frames[(size_t) f].back(), (float) (f * 2048 + 2047));
        }
    }
}

TEST (WavetableSetLoadFrames, EmptyOrNullNameBecomesBasicShapes)
{
    const auto samples = framedRamp (1);

    WavetableSet fromNull;
    fromNull.loadFramesNamedUtf8 (samples, nullptr);
    EXPECT_EQ (fromNull.name, "Basic Shapes");

    WavetableSet fromUtf8;
    fromUtf8.loadFramesNamedUtf8 (samples, "Glitch & Stutter \xc3\xa9");
    // The stored name is UTF-8 bytes and has to be decoded as such: the accented letter at the end
    // takes two bytes.
    EXPECT_EQ (juce::String::fromUTF8 (fromUtf8.name.c_str()), juce::String (juce::CharPointer_UTF8 ("Glitch & Stutter \xc3\xa9")));

    WavetableSet fromJuce;
    fromJuce.loadFramesNamed (samples, juce::String());
    EXPECT_EQ (fromJuce.name, "Basic Shapes");
}

TEST (WavetableSetBasicShapes, HoldsSineSawSquareAndTriangle)
{
    WavetableSet set;
    // The flag and the path are set first to show that building the shapes clears the path but
    // leaves the factory mark alone.
    set.factoryContent = true;
    set.sourcePath = "/somewhere.wav";
    set.initBasicShapes();

    ASSERT_EQ (set.getNumFrames(), 4);
    EXPECT_EQ (set.name, "Basic Shapes");
    EXPECT_TRUE (set.sourcePath.isEmpty());
    EXPECT_TRUE (set.factoryContent);
    EXPECT_TRUE (set.mipsReady);

    const auto& sine = set.frames[0];
    const auto& saw = set.frames[1];
    const auto& square = set.frames[2];
    const auto& triangle = set.frames[3];

    EXPECT_NEAR (sine[0], 0.0f, 1e-6f);
    // A quarter of the cycle is sample 512 and three quarters is sample 1536, the crest and the
    // trough.
    EXPECT_NEAR (sine[512], 1.0f, 1e-6f);
    EXPECT_NEAR (sine[1536], -1.0f, 1e-6f);

    EXPECT_FLOAT_EQ (saw[0], -1.0f);
    EXPECT_FLOAT_EQ (saw[1024], 0.0f);
    // The saw climbs by 2/2048 per sample from -1, so it ends one step below 1 and jumps back at
    // the wrap.
    EXPECT_FLOAT_EQ (saw[2047], 1.0f - 2.0f / 2048.0f);

    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (square[(size_t) i], i < 1024 ? 1.0f : -1.0f) << i;

    // The triangle starts at its lowest point, crosses zero at a quarter and peaks at half the
    // cycle.
    EXPECT_FLOAT_EQ (triangle[0], -1.0f);
    EXPECT_FLOAT_EQ (triangle[512], 0.0f);
    EXPECT_FLOAT_EQ (triangle[1024], 1.0f);

    for (const auto& frame : set.frames)
        for (float v : frame)
            ASSERT_TRUE (v >= -1.0f && v <= 1.0f);
}

//==============================================================================
TEST (WavetableSetWav, LoadsWholeFramesFromTheLeftChannel)
{
    ScratchFolder folder;
    const auto left = framedRamp (2);
    // A constant right channel differs from the ramp, so reading it or mixing it in would show in
    // the frames.
    const std::vector<float> right (left.size(), 0.75f);
    const auto file = folder["Stereo Pad.wav"];
    ASSERT_TRUE (writeWav (file, { left, right }));

    WavetableSet set;
    ASSERT_TRUE (set.loadFromWavFile (file));
    ASSERT_EQ (set.getNumFrames(), 2);
    EXPECT_EQ (set.name, "Stereo Pad");
    EXPECT_EQ (set.sourcePath, file.getFullPathName());
    EXPECT_TRUE (set.mipsReady);
    EXPECT_EQ (set.frames[1][5], left[2048 + 5]);
}

TEST (WavetableSetWav, NameComesFromTheFileNotFromDotsInFolders)
{
    ScratchFolder folder;
    // The dot is in the folder and the file has no extension. Cutting the full path at its last
    // dot would leave "tables" as the name.
    const auto file = folder["tables.v2/Morph Stack"];
    ASSERT_TRUE (writeWav (file, { framedRamp (1) }));

    WavetableSet set;
    ASSERT_TRUE (set.loadFromWavFile (file));
    EXPECT_EQ (set.name, "Morph Stack");
}

TEST (WavetableSetWav, RefusesShortMissingAndNonRegularFiles)
{
    ScratchFolder folder;
    ASSERT_TRUE (writeWav (folder["short.wav"], { std::vector<float> (2047, 0.5f) }));
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, so a loader that simply opened it would hang.
    ASSERT_EQ (mkfifo (folder["pipe.wav"].getFullPathName().toRawUTF8(), 0600), 0);
    // Layer III frames of silence (more than a table frame) and an extensible header cut off after 24 bytes.
    const auto silentFrame = std::string ("\xff\xfb\x94\x00", 4) + std::string (380, '\0');
    // Each silent frame is 4 + 380 = 384 bytes and three are joined. The length is passed
    // explicitly because the data contains zero bytes; the temporary string lives until the call
    // has finished.
    ASSERT_TRUE (folder["mpeg.wav"].replaceWithData (std::string (silentFrame).append (silentFrame).append (silentFrame).data(), 3 * 384));
    // The fmt chunk declares 0x28, or 40, bytes but only four follow.
    ASSERT_TRUE (folder["wild.wav"].replaceWithData ("RIFF\x24\0\0\0WAVEfmt \x28\0\0\0\xfe\xff\x02\0", 24));

    for (const char* name : { "short.wav", "absent.wav", "pipe.wav", "mpeg.wav", "wild.wav" })
    {
        SCOPED_TRACE (name);
        WavetableSet set;
        // The set starts filled, so the checks below prove that a failed load clears the old mip
        // levels instead of leaving them in use.
        set.initBasicShapes();

        EXPECT_FALSE (set.loadFromWavFile (folder[name]));
        EXPECT_TRUE (set.mipLevels.empty());
        EXPECT_FALSE (set.mipsReady);
    }
}

TEST (WavetableSetWav, TheCapHoldsForTheDeclaredLengthAndAShortFileLoadsWhatItHolds)
{
    // 16-bit mono files of 8192 real bytes (4096 samples, two table frames) whose data chunk
    // declares more.
    constexpr juce::uint64 capBytes = (juce::uint64) WavetableSet::maxWavFrames * WavetableSet::frameSize * 2;

    // The limit itself is allowed and one more sample, 2 bytes, is refused. The first two sizes
    // lie at the upper ends of the signed and unsigned 32-bit ranges.
    const struct { const char* what; juce::uint64 declaredBytes; bool loads; } cases[] = {
        { "0x7ffffffe bytes", 0x7ffffffeu, false },
        { "0xfffffff0 bytes", 0xfffffff0u, false },
        { "one sample over the cap", capBytes + 2, false },
        { "the cap", capBytes, true },
        { "what it holds", 8192, true },
    };

    ScratchFolder folder;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder["table.wav"];
        ASSERT_TRUE (orvane::test::writeWavDeclaring (file, 1, 16, c.declaredBytes, 4096));

        WavetableSet set;
        // Counts the memory requested during the load. It is disarmed straight afterwards so that
        // the assertions are not included.
        orvane::test::AudioThreadGuard memory;
        const auto loaded = set.loadFromWavFile (file);
        memory.disarm();

        if (! c.loads)
        {
            EXPECT_FALSE (loaded);
            EXPECT_EQ (set.getNumFrames(), 0);

            if (orvane::test::AudioThreadGuard::isAvailable())
            {
                // The limit is 1 MiB. A loader that reserved room for the declared length before
                // checking it would go far beyond that for the largest sizes.
                EXPECT_LT (memory.getCounts().allocatedBytes, 1u << 20) << "refused before the samples are allocated";
            }

            continue;
        }

        ASSERT_TRUE (loaded);
        // Even when the header declares the full cap, only the 4096 samples present count, which
        // gives two frames.
        ASSERT_EQ (set.getNumFrames(), 2);

        // Sample 3000, for example, must be in frame 1 at position 952.
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (set.frames[(size_t) (i / 2048)][(size_t) (i % 2048)], orvane::test::declaringWavSample (16, i, 0)) << "sample " << i;
    }
}

//==============================================================================
TEST (WavetableSetRender, CrossFadesNeighbourFramesOverOneCycle)
{
    std::vector<float> constants;

    for (int f = 0; f < 4; ++f)
        constants.insert (constants.end(), 2048, (float) f);

    WavetableSet four;
    four.loadFrames (constants, "steps");

    juce::AudioBuffer<float> out (1, 64);
    // Four frames span positions 0 to 3, so 0.5 lands at 0.5 * 3 = 1.5, halfway between frames
    // holding 1 and 2.
    four.renderFrameAt (0.5f, out);

    for (int s = 0; s < out.getNumSamples(); ++s)
        ASSERT_FLOAT_EQ (out.getSample (0, s), 1.5f);   // frames 1 and 2, half each

    WavetableSet sine;
    sine.loadFrames (sineFrame (1, 1.0f), "sine");

    // The buffer holds one cycle whatever its length: 512 outputs step through 2048 samples four
    // at a time.
    juce::AudioBuffer<float> cycle (1, 512);
    juce::AudioBuffer<float> other (1, 512);
    sine.renderFrameAt (0.0f, cycle);
    sine.renderFrameAt (0.9f, other);

    for (int s = 0; s < 512; ++s)
    {
        ASSERT_NEAR (cycle.getSample (0, s), std::sin (twoPi * s / 512.0), 1e-5) << s;
        ASSERT_EQ (cycle.getSample (0, s), other.getSample (0, s));   // one frame: position ignored
    }
}

TEST (WavetableSetRender, EmptySetRendersSilence)
{
    WavetableSet empty;
    juce::AudioBuffer<float> out (1, 32);
    out.clear();
    // One sample is made non-zero so that the test fails if an empty set merely leaves the buffer
    // untouched.
    out.setSample (0, 3, 1.0f);

    empty.renderFrameAt (0.3f, out);
    EXPECT_EQ (out.getMagnitude (0, 32), 0.0f);
}

//==============================================================================
TEST (WavetableFrameRef, LinearReadWrapsFromLastSampleToFirst)
{
    std::vector<float> ramp (2048);

    for (int i = 0; i < 2048; ++i)
        ramp[(size_t) i] = (float) i;

    const WavetableFrameRef frame (ramp.data());
    const float x = 0.9999f * 2048.0f;
    // The phase lands at about 2047.795, between the last sample and the first. With t near 0.795
    // and a first sample of 0, the result is 2047 * 0.205, about 419.
    const float t = x - 2047.0f;

    EXPECT_FLOAT_EQ (frame.sampleAt (0.9999f, 0), 2047.0f * (1.0f - t));
    EXPECT_FLOAT_EQ (frame.sampleAt (0.25f, 0), 512.0f);
    // Linear and cubic reads agree on a straight ramp, so 512.5 fixes the value but not which
    // method the argument 7 selects.
    EXPECT_FLOAT_EQ (frame.sampleAt (0.25f + 0.5f / 2048.0f, 7), 512.5f);
}

TEST (WavetableFrameRef, CubicReadFollowsTheWaveformBetweenSamples)
{
    const auto sine = sineFrame (3, 1.0f);
    const WavetableFrameRef frame (sine.data());

    // The first and last phases need neighbours from the other end of the frame: 0.99995 lies near
    // 2047.9 and reads on into samples 0 and 1.
    for (float phase : { 0.0f, 0.1234f, 0.5f + 0.3f / 2048.0f, 0.99995f })
    {
        SCOPED_TRACE (phase);
        // The second argument selects the method, 1 for cubic and 0 for linear. The tolerance for
        // the cubic read is fifty times tighter, so a linear read would not pass here at every
        // phase.
        EXPECT_NEAR (frame.sampleAt (phase, 1), std::sin (twoPi * 3.0 * phase), 2e-6);
        EXPECT_NEAR (frame.sampleAt (phase, 0), std::sin (twoPi * 3.0 * phase), 1e-4);
    }

    // Converting NaN or infinity to an integer index is undefined in C++, so such a phase must be
    // dealt with before it is used to address the frame.
    EXPECT_TRUE (std::isfinite (frame.sampleAt (std::numeric_limits<float>::quiet_NaN(), 1)));
    EXPECT_TRUE (std::isfinite (frame.sampleAt (std::numeric_limits<float>::infinity(), 0)));
}

// The first argument runs from 0 at the second point to 1 at the third; the two outer points only
// shape the slope. For the quadratic, t = 0.5 must give exactly 0.25.
TEST (CatmullRom, PassesThroughItsPointsAndReproducesQuadratics)
{
    EXPECT_FLOAT_EQ (catmullRomInterpolate (0.0f, 5.0f, -2.0f, 7.0f, 1.0f), -2.0f);
    EXPECT_FLOAT_EQ (catmullRomInterpolate (1.0f, 5.0f, -2.0f, 7.0f, 1.0f), 7.0f);

    // y = x² sampled at x = -1, 0, 1, 2.
    for (float t : { 0.25f, 0.5f, 0.75f })
        EXPECT_FLOAT_EQ (catmullRomInterpolate (t, 1.0f, 0.0f, 1.0f, 4.0f), t * t);
}

TEST (WavetableSetSerial, EveryLoadedContentGetsANumberNoEarlierSetHad)
{
    const std::vector<float> samples ((size_t) WavetableSet::frameSize, 0.25f);
    // Insert reports false for a number already present, so each check compares against all
    // earlier sets and loads, 12 numbers in total.
    std::set<uint64_t> seen;

    // A set made where a freed one lived still gets a new number.
    for (int i = 0; i < 4; ++i)
    {
        // The set is freed at the end of each round, so the next one may get the same address. A
        // pointer alone could not tell them apart, but the number can.
        auto set = std::make_unique<WavetableSet>();
        EXPECT_TRUE (seen.insert (set->getSerial()).second);
        set->loadFrames (samples, "A");
        EXPECT_TRUE (seen.insert (set->getSerial()).second) << "a load renews the number";
        set->initBasicShapes();
        EXPECT_TRUE (seen.insert (set->getSerial()).second);
    }
}
