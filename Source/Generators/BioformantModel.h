#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/*  The acoustic model of the Bioformant organism: a voice as a tube of 16 sections (the
    vocal tract of one of 8 species) that moves along one of 9 vowel paths across the
    table. For one table position the model gives the organism's state, the tube's shape
    and measurements, its formants and nasal poles and zeros, and for each bin 1 to 900 of
    a 2048-point frame the level and phase contributed by the formant set, by a
    reflection-sum model of the tube, and by the breath resonances.

    Every answer is a pure function of the 17 parameter values and their hash, so a table
    built from them is the same in every object, every run and on every thread.
*/
namespace ORVANE::Generators
{

namespace Bioformant
{
enum ParameterIndex
{
    species = 0,
    vowelPath,
    cavityCount,
    throatLength,
    aperture,
    nasalBranch,
    turbulence,
    grit,
    formantSpread,
    breathMix,
    brightness,
    zMigration,
    exciterMode,
    articulation,
    mucosa,
    phaseLaw,
    normMode,
    numParameters
};

struct ParameterRow
{
    const char* key;
    const char* name;
    float minValue;
    float maxValue;
    float defaultValue;
    bool isInteger;
};

/** The 17 parameters in id order. */
const std::array<ParameterRow, numParameters>& parameterTable() noexcept;

using ParameterValues = std::array<float, numParameters>;

constexpr int numSpecies = 8;
constexpr int numVowelPaths = 9;
constexpr int numSections = 16;
constexpr int numJunctions = numSections - 1;
constexpr int maxFormants = 8;
constexpr int modelBins = 900;          // highest bin the model answers for
constexpr float binsPerHz = 0.04643991f; // 2048 / 44100

constexpr uint32_t phi = 0x9E3779B9u;
constexpr uint32_t kappa = 0x85EBCA6Bu;

/** The organism at one table position; fields in [0, 1] except tractLength and ripple. */
struct OrganismState
{
    float constrictionPlace = 0.0f;
    float constrictionDepth = 0.0f;
    float midNarrowing = 0.0f;
    float narrowingPlace = 0.0f;
    float noiseAmount = 0.0f;
    float lipOpening = 0.0f;
    float backOpening = 0.0f;
    float nasalCoupling = 0.0f;
    float toneBrightness = 0.0f;
    float roughness = 0.0f;
    float tractLength = 0.0f;
    float ripple = 0.0f;
};

struct TractShape
{
    std::array<float, numSections> areas {};    // glottis (0) to lips (15), 0.035..2.5
    float lipRadiation = 0.0f;
    float tractLength = 0.0f;
};

struct TractAnalysis
{
    std::array<float, numJunctions> reflections {};  // junction j lies between sections j and j + 1
    float junctionRoughness = 0.0f;
    float reflectionCentre = 0.0f;
    float minArea = 2.5f;
    float minAreaPlace = 0.5f;
    float areaCentroid = 0.0f;
    float areaSpread = 0.0f;
    float lipRatio = 0.0f;
    float tension = 0.0f;
};

/** A resonance in bins of a 2048-point frame at 44100 Hz; a negative gain is a notch. */
struct Resonance
{
    float centre = 0.0f;
    float q = 6.0f;
    float gainDb = 0.0f;
};

struct FormantSet
{
    std::array<Resonance, maxFormants> formants {};
    int formantCount = 0;
    std::array<Resonance, 2> nasalPoles {};
    int nasalPoleCount = 0;
    std::array<Resonance, 3> nasalZeros {};
    int nasalZeroCount = 0;
    float breathCentre = 0.0f;
    float lipRadiation = 0.45f;
};

/** Constants of one species. */
struct SpeciesProfile
{
    std::array<float, numSections> areas;
    float tractLength;          // c16
    float nasalCoupling;        // c17
    float toneBrightness;       // c18
    float roughness;            // c19
    float ripple;               // c20
    float formantSpacing;       // c21
    float lipRadiation;         // c22
    float combDepth;            // c23
    float formantQuality;       // c24
    float nasalDepth;           // c25
    float driveScale;
    float breathCentre;
    float tractWeight;
    float level;
};

const SpeciesProfile& speciesProfile (int index) noexcept;

/** A tube's reflection-sum response, prepared once for a tract and its state: answers
    the level and the phase at any bin with one pass over the junctions.
*/
class TubeResponse
{
public:
    struct Answer
    {
        float levelDb;  // -12..10
        float phase;    // radians, -0.85..0.85
    };

    /** nasalDepth: the nasal branch times the state's nasal coupling. */
    TubeResponse (const TractShape& tract, const OrganismState& s, const TractAnalysis& info, float nasalDepth) noexcept;

    Answer at (int k) const noexcept;

private:
    std::array<float, numJunctions> levelWeights {};
    std::array<float, numJunctions> phaseWeights {};
    std::array<float, numJunctions> angleShapes {};
    float lipLevelWeight = 0.0f;
    float lipPhaseWeight = 0.0f;
    float lipAngleShape = 0.0f;
    float lengthScale = 0.0f;
    float glottisWeight = 0.0f;
    float nasalDepth = 0.0f;
    float notchRate1 = 0.0f, notchOffset1 = 0.0f, notchRate2 = 0.0f, notchOffset2 = 0.0f;
};

float clamp01 (float x) noexcept;
float smoothStep (float t) noexcept;
float wrapPi (float angle) noexcept;
} // namespace Bioformant

//==============================================================================
class BioformantModel
{
public:
    /** The model of the given parameter values and their hash. */
    BioformantModel (const Bioformant::ParameterValues& parameters, uint32_t parameterHash) noexcept;

    /** The hash of the values quantised to 24 bits of their ranges. */
    static uint32_t computeParameterHash (const Bioformant::ParameterValues& parameters) noexcept;

    Bioformant::OrganismState computeOrganismState (float position, int frame) const noexcept;
    Bioformant::TractShape buildTractShape (const Bioformant::OrganismState& s) const noexcept;
    Bioformant::TractAnalysis analyseTract (const Bioformant::TractShape& tract, const Bioformant::OrganismState& s) const noexcept;
    Bioformant::FormantSet buildFormantSet (const Bioformant::TractShape& tract, const Bioformant::OrganismState& s,
                                            const Bioformant::TractAnalysis& info) const noexcept;

    /** The formants' and nasal resonances' level at bin k, in dB. */
    float formantLevelDb (int k, const Bioformant::FormantSet& set) const noexcept;
    float formantPhase (int k, const Bioformant::FormantSet& set, const Bioformant::TractAnalysis& info, int law) const noexcept;

    /** The tube's response at bin k, in dB within -12..10. */
    float tractLevelDb (int k, const Bioformant::TractShape& tract, const Bioformant::OrganismState& s,
                        const Bioformant::TractAnalysis& info) const noexcept;

    /** The tube's phase at bin k, radians within -0.85..0.85. */
    float tractPhase (int k, const Bioformant::TractShape& tract, const Bioformant::OrganismState& s,
                      const Bioformant::TractAnalysis& info) const noexcept;

    /** The breath resonances' level at bin k for a breath centre, dB within -10.5..8. */
    float breathResonanceDb (int k, const Bioformant::FormantSet& set, const Bioformant::TractAnalysis& info, float centre) const noexcept;

    //==============================================================================
    float value (Bioformant::ParameterIndex index) const noexcept { return parameters[(size_t) index]; }
    float unitValue (Bioformant::ParameterIndex index) const noexcept { return Bioformant::clamp01 (value (index)); }

    /** species, vowelPath, exciterMode and phaseLaw as whole numbers within their ranges. */
    int getSpecies() const noexcept;
    int getVowelPath() const noexcept;
    int getExciterMode() const noexcept;
    int getPhaseLaw() const noexcept;
    bool hasLoopingVowelPath() const noexcept;

    uint32_t getHash() const noexcept { return hash; }

    /** unit (mix (hash ^ salt)): a fixed draw of this parameter set. */
    float draw (uint32_t salt) const noexcept;

private:
    int roundedValue (Bioformant::ParameterIndex index, int maximum) const noexcept;

    Bioformant::ParameterValues parameters;
    uint32_t hash;
};

} // namespace ORVANE::Generators
