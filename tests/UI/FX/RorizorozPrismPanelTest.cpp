/*
 * Exercises the Prism effect card against a live processor: bindings, layouts, popups, record
 * reading and the cached picture. Audio blocks run through the processor and its Prism modules
 * publish records; a card's tick() takes them from its own module and sets the visualizer's
 * target, and the visualizer's tick() eases the shown values towards that target. The tests call
 * tick() themselves instead of waiting for a timer, so audio has to be played before a tick that
 * is meant to find a record.
 */
#include "UI/FX/RorizorozPrismPanel.h"

#include "FX/Modules/SpectralPrism.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/PrismSpectralVisualizer.h"
#include "UI/Foundation/ReadoutTestSupport.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"

namespace
{
using Rorizoroz::RorizorozPrismPanel;
using R = juce::Rectangle<int>;

struct PrismPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    // Builds a card for a zero-based lane. The on-screen checks are replaced because the card is
    // never put in a window here, and a hidden card takes no records. Sizing comes last, so the
    // layout runs on the finished card.
    std::unique_ptr<RorizorozPrismPanel> make (int slot, int width = 300, int height = 200)
    {
        auto panel = std::make_unique<RorizorozPrismPanel> (shell, &processor, state, slot);
        panel->isOnScreen = [] { return true; };
        panel->getVisualizer().isOnScreen = [] { return true; };
        panel->setSize (width, height);
        return panel;
    }

    // Takes the value in the parameter's own units, such as 800 for the focus, and converts it to
    // the 0 to 1 range the host call expects. A failed ASSERT leaves this helper, not the calling
    // test.
    void setPlain (int lane, const char* suffix, float value)
    {
        auto* p = state.getParameter (makeRorizorozSlotParamId (lane, "Prism", suffix));
        ASSERT_NE (p, nullptr) << suffix;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Runs blocks of 256 samples, the size given to prepareToPlay. Clearing the MIDI after a block
    // keeps the note-on from being sent again, so the first note is simply held.
    void play (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);

        for (int block = 0; block < blocks; ++block)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }
    }
};
} // namespace

TEST_F (PrismPanelFixture, KnobsBindTheirChainPositionsParametersWithTheirTexts)
{
    struct Case
    {
        RorizorozPrismPanel::Knob knob;
        const char* suffix;
        int destination;
        const char* caption;
    };
    const Case cases[] = {
        { RorizorozPrismPanel::focusKnob, "focus", 175, "Focus" },       { RorizorozPrismPanel::spanKnob, "span", 176, "Span" },
        { RorizorozPrismPanel::warpKnob, "warp", 177, "Warp" },          { RorizorozPrismPanel::diffuseKnob, "diffuse", 178, "Diffuse" },
        { RorizorozPrismPanel::memoryKnob, "memory", 179, "Memory" },    { RorizorozPrismPanel::tiltKnob, "tilt", 180, "Tilt" },
        { RorizorozPrismPanel::splitKnob, "split", 181, "Split" },       { RorizorozPrismPanel::mixKnob, "mix", 182, "Mix" },
    };

    // The rack builds this card for its Prism modules.
    Rorizoroz::FXModuleComponent component (nullptr, &shell, &processor, &state, nullptr, 3, 8);
    // The lane is 3, counted from zero, so the ids below carry 3 while the texts say 4. The cast
    // fails if the rack builds another kind of card.
    auto* panel = dynamic_cast<RorizorozPrismPanel*> (component.getPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getTitleLabel().getText(), "PRISM");
    EXPECT_TRUE (panel->getTitleLabel().getTooltip().startsWith ("PRISM spectral texturing. Focus chooses"));
    EXPECT_EQ (panel->getSpectrumCaption().getText(), "SPECTRAL FIELD");
    EXPECT_TRUE (panel->getSpectrumCaption().getTooltip().startsWith ("Compact mode shows the active spectral band"));

    for (juce::Component* passive : { (juce::Component*) &panel->getVisualizer(), (juce::Component*) &panel->getSpectrumCaption(),
                                      (juce::Component*) &panel->getKnobLabel (RorizorozPrismPanel::tiltKnob) })
    {
        // Both flags start true, so the check passes only if the call really writes false to them.
        bool self = true, children = true;
        passive->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << "the display and the captions let the mouse through";
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.suffix);
        auto& knob = panel->getKnob (c.knob);
        EXPECT_EQ (knob.getParameterId(), makeRorizorozSlotParamId (3, "Prism", c.suffix));
        EXPECT_EQ (knob.getDestinationIndex(), c.destination);
        EXPECT_EQ (knob.getDisplayName(), "Prism 4" + juce::String::fromUTF8 (" \xc2\xb7 ") + c.caption);
        EXPECT_EQ (knob.getTooltip(), juce::String (c.caption) + " modulation target for PRISM lane 4.");
        EXPECT_EQ (panel->getKnobLabel (c.knob).getText(), juce::String (c.caption).toUpperCase());
        EXPECT_TRUE (panel->getKnobLabel (c.knob).getTooltip().isEmpty());

        auto* parameter = state.getParameter (knob.getParameterId());
        // Move to the end of the range farther from the current value, so that it surely changes:
        // a slider set to the value it already has sends no notification. In a 0 to 1 range, 0.7
        // goes to 0 and 0.5 to 1.
        knob.setValue (knob.getValue() > 0.5 * (knob.getMinimum() + knob.getMaximum()) ? knob.getMinimum() : knob.getMaximum(),
                       juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), (float) knob.getValue());
    }

    // The loop takes its expected ids from a helper, so one id is spelt out to pin the format
    // itself.
    EXPECT_EQ (panel->getKnob (RorizorozPrismPanel::focusKnob).getParameterId(), "rorizoroz_3_prism_focus");
    EXPECT_EQ (make (0)->getKnob (RorizorozPrismPanel::focusKnob).getTooltip(), "Focus modulation target for PRISM lane 1.");
}

TEST_F (PrismPanelFixture, CompactAndExpandedLayoutsPlaceTheDisplayAndKnobs)
{
    // Compact, W 316 and content 100 high: display 30 high, the knob row at y0 + 58, 40 high.
    auto panel = make (0, 316, 28 + 12 + 100);
    // The content starts at 28 + 6 = 34, with the extra 12 pixels split evenly above and below it.
    const auto y0 = 34;
    EXPECT_EQ (panel->getSpectrumCaption().getBounds(), R (13, y0 + 4, 124, 18));
    EXPECT_EQ (panel->getVisualizer().getBounds(), R (14, y0 + 22, 288, 30));
    EXPECT_FALSE (panel->getVisualizer().isExpanded());

    // The 288 pixels make three cells of 96 with knobs inset by 4: the first cell starts at 14, so
    // its knob starts at 18 and is 88 wide.
    const int compactX[] { 18, 114, 210 };
    int column = 0;

    for (auto knob : { RorizorozPrismPanel::focusKnob, RorizorozPrismPanel::warpKnob, RorizorozPrismPanel::mixKnob })
    {
        EXPECT_EQ (panel->getKnob (knob).getBounds(), R (compactX[column], y0 + 58, 88, 25)) << knob;
        EXPECT_EQ (panel->getKnobLabel (knob).getBounds(), R (compactX[column], y0 + 58 + 25, 88, 15)) << knob;
        ++column;
    }

    for (int k = 0; k < RorizorozPrismPanel::numKnobs; ++k)
    {
        const auto knob = (RorizorozPrismPanel::Knob) k;
        const auto primary = knob == RorizorozPrismPanel::focusKnob || knob == RorizorozPrismPanel::warpKnob
                             || knob == RorizorozPrismPanel::mixKnob;
        EXPECT_EQ (panel->getKnob (knob).isVisible(), primary) << k;
        EXPECT_EQ (panel->getKnobLabel (knob).isVisible(), primary) << k;
    }

    // Expanded with content 300 high: display 162 high; rows 55 and 53 high, one pixel apart.
    panel->setSize (560, 28 + 12 + 300);
    // The new size was laid out in compact mode, so the bounds below hold only if setExpanded lays
    // the card out again.
    panel->setExpanded (true);
    EXPECT_TRUE (panel->getVisualizer().isExpanded());
    EXPECT_EQ (panel->getSpectrumCaption().getText(), "PRISM SPECTRUM");
    EXPECT_EQ (panel->getSpectrumCaption().getBounds(), R (13, y0 + 3, 138, 18));
    EXPECT_EQ (panel->getVisualizer().getBounds(), R (14, y0 + 21, 532, 162));

    struct Cell
    {
        RorizorozPrismPanel::Knob knob;
        R bounds;
    };
    const auto row1 = y0 + 2 + 186, row2 = row1 + 55 + 1;

    // Four cells of 133 share the 532 pixels, with knobs inset by 3: the first starts at 14 + 3 =
    // 17, the fourth at 14 + 399 + 3 = 416. Row heights split into 39 + 16 and 37 + 16 for knob
    // and label.
    for (const auto& c : { Cell { RorizorozPrismPanel::focusKnob, { 17, row1, 127, 39 } },
                           Cell { RorizorozPrismPanel::diffuseKnob, { 416, row1, 127, 39 } },
                           Cell { RorizorozPrismPanel::memoryKnob, { 17, row2, 127, 37 } },
                           Cell { RorizorozPrismPanel::mixKnob, { 416, row2, 127, 37 } } })
    {
        EXPECT_EQ (panel->getKnob (c.knob).getBounds(), c.bounds) << c.knob;
        EXPECT_EQ (panel->getKnobLabel (c.knob).getBounds(), R (c.bounds.getX(), c.bounds.getBottom(), 127, 16)) << c.knob;
    }

    for (int k = 0; k < RorizorozPrismPanel::numKnobs; ++k)
        EXPECT_TRUE (panel->getKnob ((RorizorozPrismPanel::Knob) k).isVisible()) << k;

    // Too small for content: everything stays, the display mode and the caption included.
    const auto displayBounds = panel->getVisualizer().getBounds();
    // A width of 16 is less than the two 14 pixel margins. Compact mode is asked for while there
    // is no room, so it must not show yet.
    panel->setSize (16, 340);
    panel->setExpanded (false);
    EXPECT_TRUE (panel->getVisualizer().isExpanded());
    EXPECT_EQ (panel->getSpectrumCaption().getText(), "PRISM SPECTRUM");
    EXPECT_EQ (panel->getVisualizer().getBounds(), displayBounds);

    // Cells too narrow for a knob put knob and label at empty bounds.
    panel->setSize (40, 200);
    panel->resized();
    EXPECT_FALSE (panel->getVisualizer().isExpanded());
    EXPECT_EQ (panel->getKnob (RorizorozPrismPanel::warpKnob).getBounds(), R());
    EXPECT_EQ (panel->getKnobLabel (RorizorozPrismPanel::warpKnob).getBounds(), R());
}

TEST_F (PrismPanelFixture, OnlyTheLegacyReadoutModeGivesFocusWarpAndMixValuePopups)
{
    for (const auto mode : { ReadoutMode::Native, ReadoutMode::Legacy, ReadoutMode::Off })
    {
        // The card is built after the mode is set and destroyed before the scope ends, so it lives
        // under one mode.
        orvane::test::ReadoutModeScope scope (mode);
        auto panel = make (2);

        for (int k = 0; k < RorizorozPrismPanel::numKnobs; ++k)
        {
            const auto knob = (RorizorozPrismPanel::Knob) k;
            const auto primary = knob == RorizorozPrismPanel::focusKnob || knob == RorizorozPrismPanel::warpKnob
                                 || knob == RorizorozPrismPanel::mixKnob;
            EXPECT_EQ (panel->showsValuePopup (knob), primary && mode == ReadoutMode::Legacy) << (int) mode << " " << k;
        }
    }
}

TEST_F (PrismPanelFixture, EachCardTakesRecordsOnlyFromThePrismAtItsOwnChainPosition)
{
    auto& engine = processor.getFxChain().getEngine();
    // The first number is the place in the chain and the last is the lane. They differ for the
    // second module, which the card for lane 3 must find although it stands at place 1.
    engine.addModuleAtSlot (0, "Prism", 0);
    engine.addModuleAtSlot (1, "Prism", 3);
    setPlain (0, "focus", 800.0f);
    setPlain (3, "focus", 5000.0f);
    setPlain (3, "warp", -0.6f);
    processor.prepareToPlay (48000.0, 256);

    auto first = make (0), fourth = make (3), none = make (5);
    EXPECT_EQ (first->findOwnPrism(), engine.findModule ("Prism", 0));
    EXPECT_EQ (fourth->findOwnPrism(), engine.findModule ("Prism", 3));
    EXPECT_EQ (none->findOwnPrism(), nullptr);

    // The rings keep their first frames while full: let the settings settle, take what waits,
    // then read one record each from the next block.
    play (20);

    for (int i = 0; i < 3; ++i)
        for (auto* panel : { first.get(), fourth.get(), none.get() })
            panel->tick();

    play (1);

    for (auto* panel : { first.get(), fourth.get(), none.get() })
        panel->tick();

    EXPECT_NEAR (first->getVisualizer().getTarget().focusHz, 800.0f, 1.0f);
    EXPECT_NEAR (fourth->getVisualizer().getTarget().focusHz, 5000.0f, 1.0f);
    EXPECT_NEAR (fourth->getVisualizer().getTarget().warp, -0.6f, 1.0e-3f);
    EXPECT_NEAR (first->getVisualizer().getTarget().warp, 0.1f, 1.0e-3f) << "its own default, not the fourth's warp";
    // Nothing was handed to this display, so its starting value is still there and needs no
    // tolerance.
    EXPECT_EQ (none->getVisualizer().getTarget().focusHz, 2600.0f);

    // The display eases towards what its own card handed it.
    const auto before = first->getVisualizer().getShown().focusHz;
    first->getVisualizer().tick();
    EXPECT_LT (first->getVisualizer().getShown().focusHz, before);

    // Off screen the card takes nothing and polls slowly; back on screen it takes the next.
    PrismVisualState waiting;
    first->isOnScreen = [] { return false; };
    first->tick();
    EXPECT_EQ (first->getPollInterval(), RorizorozPrismPanel::hiddenIntervalMs);
    // Read the module's ring directly, past the card, to see that the hidden tick took nothing.
    auto* prism = first->findOwnPrism();
    ASSERT_NE (prism, nullptr);
    EXPECT_TRUE (prism->readVisualState (waiting)) << "a record stayed in the ring";
    first->isOnScreen = [] { return true; };
    first->tick();
    EXPECT_EQ (first->getPollInterval(), RorizorozPrismPanel::timerIntervalMs);
}

TEST_F (PrismPanelFixture, TheDisplayDimsWithTheBypassButtonEvenWithoutAProcessor)
{
    // With no processor there is no chain to search, so the bypass state has to come from the
    // button.
    RorizorozPrismPanel panel (shell, nullptr, state, 1);
    panel.isOnScreen = [] { return true; };
    panel.setSize (300, 200);

    for (const auto bypassed : { true, false, true })
    {
        // No notification is sent, so the display can learn of the change only through tick().
        panel.getBypassButton().setToggleState (bypassed, juce::dontSendNotification);
        panel.tick();
        EXPECT_EQ (panel.getVisualizer().isBypassed(), bypassed);
    }

    EXPECT_EQ (panel.findOwnPrism(), nullptr);
}

TEST_F (PrismPanelFixture, TheCardKeepsItsPictureBetweenPaints)
{
    auto panel = make (2, 300, 200);
    // The first render may have to draw the picture, so the count is read after it and the second
    // must leave it unchanged.
    orvane::test::renderComponent (*panel);
    const auto renders = panel->getNumCardRenders();
    orvane::test::renderComponent (*panel);
    EXPECT_EQ (panel->getNumCardRenders(), renders) << "an unchanged card is copied";

    orvane::test::expectEachChangeRepaintsThePictureOnce (*panel, [&panel] { return panel->getNumCardRenders(); },
                                                          { { "the focus view", [&panel] { panel->setExpanded (true); } },
                                                            { "a new size", [&panel] { panel->setSize (560, 360); } } });
}
