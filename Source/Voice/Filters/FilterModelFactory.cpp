/*
 * Turns a filter type index into a newly allocated model, and computes one such model's gain at a
 * single frequency for display. The evaluation builds its model through the factory, gives it a
 * sample rate and then cleaned settings, reads the magnitude and discards it, so no playing voice
 * is touched.
 */
#include "Voice/Filters/FilterModelFactory.h"

#include "Voice/Filters/AdvancedVowelFilterModel.h"
#include "Voice/Filters/CombFilterModel.h"
#include "Voice/Filters/FilterDesign.h"
#include "Voice/Filters/FormantFilterModel.h"
#include "Voice/Filters/LadderFilterModel.h"
#include "Voice/Filters/MorphingSvfModel.h"
#include "Voice/Filters/MultiModeLadderModel.h"
#include "Voice/Filters/PhaseFilterModel.h"
#include "Voice/Filters/SemFilterModel.h"
#include "Voice/Filters/SvfFilterModel.h"

namespace ORVANEFilters
{

std::unique_ptr<BaseFilter> makeFilterModel (int type)
{
    switch (type)
    {
        // FilterSlotPair static_casts models of this type to LadderFilterModel, and varislopeLpf
        // models to MultiModeLadderModel, so a different class here needs those casts changed as
        // well.
        case (int) FilterType::lp24Ladder:   return std::make_unique<LadderFilterModel>();
        // The mode is the type less one, which relies on these five enumerators staying
        // consecutive from 1: notch is 4 and gives mode 3.
        case (int) FilterType::lp12:
        case (int) FilterType::hp12:
        case (int) FilterType::bp12:
        case (int) FilterType::notch:
        case (int) FilterType::peak:         return std::make_unique<SvfFilterModel> (type - 1);
        case (int) FilterType::formant:      return std::make_unique<FormantFilterModel>();
        case (int) FilterType::comb:         return std::make_unique<CombFilterModel>();
        case (int) FilterType::morph:        return std::make_unique<MorphingSvfModel>();
        case (int) FilterType::vowel:        return std::make_unique<AdvancedVowelFilterModel>();
        case (int) FilterType::phaseFilter:  return std::make_unique<PhaseFilterModel>();
        case (int) FilterType::sem:          return std::make_unique<SemFilterModel>();
        case (int) FilterType::varislopeLpf: return std::make_unique<MultiModeLadderModel>();
        default:                             return nullptr;
    }
}

double evaluateFilterModelResponse (int type, double sampleRate, float cutoffHz, float resonance, float drive,
                                    int character, double frequencyHz)
{
    // Written as a negated comparison so that a NaN rate is caught along with zero and negative
    // ones.
    if (! (sampleRate > 0.0))
        return 1.0;

    auto model = makeFilterModel (type);

    if (model == nullptr)
        return 1.0;

    constexpr juce::uint32 displayBlockSize = 512;
    constexpr juce::uint32 displayChannels = 2;
    model->prepare ({ sampleRate, displayBlockSize, displayChannels });
    model->setParameters (cleanCutoffHz (cutoffHz), cleanSetting (resonance, 0.0f, 1.0f, 0.0f),
                          cleanSetting (drive, 0.0f, 1.0f, 0.0f), cleanCharacter (character), displayNoteFrequencyHz);
    // One call yields one point, so drawing a 200-point curve this way builds and prepares 200
    // models.
    return model->getMagnitudeForFrequency (frequencyHz, sampleRate);
}

} // namespace ORVANEFilters
