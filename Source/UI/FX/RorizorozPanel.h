#pragma once

#include "UI/Foundation/EmptyPlaceHint.h"
#include "FXBayCard.h"
#include "FXModuleComponent.h"
#include "UI/Foundation/DelayedCalls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CopperWrenAudioProcessor;
class CopperWrenAudioProcessorEditor;
class ModularFXEngine;
class RorizorozEngine;
class SourceBar;
struct SkinDescriptor;

namespace orvane::help
{
class FeatureHelpHotspot;
}

namespace Rorizoroz
{
/*  The FX rack page: the bay of module type cards on the left, the chain of up to eight module
    cards in processing order on the right, and the modulation source bar along the bottom.

    A card click appends a module of its type, a card dropped on the chain inserts one where it
    lands, a module's header grip drags it to another place, B bypasses and X removes; each edit
    is one named undo step of the processor: the engine and the chain view change first, then
    the chain trees of the parameter state are rewritten whole ("RorizorozChain" through the
    processor's writer, "RorizorozUI" from the module cards), then the module states are
    captured. The page follows chain changes made elsewhere (undo, redo, preset loads, host
    restores) through the processor's change broadcasts, rebuilding its module cards when they
    no longer match the engine's chain. Message thread only.
*/
class RorizorozPanel final : public juce::Component
    , public juce::ChangeListener
    , public juce::DragAndDropContainer
    , public juce::DragAndDropTarget
{
public:
    /** fxEngine receives the edits (the processor as its ModularFXEngine); the chain the page
        shows is the processor's chain engine unless another is given (with its own fxEngine).
    */
    RorizorozPanel (CopperWrenAudioProcessorEditor* editor, juce::AudioProcessorValueTreeState* state, ModularFXEngine* fxEngine,
                    RorizorozEngine* chain = nullptr);
    ~RorizorozPanel() override;

    void applySkin (const SkinDescriptor* skin);

    /** Shows or hides the page's help button (help mode). */
    void setFeatureHelpVisible (bool visible);

    //==============================================================================
    FXModuleComponent* addModuleToChain (int type, int insertIndex);
    void removeModuleFromChain (FXModuleComponent* component);
    void beginReorderDrag (FXModuleComponent* component);

    /** Moves the module being reordered to the place a drop at the page position gives. */
    void finishReorderDrop (juce::Point<int> dropPosition);
    void beginModuleDrag (int type, FXBayCard& card, const juce::MouseEvent& e);
    void layoutModules (bool snap);
    void layoutBay();
    void refreshBayCards();
    void updateBayInstanceCounts();

    /** The chain position a drop at the page position inserts at. */
    int insertIndexForPosition (juce::Point<int> pagePosition);
    void buildBay();

    //==============================================================================
    /** Rewrites both chain trees from the chain view and captures the module states. */
    void writeChainState();

    /** writeChainState inside one undo step of that name (outside a rebuild). */
    void commitChainStateChange (const juce::String& undoName);

    /** Makes the module cards anew from the engine's chain and the chain trees. */
    void rebuildFromEngine();

    /** True when the module cards stand for the engine's chain, entry for entry. */
    bool chainMatchesEngine() const;

    //==============================================================================
    /** Shows the module alone, expanded, over the visible chain (an ORVANE EQ in a larger area
        of its own, revealed by a zooming picture); the focused module again returns to the
        overview. Null does nothing.
    */
    void focusModule (FXModuleComponent* component);

    /** Shows every module again at its place, the chain scrolled back to where it was. */
    void returnToOverview();

    /** Zooms a picture of the module between two page rectangles (slot side and focused side,
        in that order when focusing, the other way when leaving) while the module itself stays
        hidden (focusing) or fades in at its slot (leaving); ends by itself after 290 ms. Nothing
        for a null module, an invalid picture or an empty rectangle.
    */
    void startFocusTransition (FXModuleComponent* component, const juce::Image& snapshot, juce::Rectangle<int> first,
                               juce::Rectangle<int> second, bool focusing);

    /** Ends a running transition at once: the picture goes, the module shows at its place. */
    void finishFocusTransition();

    FXModuleComponent* getFocusedModule() const noexcept { return focusedModule; }
    juce::ImageComponent* getTransitionImage() const noexcept { return transitionImage.get(); }

    //==============================================================================
    const juce::OwnedArray<FXModuleComponent>& getModules() const noexcept { return modules; }
    const std::vector<std::unique_ptr<FXBayCard>>& getBayCards() const noexcept { return bayCards; }
    juce::Viewport& getChainViewport() noexcept { return chainViewport; }
    juce::Viewport& getBayViewport() noexcept { return bayViewport; }
    juce::Component& getChainContent() noexcept { return chainContent; }
    SourceBar* getSourceBar() const noexcept { return sourceBar.get(); }
    orvane::help::FeatureHelpHotspot* getHelpHotspot() const noexcept { return helpHotspot.get(); }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    /** The message shown when an edit could not be made; empty when none shows. */
    juce::String getReadoutText() const { return readout.isVisible() ? readout.getText() : juce::String(); }

    bool isDragOver() const noexcept { return dragOver; }

    /** The note the chain shows while it holds no module. */
    const juce::Label& getEmptyChainHint() const noexcept { return emptyChainHint; }

    /** How many times the module cards were made anew. */
    int getNumRebuilds() const noexcept { return rebuilds; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    static constexpr const char* moduleDragPrefix = "RORIZOROZ_MODULE:";
    static constexpr const char* reorderDragPrefix = "RORIZOROZ_REORDER:";
    static constexpr const char* sourceDragPrefix = "ORVANE_MOD_SOURCE:";

private:
    CopperWrenAudioProcessor* getProcessor() const noexcept;
    const SkinDescriptor* currentSkin() const;
    FXModuleComponent* makeModuleComponent (int type, int slot, const juce::String& moduleId, int position);
    void wire (FXModuleComponent& component);
    void showReadout (const juce::String& text);
    juce::Rectangle<int> focusedAreaFor (const FXModuleComponent& component, bool afterResize);
    void layoutFocusedModule();

    std::unique_ptr<SourceBar> sourceBar;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    RackColourBlock rackColours;
    bool lightSkin = false;
    CopperWrenAudioProcessorEditor* editor;
    juce::AudioProcessorValueTreeState* state;
    ModularFXEngine* fxEngine;
    RorizorozEngine* chain;
    juce::ChangeBroadcaster* broadcaster = nullptr;

    juce::Viewport chainViewport;
    juce::Component chainContent;
    juce::Viewport bayViewport;
    juce::Component bayContent;
    juce::OwnedArray<FXModuleComponent> modules;
    std::vector<std::unique_ptr<FXBayCard>> bayCards;
    bool dragOver = false;
    juce::Point<int> dragPosition;
    FXModuleComponent* reorderSource = nullptr;
    bool rebuilding = false;
    FXModuleComponent* focusedModule = nullptr;
    juce::Point<int> savedViewPosition;
    bool hasSavedViewPosition = false;
    juce::ComponentAnimator animator;
    std::unique_ptr<juce::ImageComponent> transitionImage;
    juce::Component::SafePointer<juce::Component> transitionTarget;
    int transitionGeneration = 0;
    juce::Label readout;
    EmptyPlaceHint emptyChainHint { "Click a module on the left to add it to the chain, or drag it here." };
    int rebuilds = 0;
    DelayedCalls delayedCalls; // the end of a focus transition; cancelled with the page

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RorizorozPanel)
};
} // namespace Rorizoroz
