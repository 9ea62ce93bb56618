/*
 * Drives the slider readout adapter by calling its mouse and drag handlers directly, then checks
 * the overlay, the readout owner and the context menu that result. Time stands still unless a test
 * moves the clock, and the overlay's timer is run by hand, so a hover needs a mouse move, a clock
 * step and a timer call, in that order. Menus are captured instead of shown, and the process-wide
 * menu services are swapped for recorders that log calls as strings. The last test leaves the
 * shared fixture aside and runs the adapter beside a real note write on the full processor.
 */
#include "UI/Foundation/OrvanePlainSliderReadoutAdapter.h"

#include "MouseEvents.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "ReadoutTestSupport.h"
#include "Support/BareProcessor.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/OrvaneNoteDnaPlainSlider.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;
using Apvts = juce::AudioProcessorValueTreeState;

/** An adapter whose context menu is kept for the test instead of shown. */
class CapturingAdapter final : public OrvanePlainSliderReadoutAdapter
{
public:
    // Public so that a test can count the menus opened, inspect their items and answer in place of
    // the user.
    CapturedMenu contextMenu;
    using OrvanePlainSliderReadoutAdapter::getMenuScreenPosition;

protected:
    // Keeping the result callback lets a test answer long after the press, even once the slider is
    // gone.
    void launchContextMenu (juce::PopupMenu m, std::function<void (int)> onResult) override
    {
        contextMenu.take (std::move (m), std::move (onResult));
    }
};

/** Stand-in menu services that record what the controls asked of them; the real ones belong
    to the editor. Restores the process-wide services when it goes.
*/
struct RecordingMenuServices
{
    // Member initialisers run before the constructor body, so this copies the services before they
    // are overwritten.
    ControlContextMenuServices saved = getControlContextMenuServices();
    juce::StringArray calls;

    RecordingMenuServices()
    {
        auto& services = getControlContextMenuServices();
        // The lambdas capture this, so the recorder has to stay at one address and outlive any
        // menu call made through the services.
        services.addReadoutModeSection = [this] (juce::PopupMenu& m, juce::Component*) {
            m.addSectionHeader ("READOUTS");
            m.addItem ("Native", [] {});
            calls.add ("readout section");
        };
        services.showReadoutModeMenu = [this] (juce::Component*) { calls.add ("readout menu"); };
        services.addMidiLearnItems = [this] (juce::PopupMenu& m, CopperWrenAudioProcessor&, const juce::String& id, bool) {
            // The test hands this item id back as the user's choice, and it should reach
            // handleMidiLearnResult unchanged.
            m.addItem (5001, "MIDI Learn");
            calls.add ("learn items " + id);
        };
        services.handleMidiLearnResult = [this] (int item, CopperWrenAudioProcessor&, const juce::String& id) { calls.add ("learn result " + juce::String (item) + " " + id); };
    }

    // Puts the saved copy back, which also drops the lambdas that point at this object.
    ~RecordingMenuServices() { getControlContextMenuServices() = saved; }
};

// One parameter whose id has a formatting rule, and one choice whose id has none. The three
// choices give the second a range of 0 to 2, so a slider value of 1 means "Square".
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "EQ_MID_Q", 1 }, "EQ Mid Q",
                                                             juce::NormalisableRange<float> (0.1f, 18.0f, 0.01f), 1.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "ZZ_SHAPE", 1 }, "Shape",
                                                              juce::StringArray { "Round", "Square", "Jagged" }, 0));
    return layout;
}

/** A bare processor's parameter state, a host and a slider on it, and an adapter, on a clock
    that stands still until moved.
*/
struct AdapterFixture : ::testing::Test
{
    // Declared ahead of the adapter, so the clock and the mode are in place before it is built and
    // are put back after it is destroyed.
    ManualReadoutClock clock;
    ReadoutModeScope mode;
    BareProcessor processor;
    Apvts state { processor, nullptr, "STATE", makeLayout() };
    juce::Component host;
    // Held by pointer so that a test can destroy or replace the slider while the adapter lives on.
    std::unique_ptr<juce::Slider> slider = std::make_unique<juce::Slider>();
    // Refers to both the slider and the state, so a test that deletes the slider resets this
    // first.
    std::unique_ptr<Apvts::SliderAttachment> attachment;
    CapturingAdapter adapter;

    AdapterFixture()
    {
        host.setSize (800, 600);
        slider->setBounds (100, 100, 60, 60);
        host.addAndMakeVisible (*slider);
    }

    // Members go in reverse order, which would destroy the adapter before the attachment. The
    // explicit reset unbinds the slider first, while everything else still exists.
    ~AdapterFixture() override { attachment.reset(); }

    // For an unknown id the attachment is left as it was, and the adapter is still attached with
    // that id. The SliderAttachment is made first, so the slider already has its parameter's range
    // when the adapter sees it.
    void attachTo (const juce::String& id, const juce::String& label = {})
    {
        if (state.getParameter (id) != nullptr)
            attachment = std::make_unique<Apvts::SliderAttachment> (state, id, *slider);

        adapter.attach (slider.get(), &host, &state, id, label, juce::Colour (0xff30c0ff));
    }

    // Position and press point are the same, so the event carries no drag distance. Passing {}
    // gives an event with no button down, which is a hover.
    juce::MouseEvent at (juce::ModifierKeys mods = leftButton)
    {
        return mouseEvent (*slider, centreOf (*slider), mods, centreOf (*slider));
    }

    /** A hover, then the overlay's timer after its delay. */
    void hoverAndWait()
    {
        adapter.mouseMove (at ({}));
        clock.advance (150.0);

        // The overlay may not exist, for example when the readout mode shows nothing, hence the
        // check.
        if (auto* overlay = adapter.getOverlay())
            overlay->timerCallback();
    }

    // Dereferences the overlay unchecked, so assert showing() first.
    const NativeReadoutContent& readout() { return adapter.getOverlay()->getContent(); }
    // False both before an overlay has been made and while it is hidden.
    bool showing() { return adapter.getOverlay() != nullptr && adapter.getOverlay()->isVisible(); }
};

TEST_F (AdapterFixture, HoveringShowsTheNameTheFormattedValueAndTheBaseBadge)
{
    attachTo ("EQ_MID_Q", "Mid Q");
    // A synchronous notification lets the attachment write the parameter too, so slider and
    // parameter agree on 12.
    slider->setValue (12.0, juce::sendNotificationSync);

    adapter.mouseMove (at ({}));
    EXPECT_FALSE (showing()) << "a hover readout waits";

    clock.advance (150.0);
    // The clock step alone shows nothing; the overlay acts on the new time when its timer callback
    // runs.
    adapter.getOverlay()->timerCallback();
    ASSERT_TRUE (showing());
    EXPECT_EQ (readout().title, "Mid Q");
    EXPECT_EQ (readout().value, "Q 12") << "the Q the module uses";
    EXPECT_EQ (readout().detail, "");
    EXPECT_EQ (readout().badge, "BASE");
    EXPECT_EQ (readout().accent, juce::Colour (0xff30c0ff));

    // Leaving hides a hover readout with no further clock step, unlike the hold after a drag.
    adapter.mouseExit (at ({}));
    EXPECT_FALSE (showing());
}

TEST_F (AdapterFixture, ValuesWithoutARuleFallBackToTheParameterOrTheRange)
{
    // min and max matter just for rows without a parameter; with one, the attachment sets the
    // range.
    struct Case
    {
        const char* id;
        double min, max, value;
        const char* text;
    };

    const Case cases[] = {
        { "ZZ_SHAPE", 0.0, 2.0, 1.0, "Square" }, // the parameter's own text
        { "ZZ_UNKNOWN", 0.0, 1.0, 0.25, "25%" }, // no parameter, a 0..1 slider
        { "ZZ_UNKNOWN", -5.0, 5.0, 3.0, "3" },   // no parameter: the number
        { "ZZ_UNKNOWN", -5.0, 5.0, 3.25, "3.25" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + juce::String (" ") + juce::String (c.value));
        // attachTo does not clear an old attachment when the id is unknown. Without this reset,
        // the one from the ZZ_SHAPE row would survive into the next row and the test below would
        // skip setRange.
        attachment.reset();
        adapter.detach();
        attachTo (c.id);

        if (attachment == nullptr)
            slider->setRange (c.min, c.max);

        // No notification is sent, so the parameter stays at index 0, "Round". Getting "Square"
        // therefore shows that the text is made from the slider's value of 1.
        slider->setValue (c.value, juce::dontSendNotification);
        hoverAndWait();
        ASSERT_TRUE (showing());
        EXPECT_EQ (readout().value, juce::String (c.text));
        EXPECT_EQ (readout().title, juce::String (c.id)) << "the id titles a readout without a label";
    }
}

TEST_F (AdapterFixture, DraggingShowsAtOnceAndReleasingHoldsTheReadout)
{
    attachTo ("EQ_MID_Q");
    // No clock step or timer call follows, so the readout must appear within this call.
    adapter.sliderDragStarted (slider.get());
    EXPECT_TRUE (showing());
    EXPECT_TRUE (adapter.isInteracting());
    EXPECT_EQ (OrvaneNativeReadoutOverlay::getReadoutOwner(), slider.get());

    adapter.sliderDragEnded (slider.get());
    EXPECT_FALSE (adapter.isInteracting());
    EXPECT_TRUE (adapter.getOverlay()->isInReleaseHold());
    // Ownership ends with the drag even though the overlay is still in its release hold.
    EXPECT_EQ (OrvaneNativeReadoutOverlay::getReadoutOwner(), nullptr);
}

TEST_F (AdapterFixture, LegacyAndOffModesShowNoNativeReadout)
{
    attachTo ("EQ_MID_Q");

    for (const auto readoutMode : { ReadoutMode::Legacy, ReadoutMode::Off })
    {
        // Both routes to a readout, drag and hover, are tried in each mode. The drag is ended
        // before the next round, and the fixture's mode guard restores Native afterwards.
        setReadoutMode (readoutMode);
        adapter.sliderDragStarted (slider.get());
        hoverAndWait();
        EXPECT_FALSE (showing());
        adapter.sliderDragEnded (slider.get());
    }
}

TEST_F (AdapterFixture, ARightPressHidesTheReadoutAndOpensTheContextMenu)
{
    RecordingMenuServices services;
    attachTo ("EQ_MID_Q");
    hoverAndWait();
    ASSERT_TRUE (showing());

    // Without a processor: the readout-mode menu alone.
    adapter.mouseDown (at (rightButton));
    EXPECT_FALSE (showing());
    // The mode menu goes through the services and not through launchContextMenu, so nothing is
    // captured here.
    EXPECT_EQ (adapter.contextMenu.opened, 0);
    EXPECT_EQ (services.calls, juce::StringArray ("readout menu"));

    // With one: the readout section and the MIDI learn items, whose answer goes to the editor.
    CopperWrenAudioProcessor synth;
    adapter.processor = &synth;
    services.calls.clear();
    adapter.mouseDown (at (rightButton));
    ASSERT_EQ (adapter.contextMenu.opened, 1);
    EXPECT_EQ (services.calls, juce::StringArray ({ "readout section", "learn items EQ_MID_Q" }));
    EXPECT_EQ (adapter.contextMenu.menu.getNumItems(), 3) << "the section header, its item and the learn item";

    adapter.contextMenu.answer (5001);
    EXPECT_EQ (services.calls[2], "learn result 5001 EQ_MID_Q");

    // An answer after the slider is gone is dropped.
    attachment.reset();
    // The captured callback outlives the slider. Answering it again must add no fourth call to the
    // log.
    slider.reset();
    adapter.contextMenu.answer (5001);
    EXPECT_EQ (services.calls.size(), 3);
}

TEST_F (AdapterFixture, ARightPressOnAPlainSliderLeavesTheValueAndPutsTheMenuAtThePointer)
{
    RecordingMenuServices services;
    CopperWrenAudioProcessor synth;
    // Replacing the pointer deletes the fixture's first slider, which is harmless to the bindings
    // because attachTo has not run yet.
    slider = std::make_unique<OrvaneNoteDnaPlainSlider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setBounds (100, 100, 300, 30);
    host.addAndMakeVisible (*slider);
    attachTo ("EQ_MID_Q");
    adapter.processor = &synth;
    slider->setValue (12.0, juce::sendNotificationSync);

    // Near the left end, where a left press would drop the value to about 1; the slider's own
    // handler runs first, then its listeners, as a real press does.
    const juce::Point<float> press { 20.0f, 15.0f };
    const auto event = mouseEvent (*slider, press, rightButton, press);
    slider->mouseDown (event);
    adapter.mouseDown (event);
    // The pointer moves 5 pixels with the right button held, so the value must survive a small
    // drag as well as the press.
    slider->mouseDrag (mouseEvent (*slider, press.translated (5.0f, 0.0f), rightButton, press));
    slider->mouseUp (mouseEvent (*slider, press.translated (5.0f, 0.0f), rightButton, press));

    EXPECT_DOUBLE_EQ (slider->getValue(), 12.0);
    // The tolerance matches the parameter's 0.01 step and absorbs the float round trip through the
    // 0 to 1 value.
    EXPECT_NEAR (state.getParameter ("EQ_MID_Q")->convertFrom0to1 (state.getParameter ("EQ_MID_Q")->getValue()), 12.0f, 0.01f);
    ASSERT_EQ (adapter.contextMenu.opened, 1);
    EXPECT_EQ (adapter.getMenuScreenPosition(), event.getScreenPosition());
    EXPECT_NE (adapter.getMenuScreenPosition(), slider->getScreenPosition()) << "not the control's corner";
}

TEST_F (AdapterFixture, ASliderDestroyedFirstDetachesTheAdapterAtItsNextEvent)
{
    attachTo ("EQ_MID_Q");
    hoverAndWait();
    ASSERT_TRUE (showing());

    attachment.reset();
    slider.reset();

    // The event needs a living component of its own, since the slider it would have come from is
    // deleted. The adapter notices the loss on handling it.
    juce::Component elsewhere;
    elsewhere.setSize (10, 10);
    adapter.mouseMove (mouseEvent (elsewhere, {}, {}, {}));
    EXPECT_EQ (adapter.getSlider(), nullptr);
    EXPECT_FALSE (showing());
}

//==============================================================================
TEST (PlainSliderReadoutAdapterNoteDna, AWriteOnTheSliderShowsOnlyTheWritesOwnReadouts)
{
    ManualReadoutClock clock;
    ReadoutModeScope mode;
    CopperWrenAudioProcessor processor;
    auto& state = processor.getValueTreeState();
    juce::Component host;
    host.setSize (800, 600);
    // Held by pointer so that it can be destroyed at a chosen moment, ahead of the host and the
    // processor.
    auto service = std::make_unique<NoteDnaInteractionService> (processor, &host);

    OrvaneNoteDnaPlainSlider slider;
    slider.setBounds (100, 100, 200, 30);
    host.addAndMakeVisible (slider);
    auto attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "OSC1_FINE", slider);

    OrvanePlainSliderReadoutAdapter adapter;
    adapter.attach (&slider, &host, &state, "OSC1_FINE", "Osc 1 Fine", juce::Colour (0xffff9a2e));
    adapter.processor = &processor;
    adapter.connectNoteDna (&processor);

    // Write mode and a selected note are both set before the press, so that the press begins a
    // write gesture instead of an ordinary drag.
    service->toggleWrite();
    service->setSelectedNote (60);

    // The slider's own handlers run before its listeners, as the framework calls them.
    const auto centre = centreOf (slider);
    const auto press = mouseEvent (slider, centre, leftButton, centre);
    const auto drag = mouseEvent (slider, centre + juce::Point<float> (40.0f, 0.0f), leftButton, centre);

    slider.mouseDown (press);
    adapter.mouseDown (press);
    ASSERT_TRUE (service->getGesture().isActive());
    slider.mouseDrag (drag);
    adapter.mouseDrag (drag);
    slider.mouseUp (drag);
    adapter.mouseUp (drag);

    // Either outcome is accepted: an overlay that was never made, or one that is hidden.
    EXPECT_TRUE (adapter.getOverlay() == nullptr || ! adapter.getOverlay()->isVisible());
    EXPECT_TRUE (service->getOverlay()->isVisible()) << "the write's final readout stays for its hold";
    EXPECT_TRUE (service->getOverlay()->getContent().value.startsWith ("LOCAL"));
    EXPECT_FALSE (adapter.isInteracting());

    // Unbind the slider, then the adapter, and end the service last, while the slider, host and
    // processor they refer to still exist.
    attachment.reset();
    adapter.detach();
    service.reset();
}
} // namespace
