/*
 * Runs one set of behavioural checks over a list of generators, so a new generator is covered by
 * adding a row. Each row pairs a display name with a creator function, and tests build new objects
 * from it whenever earlier settings or renders could affect the result. Tests that compare tables
 * or frames exactly loop over the deterministic list; those that check ranges, finiteness or names
 * use the full list, which adds Granular Hybrid. The last test renders shared objects from two
 * threads.
 */
#include "Generators/FrameConditioning.h"
#include "Generators/GeneratorCreators.h"
#include "Generators/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <thread>

using namespace ORVANE::Generators;

/*  Behaviour every generator of the newer set shares: settings limited to their declared
    ranges, finite bounded output at every extreme, reproducible tables, snapshots that
    restore a table, and positions outside 0..1 read as the nearer end.
*/
namespace
{
struct GeneratorCase
{
    // The name must equal what getName returns. It is also the key into the reference hashes and,
    // without its spaces, the suffix of the parameterised test.
    const char* name;
    std::function<std::unique_ptr<IGenerator>()> create;
    // Compared with the peak at extreme settings. An infinite limit accepts any peak, which leaves
    // the separate finiteness check to catch overflow.
    float peakLimit;            // the generator's own output ceiling (infinite: none)
    // When true, a second render continues from the first, so equal positions on one object need
    // not give equal frames. Tests that compare single frames must then create a new object for
    // each.
    bool keepsPhase;            // frames depend on earlier renders of the same object
};

const std::vector<GeneratorCase>& deterministicGenerators()
{
    // Built on the first call and shared by reference afterwards. A row added here also needs an
    // entry in the reference hashes, because the lookup there throws for an unknown name.
    static const std::vector<GeneratorCase> cases {
        { "Aetheric Glass", createAethericGlass, 0.95f, true },
        { "Crystalline Formant", createCrystallineFormant, 0.92f, false },
        { "Fractal FM", createFractalFM, 0.88f, false },
        { "Spectral Modal", createSpectralModalGenerator, 0.95f, false },
        { "Phase Scatter", createPhaseScatter, 0.96f, false },
        { "Bioformant Tensor Organism", createBioformantTensorOrganism, 0.988f, false },
    };
    return cases;
}

std::vector<GeneratorCase> allGenerators()
{
    // Plain auto makes a copy, so the extra row does not leak into the deterministic list.
    auto cases = deterministicGenerators();
    // Granular Hybrid brings loud frames down by at most a factor of ten, so dense long
    // grains may stay above its 0.8 target; the callers condition its frames.
    cases.push_back ({ "Granular Hybrid", createGranularHybrid, std::numeric_limits<float>::infinity(), false });
    return cases;
}

/** Peak, and whether every sample of every frame of a 64-frame table is finite. */
std::pair<float, bool> tablePeak (IGenerator& generator, int numFrames = 64)
{
    float peak = 0.0f;
    bool finite = true;

    for (int f = 0; f < numFrames; ++f)
    {
        // Dividing by numFrames - 1 puts the first frame at position 0 and the last at exactly 1.
        // At least two frames are needed, since one would give 0 / 0.
        const auto frame = orvane::test::renderGeneratorFrame (generator, (float) f / (float) (numFrames - 1));

        for (int i = 0; i < frame.getNumSamples(); ++i)
        {
            // Tracked apart from the peak because std::max keeps the old value when compared with
            // NaN, so a NaN sample would leave the peak looking normal.
            finite = finite && std::isfinite (frame.getSample (0, i));
            peak = std::max (peak, std::abs (frame.getSample (0, i)));
        }
    }

    return { peak, finite };
}
} // namespace

TEST (GeneratorFamily, NamesAndCreatorsMatchTheRecipes)
{
    for (const auto& c : allGenerators())
        EXPECT_EQ (c.create()->getName(), c.name);
}

TEST (GeneratorFamily, SettersLimitValuesToTheDeclaredRangeAndIgnoreNonFiniteOnes)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    for (const auto& c : allGenerators())
    {
        auto generator = c.create();

        for (const auto& info : generator->getParameterInfos())
        {
            SCOPED_TRACE (juce::String (c.name) + " / " + info.name);
            const auto before = generator->getParameterById (info.id);

            // Non-finite input is dropped, not limited: infinity must leave the old value in place
            // and not select the maximum.
            generator->setParameterById (info.id, nan);
            EXPECT_EQ (generator->getParameterById (info.id), before);
            generator->setParameterById (info.id, infinity);
            EXPECT_EQ (generator->getParameterById (info.id), before);

            generator->setParameterById (info.id, info.maxValue + 1.0e6f);
            EXPECT_EQ (generator->getParameterById (info.id), info.maxValue);
            generator->setParameterById (info.id, info.minValue - 1.0e6f);
            EXPECT_EQ (generator->getParameterById (info.id), info.minValue);
            // The exact comparison also shows that the declared default lies inside the range and
            // survives any rounding in the setter.
            generator->setParameterById (info.id, info.defaultValue);
            EXPECT_EQ (generator->getParameterById (info.id), info.defaultValue);
        }
    }
}

class GeneratorExtremes : public testing::TestWithParam<GeneratorCase>
{
};

TEST_P (GeneratorExtremes, EveryParameterAtEitherEndGivesFiniteBoundedFrames)
{
    const auto& c = GetParam();
    // Copied by value, because the generator that supplies the list is a temporary destroyed at
    // the end of this statement.
    const auto infos = c.create()->getParameterInfos();

    // Each parameter alone at its minimum and at its maximum, then all at once.
    for (int corner = 0; corner < 2 * (int) infos.size() + 2; ++corner)
    {
        // A new object per corner keeps the previous corner's extremes and phases out of this one.
        auto generator = c.create();
        // Corners come in pairs, even for minimum and odd for maximum. With three parameters,
        // corner 3 puts parameter 1 at its maximum, 6 puts all of them at their minimum and 7 all
        // at their maximum.
        const auto all = corner >= 2 * (int) infos.size();
        const auto toMax = corner % 2 == 1;

        for (size_t i = 0; i < infos.size(); ++i)
            if (all || (int) i == corner / 2)
                generator->setParameterById (infos[i].id, toMax ? infos[i].maxValue : infos[i].minValue);

        SCOPED_TRACE ("corner " + juce::String (corner));
        const auto [peak, finite] = tablePeak (*generator, 8);
        EXPECT_TRUE (finite);
        // The small margin allows for float rounding when a frame is scaled to its ceiling.
        EXPECT_LE (peak, c.peakLimit + 1.0e-6f);
    }
}

// Test names may not contain spaces, so "Fractal FM" is listed as FractalFM. The shortened names
// must stay distinct.
INSTANTIATE_TEST_SUITE_P (AllGenerators, GeneratorExtremes, testing::ValuesIn (allGenerators()),
                          [] (const testing::TestParamInfo<GeneratorCase>& tested)
                          { return juce::String (tested.param.name).removeCharacters (" ").toStdString(); });

TEST (GeneratorFamily, TablesAreReproducibleAndMatchTheCheckedReferences)
{
    // Each reference is the FNV-1a hash of the 64-frame table of a new object with its
    // construction values, taken after checking that table's peaks, mean and spectrum.
    const std::map<juce::String, uint64_t> references {
        { "Aetheric Glass", 0x9b5a7a540e3bbde2ull },
        { "Crystalline Formant", 0x04aa53ec972d3075ull },
        { "Fractal FM", 0x95e0ec006b776171ull },
        { "Spectral Modal", 0x0a37f1e37f657655ull },
        { "Phase Scatter", 0x213ce06d7cca27daull },
        { "Bioformant Tensor Organism", 0xf79629ef7e68e04full },
    };

    for (const auto& c : deterministicGenerators())
    {
        // Two objects are needed because hashing one object twice would fail for a generator that
        // carries its phases on.
        auto first = c.create();
        auto second = c.create();
        const auto hash = orvane::test::hashGeneratorTable (*first);
        EXPECT_EQ (hash, orvane::test::hashGeneratorTable (*second)) << c.name;
        // On a mismatch the new hash is printed in hexadecimal, in the form used by the table
        // above. Replace a reference only after checking the new table as described there.
        EXPECT_EQ (hash, references.at (c.name)) << c.name << std::hex << " 0x" << hash;
    }
}

TEST (GeneratorFamily, ASnapshotRestoresTheTableOnANewObject)
{
    for (const auto& c : deterministicGenerators())
    {
        auto source = c.create();

        // Move every parameter a third of the way through its range.
        for (const auto& info : source->getParameterInfos())
            source->setParameterById (info.id, info.minValue + (info.maxValue - info.minValue) / 3.0f);

        // Values are read back from the object, so they include the setter's rounding. Fractal
        // FM's recursion depth, from 1 to 8, is asked for 3.33 and stores 3.
        const auto snapshot = source->getParameterSnapshot();
        auto restored = c.create();
        restored->setParametersFromSnapshots (snapshot);

        SCOPED_TRACE (c.name);
        ASSERT_EQ (snapshot.size(), source->getParameterInfos().size());

        for (const auto& entry : snapshot)
        {
            EXPECT_EQ (entry.schemaVersion, IGenerator::currentSnapshotSchema);
            EXPECT_EQ (restored->getParameterById (entry.id), entry.value);
        }

        // Neither object has rendered before this point, so even a generator that keeps its phases
        // starts both tables from the same state.
        EXPECT_EQ (orvane::test::hashGeneratorTable (*restored, 8), orvane::test::hashGeneratorTable (*source, 8));
    }
}

TEST (GeneratorFamily, PositionsOutsideTheTableReadAsTheNearerEnd)
{
    struct Case { float position; float reads; };
    // NaN has no nearer end and is read as 0, so a bad position still gives a defined frame.
    const Case cases[] { { -3.0f, 0.0f }, { -std::numeric_limits<float>::infinity(), 0.0f },
                         { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                         { 7.0f, 1.0f }, { std::numeric_limits<float>::infinity(), 1.0f } };

    for (const auto& c : deterministicGenerators())
    {
        auto generator = c.create();

        for (const auto& position : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " @ " + juce::String (position.position));

            // A generator that carries its phases on must start afresh for each frame.
            if (c.keepsPhase)
                generator = c.create();

            const auto frame = orvane::test::renderGeneratorFrame (*generator, position.position);

            if (c.keepsPhase)
                generator = c.create();

            const auto expected = orvane::test::renderGeneratorFrame (*generator, position.reads);

            // The comparison is exact because both renders should run on the same limited
            // position. ASSERT stops at the first differing sample instead of reporting the whole
            // frame.
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (frame.getSample (0, i), expected.getSample (0, i)) << i;
        }
    }
}

TEST (GeneratorFamily, MutationStaysInsideTheRangesAndAmountZeroChangesNothing)
{
    for (const auto& c : allGenerators())
    {
        SCOPED_TRACE (c.name);
        auto generator = c.create();
        const auto construction = generator->getParameterSnapshot();

        // Zero, negative and NaN amounts are all treated as no mutation, and the stored values
        // must stay exactly as constructed.
        generator->mutate (0.0f);
        generator->mutate (-1.0f);
        generator->mutate (std::numeric_limits<float>::quiet_NaN());

        for (size_t i = 0; i < construction.size(); ++i)
            EXPECT_EQ (generator->getParameterSnapshot()[i].value, construction[i].value);

        const auto infos = generator->getParameterInfos();

        // The rounds build on one another without a reset, so values can drift to the ends of
        // their ranges, where a missing limit would show. Every other round asks for 7, an amount
        // above 1, which must not push a value out either.
        for (int round = 0; round < 200; ++round)
        {
            generator->mutate (round % 2 == 0 ? 1.0f : 7.0f);

            for (const auto& info : infos)
            {
                const auto value = generator->getParameterById (info.id);
                ASSERT_GE (value, info.minValue) << info.name;
                ASSERT_LE (value, info.maxValue) << info.name;
            }
        }
    }
}

TEST (GeneratorFamily, ByIdGeneratorsIgnoreKeyedEntriesWithoutAnIdSilently)
{
    for (const auto& c : allGenerators())
    {
        if (juce::String (c.name) == "Bioformant Tensor Organism")
            continue;   // keyed: it looks keys up itself

        // Created before the generator so that messages from construction and from the restore
        // below are both captured.
        orvane::test::CapturingLogger logger;
        auto generator = c.create();
        const auto before = generator->getParameterSnapshot();
        // An id of -1 marks an entry that names no parameter by number. Both schema versions are
        // tried, and neither may change a value or write to the log.
        generator->setParametersFromSnapshots ({ { -1, "anything", 0.5f, 2 }, { -1, {}, 0.5f, 1 } });

        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ (generator->getParameterSnapshot()[i].value, before[i].value) << c.name;

        EXPECT_TRUE (logger.lines.isEmpty()) << c.name;
    }
}

TEST (GeneratorFamily, TwoThreadsRenderingOneCachedGeneratorSeeTheSameTable)
{
    // The cached generators build their stack under a lock, testing staleness again inside,
    // so two threads that render the object at once both read the one finished stack.
    for (const auto& create : { std::function<std::unique_ptr<IGenerator>()> (createSpectralModalGenerator),
                                std::function<std::unique_ptr<IGenerator>()> (createBioformantTensorOrganism) })
    {
        auto shared = create();
        // The expected frame comes from a separate object. Rendering the shared one here would
        // build its stack early and leave the threads nothing to compete for.
        auto reference = create();
        // Set before either thread starts, so the threads overlap only in rendering, not in
        // changing parameters.
        shared->setParameterById (2, 0.7f);
        reference->setParameterById (2, 0.7f);
        const auto expected = orvane::test::renderGeneratorFrame (*reference, 0.25f);

        // Each thread writes to its own buffer, so the generator is the only object they share.
        juce::AudioBuffer<float> first (1, orvane::test::generatorFrameSize);
        juce::AudioBuffer<float> second (1, orvane::test::generatorFrameSize);
        std::thread other ([&] { shared->renderFrame (0.25f, second); });
        shared->renderFrame (0.25f, first);
        // Joining makes the other thread's writes visible before they are read. It must also come
        // before the assertions, since an early return with the thread still joinable would end
        // the program.
        other.join();

        for (int i = 0; i < orvane::test::generatorFrameSize; ++i)
        {
            ASSERT_EQ (first.getSample (0, i), expected.getSample (0, i)) << shared->getName();
            ASSERT_EQ (second.getSample (0, i), expected.getSample (0, i)) << shared->getName();
        }
    }
}
