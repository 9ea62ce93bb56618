/*
 * Turns a module's type name into a newly built FXModule. The name is first resolved to an index;
 * a fixed table then pairs that index with a function that constructs the matching class, and the
 * caller receives ownership of the result.
 */
#include "FX/OrvaneEQ/OrvaneEQ.h"
#include "FX/RorizorozEngine.h"

#include "Chorus.h"
#include "Delay.h"
#include "Distortion.h"
#include "Dynamics.h"
#include "EQ.h"
#include "Fracture.h"
#include "OrvaneReverb.h"
#include "Parallax.h"
#include "Phaser.h"
#include "SpectralPrism.h"

namespace
{
    // Gives every class a function of the same signature, so that its address fits the maker
    // pointer in FactoryEntry.
    template <typename ModuleClass>
    std::unique_ptr<FXModule> make()
    {
        return std::make_unique<ModuleClass>();
    }

    struct FactoryEntry
    {
        FxModuleType type;
        std::unique_ptr<FXModule> (*maker)();
    };

    // One line per module type. A class that needs 64-byte alignment declares alignas (64):
    // its new and its deletion through FXModule's virtual destructor then use the aligned forms.
    constexpr FactoryEntry factory[] = {
        { FxModuleType::distortion, &make<Distortion> },
        { FxModuleType::eq, &make<EQ> },
        { FxModuleType::delay, &make<Delay> },
        { FxModuleType::reverb, &make<OrvaneReverb> },
        { FxModuleType::chorus, &make<Chorus> },
        { FxModuleType::phaser, &make<Phaser> },
        { FxModuleType::parallax, &make<Parallax> },
        { FxModuleType::fracture, &make<Fracture> },
        { FxModuleType::prism, &make<SpectralPrism> },
        { FxModuleType::dynamics, &make<Dynamics> },
        { FxModuleType::orvaneEq, &make<ORVANE::DSP::OrvaneEQ> },
    };
} // namespace

std::unique_ptr<FXModule> RorizorozEngine::createModule (const juce::String& typeName)
{
    const auto typeIndex = getModuleTypeIndex (typeName);

    // Entries are matched by value, so the order of the table's lines is free; an index without a
    // line ends in nullptr, which the caller has to expect.
    for (const auto& entry : factory)
        if ((int) entry.type == typeIndex)
            return entry.maker();

    return nullptr;
}
