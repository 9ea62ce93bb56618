#include "BuiltInWavetables.h"

#include <cmath>

const std::array<const char*, 33> proceduralFactoryTableNames {
    "Evolving Analog", "Digital Aggression", "Acoustic Hybrids", "Juno Chorus Pad",
    "Moog Bass Morph", "Acid Screamer", "Polyphonic Brass", "Soft Sync Lead",
    "Neuro Bass Formant", "Glassy Wavescanner", "Wavefolder Mayhem", "Glitch & Stutter",
    "FM Growl Machine", "Metallic Bell", "Human Choir", "Crystal Spires",
    "Resonant Feedback", "Phased Interference", "Recursive Distortion", "Harmonic Manifold",
    "Golden Choir", "Phi Supersaw", "Tamed Chaos", "Bio-Mechanical Voice",
    "Lorenz Attractor Trace", "Cryogenic Buckling", "Recursive Fold-Distort", "Quantum Quantizer",
    "Shepard-Risset Spiral", "Plasma Interaction", "Hyper-Comb Feedback", "Tchebyshev Morph",
    "Void Texture Scramble"
};

juce::String builtInWavetableId (int index)
{
    if (index == 1)
        return "orvane.basic.shapes";

    return "orvane.factory.procedural.slot_" + juce::String (index).paddedLeft ('0', 2);
}

juce::StringArray builtInWavetableCategoryPath (int index)
{
    if (index == 1)
        return { "Basic" };

    const auto factory = [] (const char* group) { return juce::StringArray { "Factory", "Procedural", group }; };

    if (index >= 25 && index <= 34)
        return factory ("Omega Suite");

    switch (index)
    {
        case 2: case 5: case 6: case 7: case 8: case 9: case 23: case 24:
            return factory ("Classic / Analog");
        case 3: case 13: case 14: case 15:
            return factory ("Digital / FM");
        case 4: case 10: case 16: case 22:
            return factory ("Organic / Vocal");
        default:
            return factory ("Spectral / Motion");
    }
}

std::vector<float> renderProceduralFactoryFrames (int tableNumber)
{
    // Stand-in until the factory generators render the real tables: one sine frame at
    // harmonic tableNumber + 1, so every table is distinct, deterministic and playable.
    constexpr int n = WavetableSet::frameSize;
    const double harmonic = (double) (tableNumber + 1);
    std::vector<float> samples ((size_t) n);

    for (int i = 0; i < n; ++i)
        samples[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * harmonic * i / n);

    return samples;
}

std::vector<std::shared_ptr<WavetableSet>> makeBuiltInWavetableSets()
{
    std::vector<std::shared_ptr<WavetableSet>> sets;
    sets.reserve (1 + proceduralFactoryTableNames.size());

    auto basicShapes = std::make_shared<WavetableSet>();
    basicShapes->initBasicShapes();
    sets.push_back (std::move (basicShapes));

    for (size_t t = 0; t < proceduralFactoryTableNames.size(); ++t)
    {
        auto set = std::make_shared<WavetableSet>();
        set->loadFramesNamedUtf8 (renderProceduralFactoryFrames ((int) t), proceduralFactoryTableNames[t]);
        set->factoryContent = true;
        sets.push_back (std::move (set));
    }

    return sets;
}
