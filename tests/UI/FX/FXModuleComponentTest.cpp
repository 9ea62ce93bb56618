/*
 * Builds rack module components and checks which types get a panel, when a grip drag becomes a
 * reorder, in which order a bypass is reported and what is destroyed first. The fixture supplies a
 * real editor, processor and parameter state, but an engine that merely records bypass calls.
 * Mouse handlers are called directly with hand-made events, and a test can pass its own panel
 * maker to watch the teardown from inside.
 */
#include "UI/FX/FXModuleComponent.h"

#include "FX/ModularFXEngine.h"
#include "Parameters/FxParameterIds.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Editor/StandInPage.h"
#include "UI/FX/RorizorozRackTypes.h"
#include "UI/Foundation/MouseEvents.h"

#include "FxTestSupport.h"

namespace
{
using Rorizoroz::FXModuleComponent;

struct RecordingEngine final : ModularFXEngine
{
    std::vector<std::pair<juce::String, bool>> bypasses;

    juce::String addModule (int, const juce::String&) override { return {}; }
    void removeModule (const juce::String&) override {}
    void moveModule (int, int) override {}
    // The one call the stub keeps, in order of arrival; the other overrides do nothing.
    void setModuleBypassed (const juce::String& id, bool bypassed) override { bypasses.emplace_back (id, bypassed); }
    void setModuleLabel (const juce::String&, const juce::String&, bool) override {}
};

struct ModuleComponentFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    RecordingEngine engine;

    // With a null maker the component picks the panel for the type itself. It is handed raw
    // pointers to the fixture's members, so it has to be destroyed before them, as the tests'
    // local unique_ptr does.
    std::unique_ptr<FXModuleComponent> make (int type, int slot = 2, FXModuleComponent::PanelMaker maker = nullptr)
    {
        auto component = std::make_unique<FXModuleComponent> (nullptr, &shell, &processor, &state, &engine, slot, type, maker);
        component->setSize (300, 200);
        return component;
    }

    static void press (juce::Component& c, juce::Point<float> at)
    {
        c.mouseDown (orvane::test::mouseEvent (c, at, orvane::test::leftButton, at));
    }

    static void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
    {
        // from is the press point and has to match the one given to press, since the drag distance
        // is counted from it.
        c.mouseDrag (orvane::test::mouseEvent (c, to, orvane::test::leftButton, from));
    }

    static void move (juce::Component& c, juce::Point<float> at)
    {
        c.mouseMove (orvane::test::mouseEvent (c, at, {}, at));
    }
};

// A point on the header grip at the 300 x 200 size make sets; another size or header layout may
// need new numbers here.
const juce::Point<float> onGrip { 195.0f, 18.0f };
} // namespace

TEST_F (ModuleComponentFixture, TypesWithoutAPanelStayEmpty)
{
    for (const auto type : { 10, 12, -1 })
    {
        SCOPED_TRACE (type);
        auto component = make (type);
        EXPECT_EQ (component->getPanel(), nullptr);
        EXPECT_EQ (component->getNumChildComponents(), 0);
        move (*component, onGrip);
        EXPECT_TRUE (component->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }
}

TEST_F (ModuleComponentFixture, AGripDragOfFivePixelsStartsOneReorder)
{
    auto component = make (0);
    int starts = 0;
    component->onReorderDragStart = [&starts] (FXModuleComponent*) { ++starts; };

    move (*component, onGrip);
    EXPECT_TRUE (component->getPanel()->isHeaderGripHovered());
    EXPECT_TRUE (component->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    press (*component, onGrip);
    drag (*component, onGrip, onGrip + juce::Point<float> (4.0f, 0.0f));
    drag (*component, onGrip, onGrip + juce::Point<float> (3.0f, 3.9f)); // 4.9, truncated to 4
    EXPECT_EQ (starts, 0);

    // sqrt (9 + 16) is exactly 5, the smallest distance that starts a reorder. The start also
    // clears the grip hover, and later drags of the same press start no second one.
    drag (*component, onGrip, onGrip + juce::Point<float> (3.0f, 4.0f));
    EXPECT_EQ (starts, 1);
    EXPECT_FALSE (component->getPanel()->isHeaderGripHovered());

    drag (*component, onGrip, onGrip + juce::Point<float> (40.0f, 0.0f));
    EXPECT_EQ (starts, 1);
}

TEST_F (ModuleComponentFixture, APressOffTheGripOrOnAnExpandedPanelNeverStartsAReorder)
{
    auto component = make (3);
    int starts = 0;
    component->onReorderDragStart = [&starts] (FXModuleComponent*) { ++starts; };

    for (const auto from : { juce::Point<float> (60.0f, 100.0f), juce::Point<float> (20.0f, 16.0f),
                             juce::Point<float> (242.0f, 18.0f) })
    {
        // Each drag covers about 89 px, far beyond the 5 needed, so the starting point alone has
        // to prevent the reorder.
        press (*component, from);
        drag (*component, from, from + juce::Point<float> (80.0f, 40.0f));
    }

    component->getPanel()->setExpanded (true);
    move (*component, onGrip);
    EXPECT_TRUE (component->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
    press (*component, onGrip);
    drag (*component, onGrip, onGrip + juce::Point<float> (30.0f, 0.0f));

    EXPECT_EQ (starts, 0);
}

TEST_F (ModuleComponentFixture, BypassReachesTheEngineBeforeTheRack)
{
    auto component = make (4);
    component->moduleId = "Chorus_7";
    std::vector<size_t> engineCallsSeen;
    // Notes how many engine calls had been made by the time the rack was told: { 1, 2 } means the
    // engine came first both times, { 0, 1 } would be the reverse order.
    component->onBypassChanged = [&] (FXModuleComponent* c) {
        EXPECT_EQ (c, component.get());
        engineCallsSeen.push_back (engine.bypasses.size());
    };

    auto& bypass = component->getPanel()->getBypassButton();
    orvane::test::click (bypass);
    orvane::test::click (bypass);

    using Call = std::pair<juce::String, bool>;
    EXPECT_EQ (engine.bypasses, (std::vector<Call> { { "Chorus_7", true }, { "Chorus_7", false } }));
    EXPECT_EQ (engineCallsSeen, (std::vector<size_t> { 1, 2 }));
}

namespace
{
/** A slider that moves itself as it goes: an attachment still bound to it would pass the move
    on to the parameter.
*/
struct SelfMovingSlider final : juce::Slider
{
    // Runs before the Slider base is destroyed, so listeners are still in place and a live
    // attachment would pass the maximum on to the parameter.
    ~SelfMovingSlider() override { setValue (getMaximum(), juce::sendNotificationSync); }
};

struct AttachedPanel final : Rorizoroz::RorizorozFXModuleBase
{
    explicit AttachedPanel (const FXModuleComponent::PanelArgs& args)
        : RorizorozFXModuleBase (args.editor, "Probe", args.moduleType, args.slot)
    {
        slider.setRange (0.0, 1.0);
        // The attachment goes into the list handed in, not into a member of the panel, so whoever
        // holds the list has to destroy it before the slider.
        args.sliderAttachments->push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            args.state, resolveParameterId ("DIST_DRIVE"), slider));
    }

    SelfMovingSlider slider;
};

std::unique_ptr<Rorizoroz::RorizorozFXModuleBase> makeAttachedPanel (const FXModuleComponent::PanelArgs& args)
{
    return std::make_unique<AttachedPanel> (args);
}
} // namespace

TEST_F (ModuleComponentFixture, AttachmentListsGoBeforeThePanel)
{
    auto* drive = state.getParameter ("rorizoroz_2_dist_drive");
    ASSERT_NE (drive, nullptr);
    // A quarter is well away from the maximum, so a move passed on during destruction would show
    // in the final value.
    drive->setValueNotifyingHost (0.25f);

    auto component = make (0, 2, &makeAttachedPanel);
    ASSERT_NE (dynamic_cast<AttachedPanel*> (component->getPanel()), nullptr);
    component.reset();

    EXPECT_FLOAT_EQ (drive->getValue(), 0.25f);
}

TEST_F (ModuleComponentFixture, EveryRackTypeOpensAPanelOfItsOwn)
{
    for (const auto& row : Rorizoroz::rackModuleTypes)
        for (int slot : { 0, 7 })
        {
            auto component = make (row.number, slot);
            ASSERT_NE (component->getPanel(), nullptr) << row.name << " " << slot;
            EXPECT_TRUE (component->getPanel()->isVisible()) << row.name;
        }
}
