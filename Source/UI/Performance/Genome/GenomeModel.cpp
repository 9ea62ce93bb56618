#include "GenomeModel.h"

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
}

bool GenomeModel::loadAddressingMap()
{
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
    metadata.clear();
    mapPath.clear();
    sourceLabel.clear();
    lastError.clear();
    ready = failed = errorPending = false;
}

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
