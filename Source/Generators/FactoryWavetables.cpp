#include "Generators/FactoryWavetables.h"

#include "Generators/FactoryRecipes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <system_error>
#include <thread>

namespace ORVANE::Generators
{

namespace
{
constexpr const char* classicAnalog = "Classic / Analog";
constexpr const char* digitalFm = "Digital / FM";
constexpr const char* organicVocal = "Organic / Vocal";
constexpr const char* spectralMotion = "Spectral / Motion";
constexpr const char* omegaSuite = "Omega Suite";
constexpr int seamPairs = 8;
constexpr int maxBuildThreads = 8;

namespace R = FactoryRecipes;

const std::array<FactoryWavetableDescriptor, numFactoryWavetables> descriptors { {
    { "Evolving Analog",        classicAnalog,  R::evolvingAnalog },
    { "Digital Aggression",     digitalFm,      R::digitalAggression },
    { "Acoustic Hybrids",       organicVocal,   R::acousticHybrids },
    { "Juno Chorus Pad",        classicAnalog,  R::junoChorusPad },
    { "Moog Bass Morph",        classicAnalog,  R::moogBassMorph },
    { "Acid Screamer",          classicAnalog,  R::acidScreamer },
    { "Polyphonic Brass",       classicAnalog,  R::polyphonicBrass },
    { "Soft Sync Lead",         classicAnalog,  R::softSyncLead },
    { "Neuro Bass Formant",     organicVocal,   R::neuroBassFormant },
    { "Glassy Wavescanner",     spectralMotion, R::glassyWavescanner },
    { "Wavefolder Mayhem",      spectralMotion, R::wavefolderMayhem },
    { "Glitch & Stutter",       digitalFm,      R::glitchAndStutter },
    { "FM Growl Machine",       digitalFm,      R::fmGrowlMachine },
    { "Metallic Bell",          digitalFm,      R::metallicBell },
    { "Human Choir",            organicVocal,   R::humanChoir },
    { "Crystal Spires",         spectralMotion, R::crystalSpires },
    { "Resonant Feedback",      spectralMotion, R::resonantFeedback },
    { "Phased Interference",    spectralMotion, R::phasedInterference },
    { "Recursive Distortion",   spectralMotion, R::recursiveDistortion },
    { "Harmonic Manifold",      spectralMotion, R::harmonicManifold },
    { "Golden Choir",           organicVocal,   R::goldenChoir },
    { "Phi Supersaw",           classicAnalog,  R::phiSupersaw },
    { "Tamed Chaos",            classicAnalog,  R::tamedChaos },
    { "Bio-Mechanical Voice",   omegaSuite,     R::bioMechanicalVoice },
    { "Lorenz Attractor Trace", omegaSuite,     R::lorenzAttractorTrace },
    { "Cryogenic Buckling",     omegaSuite,     R::cryogenicBuckling },
    { "Recursive Fold-Distort", omegaSuite,     R::recursiveFoldDistort },
    { "Quantum Quantizer",      omegaSuite,     R::quantumQuantizer },
    { "Shepard-Risset Spiral",  omegaSuite,     R::shepardRissetSpiral },
    { "Plasma Interaction",     omegaSuite,     R::plasmaInteraction },
    { "Hyper-Comb Feedback",    omegaSuite,     R::hyperCombFeedback },
    { "Tchebyshev Morph",       omegaSuite,     R::tchebyshevMorph },
    { "Void Texture Scramble",  omegaSuite,     R::voidTextureScramble },
} };
} // namespace

const std::array<FactoryWavetableDescriptor, numFactoryWavetables>& getFactoryWavetableDescriptors()
{
    return descriptors;
}

juce::String getFactoryWavetableId (int tableIndex)
{
    return "orvane.factory.procedural.slot_" + juce::String (tableIndex).paddedLeft ('0', 2);
}

juce::StringArray getFactoryWavetableCategoryPath (int tableIndex)
{
    const auto entry = tableIndex - firstFactoryTableIndex;

    // The category follows the index: anything beyond the factory range reads as motion.
    const auto* category = juce::isPositiveAndBelow (entry, numFactoryWavetables) ? descriptors[(size_t) entry].category
                                                                                  : spectralMotion;
    return { "Factory", "Procedural", category };
}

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
            std::rotate (frame, frame + i, frame + count);
            break;
        }
    }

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

    std::atomic<size_t> nextTable { 0 };

    const auto renderTables = [&bank, &nextTable]
    {
        for (auto k = nextTable.fetch_add (1); k < descriptors.size(); k = nextTable.fetch_add (1))
            descriptors[k].create (bank[k].samples);
    };

    const auto threads = maxThreads > 0 ? maxThreads : juce::jlimit (1, maxBuildThreads, (int) std::thread::hardware_concurrency());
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

    for (auto& helper : helpers)
        helper.get();

    return bank;
}

const FactoryWavetableBank& getFactoryWavetables()
{
    // Built once per process: every instance (and every host scan) would otherwise spend
    // the same time rendering identical data.
    static const FactoryWavetableBank bank = buildFactoryWavetables();
    return bank;
}

} // namespace ORVANE::Generators
