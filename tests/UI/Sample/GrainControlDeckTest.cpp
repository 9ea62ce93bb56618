/*
 * Exercises the grain control deck through a real processor's parameters: knob creation, value
 * texts, drop-downs, layout, note locks and painting. A fixture places an unbound deck in a host,
 * and the knobs come into being when a test calls bindEditor, so tests that need them bind first.
 * Values then travel both ways, from parameter to control through setParameter and from simulated
 * input back to the parameter. When a note is selected with write armed, the same input goes to
 * that note's locks and leaves the parameters alone.
 */
#include "UI/Sample/GrainControlDeck.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/RenderProbe.h"
#include "Support/MessagePump.h"
#include "UI/Modulation/ModulatableKnobTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::test;

/** A deck of oscillator 1 inside a host that stands for the editor. */
struct DeckFixture : KnobContext
{
    // Being a member of the derived fixture, the deck is destroyed before the KnobContext base, so
    // what the base holds outlives it.
    std::unique_ptr<GrainControlDeck> deck;

    DeckFixture() { deck = make (1); }

    // Returns the deck without binding it. The 872 x 150 size is the basis of the pixel values in
    // the layout test, so changing it means reworking them.
    std::unique_ptr<GrainControlDeck> make (int oscillator)
    {
        auto d = std::make_unique<GrainControlDeck> (parameters, oscillator);
        d->setBounds (0, 400, 872, 150);
        host.addAndMakeVisible (*d);
        return d;
    }

    // Takes a plain value, such as 2 for the third choice, and normalises it because
    // setValueNotifyingHost expects 0 to 1. The id must name an existing parameter. Tests read the
    // controls straight afterwards, without pumping messages.
    void setParameter (const juce::String& id, float plainValue)
    {
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    // Reads the plain value, not the normalised one, so a choice parameter reads as its index.
    float raw (const char* id) { return parameters.getRawParameterValue (id)->load(); }
};

TEST_F (DeckFixture, KnobsAreMadeOnceByBindEditorWithTheirTargetsAndTexts)
{
    EXPECT_EQ (deck->getKnob (0), nullptr) << "knobs wait for the editor";
    EXPECT_EQ (deck->getLabelCells().size(), 4u) << "only the seed, drop-downs and FREEZE are laid out";

    const char* const suffixes[] { "POSITION", "SCAN_RATE",  "SIZE_MS",      "DENSITY", "SPRAY",
                                   "PITCH_SPREAD", "COHERENCE", "STEREO_FIELD", "ANCHOR" };
    const char* const names[] { "POSITION", "SCAN", "SIZE", "DENSITY", "SPRAY", "PITCH SPREAD", "COHERENCE", "STEREO FIELD", "ANCHOR" };

    auto second = make (2);

    for (auto* d : { deck.get(), second.get() })
    {
        d->bindEditor (*this);
        auto* first = d->getKnob (0);
        d->bindEditor (*this);
        EXPECT_EQ (d->getKnob (0), first) << "a second bind is ignored";
        // The four cells present before binding plus nine knobs.
        EXPECT_EQ (d->getLabelCells().size(), 13u);

        for (int i = 0; i < GrainControlDeck::numKnobs; ++i)
        {
            SCOPED_TRACE (juce::String (d->getOscillator()) + " " + names[i]);
            auto* knob = d->getKnob (i);
            ASSERT_NE (knob, nullptr);
            // Grain targets are numbered in one run across the oscillators: 1 to 9 for oscillator
            // 1 and 10 to 18 for oscillator 2. Knob 7 of oscillator 2 is therefore target 17,
            // which ties the knob order to the target numbering.
            EXPECT_EQ (knob->getGrainTarget(), (d->getOscillator() == 1 ? 1 : 10) + i);
            EXPECT_EQ (knob->getParameterId(), "OSC" + juce::String (d->getOscillator()) + "_GRAIN_" + suffixes[i]);
            EXPECT_EQ (knob->getName(), names[i]);
            EXPECT_EQ (d->labelTextOf (*knob), names[i]);
            EXPECT_EQ (knob->getTooltip(), "GRAINFIELD " + GrainControlDeck::knobLabel (i));
            EXPECT_EQ (knob->getDestinationIndex(), 0);
        }
    }

    // The knobs drive their parameters and read in their own texts.
    setParameter ("OSC1_GRAIN_SCAN_RATE", 0.5f);
    EXPECT_NEAR (deck->getKnob (GrainControlDeck::scanRate)->getValue(), 0.5, 1.0e-6);
    EXPECT_EQ (deck->getKnob (GrainControlDeck::scanRate)->getTextFromValue (0.5), "+0.50 x/s");
    EXPECT_EQ (deck->getFreezeButton().getTooltip(), "Freeze GRAINFIELD scan centre");
    EXPECT_EQ (deck->getSeedSlider().getTooltip(), "GRAINFIELD SEED");
    EXPECT_EQ (deck->getDirectionBox().getTooltip(), "GRAINFIELD DIRECTION");
}

TEST (GrainControlDeckText, KnobValueTextsFollowEachKnobsRule)
{
    struct Case
    {
        int knob;
        float value;
        const char* expected;
    };

    // Percentages are the value times 100 with one decimal, so 0.12345 reads 12.3%. Scan rate
    // carries a sign even at zero. Density drops from two decimals to one somewhere between 9.994
    // and 12.5. Size omits its decimal when close to a whole number: 89.96 is 0.04 from 90 and
    // reads "90 ms", while 120.5 keeps it.
    const Case cases[] {
        { GrainControlDeck::position, 0.5f, "50.0%" },
        { GrainControlDeck::position, 0.12345f, "12.3%" },
        { GrainControlDeck::spray, 1.0f, "100.0%" },
        { GrainControlDeck::anchor, 0.0f, "0.0%" },
        { GrainControlDeck::scanRate, -1.0f, "-1.00 x/s" },
        { GrainControlDeck::scanRate, 0.5f, "+0.50 x/s" },
        { GrainControlDeck::scanRate, 0.0f, "+0.00 x/s" },
        { GrainControlDeck::density, 3.0f, "3.00 /s" },
        { GrainControlDeck::density, 9.994f, "9.99 /s" },
        { GrainControlDeck::density, 12.5f, "12.5 /s" },
        { GrainControlDeck::pitchSpread, 2.0f, "2.0 st" },
        { GrainControlDeck::sizeMs, 90.0f, "90 ms" },
        { GrainControlDeck::sizeMs, 89.96f, "90 ms" },   // within 0.05 of a whole number: rounded, not cut
        { GrainControlDeck::sizeMs, 120.5f, "120.5 ms" },
        { GrainControlDeck::sizeMs, 12.34f, "12.3 ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (GrainControlDeck::formatKnobValue (c.knob, c.value), c.expected) << c.knob << " " << c.value;
}

TEST_F (DeckFixture, DropDownsShowTheDecksNamesAndFreezeItsState)
{
    auto& direction = deck->getDirectionBox();
    auto& window = deck->getWindowBox();
    EXPECT_EQ (direction.getNumItems(), 4);
    EXPECT_EQ (window.getNumItems(), 3);
    EXPECT_EQ (direction.getText(), "Forward");

    setParameter ("OSC1_GRAIN_DIRECTION", 2.0f);
    setParameter ("OSC1_GRAIN_WINDOW", 1.0f);
    EXPECT_EQ (direction.getText(), "Alternate") << "the deck's name, not the parameter's choice";
    EXPECT_EQ (window.getText(), "B-Harris");
    EXPECT_EQ (direction.getChoiceIndex(), 2) << "the shown name keeps the selection";

    // The keyboard steps from the selected choice, not from "nothing selected".
    direction.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // One step down from choice 2 gives 3, the last of the four. The wait allows the change to
    // reach the parameter asynchronously.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return raw ("OSC1_GRAIN_DIRECTION") == 3.0f; }));
    EXPECT_EQ (direction.getText(), "Random");

    direction.setText ("Custom", juce::dontSendNotification);
    // Runs the layout again by hand, to show that it does not replace a custom text with one of
    // the deck's names.
    deck->resized();
    EXPECT_EQ (direction.getText(), "Custom") << "no item selected: the box's own text";

    EXPECT_EQ (deck->getFreezeButton().getButtonText(), "OFF");
    setParameter ("OSC1_GRAIN_FREEZE", 1.0f);
    EXPECT_EQ (deck->getFreezeButton().getButtonText(), "ON");
    // The parameter was set to 1 above, so this click has to switch it off, and both parameter and
    // caption must follow.
    click (deck->getFreezeButton());
    EXPECT_EQ (raw ("OSC1_GRAIN_FREEZE"), 0.0f);
    EXPECT_EQ (deck->getFreezeButton().getButtonText(), "OFF");

    // Disabled controls stay disabled when the knobs arrive later.
    deck->setControlsEnabled (false);
    // The knobs are first created here, after the deck was disabled, so the deck has to remember
    // that state and apply it to new controls.
    deck->bindEditor (*this);
    EXPECT_FALSE (deck->getKnob (GrainControlDeck::anchor)->isEnabled());
    EXPECT_FALSE (window.isEnabled());
    deck->setControlsEnabled (true);
    EXPECT_TRUE (deck->getKnob (GrainControlDeck::anchor)->isEnabled());
    EXPECT_TRUE (deck->getSeedSlider().isEnabled());
}

TEST_F (DeckFixture, TheTwoRowsShareTheirWidthByWeight)
{
    deck->bindEditor (*this);

    // Finds a control's label strip. A control without a cell gives an empty rectangle, which then
    // fails the comparison instead of passing unnoticed.
    const auto cellOf = [&] (juce::Component* control) {
        for (const auto& cell : deck->getLabelCells())
            if (cell.control == control)
                return cell.labelArea;
        return juce::Rectangle<int>();
    };

    // 872 x 150: content (5, 6, 862, 138); rows of 67 with a gap of 4.
    // Row 1: u = 862 - 12 = 850, edges 170, 340, 510, 680, 850.
    EXPECT_EQ (cellOf (deck->getKnob (GrainControlDeck::position)), juce::Rectangle<int> (5, 6, 170, 12));
    // Cells are 3 px apart, so the second starts at 5 + 170 + 3 = 178 and the fifth at 5 + 680 + 4
    // * 3 = 697.
    EXPECT_EQ (cellOf (deck->getKnob (GrainControlDeck::scanRate)), juce::Rectangle<int> (178, 6, 170, 12));
    EXPECT_EQ (cellOf (deck->getKnob (GrainControlDeck::coherence)), juce::Rectangle<int> (697, 6, 170, 12));

    // Row 2: u = 862 - 21 = 841 over weights 8.45: spray 0.9 -> edge roundToInt (89.57) = 90,
    // pitch 1.9 -> 189, direction 3.2 -> 318, window 4.8 -> 478, ..., seed 8.45 -> 841.
    EXPECT_EQ (cellOf (deck->getKnob (GrainControlDeck::spray)), juce::Rectangle<int> (5, 77, 90, 12));
    // Edges are rounded, not widths, so rounding errors cannot add up along the row. This cell
    // runs from edge 90 to edge 189, 99 wide, and starts at 5 + 90 + 3 = 98. The row's top is 6 +
    // 67 + 4 = 77.
    EXPECT_EQ (cellOf (deck->getKnob (GrainControlDeck::pitchSpread)), juce::Rectangle<int> (98, 77, 99, 12));
    EXPECT_EQ (cellOf (&deck->getDirectionBox()), juce::Rectangle<int> (200, 77, 129, 12));
    EXPECT_EQ (cellOf (&deck->getWindowBox()), juce::Rectangle<int> (332, 77, 160, 12));
    const auto seed = cellOf (&deck->getSeedSlider());
    EXPECT_EQ (seed.getRight(), 867) << "the last cell ends at the content's edge";

    // Controls sit under their strips: drop-downs 24 high centred in the 55 px below, FREEZE 20,
    // knobs square.
    EXPECT_EQ (deck->getDirectionBox().getBounds(), juce::Rectangle<int> (200, 89 + 15, 129, 24));
    EXPECT_EQ (deck->getFreezeButton().getHeight(), 20);
    const auto knob = deck->getKnob (GrainControlDeck::position)->getBounds();
    // The square's side is the 55 px left under the strip; it is centred on the 170 px cell, at x
    // = 5 + 85 - 27 = 63.
    EXPECT_EQ (knob, juce::Rectangle<int> (5 + 85 - 27, 18 + 27 - 27, 55, 55));

    // A deck too small for its rows keeps every size at 0 or above.
    deck->setSize (12, 10);

    for (const auto& cell : deck->getLabelCells())
    {
        EXPECT_GE (cell.labelArea.getWidth(), 0);
        EXPECT_GE (cell.control->getWidth(), 0);
        EXPECT_GE (cell.control->getHeight(), 0);
    }
}

TEST_F (DeckFixture, WithWriteArmedTheDiscreteControlsAndSeedWriteTheNotesLocks)
{
    deck->bindEditor (*this);
    NoteDnaInteractionService service (processor, &host);
    // Locks need both write mode and a selected note, which is why both are set before any input
    // is sent.
    service.toggleWrite();
    service.setSelectedNote (60);
    auto& model = processor.getNoteDnaAuthoring();
    const auto target = [] (const char* id) { return findNoteDnaTarget (id)->id; };

    auto& direction = deck->getDirectionBox();
    // Half a notch downwards moves the direction from choice 0 to choice 1, and the result is
    // looked up in note 60's locks.
    direction.mouseWheelMove (mouseEvent (direction, centreOf (direction), {}, centreOf (direction)), wheelNotch (-0.5f));
    EXPECT_EQ (model.getNoteTargetIndex (60, target ("OSC1_GRAIN_DIRECTION")), 1);

    click (deck->getFreezeButton());
    EXPECT_EQ (model.getNoteTargetIndex (60, target ("OSC1_GRAIN_FREEZE")), 1);

    auto& seed = deck->getSeedSlider();
    const auto at = centreOf (seed);
    seed.mouseDown (mouseEvent (seed, at, leftButton, at));
    // Screen y grows downwards, so -40 is an upward drag: 0.5 + 40 / 200 = 0.7. The tolerance of
    // 0.02 equals 4 px of travel. All three events carry the same press position, from which the
    // drag distance is measured.
    seed.mouseDrag (mouseEvent (seed, at + juce::Point<float> (0.0f, -40.0f), leftButton, at));
    seed.mouseUp (mouseEvent (seed, at + juce::Point<float> (0.0f, -40.0f), leftButton, at));
    EXPECT_NEAR (model.getNoteTargetValue (60, target ("OSC1_GRAIN_SEED")), 0.7f, 0.02f) << "40 of 200 px above 0.5";

    EXPECT_EQ (raw ("OSC1_GRAIN_DIRECTION"), 0.0f) << "the parameters stay put";
    EXPECT_EQ (raw ("OSC1_GRAIN_FREEZE"), 0.0f);
    EXPECT_EQ (raw ("OSC1_GRAIN_SEED"), 0.5f);
    // The caption follows the parameter, not the lock just written for the note.
    EXPECT_EQ (deck->getFreezeButton().getButtonText(), "OFF");
}

TEST_F (DeckFixture, PaintsItsBoxAndALabelOverEachControl)
{
    deck->bindEditor (*this);
    const auto image = renderComponent (*deck);
    const auto area = deck->getLabelCells().front().labelArea;

    // True when a pixel in the area is brighter than 0.35, a level meant to separate label text
    // from the dim box fill.
    const auto inked = [&] (juce::Rectangle<int> r) {
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.35f)
                    return true;
        return false;
    };

    EXPECT_TRUE (inked (area)) << "the POSITION label";
    // The content ends at y = 6 + 138 = 144, so this patch at 145 holds plain fill. It also proves
    // the threshold: if the fill counted as ink, the label check above would pass without any
    // text.
    EXPECT_FALSE (inked ({ 20, 145, 3, 2 })) << "below the controls: the box's dim fill";
}
} // namespace
