#include "RorizorozPanel.h"

#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "RorizorozOrvaneEQPanel.h"

// The rack's chain trees: written whole after every edit, read back when the module cards are
// made anew from the engine's chain.
namespace Rorizoroz
{
namespace
{
const juce::Identifier expandedProperty ("expanded");
const juce::Identifier selectedBandProperty ("selectedBand");
const juce::Identifier analyzerEnabledProperty ("analyzerEnabled");
} // namespace

void RorizorozPanel::writeChainState()
{
    auto* processor = getProcessor();

    if (processor == nullptr)
        return;

    // The chain tree comes from the engine's entries through the processor's writer, which
    // keeps each ORVANE EQ's instance; the page adds its own cards.
    auto ui = createDefaultRorizorozUiTree();
    int focusedIndex = -1;

    for (int i = 0; i < modules.size(); ++i)
    {
        const auto* module = modules[i];
        const auto* panel = module->getPanel();
        juce::ValueTree card (rorizoroz::cardType);
        card.setProperty (expandedProperty, panel != nullptr && panel->isExpanded(), nullptr);

        if (module->getModuleType() == orvaneEqModuleType)
        {
            const auto* eq = dynamic_cast<const RorizorozOrvaneEQPanel*> (panel);
            card.setProperty (selectedBandProperty, eq != nullptr ? eq->getSelectedBand() : 0, nullptr);
            card.setProperty (analyzerEnabledProperty, eq != nullptr && eq->isAnalyzerEnabled(), nullptr);
        }

        ui.appendChild (card, nullptr);

        if (module == focusedModule)
            focusedIndex = i;
    }

    ui.setProperty (rorizoroz::focusedIndexProperty, focusedIndex, nullptr);
    processor->writeRorizorozChainFromEngine (ui);
}

void RorizorozPanel::commitChainStateChange (const juce::String& undoName)
{
    auto* processor = getProcessor();

    if (rebuilding || processor == nullptr)
        return writeChainState();

    const UndoTransaction step (processor->getUndoHistory(), undoName);
    writeChainState();
}

void RorizorozPanel::rebuildFromEngine()
{
    if (chain == nullptr)
        return;

    const auto wasRebuilding = std::exchange (rebuilding, true);
    ++rebuilds;

    finishFocusTransition();
    animator.cancelAllAnimations (false);
    focusedModule = nullptr;
    reorderSource = nullptr;
    hasSavedViewPosition = false;
    modules.clear();
    chainContent.removeAllChildren();

    const auto chainTree = state != nullptr ? state->state.getChildWithName (rorizoroz::chainType) : juce::ValueTree();
    const auto uiTree = state != nullptr ? state->state.getChildWithName (rorizoroz::uiType) : juce::ValueTree();

    // One card per engine entry: an entry of a type the rack does not number gets an empty
    // card, so every later card keeps the position (and lane) of its entry.
    for (int i = 0; i < chain->getNumModules(); ++i)
    {
        const auto& entry = chain->getEntry (i);
        auto* component = makeModuleComponent (moduleTypeFromName (entry.moduleType), entry.lane, entry.moduleId, i);

        if (auto* panel = component->getPanel())
        {
            const auto slot = chainTree.getChild (i);
            const auto bypassed = slot.hasType (rorizoroz::slotType) && (bool) slot.getProperty (rorizoroz::bypassProperty, false);
            panel->getBypassButton().setToggleState (bypassed, juce::dontSendNotification);

            if (auto* eq = dynamic_cast<RorizorozOrvaneEQPanel*> (panel))
            {
                const auto card = uiTree.getChild (i);
                const auto isCard = card.hasType (rorizoroz::cardType);
                eq->selectBand (isCard ? juce::jlimit (0, 5, (int) card.getProperty (selectedBandProperty, 0)) : 0);
                eq->setAnalyzerEnabled (isCard && (bool) card.getProperty (analyzerEnabledProperty, false));
            }
        }
    }

    layoutModules (true);
    updateBayInstanceCounts();
    refreshBayCards();
    writeChainState();
    rebuilding = wasRebuilding;
}

bool RorizorozPanel::chainMatchesEngine() const
{
    if (chain == nullptr)
        return true;

    if (chain->getNumModules() != modules.size())
        return false;

    for (int i = 0; i < modules.size(); ++i)
    {
        const auto& entry = chain->getEntry (i);

        if (moduleTypeFromName (entry.moduleType) != modules[i]->getModuleType() || entry.moduleId != modules[i]->moduleId)
            return false;
    }

    return true;
}
} // namespace Rorizoroz
