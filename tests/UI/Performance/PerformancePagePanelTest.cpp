/*
 * Drives a performance page directly with synthetic mouse, wheel and key events, and checks what
 * comes out at its callbacks, the processor's macro parameters and the render engine's settings.
 * The page has a size but no window, so painting goes into in-memory images and ticks are run by
 * hand where a test needs them. The fixture builds the events, finds overlay items by hit testing
 * and counts the callbacks. Within a test the steps build on each other, so their order matters;
 * between tests the fixture is rebuilt, but toggles kept in the settings file are not, and the key
 * test puts those back.
 */
#include "PerformancePageTestSupport.h"
#include "UI/Performance/PerformancePagePanel.h"

#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace orvane::performance;

/** A page of the editor's full size on a real processor, never put on a window. */
struct PerformancePageFixture : ::testing::Test
{
    CopperWrenAudioProcessor processor;
    // Declared after the processor it is built from, so it is constructed second and destroyed
    // first. Swapping the two would hand it a processor that does not exist yet.
    PerformancePagePanel page { processor, processor.getPresetManager() };
    // Raised by the callbacks set in SetUp. They start at zero for each test, as the fixture
    // object is new each time.
    int exits = 0, browses = 0, geneses = 0;

    // The size has to be there before a test body runs, because the item positions, knob centres
    // and the engine's view size all follow from it.
    void SetUp() override
    {
        page.setBounds (0, 0, 1340, 832);
        page.onExit = [this] { ++exits; };
        page.onBrowse = [this] { ++browses; };
        page.onGenesis = [this] { ++geneses; };
    }

    // Builds an event already in page coordinates, with the page as both the event component and
    // the originating one. pressedAt matters for drags and releases; a press leaves it at the
    // origin. The dragged flag stays false even for drags, so a handler under test has to judge
    // movement from the positions.
    juce::MouseEvent mouseAt (juce::Point<float> position, int modifiers = juce::ModifierKeys::leftButtonModifier,
                              juce::Point<float> pressedAt = {}) const
    {
        const auto now = juce::Time::getCurrentTime();
        // The event constructor wants non-const components, while this helper is const, hence the
        // casts.
        return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (modifiers), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 const_cast<PerformancePagePanel*> (&page), const_cast<PerformancePagePanel*> (&page), now, pressedAt, now, 1, false };
    }

    // Press and release may be at different points, which is how a click is abandoned. The release
    // carries no button flag and reports the press point as its mouse-down position.
    void click (juce::Point<float> press, juce::Point<float> release)
    {
        page.mouseDown (mouseAt (press));
        page.mouseUp (mouseAt (release, 0, press));
    }

    // Value initialisation leaves the horizontal delta at zero and the reversed, smooth and
    // inertial flags off, so a test varies the vertical delta and the modifiers alone.
    void wheel (juce::Point<float> at, float deltaY, int modifiers = 0)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        page.mouseWheelMove (mouseAt (at, modifiers), details);
    }

    // The index counts from zero and the parameter id from one, so macro (2) is MACRO3. The
    // pointer is dereferenced without a check, so the index must name an existing macro.
    juce::RangedAudioParameter& macro (int index)
    {
        return *processor.getValueTreeState().getParameter ("MACRO" + juce::String (index + 1));
    }

    // Passes on keyPressed's answer, true when the page consumed the key. Letters and digits need
    // the typed character as well; special keys such as Escape leave it zero.
    bool key (int code, juce::juce_wchar typed = 0) { return page.keyPressed (juce::KeyPress (code, {}, typed)); }

    /** The centre of an overlay item on this page. */
    juce::Point<float> centreOf (PerformanceOverlayHit hit) const
    {
        // Searches row by row on a 2 px grid, so the first match is the item's top left corner to
        // within a grid step. An item thinner than 2 px could slip through.
        for (int y = 0; y < page.getHeight(); y += 2)
            for (int x = 0; x < page.getWidth(); x += 2)
                if (page.hitTestOverlay ({ (float) x, (float) y }) == hit)
                {
                    // Walks right and down pixel by pixel until the item ends, then takes the
                    // middle: a first hit at x 100 that reaches 140 gives 120. This suits
                    // rectangular items.
                    auto right = x, bottom = y;
                    while (page.hitTestOverlay ({ (float) right + 1, (float) y }) == hit)
                        ++right;
                    while (page.hitTestOverlay ({ (float) x, (float) bottom + 1 }) == hit)
                        ++bottom;
                    return { (float) (x + right) / 2.0f, (float) (y + bottom) / 2.0f };
                }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller goes on with the origin.
        ADD_FAILURE() << "no item " << (int) hit;
        return {};
    }
};
} // namespace

TEST_F (PerformancePageFixture, HeaderItemsActOnlyWhenReleasedOverTheItemPressed)
{
    struct Case
    {
        // The items under the press and the release. overlayNone as the release stands for a point
        // on the page away from the items.
        PerformanceOverlayHit press, release;
        int exits, browses, geneses;
        bool settingsOpen;
    };

    const Case cases[] = {
        { overlayExit, overlayExit, 1, 0, 0, false },
        { overlayExit, overlayGenesis, 0, 0, 0, false },
        { overlayBrowse, overlayBrowse, 0, 1, 0, false },
        { overlayGenesis, overlayGenesis, 0, 0, 1, false },
        { overlayGenesis, overlayNone, 0, 0, 0, false },
        { overlaySettings, overlaySettings, 0, 0, 0, true },
        { overlayStar, overlayStar, 0, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        // Cleared for each row, so the expected counts are per click and not running totals.
        exits = browses = geneses = 0;
        // centreOf looks for the extent of an item, which overlayNone does not have, so a fixed
        // point below the header is used instead.
        const auto release = c.release == overlayNone ? juce::Point<float> (670.0f, 600.0f) : centreOf (c.release);
        click (centreOf (c.press), release);
        EXPECT_EQ (exits, c.exits) << c.press << " -> " << c.release;
        EXPECT_EQ (browses, c.browses) << c.press << " -> " << c.release;
        EXPECT_EQ (geneses, c.geneses) << c.press << " -> " << c.release;
        EXPECT_EQ (page.isSettingsMenuOpen(), c.settingsOpen) << c.press << " -> " << c.release;
        // A menu left open would carry over into the next row, which expects it closed.
        if (page.isSettingsMenuOpen())
            key (juce::KeyPress::escapeKey);
    }

    // Items stay where the header puts them as the page narrows.
    page.setSize (900, 600);
    // The probes are offset from the right edge and from the centre: 900 - 112 = 788 is on EXIT,
    // 900 - 40 = 860 is just off it, and 450 - 82 = 368 is on the browse item.
    EXPECT_EQ (page.hitTestOverlay ({ 900.0f - 112.0f, 31.0f }), overlayExit);
    EXPECT_EQ (page.hitTestOverlay ({ 900.0f - 40.0f, 31.0f }), overlayNone) << "right edges are outside";
    EXPECT_EQ (page.hitTestOverlay ({ 450.0f - 82.0f, 142.0f }), overlayBrowse);
}

TEST_F (PerformancePageFixture, KeysFollowTheTableWhileTheViewIsNotReady)
{
    // Escape closes the settings menu first, then leaves the page.
    click (centreOf (overlaySettings), centreOf (overlaySettings));
    // Fatal, because the two Escape presses below tell nothing apart unless the menu is really
    // open.
    ASSERT_TRUE (page.isSettingsMenuOpen());
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (page.isSettingsMenuOpen());
    EXPECT_EQ (exits, 0);
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (exits, 1);

    // Before the view is ready the number keys choose the quality tier, not a camera stage.
    ASSERT_FALSE (page.isViewReady());
    // Read before the loop so that each digit can be shown to leave the camera alone.
    const auto stage = page.getCameraStage();
    // The tier is the digit less one. The order makes each expected tier differ from the one
    // before it (0, 3, 1, 2), so from the second press on a dead key would fail.
    for (const auto& [typed, tier] : { std::pair { '1', 0 }, { '4', 3 }, { '2', 1 }, { '3', 2 } })
    {
        EXPECT_TRUE (key (typed, typed));
        EXPECT_EQ (page.getQualityTier(), tier) << (char) typed;
        EXPECT_EQ (page.getCameraStage(), stage);
    }

    // Bloom starts on, so one press turns it off. The next key is typed in upper case while the
    // rest are in lower case, so both cases are seen to reach the table.
    EXPECT_TRUE (key ('b', 'b'));
    EXPECT_FALSE (page.isBloomEnabled());
    EXPECT_TRUE (key ('I', 'I'));
    EXPECT_TRUE (page.isInspectorVisible());

    for (const auto typed : { 'o', 'l', 'n', 'f', 's', 'p', 'a' })
    {
        // auto takes a copy here, so before keeps the old values when the key changes the engine's
        // settings. The comparison below accepts a change in any of the seven fields and does not
        // tell which key moved which one.
        const auto before = page.getRenderEngine().getSettings();
        EXPECT_TRUE (key (typed, typed)) << typed;
        const auto after = page.getRenderEngine().getSettings();
        const auto changed = before.autoOrbit != after.autoOrbit || before.semanticSurface != after.semanticSurface
                             || before.noteRungs != after.noteRungs || before.depthOfField != after.depthOfField
                             || before.groundStage != after.groundStage || before.sharpSpecular != after.sharpSpecular
                             || before.atlasProof != after.atlasProof;
        EXPECT_TRUE (changed) << typed << " reaches the engine";
    }
    key ('o', 'o'); // the toggles stored in the settings file go back for the tests after this one
    key ('l', 'l');
    // The digit loop ended on tier 2 and the b key left bloom off, so both are set outright,
    // whatever their current state.
    page.setQualityTier (1);
    page.setBloomEnabled (true);

    EXPECT_TRUE (key ('g', 'g'));
    EXPECT_EQ (page.getRenderEngine().getSettings().style, 0);
    EXPECT_FALSE (key ('z', 'z')) << "an unlisted key is left to the editor";
}

// One page goes through ready, hidden, suspended and active again, so each block depends on the
// state the previous one left.
TEST_F (PerformancePageFixture, OffAWindowThePageShowsItsSoftwareCardAndStillPlaysUntilHidden)
{
    page.activatePage();
    EXPECT_TRUE (page.isInitialised());
    EXPECT_TRUE (page.isViewReady());
    EXPECT_TRUE (page.isTimerRunning());
    // 33 ms comes to about 30 ticks a second; the timer runs even though no OpenGL context is
    // attached.
    EXPECT_EQ (page.getTimerInterval(), 33);
    EXPECT_TRUE (page.isShowingFallbackCard());
    EXPECT_EQ (page.getFallbackReason(), "no OpenGL context");
    EXPECT_FALSE (page.getOpenGLContext().isAttached());
    EXPECT_TRUE (page.getRenderEngine().getSettings().active);

    // Ready view: the number keys now choose camera stages, and Right still changes the preset.
    const auto tier = page.getQualityTier();
    // In the key test above '2' chose tier 1; with the view ready it chooses stage 1 and the tier
    // must stay put.
    EXPECT_TRUE (key ('2', '2'));
    EXPECT_EQ (page.getCameraStage(), 1);
    EXPECT_EQ (page.getQualityTier(), tier);

    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    // No tick is run between the key and this check, so the title has to follow the preset change
    // at once.
    EXPECT_EQ (page.getPatchTitle(), processor.getPresetManager().getCurrentPresetName());

    // The card is painted over the 3D area with the page's chrome around it.
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        // The Graphics object is closed by its scope before any pixel is read back.
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
    }
    const auto card = PerformancePagePanel::fallbackCardBounds (page.getLocalBounds().toFloat()).toNearestInt();
    // Two probes at the same height, 12 px inside the card's left edge and 30 px outside it, so a
    // missing card would give equal pixels.
    const auto inside = image.getPixelAt (card.getX() + 12, card.getCentreY());
    const auto outside = image.getPixelAt (card.getX() - 30, card.getCentreY());
    EXPECT_NE (inside, outside) << "the glass card stands out of the ground";

    // Hidden: nothing runs until the next activation, which tries again.
    page.deactivatePage();
    EXPECT_FALSE (page.isTimerRunning());
    EXPECT_FALSE (page.isInitialised());
    EXPECT_FALSE (page.isViewReady());
    EXPECT_FALSE (page.getRenderEngine().getSettings().active);
    EXPECT_FALSE (page.getGenomeModel().isEnabled());

    // Suspending a page that is already hidden marks it suspended and dimmed without starting the
    // timer. The activation below must clear the suspension and start ticking again.
    page.suspendForOverlay();
    EXPECT_TRUE (page.isSuspended());
    EXPECT_TRUE (page.isDimmed());
    EXPECT_FALSE (page.isTimerRunning());

    page.activatePage();
    EXPECT_FALSE (page.isSuspended());
    EXPECT_TRUE (page.isTimerRunning());
}

TEST_F (PerformancePageFixture, TheEngineGetsThePageSizeAndTheWavetableOnlyWhenItChanged)
{
    auto& engine = page.getRenderEngine();
    // SetUp's size has already reached the engine although the page was never activated, and the
    // resize below arrives just as directly.
    EXPECT_EQ (engine.getSettings().viewWidth, 1340);
    EXPECT_EQ (engine.getSettings().viewHeight, 832);
    page.setSize (900, 600);
    EXPECT_EQ (engine.getSettings().viewWidth, 900);
    EXPECT_EQ (engine.getSettings().viewHeight, 600);

    // The processor's first oscillator holds a table: activation hands it over, and ticks and a
    // view reset with nothing changed hand nothing more.
    EXPECT_EQ (engine.getWavetableHandoverCount(), 0u);
    page.activatePage();
    EXPECT_EQ (engine.getWavetableHandoverCount(), 1u);
    EXPECT_TRUE (engine.isWavetableSnapshotPending());
    // Ticks are called by hand and the test does not return to the message loop in between, so the
    // page's own timer cannot add to the count.
    for (int i = 0; i < 3; ++i)
        page.timerCallback();
    page.resetPerformanceView();
    EXPECT_EQ (engine.getWavetableHandoverCount(), 1u);
    page.deactivatePage();
}

TEST_F (PerformancePageFixture, ASuspendedPagePaintsOnlyItsCard)
{
    page.suspendForOverlay();
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
    }
    // No chrome: the header's EXIT button and the title block are not drawn, so the pixels
    // there match the plain card's.
    juce::Image plain (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        // Draws the expected picture independently: background first, as it would cover the card,
        // then the card over the same bounds. Without the fill, the areas around the card would
        // stay transparent and could not match a painted page.
        juce::Graphics g (plain);
        g.fillAll (performanceColours::background);
        PerformancePagePanel::paintSuspendedCard (g, page.getLocalBounds().toFloat());
    }
    // 1340 - 76 = 1264 lies midway between the two offsets, 112 and 40, that the header test
    // probes at EXIT.
    for (const auto& p : { juce::Point<int> (1340 - 76, 48), juce::Point<int> (80, 50), juce::Point<int> (670, 100) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), plain.getPixelAt (p.x, p.y)) << p.toString();
}

//==============================================================================
namespace
{
/** Every host gesture of the macros, as "+MACROn" and "-MACROn". */
struct GestureRecorder : orvane::test::GestureRecorder
{
    explicit GestureRecorder (CopperWrenAudioProcessor& p) : orvane::test::GestureRecorder (p, "MACRO") {}
};
} // namespace

// Needs no fixture, since the geometry functions are static and take the page size as arguments.
TEST (PerformancePageMacroRails, GeometryFollowsThePageSize)
{
    struct Case
    {
        // The page size, then the expected knob size, the y of the first knob's centre, the step
        // between rows and the left column's distance from its edge. The right column mirrors that
        // distance.
        float width, height, size, firstY, step, leftX;
    };
    // Sizes are shares of the page held between limits. At a height of 832 the knob is 0.118 * 832
    // = 98.2 px; at 600 the share of 70.8 is raised to 92, and at 1200 the share of 141.6 is cut
    // to 120. The column does the same with the width: 0.078 * 2400 = 187.2 is cut to 142.
    for (const auto& c : { Case { 900, 600, 92, 246, 118, 108 }, Case { 1340, 832, 0.118f * 832, 0.305f * 832, 0.152f * 832, 108 },
                           Case { 1800, 1200, 120, 300, 146, 0.078f * 1800 }, Case { 2400, 1000, 118, 300, 146, 142 } })
    {
        EXPECT_FLOAT_EQ (PerformancePagePanel::macroKnobSize (c.height), c.size) << c.height;
        for (int i = 0; i < 8; ++i)
        {
            const auto centre = PerformancePagePanel::macroKnobCentre (i, c.width, c.height);
            // Knobs 0 to 3 fill the left column and 4 to 7 the right, so knob 5 is the second one
            // down on the right.
            EXPECT_FLOAT_EQ (centre.x, i <= 3 ? c.leftX : c.width - c.leftX) << i;
            EXPECT_NEAR (centre.y, c.firstY + (float) (i % 4) * c.step, 1.0e-3f) << i;
        }
    }
}

TEST_F (PerformancePageFixture, AKnobIsHitUpToItsReachAndDragsOverItsRange)
{
    page.setSize (900, 600);
    const auto centre = PerformancePagePanel::macroKnobCentre (5, 900, 600);
    // A 600 px high page has 92 px knobs, so the reach is 0.64 * 92 = 58.88 px from the centre,
    // well beyond the drawn radius of 46.
    const auto reach = 0.64f * 92.0f;
    EXPECT_EQ (page.macroIndexAt (centre.translated (-(reach - 0.01f), 0)), 5) << "the edge is inside";
    EXPECT_EQ (page.macroIndexAt (centre.translated (-(reach + 0.5f), 0)), -1);
    EXPECT_EQ (page.macroIndexAt ({ 450, 300 }), -1);

    struct Case
    {
        // The change is in the normalised value. Positive pixels mean an upward drag.
        int modifiers;
        float pixels, change;
    };
    // A plain drag covers the full range in 620 px. Shift and Alt both stretch that to 2200 px:
    // 220 / 2200 = 0.1 and -110 / 2200 = -0.05.
    for (const auto& c : { Case { 0, 220, 220.0f / 620.0f }, Case { juce::ModifierKeys::shiftModifier, 220, 0.1f },
                           Case { juce::ModifierKeys::altModifier, -110, -0.05f } })
    {
        // Starting each row from the middle leaves room both ways, so no row runs into the clamp.
        macro (5).setValueNotifyingHost (0.5f);
        const auto buttons = juce::ModifierKeys::leftButtonModifier | c.modifiers;
        page.mouseDown (mouseAt (centre, buttons));
        EXPECT_EQ (page.getDraggedMacro(), 5);
        // Screen y grows downwards, so the sign is flipped to make an upward drag raise the value.
        page.mouseDrag (mouseAt (centre.translated (0, -c.pixels), buttons, centre));
        EXPECT_NEAR (macro (5).getValue(), 0.5f + c.change, 1.0e-4f) << c.modifiers;
        EXPECT_NEAR (page.getMacroDisplayValue (5), 0.5f + c.change, 1.0e-4f);
        page.mouseUp (mouseAt (centre.translated (0, -c.pixels), 0, centre));
        EXPECT_EQ (page.getDraggedMacro(), -1);
        EXPECT_FALSE (page.isMacroHeld (5));
    }
}

TEST_F (PerformancePageFixture, EveryMacroGesturePairsItsBeginWithAnEnd)
{
    GestureRecorder host (processor);
    const auto w = (float) page.getWidth(), h = (float) page.getHeight();
    const auto knob = [&] (int i) { return PerformancePagePanel::macroKnobCentre (i, w, h); };

    // Drag, wheel and double-click: one gesture each.
    page.mouseDown (mouseAt (knob (0)));
    page.mouseDrag (mouseAt (knob (0).translated (0, -40), juce::ModifierKeys::leftButtonModifier, knob (0)));
    page.mouseUp (mouseAt (knob (0).translated (0, -40), 0, knob (0)));
    wheel (knob (1), 1.0f);
    // Moves the knob off its default so the reset can be seen. Setting a value opens no gesture,
    // so this adds nothing to the recorded events.
    macro (2).setValueNotifyingHost (0.9f);
    page.mouseDoubleClick (mouseAt (knob (2)));
    EXPECT_EQ (host.events, (std::vector<juce::String> { "+MACRO1", "-MACRO1", "+MACRO2", "-MACRO2", "+MACRO3", "-MACRO3" }));
    // One wheel unit is worth 0.085 of the range. The clamp covers a default that lies within that
    // distance of the top.
    EXPECT_NEAR (macro (1).getValue(), juce::jlimit (0.0f, 1.0f, macro (1).getDefaultValue() + 0.085f), 1.0e-4f);
    EXPECT_NEAR (macro (2).getValue(), macro (2).getDefaultValue(), 1.0e-4f) << "a double-click resets";

    // A wheel on another knob while one is held ends the held gesture first.
    host.events.clear();
    page.mouseDown (mouseAt (knob (4)));
    wheel (knob (6), -1.0f);
    // The order is the point here: -MACRO5 comes before +MACRO7, so two gestures are never open
    // together.
    EXPECT_EQ (host.events, (std::vector<juce::String> { "+MACRO5", "-MACRO5", "+MACRO7", "-MACRO7" }));

    // Hiding the page mid-drag ends the gesture.
    host.events.clear();
    page.mouseDown (mouseAt (knob (7)));
    page.mouseDrag (mouseAt (knob (7).translated (0, -10), juce::ModifierKeys::leftButtonModifier, knob (7)));
    page.deactivatePage();
    EXPECT_EQ (host.events, (std::vector<juce::String> { "+MACRO8", "-MACRO8" }));
    EXPECT_EQ (page.getDraggedMacro(), -1);

    // A wheel beyond the range is clamped at once.
    wheel (knob (3), 40.0f);
    // 40 units at 0.085 each would be 3.4 times the range. The shown value stops at 1 along with
    // the parameter, without a glide.
    EXPECT_FLOAT_EQ (macro (3).getValue(), 1.0f);
    EXPECT_FLOAT_EQ (page.getMacroDisplayValue (3), 1.0f);
}

TEST_F (PerformancePageFixture, KnobsGlideToHostChangesHoldWhileHeldAndJumpAfterAPresetLoad)
{
    macro (2).setValueNotifyingHost (0.0f);
    page.refreshMacroState();
    page.refreshMacroState();
    // The glide steps below are worked out from zero, so the shown value must have settled there
    // first.
    ASSERT_FLOAT_EQ (page.getMacroDisplayValue (2), 0.0f);

    macro (2).setValueNotifyingHost (1.0f);
    page.refreshMacroState();
    // Each tick closes 0.34 of the remaining gap: from 0 towards 1 it reaches 0.34, then 0.34 +
    // 0.66 * 0.34 = 0.5644.
    EXPECT_NEAR (page.getMacroDisplayValue (2), 0.34f, 1.0e-5f);
    page.refreshMacroState();
    EXPECT_NEAR (page.getMacroDisplayValue (2), 0.34f + 0.66f * 0.34f, 1.0e-5f);

    // Held: the host's move does not reach the knob until release.
    page.beginMacroGesture (4);
    page.setMacroValue (4, 0.3f);
    macro (4).setValueNotifyingHost (0.9f);
    page.refreshMacroState();
    EXPECT_FLOAT_EQ (page.getMacroDisplayValue (4), 0.3f);
    page.endMacroGesture (4);
    page.refreshMacroState();
    // Release does not write the held 0.3 back, so the parameter still has the host's 0.9. The gap
    // is 0.6 and the first tick takes the knob to 0.3 + 0.204 = 0.504.
    EXPECT_NEAR (page.getMacroDisplayValue (4), 0.3f + 0.6f * 0.34f, 1.0e-5f);

    // After a preset load the first tick jumps.
    macro (2).setValueNotifyingHost (0.25f);
    page.resetPerformanceView();
    // Knob 2 was still gliding towards 1, so an ordinary step would leave it far above 0.25.
    EXPECT_NEAR (page.getMacroDisplayValue (2), macro (2).getValue(), 1.0e-6f);
}

TEST_F (PerformancePageFixture, LabelsAndTitleFallBackToTheirDefaults)
{
    auto& state = processor.getValueTreeState().state;
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // A stored label is trimmed and upper-cased; an empty or blank one gives way to that knob's
    // default. The property name counts from one, so MACRO3_LABEL belongs to index 2.
    for (const auto& c : { Case { "", "ENERGY" }, Case { "   ", "ENERGY" }, Case { " pad ", "PAD" }, Case { "Lift", "LIFT" } })
    {
        state.setProperty ("MACRO3_LABEL", c.stored, nullptr);
        EXPECT_EQ (page.macroLabel (2), c.shown) << "'" << c.stored << "'";
    }
    state.removeProperty ("MACRO8_LABEL", nullptr);
    EXPECT_EQ (page.macroLabel (7), "OUTPUT");
    // Index 8 is past the last knob and gets a general label.
    EXPECT_EQ (page.macroLabel (8), "MACRO");

    // Titles treat blanks as missing too, but unlike labels they keep their case.
    EXPECT_EQ (PerformancePagePanel::patchTitleFor ("  "), "INIT PERFORMANCE");
    EXPECT_EQ (PerformancePagePanel::patchTitleFor (""), "INIT PERFORMANCE");
    EXPECT_EQ (PerformancePagePanel::patchTitleFor ("Glass Choir"), "Glass Choir");
}
