/*
 * Runs the FX rack: a bay of module cards on the left, the scrolling chain beside it and a source
 * bar below. Clicks and drops lead to addModuleToChain, removeModuleFromChain or
 * finishReorderDrop, which change the engine, keep the modules list in the same order, lay the
 * cards out again and write the chain state, under one undo step where there is a processor.
 * Change messages from the processor go the other way and rebuild the cards when they no longer
 * match the engine. While focusedModule is set, adding a module and starting a reorder are
 * refused.
 */
#include "RorizorozPanel.h"

#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "RorizorozOrvaneEQPanel.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/SourceDock.h"

#include <utility>

namespace Rorizoroz
{
namespace
{
// Each pitch is a size plus the space after it: 220 + 10 for modules, 64 + 8 for bay cards. The
// EQ's content height is its 320 with 10 above and below.
constexpr int moduleWidth = 220;
constexpr int modulePitch = 230;
constexpr int eqModuleHeight = 320;
constexpr int eqContentHeight = 340;
constexpr int cardPitch = 72;
constexpr int cardHeight = 64;
constexpr int animationMs = 300;

bool startsWith (const juce::var& description, const char* prefix)
{
    return description.toString().startsWith (prefix);
}
} // namespace

// The editor, the state and both engines may be null; what depends on them is then left out, such
// as the source bar without a state. With no chain engine given, the processor's own is used, so a
// panel that has a processor also has a chain. addModuleToChain relies on that.
RorizorozPanel::RorizorozPanel (CopperWrenAudioProcessorEditor* e, juce::AudioProcessorValueTreeState* s, ModularFXEngine* engine,
                                RorizorozEngine* chainEngine)
    : editor (e), state (s), fxEngine (engine), chain (chainEngine)
{
    auto* processor = getProcessor();

    if (chain == nullptr && processor != nullptr)
        chain = &processor->getFxChain().getEngine();

    setOpaque (true);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (chainViewport);
    chainViewport.setViewedComponent (&chainContent, false);
    chainContent.addMouseListener (this, false); // a press on the chain's empty area leaves focus
    // Shows a horizontal bar only, but still lets the wheel scroll vertically, which an EQ card
    // needs when the viewport is lower than its 340 of content.
    chainViewport.setScrollBarsShown (false, true, true, false);
    addAndMakeVisible (bayViewport);
    bayViewport.setViewedComponent (&bayContent, false);
    bayViewport.setScrollBarsShown (true, false, true, false);

    if (state != nullptr)
    {
        sourceBar = std::make_unique<SourceBar> (processor, *state, nullptr, nullptr, 1);
        addAndMakeVisible (*sourceBar);

        auto& route = sourceBar->getAddRouteButton();

        if (route.getButtonText() != "OPEN MATRIX")
            route.setButtonText ("OPEN MATRIX");

        route.setTooltip ("Open Living Matrix");
        route.onClick = [this] {
            if (editor != nullptr)
                editor->showPageByName ("Living Matrix");
        };
    }

    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.rorizoroz", juce::String());
    addChildComponent (*helpHotspot);

    readout.setFont (EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::bold));
    readout.setJustificationType (juce::Justification::centred);
    readout.setInterceptsMouseClicks (false, false);
    addChildComponent (readout);
    addChildComponent (emptyChainHint);

    buildBay();

    // The panel listens only when the engine it was given is the processor itself. With any other
    // engine it gets no change messages and follows just its own edits.
    if (processor != nullptr && fxEngine == processor)
    {
        broadcaster = processor;
        broadcaster->addChangeListener (this);
    }

    // The skin goes on last, once the bay cards and the modules exist, because applySkin hands the
    // colours to each of them. buildBay ran before the skin was resolved.
    rebuildFromEngine();
    refreshBayCards();
    applySkin (currentSkin());
}

// Listeners are taken off and animations stopped before the cards and modules go, so that no
// callback reaches a panel that is half torn down. Passing false leaves the components where they
// are instead of moving them to their targets.
RorizorozPanel::~RorizorozPanel()
{
    if (broadcaster != nullptr)
        broadcaster->removeChangeListener (this);

    chainContent.removeMouseListener (this);
    finishFocusTransition();
    animator.cancelAllAnimations (false);
    bayCards.clear();
    modules.clear();
}

CopperWrenAudioProcessor* RorizorozPanel::getProcessor() const noexcept
{
    return editor != nullptr ? &editor->getSynthProcessor() : nullptr;
}

// Falls back to the first skin of the catalogue, which must therefore not be empty; the result is
// never null.
const SkinDescriptor* RorizorozPanel::currentSkin() const
{
    if (editor != nullptr)
        if (const auto* skin = editor->getActiveSkin())
            return skin;

    return &getSkinCatalogue().front();
}

void RorizorozPanel::applySkin (const SkinDescriptor* skin)
{
    if (skin == nullptr)
        return;

    const auto scheme = resolveSkinColourScheme (*skin);
    rackColours = scheme.fxRack;
    lightSkin = scheme.isLightScheme();

    for (auto& card : bayCards)
    {
        card->rackColours = rackColours;
        card->lightSkin = lightSkin;
        card->repaint();
    }

    for (auto* module : modules)
        if (auto* panel = module->getPanel())
            panel->applySkin (*skin);

    readout.setColour (juce::Label::textColourId, lightSkin ? rackColours.text : juce::Colours::white.withAlpha (0.9f));
    repaint();
}

void RorizorozPanel::setFeatureHelpVisible (bool visible)
{
    helpHotspot->show (visible);
}

//==============================================================================
void RorizorozPanel::buildBay()
{
    bayCards.clear();

    for (const auto& type : rackModuleTypes)
    {
        auto card = std::make_unique<FXBayCard> (type.number, type.name, type.subtitle, juce::Colour (type.accent));
        card->rackColours = rackColours;
        card->lightSkin = lightSkin;
        card->setEnabled (true);
        card->setAlpha (1.0f);
        card->setInterceptsMouseClicks (true, false);
        card->setTooltip ("Add " + juce::String (type.name));

        // The lambdas keep a plain pointer because the unique_ptr is moved into bayCards below.
        // They are stored in the card itself, so the pointer lasts as long as they do.
        auto* raw = card.get();
        // In the overview a click appends a module to the chain. In focus only the card of the
        // focused module's type reacts, and it leads back to the overview.
        card->onClick = [this, raw] (const juce::MouseEvent&) {
            if (focusedModule == nullptr)
                addModuleToChain (raw->moduleType, modules.size());
            else if (focusedModule->getModuleType() == raw->moduleType)
                returnToOverview();
        };
        card->onDragStart = [this, raw] (const juce::MouseEvent& e) { beginModuleDrag (raw->moduleType, *raw, e); };

        bayContent.addAndMakeVisible (*card);
        bayCards.push_back (std::move (card));
    }

    layoutBay();
}

// Stacks the cards at y 10, 82, 154 and so on. The content is at least as high as the viewport;
// with three cards it needs 228, which leaves 10 below the last one, ending at 218.
void RorizorozPanel::layoutBay()
{
    const auto w = juce::jmax (bayViewport.getWidth(), 120);

    for (size_t i = 0; i < bayCards.size(); ++i)
        bayCards[i]->setBounds (10, 10 + cardPitch * (int) i, juce::jmax (w - 28, 40), cardHeight);

    bayContent.setSize (w, juce::jmax (bayViewport.getHeight(), 10 + cardPitch * (int) bayCards.size() + 2));
}

// Gives each module its place in the row, at x 10, 240, 470 and so on. With snap the places are
// taken at once and running animations end. Without it modules glide there in the overview and
// jump while one is focused; a module already being animated is left alone.
void RorizorozPanel::layoutModules (bool snap)
{
    const auto vw = chainViewport.getWidth(), vh = chainViewport.getHeight();
    // Modules other than the EQ follow the viewport's height between 220 and 320: a viewport 300
    // high gives 260. The EQ keeps its fixed height.
    const auto h = juce::jlimit (220, 320, vh - 40);
    bool anyEq = false;
    int i = 0;

    for (auto* module : modules)
    {
        const auto isEq = module->getModuleType() == orvaneEqModuleType;
        anyEq = anyEq || isEq;
        const juce::Rectangle<int> target (10 + modulePitch * i++, 10, moduleWidth, isEq ? eqModuleHeight : h);

        if (snap)
        {
            animator.cancelAnimation (module, false);
            module->setBounds (target);
        }
        else if (! animator.isAnimating (module))
        {
            if (focusedModule == nullptr)
                animator.animateComponent (module, target, 1.0f, animationMs, false, 1.0, 1.0);
            else
                module->setBounds (target);
        }
    }

    // The content never gets smaller than the viewport, so the empty part of the chain still
    // receives presses. Four modules need 930.
    chainContent.setSize (juce::jmax (10 + modulePitch * modules.size(), vw), anyEq ? juce::jmax (vh, eqContentHeight) : vh);
    emptyChainHint.showFor (modules.isEmpty() && focusedModule == nullptr, chainViewport.getBounds());
}

// Splits the area inside a margin of 10. At 1400 by 700 the source bar takes the lowest 80, from y
// 610; the bay gets 1400 / 7 = 200 and the chain starts at 220 with 1170, both 590 high. The jmax
// and jmin calls keep every size at zero or more when the panel is tiny.
void RorizorozPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    // Has to come before layoutModules, which skips modules that are being animated: they would
    // otherwise glide on to places worked out for the old size.
    animator.cancelAllAnimations (false);

    const auto bw = juce::jmax (W - 20, 0), bh = juce::jmax (H - 20, 0);
    const auto b = juce::jmin (bh, 80);

    if (sourceBar != nullptr)
        sourceBar->setBounds (10, 10 + bh - b, bw, b);

    const auto a = bh - b;
    const auto usable = a - juce::jmin (a, 10);
    const auto bayWidth = juce::jmin (juce::jlimit (120, 200, W / 7), bw);
    bayViewport.setBounds (10, 10, bayWidth, usable);
    chainViewport.setBounds (bayWidth + 20, 10, juce::jmax (bw - bayWidth - 10, 0), usable);

    layoutBay();
    layoutModules (false);

    if (focusedModule != nullptr)
        layoutFocusedModule();
    else
        for (auto* module : modules)
            module->setVisible (true);

    refreshBayCards();
    // getBounds returns a copy, so taking the lowest 28 from it does not shrink the viewport.
    readout.setBounds (chainViewport.getBounds().removeFromBottom (28));
    helpHotspot->setBounds (W - 24, 0, 20, 20);

    helpHotspot->keepInFront();
}

void RorizorozPanel::paint (juce::Graphics& g)
{
    g.fillAll (lightSkin ? rackColours.background : getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    const auto chainArea = chainViewport.getBounds().toFloat();

    if (focusedModule != nullptr)
    {
        g.setColour (lightSkin ? rackColours.surface.withAlpha ((juce::uint8) 199) : juce::Colours::black.withAlpha ((juce::uint8) 143));
        g.fillRoundedRectangle (chainArea, 8.0f);
        g.setColour (lightSkin ? rackColours.halo.withAlpha ((juce::uint8) 107) : juce::Colours::white.withAlpha ((juce::uint8) 13));
        g.drawRoundedRectangle (chainArea.getX() + 0.5f, chainArea.getY() + 0.5f, juce::jmax (0.0f, chainArea.getWidth() - 1.0f),
                                juce::jmax (0.0f, chainArea.getHeight() - 1.0f), 8.0f, 1.0f);
    }

    // dragOver holds for the whole panel, so the position is tested too: the highlight shows only
    // with the pointer over the chain.
    if (dragOver && chainViewport.getBounds().contains (dragPosition))
    {
        g.setColour (lightSkin ? rackColours.accent.withAlpha ((juce::uint8) 20) : juce::Colours::white.withAlpha ((juce::uint8) 15));
        g.fillRoundedRectangle (chainArea, 8.0f);
    }
}

void RorizorozPanel::refreshBayCards()
{
    for (auto* viewportPart : { static_cast<juce::Component*> (&bayViewport), static_cast<juce::Component*> (&bayContent) })
    {
        viewportPart->setEnabled (true);
        viewportPart->setAlpha (1.0f);
        viewportPart->setInterceptsMouseClicks (true, true);
    }

    const auto focusType = focusedModule != nullptr ? focusedModule->getModuleType() : -1;

    for (auto& card : bayCards)
    {
        card->setEnabled (true);
        card->setAlpha (1.0f);
        card->setInterceptsMouseClicks (true, false);
        card->focusMode = focusedModule != nullptr;
        card->isFocusedType = focusedModule != nullptr && focusType == card->moduleType;
        card->repaint();

        const auto name = moduleTypeName (card->moduleType);
        // The order of the tests matters: the focused type's card has focusMode set as well and
        // would otherwise be called unavailable.
        card->setTooltip (card->isFocusedType ? juce::String ("Return to overview")
                          : card->focusMode   ? name + " unavailable while focused"
                                              : "Add " + name);
    }
}

void RorizorozPanel::updateBayInstanceCounts()
{
    for (auto& card : bayCards)
    {
        int count = 0;

        for (auto* module : modules)
            count += module->getModuleType() == card->moduleType ? 1 : 0;

        card->instanceCount = count;
        card->repaint();
    }
}

// Turns a point in the panel into the index a module dropped there would get: the first one whose
// middle lies to the right of it, or the end. With the viewport at 220, unscrolled, and modules at
// 10 and 240, x 420 becomes 200, which lies between the middles 120 and 350 and gives 1. Modules
// on the move count at their destination, so the answer does not depend on the animation's
// progress.
int RorizorozPanel::insertIndexForPosition (juce::Point<int> p)
{
    const auto x = p.x - chainViewport.getX() + chainViewport.getViewPositionX();

    for (int i = 0; i < modules.size(); ++i)
    {
        const auto target = animator.isAnimating (modules[i]) ? animator.getComponentDestination (modules[i]) : modules[i]->getBounds();

        if (target.getX() + target.getWidth() / 2 > x)
            return i;
    }

    return modules.size();
}

//==============================================================================
FXModuleComponent* RorizorozPanel::makeModuleComponent (int type, int slot, const juce::String& moduleId, int position)
{
    // slot may be -1 when the chain has no entry for the module. The callbacks are attached at the
    // end by wire, so nothing that happens while the card is set up can call back into the panel.
    auto* component = new FXModuleComponent (this, editor, getProcessor(), state, fxEngine, slot, type);
    modules.insert (position, component);
    component->setVisible (true);
    chainContent.addAndMakeVisible (component);
    component->moduleId = moduleId;

    if (auto* panel = component->getPanel())
        if (const auto* skin = currentSkin())
            panel->applySkin (*skin);

    wire (*component);
    return component;
}

void RorizorozPanel::wire (FXModuleComponent& component)
{
    component.onRemoveRequested = [this] (FXModuleComponent* c) { removeModuleFromChain (c); };
    component.onReorderDragStart = [this] (FXModuleComponent* c) { beginReorderDrag (c); };
    component.onBypassChanged = [this] (FXModuleComponent*) { commitChainStateChange ("Rorizoroz Bypass Module"); };
    component.onFocusRequested = [this] (FXModuleComponent* c) { focusModule (c); };

    // Only the EQ's card reports such changes. While rebuilding is set they are not written to the
    // chain state.
    if (auto* eq = dynamic_cast<RorizorozOrvaneEQPanel*> (component.getPanel()))
        eq->onCardStateChanged = [this] {
            if (! rebuilding)
                writeChainState();
        };
}

// Returns null, with no card made, in focus, for a type the rack does not know or when the engine
// gives no module id. The engine is asked first and the card follows, so a refused module never
// shows up. step lives until the return, so the state write and the parameter restore happen
// within it.
FXModuleComponent* RorizorozPanel::addModuleToChain (int type, int insertIndex)
{
    if (focusedModule != nullptr || findRackModuleType (type) == nullptr)
        return nullptr;

    const auto index = juce::jlimit (0, modules.size(), insertIndex);
    auto* processor = getProcessor();
    std::unique_ptr<UndoTransaction> step;

    if (processor != nullptr)
        step = std::make_unique<UndoTransaction> (processor->getUndoHistory(), "Rorizoroz Add Module");

    juce::String moduleId;

    if (type == orvaneEqModuleType)
    {
        // The processor's whole addition: module, instance, analyzer slot and chain record.
        if (processor == nullptr || fxEngine != processor)
            return nullptr;

        const auto instanceId = processor->getFxChain().addOrvaneEqModule (index);

        if (instanceId.isEmpty())
            return nullptr;

        // Starts the new instance's analyzer from a known state: off, with no demand and not
        // bypassed.
        processor->setOeqAnalyzerEnabled (instanceId, false);
        processor->setOeqAnalyzerVisible (instanceId, 0);
        processor->setOeqAnalyzerModuleBypassed (instanceId, false);
        moduleId = chain->getEntry (index).moduleId;
    }
    else
    {
        moduleId = fxEngine != nullptr ? fxEngine->addModule (index, moduleTypeName (type)) : juce::String();

        if (moduleId.isEmpty())
            return nullptr;
    }

    // The lane is looked up by module id, since a module's lane and its position in the chain are
    // separate numbers.
    const auto position = chain != nullptr ? chain->findEntryIndexById (moduleId) : -1;
    const auto slot = position >= 0 ? chain->getEntry (position).lane : -1;
    // The card goes in at the index the engine was given. modules and the engine's chain must keep
    // the same order, because finishReorderDrop passes its indices straight to moveModule.
    auto* component = makeModuleComponent (type, slot, moduleId, index);

    layoutModules (false);
    updateBayInstanceCounts();
    refreshBayCards();
    readout.setVisible (false);
    writeChainState();

    if (processor != nullptr && type != orvaneEqModuleType)
        processor->restoreRorizorozModuleParameters (moduleId, moduleTypeName (type));

    return component;
}

// Ignores null and components that are not in the chain. Type and focus are noted first, as the
// component is gone by the time they are needed again. Focus is ended before the removal, so that
// the remaining modules are laid out as an overview.
void RorizorozPanel::removeModuleFromChain (FXModuleComponent* component)
{
    if (component == nullptr || ! modules.contains (component))
        return;

    auto* processor = getProcessor();
    std::unique_ptr<UndoTransaction> step;

    if (processor != nullptr)
        step = std::make_unique<UndoTransaction> (processor->getUndoHistory(), "Rorizoroz Remove Module");

    const auto type = component->getModuleType();
    const auto wasFocused = component == focusedModule;

    if (wasFocused)
    {
        finishFocusTransition();
        animator.cancelAllAnimations (false);
        focusedModule = nullptr;

        for (auto* module : modules)
            module->setVisible (true);

        refreshBayCards();
    }

    // Otherwise a later drop would work with a pointer to a removed card.
    if (component == reorderSource)
        reorderSource = nullptr;

    // An ORVANE EQ goes through the processor's whole removal, which detaches its instance
    // first; one whose detach fails stays. Its instance is the one the chain records on its
    // lane; one without a record is removed like any module.
    const auto instanceId = type == orvaneEqModuleType && processor != nullptr && fxEngine == processor && state != nullptr
                                ? findOrvaneEqInstanceIdOnLane (state->state, component->getSlotIndex())
                                : juce::String();

    if (instanceId.isNotEmpty())
    {
        if (! processor->getFxChain().removeOrvaneEqModule (instanceId))
        {
            // step cannot be null here: an instance id is looked up only when there is a
            // processor. Aborting leaves no undo step for a removal that did not happen.
            step->abort();
            showReadout ("ORVANE EQ could not be removed");
            return;
        }
    }
    else
    {
        // Must run before removeModule, while the engine still has the module.
        if (processor != nullptr)
            processor->syncRorizorozModuleStates();

        if (fxEngine != nullptr && component->moduleId.isNotEmpty())
            fxEngine->removeModule (component->moduleId);
    }

    animator.cancelAnimation (component, false);
    modules.removeObject (component);
    layoutModules (false);

    if (wasFocused && hasSavedViewPosition)
    {
        // Comes after layoutModules, which sets the content's size: the viewport limits its
        // position to what the content allows at that moment.
        chainViewport.setViewPosition (savedViewPosition);
        hasSavedViewPosition = false;
    }

    updateBayInstanceCounts();
    readout.setVisible (false);
    writeChainState();

    if (processor != nullptr && type != unknownModuleType)
        for (auto* module : modules)
            if (module->getModuleType() == type)
            {
                // Only the first remaining module of the removed type is handled.
                processor->restoreRorizorozModuleParameters (module->moduleId, moduleTypeName (type));
                break;
            }
}

void RorizorozPanel::beginReorderDrag (FXModuleComponent* component)
{
    if (focusedModule != nullptr || component == nullptr)
        return;

    // Set before the pointer test, so finishReorderDrop can also complete a reorder that no mouse
    // drag started.
    reorderSource = component;

    // Only a pointer that is dragging can carry a drag (tests and key presses start none).
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
        startDragging (reorderDragPrefix, component);
}

void RorizorozPanel::finishReorderDrop (juce::Point<int> dropPosition)
{
    // Clears the source on every path, so a drop that changes nothing cannot leave it behind for
    // the next one.
    auto* source = std::exchange (reorderSource, nullptr);

    if (source == nullptr)
        return;

    const auto dropIndex = insertIndexForPosition (dropPosition);
    const auto sourceIndex = modules.indexOf (source);

    if (sourceIndex < 0)
        return;

    // dropIndex still counts the source, so a move to the right loses one. With three modules,
    // dragging the first to the end gives 3 and lands at 2. Dropping it just behind itself gives
    // 1, which becomes 0, its own place.
    const auto targetIndex = juce::jmin (dropIndex > sourceIndex ? dropIndex - 1 : dropIndex, modules.size() - 1);

    if (targetIndex == sourceIndex)
        return;

    auto* processor = getProcessor();
    std::unique_ptr<UndoTransaction> step;

    // Opened only after the checks above, so a drop onto the same place adds no undo step.
    if (processor != nullptr)
        step = std::make_unique<UndoTransaction> (processor->getUndoHistory(), "Rorizoroz Reorder Module");

    modules.move (sourceIndex, targetIndex);

    if (fxEngine != nullptr)
        fxEngine->moveModule (sourceIndex, targetIndex);

    layoutModules (false);
    writeChainState();
}

void RorizorozPanel::beginModuleDrag (int type, FXBayCard& card, const juce::MouseEvent& e)
{
    if (focusedModule != nullptr || ! e.source.isDragging())
        return;

    // The description carries the type's name behind the prefix, and itemDropped turns it back
    // into a type. Passing e.source ties the drag to the pointer that began it, which matters with
    // several touches.
    startDragging (moduleDragPrefix + moduleTypeName (type), &card, juce::ScaledImage(), false, nullptr, &e.source);
}

void RorizorozPanel::showReadout (const juce::String& text)
{
    readout.setText (text, juce::dontSendNotification);
    readout.setVisible (true);
    readout.toFront (false);
}

//==============================================================================
void RorizorozPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr || source != broadcaster)
        return;

    // A message that brings no difference in the chain leaves the cards in place and costs just a
    // repaint.
    if (! chainMatchesEngine())
        rebuildFromEngine();

    repaint();
}

bool RorizorozPanel::isInterestedInDragSource (const SourceDetails& details)
{
    return startsWith (details.description, moduleDragPrefix) || startsWith (details.description, sourceDragPrefix)
           || startsWith (details.description, reorderDragPrefix);
}

void RorizorozPanel::itemDragEnter (const SourceDetails& details)
{
    dragOver = true;
    dragPosition = details.localPosition;
    repaint();
}

void RorizorozPanel::itemDragMove (const SourceDetails& details)
{
    dragPosition = details.localPosition;
    repaint();
}

void RorizorozPanel::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void RorizorozPanel::itemDropped (const SourceDetails& details)
{
    dragOver = false;
    repaint();

    const auto text = details.description.toString();
    const auto isModule = text.startsWith (moduleDragPrefix), isReorder = text.startsWith (reorderDragPrefix);

    if (focusedModule != nullptr && (isModule || isReorder))
        return;

    // Takes the name after the prefix. One that names no rack type is turned away by
    // addModuleToChain.
    if (isModule)
        addModuleToChain (moduleTypeFromName (text.fromFirstOccurrenceOf (moduleDragPrefix, false, false)),
                          insertIndexForPosition (details.localPosition));
    else if (isReorder)
        finishReorderDrop (details.localPosition);
}
} // namespace Rorizoroz
