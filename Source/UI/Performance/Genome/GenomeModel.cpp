/*
 * Prepares the lookups and source data that genome builds draw on. The constructor indexes the
 * ranged parameters by id and installs the chain reader, loadAddressingMap fills the table that
 * findRecord searches, and reset drops what was built. A failed load sets flags that stay until
 * reset, while the table outlives a reset and is cleared by the next load.
 */
#include "GenomeModel.h"

#include "FX/RorizorozEngine.h"
#include "Processor/CopperWrenAudioProcessor.h"

namespace orvane::performance
{

GenomeModel::GenomeModel (juce::AudioProcessorValueTreeState& parameterSet) : parameters (parameterSet)
{
    const auto& all = parameters.processor.getParameters();
    parametersById.reserve ((size_t) all.size());

    for (auto* parameter : all)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parametersById.emplace (ranged->getParameterID(), ranged);

    findRuleParameters();

    if (auto* processor = dynamic_cast<CopperWrenAudioProcessor*> (&parameters.processor))
    {
        // Reads the chain anew at each call, so later changes are seen. The captured processor
        // must outlive the model; with another processor type the function stays empty and must be
        // tested before a call.
        chainSource = [processor]
        {
            std::vector<ChainModule> modules;
            const auto& engine = processor->getFxChain().getEngine();

            for (int i = 0; i < engine.getNumModules(); ++i)
            {
                const auto& entry = engine.getEntry (i);
                modules.push_back ({ entry.moduleId, entry.moduleType, entry.lane });
            }

            return modules;
        };
    }
}

bool GenomeModel::loadAddressingMap()
{
    // Cleared before the load, so after a failure findRecord finds nothing instead of old records.
    metadata.clear();
    auto load = loadAddressingMapTable();
    mapPath = load.mapPath;
    sourceLabel = load.sourceLabel;

    if (! load.ok)
    {
        lastError = load.error;
        ready = false;
        failed = true;
        errorPending = true;
        return false;
    }

    metadata = std::move (load.table);
    return true;
}

void GenomeModel::reset()
{
    ++baseRevision;
    ready = failed = buildAttempted = errorPending = primed = false;
    signature.clear();
    strands = {};
    readouts.clear();
    entryParameters.clear();
    entryIndexByParameterId.clear();
    entriesByRegion.clear();
    slotEntries.clear();
}

// The pointer refers into the table and holds only until the next load clears it.
const GenomeAddressRecord* GenomeModel::findRecord (const juce::String& parameterId) const
{
    const auto found = metadata.find (parameterId.toStdString());
    return found != metadata.end() ? &found->second : nullptr;
}

GenomeAddressRecord* GenomeModel::findRecord (const juce::String& parameterId)
{
    const auto found = metadata.find (parameterId.toStdString());
    return found != metadata.end() ? &found->second : nullptr;
}

juce::RangedAudioParameter* GenomeModel::findParameter (const juce::String& id) const
{
    const auto found = parametersById.find (id);
    return found != parametersById.end() ? found->second : nullptr;
}

} // namespace orvane::performance
