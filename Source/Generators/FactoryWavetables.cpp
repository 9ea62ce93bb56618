/*
 * Renders the factory wavetables on several threads and supplies the conditioning for their
 * frames. The descriptor array fixes names and table order; the build fills in the bank's names
 * and indices first, then lets threads claim tables from a shared counter until none are left. The
 * cached accessor runs that build on first use and hands out the same bank from then on.
 */
#include "Generators/FactoryWavetables.h"

#include "Generators/FactoryRecipes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <string_view>
#include <system_error>
#include <thread>

namespace ORVANE::Generators
{

namespace
{
constexpr int seamPairs = 8;
constexpr int maxBuildThreads = 8;

namespace R = FactoryRecipes;

// Position decides the table index, so reordering rows renumbers tables. A missing row would still
// compile and leave a null creator that the build would call.
constexpr std::array<FactoryWavetableDescriptor, numFactoryWavetables> descriptors { {
    { "Evolving Analog", R::evolvingAnalog },
    { "Digital Aggression", R::digitalAggression },
    { "Acoustic Hybrids", R::acousticHybrids },
    { "Juno Chorus Pad", R::junoChorusPad },
    { "Moog Bass Morph", R::moogBassMorph },
    { "Acid Screamer", R::acidScreamer },
    { "Polyphonic Brass", R::polyphonicBrass },
    { "Soft Sync Lead", R::softSyncLead },
    { "Neuro Bass Formant", R::neuroBassFormant },
    { "Glassy Wavescanner", R::glassyWavescanner },
    { "Wavefolder Mayhem", R::wavefolderMayhem },
    { "Glitch & Stutter", R::glitchAndStutter },
    { "FM Growl Machine", R::fmGrowlMachine },
    { "Metallic Bell", R::metallicBell },
    { "Human Choir", R::humanChoir },
    { "Crystal Spires", R::crystalSpires },
    { "Resonant Feedback", R::resonantFeedback },
    { "Phased Interference", R::phasedInterference },
    { "Recursive Distortion", R::recursiveDistortion },
    { "Harmonic Manifold", R::harmonicManifold },
    { "Golden Choir", R::goldenChoir },
    { "Phi Supersaw", R::phiSupersaw },
    { "Tamed Chaos", R::tamedChaos },
    { "Bio-Mechanical Voice", R::bioMechanicalVoice },
    { "Lorenz Attractor Trace", R::lorenzAttractorTrace },
    { "Cryogenic Buckling", R::cryogenicBuckling },
    { "Recursive Fold-Distort", R::recursiveFoldDistort },
    { "Quantum Quantizer", R::quantumQuantizer },
    { "Shepard-Risset Spiral", R::shepardRissetSpiral },
    { "Plasma Interaction", R::plasmaInteraction },
    { "Hyper-Comb Feedback", R::hyperCombFeedback },
    { "Tchebyshev Morph", R::tchebyshevMorph },
    { "Void Texture Scramble", R::voidTextureScramble },
} };
} // namespace

const std::array<FactoryWavetableDescriptor, numFactoryWavetables>& getFactoryWavetableDescriptors()
{
    return descriptors;
}

// The steps depend on their order: non-finite values go first because one would spoil the mean,
// and the peak is measured last because blending and offset removal both change it. Frames of 16
// samples or fewer are left untouched.
void conditionFactoryFrame (float* frame, int count)
{
    if (frame == nullptr || count <= 2 * seamPairs)
        return;

    for (int i = 0; i < count; ++i)
        if (! std::isfinite (frame[i]))
            frame[i] = 0.0f;

    for (int i = 1; i < count; ++i)
    {
        if (frame[i - 1] <= 0.0f && frame[i] > 0.0f)
        {
            // Only the first crossing counts, so the search must stop once the frame has moved. A
            // frame without one keeps its start.
            std::rotate (frame, frame + i, frame + count);
            break;
        }
    }

    // The weight grows from 0 to 0.875, and the tail is blended towards the already blended head.
    // For k = 7, a head of 0 and a tail of 0.8 become 0.7 and 0.7125.
    for (int k = 0; k < seamPairs; ++k)
    {
        const auto w = (float) k / (float) seamPairs;
        const auto head = frame[k];
        const auto tail = frame[count - seamPairs + k];
        const auto blendedHead = head + (tail - head) * w;
        frame[k] = blendedHead;
        frame[count - seamPairs + k] = tail + (blendedHead - tail) * w;
    }

    double sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += frame[i];

    const auto mean = sum / count;

    if (std::abs (mean) > 1.0e-6)
    {
        const auto offset = (float) mean;

        for (int i = 0; i < count; ++i)
            frame[i] -= offset;
    }

    float peak = 0.0f;

    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (frame[i]));

    // A silent frame is skipped, since dividing by its peak would blow it up.
    if (peak > 1.0e-6f)
    {
        const auto gain = factoryFramePeak / peak;

        for (int i = 0; i < count; ++i)
            frame[i] *= gain;
    }
}

FactoryWavetableBank buildFactoryWavetables (int maxThreads)
{
    FactoryWavetableBank bank ((size_t) numFactoryWavetables);

    for (size_t k = 0; k < descriptors.size(); ++k)
    {
        bank[k].name = juce::String::fromUTF8 (descriptors[k].name);
        bank[k].tableIndex = firstFactoryTableIndex + (int) k;
    }

    // The slowest recipes go first so that no thread is left with one of them at the end.
    static constexpr std::array<std::string_view, 4> slowest { "Harmonic Manifold", "Glassy Wavescanner",
                                                                "Golden Choir", "Phi Supersaw" };
    std::vector<size_t> order;

    // Names are matched by their text. One that no longer matches a descriptor is passed over here
    // and picked up by the next loop, which costs speed but loses no table.
    for (const auto name : slowest)
        for (size_t k = 0; k < descriptors.size(); ++k)
            if (descriptors[k].name == name)
                order.push_back (k);

    // Adds the remaining indices. Each must occur exactly once, or two threads could write the
    // same samples.
    for (size_t k = 0; k < descriptors.size(); ++k)
        if (std::find (order.begin(), order.end(), k) == order.end())
            order.push_back (k);

    std::atomic<size_t> nextTable { 0 };

    const auto renderTables = [&bank, &nextTable, &order]
    {
        // fetch_add gives every thread a different position, and the bank is never resized
        // meanwhile, so no lock is needed.
        for (auto next = nextTable.fetch_add (1); next < order.size(); next = nextTable.fetch_add (1))
            descriptors[order[next]].create (bank[order[next]].samples);
    };

    // hardware_concurrency may report 0, which the limit turns into 1. An explicit positive count
    // is not held to 8.
    const auto threads = maxThreads > 0 ? maxThreads : juce::jlimit (1, maxBuildThreads, (int) std::thread::hardware_concurrency());
    // Declared after everything the lambda refers to, so if an exception leaves this function, the
    // futures are destroyed first and wait for their threads.
    std::vector<std::future<void>> helpers;

    for (int i = 1; i < std::min (threads, numFactoryWavetables); ++i)
    {
        try
        {
            helpers.push_back (std::async (std::launch::async, renderTables));
        }
        catch (const std::system_error&)
        {
            break;   // no more threads to be had: the ones running and this one finish the work
        }
    }

    renderTables();

    // get waits for each helper and rethrows whatever its creator threw.
    for (auto& helper : helpers)
        helper.get();

    return bank;
}

// If the build throws, the static stays uninitialised and the next call tries again.
const FactoryWavetableBank& getFactoryWavetables()
{
    // Built once per process: every instance (and every host scan) would otherwise spend
    // the same time rendering identical data.
    static const FactoryWavetableBank bank = buildFactoryWavetables();
    return bank;
}

} // namespace ORVANE::Generators
