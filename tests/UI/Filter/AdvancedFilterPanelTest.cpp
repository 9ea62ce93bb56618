/*
 * Checks the filter page inside a real editor, together with the painting of its graph. Caption,
 * cell and tooltip tests call functions directly, while the page tests press and release at pixel
 * positions and then read the parameters or the hit target back. Data runs both ways: controls
 * write parameters, and parameter changes come back to the buttons through the message loop.
 * Rendering tests compare images taken before and after the first curves arrive. The last test
 * opens and closes the editor a hundred times to show that neither worker threads nor analyzer
 * capture outlast it.
 */
#include "UI/Filter/AdvancedFilterPanel.h"

#include "Support/BareProcessor.h"
#include "Support/MessagePump.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/RenderProbe.h"
#include "UI/Foundation/RepaintCounter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using orvane::test::leftButton;
using orvane::test::mouseEvent;
using Panel = AdvancedFilterPanel;
using Graph = AdvancedFilterGraph;
using namespace FilterPagePainters;

//==============================================================================
TEST (FilterPageTexts, CaptionsFollowTheTypeAndCharacter)
{
    struct Case
    {
        int type, character;
        const char *cutoff, *resonance, *drive, *character0, *option0, *option3;
        bool enabled;
    };

    // Types run from 0 to 12, so the rows for 13 and -1 lie outside the range and fall back to the
    // captions of type 0. Type 8 has no character and is the one disabled row. Type 9 changes its
    // resonance caption with the character.
    const Case cases[] = { { 0, 0, "CUTOFF", "RESONANCE", "DRIVE", "CHARACTER", "CLEAN", "HARD", true },
                           { 6, 0, "SHIFT", "Q", "DRIVE", "CHARACTER", "CLEAN", "HARD", true },
                           { 3, 0, "CUTOFF", "RESONANCE", "DRIVE", "CHARACTER", "CLASSIC", "TUBE", true },
                           { 7, 0, "FREQUENCY", "FEEDBACK", "POL / DIFF", "DAMPING", "18K", "0.6K", true },
                           { 8, 0, "CUTOFF", "MORPH", "DRIVE", "CHARACTER", "N/A", "", false },
                           { 9, 1, "SHIFT", "Q / MORPH", "DRIVE", "MODE", "STATIC", "SCREAMER", true },
                           { 9, 2, "SHIFT", "Q", "DRIVE", "MODE", "STATIC", "SCREAMER", true },
                           { 10, 0, "FREQUENCY", "FEEDBACK", "DRIVE", "STAGES", "2", "8", true },
                           { 11, 0, "CUTOFF", "RESONANCE", "DRIVE", "SHAPE", "LP", "BP", true },
                           { 12, 0, "CUTOFF", "RESONANCE", "DRIVE", "SLOPE", "6", "24", true },
                           { 13, 0, "CUTOFF", "RESONANCE", "DRIVE", "CHARACTER", "CLEAN", "HARD", true },
                           { -1, 0, "CUTOFF", "RESONANCE", "DRIVE", "CHARACTER", "CLEAN", "HARD", true } };

    for (const auto& c : cases)
    {
        const auto set = Panel::makeFilterCaptions (c.type, c.character);
        EXPECT_EQ (set.cutoffCaption, c.cutoff) << c.type;
        EXPECT_EQ (set.resonanceCaption, c.resonance) << c.type;
        EXPECT_EQ (set.driveCaption, c.drive) << c.type;
        EXPECT_EQ (set.characterCaption, c.character0) << c.type;
        EXPECT_EQ (set.characterOptions[0], c.option0) << c.type;
        EXPECT_EQ (set.characterOptions[3], c.option3) << c.type;
        EXPECT_EQ (set.characterEnabled, c.enabled) << c.type;
    }

    EXPECT_EQ (Panel::makeFilterCaptions (7, 0).characterOptions[1], "12K");
    EXPECT_EQ (Panel::makeFilterCaptions (7, 0).characterOptions[2], "6K");
}

TEST (FilterPageTexts, CharacterCellsShareTheRowWidth)
{
    // Collects the widths of the four cells, so the rounding of a whole row can be compared in one
    // go.
    const auto widths = [] (juce::Rectangle<int> row) {
        std::array<int, 4> w {};
        for (int i = 0; i < 4; ++i)
            w[(size_t) i] = characterCell (row, i).getWidth();
        return w;
    };

    // Each cell gets a quarter of the width rounded down, and the last one takes the rest as well:
    // 173 gives 43 with 1 left over, so 44, and 178 gives 44 with 2 left over, so 46.
    EXPECT_EQ (widths ({ 240, 512, 173, 30 }), (std::array<int, 4> { 43, 43, 43, 44 }));
    EXPECT_EQ (widths ({ 882, 512, 178, 30 }), (std::array<int, 4> { 44, 44, 44, 46 }));
    EXPECT_EQ (characterCell ({ 882, 512, 178, 30 }, 3).getX(), 882 + 132);
}

//==============================================================================
struct FilterPageFixture : orvane::test::EditorFixture
{
    // Both pointers lead into the open editor and dangle once it is closed. A test that resets the
    // editor has to use the references from a fresh open() instead.
    CopperWrenAudioProcessorEditor* shell = nullptr;
    Panel* page = nullptr;

    FilterPageFixture()
    {
        // The page is fetched only after it has been shown.
        shell = &open();
        shell->showFilterPage();
        page = shell->getFilterPage();
    }

    float plain (const char* id) { return processor.getValueTreeState().getRawParameterValue (id)->load(); }

    // Converts from the parameter's own units to the 0 to 1 range. The id must exist, as the
    // pointer is used unchecked.
    void set (const char* id, float plainValue)
    {
        auto* p = processor.getValueTreeState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    // The release carries the press point too, so a click may start on one control and end on
    // another, which the page has to tell apart.
    void click (juce::Point<int> down, juce::Point<int> up)
    {
        page->mouseDown (mouseEvent (*page, down.toFloat(), leftButton, down.toFloat()));
        page->mouseUp (mouseEvent (*page, up.toFloat(), leftButton, down.toFloat()));
    }

    void click (juce::Point<int> at) { click (at, at); }
};

TEST_F (FilterPageFixture, TheBalanceReadsAsTheRoutingMixesIt)
{
    struct Case
    {
        float balance;
        int mode;
        const char* text;
    };

    // The knob's value text goes through the page (it reads the routing), the readout's two
    // lines through the painter.
    EXPECT_EQ (balanceReadoutLines (0.3f, 0)[0], "A ONLY 70%");
    EXPECT_EQ (balanceReadoutLines (0.3f, 0)[1], "A->B 30%");
    EXPECT_EQ (balanceReadoutLines (0.3f, 1)[0], "A 70%");
    // At 0 the painter still writes out both percentages, unlike the value text below, which
    // shortens to "A ONLY".
    EXPECT_EQ (balanceReadoutLines (0.0f, 0)[0], "A ONLY 100%");
    EXPECT_EQ (balanceReadoutLines (0.0f, 0)[1], "A->B 0%");

    // Mode 0 is serial and mode 1 parallel. A balance of 0.004 rounds to 0% and is shortened just
    // like an exact 0, while a full 1.0 reads differently in each mode, since in serial B hears
    // what comes out of A.
    const Case cases[] = { { 0.3f, 0, "A ONLY 70%  A->B 30%" }, { 0.3f, 1, "A 70%  B 30%" }, { 0.0f, 0, "A ONLY" }, { 0.004f, 1, "A ONLY" }, { 1.0f, 0, "A->B" }, { 1.0f, 1, "B ONLY" } };

    for (const auto& c : cases)
    {
        // The text depends on the routing, so the mode has to be set before formatting.
        page->setRoutingMode (c.mode);
        EXPECT_EQ (page->formatBalanceText (c.balance), c.text) << c.balance << " " << c.mode;
    }
}

TEST_F (FilterPageFixture, TheEditorShowsTheGraphOnlyWithThePageAndWiresCloseAndOpenMatrix)
{
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (5, 45, 1060, 670));
    EXPECT_TRUE (page->graph.isGraphActive());
    EXPECT_EQ (page->graph.getBounds(), juce::Rectangle<int> (0, 56, 1060, 254));

    // Close (its target grown by 4 px) hides the page and the graph with it.
    EXPECT_EQ (page->hitTestControl ({ 1034, 14 }), Panel::closeTarget);
    // x 1063 lies beyond the page's own width of 1060, yet the grown target still accepts it.
    EXPECT_EQ (page->hitTestControl ({ 1063, 45 }), Panel::closeTarget);
    EXPECT_EQ (page->hitTestControl ({ 1033, 14 }), Panel::noTarget);
    click ({ 1040, 20 });
    EXPECT_FALSE (shell->isFilterPageShown());
    EXPECT_FALSE (page->graph.isGraphActive());

    // The page was closed by the click above and has to be shown again before its next button can
    // be pressed.
    shell->showFilterPage();
    click ({ 1000, 620 });
    EXPECT_EQ (shell->getCurrentPageIndex(), (int) CopperWrenAudioProcessorEditor::livingMatrixPage);
    EXPECT_FALSE (page->graph.isGraphActive());

    // The footer's sixteen orbs, 52 px apart from x 142.
    ASSERT_EQ (page->getSourceOrbs().size(), 16);
    // The first orb is 44 px wide from x 120, which puts its centre at 142. The sixteenth is
    // centred at 142 + 15 * 52 = 922.
    EXPECT_EQ (page->getSourceOrbs()[0]->getBounds(), juce::Rectangle<int> (120, 604, 44, 44));
    EXPECT_EQ (page->getSourceOrbs()[15]->getBounds().getCentreX(), 142 + 15 * 52);
}

TEST_F (FilterPageFixture, PaintedControlsActOnlyWhenReleasedWhereTheyWerePressed)
{
    // Character rows: filter A from x 240 to 412, filter B up to 1059.
    EXPECT_EQ (page->hitTestControl ({ 239, 520 }), Panel::noTarget);
    EXPECT_EQ (page->hitTestControl ({ 240, 520 }), Panel::characterAFirst);
    // x 412 is the last pixel of a row 173 px wide from 240. In the same way row B ends at x 1059
    // and y 541, and y 542 is already outside.
    EXPECT_EQ (page->hitTestControl ({ 412, 520 }), Panel::characterAFirst + 3);
    EXPECT_EQ (page->hitTestControl ({ 1059, 541 }), Panel::characterBFirst + 3);
    EXPECT_EQ (page->hitTestControl ({ 1059, 542 }), Panel::noTarget);

    // A press on the type box released on the link box does nothing.
    const auto linkBefore = plain ("FILTER_LINK");
    click ({ 200, 340 }, { 560, 378 });
    EXPECT_EQ (plain ("FILTER_LINK"), linkBefore);
    EXPECT_EQ (page->getPressedTarget(), Panel::noTarget);

    // The link box toggles on every completed click.
    for (auto expected : { 1.0f, 0.0f, 1.0f })
    {
        click ({ 560, 378 });
        EXPECT_EQ (plain ("FILTER_LINK"), expected);
    }

    // A character cell writes its index; the Morph row ("N/A") hits nothing.
    click ({ 330, 520 });
    EXPECT_EQ (plain ("FILTER1_CHARACTER"), 2.0f);
    set ("FILTER1_TYPE", 8.0f);
    EXPECT_EQ (page->hitTestControl ({ 330, 520 }), Panel::noTarget);
    // x 380 would be cell 3 for a type that has characters. With type 8 the parameter keeps its 2,
    // so the click wrote nothing.
    click ({ 380, 520 });
    EXPECT_EQ (plain ("FILTER1_CHARACTER"), 2.0f);

    // The type menu lists every type with the current one ticked; its answer writes the type.
    const auto menu = page->buildTypeMenu (false);
    EXPECT_EQ (menu.getNumItems(), 13);
    juce::PopupMenu::MenuItemIterator items (menu);
    int ticked = -1;
    // Counts the items in menu order, so the ticked position can be compared directly with the
    // zero-based type index.
    for (int i = 0; items.next(); ++i)
        if (items.getItem().isTicked)
            ticked = i;
    EXPECT_EQ (ticked, (int) plain ("FILTER2_TYPE"));
    page->selectFilterType (false, 7);
    EXPECT_EQ (plain ("FILTER2_TYPE"), 7.0f);
    // 13 is one past the last type. It is ignored, not clamped to 12, so the value stays at 7.
    page->selectFilterType (false, 13);
    EXPECT_EQ (plain ("FILTER2_TYPE"), 7.0f);
}

TEST_F (FilterPageFixture, RoutingButtonsWriteOnlyAChangeAndFollowTheParameter)
{
    auto* routing = processor.getValueTreeState().getParameter ("FILTER_ROUTING");
    int gestures = 0;

    // Counts gesture starts only. One start per write is enough to tell whether a button wrote the
    // parameter.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        int& count;
        explicit GestureCounter (int& c) : count (c) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { count += starting ? 1 : 0; }
    } counter { gestures };

    routing->addListener (&counter);
    orvane::test::RepaintCounter repaints (*page);

    // Discards the repaints counted so far, so the next take() reports only what the button
    // caused.
    repaints.take();
    // Runs the callback without the button's own click handling, so the toggle state checked below
    // has to come from the page.
    page->getSerialButton().onClick();
    EXPECT_EQ (gestures, 0); // already serial: nothing written, the routing card repainted once
    EXPECT_EQ (repaints.take(), 1);
    EXPECT_TRUE (page->getSerialButton().getToggleState());

    page->setRoutingMode (1);
    EXPECT_EQ (gestures, 1);
    EXPECT_EQ (page->getRoutingMode(), 1);
    EXPECT_TRUE (page->getParallelButton().getToggleState());

    // Automation reaches the buttons through the page's attachment.
    routing->setValueNotifyingHost (0.0f);
    // The result of the wait is not used, because the checks right after it fail if the button has
    // not followed.
    orvane::test::pumpMessagesUntil ([&] { return page->getSerialButton().getToggleState(); });
    EXPECT_TRUE (page->getSerialButton().getToggleState());
    EXPECT_FALSE (page->getParallelButton().getToggleState());
    // The counter is a local object and the parameter outlives it, so it must be taken off before
    // the test ends.
    routing->removeListener (&counter);
}

TEST_F (FilterPageFixture, AMissingOrWiderChoiceIsReadSafely)
{
    // A parameter state with only a three-way routing choice: index 2 reads as parallel and
    // the type boxes fall back to their texts.
    orvane::test::BareProcessor bare;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The default is index 2, one more than the two modes the page knows. Every other parameter
    // the page asks for is absent.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "FILTER_ROUTING", 1 }, "Routing",
                                                              juce::StringArray { "Serial", "Parallel", "Other" }, 2));
    juce::AudioProcessorValueTreeState state (bare, nullptr, "PARAMS_V2", std::move (layout));

    // Declared after the state so that the panel is destroyed before it.
    Panel sparse (*shell, state);

    EXPECT_EQ (sparse.getRoutingMode(), 1);
    EXPECT_EQ (sparse.getChoiceName ("FILTER1_TYPE", "LP24 LADDER"), "LP24 LADDER");
    // Writing to a parameter that does not exist has to do nothing. These two calls check only
    // that they return without crashing.
    sparse.setChoiceParameter ("FILTER1_TYPE", 3);
    sparse.selectFilterType (true, 1);
    EXPECT_EQ (sparse.buildTypeMenu (true).getNumItems(), 0);
    EXPECT_NO_THROW (orvane::test::renderComponent (sparse));
}

//==============================================================================
TEST_F (FilterPageFixture, TheGraphDrawsNoCurveOrNodeBeforeItsFirstCurves)
{
    auto& graph = page->graph;
    // The page's own graph is switched off, leaving the second graph as the only active one.
    graph.setGraphActive (false);
    auto other = std::make_unique<Graph> (processor, processor.getValueTreeState());
    other->setBounds (0, 0, 1060, 254);
    page->addAndMakeVisible (*other);

    // Rendered before activation, so this image holds the grid without curves or nodes and serves
    // as the baseline for the comparisons below.
    const auto before = orvane::test::renderComponent (*other);
    other->setGraphActive (true);

    // Ticked (with a short sleep between, so the workers answer) until its first curves arrive.
    const auto tick = [&] {
        other->timerCallback();
        return other->hasBaseTarget();
    };
    ASSERT_TRUE (orvane::test::pollUntil (tick, orvane::test::conditionLimitMs, 2)) << "the graph's first curves never arrived";
    const auto after = orvane::test::renderComponent (*other);
    const auto node = other->nodePosition (Graph::nodeA);
    // A spot away from curves and nodes should look the same in both images, give or take
    // rounding.
    EXPECT_LT (orvane::test::peakDifferenceNear (before, after, { 500.0f, 40.0f }, 0), 3) << "the grid stays";
    // The margin of 40 asks for a clearly coloured node, not just a slight tint.
    EXPECT_GT (orvane::test::peakChromaNear (after, node, 1), orvane::test::peakChromaNear (before, node, 1) + 40);
    EXPECT_GT (orvane::test::peakChromaNear (after, { 300.0f, other->yForResponseDb (0.0f) }, 1),
               orvane::test::peakChromaNear (before, { 300.0f, other->yForResponseDb (0.0f) }, 1));

    // The graph covers every pixel of its area opaquely, at either scale: the page leaves that
    // area out of its own painting.
    for (const float scale : { 1.0f, 2.0f })
    {
        // The canvas grows with the scale, to 2120 by 508 pixels at 2, so edges that fall between
        // pixels would show up as partial alpha.
        auto image = orvane::test::makeCanvas (juce::roundToInt (1060 * scale), juce::roundToInt (254 * scale));
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            other->paintEntireComponent (g, false);
        }
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Keeps the lowest alpha found, so a single pixel that is not fully covered fails the
        // check.
        int leastAlpha = 255;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                leastAlpha = std::min (leastAlpha, (int) pixels.getPixelColour (x, y).getAlpha());

        EXPECT_EQ (leastAlpha, 255) << "scale " << scale;
    }
}

TEST (FilterGraphPainting, HistoryFadesWithAgeAndTooltipsStayInsideThePlot)
{
    auto one = Graph::historyStroke (0, 1);
    EXPECT_NEAR (one.alpha, 0.086f, 1.0e-6f);
    EXPECT_NEAR (one.width, 0.84f, 1.0e-6f);
    // The oldest of four entries is the faintest and thinnest. A single entry counts as the newest
    // and gets the full 0.086.
    auto oldest = Graph::historyStroke (3, 4);
    EXPECT_NEAR (oldest.alpha, 0.012f, 1.0e-6f);
    EXPECT_NEAR (oldest.width, 0.52f, 1.0e-6f);

    orvane::test::BareProcessor bare;
    // This state has no parameters at all; placing a tooltip needs only the size of the graph.
    juce::AudioProcessorValueTreeState state (bare, nullptr, "PARAMS_V2", {});
    CopperWrenAudioProcessor processor;
    Graph graph (processor, state);
    graph.setBounds (0, 0, 1060, 254);

    // To the right of the node the box would end at 1000 + 13 + 132 = 1145, past the plot's edge
    // at 1035. It flips to the left and ends 13 px before the node, at 987.
    EXPECT_EQ (graph.tooltipBounds ({ 1000.0f, 120.0f }, false), juce::Rectangle<float> (855.0f, 105.0f, 132.0f, 30.0f));
    // The 44 px box centred on y 20 would start at -2, so it is moved down to 29, which is 3 px
    // inside the plot's top edge at 26.
    EXPECT_EQ (graph.tooltipBounds ({ 40.0f, 20.0f }, true).getTopLeft(), juce::Point<float> (53.0f, 29.0f));
    // Both directions are limited here: x 43 becomes 51, 3 px inside the left edge, and the bottom
    // is held at 227, 3 px above the lower edge.
    EXPECT_EQ (graph.tooltipBounds ({ 30.0f, 229.0f }, true), juce::Rectangle<float> (51.0f, 183.0f, 132.0f, 44.0f));
}

TEST (FilterGraphPainting, TooltipsNameTheLinkedSpreadOrOffset)
{
    CopperWrenAudioProcessor processor;
    auto& state = processor.getValueTreeState();
    // The graph gets no size and is not shown, since these texts come from the parameters alone.
    Graph graph (processor, state);
    const auto set = [&state] (const char* id, float plain) {
        auto* p = state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    set ("FILTER1_CUTOFF", 1000.0f);
    EXPECT_EQ (graph.tooltipValueText (Graph::nodeA), "CUTOFF  1 kHz");
    EXPECT_EQ (graph.tooltipCaption (Graph::nodeA), "RESONANCE");

    set ("FILTER_LINK", 1.0f);
    set ("FILTER1_TYPE", 0.0f);
    set ("FILTER2_TYPE", 2.0f);
    set ("FILTER2_CUTOFF", 632.46f);
    EXPECT_EQ (graph.tooltipValueText (Graph::nodeA), "MASTER  1 kHz");
    // The middle of the knob's log range is a spread of 2.5 octaves, which is 30 semitones.
    EXPECT_EQ (graph.tooltipValueText (Graph::nodeB), "SPREAD  30.0 st");
    EXPECT_EQ (graph.tooltipCaption (Graph::nodeB), "SHARED RESONANCE");

    set ("FILTER1_TYPE", 3.0f);
    // With type 3 in filter 1 the pair no longer forms a band. The same knob position now reads as
    // an offset, with 0 in the middle.
    EXPECT_EQ (graph.tooltipValueText (Graph::nodeB), "OFFSET  0.0 st");
    set ("FILTER2_CUTOFF", 2000.0f);
    // 2000 Hz lies two thirds along the log axis from 20 Hz to 20 kHz, a sixth above the middle,
    // and that sixth reads as 16 semitones.
    EXPECT_EQ (graph.tooltipValueText (Graph::nodeB), "OFFSET  +16.0 st");

    struct Case
    {
        int type, character;
        const char* caption;
    };

    // The link is still on, but the caption follows filter 2's own type and, for type 9, its
    // character.
    for (const auto& c : { Case { 7, 0, "FEEDBACK" }, Case { 10, 0, "FEEDBACK" }, Case { 8, 0, "MORPH" }, Case { 6, 0, "FORMANT Q" },
                           Case { 9, 0, "FORMANT Q" }, Case { 9, 1, "MORPH/Q" }, Case { 9, 2, "Q/TONE" }, Case { 9, 3, "SCREAM FREQ" } })
    {
        set ("FILTER2_TYPE", (float) c.type);
        set ("FILTER2_CHARACTER", (float) c.character);
        EXPECT_EQ (graph.tooltipCaption (Graph::nodeB), c.caption) << c.type;
    }
}

TEST (FilterGraphPainting, CurvePathsNeverOvershootASteepStep)
{
    // Eight points at 0 followed by eight at 30 make a single steep step, where a smooth curve
    // would tend to swing past both levels.
    std::array<float, 16> levels {};
    for (size_t i = 8; i < levels.size(); ++i)
        levels[i] = 30.0f;

    juce::Path path;
    // Leaves levels unchanged, so the y values in the path can be compared with 0 and 30 directly.
    const auto identity = [] (float v) { return v; };
    Graph::buildCurvePath (levels.data(), (int) levels.size(), path, { 48.0f, 26.0f, 300.0f, 200.0f }, 2.05f, identity);

    juce::Path::Iterator it (path);
    int points = 0;
    while (it.next())
    {
        EXPECT_GE (it.y1, 0.0f);
        EXPECT_LE (it.y1, 30.0f);
        ++points;
    }

    EXPECT_EQ (points, 1 + 15 * 6); // 20 px per segment: six sub-steps each
    EXPECT_EQ (path.getBounds().getX(), 48.0f);
    EXPECT_EQ (path.getBounds().getRight(), 348.0f);

    // A plot without width gives an empty path. The path still held the curve from above, so this
    // also shows that the old points are removed.
    Graph::buildCurvePath (levels.data(), (int) levels.size(), path, { 48.0f, 26.0f, 0.0f, 200.0f }, 2.05f, identity);
    EXPECT_TRUE (path.isEmpty());
}
} // namespace

namespace
{
/** Threads of this process whose name starts with the text (Linux keeps 15 characters). */
int countThreadsNamed (const juce::String& prefix)
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().startsWith (prefix.substring (0, 15)))
            ++count;

    return count;
}

TEST_F (FilterPageFixture, AHundredEditorsWithTheFilterPageShownLeaveNoWorkerBehind)
{
    const juce::String workerName ("ORVANE Filter Core Response");
    // The fixture's own editor is closed first, so that its worker is not part of the starting
    // count.
    editor.reset();
    const auto before = countThreadsNamed (workerName);
    processor.prepareToPlay (48000.0, 512);

    for (int round = 0; round < 100; ++round)
    {
        auto& e = open();
        e.showFilterPage();
        auto& graph = e.getFilterPage()->graph;
        const auto button = graph.getAnalyzerButtonArea().getCentre().toFloat();
        // Switches the analyzer on through its button, so each round closes the editor while
        // capture is running.
        graph.mouseDown (mouseEvent (graph, button, leftButton, button));
        graph.timerCallback();
        ASSERT_TRUE (processor.getFilterAnalyzer().isCaptureEnabled()) << round;
        editor.reset();
        // Closing the editor has to stop capture by itself, as the processor lives on into the
        // next round.
        ASSERT_FALSE (processor.getFilterAnalyzer().isCaptureEnabled()) << round;
    }

    // Counted without waiting, so the workers must have ended by the time the last editor is gone.
    EXPECT_EQ (countThreadsNamed (workerName), before);
}
} // namespace
