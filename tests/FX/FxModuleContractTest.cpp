/*
 * Puts the effect modules through the same demands by way of one table: lane fallback, finite
 * output under extreme settings, and blocks that must come back unchanged. In the lane, sweep and
 * block-size tests a fresh module is built by name and prepared, a row's setter fills a
 * ParameterSnapshot, updateParameters hands it over, and seeded noise is then processed in place.
 * Fresh instances matter because a module keeps state between blocks, which would blur
 * comparisons. The factory test names the classes directly, and the last test runs a whole engine
 * chain while a guard watches two blocks for allocations.
 */
#include "FX/Modules/Chorus.h"
#include "FX/Modules/Delay.h"
#include "FX/Modules/Distortion.h"
#include "FX/Modules/EQ.h"
#include "FX/Modules/Fracture.h"
#include "FX/Modules/OrvaneReverb.h"
#include "FX/Modules/Parallax.h"
#include "FX/Modules/Phaser.h"
#include "FX/Modules/SpectralPrism.h"
#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/RorizorozEngine.h"
#include "FxModuleTestSupport.h"
#include "Support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <limits>

/*  Checks every module type of the factory goes through. A new type adds one row to
    moduleTypes: its name, a setter that writes one value into all of its lane values, its
    modulation targets, and how many blocks it needs before its settings show in its output
    (a stutter first needs a slice's worth of recorded input).
*/
namespace
{
// One row of the table. It is an aggregate, so rows are written as plain braces and a row that
// leaves out the last value gets its default.
struct ModuleType
{
    // Passed to the factory as it stands, so it has to match a factory name exactly; it also
    // labels failures through SCOPED_TRACE.
    const char* name;
    // A plain function pointer, which the lambdas below can convert to because they capture
    // nothing. Whatever they change has to come in through the snapshot argument.
    void (*setLane) (ParameterSnapshot&, int lane, float value);
    // An initializer_list refers to its elements without owning them. That works here because the
    // rows live at namespace scope and keep their backing arrays alive; a row copied out of a
    // function's local table would dangle.
    std::initializer_list<FxModTarget> targets;
    // Counted in blocks of blockSize samples: the default gives 512 samples, and Fracture's 120
    // give 30720, or 0.64 s at 48 kHz. Too small a number makes the lane test fail, since two
    // different settings would still sound alike.
    int blocksToShow = 2;
};

// Writes one float into a lane of a float, bool or integer parameter, so a setter can pass the
// same value to all its fields. The lane is not checked and has to be 0 to 7.
template <typename T>
void put (std::array<T, 8>& values, int lane, float value)
{
    // Floats pass through untouched, NaN and infinity included, because the sweep wants them to
    // reach the module. A bool turns NaN into false, as the comparison fails. For integers a
    // non-finite or huge float would make the cast undefined, hence the zero and the limit; the
    // cast then truncates, so 0.9 becomes 0 and 6.0 becomes 6.
    if constexpr (std::is_same_v<T, float>)
        values[(size_t) lane] = value;
    else if constexpr (std::is_same_v<T, bool>)
        values[(size_t) lane] = value > 0.5f;
    else
        values[(size_t) lane] = std::isfinite (value) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, value) : 0;
}

// The order of the rows also decides which modules the full-chain test places at which position.
const ModuleType moduleTypes[] = {
    { "Distortion",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.distDrive, &f.distTone, &f.distMix, &f.distBitDepth, &f.distRateReduce, &f.distDownsample })
              put (*values, lane, v);
          // Kept out of the loop above because that list holds pointers to one array type, while
          // put picks its conversion from the type of the field it is given.
          put (f.distAlgo, lane, v);
      },
      { FxModTarget::distDrive, FxModTarget::distMix, FxModTarget::distTone } },
    { "EQ",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.eqLowGain, &f.eqMidFreq, &f.eqMidGain, &f.eqMidQ, &f.eqHighGain })
              put (*values, lane, v);
      },
      { FxModTarget::eqLow, FxModTarget::eqMidFreq, FxModTarget::eqMidGain, FxModTarget::eqMidQ, FxModTarget::eqHigh } },
    { "Delay",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.delayTime, &f.delayFeedback, &f.delayMix, &f.delayTone, &f.delayModRate,
                                &f.delayModDepth, &f.delayRhythm, &f.delaySpread, &f.delayCharacter })
              put (*values, lane, v);
          // The tap comes first and the lane second in these arrays, so each of the eight taps
          // hands put its own array of lanes.
          for (size_t t = 0; t < 8; ++t)
          {
              put (f.delayTapLevel[t], lane, v);
              put (f.delayTapFeedback[t], lane, v);
          }
          put (f.delayRateSync, lane, v);
          put (f.delaySync, lane, v);
          put (f.delayPingPong, lane, v);
      },
      { FxModTarget::delayTime, FxModTarget::delayFeedback, FxModTarget::delayMix, FxModTarget::delayTone,
        FxModTarget::delayModRate, FxModTarget::delayModDepth, FxModTarget::delayRhythm, FxModTarget::delaySpread,
        FxModTarget::delayCharacter } },
    { "Reverb",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.reverbSize, &f.reverbTone, &f.reverbPreDelay, &f.reverbWidth, &f.reverbMix,
                                &f.reverbLowDecay, &f.reverbCharacter, &f.reverbDucking })
              put (*values, lane, v);
          put (f.reverbAlgorithm, lane, v);
          put (f.reverbFreeze, lane, v);
      },
      { FxModTarget::reverbSize, FxModTarget::reverbMix, FxModTarget::reverbTone, FxModTarget::reverbPreDelay,
        FxModTarget::reverbWidth, FxModTarget::reverbLowDecay, FxModTarget::reverbCharacter } },
    { "Chorus",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.chorusRate, &f.chorusDepth, &f.chorusFeedback, &f.chorusCentreDelay, &f.chorusMix })
              put (*values, lane, v);
      },
      { FxModTarget::chorusRate, FxModTarget::chorusDepth, FxModTarget::chorusFeedback, FxModTarget::chorusCentreDelay,
        FxModTarget::chorusMix } },
    { "Phaser",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.phaserRate, &f.phaserDepth, &f.phaserFeedback, &f.phaserCentreFreq, &f.phaserMix })
              put (*values, lane, v);
      },
      { FxModTarget::phaserRate, FxModTarget::phaserDepth, FxModTarget::phaserFeedback, FxModTarget::phaserCentreFreq,
        FxModTarget::phaserMix } },
    { "Fracture",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.fractureRate, &f.fractureSwing, &f.fractureSlice, &f.fractureGate, &f.fractureChance,
                                &f.fractureJitter, &f.fractureReverse, &f.fractureSpread, &f.fractureMix })
              put (*values, lane, v);
          put (f.fractureSync, lane, v);
          put (f.fractureRepeat, lane, v);
      },
      { FxModTarget::fractureRate, FxModTarget::fractureSwing, FxModTarget::fractureSlice, FxModTarget::fractureGate,
        FxModTarget::fractureChance, FxModTarget::fractureJitter, FxModTarget::fractureReverse, FxModTarget::fractureSpread,
        FxModTarget::fractureMix },
      120 },
    { "Parallax",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.parallaxWidth, &f.parallaxDepth, &f.parallaxBloom, &f.parallaxCenterLock, &f.parallaxSkew,
                                &f.parallaxPrecedence, &f.parallaxAir, &f.parallaxAnchor, &f.parallaxMix })
              put (*values, lane, v);
      },
      { FxModTarget::parallaxWidth, FxModTarget::parallaxDepth, FxModTarget::parallaxBloom, FxModTarget::parallaxCenterLock,
        FxModTarget::parallaxSkew, FxModTarget::parallaxPrecedence, FxModTarget::parallaxAir, FxModTarget::parallaxAnchor,
        FxModTarget::parallaxMix } },
    { "Prism",
      [] (ParameterSnapshot& s, int lane, float v)
      {
          auto& f = s.fxSlots;
          for (auto* values : { &f.prismFocus, &f.prismSpan, &f.prismWarp, &f.prismDiffuse, &f.prismMemory, &f.prismTilt,
                                &f.prismSplit, &f.prismMix })
              put (*values, lane, v);
      },
      { FxModTarget::prismFocus, FxModTarget::prismSpan, FxModTarget::prismWarp, FxModTarget::prismDiffuse,
        FxModTarget::prismMemory, FxModTarget::prismTilt, FxModTarget::prismSplit, FxModTarget::prismMix },
      4 },
};

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Stereo noise between -amplitude and +amplitude. The same seed gives the same samples on every
// call, which lets a failure be repeated; the two channels differ because one generator runs on
// from the first into the second.
juce::AudioBuffer<float> noise (int length, float amplitude, int seed)
{
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (seed);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

    return buffer;
}

// Stops at the first NaN or infinity in any channel; an empty buffer counts as finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}

// Returns a new module that has seen no parameters yet. The prepared maximum of blockSize samples
// is the limit that the oversized block test steps over by one.
std::unique_ptr<FXModule> makePrepared (const ModuleType& type)
{
    auto module = RorizorozEngine::createModule (type.name);
    module->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    return module;
}
} // namespace

// The cast pointer is just compared with null, so it does not matter that the temporary module
// dies at the end of the statement.
TEST (FxModuleFactory, MakesEachTypeItsOwnClassAndNothingForOtherNames)
{
    EXPECT_NE (dynamic_cast<Distortion*> (RorizorozEngine::createModule ("Distortion").get()), nullptr);
    EXPECT_NE (dynamic_cast<EQ*> (RorizorozEngine::createModule ("EQ").get()), nullptr);
    EXPECT_NE (dynamic_cast<Delay*> (RorizorozEngine::createModule ("Delay").get()), nullptr);
    EXPECT_NE (dynamic_cast<OrvaneReverb*> (RorizorozEngine::createModule ("Reverb").get()), nullptr);
    EXPECT_NE (dynamic_cast<Chorus*> (RorizorozEngine::createModule ("Chorus").get()), nullptr);
    EXPECT_NE (dynamic_cast<Phaser*> (RorizorozEngine::createModule ("Phaser").get()), nullptr);
    EXPECT_NE (dynamic_cast<Fracture*> (RorizorozEngine::createModule ("Fracture").get()), nullptr);
    EXPECT_NE (dynamic_cast<Parallax*> (RorizorozEngine::createModule ("Parallax").get()), nullptr);
    EXPECT_NE (dynamic_cast<SpectralPrism*> (RorizorozEngine::createModule ("Prism").get()), nullptr);
    EXPECT_NE (dynamic_cast<ORVANE::DSP::OrvaneEQ*> (RorizorozEngine::createModule ("OrvaneEQ").get()), nullptr);

    // Names are matched whole: another case, a space on either side, an empty name and the
    // engine's own name must all yield null and not a fallback module.
    for (const auto* name : { "distortion", "EQ ", " EQ", "", "Rorizoroz" })
        EXPECT_EQ (RorizorozEngine::createModule (name), nullptr) << "'" << name << "'";
}

TEST (FxModuleContract, ALaneOutsideTheChainReadsLaneZero)
{
    for (const auto& type : moduleTypes)
    {
        SCOPED_TRACE (type.name);
        ParameterSnapshot snapshot;

        // Lane 0 is set apart from the other seven. Both values truncate to 0 in an integer field,
        // so the difference has to come from the float and bool fields.
        for (int lane = 0; lane < 8; ++lane)
            type.setLane (snapshot, lane, lane == 0 ? 0.9f : 0.1f);

        const auto input = noise (type.blocksToShow * blockSize, 0.5f, 1);
        const auto outputAt = [&] (int lane)
        {
            // Module and input copy are new for each lane, so the chain position is the one thing
            // that changes between runs. The shared snapshot is safe to reuse as the position is
            // written before each hand-over.
            auto module = makePrepared (type);
            snapshot.currentFxChainPosition = lane;
            module->updateParameters (snapshot);
            auto buffer = input;
            orvane::test::processInBlocks (*module, buffer, blockSize);
            return buffer;
        };

        const auto reference = outputAt (0);
        // Compares the left channel exactly, without a tolerance, so a module has to repeat its
        // output when started afresh with equal settings. A NaN also counts as a difference, since
        // it is unequal even to itself.
        const auto differs = [&] (const juce::AudioBuffer<float>& other)
        {
            for (int i = 0; i < reference.getNumSamples(); ++i)
                if (other.getSample (0, i) != reference.getSample (0, i))
                    return true;
            return false;
        };

        // Guards the checks below against passing for nothing: if lane 3 sounded like lane 0,
        // equal output for lanes 8, 9 and -1 would prove no fallback.
        EXPECT_TRUE (differs (outputAt (3))) << "the lanes' settings must tell apart";

        for (const auto lane : { 8, 9, -1 })
            EXPECT_FALSE (differs (outputAt (lane))) << "lane " << lane;
    }
}

// Crosses 10 values with 6 depths, which gives 60 modules per type, or 540 for Distortion with its
// nine choices; each module then plays three amplitudes.
TEST (FxModuleContract, EveryModuleStaysFiniteUnderABoundsSweep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float values[] = { -1.0e5f, -1.0f, 0.0f, 0.5f, 1.0f, 6.0f, 36.0f, 1.0e5f, nan, infinity };
    const float depths[] = { -1.0e5f, -1.0f, 0.0f, 1.0f, 1.0e5f, nan };
    // From nearly silent to far beyond full scale. Squaring 1e-30 underflows a float to zero,
    // which exposes divisions by a measured level.
    const float amplitudes[] = { 1.0e-30f, 1.0f, 1.0e5f };

    for (const auto& type : moduleTypes)
    {
        SCOPED_TRACE (type.name);

        for (const auto value : values)
        {
            for (const auto depth : depths)
            {
                ParameterSnapshot snapshot;
                type.setLane (snapshot, 0, value);
                ModulatedFxBlock offsets;
                // Fills all lanes of the row's own targets; other targets keep the block's initial
                // value.
                for (const auto target : type.targets)
                    offsets.offsets[(size_t) target].fill (depth);

                // Every algorithm of a choice parameter, whatever the sweep's value reads as.
                for (int choice = -1; choice <= 7; ++choice)
                {
                    // Overrides what the setter stored, and includes -1 to try an index below the
                    // first. Other types run the body once, at choice -1, and leave the loop when
                    // choice reaches 0.
                    if (std::string (type.name) == "Distortion")
                        snapshot.fxSlots.distAlgo[0] = choice;
                    else if (choice > -1)
                        break;

                    auto module = makePrepared (type);
                    module->updateParameters (snapshot);
                    module->updateModulatedParameters (offsets);

                    // The module is kept across the amplitudes, so state left by one level is
                    // carried into the next. The assertion ends the test at the first bad buffer.
                    for (const auto amplitude : amplitudes)
                    {
                        auto buffer = noise (type.blocksToShow * blockSize, amplitude, 5);
                        orvane::test::processInBlocks (*module, buffer, blockSize);
                        ASSERT_TRUE (allFinite (buffer)) << "value " << value << " depth " << depth << " choice " << choice
                                                         << " amplitude " << amplitude;
                    }
                }
            }
        }
    }
}

TEST (FxModuleContract, EmptyAndOversizedBlocksAreLeftAlone)
{
    for (const auto& type : moduleTypes)
    {
        SCOPED_TRACE (type.name);
        auto module = makePrepared (type);
        ParameterSnapshot snapshot;
        type.setLane (snapshot, 0, 1.0f);
        module->updateParameters (snapshot);

        auto oversized = noise (blockSize + 1, 0.5f, 2);
        // A deep copy, taken before processing, because the block writes straight into the other
        // buffer.
        const auto original = oversized;
        juce::dsp::AudioBlock<float> block (oversized);
        module->process (juce::dsp::ProcessContextReplacing<float> (block));

        // Zero samples over valid channel pointers. The comparison comes after both calls, so a
        // write by either one shows up in it.
        juce::dsp::AudioBlock<float> empty (oversized.getArrayOfWritePointers(), 2, 0, 0);
        module->process (juce::dsp::ProcessContextReplacing<float> (empty));

        for (int i = 0; i < oversized.getNumSamples(); ++i)
            ASSERT_EQ (oversized.getSample (1, i), original.getSample (1, i));
    }
}

// Neither prepare nor updateParameters has run here, so process must cope with a module straight
// from the factory.
TEST (FxModuleContract, AnUnpreparedModuleLeavesBlocksAlone)
{
    for (const auto& type : moduleTypes)
    {
        auto module = RorizorozEngine::createModule (type.name);
        auto buffer = noise (blockSize, 0.5f, 4);
        const auto original = buffer;
        juce::dsp::AudioBlock<float> block (buffer);
        module->process (juce::dsp::ProcessContextReplacing<float> (block));
        EXPECT_EQ (buffer.getSample (0, 7), original.getSample (0, 7)) << type.name;
    }
}

//==============================================================================
TEST (FxChainAudioThread, ABlockThroughAFullChainWithPendingEditsAllocatesAndFreesNothing)
{
    RorizorozEngine engine;
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

    // The modulo wraps round to the first row if the chain has more places than the table has
    // rows.
    for (int i = 0; i < RorizorozEngine::maxModules; ++i)
        engine.addModule (i, moduleTypes[(size_t) i % std::size (moduleTypes)].name);

    ParameterSnapshot snapshot;
    ModulatedFxBlock offsets;
    // Lanes run from 0.3 to 0.65, so switches are off in lane 3 (0.45) and on in lane 5 (0.55).
    for (int lane = 0; lane < 8; ++lane)
        for (const auto& type : moduleTypes)
            type.setLane (snapshot, lane, 0.3f + 0.05f * (float) lane);

    auto buffer = noise (blockSize, 0.5f, 6);
    const auto runBlock = [&] { orvane::test::runChainBlock (engine, buffer, snapshot, offsets); };

    // Applies the queued additions before the guard exists, so building the chain is not part of
    // the measurement.
    runBlock();

    // Every kind of edit waits in the ring; the guarded block applies them all.
    engine.removeModule (engine.getEntry (2).moduleId);
    engine.addModule (0, "EQ");
    engine.moveModule (0, 7);
    engine.setModuleBypassed (engine.getEntry (3).moduleId, true);
    for (auto& perLane : offsets.offsets)
        perLane.fill (0.25f);
    // Raises the algorithm of lane 1 from 0 to 1, so a change of algorithm also falls inside the
    // guarded blocks.
    ++snapshot.fxSlots.distAlgo[1];

    // Armed after the edits have been queued, so work done on the calling side is not counted. The
    // second block runs the edited chain once more, and disarming comes before the expectations,
    // which may allocate themselves.
    orvane::test::AudioThreadGuard guard;
    runBlock();
    runBlock();
    guard.disarm();

    // Shows that the edits were really taken from the queue, without which a quiet guard would
    // mean little. One removal and one insertion leave the number of modules as it was.
    EXPECT_EQ (engine.getNumPendingCommands(), 0);
    EXPECT_EQ (engine.getProcessingCount(), 8);
    EXPECT_TRUE (allFinite (buffer));
    ORVANE_EXPECT_AUDIO_THREAD_CLEAN (guard);
}
