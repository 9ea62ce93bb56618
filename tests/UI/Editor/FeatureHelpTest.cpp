/*
 * Tests the in-app help in three layers: the fixed list of help records, the callout that shows
 * one record beside an anchor, and the marks in the editor that open it. The record tests compare
 * the list with literals written here. The callout tests show it in a bare parent and mostly call
 * its handlers directly, passing fade times by hand; the message loop is pumped only where a timer
 * or a deferred step is the subject. The editor tests open a whole editor and follow a click on a
 * mark to the callout and its manual link.
 */
#include "EditorTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Editor/FeatureHelpCallout.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/MouseEvents.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvane::help;

namespace
{
//==============================================================================
struct RecordCase
{
    const char* id;
    const char* title;
    const char* subtitle;
    std::vector<std::pair<const char*, const char*>> sections;  // key, tab label
    // Bullets on the overview tab; those of the sections are counted separately below.
    int bullets;
    // Runs parallel to sections, one count for each; 0 stands for a section that has text but no
    // bullets.
    std::vector<int> sectionBullets;
};

// Row order is part of the check, since row i is compared with record i. A record that is added,
// moved or retitled needs the same change here.
const std::vector<RecordCase> recordTable {
    { "help.synth", "SYNTH", "Build and route the playable voice", { { "engines", "Engines" }, { "unison", "Unison" }, { "delta", "Delta" } }, 4, { 4, 6, 4 } },
    { "help.prism_core", "PRISM CORE", "Transform one oscillator in three different ways", { { "warp", "Warp" }, { "mutate", "Mutate" }, { "dna_flux", "DNA Flux" } }, 4, { 3, 3, 3 } },
    { "help.lfo", "LFO", "Eight repeating modulation sources", {}, 4, {} },
    { "help.filter_core", "FILTER CORE", "Route the voice through two filter stages", { { "dual_filters", "Dual Filters" }, { "routing_graph", "Routing + Graph" }, { "character_modulation", "Character + Mod" } }, 5, { 0, 0, 0 } },
    { "help.forge", "ORVANE FORGE", "Build and blend wavetable material", { { "parent_dna", "Parent DNA" }, { "incubator", "Incubator" }, { "inspector_output", "Inspector + Output" } }, 5, { 4, 4, 5 } },
    { "help.envelopes", "ENVELOPES", "Shape notes with DAHDSR or MSEG", { { "dahdsr", "DAHDSR" }, { "mseg", "MSEG" } }, 6, { 5, 5 } },
    { "help.macro_bay", "MACRO BAY", "Eight performance controls and modulation nodes", {}, 5, {} },
    { "help.sample", "SAMPLE", "Edit two sample lanes and their playback", { { "playback", "Playback" }, { "editing", "Editing" }, { "grainfield", "GRAINFIELD" } }, 5, { 5, 5, 5 } },
    { "help.living_matrix", "LIVING MATRIX", "Build and inspect modulation routes", { { "sources_destinations", "Sources + Destinations" }, { "synapses", "Synapses" }, { "cables_macros", "Cables + Macros" } }, 5, { 0, 4, 0 } },
    { "help.arp", "ARP CORE", "Turn held notes into a timed note sequence", { { "timing_direction", "Timing + Direction" }, { "hero_sequencer", "Hero Sequencer" }, { "advanced_editing", "Advanced Editing" } }, 5, { 0, 0, 0 } },
    { "help.rorizoroz", "RORIZOROZ FX", "Build and edit the ordered effects chain", { { "fx_chain", "FX Chain" }, { "module_cards", "Module Cards" }, { "focus_modulation", "Focus + Modulation" } }, 5, { 0, 4, 0 } },
    { "help.global", "GLOBAL", "Set instrument-wide quality and motion", { { "quality", "Quality" }, { "global_lfos", "Global LFOs" } }, 4, { 0, 0 } },
};

TEST (FeatureHelpRecords, HoldTheTwelveTopicsInOrderWithTheirTitlesTabsAndBulletCounts)
{
    // The loop runs over this table and indexes the record list with the same i, so the list must
    // have at least as many entries.
    for (size_t i = 0; i < recordTable.size(); ++i)
    {
        const auto& expected = recordTable[i];
        SCOPED_TRACE (expected.id);
        const auto& record = *featureHelpRecords[i];

        EXPECT_STREQ (record.id, expected.id);
        EXPECT_STREQ (record.title, expected.title);
        EXPECT_STREQ (record.subtitle, expected.subtitle);
        EXPECT_STREQ (record.linkLabel, "Open Manual");
        EXPECT_TRUE (resolveFeatureHelpLink (record.link).startsWith ("https://fernquartz.com/"));
        EXPECT_EQ (record.bulletCount, expected.bullets);
        // An assertion that stops the test, because the section loop below indexes the expected
        // vectors by the record's own count.
        ASSERT_EQ (record.sectionCount, (int) expected.sections.size());

        // Filled slots must come first without gaps. With 4 bullets, slots 0 to 3 hold text and
        // slots 4 and 5 are null or empty.
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ (record.bullets[b] != nullptr && *record.bullets[b] != '\0', b < expected.bullets) << "bullet " << b;

        for (int s = 0; s < record.sectionCount; ++s)
        {
            const auto& section = record.sections[s];
            EXPECT_STREQ (section.key, expected.sections[(size_t) s].first);
            EXPECT_STREQ (section.label, expected.sections[(size_t) s].second);
            EXPECT_EQ (section.bulletCount, expected.sectionBullets[(size_t) s]);
            // Sections bring no link of their own and do not switch the link off, so a section tab
            // uses the record's link.
            EXPECT_TRUE (section.link == nullptr || *section.link == '\0');
            EXPECT_FALSE (section.noLink);
            EXPECT_GT (juce::String (section.text).length(), 100);
        }

        // Compares addresses: the lookup must return the listed record itself, not a copy with
        // equal texts.
        EXPECT_EQ (findFeatureHelpRecord (expected.id), &record);
    }
}

TEST (FeatureHelpRecords, CarryTheirTextsWordForWord)
{
    // Spot checks on a few records, compared exactly, so a change of wording has to be made here
    // as well.
    const auto* synth = findFeatureHelpRecord ("help.synth");
    ASSERT_NE (synth, nullptr);
    EXPECT_STREQ (synth->text, "SYNTH is the main voice-routing page. Each oscillator slot can run Virtual Analog, Wavetable, Forge, or Sample. "
                               "The upper controls shape the selected source and its unison stack; Delta creates phase-modulation paths "
                               "between Delta, OSC A and OSC B; Prism transforms each oscillator before the voice continues through "
                               "filtering and modulation.");
    // Section 1 is Unison, and index 5 is the last of its six bullets.
    EXPECT_STREQ (synth->sections[1].bullets[5], "Chaos (Random), Shadow (Octaves), Fifth (Power).");

    const auto* arp = findFeatureHelpRecord ("help.arp");
    ASSERT_NE (arp, nullptr);
    EXPECT_STREQ (arp->text, "ARP CORE takes held input notes and generates a repeating note sequence. The top deck controls the global "
                             "arpeggiator behavior - power, Mode, Rate, Octaves, Gate and Swing - while the large Hero Sequencer below is "
                             "the step-editing surface. The quick ARP control on the main instrument is the fast entry point; this page "
                             "is the full editor.");

    const auto* matrix = findFeatureHelpRecord ("help.living_matrix");
    ASSERT_NE (matrix, nullptr);
    EXPECT_STREQ (matrix->sections[1].bullets[3], "The Matrix warns when all 32 route slots are occupied.");
    EXPECT_STREQ (matrix->bullets[3], "Drag & Drop can create routes directly from sources to destinations or modulatable controls.");

    const auto* global = findFeatureHelpRecord ("help.global");
    ASSERT_NE (global, nullptr);
    EXPECT_STREQ (global->sections[0].text,
                  "Quality selects the current oversampling mode: 1x Off, 2x High or 4x Ultra. Higher settings process more "
                  "intermediate samples, which can reduce aliasing in demanding synthesis and nonlinear processing, but they also "
                  "use more CPU. Choose the lowest mode that sounds clean enough for the current patch and system.");

    const auto* forge = findFeatureHelpRecord ("help.forge");
    ASSERT_NE (forge, nullptr);
    EXPECT_STREQ (forge->sections[2].bullets[4], "Send to Live Oscillator is the direct bridge from FORGE to the SYNTH oscillator.");
    EXPECT_STREQ (findFeatureHelpRecord ("help.macro_bay")->bullets[0], "Macro 1-8 are performance controls, not fixed DSP functions.");
}

TEST (FeatureHelpRecords, AreFoundOnlyByTheirExactId)
{
    // The id is neither trimmed nor folded to lower case before it is compared.
    EXPECT_EQ (findFeatureHelpRecord ("HELP.SYNTH"), nullptr);
    EXPECT_EQ (findFeatureHelpRecord ("help.synth "), nullptr);
    EXPECT_EQ (findFeatureHelpRecord (""), nullptr);
}

TEST (FeatureHelpRecords, ManualAddressesAreSettingsThatOnlyAcceptHttps)
{
    auto& settings = *getGlobalSettingsFile();
    // Read before any override is stored, as the reference for the refused values below.
    const auto builtIn = resolveFeatureHelpLink ("forge");

    settings.setValue ("helpLink.forge", "https://example.org/forge");
    EXPECT_EQ (resolveFeatureHelpLink ("forge"), "https://example.org/forge");

    // A refused value falls back to the built-in address instead of giving an empty link. That
    // includes the blank one, so clearing the setting's text restores the default.
    for (const auto* refused : { "http://example.org/forge", "file:///etc/passwd", "javascript:alert(1)", "" })
    {
        settings.setValue ("helpLink.forge", refused);
        EXPECT_EQ (resolveFeatureHelpLink ("forge"), builtIn) << refused;
    }

    // The settings file outlives this test, so an override left here would change the links that
    // later tests resolve.
    settings.removeValue ("helpLink.forge");
    // A key without a built-in address gives an empty text, not some general page.
    EXPECT_EQ (resolveFeatureHelpLink ("unknown"), "");
}

//==============================================================================
/** A parent with an anchor; callouts shown in it are deleted at the end. */
struct CalloutFixture : ::testing::Test
{
    juce::Component parent, anchor;
    // Does not own the callout, which is created with new and is gone once its dismissal ends. The
    // pointer turns null at that moment, so tests can check for deletion without touching a dead
    // object.
    juce::Component::SafePointer<FeatureHelpCallout> callout;

    CalloutFixture()
    {
        parent.setBounds (0, 0, 1170, 832);
        parent.addAndMakeVisible (anchor);
        anchor.setBounds (500, 300, 20, 20);
    }

    ~CalloutFixture() override
    {
        // The destructor's body runs before the members are destroyed, so the callout goes while
        // its parent and anchor still exist.
        if (callout != nullptr)
            callout->dismissNow();
    }

    FeatureHelpCallout& show (const char* id, const juce::String& key = {})
    {
        // Removes the previous callout at once, without a fade, so that two never share the
        // parent. References from an earlier show() are dead after this.
        if (callout != nullptr)
            callout->dismissNow();

        // The id must be a known one, as the lookup's result is dereferenced unchecked. An empty
        // key opens the overview.
        callout = new FeatureHelpCallout (*findFeatureHelpRecord (id), key);
        callout->showNextTo (anchor, parent);
        return *callout;
    }

    int visibleTabs()
    {
        // Counts the tabs that show, which can be fewer than getNumTabs() when the tab row is
        // hidden.
        int n = 0;

        for (int i = 0; i < callout->getNumTabs(); ++i)
            n += callout->getTab (i)->isVisible() ? 1 : 0;

        return n;
    }
};

TEST_F (CalloutFixture, OpensTheTabOfTheSectionKeyAndFallsBackToTheOverview)
{
    // Tab 0 is the overview and sections start at 1, so "unison", at section index 1, opens tab 2.
    EXPECT_EQ (show ("help.synth", "unison").getSelectedTab(), 2);
    EXPECT_EQ (callout->getBulletCount(), 6);
    EXPECT_EQ (callout->getBodyText().substring (0, 37), "The upper voice-stack controls determ");

    EXPECT_EQ (show ("help.synth", "no_such_section").getSelectedTab(), 0);
    EXPECT_EQ (callout->getBodyText(), juce::String (findFeatureHelpRecord ("help.synth")->text));
    EXPECT_EQ (visibleTabs(), 4);

    // Out-of-range tabs are clamped. This record has tabs 0 to 3, so 7 selects 3 and -2 selects 0.
    callout->selectTab (7);
    EXPECT_EQ (callout->getSelectedTab(), 3);
    callout->selectTab (-2);
    EXPECT_EQ (callout->getSelectedTab(), 0);

    EXPECT_EQ (show ("help.envelopes").getNumTabs(), 3);
    callout->getTab (2)->onClick();
    EXPECT_EQ (callout->getSelectedTab(), 2);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (callout->getTab (2))->getName() == "Help section");
}

TEST_F (CalloutFixture, RecordsWithoutSectionsShowNoTabRowAndLayTheirTextHigher)
{
    // Kept as a number, because the callout it is read from is replaced in the loop.
    const auto withTabs = show ("help.synth").getTextArea().getY();
    EXPECT_EQ (visibleTabs(), 4);

    for (const auto* id : { "help.lfo", "help.macro_bay" })
    {
        SCOPED_TRACE (id);
        show (id);
        EXPECT_EQ (visibleTabs(), 0);
        // The text moves up by the 48 pixels that the tab row would take.
        EXPECT_EQ (withTabs - callout->getTextArea().getY(), 48);
    }
}

TEST_F (CalloutFixture, SectionsWithoutBulletsShowTextOnlyAndEveryTabKeepsTheLearnMoreButton)
{
    show ("help.living_matrix", "sources_destinations");
    EXPECT_TRUE (callout->getBulletArea().isEmpty());
    EXPECT_TRUE (callout->getLearnMoreButton().isVisible());
    EXPECT_EQ (callout->getLinkUrl(), resolveFeatureHelpLink ("manualsIndex"));

    // Tab 2 is Synapses, whose four bullets take rows of 32 pixels, 128 in all.
    callout->selectTab (2);
    EXPECT_EQ (callout->getBulletArea().getHeight(), 4 * 32);
    EXPECT_TRUE (callout->getLearnMoreButton().isVisible());
    EXPECT_EQ (callout->getLearnMoreButton().getName(), "Open help destination");
}

TEST_F (CalloutFixture, IsAtMost440WideAndShrinksWithANarrowParent)
{
    EXPECT_EQ (show ("help.synth").getWidth(), 440);

    parent.setSize (300, 832);
    anchor.setBounds (140, 300, 20, 20);
    // The parent's 300 pixels less a margin of 12 on both sides leave 276.
    EXPECT_EQ (show ("help.synth").getWidth(), 276);
    EXPECT_GE (callout->getX(), 12);
    EXPECT_LE (callout->getRight(), 288);
}

TEST_F (CalloutFixture, PlacesItselfBelowThenAboveThenRightThenLeftOfTheAnchor)
{
    // The edge that faces the anchor, 10 pixels from it; the last case fits nowhere and is
    // clamped into the parent's inner area.
    enum Edge { top, bottom, left, right };
    struct Case { juce::Rectangle<int> parentArea, anchorArea; const char* where; Edge edge; int expected; };
    // With the gap of 10, the 20 pixel anchor at y 100 puts the callout's top at 130, and the one
    // at y 800 puts its bottom at 790. The parents 400 high have no room above or below, so the
    // sides are tried: 120 + 10 = 130 on the right and 1100 - 10 = 1090 on the left. In the last
    // case a width of 440 fits on neither side.
    const Case cases[] {
        { { 1170, 832 }, { 500, 100, 20, 20 }, "below", top, 130 },
        { { 1170, 832 }, { 500, 800, 20, 20 }, "above", bottom, 790 },
        { { 1170, 400 }, { 100, 190, 20, 20 }, "right", left, 130 },
        { { 1170, 400 }, { 1100, 190, 20, 20 }, "left", right, 1090 },
        { { 500, 400 }, { 240, 190, 20, 20 }, "clamped", top, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        parent.setBounds (c.parentArea);
        anchor.setBounds (c.anchorArea);
        const auto area = show ("help.synth").getBounds();
        EXPECT_TRUE (parent.getLocalBounds().reduced (12).contains (area));

        // Same order as the Edge enum, so that c.edge picks the matching coordinate.
        const int edges[] { area.getY(), area.getBottom(), area.getX(), area.getRight() };
        EXPECT_EQ (edges[c.edge], c.expected);
    }

    // Still the callout of the clamped case. It is centred on the anchor's middle at x 250, and
    // its height is the parent's 400 less two margins of 12.
    EXPECT_EQ (callout->getBounds(), juce::Rectangle<int> (250 - 220, 12, 440, 376));
}

TEST_F (CalloutFixture, FadesInOver90MsAndOutOver80MsFromTheOpacityReached)
{
    show ("help.global");
    // The times passed below are counted from here. No messages are pumped in this test, so the
    // callout's own timer cannot move the fade in between.
    const auto start = callout->getFadeStartMs();
    EXPECT_FLOAT_EQ (callout->getAlpha(), 0.0f);

    // A time before the start must not give a negative opacity.
    callout->advanceFade (start - 5.0);
    EXPECT_FLOAT_EQ (callout->getFadeAlpha(), 0.0f);
    // Half of the 90 ms gives 0.5. The component's own alpha is compared more loosely, because
    // JUCE stores it in 8 bits.
    callout->advanceFade (start + 45.0);
    EXPECT_NEAR (callout->getFadeAlpha(), 0.5f, 1e-6f);
    EXPECT_NEAR (callout->getAlpha(), 0.5f, 0.01f);

    callout->beginDismiss();
    const auto closeStart = callout->getFadeStartMs();
    // A second dismissal must not restart a fade-out that is already running.
    callout->beginDismiss();
    EXPECT_EQ (callout->getFadeStartMs(), closeStart);
    EXPECT_TRUE (callout->isClosing());

    // The fade-out starts from the 0.5 reached, not from 1: half of its 80 ms leaves 0.25.
    callout->advanceFade (closeStart + 40.0);
    EXPECT_NEAR (callout->getFadeAlpha(), 0.25f, 1e-6f);
    ASSERT_NE (callout, nullptr);

    // Reaching the end deletes the callout inside this call, so nothing may use it afterwards
    // except through the safe pointer.
    callout->advanceFade (closeStart + 80.0);
    EXPECT_EQ (callout, nullptr);
    // Just the anchor is left in the parent.
    EXPECT_EQ (parent.getNumChildComponents(), 1);
}

TEST_F (CalloutFixture, ItsOwnTimerRunsBothFadesToTheEnd)
{
    show ("help.arp");
    // This must stop the test on a timeout, since the steps below rely on the finished fade-in.
    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([this] { return callout->getFadeAlpha() == 1.0f; }));
    EXPECT_EQ (callout->getAlpha(), 1.0f);

    // The close button starts the fade-out, and the timer then has to carry it through to
    // deletion.
    callout->getCloseButton().onClick();
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return callout == nullptr; }));
}

TEST_F (CalloutFixture, OutsideClicksCloseItOnlyFromTheNextMessageLoopTurn)
{
    juce::Component sibling;
    parent.addAndMakeVisible (sibling);
    sibling.setBounds (0, 0, 50, 50);

    show ("help.forge");
    const auto centre = orvane::test::centreOf (sibling);
    // Handed straight to the callout with the sibling as the event's component, as a click
    // elsewhere would arrive. It is not armed yet, so the press that opens a callout cannot also
    // close it.
    callout->mouseDown (orvane::test::mouseEvent (sibling, centre, orvane::test::leftButton, centre));
    EXPECT_FALSE (callout->isClosing());

    ASSERT_TRUE (orvane::test::pumpMessagesUntil ([this] { return callout->isOutsideClickArmed(); }));

    // A tab is a child of the callout, so a click on it counts as inside even when armed.
    auto& tab = *callout->getTab (1);
    callout->mouseDown (orvane::test::mouseEvent (tab, orvane::test::centreOf (tab), orvane::test::leftButton, orvane::test::centreOf (tab)));
    EXPECT_FALSE (callout->isClosing());

    // The same press as the first one; only the arming has changed.
    callout->mouseDown (orvane::test::mouseEvent (sibling, centre, orvane::test::leftButton, centre));
    EXPECT_TRUE (callout->isClosing());
}

TEST_F (CalloutFixture, EscapeWithoutModifiersClosesItAndIsConsumed)
{
    show ("help.sample");
    // With a modifier the key is reported as unused, so that it stays available to other handlers.
    EXPECT_FALSE (callout->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (callout->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (callout->isClosing());
    EXPECT_TRUE (callout->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (callout->isClosing());
}

TEST_F (CalloutFixture, LearnMoreOpensTheManualAddressAndKeepsTheCalloutOpen)
{
    juce::StringArray opened;
    // Replaces the link opening, so the test records the address and no browser starts. The
    // Incubator section has no link, so the record's "forge" key is used.
    show ("help.forge", "incubator").onOpenLink = [&opened] (const juce::String& url) { opened.add (url); };
    callout->getLearnMoreButton().onClick();

    EXPECT_EQ (opened, juce::StringArray { resolveFeatureHelpLink ("forge") });
    EXPECT_FALSE (callout->isClosing());
}

TEST_F (CalloutFixture, PaintsEveryRecordAndTabWithoutTextSpillingPastItsFrame)
{
    for (const auto* record : featureHelpRecords)
    {
        SCOPED_TRACE (record->id);
        show (record->id);

        // Runs up to and including sectionCount, since tab 0 is the overview and the sections
        // follow it.
        for (int tab = 0; tab <= record->sectionCount; ++tab)
        {
            callout->selectTab (tab);
            EXPECT_LE (callout->getBulletArea().getBottom(), callout->getLearnMoreButton().getY());
            EXPECT_GE (callout->getTextArea().getHeight(), 58);

            juce::Image image (juce::Image::ARGB, callout->getWidth(), callout->getHeight(), true);
            juce::Graphics g (image);
            // The second argument makes JUCE ignore the component's alpha. The callout has just
            // been shown and is still at opacity 0, so without it the image would stay
            // transparent.
            callout->paintEntireComponent (g, true);
            // The body is the help background, opaque, in the middle of the text.
            EXPECT_EQ (image.getPixelAt (callout->getWidth() / 2, callout->getTextArea().getY() + 1).getAlpha(), 255);

            // Each bullet's row holds its wrapped text and ends where the next begins.
            const auto& rows = callout->getBulletRows();
            // Has to hold before the loop, which uses one index for both the rows and the bullets.
            ASSERT_EQ ((int) rows.size(), callout->getBulletCount());

            for (size_t i = 0; i < rows.size(); ++i)
            {
                SCOPED_TRACE (callout->getBullet ((int) i));
                // Keep the font, its size and the 25 pixels taken off the row's width in step with
                // the way the callout draws its bullets, or the measured height says nothing about
                // the painted text.
                const auto textHeight = measureWrappedTextHeight (callout->getBullet ((int) i),
                                                                  EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f),
                                                                  rows[i].getWidth() - 25);
                // Two pixels more than the wrapped text needs, so that lines of neighbouring
                // bullets do not touch.
                EXPECT_GE (rows[i].getHeight(), textHeight + 2);
                EXPECT_LE (rows[i].getBottom(), callout->getBulletArea().getBottom());

                if (i > 0)
                {
                    EXPECT_EQ (rows[i].getY(), rows[i - 1].getBottom());
                }
            }
        }
    }
}

//==============================================================================
using FeatureHelpEditorTest = orvane::test::EditorFixture;

/** The help marks inside a component, by help id. */
std::map<juce::String, FeatureHelpHotspot*> findHotspots (juce::Component& root)
{
    // Searches the whole tree below root, hidden components included, so marks are found on pages
    // that are not showing and before help mode is on.
    std::map<juce::String, FeatureHelpHotspot*> found;

    for (auto* child : root.getChildren())
    {
        if (auto* hotspot = dynamic_cast<FeatureHelpHotspot*> (child))
            found[hotspot->getHelpId()] = hotspot;

        // merge() skips ids that are already in the map, so a repeated id keeps the mark found
        // earlier.
        found.merge (findHotspots (*child));
    }

    return found;
}

TEST_F (FeatureHelpEditorTest, HelpModeShowsThePageHotspotsAndAHotspotOpensItsRecord)
{
    auto& shell = open();
    // The [] lookup gives a null pointer for a missing id, which the next line catches.
    auto* synthHotspot = findHotspots (*shell.getPage (CopperWrenAudioProcessorEditor::synthPage))["help.synth"];
    ASSERT_NE (synthHotspot, nullptr);
    EXPECT_FALSE (synthHotspot->isVisible());

    // Collected from the content component, so it covers the marks on all pages and those outside
    // a page.
    const auto all = findHotspots (shell.getContentComponent());

    for (const auto* id : { "help.synth", "help.filter_core", "help.living_matrix", "help.arp", "help.rorizoroz", "help.global",
                            "help.forge", "help.envelopes", "help.lfo", "help.macro_bay" })
        EXPECT_EQ (all.count (id), 1u) << id;

    // Calls the header's callback directly, as its help switch would.
    shell.getHeader()->onHelpModeChanged (true);

    // isVisible() reads a mark's own flag, so it can be true even while the page around it is
    // hidden.
    for (const auto& [id, hotspot] : all)
        EXPECT_TRUE (hotspot->isVisible()) << id;

    EXPECT_FALSE (synthHotspot->getBounds().isEmpty());

    synthHotspot->onClick();
    auto* callout = shell.getFeatureHelpCallout();
    ASSERT_NE (callout, nullptr);
    EXPECT_STREQ (callout->getRecord().id, "help.synth");
    // The mark opens the first section, not the overview at tab 0, so it passes a section key
    // along with its help id.
    EXPECT_EQ (callout->getSelectedTab(), 1);
    EXPECT_EQ (callout->getParentComponent(), &shell.getContentComponent());

    juce::StringArray opened;
    // Set after the callout has opened and still in effect, so the editor looks up its opener when
    // the link is clicked.
    shell.linkOpener = [&opened] (const juce::String& url) { opened.add (url); };
    callout->getLearnMoreButton().onClick();
    EXPECT_EQ (opened, juce::StringArray { resolveFeatureHelpLink ("synthPanel") });

    // Leaving help mode hides the marks again, on the hidden pages too.
    shell.setFeatureHelpVisible (false);

    for (const auto& [id, hotspot] : all)
        EXPECT_FALSE (hotspot->isVisible()) << id;
}

TEST_F (FeatureHelpEditorTest, KeepsOneCalloutClosesItOnPageChangesAndIgnoresUnknownIds)
{
    auto& shell = open();
    auto& anchor = *shell.getHeader();

    // An unknown id must return quietly, without a callout and without dereferencing the failed
    // lookup.
    shell.showFeatureHelp ("help.nothing", anchor, {});
    EXPECT_EQ (shell.getFeatureHelpCallout(), nullptr);

    shell.showFeatureHelp ("help.lfo", anchor, {});
    // A safe pointer, because the next call deletes this callout. It must be gone as soon as that
    // call returns, with no fade, so that a single callout is left.
    juce::Component::SafePointer<FeatureHelpCallout> first (shell.getFeatureHelpCallout());
    shell.showFeatureHelp ("help.arp", anchor, {});
    EXPECT_EQ (first, nullptr);
    ASSERT_NE (shell.getFeatureHelpCallout(), nullptr);

    shell.showPage (CopperWrenAudioProcessorEditor::fxPage);
    // A page change starts the fade-out rather than deleting at once, so the callout still exists
    // here and reports that it is closing.
    EXPECT_TRUE (shell.getFeatureHelpCallout()->isClosing());
}

TEST (FeatureHelpHotspot, OutsideAnyHostDoesNothing)
{
    juce::Component plain;
    FeatureHelpHotspot hotspot ("help.synth");
    // addChildComponent leaves visibility alone, unlike addAndMakeVisible, so the next line checks
    // the mark's own initial state.
    plain.addChildComponent (hotspot);
    EXPECT_FALSE (hotspot.isVisible());
    // No parent here can show help, so the click must find no host and add nothing; the mark stays
    // the only child.
    hotspot.onClick();
    EXPECT_EQ (plain.getNumChildComponents(), 1);
}

TEST (FeatureHelpHotspot, PaintsARingInTheSkinAccentAndNothingWhenZeroWide)
{
    FeatureHelpHotspot hotspot ("help.synth");
    hotspot.setBounds (0, 0, 24, 24);
    // Cleared to transparent, so any alpha found later was painted by the mark.
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g (image);
        hotspot.paintButton (g, false, false);
    }
    // The centre is covered, while the corner lies outside the round shape and stays clear.
    EXPECT_GT (image.getPixelAt (12, 12).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);

    // Painted by a direct call, since JUCE would not paint a component of zero width by itself.
    // The paint code has to cope with the empty area and leave the fresh image untouched.
    hotspot.setBounds (0, 0, 0, 24);
    juce::Image empty (juce::Image::ARGB, 24, 24, true);
    juce::Graphics g (empty);
    hotspot.paintButton (g, false, false);
    EXPECT_EQ (empty.getPixelAt (12, 12).getAlpha(), 0);
}
} // namespace
