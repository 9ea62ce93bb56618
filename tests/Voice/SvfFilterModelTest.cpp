#include "Voice/FilterTestSupport.h"

#include "Voice/Filters/FilterModelFactory.h"
#include "Voice/Filters/FormantFilterModel.h"
#include "Voice/Filters/SvfFilterModel.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

float loudPeak (ORVANEFilters::BaseFilter& model, const ModelSettings& settings)
{
    model.prepare ({ 48000.0, 256, 2 });
    const auto out = renderThrough (model, settings, makeNoise (9600, 8.0f, 2), 256);
    float peak = 0.0f;

    for (auto x : out)
        peak = std::max (peak, std::abs (x));

    return peak;
}

// Driven hard, every shaped character stays under its ceiling: tanh and the clamp under 1,
// the cubic under 2/3 (held there beyond |y| = 1 instead of turning back and growing),
// each times the output gain.
TEST (SvfFilterModel, ShapedOutputsStayUnderTheirCeilingsAtFullDrive)
{
    const float outputGain = 1.0f / 1.5f;
    const float ceilings[] = { 1.0f, 2.0f / 3.0f, 1.0f, 1.0f };

    for (int mode = 0; mode < 5; ++mode)
        for (int character = 0; character < 4; ++character)
        {
            ORVANEFilters::SvfFilterModel model (mode);
            const auto peak = loudPeak (model, { 1000.0f, 1.0f, 1.0f, character });
            EXPECT_LE (peak, ceilings[character] * outputGain + 1.0e-6f) << "mode " << mode << " character " << character;
            EXPECT_GT (peak, 0.5f * ceilings[character] * outputGain) << "mode " << mode << " character " << character;
        }
}

TEST (FormantFilterModel, ShapedCharactersStayUnderTheirCeilingsAtFullDrive)
{
    // Input gain 10 at drive 1, shaped, then divided by sqrt 10.
    const float ceilings[] = { 2.0f / 3.0f, 1.0f, 1.0f };

    for (int character = 1; character < 4; ++character)
    {
        ORVANEFilters::FormantFilterModel model;
        const auto peak = loudPeak (model, { 6680.0f, 1.0f, 1.0f, character });
        EXPECT_LE (peak, ceilings[character - 1] / std::sqrt (10.0f) + 1.0e-6f) << character;
    }
}

} // namespace
