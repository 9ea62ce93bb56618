#include "UI/FX/FXModuleComponent.h"

#include "FX/ModularFXEngine.h"
#include "Parameters/FxParameterIds.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Editor/StandInPage.h"
#include "UI/FX/RorizorozGenericPanel.h"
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
    void setModuleBypassed (const juce::String& id, bool bypassed) override { bypasses.emplace_back (id, bypassed); }
    void setModuleLabel (const juce::String&, const juce::String&, bool) override {}
};

/** The types whose card is their own panel (tested with it) rather than the generic list. */
bool hasOwnPanel (int type)
{
    return type == 0 || type == 1 || type == 2 || type == 3 || type == 4 || type == 5 || type == 6 || type == 7 || type == 8 || type == 9 || type == 11;
}

struct ModuleComponentFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    RecordingEngine engine;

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
        c.mouseDrag (orvane::test::mouseEvent (c, to, orvane::test::leftButton, from));
    }

    static void move (juce::Component& c, juce::Point<float> at)
    {
        c.mouseMove (orvane::test::mouseEvent (c, at, {}, at));
    }
};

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
    ~SelfMovingSlider() override { setValue (getMaximum(), juce::sendNotificationSync); }
};

struct AttachedPanel final : Rorizoroz::RorizorozFXModuleBase
{
    explicit AttachedPanel (const FXModuleComponent::PanelArgs& args)
        : RorizorozFXModuleBase (args.editor, "Probe", args.moduleType, args.slot)
    {
        slider.setRange (0.0, 1.0);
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
    drive->setValueNotifyingHost (0.25f);

    auto component = make (0, 2, &makeAttachedPanel);
    ASSERT_NE (dynamic_cast<AttachedPanel*> (component->getPanel()), nullptr);
    component.reset();

    EXPECT_FLOAT_EQ (drive->getValue(), 0.25f);
}

TEST_F (ModuleComponentFixture, GenericPanelsReachEverySlotParameterOfEveryType)
{
    for (const auto& row : Rorizoroz::rackModuleTypes)
    {
        if (hasOwnPanel (row.number))
            continue;

        for (int slot = 0; slot < 8; ++slot)
        {
            auto component = make (row.number, slot);
            auto* generic = dynamic_cast<Rorizoroz::RorizorozGenericPanel*> (component->getPanel());
            ASSERT_NE (generic, nullptr) << row.name;
            const auto expected = getRorizorozSlotParamIds (row.name, slot);
            ASSERT_FALSE (expected.empty()) << row.name;
            EXPECT_EQ (generic->getParameterIds(), juce::StringArray (expected.data(), (int) expected.size())) << row.name << slot;
        }
    }
}

TEST_F (ModuleComponentFixture, GenericControlsMoveTheirParametersAndFollowAutomation)
{
    for (const auto& row : Rorizoroz::rackModuleTypes)
    {
        if (hasOwnPanel (row.number))
            continue;

        SCOPED_TRACE (row.name);
        auto component = make (row.number, 5);
        component->setSize (220, 2700); // every row of the longest list (56 rows) on screen
        auto& generic = dynamic_cast<Rorizoroz::RorizorozGenericPanel&> (*component->getPanel());
        const auto& ids = generic.getParameterIds();

        std::vector<juce::RangedAudioParameter*> parameters;
        for (const auto& id : ids)
            parameters.push_back (state.getParameter (id));

        const auto values = [&parameters] {
            std::vector<float> v;
            for (auto* p : parameters)
                v.push_back (p->getValue());
            return v;
        };

        juce::StringArray moved;

        // Moves one control and names the one parameter that changed with it.
        const auto movedBy = [&] (const std::function<void()>& moveControl) {
            const auto before = values();
            moveControl();
            const auto after = values();
            juce::String changed;
            int count = 0;

            for (size_t i = 0; i < before.size(); ++i)
                if (before[i] != after[i])
                    changed = ids[(int) i], ++count;

            EXPECT_EQ (count, 1);
            moved.add (changed);
            return changed.isEmpty() ? nullptr : state.getParameter (changed);
        };

        for (auto* slider : orvane::test::findVisible<juce::Slider> (generic))
        {
            auto* p = movedBy ([slider] {
                slider->setValue (slider->getValue() == slider->getMaximum() ? slider->getMinimum() : slider->getMaximum(),
                                  juce::sendNotificationSync);
            });
            if (p == nullptr)
                continue;
            p->setValueNotifyingHost (p->getDefaultValue());
            EXPECT_NEAR (slider->getValue(), p->convertFrom0to1 (p->getDefaultValue()), 1.0e-3 * (slider->getMaximum() - slider->getMinimum()));
        }

        for (auto* box : orvane::test::findVisible<juce::ComboBox> (generic))
        {
            auto* p = movedBy ([box] { box->setSelectedItemIndex ((box->getSelectedItemIndex() + 1) % box->getNumItems(), juce::sendNotificationSync); });
            if (p == nullptr)
                continue;
            p->setValueNotifyingHost (p->getDefaultValue());
            EXPECT_EQ (box->getSelectedItemIndex(), juce::roundToInt (p->convertFrom0to1 (p->getDefaultValue())));
        }

        for (auto* toggle : orvane::test::findVisible<juce::ToggleButton> (generic))
        {
            auto* p = movedBy ([toggle] { toggle->setToggleState (! toggle->getToggleState(), juce::sendNotificationSync); });
            if (p == nullptr)
                continue;
            p->setValueNotifyingHost (p->getDefaultValue());
            EXPECT_EQ (toggle->getToggleState(), p->getDefaultValue() >= 0.5f);
        }

        moved.sort (false);
        auto sortedIds = ids;
        sortedIds.sort (false);
        EXPECT_EQ (moved, sortedIds) << moved.joinIntoString (" ") << "\n"
                                     << sortedIds.joinIntoString (" ");
    }
}
