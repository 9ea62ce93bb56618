/*
 * Drives modulation destination orbs, the scrolling cards that hold them and the footer that holds
 * five cards, using made-up mouse events and direct timer calls instead of a real window. The
 * DestinationOrbs fixture supplies the drag host, a recorder for alerts and a card builder; Footer
 * extends it with a complete footer whose menus are captured and answered by hand. Route tests
 * read the result back from the processor's parameters, and drawing tests render components to
 * images and compare pixels. The alert presenter and the orbs' clock are reached through static
 * functions and shared between tests, so whoever replaces one puts it back.
 */
#include "UI/Modulation/DestinationOrbs.h"

#include "ModulationTestSupport.h"
#include "PressedMouseButton.h"
#include "UI/Foundation/ActivityHost.h"
#include "UI/Editor/MenuWalk.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Modulation/ModSlotState.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/ModulationFooter.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
struct DestinationOrbs : ProcessorWithEq
{
    DragHost host;
    std::vector<std::pair<juce::String, juce::String>> alerts;

    DestinationOrbs()
    {
        host.setSize (600, 400);
        // Alerts are recorded instead of shown, so a test can check both their number and their
        // text.
        ModulatableKnob::alertPresenter() = [this] (const juce::String& t, const juce::String& m) { alerts.emplace_back (t, m); };
    }

    // The presenter captured this fixture, so it is cleared before the fixture goes; otherwise a
    // later alert would call into a destroyed object.
    ~DestinationOrbs() override { ModulatableKnob::alertPresenter() = nullptr; }

    // The source component is null, so a target tested with this can decide only by the
    // description.
    juce::DragAndDropTarget::SourceDetails dragOf (const juce::var& description) { return { description, nullptr, { 10, 10 } }; }

    int usedSlots()
    {
        int used = 0;
        for (int slot = 0; slot < 32; ++slot)
            used += readModSlotState (parameters, slot).isFree ? 0 : 1;
        return used;
    }

    /** A card of the given size with n orbs, shown as far as a test can show it. */
    std::unique_ptr<OrbCluster> makeCard (int width, int height, int n)
    {
        auto card = std::make_unique<OrbCluster> (&processor, "CARD", juce::Colour (0xff00BFFF), 0);
        // Replaces the on-screen test with the card's own visibility, since no window is open. It
        // is set before setVisible below, which starts the card's timer. The raw pointer is held
        // by the card's own member and so lasts no longer than the card.
        card->isOnScreen = [c = card.get()] { return c->isVisible(); };
        for (int i = 0; i < n; ++i)
            card->addOrb (20 + i, "X" + juce::String (i), "Orb " + juce::String (i));
        card->setSize (width, height);
        card->setVisible (true);
        return card;
    }
};
} // namespace

TEST_F (DestinationOrbs, ASourceDropWritesACompleteRouteOrSaysWhyNot)
{
    DestOrbComponent orb (&processor, 8, "C1", "Cutoff 1", juce::Colour (0xffFF8800));
    host.addAndMakeVisible (orb);

    // Only whole numbers from 1 to 25 count as sources: 0 and 26 lie just outside, the string "3"
    // has the wrong type, and an orb's own description names a destination.
    const juce::var refused[] = { juce::var ("3"), juce::var (0), juce::var (26), juce::var (-1), orb.makeDragDescription(), juce::var() };
    for (const auto& description : refused)
        EXPECT_FALSE (orb.isInterestedInDragSource (dragOf (description))) << description.toString();
    EXPECT_TRUE (orb.isInterestedInDragSource (dragOf (1)));
    EXPECT_TRUE (orb.isInterestedInDragSource (dragOf (25)));

    orb.itemDragEnter (dragOf (1));
    EXPECT_TRUE (orb.isDragOver());
    orb.itemDropped (dragOf (1));
    EXPECT_FALSE (orb.isDragOver());
    const auto slot = readModSlotState (parameters, 0);
    EXPECT_TRUE (slot.isActive);
    EXPECT_EQ (slot.source, 1);
    EXPECT_EQ (slot.destination, 8);
    EXPECT_EQ (plain (0, "_DEPTH"), 0.0f) << "a new route starts at depth 0";
    EXPECT_EQ (slot.lane, -1);
    EXPECT_TRUE (alerts.empty());

    // A refused description dropped anyway writes nothing.
    const auto before = stateText();
    // itemDropped is called directly here, without the interest check that JUCE makes before a
    // real drop, so the orb has to reject the description itself.
    orb.itemDropped (dragOf ("7"));
    EXPECT_EQ (stateText(), before);

    // Every slot in use: the knob's alert, and nothing else changes.
    for (int s = 0; s < 32; ++s)
        if (readModSlotState (parameters, s).isFree)
            processor.setModulationRoute (2, 20, -1, {}, {});
    // Asserted, because with one slot still free the next drop would succeed and raise no alert.
    // The first drop took one slot and the loop filled the rest.
    ASSERT_EQ (usedSlots(), 32);
    const auto full = stateText();
    orb.itemDropped (dragOf (3));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].first, ModulatableKnob::failedTitle);
    EXPECT_EQ (alerts[0].second, ModulatableKnob::failedMessage);
    // Comparing the whole state text shows that the failed drop changed no slot, not merely that
    // it added none.
    EXPECT_EQ (stateText(), full);
}

TEST_F (DestinationOrbs, ADragPastThreePixelsCarriesTheDestination)
{
    DestOrbComponent orb (&processor, 8, "C1", "Cutoff 1", juce::Colour (0xffFF8800));
    orb.setBounds (10, 10, 40, 40);
    // The orb has to sit inside the host, because a drag is started through a parent that is a
    // drag container.
    host.addAndMakeVisible (orb);
    const auto start = centreOf (orb);
    // JUCE begins a drag only from a mouse source that has a button down, which made-up events
    // alone do not provide. The object stays alive for the rest of the test.
    PressedMouseButton pressed;

    orb.mouseDown (mouseEvent (orb, start, leftButton, start));
    // Exactly 3 px is not yet a drag. The next event is 4 px from the press in the other
    // direction, which shows that either axis can start one.
    orb.mouseDrag (mouseEvent (orb, start.translated (3.0f, 0.0f), leftButton, start));
    EXPECT_FALSE (host.isDragAndDropActive());
    EXPECT_FALSE (orb.hasDragStarted());

    orb.mouseDrag (mouseEvent (orb, start.translated (0.0f, 4.0f), leftButton, start));
    ASSERT_TRUE (host.isDragAndDropActive());
    EXPECT_TRUE (orb.hasDragStarted());
    EXPECT_EQ (orb.getVisualState(), DestOrbComponent::VisualState::dragging);

    const auto description = host.getCurrentDragDescription();
    auto* object = description.getDynamicObject();
    ASSERT_NE (object, nullptr);
    const auto& properties = object->getProperties();
    // The size is asserted before the properties are read by position, and it also fixes that
    // nothing else travels with the drag.
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0).toString(), "kind");
    EXPECT_EQ (properties.getValueAt (0), juce::var ("destination"));
    EXPECT_EQ (properties.getName (1).toString(), "destId");
    EXPECT_TRUE (properties.getValueAt (1).isInt());
    EXPECT_EQ ((int) properties.getValueAt (1), 8);

    orb.mouseUp (mouseEvent (orb, start, {}, start));
    EXPECT_FALSE (orb.hasDragStarted());
    EXPECT_EQ (orb.getVisualState(), DestOrbComponent::VisualState::idle);
}

TEST_F (DestinationOrbs, GlyphsByNameAndTheBreathingOfRoutes)
{
    struct Case
    {
        const char *label, *name;
        int kind;
    };

    // Each row ties a label and full name to a glyph number. Several names may share one: Chorus
    // Rate, Reverb Size and FM Amount all give 23.
    const Case cases[] = { { "A1", "Osc1 Warp", 0 },     { "R1", "Resonance 1", 2 }, { "AR", "Amp Release", 3 },
                           { "DF", "Delay Feedback", 4 }, { "AS", "Amp Sustain", 5 }, { "M1", "Macro 1", 6 },
                           { "TS", "Time Scale", 3 },     { "FM", "FM Amount", 23 },  { "CR", "Chorus Rate", 23 },
                           { "RS", "Reverb Size", 23 },   { "PT", "Global Pitch", 0 }, { "BL", "Filter Balance", 2 } };

    for (const auto& c : cases)
        EXPECT_EQ (DestOrbComponent::classifyGlyph (c.label, c.name), c.kind) << c.name;

    // The sphere breathes: slowly and dimly without routes, brightly with them.
    using State = DestOrbComponent::VisualState;
    // About 2.09 s, the time at which the sine peaks. Time 0 gives the middle of the breath,
    // quarter its top and -quarter its bottom.
    const auto quarter = juce::MathConstants<double>::halfPi / 0.75; // sin (0.75 s) = 1
    EXPECT_NEAR (DestOrbComponent::sphereLevel (0.0, 0, State::idle), 0.24f, 1.0e-6f);
    // The idle swing is 0.025 around 0.24.
    EXPECT_NEAR (DestOrbComponent::sphereLevel (quarter, 0, State::idle), 0.265f, 1.0e-5f);
    EXPECT_NEAR (DestOrbComponent::sphereLevel (quarter, 2, State::routed), 1.0f, 1.0e-6f) << "0.98 + 0.08, clamped";
    // The low side, 0.98 - 0.08, is not clamped and so shows the full swing that the upper limit
    // hides.
    EXPECT_NEAR (DestOrbComponent::sphereLevel (-quarter, 2, State::routed), 0.90f, 1.0e-5f);
    EXPECT_NEAR (DestOrbComponent::sphereLevel (-quarter, 1, State::dragging), 0.70f, 1.0e-5f);

    // States from the route count and the pointer; painting shows them.
    DestOrbComponent orb (&processor, 1, "PT", "Global Pitch", juce::Colour (0xff00BFFF));
    orb.setSize (40, 40);
    EXPECT_TRUE (orb.labelsVisible) << "an orb shows its short name unless the labels are hidden";
    orb.labelsVisible = false;
    CustomLookAndFeel lookAndFeel;
    orb.setLookAndFeel (&lookAndFeel);
    // Every orb reads this one clock. Holding it at 0 puts the breathing at its middle, so
    // differences between the pictures come from the orb's state and labels only.
    const auto realClock = DestOrbComponent::clock();
    DestOrbComponent::clock() = [] { return 0.0; };

    const auto idle = renderComponent (orb);
    EXPECT_EQ (orb.getVisualState(), State::idle);
    orb.mouseEnter (mouseEvent (orb, { 20, 20 }, {}, { 20, 20 }));
    const auto hovered = renderComponent (orb);
    EXPECT_EQ (orb.getVisualState(), State::hover);
    // The pointer is still over the orb here, so this also shows that having routes wins over
    // hovering.
    orb.routeCount = 2;
    const auto routed = renderComponent (orb);
    EXPECT_EQ (orb.getVisualState(), State::routed);
    orb.mouseExit (mouseEvent (orb, { 50, 50 }, {}, { 20, 20 }));
    orb.routeCount = 0;
    renderComponent (orb);
    EXPECT_EQ (orb.getVisualState(), State::idle);

    const juce::Point<float> ring (20.0f, 3.8f);
    EXPECT_GT (peakDifferenceNear (idle, hovered, ring, 1), 30) << "the outer ring brightens on hover";
    EXPECT_GT (peakDifferenceNear (hovered, routed, { 20.0f, 22.0f }, 4), 30) << "the routed sphere lights up";

    // The orb is idle again and the clock has not moved, so the only change from the first picture
    // is the label in place of the glyph.
    orb.labelsVisible = true;
    const auto labelled = renderComponent (orb);
    EXPECT_GT (peakDifferenceNear (idle, labelled, { 20.0f, 20.0f }, 6), 30) << "the label replaces the glyph";

    // Put back for later tests in the same process, whose orbs would otherwise stand still.
    DestOrbComponent::clock() = realClock;
    // lookAndFeel was declared after the orb and is destroyed first, so the orb has to let go of
    // it here.
    orb.setLookAndFeel (nullptr);
}

// An orb at rest, its short name shown, on its card in every skin and card colour: the name
// stands 3:1 on the sphere, and the light skin's spheres are pale, not dark patches on its cards.
TEST_F (DestinationOrbs, AnOrbsNameReadsOnItsSphereAndTheLightSkinsSpheresArePale)
{
    const auto realClock = DestOrbComponent::clock();
    DestOrbComponent::clock() = [] { return 0.0; };

    for (const auto& skin : getSkinCatalogue())
    {
        CustomLookAndFeel lookAndFeel;
        lookAndFeel.applySkin (skin);
        const auto& scheme = lookAndFeel.getColourScheme();
        const auto light = scheme.isLightScheme();
        // The background the orb is judged on: the skin's card fill in a light scheme, black in a
        // dark one.
        const auto card = light ? scheme.modulation.entries[OrbCluster::cardFillEntry] : juce::Colours::black;

        for (const auto argb : { 0xff00BFFFu, 0xffFF8800u, 0xffAA00FFu, 0xff3399FFu, 0xffFF00AAu })
        {
            SCOPED_TRACE (skin.id + " " + juce::Colour (argb).toDisplayString (false));
            DestOrbComponent orb (&processor, 1, "PT", "Global Pitch", juce::Colour (argb));
            orb.setLookAndFeel (&lookAndFeel);
            orb.setSize (40, 40);
            const auto image = renderComponent (orb, card);
            orb.setLookAndFeel (nullptr);

            const auto ground = image.getPixelAt (20, 11); // the sphere above the name
            // A contrast ratio is never below 1, so this is the neutral start. The best pixel
            // counts because the smoothed edges of thin letters blend with the sphere and would
            // pull an average down.
            auto best = 1.0;
            int dark = 0;

            for (int y = 14; y <= 26; ++y)
                for (int x = 12; x <= 28; ++x)
                    best = std::max (best, contrastRatioOver (image.getPixelAt (x, y), ground));

            // Counts dark pixels in a 25 x 25 square about the orb's centre. The light-skin limit
            // is 625 / 8 = 78 of them, enough for the strokes of a name but not for a dark sphere.
            for (int y = 8; y <= 32; ++y)
                for (int x = 8; x <= 32; ++x)
                    dark += image.getPixelAt (x, y).getPerceivedBrightness() < 0.35f ? 1 : 0;

            EXPECT_GE (best, 3.0) << "the name on its sphere";

            if (light)
            {
                EXPECT_LT (dark, 25 * 25 / 8) << "dark pixels: only the name's strokes";
            }
        }
    }

    DestOrbComponent::clock() = realClock;
}

TEST_F (DestinationOrbs, CardsLayOutScrollGlideAndZoom)
{
    // Columns per width and zoom.
    auto card = makeCard (150, 200, 12);
    EXPECT_EQ (card->getColumnCount(), 3);
    // With Ctrl held the wheel zooms instead of scrolling, 0.2 a notch: three notches give 1.0 +
    // 0.6 = 1.6, where the 150 px card has room for only one column.
    card->mouseWheelMove (mouseEvent (*card, {}, juce::ModifierKeys::ctrlModifier, {}), wheelNotch (3.0f));
    EXPECT_FLOAT_EQ (card->getZoom(), 1.6f);
    EXPECT_EQ (card->getColumnCount(), 1);
    card->mouseWheelMove (mouseEvent (*card, {}, juce::ModifierKeys::ctrlModifier, {}), wheelNotch (1.0f));
    EXPECT_FLOAT_EQ (card->getZoom(), 1.6f) << "the upper limit";
    // Ten notches down would give 1.6 - 2.0, so the result is held at 0.8.
    card->mouseWheelMove (mouseEvent (*card, {}, juce::ModifierKeys::ctrlModifier, {}), wheelNotch (-10.0f));
    EXPECT_FLOAT_EQ (card->getZoom(), 0.8f) << "the lower limit";
    // Back to zoom 1, which the pixel positions below depend on.
    card->mouseWheelMove (mouseEvent (*card, {}, juce::ModifierKeys::ctrlModifier, {}), wheelNotch (1.0f));
    EXPECT_FLOAT_EQ (card->getZoom(), 1.0f);

    // 12 orbs in 3 columns: 4 rows of 46 px; 4 x 46 + 6 - (200 - 24) = 14 px to scroll.
    EXPECT_FLOAT_EQ (card->getMaxScroll(), 14.0f);
    const auto& orbs = card->getOrbs();
    // The 24 px title strip plus a 6 px margin.
    EXPECT_EQ (orbs[0]->getY(), 30);
    // Three cells of 46 px less the last gap are 132 px wide, so centring in 150 px leaves 9 px on
    // the left.
    EXPECT_EQ (orbs[0]->getX(), (150 - (3 * 46 - 6)) / 2);
    EXPECT_EQ (orbs[4]->getX() - orbs[3]->getX(), 46);
    EXPECT_EQ (orbs[0]->getWidth(), 40);
    // The tolerance is one step of 255, because a component keeps its alpha in a byte. The sum is
    // 0.6 + 0.4 * 6 / 20 = 0.72.
    EXPECT_NEAR (orbs[0]->getAlpha(), 0.72f, 1.0f / 255.0f) << "the first row fades: 0.6 + 0.4 (30 - 24) / 20";
    // The second row starts at 30 + 46 = 76, well past the 20 px fade, so it is fully opaque.
    EXPECT_FLOAT_EQ (orbs[3]->getAlpha(), 1.0f);

    // The wheel scrolls 150 px a notch, clamped; the first row at 20 keeps alpha 0.6 and shows.
    card->mouseWheelMove (mouseEvent (*card, {}, {}, {}), wheelNotch (-1.0f));
    // One notch would scroll 150 px, but only 14 px are left to scroll.
    EXPECT_FLOAT_EQ (card->getScrollOffset(), 14.0f);
    card->mouseWheelMove (mouseEvent (*card, {}, {}, {}), wheelNotch (1.0f));
    EXPECT_FLOAT_EQ (card->getScrollOffset(), 0.0f);
    card->setScrollOffset (10.0f);
    EXPECT_EQ (orbs[0]->getY(), 20);
    // At y = 20 the fade formula would give 0.52, so this is its lower limit at work.
    EXPECT_NEAR (orbs[0]->getAlpha(), 0.6f, 1.0f / 255.0f);
    EXPECT_TRUE (orbs[0]->isVisible());

    // Orbs above 24 - 20 px hide.
    auto tall = makeCard (150, 120, 21);
    tall->setScrollOffset (27.0f);
    // The first row moves from 30 to 30 - 27 = 3, just above the limit of 4 where orbs are hidden.
    EXPECT_EQ (tall->getOrbs()[0]->getY(), 3);
    EXPECT_FALSE (tall->getOrbs()[0]->isVisible());
    // Back to the top, so the offsets in the drag below count from 0.
    tall->setScrollOffset (0.0f);

    // A drag sets the velocity; the timer glides and decays it by 0.92 a tick.
    tall->setVisible (true);
    const juce::Point<float> from (70.0f, 100.0f);
    tall->mouseDown (mouseEvent (*tall, from, leftButton, from));
    tall->mouseDrag (mouseEvent (*tall, from.translated (0.0f, -20.0f), leftButton, from));
    EXPECT_FLOAT_EQ (tall->getScrollOffset(), 20.0f);
    // The velocity follows the pointer, so dragging up is negative while the offset grows.
    EXPECT_FLOAT_EQ (tall->getScrollVelocity(), -20.0f);
    tall->mouseUp (mouseEvent (*tall, from.translated (0.0f, -20.0f), {}, from));
    tall->timerCallback();
    // A tick moves first and decays afterwards: 20 + 20 = 40, and only then does the velocity
    // become -20 * 0.92 = -18.4.
    EXPECT_FLOAT_EQ (tall->getScrollOffset(), 40.0f);
    EXPECT_FLOAT_EQ (tall->getScrollVelocity(), -18.4f);
    tall->timerCallback();
    EXPECT_FLOAT_EQ (tall->getScrollOffset(), 58.4f);
    EXPECT_NEAR (tall->getScrollVelocity(), -16.928f, 1.0e-4f);
    for (int i = 0; i < 200; ++i)
        tall->timerCallback();
    // Left alone, the glide would approach 20 + 20 / 0.08 = 270 px. Seven rows allow 7 * 46 + 6 -
    // 96 = 232, so the end is reached and the offset held there.
    EXPECT_FLOAT_EQ (tall->getScrollOffset(), tall->getMaxScroll()) << "stops at the end";
    // Decay alone would leave a tiny remainder after these ticks, so an exact 0 means the card
    // ends the glide itself.
    EXPECT_EQ (tall->getScrollVelocity(), 0.0f);
}

TEST_F (DestinationOrbs, CardsAnimateOnlyOnScreenAndShowAThumbOnlyWhenScrollable)
{
    auto card = makeCard (150, 200, 3);
    EXPECT_TRUE (card->isTimerRunning());
    card->setVisible (false);
    EXPECT_FALSE (card->isTimerRunning());
    card->setVisible (true);
    EXPECT_TRUE (card->isTimerRunning());
    // Only the answer changes, not the card's own visibility, so no visibility callback fires and
    // the card finds out when it next ticks.
    card->isOnScreen = [] { return false; };
    card->timerCallback();
    EXPECT_FALSE (card->isTimerRunning()) << "a page hidden above the card stops it at its next tick";

    CustomLookAndFeel lookAndFeel;
    card->setLookAndFeel (&lookAndFeel);
    // Pixels of the thumb's column in the thumb's colour: white at 0x1A over the card's fill.
    const auto fill = lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId).darker (0.7f);
    const auto thumb = fill.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    // Reads one column, 4 px from the right edge, from just below the title strip to near the
    // bottom. A colour distance of up to 4 allows for rounding in the blend.
    const auto thumbColumn = [&] (OrbCluster& c) {
        const auto image = renderComponent (c, juce::Colours::black);
        int n = 0;
        for (int y = 28; y < c.getHeight() - 4; ++y)
            n += colourDistance (image.getPixelAt (c.getWidth() - 4, y), thumb) <= 4 ? 1 : 0;
        return n;
    };

    // Three orbs make a single row: 46 + 6 - 176 is negative, so there is nothing to scroll.
    EXPECT_EQ (card->getMaxScroll(), 0.0f);
    EXPECT_EQ (thumbColumn (*card), 0);
    auto scrolling = makeCard (150, 120, 21);
    scrolling->setLookAndFeel (&lookAndFeel);
    EXPECT_GT (scrolling->getMaxScroll(), 0.0f);
    EXPECT_GT (thumbColumn (*scrolling), 20);
    // card was declared before lookAndFeel and outlives it, so it has to be detached first.
    card->setLookAndFeel (nullptr);
    scrolling->setLookAndFeel (nullptr);
}

//==============================================================================
namespace
{
// Builds a complete footer on the same processor. Menus it launches go to captured, where a test
// reads the items and calls the answer itself.
struct Footer : DestinationOrbs
{
    ModulationFooter footer { &processor };
    CapturedMenu captured;

    Footer()
    {
        footer.launchMenu = [this] (juce::PopupMenu m, std::function<void (int)> answer) { captured.take (std::move (m), std::move (answer)); };
        // These cards come from the footer and not from makeCard, so each needs the same
        // stand-alone on-screen test.
        for (auto* card : footer.getClusters())
            card->isOnScreen = [card] { return card->isVisible(); };
    }
};
} // namespace

TEST_F (Footer, FiveCardsOfSixtySixOrbsSideBySide)
{
    const auto& cards = footer.getClusters();
    // Asserted because the loops below index the cards and the parallel tables up to 5.
    ASSERT_EQ (cards.size(), 5);

    const char* titles[] = { "OSCILLATOR", "FILTER", "SHAPE / MIX", "SPACE", "MOD FX" };
    const int counts[] = { 21, 9, 16, 5, 15 };
    const juce::uint32 colours[] = { 0xff00BFFF, 0xffFF8800, 0xffAA00FF, 0xff3399FF, 0xffFF00AA };
    const int motifs[] = { 0, 1, 3, 2, 3 };
    int total = 0;

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (cards[i]->getTitle(), titles[i]);
        EXPECT_EQ (cards[i]->getOrbs().size(), counts[i]);
        EXPECT_EQ (cards[i]->getColour(), juce::Colour (colours[i]));
        EXPECT_EQ (cards[i]->getMotifStyle(), motifs[i]);
        total += cards[i]->getOrbs().size();
    }

    EXPECT_EQ (total, 66);

    struct Orb
    {
        int card, index, id;
        const char *label, *name;
    };

    // Samples taken from all five cards, including the first orb of one card and the last of
    // others, so an orb inserted or moved in a list shifts an index or id that is checked here.
    const Orb samples[] = { { 0, 0, 1, "PT", "Global Pitch" },     { 0, 20, 26, "S2", "Osc2 Uni Spread" }, { 1, 4, 73, "P1", "Phase Filter1 Sweep" },
                            { 2, 15, 119, "M8", "Macro 8" },        { 3, 3, 65, "RS", "Reverb Size" },      { 4, 6, 75, "TS", "Time Scale" },
                            { 4, 14, 96, "FR", "Filter Release" } };

    for (const auto& s : samples)
    {
        const auto* orb = cards[s.card]->getOrbs()[s.index];
        EXPECT_EQ (orb->getDestinationId(), s.id);
        EXPECT_EQ (orb->getShortLabel(), s.label);
        EXPECT_EQ (orb->getFullName(), s.name);
        EXPECT_EQ (orb->getColour(), cards[s.card]->getColour());
        // The lookup by id has to return the very orb that the card holds.
        EXPECT_EQ (footer.findOrb (s.id), orb);
    }

    struct Layout
    {
        int width;
        std::array<int, 5> x;
        int cardWidth;
    };

    // The margins are 12 px and the four gaps 8 px, and the rest is split five ways and rounded
    // down: (1000 - 24 - 32) / 5 = 188, so cards step by 196. At width 60 only 4 px remain, so the
    // cards get width 0 and still step by 8.
    const Layout layouts[] = { { 1000, { 12, 208, 404, 600, 796 }, 188 }, { 1200, { 12, 248, 484, 720, 956 }, 228 }, { 60, { 12, 20, 28, 36, 44 }, 0 } };

    for (const auto& l : layouts)
    {
        footer.setSize (l.width, 200);

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (cards[i]->getBounds(), juce::Rectangle<int> (l.x[(size_t) i], 12, l.cardWidth, 176)) << l.width << " card " << i;
    }
}

TEST_F (Footer, TheHoveredOrbsNameShowsAboveIt)
{
    footer.setSize (1000, 200);
    EXPECT_EQ (footer.findHoveredOrb(), nullptr);

    auto* orb = footer.findOrb (21); // Osc1 Level, in the card's second row
    ASSERT_NE (orb, nullptr);
    orb->mouseEnter (mouseEvent (*orb, { 5, 5 }, {}, { 5, 5 }));
    EXPECT_EQ (footer.findHoveredOrb(), orb);

    const auto box = footer.getHoverLabelBounds (*orb);
    const auto font = EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f);
    const auto width = (int) std::ceil (font.getStringWidthFloat ("Osc1 Level")) + 14;
    const auto* card = orb->getParentComponent();
    // The expected box is in the footer's coordinates: centred on the orb, 20 px high and ending 2
    // px above the orb's top. The added 14 px of width leave 7 px on each side of the text.
    EXPECT_EQ (box, juce::Rectangle<int> (card->getX() + orb->getX() + orb->getWidth() / 2 - width / 2, card->getY() + orb->getY() - 22, width, 20));

    auto image = makeCanvas (1000, 200, juce::Colours::white);
    {
        juce::Graphics g (image);
        // Only the overlay is painted, on white, so the cards underneath cannot make the sampled
        // pixel dark. That pixel is 2 px inside the left edge, clear of the text.
        footer.paintOverChildren (g);
    }
    EXPECT_LT (image.getPixelAt (box.getX() + 2, box.getCentreY()).getBrightness(), 0.2f) << "the dark box";

    orb->mouseExit (mouseEvent (*orb, { 50, 50 }, {}, { 5, 5 }));
    EXPECT_EQ (footer.findHoveredOrb(), nullptr);
}

TEST_F (Footer, TheLabelsMenuSwitchesEveryOrb)
{
    // The flag is held by the footer, each card and each orb, and all of them have to agree; a
    // switch that missed one level would fail here.
    const auto allLabelled = [this] (bool on) {
        for (auto* card : footer.getClusters())
        {
            if (card->labelsVisible != on)
                return false;

            for (auto* orb : card->getOrbs())
                if (orb->labelsVisible != on)
                    return false;
        }

        return footer.areLabelsVisible() == on;
    };

    EXPECT_TRUE (allLabelled (true)) << "the orbs show their short names from the start";
    footer.mouseDown (mouseEvent (footer, { 5, 5 }, rightButton, { 5, 5 }));
    ASSERT_EQ (captured.opened, 1);
    EXPECT_EQ (describeMenu (captured.menu), juce::StringArray ({ "Hide destination labels *" }));
    captured.choose (1);
    EXPECT_TRUE (allLabelled (false));

    // From a card: the same menu, now offering to show them.
    auto* card = footer.getClusters()[2];
    // A right click on a card reaches the same capture, so the footer's launcher also serves
    // clicks on its cards.
    card->mouseDown (mouseEvent (*card, { 5, 5 }, rightButton, { 5, 5 }));
    ASSERT_EQ (captured.opened, 2);
    EXPECT_EQ (describeMenu (captured.menu), juce::StringArray ({ "Show destination labels" }));
    captured.choose (1);
    EXPECT_TRUE (allLabelled (true));

    footer.mouseDown (mouseEvent (footer, { 5, 5 }, rightButton, { 5, 5 }));
    // JUCE reports a dismissed menu as 0, so item ids start at 1 and this answer must change
    // nothing.
    captured.choose (0);
    EXPECT_TRUE (allLabelled (true)) << "dismissed";

    // A left click opens nothing.
    footer.mouseDown (mouseEvent (footer, { 5, 5 }, leftButton, { 5, 5 }));
    // Still the three menus that the right clicks opened.
    EXPECT_EQ (captured.opened, 3);
}

// Owns the footer through a pointer so that it can be destroyed while its menu is still open. A
// popup's answer arrives asynchronously and can come after its owner has gone.
TEST (FooterMenu, AnAnswerAfterTheFooterWentRunsNothing)
{
    CopperWrenAudioProcessor processor;
    CapturedMenu captured;
    auto footer = std::make_unique<ModulationFooter> (&processor);
    footer->launchMenu = [&] (juce::PopupMenu m, std::function<void (int)> answer) { captured.take (std::move (m), std::move (answer)); };
    footer->showLabelsMenu (*footer);
    footer.reset();
    captured.choose (1); // must not touch the destroyed footer
    SUCCEED();
}

TEST_F (Footer, ItsCardsAnimateOnlyWhileThePageShows)
{
    juce::Component window, page;
    window.setVisible (true);
    window.addAndMakeVisible (page);

    // Without a screen, "on screen" is every component visible up to the window.
    for (auto* card : footer.getClusters())
        card->isOnScreen = [card, &window] {
            // Walks from the card up through its parents. Every component on the way, the window
            // included, has to be visible, and a chain that ends before reaching the window counts
            // as off screen.
            for (const juce::Component* c = card; c != nullptr; c = c->getParentComponent())
            {
                if (! c->isVisible())
                    return false;

                if (c == &window)
                    return true;
            }

            return false;
        };

    const auto running = [this] {
        int n = 0;
        for (auto* card : footer.getClusters())
            n += card->isTimerRunning() ? 1 : 0;
        return n;
    };

    footer.setVisible (true);
    EXPECT_EQ (running(), 0) << "not on a page yet";
    // The footer was already made visible, so joining the page is the only change, and that alone
    // has to start the timers.
    page.addChildComponent (footer);
    EXPECT_EQ (running(), 5);

    // None of the cards changes its own visibility and no tick is run, so the timers have to stop
    // in response to the change further up.
    page.setVisible (false);
    EXPECT_EQ (running(), 0) << "the page above the footer was hidden";
    page.setVisible (true);
    EXPECT_EQ (running(), 5);

    // Here everything stays visible and only the link to the window is cut.
    window.removeChildComponent (&page);
    EXPECT_EQ (running(), 0);
    window.addChildComponent (page);
    EXPECT_EQ (running(), 5);
    // The footer belongs to the fixture and outlives the local page, so it is taken out before the
    // page is destroyed.
    page.removeChildComponent (&footer);
}

// A card at rest, nothing gliding, stops its timer until an input.
TEST_F (DestinationOrbs, ACardAtRestStopsItsTimerUntilAnInput)
{
    ActivityHost editor;
    editor.setSize (600, 400);
    auto card = makeCard (300, 120, 12);
    // The card needs to be inside the host, whose clock and input record decide when it may rest.
    editor.addAndMakeVisible (*card);
    card->setVisible (true);
    ASSERT_TRUE (card->isTimerRunning());

    // Moves the host's clock one second past the resting limit instead of waiting for it.
    editor.now += EditorActivity::ornamentRestSeconds + 1.0;
    card->timerCallback();
    EXPECT_FALSE (card->isTimerRunning());

    // The input restarts the timer directly: a stopped card gets no tick in which it could notice
    // by itself.
    editor.activity.noteInput();
    EXPECT_TRUE (card->isTimerRunning());
    // Checks that the timer comes back at its normal interval, not merely that it is running.
    EXPECT_EQ (card->getTimerInterval(), OrbCluster::timerIntervalMs);
    editor.removeChildComponent (card.get());
}
