/*
 * Builds a module's panel through a table of plain functions indexed by type number, then wraps it
 * as both holder and mouse listener. The constructor does all the wiring once; later a header
 * action travels from the panel's callback to this component's callback of the same kind, with
 * this component as the argument. Mouse events from the panel's nested children arrive here too,
 * and the handlers share dragArmed to tell a reorder drag from ordinary use of the controls.
 * Without a panel the handlers only reset the cursor and drag state.
 */
#include "FXModuleComponent.h"

#include "FX/ModularFXEngine.h"
#include "RorizorozDelayPanel.h"
#include "RorizorozDistortionPanel.h"
#include "RorizorozDynamicsPanel.h"
#include "RorizorozEQPanel.h"
#include "RorizorozFracturePanel.h"
#include "RorizorozOrvaneEQPanel.h"
#include "RorizorozParallaxPanel.h"
#include "RorizorozPhaserPanel.h"
#include "RorizorozPrismPanel.h"
#include "RorizorozReverbPanel.h"
#include "RorizorozRackTypes.h"

namespace Rorizoroz
{
namespace
{
std::unique_ptr<RorizorozFXModuleBase> makeDistortionPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozDistortionPanel> (args.editor, args.state, args.slot);
}

std::unique_ptr<RorizorozFXModuleBase> makeEqPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozEQPanel> (args.editor, args.state, args.slot);
}

std::unique_ptr<RorizorozFXModuleBase> makeDelayPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozDelayPanel> (args.editor, args.processor, args.state, args.slot);
}

std::unique_ptr<RorizorozFXModuleBase> makePhaserPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozPhaserPanel> (args.editor, args.processor, args.state, args.slot);
}

std::unique_ptr<RorizorozFXModuleBase> makeReverbPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozReverbPanel> (args.editor, args.processor, args.state, args.slot);
}

std::unique_ptr<RorizorozFXModuleBase> makeFracturePanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozFracturePanel> (args.editor, args.processor, args.state, args.slot);
}

std::unique_ptr<RorizorozFXModuleBase> makePrismPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozPrismPanel> (args.editor, args.processor, args.state, args.slot);
}

// The panel receives pointers to the holder's own lists, which already exist when the constructor
// body runs and are destroyed before the panel.
std::unique_ptr<RorizorozFXModuleBase> makeDynamicsPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozDynamicsPanel> (args.editor, args.processor, args.state, args.slot, args.comboAttachments,
                                                     args.buttonAttachments);
}

std::unique_ptr<RorizorozFXModuleBase> makeOrvaneEqPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozOrvaneEQPanel> (args.editor, args.processor, args.state, args.slot, args.sliderAttachments,
                                                     args.comboAttachments, args.buttonAttachments);
}

std::unique_ptr<RorizorozFXModuleBase> makeParallaxPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozParallaxPanel> (args.editor, args.processor, args.state, args.slot);
}

std::unique_ptr<RorizorozFXModuleBase> makeChorusPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<RorizorozChorusPanel> (args.editor, args.processor, args.state, args.slot);
}

/** One maker per rack type number 0..11; the unknown type has no panel. */
constexpr std::array<FXModuleComponent::PanelMaker, 12> panelMakers {
    &makeDistortionPanel, // 0 Distortion
    &makeEqPanel,         // 1 EQ
    &makeDelayPanel,      // 2 Delay
    &makeReverbPanel,     // 3 Reverb
    &makeChorusPanel,     // 4 Chorus
    &makePhaserPanel,     // 5 Phaser
    &makeParallaxPanel,   // 6 Parallax
    &makeFracturePanel,   // 7 Fracture
    &makePrismPanel,      // 8 Prism
    &makeDynamicsPanel,   // 9 Dynamics
    nullptr,              // 10 Unknown
    &makeOrvaneEqPanel,   // 11 OrvaneEQ
};
} // namespace

// Numbers outside the table, such as -1 or 12, and the empty entry 10 all give null, so callers
// need a single test. The type number is the table index, so the entries must keep their order.
FXModuleComponent::PanelMaker FXModuleComponent::findPanelMaker (int type) noexcept
{
    return juce::isPositiveAndBelow (type, (int) panelMakers.size()) ? panelMakers[(size_t) type] : nullptr;
}

FXModuleComponent::FXModuleComponent (RorizorozPanel* ownerPanel, CopperWrenAudioProcessorEditor* editor,
                                      CopperWrenAudioProcessor* processor, juce::AudioProcessorValueTreeState* state,
                                      ModularFXEngine* fxEngine, int slot, int type, PanelMaker panelMaker)
    : owner (ownerPanel), engine (fxEngine), moduleType (type), slotIndex (slot)
{
    // The type's own maker is looked up even when a replacement is passed in, so a type without a
    // maker stays empty either way. Editor and state are tested as well because PanelArgs holds
    // them as references, which cannot be formed from null.
    auto* maker = findPanelMaker (type);

    if (maker == nullptr || editor == nullptr || state == nullptr)
        return;

    // The struct lasts only for this constructor call, so a panel may keep the things it refers to
    // but not a reference to the struct itself.
    const PanelArgs args { *editor, processor, *state, moduleTypeName (type), slot,
                           &sliderAttachments, &comboAttachments, &buttonAttachments };
    panel = (panelMaker != nullptr ? panelMaker : maker) (args);

    if (panel == nullptr)
        return;

    addAndMakeVisible (*panel);
    // The flag asks for events from all nested children. The panel covers the whole component, so
    // without it a press on the grip would not reach the handlers below.
    addMouseListener (this, true);

    panel->onFocusRequested = [this] (RorizorozFXModuleBase*) {
        if (onFocusRequested)
            onFocusRequested (this);
    };

    panel->onRemoveRequested = [this] (RorizorozFXModuleBase*) {
        if (onRemoveRequested)
            onRemoveRequested (this);
    };

    // The id is read when the click comes rather than captured here, because the rack sets it only
    // after construction. The outer callback runs after the engine has been told.
    panel->onBypassChanged = [this] (bool bypassed) {
        if (engine != nullptr)
            engine->setModuleBypassed (moduleId, bypassed);

        if (onBypassChanged)
            onBypassChanged (this);
    };
}

FXModuleComponent::~FXModuleComponent()
{
    // The listener was added only once a panel existed, so the same test pairs the removal with
    // it.
    if (panel != nullptr)
        removeMouseListener (this);
}

void FXModuleComponent::resized()
{
    if (panel != nullptr)
        panel->setBounds (getLocalBounds());
}

void FXModuleComponent::mouseMove (const juce::MouseEvent& e)
{
    if (panel == nullptr)
        return setMouseCursor (juce::MouseCursor::NormalCursor);

    // The event may carry a nested child's coordinates, hence the conversion. The panel starts at
    // this component's origin, so the result is valid for the panel too.
    const auto onGrip = panel->isOverHeaderGrip (e.getEventRelativeTo (this).getPosition());
    panel->setHeaderGripHovered (onGrip);
    setMouseCursor (onGrip ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void FXModuleComponent::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts unarmed, so a press outside the grip cannot inherit an earlier one's
    // state.
    dragArmed = false;

    if (panel == nullptr)
        return;

    const auto position = e.getEventRelativeTo (this).position.roundToInt();

    if (panel->isOverHeaderGrip (position))
    {
        dragArmed = true;
        dragStart = position;
    }
}

void FXModuleComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragArmed || ! onReorderDragStart)
        return;

    const auto position = e.getEventRelativeTo (this).position;
    // The cast drops the fraction: a move of (2, 4) is 4.47 pixels, becomes 4 and is ignored,
    // while (3, 4) gives 5 and starts the drag.
    const auto distance = (int) position.getDistanceFrom (dragStart.toFloat());

    if (distance < reorderDragDistance)
        return;

    // Disarming before the callback limits a press to one request, however far the pointer goes
    // on. The callback comes last, when the grip's highlight is already cleared.
    dragArmed = false;
    panel->setHeaderGripHovered (false);
    onReorderDragStart (this);
}

void FXModuleComponent::mouseUp (const juce::MouseEvent&)
{
    disarm();
}

void FXModuleComponent::mouseExit (const juce::MouseEvent&)
{
    disarm();
}

void FXModuleComponent::disarm()
{
    dragArmed = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (panel != nullptr)
        panel->setHeaderGripHovered (false);
}
} // namespace Rorizoroz
