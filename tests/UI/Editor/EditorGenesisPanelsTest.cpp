/*
 * Drives a real editor through the fixture to check the two Genesis panels, of which the dock
 * shows one at a time. The tests cover how an environment variable and a setting pick the panel,
 * how the panels hand over to each other, and where a moved panel reopens. The compact panel works
 * in the full panel's session, so prompt and status are compared across both. Clicks are made by
 * calling onClick directly, and posted messages are pumped before their effects are checked.
 */
#include "EditorTestSupport.h"

#include "Support/MessagePump.h"

#include <cstdlib>

using orvane::test::EditorFixture;

namespace
{
/** Sets ORVANE_GENESIS_MEDIUM_PANEL for one scope (null: unset) and unsets it afterwards. */
struct MediumPanelVariable
{
    explicit MediumPanelVariable (const char* value)
    {
        if (value != nullptr)
            setenv ("ORVANE_GENESIS_MEDIUM_PANEL", value, 1);
        else
            unsetenv ("ORVANE_GENESIS_MEDIUM_PANEL");
    }

    ~MediumPanelVariable() { unsetenv ("ORVANE_GENESIS_MEDIUM_PANEL"); }
};
} // namespace

TEST_F (EditorFixture, TheVariableOrTheSettingChooseWhichGenesisPanelOpens)
{
    struct Case { const char* variable; bool setting, compact; };
    // With the variable unset, the setting decides. "1" and "yes" win over a setting that is off;
    // "OFF" and " no " win over one that is on, despite the capitals or the spaces around the
    // word. Two blanks do not turn the compact panel on.
    const Case cases[] {
        { nullptr, true, true }, { nullptr, false, false }, { "1", false, true }, { "yes", false, true },
        { "OFF", true, false },  { " no ", true, false },   { "  ", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("variable '") + (c.variable != nullptr ? c.variable : "unset") + "', setting "
                      + (c.setting ? "on" : "off"));
        const MediumPanelVariable variable (c.variable);
        settings().setValue ("genesisMediumPanelEnabled", c.setting);
        settings().setValue ("genesisWelcomeSeen", true);
        auto& e = open();
        e.getGenesisDock().show();

        auto& full = *e.getGenesisPanel();
        auto& compact = *e.getGenesisMediumPanel();
        EXPECT_EQ (compact.isVisible(), c.compact);
        EXPECT_EQ (full.isVisible(), ! c.compact);
        EXPECT_EQ (c.compact ? compact.getBounds().getHeight() : full.getHeight(), c.compact ? 522 : 292);
        // There is one feedback button, a member of the full panel, which moves into whichever
        // panel is on show. The casts give both branches of the conditional one pointer type.
        EXPECT_EQ (full.feedbackButton.getParentComponent(), c.compact ? (juce::Component*) &compact : (juce::Component*) &full);
        // The editor goes before the next case opens another, so e, full and compact must not be
        // used past this point.
        editor.reset();
    }

    settings().removeValue ("genesisMediumPanelEnabled");
}

TEST_F (EditorFixture, SwitchingGenesisPanelsKeepsTheSessionThePlaceAndFitsTheCompactHeight)
{
    // With the variable unset the setting decides, and the setting is what the MINI button changes
    // below.
    const MediumPanelVariable variable (nullptr);
    settings().setValue ("genesisMediumPanelEnabled", true);
    settings().setValue ("genesisWelcomeSeen", true);
    auto& e = open();
    auto& dock = e.getGenesisDock();
    auto& full = *e.getGenesisPanel();
    auto& compact = *e.getGenesisMediumPanel();
    dock.show();
    ASSERT_TRUE (compact.isVisible());

    // What the compact panel does happens in the full panel's session.
    compact.promptBox.setText ("icy bell pluck", true);
    // The text box reports its change by a posted message, which has to arrive before Generate is
    // pressed.
    orvane::test::pumpPendingMessages();
    compact.generateButton.onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (full.promptEditor.getText(), "icy bell pluck");
    const auto status = full.getStatusText();
    EXPECT_TRUE (status.isNotEmpty());

    // Details make the compact panel taller, hiding them brings it back.
    compact.detailsButton.onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (compact.getHeight(), 704);
    compact.detailsButton.onClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (compact.getHeight(), 522);

    // MINI shows the full panel where the compact one was, with the same prompt and status.
    const juce::Point<int> where (120, 90);
    compact.setTopLeftPosition (where);
    compact.miniButton.onClick();
    EXPECT_FALSE (compact.isVisible());
    ASSERT_TRUE (full.isVisible());
    EXPECT_EQ (full.getPosition(), where);
    EXPECT_EQ (full.getHeight(), 292);
    // The fallback is true, so this passes only if false was really stored; a missing key would
    // fail.
    EXPECT_FALSE (settings().getBoolValue ("genesisMediumPanelEnabled", true));
    EXPECT_EQ (full.feedbackButton.getParentComponent(), &full);
    EXPECT_EQ (full.promptEditor.getText(), "icy bell pluck");
    EXPECT_EQ (full.getStatusText(), status);

    full.mediumButton.onClick();
    EXPECT_TRUE (compact.isVisible());
    EXPECT_EQ (compact.getPosition(), where);
    EXPECT_EQ (compact.promptBox.getText(), "icy bell pluck");
    EXPECT_EQ (full.feedbackButton.getParentComponent(), &compact);

    // Withdrawn participation: the notice height; the close button puts both panels away.
    processor.getGenesis().setEnabled (false);
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([&compact] { return compact.getHeight() == 520; }));
    processor.getGenesis().setEnabled (true);
    orvane::test::pumpPendingMessages();

    compact.closeButton.onClick();
    EXPECT_FALSE (dock.isVisible());
    settings().removeValue ("genesisMediumPanelEnabled");
}

TEST_F (EditorFixture, AGenesisPanelTheUserMovedReopensWhereTheUserLeftIt)
{
    const MediumPanelVariable variable ("1");
    auto& e = open();
    auto& dock = e.getGenesisDock();
    auto& compact = *e.getGenesisMediumPanel();
    dock.show();
    const auto home = compact.getPosition();

    dock.hide();
    dock.show();
    EXPECT_EQ (compact.getPosition(), home) << "unmoved, it opens at its default place";

    compact.setTopLeftPosition (home - juce::Point<int> (40, 30));
    // Setting the position in code is not a user's move, so the callback that reports one is
    // called by hand.
    compact.onMovedByUser();
    dock.hide();
    dock.show();
    EXPECT_EQ (compact.getPosition(), home - juce::Point<int> (40, 30));
}
