#pragma once

#include "Generators/AionPhaseLaw.h"

#include <initializer_list>

namespace orvane::test
{

/** The working state of one AION table build, for driving its stages one at a time. */
struct AionStage
{
    struct Setting
    {
        ORVANE::Generators::aion::ParameterId id;
        float value;
    };

    explicit AionStage (int world, std::initializer_list<Setting> settings = {})
    {
        parameters.set (ORVANE::Generators::aion::worldTypeId, (float) world);
        for (const auto& s : settings)
            parameters.set (s.id, s.value);
        ORVANE::Generators::aion::prepareGenome (genome, parameters);
    }

    /** Changes one parameter and derives the genome again, as a build would. */
    void set (ORVANE::Generators::aion::ParameterId id, float value)
    {
        parameters.set (id, value);
        ORVANE::Generators::aion::prepareGenome (genome, parameters);
    }

    void buildField() { ORVANE::Generators::aion::buildField (field, parameters, genome); }

    ORVANE::Generators::aion::Parameters parameters;
    ORVANE::Generators::aion::Genome genome;
    ORVANE::Generators::aion::Field field;
    ORVANE::Generators::aion::Spectrum spectrum;
};

} // namespace orvane::test
