/*
 * Switches the chain between its overview and a single focused module. focusModule hides the other
 * cards, expands the chosen one and gives it the rectangle from focusedAreaFor; returnToOverview
 * undoes this and restores the saved scroll position. An ORVANE EQ does not slide like other
 * modules: a snapshot of it zooms over the page while the real component is transparent. The
 * methods share focusedModule, the one animator and the transition members, so a running
 * transition is ended before focus changes. Both directions finish by writing the chain state.
 */
#include "RorizorozPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "RorizorozRackTypes.h"
#include "UI/Editor/FeatureHelpHotspot.h"

namespace Rorizoroz
{
namespace
{
constexpr int focusSlideMs = 300;
constexpr int transitionMs = 260;
// Later than transitionMs by 30 ms, so the zoom has run its course before the picture is removed.
constexpr int transitionEndMs = 290;
constexpr int focusMargin = 40;
constexpr int eqFocusMinWidth = 839;
constexpr int eqFocusMaxWidth = 1040;
constexpr int eqFocusHeight = 520;
constexpr int eqFocusContentHeight = 540;
constexpr float snapshotScale = 2.0f;
constexpr float transitionStartAlpha = 0.15f;

/** JUCE's animator makes its stand-in picture from the display the component is on, so only a
    component on screen can slide as a picture.
*/
bool canUseProxy (const juce::Component& component)
{
    return component.isShowing() && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

// Returns chain content coordinates. For an ORVANE EQ this is more than a query, as it also
// resizes chainContent. Without afterResize, a 900 wide viewport gives a width of 880 and content
// 910 wide; with it the width is fixed at 839.
juce::Rectangle<int> RorizorozPanel::focusedAreaFor (const FXModuleComponent& component, bool afterResize)
{
    const auto view = chainViewport.getViewPosition();
    const auto vw = chainViewport.getWidth(), vh = chainViewport.getHeight();

    if (component.getModuleType() != orvaneEqModuleType)
        return { view.x, view.y, juce::jmax (vw - focusMargin, 0), juce::jmax (vh - focusMargin, 0) };

    // The ORVANE EQ takes a fixed area of its own; the content grows to hold it and the view
    // keeps its place as far as the new size allows.
    const auto w = afterResize ? eqFocusMinWidth : juce::jlimit (eqFocusMinWidth, eqFocusMaxWidth, vw - 20);
    chainContent.setSize (juce::jmax (vw, w + 30), juce::jmax (vh, eqFocusContentHeight));
    // Set after the resize because a viewport limits its position to the size its content has at
    // that moment.
    chainViewport.setViewPosition (view);
    return { 10, 10, w, eqFocusHeight };
}

void RorizorozPanel::layoutFocusedModule()
{
    if (focusedModule == nullptr)
        return;

    // A slide still running would keep moving the module away from the bounds set next.
    animator.cancelAnimation (focusedModule, false);
    focusedModule->setBounds (focusedAreaFor (*focusedModule, true));

    for (auto* module : modules)
        module->setVisible (module == focusedModule);
}

void RorizorozPanel::focusModule (FXModuleComponent* component)
{
    if (component == nullptr || ! modules.contains (component))
        return;

    finishFocusTransition();

    if (component == focusedModule)
    {
        returnToOverview();
        return;
    }

    // Saved only when coming from the overview. Going straight from one focused module to another
    // keeps the position the user first left.
    if (focusedModule == nullptr)
    {
        savedViewPosition = chainViewport.getViewPosition();
        hasSavedViewPosition = true;
    }

    // Taken before the module is resized, in page coordinates, as the starting rectangle of the
    // zoom.
    const auto from = getLocalArea (component->getParentComponent(), component->getBounds());

    if (auto* processor = getProcessor(); processor != nullptr && component->getModuleType() != unknownModuleType)
        processor->restoreRorizorozModuleParameters (component->moduleId, moduleTypeName (component->getModuleType()));

    focusedModule = component;
    chainContent.toFront (false);
    component->toFront (true);

    for (auto* module : modules)
        module->setVisible (module == component);

    if (auto* panel = component->getPanel())
        panel->setExpanded (true);

    refreshBayCards();

    if (component->getModuleType() != orvaneEqModuleType)
    {
        animator.animateComponent (component, focusedAreaFor (*component, false), 1.0f, focusSlideMs, canUseProxy (*component), 1.0, 1.0);
    }
    else
    {
        const auto area = focusedAreaFor (*component, false);
        animator.cancelAnimation (component, false);
        component->setBounds (area);
        // The panel is already expanded and at its focused size here, so the picture shows what
        // the zoom ends on.
        const auto snapshot = component->createComponentSnapshot (component->getLocalBounds(), true, snapshotScale);
        startFocusTransition (component, snapshot, from, getLocalArea (&chainContent, area), true);
    }

    helpHotspot->keepInFront();

    repaint();
    // Written last so the tree holds the new focused index and expanded flag. Called directly, not
    // through commitChainStateChange, so no named undo step is opened here.
    writeChainState();
}

void RorizorozPanel::returnToOverview()
{
    if (focusedModule == nullptr)
        return;

    finishFocusTransition();

    if (auto* processor = getProcessor())
        processor->syncRorizorozModuleStates();

    auto* component = focusedModule;
    const auto isEq = component->getModuleType() == orvaneEqModuleType;
    juce::Image snapshot;
    juce::Rectangle<int> focusedSide;

    if (isEq)
    {
        // Must come before the panel collapses and the layout moves it, or the picture would show
        // the slot view.
        snapshot = component->createComponentSnapshot (component->getLocalBounds(), true, snapshotScale);
        focusedSide = getLocalArea (&chainContent, component->getBounds());
    }

    if (auto* panel = component->getPanel())
        panel->setExpanded (false);

    // Cleared before writeChainState, which then records a focused index of -1.
    focusedModule = nullptr;

    for (auto* module : modules)
        module->setVisible (true);

    refreshBayCards();
    layoutModules (false);

    if (hasSavedViewPosition)
    {
        chainViewport.setViewPosition (savedViewPosition);
        hasSavedViewPosition = false;
    }

    if (isEq)
    {
        // layoutModules may have started a slide, so the slot is that slide's destination and not
        // the current bounds. The slide is then cancelled, leaving the zoom as the only movement.
        const auto slot = animator.isAnimating (component) ? animator.getComponentDestination (component) : component->getBounds();
        animator.cancelAnimation (component, false);
        component->setBounds (slot);
        startFocusTransition (component, snapshot, focusedSide, getLocalArea (&chainContent, slot), false);
    }

    helpHotspot->keepInFront();

    repaint();
    writeChainState();
}

void RorizorozPanel::startFocusTransition (FXModuleComponent* component, const juce::Image& snapshot, juce::Rectangle<int> first,
                                           juce::Rectangle<int> second, bool focusing)
{
    // Returning here leaves the module opaque at the bounds the caller gave it, so the change
    // simply happens without a zoom.
    if (component == nullptr || ! snapshot.isValid() || first.isEmpty() || second.isEmpty())
        return;

    auto slotSide = focusing ? first : second;
    const auto focusedSide = focusing ? second : first;

    // The slot side keeps the picture's proportions.
    const auto aspect = juce::jmax (0.01f, (float) snapshot.getWidth() / (float) juce::jmax (snapshot.getHeight(), 1));
    // An 880 by 520 module gives a 1760 by 1040 picture with an aspect of about 1.69; in a slot
    // 300 wide and 400 high the height becomes 177.
    slotSide.setHeight (juce::jmin (slotSide.getHeight(), juce::roundToInt ((float) slotSide.getWidth() / aspect)));

    transitionImage = std::make_unique<juce::ImageComponent> ("OrvaneEQFocusTransition");
    transitionImage->setImage (snapshot, juce::RectanglePlacement::stretchToFit);
    transitionImage->setInterceptsMouseClicks (false, false);
    transitionImage->setBounds (focusing ? slotSide : focusedSide);
    transitionImage->setAlpha (focusing ? transitionStartAlpha : 1.0f);
    addAndMakeVisible (*transitionImage);
    transitionImage->toFront (false);

    transitionTarget = component;
    // Transparent, not invisible. When focusing it stays so until finishFocusTransition restores
    // the alpha.
    component->setAlpha (0.0f);

    animator.animateComponent (transitionImage.get(), focusing ? focusedSide : slotSide, focusing ? 1.0f : 0.0f, transitionMs, false,
                               1.0, 0.6);

    if (! focusing)
        animator.animateComponent (component, component->getBounds(), 1.0f, transitionMs, false, 0.4, 1.0);

    // The delayed call acts only if this number is still current, so one left from an earlier
    // transition cannot end a newer one.
    const auto generation = ++transitionGeneration;
    juce::Component::SafePointer<RorizorozPanel> page (this);

    delayedCalls.callAfterDelay (transitionEndMs, [page, generation] {
        if (page != nullptr && page->transitionGeneration == generation)
            page->finishFocusTransition();
    });
}

void RorizorozPanel::finishFocusTransition()
{
    ++transitionGeneration;

    if (transitionImage != nullptr)
    {
        animator.cancelAnimation (transitionImage.get(), false);
        transitionImage.reset();
    }

    if (auto* target = transitionTarget.getComponent())
    {
        // Jumps to the end of the fade. The alpha is set afterwards in either case, since a
        // focusing module has no fade of its own.
        if (animator.isAnimating (target))
            animator.cancelAnimation (target, true);

        target->setAlpha (1.0f);
    }

    transitionTarget = nullptr;
}

void RorizorozPanel::mouseDown (const juce::MouseEvent& e)
{
    if (focusedModule == nullptr)
        return;

    // Presses on the page's margins and on the chain's empty area alike.
    const auto at = e.getEventRelativeTo (this).getPosition();

    // Presses in the bay or inside the focused module keep the focus.
    if (! bayViewport.getBounds().contains (at) && ! getLocalArea (focusedModule->getParentComponent(), focusedModule->getBounds()).contains (at))
        returnToOverview();
}
} // namespace Rorizoroz
