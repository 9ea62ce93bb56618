#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The FX chain's children of the state tree in their empty form: "RorizorozChain" with
    "version" 1 and no modules, and "RorizorozUI" with "version" 1 and "focusedIndex" -1 (no
    module focused).
*/
juce::ValueTree createDefaultRorizorozChainTree();
juce::ValueTree createDefaultRorizorozUiTree();
