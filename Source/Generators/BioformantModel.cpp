/*
 * Simulates a vocal tract as a tube of sections and derives spectral levels and phases per
 * frequency bin from it. A table position first becomes an OrganismState, which buildTractShape
 * turns into section areas and analyseTract into reflections and summary measures; buildFormantSet
 * needs all three. The per-bin methods then read these results, either as a sum of resonances or,
 * through TubeResponse, as a sum of reflected waves. The model holds only the parameter values and
 * their hash, and its variation is drawn from that hash with fixed salts, so a rebuilt model with
 * the same inputs gives the same sound.
 */
#include "Generators/BioformantModel.h"
#include "Generators/GeneratorHash.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace ORVANE::Generators
{

namespace Bioformant
{
namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

// Rows are matched to the parameter values by position: computeParameterHash scales value i with
// the range of row i. Moving a row or changing its range therefore changes the hash, and with it
// the numbers drawn for a given setting.
constexpr std::array<ParameterRow, numParameters> parameterRows { {
    { "bto.species", "Species", 0.0f, 7.0f, 2.0f, true },
    { "bto.vowelPath", "Vowel Path", 0.0f, 8.0f, 1.0f, true },
    { "bto.cavityCount", "Cavity Count", 2.0f, 12.0f, 7.0f, true },
    { "bto.throatLength", "Throat Length", 0.0f, 1.0f, 0.55f, false },
    { "bto.aperture", "Aperture", 0.0f, 1.0f, 0.55f, false },
    { "bto.nasalBranch", "Nasal Branch", 0.0f, 1.0f, 0.15f, false },
    { "bto.turbulence", "Turbulence", 0.0f, 1.0f, 0.22f, false },
    { "bto.grit", "Grit", 0.0f, 1.0f, 0.26f, false },
    { "bto.formantSpread", "Formant Spread", -1.0f, 1.0f, 0.05f, false },
    { "bto.breathMix", "Breath Mix", 0.0f, 1.0f, 0.12f, false },
    { "bto.brightness", "Brightness", 0.0f, 1.0f, 0.62f, false },
    { "bto.zMigration", "Z Migration", -1.0f, 1.0f, 0.45f, false },
    { "bto.exciterMode", "Exciter Mode", 0.0f, 4.0f, 1.0f, true },
    { "bto.articulation", "Articulation", 0.0f, 1.0f, 0.58f, false },
    { "bto.mucosa", "Mucosa", 0.0f, 1.0f, 0.3f, false },
    { "bto.phaseLaw", "Phase Law", 0.0f, 3.0f, 0.0f, true },
    { "bto.normMode", "Norm Mode", 0.0f, 1.0f, 0.0f, true },
} };

// Area profile (glottis to lips), c16..c25, then drive scale, breath centre, tract weight, level.
constexpr std::array<SpeciesProfile, numSpecies> speciesProfiles { {
    { { 0.55f, 0.65f, 0.75f, 0.85f, 0.95f, 1.0f, 0.95f, 0.85f, 0.78f, 0.72f, 0.66f, 0.6f, 0.55f, 0.5f, 0.45f, 0.42f },
      1.0f, 0.1f, 0.55f, 0.45f, 0.0f, 1.0f, 0.5f, 0.05f, 6.5f, 1.0f, 0.96f, 0.48f, 0.54f, 1.0f },
    { { 0.3f, 0.32f, 0.34f, 0.36f, 0.38f, 0.4f, 0.42f, 0.44f, 0.46f, 0.48f, 0.5f, 0.52f, 0.54f, 0.5f, 0.4f, 0.3f },
      0.85f, 0.0f, 0.7f, 0.25f, 0.05f, 0.86f, 0.4f, 0.85f, 9.5f, 0.4f, 1.08f, 0.62f, 0.72f, 1.18f },
    { { 0.45f, 0.6f, 0.78f, 0.9f, 1.05f, 1.2f, 1.18f, 1.05f, 0.92f, 0.82f, 0.72f, 0.62f, 0.55f, 0.48f, 0.42f, 0.38f },
      1.2f, 0.18f, 0.6f, 0.55f, 0.15f, 0.92f, 0.55f, 0.18f, 5.8f, 0.85f, 1.02f, 0.54f, 0.58f, 1.04f },
    { { 0.22f, 0.24f, 0.26f, 0.28f, 0.3f, 0.3f, 0.3f, 0.28f, 0.26f, 0.24f, 0.22f, 0.2f, 0.18f, 0.16f, 0.14f, 0.12f },
      0.55f, 0.04f, 0.8f, 0.18f, 0.1f, 1.4f, 0.3f, 0.65f, 11.0f, 0.3f, 1.16f, 0.78f, 0.79f, 1.3f },
    { { 0.36f, 0.46f, 0.58f, 0.68f, 0.76f, 0.82f, 0.78f, 0.7f, 0.6f, 0.5f, 0.42f, 0.34f, 0.28f, 0.22f, 0.18f, 0.16f },
      0.78f, 0.06f, 0.65f, 0.22f, 0.2f, 1.18f, 0.25f, 0.4f, 8.0f, 0.55f, 1.12f, 0.84f, 0.83f, 1.22f },
    { { 0.62f, 0.78f, 0.95f, 1.1f, 1.25f, 1.3f, 1.22f, 1.1f, 0.95f, 0.85f, 0.78f, 0.7f, 0.62f, 0.56f, 0.5f, 0.45f },
      1.35f, 0.22f, 0.4f, 0.85f, 0.05f, 0.78f, 0.62f, 0.05f, 4.2f, 1.1f, 0.92f, 0.42f, 0.34f, 1.06f },
    { { 0.55f, 0.7f, 0.85f, 1.0f, 1.1f, 1.15f, 1.1f, 1.0f, 0.9f, 0.8f, 0.72f, 0.66f, 0.6f, 0.55f, 0.5f, 0.45f },
      1.05f, 0.2f, 0.55f, 0.4f, 0.0f, 1.0f, 0.55f, 0.04f, 5.0f, 0.95f, 0.76f, 0.5f, 0.32f, 1.0f },
    { { 0.4f, 0.42f, 0.5f, 0.62f, 0.78f, 0.92f, 0.88f, 0.75f, 0.66f, 0.62f, 0.58f, 0.52f, 0.46f, 0.4f, 0.34f, 0.3f },
      0.95f, 0.12f, 0.72f, 0.32f, 0.35f, 1.1f, 0.42f, 0.32f, 7.5f, 0.6f, 1.18f, 0.66f, 0.69f, 1.12f },
} };

using VowelPoint = std::array<float, 4>;

// Each path has three points, crossed in two equal halves of the table. The four numbers of a
// point pull the constriction place, constriction depth, back opening and lip opening in
// computeOrganismState; the mid narrowing follows the mean of the first two.
constexpr std::array<std::array<VowelPoint, 3>, numVowelPaths> vowelPaths { {
    { { { 0.3f, 0.2f, 0.85f, 0.65f }, { 0.65f, 0.55f, 0.55f, 0.55f }, { 0.85f, 0.85f, 0.3f, 0.45f } } },
    { { { 0.25f, 0.55f, 0.55f, 0.3f }, { 0.2f, 0.8f, 0.25f, 0.2f }, { 0.3f, 0.2f, 0.85f, 0.65f } } },
    { { { 0.85f, 0.85f, 0.3f, 0.45f }, { 0.3f, 0.2f, 0.85f, 0.65f }, { 0.25f, 0.55f, 0.55f, 0.3f } } },
    { { { 0.2f, 0.35f, 0.45f, 0.3f }, { 0.15f, 0.2f, 0.55f, 0.25f }, { 0.2f, 0.35f, 0.45f, 0.3f } } },
    { { { 0.55f, 0.45f, 0.55f, 0.4f }, { 0.8f, 0.65f, 0.4f, 0.3f }, { 0.55f, 0.45f, 0.55f, 0.4f } } },
    { { { 0.5f, 0.5f, 0.55f, 0.45f }, { 0.52f, 0.5f, 0.56f, 0.46f }, { 0.5f, 0.5f, 0.55f, 0.45f } } },
    { { { 0.4f, 0.6f, 0.4f, 0.3f }, { 0.55f, 0.55f, 0.55f, 0.55f }, { 0.65f, 0.35f, 0.65f, 0.7f } } },
    { { { 0.45f, 0.45f, 0.5f, 0.4f }, { 0.55f, 0.5f, 0.6f, 0.5f }, { 0.5f, 0.45f, 0.45f, 0.35f } } },
    { { { 0.6f, 0.5f, 0.45f, 0.55f }, { 0.8f, 0.85f, 0.2f, 0.2f }, { 0.55f, 0.55f, 0.6f, 0.6f } } },
} };

float lerp (float a, float b, float t) noexcept
{
    return a + (b - a) * t;
}

float square (float x) noexcept
{
    return x * x;
}

/** Hz to bins of a 2048-point frame, within 90 Hz..18 kHz and bins 1..900. */
float bins (float hz) noexcept
{
    return juce::jlimit (1.0f, (float) modelBins, juce::jlimit (90.0f, 18000.0f, hz) * binsPerHz);
}

// Unlike bins, this sets no limits in Hz, only in bins, so a nasal resonance may lie below 90 Hz.
float nasalBins (float hz) noexcept
{
    return juce::jlimit (1.0f, (float) modelBins, hz * binsPerHz);
}

// A bell in dB: full gain at the centre and half of it one width away. With centre 100 and q 5 the
// width is 20, so bin 120 gets half the gain. The floor keeps low, sharp resonances wide enough to
// reach a whole bin: centre 4 with q 20 would be only 0.2 bins wide. A negative gain makes a dip.
float resonanceLevel (float k, const Resonance& r, float floor) noexcept
{
    const auto w = r.centre / std::max (r.q, 1.0f);
    return r.gainDb / (1.0f + square ((k - r.centre) / std::max (w, floor)));
}

// Zero at the centre, a quarter of pi one width away, and between -pi/2 and pi/2 because the
// second argument stays positive.
float resonancePhase (float k, const Resonance& r) noexcept
{
    const auto w = r.centre / std::max (r.q, 1.0f);
    return std::atan2 (k - r.centre, std::max (w, 0.5f));
}

/** sin (2 pi e ((j + 1) 0.0625 3.4 + 0.35)) (1 - 0.035 j) for bins 0..900 and junction j:
    the junction pattern of the formant phase, the same for every tract.
*/
struct JunctionPhasePattern
{
    // Indexed by the bin itself, 0 to modelBins inclusive, hence the extra row.
    std::array<std::array<float, numJunctions>, modelBins + 1> values;

    JunctionPhasePattern() noexcept
    {
        for (int k = 0; k <= modelBins; ++k)
        {
            const auto e = clamp01 ((float) k / (float) modelBins);

            for (int j = 0; j < numJunctions; ++j)
                values[(size_t) k][(size_t) j] = std::sin (twoPi * e * ((float) (j + 1) * 0.0625f * 3.4f + 0.35f)) * (1.0f - 0.035f * (float) j);
        }
    }
};

// The table is built by the first call, on that caller's thread; calls arriving meanwhile wait for
// it, and afterwards it is only read.
const JunctionPhasePattern& junctionPhasePattern()
{
    static const JunctionPhasePattern pattern;
    return pattern;
}
} // namespace

const std::array<ParameterRow, numParameters>& parameterTable() noexcept
{
    return parameterRows;
}

// An index outside the table takes the nearest species instead of reading past the array.
const SpeciesProfile& speciesProfile (int index) noexcept
{
    return speciesProfiles[(size_t) juce::jlimit (0, numSpecies - 1, index)];
}

float clamp01 (float x) noexcept
{
    return juce::jlimit (0.0f, 1.0f, x);
}

// Expects t already within 0 to 1, which is why callers wrap the argument in clamp01. Outside that
// range the cubic turns back: 1.5 gives 0, not 1.
float smoothStep (float t) noexcept
{
    return t * t * (3.0f - 2.0f * t);
}

// Takes off or adds one turn per pass, so 4 becomes about -2.283. The finite test must come first:
// infinity minus a turn is still infinity and the loop would not end.
float wrapPi (float a) noexcept
{
    if (! std::isfinite (a))
        return 0.0f;

    while (a > pi)
        a -= twoPi;

    while (a < -pi)
        a += twoPi;

    return a;
}

// Works out everything that does not depend on the bin, so that at only has to sum waves. Each
// junction contributes its reflection, weakened by one factor of base per section travelled.
// Roughness raises the loss: base falls from 0.955 to 0.725, and the 15th power from about 0.5 to
// 0.008, so a rough tract barely hears its far end.
TubeResponse::TubeResponse (const TractShape& tract, const OrganismState& s, const TractAnalysis& info, float depth) noexcept
    : nasalDepth (depth)
{
    // Goes from 0.74 at length 0.45 to 1.62 at length 1.7. It scales every wave angle in at, so a
    // longer tract sets its peaks and dips closer together.
    lengthScale = 0.88f * clamp01 ((tract.tractLength - 0.45f) / 1.25f) + 0.74f;
    const auto base = 0.955f - 0.23f * s.roughness;
    const auto levelFactor = 0.63f * info.tension + 0.55f;
    const auto phaseFactor = 0.63f * info.tension + 0.45f;

    // Counts from 1 because the first junction already lies one section, 1/16 of the tube, from
    // the start; the arrays are therefore indexed with j - 1.
    for (int j = 1; j <= numJunctions; ++j)
    {
        const auto l = (float) j * 0.0625f;
        const auto reflection = std::pow (base, (float) j) * info.reflections[(size_t) j - 1];
        // Level and phase keep separate weights. The phase weights are smaller and more tightly
        // limited, so reflections bend the phase less than they colour the level.
        levelWeights[(size_t) j - 1] = juce::jlimit (-0.48f, 0.48f, reflection * levelFactor);
        phaseWeights[(size_t) j - 1] = juce::jlimit (-0.42f, 0.42f, reflection * phaseFactor);
        angleShapes[(size_t) j - 1] = 0.16f * std::sin (twoPi * (l + info.areaCentroid)) + 3.85f * l + 0.2f;
    }

    // The lips act as a sixteenth step behind the junctions. Their reflection is 0 at a lip
    // radiation of 1, positive below and negative above: 0.1 gives 0.82, cut to 0.62 for the
    // level, and 1.4 gives about -0.17. More open lips weaken it further.
    const auto lipBase = std::pow (base, 16.0f);
    const auto lip = (1.0f - tract.lipRadiation) / (tract.lipRadiation + 1.0f + 0.000001f);
    lipLevelWeight = lipBase * juce::jlimit (-0.62f, 0.62f, lip) * (0.82f - 0.4f * s.lipOpening);
    lipPhaseWeight = lipBase * juce::jlimit (-0.52f, 0.52f, lip) * (0.72f - 0.36f * s.lipOpening);
    lipAngleShape = 0.8f * s.lipOpening + 3.75f;

    // An area of 0.75 reflects nothing; narrower areas give a negative weight and wider ones a
    // positive weight, at most 0.162 either way.
    const auto glottis = std::max (tract.areas[0], 0.035f);
    glottisWeight = 0.36f * juce::jlimit (-0.45f, 0.45f, (glottis - 0.75f) / (glottis + 0.75f));

    // Rates and starting angles of the two nasal notches. In at, a raised cosine taken to the 4th
    // or 5th power turns each into narrow dips, deepest where the cosine is 1: 5.2 and 3.8 dB
    // times the nasal depth.
    notchRate1 = 1.6f * info.minAreaPlace + 1.25f;
    notchOffset1 = pi * info.areaCentroid;
    notchRate2 = 1.65f * info.reflectionCentre + 2.1f;
    notchOffset2 = pi * info.minAreaPlace;
}

TubeResponse::Answer TubeResponse::at (int k) const noexcept
{
    const auto c = clamp01 ((float) k / (float) modelBins);
    const auto h = twoPi * c * lengthScale;
    // Both sums begin with the direct wave, 1 + 0i, to which the reflections are added.
    float levelRe = 1.0f, levelIm = 0.0f, phaseRe = 1.0f, phaseIm = 0.0f;

    for (size_t j = 0; j < (size_t) numJunctions; ++j)
    {
        const auto angle = angleShapes[j] * h;
        const auto cosine = std::cos (angle);
        const auto sine = std::sin (angle);
        levelRe += levelWeights[j] * cosine;
        levelIm += levelWeights[j] * sine;
        phaseRe += phaseWeights[j] * cosine;
        phaseIm += phaseWeights[j] * sine;
    }

    const auto lipAngle = lipAngleShape * h;
    const auto lipCosine = std::cos (lipAngle);
    const auto lipSine = std::sin (lipAngle);
    levelRe += lipLevelWeight * lipCosine;
    levelIm += lipLevelWeight * lipSine;
    phaseRe += lipPhaseWeight * lipCosine;
    phaseIm += lipPhaseWeight * lipSine;

    // Added to the level sum only, so the glottis does not move the phase.
    levelRe += glottisWeight * std::cos (0.42f * h);
    levelIm += glottisWeight * std::sin (0.42f * h);

    // The floor keeps the logarithm finite when the waves cancel and stops the dip at about -25
    // dB, before the notches and the final limits.
    auto level = 20.0f * std::log10 (std::max (std::sqrt (levelRe * levelRe + levelIm * levelIm), 0.055f));

    // Nasal notches.
    if (nasalDepth > 0.001f)
        level -= 5.2f * nasalDepth * std::pow (0.5f * std::cos (notchRate1 * h + notchOffset1) + 0.5f, 4.0f)
                 + 3.8f * nasalDepth * std::pow (0.5f * std::cos (notchRate2 * h + notchOffset2) + 0.5f, 5.0f);

    // Scales the dB value, so peaks and dips both flatten towards the top: unchanged up to bin
    // 738, then falling to 0.7 of the value at bin 900.
    level *= 0.7f + 0.3f * (1.0f - smoothStep (clamp01 ((c - 0.82f) / 0.18f)));
    return { juce::jlimit (-12.0f, 10.0f, level), juce::jlimit (-0.85f, 0.85f, std::atan2 (phaseIm, phaseRe)) };
}
} // namespace Bioformant

using namespace Bioformant;

//==============================================================================
BioformantModel::BioformantModel (const ParameterValues& values, uint32_t parameterHash) noexcept
    : parameters (values), hash (parameterHash)
{
}

// Each value is scaled to its row's range and rounded to one of 16777216 steps, so changes smaller
// than a step share a hash and values beyond a limit hash like the limit. The index is mixed in as
// well, which ties each value to its position.
uint32_t BioformantModel::computeParameterHash (const ParameterValues& values) noexcept
{
    uint32_t h = 0x0B12F0A7u;

    for (uint32_t i = 0; i < (uint32_t) numParameters; ++i)
    {
        const auto& row = parameterTable()[i];
        const auto c = clamp01 ((values[i] - row.minValue) / std::max (row.maxValue - row.minValue, 0.000001f));
        const auto q = (uint32_t) std::lround (c * 16777215.0f);
        h = mix (h ^ mix (phi + i) ^ mix (q + kappa));
    }

    return h;
}

// Limits first and rounds after, halves going up, so 2.5 becomes 3 and the result stays within 0
// to maximum.
int BioformantModel::roundedValue (ParameterIndex index, int maximum) const noexcept
{
    return (int) std::lround (juce::jlimit (0.0f, (float) maximum, value (index)));
}

int BioformantModel::getSpecies() const noexcept { return roundedValue (Bioformant::species, numSpecies - 1); }
int BioformantModel::getVowelPath() const noexcept { return roundedValue (vowelPath, numVowelPaths - 1); }
int BioformantModel::getExciterMode() const noexcept { return roundedValue (exciterMode, 4); }
int BioformantModel::getPhaseLaw() const noexcept { return roundedValue (phaseLaw, 3); }

// For these paths computeOrganismState uses a motion curve made of whole cycles, equal at
// positions 0 and 1, reduces the motion to 0.82 and leaves out the drift across the table.
bool BioformantModel::hasLoopingVowelPath() const noexcept
{
    const auto path = getVowelPath();
    return path == 3 || path == 4 || path == 5 || path == 7;
}

// Depends on the hash and the salt alone, with no running state, so draws can be added or
// reordered without disturbing the others. Reusing a salt repeats its number.
float BioformantModel::draw (uint32_t salt) const noexcept
{
    return unit (mix (hash ^ salt));
}

// Gathers start values, a vowel point and motion curves, adds them up unlimited, and clamps near
// the end. Limiting earlier would flatten sums that a later term brings back into range.
OrganismState BioformantModel::computeOrganismState (float position, int) const noexcept
{
    const auto& profile = speciesProfile (getSpecies());
    const auto& path = vowelPaths[(size_t) getVowelPath()];
    const auto art = unitValue (articulation);
    const auto zm = juce::jlimit (-1.0f, 1.0f, value (zMigration));
    const auto thr = unitValue (throatLength);
    const auto ap = unitValue (aperture);
    const auto na = unitValue (nasalBranch);
    const auto tu = unitValue (turbulence);
    const auto gr = unitValue (grit);
    const auto mu = unitValue (mucosa);
    const auto fs = juce::jlimit (-1.0f, 1.0f, value (formantSpread));
    // NaN is replaced before clamping, because both comparisons in clamp01 fail for it and it
    // would pass through into every field.
    const auto pos = clamp01 (std::isnan (position) ? 0.0f : position);

    // Vowel point on the path.
    const auto seg = juce::jlimit (0, 1, (int) std::floor (2.0f * pos));
    // Position 0.75 gives segment 1 and t 0.5, halfway between the second and third points. At
    // position 1 the segment stays 1 and t reaches 1, which lands on the third point without
    // reading a fourth.
    const auto t = 2.0f * pos - (float) seg;
    VowelPoint p;

    for (size_t i = 0; i < p.size(); ++i)
        p[i] = lerp (path[(size_t) seg][i], path[(size_t) seg + 1][i], t);

    // Start values.
    OrganismState s;
    const auto opening = 0.55f * ap + 0.3f;
    // Every nasal term here and below carries the Nasal Branch factor, so a setting of 0 keeps the
    // coupling at exactly 0.
    s.nasalCoupling = ((profile.nasalCoupling + 0.5f) * 0.5f + 0.5f) * na;
    s.toneBrightness = 0.55f * profile.toneBrightness + 0.3f;
    s.roughness = (0.3f * profile.roughness + 0.7f * mu) * 0.85f + 0.1f;
    s.tractLength = (1.1f * thr + 0.45f) * profile.tractLength;
    s.ripple = profile.ripple;
    s.noiseAmount = 0.2f * gr + 0.5f * tu;

    // Motion.
    const auto looping = hasLoopingVowelPath();
    const auto aI = draw (0xFB9D6DD5u);
    const auto aJ = signedUnit (mix (hash ^ 0x5F1D0F8Cu)) * 0.6f;
    const auto aK = draw (0xB556A743u);
    const auto aM = draw (0x39DDA4F9u);
    const auto b = std::fmod (aI + pos, 1.0f);
    // The power term bends the speed of the cycle but vanishes at b = 0 and b = 1, so the cosine
    // joins up where b wraps. The 0.6 on aJ keeps the exponent positive, at least 0.04, as long as
    // signedUnit stays within -1 to 1.
    const auto R = std::cos (twoPi * ((std::pow (b, 1.0f + 1.6f * aJ) - b) * clamp01 (0.5f * aJ + 0.5f) + b));
    const auto Sn = std::sin (twoPi * (aK + pos));

    float S = 0.0f;

    if (looping)
        S = juce::jlimit (-1.0f, 1.0f, 0.28f * std::sin (twoPi * (2.0f * pos + 0.37f * aI + 0.19f)) + 0.72f * std::sin (twoPi * (aM + pos)));
    else
        S = std::tanh (0.5f * std::sin (twoPi * (2.7f * pos + 0.43f)) * signedUnit (mix (hash ^ 0xB306BD0Cu))
                       + std::sin (twoPi * (1.3f * pos + 0.17f)) * signedUnit (mix (hash ^ 0xDEA73CA3u))
                       + 0.25f * std::sin (twoPi * (5.1f * pos + 0.71f)) * signedUnit (mix (hash ^ 0x3E701784u)));

    const auto V = 0.5f * Sn;
    const auto W = -0.5f * R;
    const auto Y = 0.5f * S + 0.5f;
    const auto Z = clamp01 (0.4f * fs + 0.5f);
    // Common depth of the motion, signed by Z Migration, so a negative setting reverses it and 0
    // removes it. Articulation 0.58, migration 0.45 and turbulence 0.22 give 1.0144 * 0.45 *
    // 0.964, about 0.44, or 0.36 on a looping path.
    const auto m = (0.68f * art + 0.62f) * zm * (0.2f * tu + 0.92f) * (looping ? 0.82f : 1.0f);

    // Raw values.
    auto cp = (0.34f * W + 0.12f * S) * m + (p[0] - 0.5f) * art + 0.5f;
    // The pattern of these sums: motion, plus the vowel's distance from a resting value scaled by
    // Articulation, plus the resting value. With p[1] at 0.8 and Articulation 0.58 the resting
    // point is 0.3 * 0.58 + 0.5 = 0.674; with Articulation 0 the vowel has no influence.
    auto cd = (0.28f * W - 0.1f * V + 0.1f * S) * m + (p[1] - 0.5f) * art + 0.5f;
    auto mn = (0.12f * W + 0.24f * S) * m + ((p[0] + p[1]) / 2.0f - 0.5f) * 0.7f * art + 0.5f;
    auto bo = (0.07f * W - 0.22f * V) * m + (p[2] - opening) * 0.7f * art + opening;
    auto lo = (0.34f * V - 0.09f * S) * m + (p[3] - ap) * 0.55f * art + ap;
    auto np = (0.22f * S + 0.1f * W) * m + 0.46f * Z + 0.32f;
    s.nasalCoupling += (0.3f * V + 0.12f * S) * na * m;
    // Reads lo before the drift and the clamp below, so moving this line would change the noise.
    s.noiseAmount += 0.07f * gr * std::abs (zm) * (1.0f - lo) + tu * std::abs (m) * (0.24f * Y + 0.2f);
    s.roughness += (0.1f * m * S + 0.13f * std::abs (zm) * Y) * gr;
    auto tb = s.toneBrightness + (0.1f * W - 0.07f * V) * std::abs (m) + 0.055f * zm * S;

    // A drift across the table that only the open paths take.
    if (! looping)
    {
        // d runs from -0.5 to 0.5, so its terms tilt around the middle of the table. e instead
        // rises from 0 at position 0.12 to 1 at 0.94.
        const auto d = pos - 0.5f;
        const auto e = smoothStep (clamp01 ((pos - 0.12f) / 0.82f));
        np += 0.16f * zm * d;
        bo -= 0.1f * zm * d;
        s.noiseAmount += 0.18f * tu * std::abs (zm) * e;
        s.nasalCoupling += 0.13f * na * zm * d;
        cd += (e - 0.5f) * 0.12f * zm * art;
        tb += 0.07f * zm * d;
        mn += 0.14f * zm * art * d;
        lo += 0.16f * zm * d;
        cp += 0.18f * zm * art * d;
    }

    const auto w1 = std::sin (twoPi * (draw (0x1F0F735Eu) + pos));
    const auto w2 = std::sin (twoPi * (draw (0x85BAC1D3u) + pos));
    // Does not depend on Z Migration, so the constriction and the lips still move slightly when
    // that is 0.
    const auto a = 0.01f * w1 + 0.004f * S;
    tb += 0.014f * w2;
    // Comes after the other brightness terms, so it also shrinks their motion to 65 percent. A
    // value of 0.5 with Brightness 0.62 becomes 0.542.
    tb += (unitValue (brightness) - tb) * 0.35f;

    s.constrictionPlace = clamp01 (cp + a);
    s.constrictionDepth = clamp01 (cd);
    s.midNarrowing = clamp01 (mn);
    s.lipOpening = clamp01 (lo + 0.5f * a);
    s.backOpening = clamp01 (bo);
    s.narrowingPlace = clamp01 (np);
    s.toneBrightness = clamp01 (tb);
    s.nasalCoupling = clamp01 (s.nasalCoupling);
    s.noiseAmount = clamp01 (s.noiseAmount);
    s.roughness = clamp01 (s.roughness);
    return s;
}

// Starts from the species' areas, glottis first, and multiplies in one widening or narrowing after
// another, each a smooth function of the place w along the tube.
TractShape BioformantModel::buildTractShape (const OrganismState& s) const noexcept
{
    const auto& profile = speciesProfile (getSpecies());
    // The fraction of the tube that keeps its full shaping: 7 cavities give 0.58, 2 are raised to
    // 0.2, and 12 give 1, where no section drifts back.
    const auto h = juce::jlimit (0.2f, 1.0f, juce::jlimit (2.0f, 12.0f, value (cavityCount)) / 12.0f);
    const auto fs = juce::jlimit (-1.0f, 1.0f, value (formantSpread));
    TractShape tract;

    for (int i = 0; i < numSections; ++i)
    {
        const auto w = (float) i / 15.0f;
        const auto A = profile.areas[(size_t) i];
        const auto back = smoothStep (clamp01 ((w - 0.2f) / 0.6f));
        // The constriction's centre can only travel between w 0.3 and 0.75, while the mid
        // narrowing D stays fixed at 0.55.
        const auto C = std::exp (-square ((w - (0.45f * s.constrictionPlace + 0.3f)) / 0.18f));
        const auto D = std::exp (-square ((w - 0.55f) / 0.12f));

        // At the centre of the constriction a depth of 0 leaves 0.45 of the area. Depth 1 would
        // leave 0.05, which the limit raises to 0.25 so the tube does not close.
        auto F = A * (1.0f + back * 0.55f * s.backOpening) * juce::jlimit (0.25f, 1.6f, 1.0f - C * (0.4f * s.constrictionDepth + 0.55f))
                 * juce::jlimit (0.4f, 1.6f, 1.0f - 0.32f * s.midNarrowing * D);
        // Acts only beyond w 0.8 and reaches full strength at the last section, where closed lips
        // give 0.45 of the area and open ones 1.3.
        F *= 1.0f - smoothStep (clamp01 ((w - 0.8f) / 0.2f)) * (1.0f - (0.85f * s.lipOpening + 0.45f));

        // The bracket lies between -1 and 0, so ripple only narrows, by at most 45 percent.
        if (s.ripple > 0.0f)
            F *= 1.0f + (0.5f * std::sin (twoPi * w * (2.0f * s.ripple + 1.5f)) + 0.5f - 1.0f) * 0.45f * s.ripple;

        F *= juce::jlimit (0.2f, 1.0f, 1.0f - 0.55f * s.noiseAmount * std::exp (-square ((w - s.narrowingPlace) / 0.1f)));

        // Sections beyond the cavity fraction drift back towards the species' profile.
        const auto J = smoothStep (clamp01 ((w - h) / std::max (1.0f - h, 0.000001f)));
        // Goes at most 55 percent of the way back to the profile. Formant Spread then tilts the
        // areas by up to 10 percent at either end, and the lower limit keeps each area positive
        // for the ratios taken later.
        tract.areas[(size_t) i] = juce::jlimit (0.035f, 2.5f, (F + 0.55f * J * (A - F)) * (1.0f + 0.2f * fs * (w - 0.5f)));
    }

    tract.lipRadiation = juce::jlimit (0.1f, 1.4f, (0.85f * s.lipOpening + 0.35f) * profile.lipRadiation);
    tract.tractLength = s.tractLength;
    return tract;
}

// Reduces the areas to place, spread, roughness and tension values, mostly within 0 to 1, that the
// formant and tube calculations share.
TractAnalysis BioformantModel::analyseTract (const TractShape& tract, const OrganismState& s) const noexcept
{
    TractAnalysis info;
    float sum = 0.0f;
    float weighted = 0.0f;
    float weightedSquares = 0.0f;

    for (int i = 0; i < numSections; ++i)
    {
        const auto a = juce::jlimit (0.035f, 2.5f, tract.areas[(size_t) i]);
        const auto w = (float) i / 15.0f;

        // The strict comparison keeps the section nearest the glottis when several are equally
        // narrow.
        if (a < info.minArea)
        {
            info.minArea = a;
            info.minAreaPlace = w;
        }

        sum += a;
        weighted += a * w;
        weightedSquares += a * w * w;
    }

    sum = std::max (sum, 0.000001f);
    info.areaCentroid = clamp01 (weighted / sum);
    // Three times the standard deviation of the place, weighted by area; a uniform tube gives
    // about 0.92. The inner limit stops rounding from putting a negative number under the root.
    info.areaSpread = clamp01 (3.0f * std::sqrt (std::max (weightedSquares / sum - square (info.areaCentroid), 0.0f)));

    float magnitudeSum = 0.0f;
    float placedSum = 0.0f;

    for (int j = 0; j < numJunctions; ++j)
    {
        const auto a = std::max (tract.areas[(size_t) j], 0.035f);
        const auto b = std::max (tract.areas[(size_t) j + 1], 0.035f);
        // Positive where the tube widens and negative where it narrows: going from 0.5 to 1 gives
        // 0.33.
        const auto r = juce::jlimit (-0.92f, 0.92f, (b - a) / (a + b + 0.000001f));
        info.reflections[(size_t) j] = r;
        magnitudeSum += std::abs (r);
        placedSum += (float) j / 14.0f * std::abs (r);
    }

    info.junctionRoughness = clamp01 (magnitudeSum / (float) numJunctions * 2.55f);
    // A uniform tube has no reflections, and the small divisor limit then gives a centre of 0
    // instead of dividing by zero.
    info.reflectionCentre = clamp01 (placedSum / std::max (magnitudeSum, 0.000001f));
    info.lipRatio = juce::jlimit (0.2f, 4.0f, tract.areas[numSections - 1] / std::max (tract.areas[0], 0.035f));
    // The five weights add up to 1, so tension reaches 1 only when all parts do.
    info.tension = clamp01 (0.34f * info.junctionRoughness + 0.28f * clamp01 ((1.05f - info.minArea) / 1.015f) + 0.2f * s.noiseAmount
                            + 0.1f * info.areaSpread + 0.08f * clamp01 (0.55f * std::abs (info.lipRatio - 1.0f)));
    return info;
}

// Places the lower four formants from the state and the tract measures, stacks the others above
// them, then adds nasal poles and zeros if the nasal depth is large enough.
FormantSet BioformantModel::buildFormantSet (const TractShape& tract, const OrganismState& s, const TractAnalysis& info) const noexcept
{
    const auto& profile = speciesProfile (getSpecies());
    const auto fs = juce::jlimit (-1.0f, 1.0f, value (formantSpread));
    const auto mu = unitValue (mucosa);
    const auto b = clamp01 ((info.lipRatio - 0.65f) / 2.35f);
    const auto e = clamp01 ((1.1f - info.lipRatio) / 0.9f);
    const auto g = clamp01 ((1.05f - info.minArea) / 1.015f);
    const auto L = std::max (tract.tractLength, 0.45f);
    const auto l = std::max (0.85f * L, 0.5f);

    std::array<float, maxFormants> f {};
    // With b and g at 0, l at 1 and a back opening of 0.5 this is 1.06 * 0.82 * 500, about 435 Hz.
    // Dividing by l lowers the formants of a longer tract.
    f[0] = (1.06f - 0.14f * b) * (0.36f * g + 0.82f) * (440.0f * s.backOpening + 280.0f) / l;
    f[1] = (0.16f * e + 0.96f) * (0.4f * info.areaCentroid + 0.85f) * (1400.0f * s.constrictionPlace + 800.0f) / l;
    f[2] = (0.18f * info.junctionRoughness + 0.96f) * (0.45f * info.reflectionCentre + 0.9f) * (1100.0f * s.constrictionDepth + 1900.0f) / l;
    f[3] = (0.38f * info.minAreaPlace + 0.9f) * (0.2f * info.areaSpread + 0.96f) * ((0.5f * s.midNarrowing + 0.5f) * 1000.0f + 2800.0f) / l;
    const auto spacing = (0.25f * fs + 1.0f) * profile.formantSpacing * (0.24f * info.areaSpread + 0.92f) * 700.0f / L;
    // Each upper formant builds on the one before it, so these four lines must stay in order and
    // ahead of the loop, which detunes f.
    f[4] = f[3] + (0.4f * draw (0x930FF1Au) + 0.85f) * spacing;
    f[5] = f[4] + (0.4f * draw (0xC4D88181u) + 0.85f) * spacing;
    f[6] = f[5] + (0.4f * draw (0xBE0BFB3Eu) + 0.85f) * spacing;
    f[7] = f[6] + (0.4f * draw (0x5C149BDCu) + 0.85f) * spacing;

    std::array<float, maxFormants> q {};
    std::array<float, maxFormants> gain {};

    for (uint32_t i = 0; i < (uint32_t) maxFormants; ++i)
    {
        const auto fi = (float) i;
        // Gives each formant its own numbers from the hash; the two salts below keep quality and
        // gain independent.
        const auto hi = mix (phi + i) ^ hash;
        const auto a = clamp01 ((fi / 7.0f - 0.25f) / 0.6f);
        q[i] = (0.6f * profile.formantQuality + unit (mix (hi ^ 0xD9260D06u)) * 0.8f * profile.formantQuality) * (1.0f - 0.45f * mu)
               * (1.08f - 0.2f * info.areaSpread) * (0.68f * info.junctionRoughness + 0.8f);
        gain[i] = (1.15f - 0.45f * fi / 7.0f) * (5.3f * info.tension - 1.5f) + 7.0f * unit (mix (hi ^ 0x5B71D008u)) - 2.5f
                  + (0.35f * smoothStep (a) + 0.75f) * (2.3f * info.reflectionCentre - 0.9f);
        // The shift grows with the index and leaves the first formant untouched.
        f[i] *= juce::jlimit (0.86f, 1.2f, 1.0f + 0.018f * fi * (info.junctionRoughness - 0.35f) + 0.01f * fi * (info.areaCentroid - 0.5f));
    }

    // Added after the loop, because the loop assigns gain and would overwrite these lifts.
    gain[0] += 4.1f - 1.8f * b;
    gain[1] += 1.6f * info.areaCentroid + 1.0f;
    gain[2] += 1.8f * info.junctionRoughness - 0.4f;

    FormantSet set;
    // 7 cavities give 4.2, so 4 formants; 12 give 7; 2 give 1.2, raised to the minimum of 3.
    set.formantCount = juce::jlimit (3, maxFormants, (int) std::lround (0.6f * juce::jlimit (2.0f, 12.0f, value (cavityCount))));

    for (size_t i = 0; i < (size_t) set.formantCount; ++i)
        set.formants[i] = { bins (f[i]), juce::jlimit (2.0f, 22.0f, q[i]), juce::jlimit (-10.5f, 11.5f, gain[i]) };

    // The coupling already contains Nasal Branch, so the parameter counts about twice: halving it
    // roughly quarters the depth.
    const auto depth = std::min (unitValue (nasalBranch) * s.nasalCoupling * profile.nasalDepth * (0.44f * info.tension + 0.82f)
                                     * (0.28f * info.junctionRoughness + 0.9f),
                                 1.0f);

    if (depth > 0.02f)
    {
        const auto C = 0.34f * info.junctionRoughness + 0.88f;
        set.nasalPoleCount = 2;
        set.nasalPoles[0] = { nasalBins ((0.32f * info.areaCentroid + 0.84f) * 280.0f / L), 5.0f * C, 4.8f * depth };
        set.nasalPoles[1] = { nasalBins ((0.36f * info.reflectionCentre + 0.88f) * 2400.0f / L), 6.0f * C, 3.8f * depth };
        set.nasalZeroCount = 3;
        // Zeros are stored as resonances with negative gain, so formantLevelDb can sum them like
        // the others.
        set.nasalZeros[0] = { nasalBins ((0.32f * info.minAreaPlace + 0.86f) * 1100.0f / L), 8.0f * C, -(12.0f * depth + 2.5f) };
        set.nasalZeros[1] = { nasalBins ((0.34f * info.reflectionCentre + 0.9f) * 1700.0f / L), 7.5f * C, -(9.0f * depth + 2.0f) };
        set.nasalZeros[2] = { nasalBins ((0.36f * info.areaCentroid + 0.94f) * 2300.0f / L), 6.5f * C, -(7.0f * depth + 1.5f) };
    }

    // Moves the breath from the narrowing place towards the narrowest section, by at most 65
    // percent at full tension, and maps the result to 0.15 to 0.9. Places 0.4 and 0.8 with tension
    // 0.5 give 0.53, then 0.5475.
    set.breathCentre = ((info.minAreaPlace - s.narrowingPlace) * 0.65f * info.tension + s.narrowingPlace) * 0.75f + 0.15f;
    set.lipRadiation = tract.lipRadiation;
    return set;
}

// Adding dB multiplies the gains, as if the resonances were filters in series. The sum is not
// limited here.
float BioformantModel::formantLevelDb (int k, const FormantSet& set) const noexcept
{
    const auto bin = (float) k;
    float level = 0.0f;

    for (int i = 0; i < set.formantCount; ++i)
        level += resonanceLevel (bin, set.formants[(size_t) i], 0.5f);

    for (int i = 0; i < set.nasalPoleCount; ++i)
        level += resonanceLevel (bin, set.nasalPoles[(size_t) i], 0.5f);

    for (int i = 0; i < set.nasalZeroCount; ++i)
        level += resonanceLevel (bin, set.nasalZeros[(size_t) i], 0.5f);

    return level;
}

// Combines the phase turns of formants and nasal zeros, which pull in opposite directions, with
// the junction pattern weighted by this tract's reflections. Law 2 flips the sign of the whole;
// the other laws share the negative one.
float BioformantModel::formantPhase (int k, const FormantSet& set, const TractAnalysis& info, int law) const noexcept
{
    const auto bin = (float) k;
    const auto sign = law == 2 ? 1.0f : -1.0f;
    float formantSum = 0.0f;
    float zeroSum = 0.0f;

    for (int i = 0; i < set.formantCount; ++i)
        formantSum += resonancePhase (bin, set.formants[(size_t) i]);

    for (int i = 0; i < set.nasalZeroCount; ++i)
        zeroSum += resonancePhase (bin, set.nasalZeros[(size_t) i]);

    const auto p = 0.45f * sign * formantSum - 0.3f * sign * zeroSum;
    const auto e = clamp01 (bin / (float) modelBins);
    auto t = (info.areaCentroid - 0.5f) * 0.32f * e;
    const auto& pattern = junctionPhasePattern().values[(size_t) juce::jlimit (0, modelBins, k)];

    for (size_t j = 0; j < (size_t) numJunctions; ++j)
        t += pattern[j] * info.reflections[j] * 0.12f;

    // Only the junction part is limited. The resonance part can pass pi, since seven formants
    // alone reach up to 0.45 * 7 * 1.57, about 4.9, so the result is not a wrapped angle.
    return juce::jlimit (-0.72f, 0.72f, (0.65f * info.tension + 0.35f) * t) * sign + p;
}

// Sets up a whole TubeResponse for a single bin. A loop over many bins is cheaper with one
// TubeResponse built from the same arguments and at called per bin.
float BioformantModel::tractLevelDb (int k, const TractShape& tract, const OrganismState& s, const TractAnalysis& info) const noexcept
{
    return TubeResponse (tract, s, info, unitValue (nasalBranch) * s.nasalCoupling).at (k).levelDb;
}

float BioformantModel::tractPhase (int k, const TractShape& tract, const OrganismState& s, const TractAnalysis& info) const noexcept
{
    return TubeResponse (tract, s, info, unitValue (nasalBranch) * s.nasalCoupling).at (k).phase;
}

// Sums the formants again with wider or narrower bells, favouring those near centre, which is a
// fraction of the bin range. Nasal poles are added at reduced strength, and nasal zeros take no
// part.
float BioformantModel::breathResonanceDb (int k, const FormantSet& set, const TractAnalysis& info, float centre) const noexcept
{
    const auto bin = (float) k;
    float sum = 0.0f;

    for (int i = 0; i < set.formantCount; ++i)
    {
        const auto& R = set.formants[(size_t) i];
        // Formants within 0.1 of the centre get weight 1.16, falling to 0.52 from a distance of
        // 0.52 onwards.
        const auto m = smoothStep (clamp01 ((std::abs (clamp01 (R.centre / (float) modelBins) - centre) - 0.1f) / 0.42f));
        const auto w = std::max (R.centre / std::max ((0.36f * info.junctionRoughness + 0.82f) * R.q, 1.0f), 0.65f);
        sum += (1.16f - 0.64f * m) * R.gainDb / (1.0f + square ((bin - R.centre) / w)) * (0.76f * centre + 0.36f) * (0.5f * info.tension + 0.72f);
    }

    for (int i = 0; i < set.nasalPoleCount; ++i)
        sum += 0.55f * unitValue (nasalBranch) * resonanceLevel (bin, set.nasalPoles[(size_t) i], 1.0f);

    const auto d = clamp01 (bin / (float) modelBins);
    // Adds a broad hump near the breath centre and a shelf rising from bin 162 to 702. Both turn
    // from cut to boost as tension and junction roughness grow; the hump changes sign at a tension
    // of about 0.35.
    sum += std::exp (-square ((d - (0.45f * centre + 0.25f)) / 0.24f)) * (5.2f * info.tension - 1.8f)
           + smoothStep (clamp01 ((d - 0.18f) / 0.6f)) * (4.2f * info.junctionRoughness - 2.4f);
    return juce::jlimit (-10.5f, 8.0f, sum);
}

} // namespace ORVANE::Generators
