#include "RorizorozStateTrees.h"

juce::ValueTree createDefaultRorizorozChainTree()
{
    return juce::ValueTree ("RorizorozChain", { { "version", 1 } });
}

juce::ValueTree createDefaultRorizorozUiTree()
{
    return juce::ValueTree ("RorizorozUI", { { "version", 1 }, { "focusedIndex", -1 } });
}
