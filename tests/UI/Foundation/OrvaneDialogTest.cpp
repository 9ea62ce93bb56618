/*
 * Drives the header's save and delete buttons against a fake preset library and checks the dialog
 * that opens inside the host component. The fixture's callbacks record what was saved and how
 * often a delete ran, so a test can follow an answer from the dialog through the header to the
 * library. Answers take effect partly at once and partly through the message loop, so the tests
 * pump messages before relying on a click's effect or on a dialog being gone. The last part calls
 * the dialog directly, without the header, to check its result numbers.
 */
#include "UI/Editor/HeaderPanel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/OrvaneDialog.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Looks at direct children only and returns the first match, so an answered dialog that has not
// yet left the host would be found before a newer one.
OrvaneDialog* findDialog (juce::Component& host)
{
    for (auto* child : host.getChildren())
        if (auto* dialog = dynamic_cast<OrvaneDialog*> (child))
            return dialog;

    return nullptr;
}

// Stock alert windows sit on the desktop as top-level components, so a search of the host's
// children would miss them.
bool hasStockAlertWindow()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
            return true;

    return false;
}

/** A skinned host (as the editor's content is) holding a header with a fake preset library. */
struct DialogFixture : ::testing::Test
{
    // Declared before host so that it is destroyed after it: host does not own the look and feel
    // it is given.
    CustomLookAndFeel lookAndFeel;
    juce::Component host;
    std::unique_ptr<HeaderPanel> header;
    juce::StringArray saved;
    int deletes = 0;

    DialogFixture()
    {
        HeaderPanel::PresetActions actions;
        actions.getCurrentPresetName = [] { return juce::String ("Glass Choir"); };
        actions.saveNewPreset = [this] (const juce::String& name, std::function<void (bool, const juce::String&)> done) {
            saved.add (name);
            done (true, {});
        };
        actions.canDeleteCurrentPreset = [] { return true; };
        // Counts the call and reports success, as the incremented count is above 0.
        actions.deleteCurrentPreset = [this] { return ++deletes > 0; };

        host.setLookAndFeel (&lookAndFeel);
        host.setSize (1340, 832);
        header = std::make_unique<HeaderPanel> (actions);
        host.addAndMakeVisible (*header);
        header->setBounds (0, 0, 1235, 40);
    }

    ~DialogFixture() override
    {
        header.reset();

        // Deleting a component takes it out of its parent, so each pass finds the next dialog
        // until none is left.
        while (auto* dialog = findDialog (host))
            delete dialog;

        host.setLookAndFeel (nullptr);
    }
};

TEST_F (DialogFixture, SaveAndDeleteOpenTheProductsOwnDialogOverTheEditorNeverTheStockWindow)
{
    struct Case
    {
        juce::Button* button;
        const char* title;
        int buttons;
        bool textField;
    };

    for (const auto& c : { Case { &header->saveButton, "Save Preset", 2, true }, Case { &header->deleteButton, "Delete", 2, false } })
    {
        header->buttonClicked (c.button);
        auto* dialog = findDialog (host);
        ASSERT_NE (dialog, nullptr) << c.title;
        EXPECT_FALSE (hasStockAlertWindow());
        EXPECT_EQ (dialog->getRequest().title, c.title);
        EXPECT_EQ (dialog->getBounds(), host.getLocalBounds()) << "it covers the editor";
        // With false, the dialog counts as modal even if another modal component is in front of
        // it.
        EXPECT_TRUE (dialog->isCurrentlyModal (false));
        EXPECT_EQ (dialog->getTextField() != nullptr, c.textField);

        // The icon has a column of its own: it never overlaps the title, and all of it lies on the card.
        EXPECT_FALSE (dialog->getIconBounds().isEmpty());
        EXPECT_FALSE (dialog->getIconBounds().intersects (dialog->getTitleBounds()));
        EXPECT_TRUE (dialog->getCardBounds().contains (dialog->getIconBounds()));
        // Button indices start at 0, so with 2 buttons this checks button 1, the last.
        EXPECT_TRUE (dialog->getCardBounds().contains (dialog->getButton (c.buttons - 1)->getBounds()));

        // Escape answers Cancel (result 0): nothing is saved or deleted.
        EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (dialog->isVisible());
        // From here on the dialog pointer may dangle, so the host is searched instead.
        EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return findDialog (host) == nullptr; })) << "an answered dialog goes";
    }

    EXPECT_TRUE (saved.isEmpty());
    EXPECT_EQ (deletes, 0);
}

TEST_F (DialogFixture, ButtonsAndTheirKeysAnswerWithTheirResultsAndTheTypedText)
{
    header->buttonClicked (&header->saveButton);
    auto* dialog = findDialog (host);
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (dialog->getTextField(), nullptr);
    EXPECT_EQ (dialog->getTextField()->getText(), "Glass Choir");
    dialog->getTextField()->setText ("Night Drive");
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // No messages are pumped before this check: Return must save within keyPressed itself.
    EXPECT_EQ (saved, juce::StringArray ({ "Night Drive" }));
    // The old dialog must be gone before the next click, or findDialog could return it again.
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return findDialog (host) == nullptr; }));

    header->buttonClicked (&header->deleteButton);
    dialog = findDialog (host);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getButton (0)->getButtonText(), "Delete");
    // triggerClick only posts the click, so the delete happens once messages are pumped.
    dialog->getButton (0)->triggerClick();
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return deletes == 1; }));
    EXPECT_TRUE (orvane::test::pumpMessagesUntil ([this] { return findDialog (host) == nullptr; }));

    // A dialog answers once, and one whose host goes unanswered reports Cancel.
    std::vector<int> results;
    auto* direct = OrvaneDialog::show (host, { "T", "M", juce::MessageBoxIconType::InfoIcon, { { "OK", 7, {} } }, {}, {} },
                                       [&results] (int r, const juce::String&) { results.push_back (r); });
    // The answer is the button's result number, 7, not its index, 0.
    direct->answer (7);
    direct->answer (7);
    EXPECT_EQ (results, std::vector<int> ({ 7 }));

    {
        juce::Component shortLived;
        shortLived.setSize (400, 300);
        OrvaneDialog::show (shortLived, { "T", "M", {}, { { "OK", 1, {} } }, {}, {} },
                            [&results] (int r, const juce::String&) { results.push_back (r); });
    } // the host goes, and its dialog with it

    // The 7 came from the first dialog; the 0 was added while shortLived was being destroyed,
    // which is why results must outlive it.
    EXPECT_EQ (results, std::vector<int> ({ 7, 0 }));
}
} // namespace
