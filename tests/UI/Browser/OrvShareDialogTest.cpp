/*
 * Drives the share dialog without a window or a native file chooser. A fixture replaces the
 * chooser, cancel and submit callbacks with recorders, and tests call the button and key handlers
 * directly, then read the dialog's fields, labels and submission. Most tests start from a form
 * that is ready to share and change it from there. Temporary files stand in for the chosen preview
 * and artwork, since the dialog's check depends on what is on disk.
 */
#include "UI/Browser/OrvShareDialog.h"

#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "UI/Browser/BrowserPalette.h"

#include <gtest/gtest.h>

/*  The share dialog on its own: layout, the form's reset for a preset, the checks and their
    order, and what its buttons and keys hand to the owner.
*/
namespace
{
using namespace orvane;
using Rect = juce::Rectangle<int>;
using Dialog = OrvShareDialogOverlay;

struct ShareDialogFixture : ::testing::Test
{
    // One chooser the dialog asked for, with the callback that delivers its result. A test can
    // call the answer at once, later, or after the dialog has gone.
    struct Chooser
    {
        ShareFileChooserRequest request;
        std::function<void (const juce::File&)> answer;
    };

    const test::TestSandbox sandbox;
    // Built from the sandbox, so it must stay declared after it; members are initialised in
    // declaration order.
    const juce::File folder = juce::File (juce::String (sandbox.getRoot().string())).getChildFile ("media");
    std::vector<Chooser> choosers;
    int cancels = 0;
    std::vector<OrvShareDialogSubmission> submitted;
    std::unique_ptr<Dialog> dialog = std::make_unique<Dialog>();

    ShareDialogFixture()
    {
        folder.createDirectory();
        // Nothing is answered here. Each request is appended, so the vector also tells how many
        // choosers were opened and in what order.
        dialog->launchFileChooser = [this] (const ShareFileChooserRequest& request, std::function<void (const juce::File&)> answer) {
            choosers.push_back ({ request, std::move (answer) });
        };
        dialog->onCancel = [this] { ++cancels; };
        dialog->onSubmit = [this] (OrvShareDialogSubmission s) { submitted.push_back (std::move (s)); };
        // The layout test's expected rectangles are worked out for this size.
        dialog->setBounds (0, 0, 1090, 665);
    }

    // The tags hold deliberate overlaps: the genre repeats "psy" with stray spaces and once with a
    // capital, and "pad" is both a type and a character. The form is expected to trim them and
    // drop exact duplicates.
    static PresetInfo preset()
    {
        PresetInfo p;
        p.name = "Acid Pad";
        p.author = "Night Lab";
        p.description = "A pad.";
        p.tags.type = { "pad" };
        p.tags.genre = { " psy", "psy ", "Psy" };
        p.tags.character = { "warm", "pad" };
        return p;
    }

    // Creates the file on disk with some content, because a name alone does not satisfy the
    // preview check.
    juce::File file (const juce::String& name)
    {
        const auto f = folder.getChildFile (name);
        f.replaceWithText ("bytes");
        return f;
    }

    /** Clicks a choose button and answers its chooser with the file. */
    void choose (juce::Button& button, const juce::File& chosen)
    {
        dialog->buttonClicked (&button);
        // A failed assertion leaves just this helper, not the calling test, but it does keep
        // back() from being used on an empty vector. The newest chooser is the one answered, as
        // earlier ones stay in the list.
        ASSERT_FALSE (choosers.empty());
        choosers.back().answer (chosen);
    }

    /** Types into a field as the user does (its change message arrives on the message loop). */
    static void type (juce::TextEditor& field, const juce::String& text)
    {
        field.setText (text, true);
        test::pumpPendingMessages();
    }

    // Setting the preset first clears what an earlier use left behind, so this can be called
    // repeatedly in one test. The preview's capital extension and the padded token are part of the
    // check: both must still count as valid.
    void fillReadyForm()
    {
        dialog->setPreset (preset());
        choose (dialog->choosePreviewButton, file ("take.MP3"));
        type (dialog->tokenField, "  tok-secret \n");
        // The toggle is changed silently and its handler is then called by hand, so the dialog
        // reacts once and before the next line runs.
        dialog->rightsToggle.setToggleState (true, juce::dontSendNotification);
        dialog->buttonClicked (&dialog->rightsToggle);
    }

    bool shareEnabled() const { return dialog->shareButton.isEnabled() && dialog->shareButton.getAlpha() == 1.0f; }
    // A component keeps its alpha in 8 bits, so 0.38 comes back as 97 / 255, about 0.3804. An
    // exact comparison would fail; full opacity survives unchanged and can be compared directly.
    bool shareDimmed() const { return ! dialog->shareButton.isEnabled() && std::abs (dialog->shareButton.getAlpha() - 0.38f) < 0.005f; }
    juce::String status() const { return dialog->statusLabel.getText(); }
};
} // namespace

//==============================================================================
TEST_F (ShareDialogFixture, TheCardAndItsRowsSitWhereTheLayoutPutsThem)
{
    // The card is centred in 1090 by 665: (1090 - 620) / 2 = 235 and (665 - 589) / 2 = 38, rounded
    // down to whole pixels where needed.
    EXPECT_EQ (dialog->getCardBounds(), Rect (235, 38, 620, 589));
    EXPECT_EQ (dialog->shareButton.getBounds(), Rect (687, 569, 150, 44));
    EXPECT_EQ (dialog->cancelButton.getBounds(), Rect (525, 569, 150, 44));
    EXPECT_EQ (dialog->closeButton.getBounds(), Rect (805, 54, 30, 32));
    EXPECT_EQ (dialog->formViewport.getBounds(), Rect (253, 96, 584, 463));
    // The origin is dropped because a viewport moves its content when it scrolls; the size is what
    // matters here. At 698 pixels the form is taller than the 463 pixel viewport, and at 566 it is
    // 18 narrower than it.
    EXPECT_EQ (dialog->formContent.getBounds().withZeroOrigin(), Rect (0, 0, 566, 698));
    EXPECT_EQ (dialog->previewFileLabel.getBounds(), Rect (160, 390, 406, 28));
    EXPECT_EQ (dialog->statusLabel.getBounds(), Rect (0, 656, 566, 36));

    // A dialog narrower than the smallest card still draws that card, centred.
    dialog->setBounds (0, 0, 300, 300);
    // Centring 360 in 300 gives (300 - 360) / 2 = -30, so the card overhangs the dialog equally on
    // each side.
    EXPECT_EQ (dialog->getCardBounds(), Rect (-30, -30, 360, 360));
    // The form keeps the same margins as in the large card: 360 - 36 for the card's sides - 18 in
    // the viewport = 306.
    EXPECT_EQ (dialog->formContent.getWidth(), 306);
}

TEST_F (ShareDialogFixture, SetPresetFillsTheFormAndForgetsTheLastShare)
{
    fillReadyForm();
    choose (dialog->chooseArtworkButton, file ("cover.png"));
    // Makes a real edit in the field so that its undo history has something to bring back. Without
    // it the undo check further down could pass trivially.
    dialog->tokenField.insertTextAtCaret ("more");
    ASSERT_TRUE (shareEnabled());

    auto anonymous = preset();
    // A missing author shows up in two ways: the editable creator field falls back to "User",
    // while the label reads "Unknown creator".
    anonymous.author = {};
    dialog->setPreset (anonymous);

    EXPECT_EQ (dialog->titleField.getText(), "Acid Pad");
    EXPECT_EQ (dialog->creatorField.getText(), "User");
    // " psy" and "psy " become the same entry after trimming, and "Psy" stays because the
    // comparison is case-sensitive.
    EXPECT_EQ (dialog->genreField.getText(), "psy, Psy");
    // Type, genre and character are joined, and the "pad" that appears again under character is
    // dropped.
    EXPECT_EQ (dialog->tagsField.getText(), "pad, psy, Psy, warm");
    EXPECT_EQ (dialog->descriptionField.getText(), "A pad.");
    EXPECT_EQ (dialog->selectedPresetLabel.getText(), "Selected preset: Acid Pad  |  Unknown creator");
    EXPECT_EQ (dialog->tokenField.getText(), "");
    dialog->tokenField.undo();
    EXPECT_EQ (dialog->tokenField.getText(), "") << "the token's undo history went with it";
    EXPECT_FALSE (dialog->rightsToggle.getToggleState());
    EXPECT_EQ (dialog->getSubmission().previewFile, juce::File());
    EXPECT_EQ (dialog->getSubmission().artworkFile, juce::File());
    EXPECT_EQ (dialog->previewFileLabel.getText(), "No MP3 selected");
    EXPECT_EQ (dialog->artworkFileLabel.getText(), "No artwork selected");
    EXPECT_EQ (dialog->getSubmission().preset.name, "Acid Pad");
    EXPECT_TRUE (shareDimmed());

    PresetInfo untitled;
    dialog->setPreset (untitled);
    EXPECT_EQ (dialog->selectedPresetLabel.getText(), "Selected preset: Untitled preset  |  Unknown creator");
    // The preview, token and rights are missing too, yet the message is about the text fields,
    // since that check comes first.
    EXPECT_EQ (status(), "Complete title, creator, genre, tags, and description.");
}

TEST_F (ShareDialogFixture, TheFirstUnmetRequirementIsShownAndShareWaitsForAll)
{
    fillReadyForm();
    EXPECT_EQ (status(), "Ready to submit this preset to Community sharing.");
    EXPECT_EQ (dialog->statusLabel.findColour (juce::Label::textColourId), getBrowserPalette().accent);
    EXPECT_TRUE (shareEnabled());

    // A directory with the right extension, to show that the preview must be an actual file.
    const auto mp3Folder = folder.getChildFile ("folder.mp3");
    mp3Folder.createDirectory();

    // One way to spoil a ready form, and the message the dialog must then show.
    struct Case
    {
        const char* what;
        std::function<void (ShareDialogFixture&)> undo;
        const char* status;
    };

    // The entries break one requirement each, except the last, which removes both token and title
    // and expects the title's message. The folder lambda captures a local by reference, so the
    // table must not outlive this test body.
    const Case cases[] = {
        { "a title of spaces", [] (auto& f) { type (f.dialog->titleField, "   "); }, "Complete title, creator, genre, tags, and description." },
        { "no description", [] (auto& f) { type (f.dialog->descriptionField, ""); }, "Complete title, creator, genre, tags, and description." },
        { "a WAV preview", [] (auto& f) { f.choose (f.dialog->choosePreviewButton, f.file ("take.wav")); },
          "Attach the required MP3 preview before sharing." },
        { "a folder named like an MP3", [&] (auto& f) { f.choose (f.dialog->choosePreviewButton, mp3Folder); },
          "Attach the required MP3 preview before sharing." },
        { "the preview deleted after it was chosen", [] (auto& f) { f.folder.getChildFile ("take.MP3").deleteFile(); f.dialog->refreshValidation(); },
          "Attach the required MP3 preview before sharing." },
        { "a blank token", [] (auto& f) { type (f.dialog->tokenField, " \n "); }, "Paste a fresh Fernquartz share_submission token before sharing." },
        { "rights not confirmed", [] (auto& f) { f.dialog->rightsToggle.setToggleState (false, juce::dontSendNotification); f.dialog->buttonClicked (&f.dialog->rightsToggle); },
          "Confirm rights ownership before sharing." },
        { "a title missing as well as the token", [] (auto& f) { type (f.dialog->tokenField, ""); type (f.dialog->titleField, ""); },
          "Complete title, creator, genre, tags, and description." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Refilling puts back whatever the previous case spoiled, including the deleted take.MP3,
        // which is written again.
        fillReadyForm();
        ASSERT_TRUE (shareEnabled());
        c.undo (*this);
        EXPECT_EQ (status(), c.status);
        EXPECT_EQ (dialog->statusLabel.findColour (juce::Label::textColourId), juce::Colour (0xffffac48));
        EXPECT_TRUE (shareDimmed());

        // Calling the handler directly passes over the button's disabled state, so the dialog's
        // own check has to stop the submission.
        dialog->buttonClicked (&dialog->shareButton);
        EXPECT_TRUE (submitted.empty()) << "an incomplete form hands nothing on";
    }

    // The WAV is shown amber, also after a recolouring; a usable MP3 is muted.
    fillReadyForm();
    choose (dialog->choosePreviewButton, file ("x.wav"));
    dialog->applyPalette();
    EXPECT_EQ (dialog->previewFileLabel.getText(), "x.wav");
    EXPECT_EQ (dialog->previewFileLabel.findColour (juce::Label::textColourId), juce::Colour (0xffffac48));
    choose (dialog->choosePreviewButton, file ("x.Mp3"));
    EXPECT_EQ (dialog->previewFileLabel.findColour (juce::Label::textColourId), getBrowserPalette().textMuted);
    EXPECT_TRUE (shareEnabled());
}

TEST_F (ShareDialogFixture, ChoosersKeysAndButtonsReachTheOwner)
{
    fillReadyForm();
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].request.title, "Choose required MP3 preview");

    // A cancelled chooser keeps the earlier choice.
    choose (dialog->choosePreviewButton, {});
    EXPECT_EQ (dialog->getSubmission().previewFile, folder.getChildFile ("take.MP3"));
    choose (dialog->chooseArtworkButton, file ("cover.webp"));
    EXPECT_EQ (choosers.back().request.title, "Choose optional artwork");
    EXPECT_EQ (dialog->artworkFileLabel.getText(), "cover.webp");

    type (dialog->titleField, "  Acid Pad II  ");
    dialog->buttonClicked (&dialog->shareButton);
    ASSERT_EQ (submitted.size(), 1u);
    const auto& s = submitted[0];
    EXPECT_EQ (s.title, "Acid Pad II");
    EXPECT_EQ (s.creator, "Night Lab");
    EXPECT_EQ (s.genre, "psy, Psy");
    EXPECT_EQ (s.tags, "pad, psy, Psy, warm");
    EXPECT_EQ (s.description, "A pad.");
    EXPECT_EQ (s.token, "tok-secret");
    EXPECT_TRUE (s.rightsConfirmed);
    EXPECT_EQ (s.previewFile, folder.getChildFile ("take.MP3"));
    EXPECT_EQ (s.artworkFile, folder.getChildFile ("cover.webp"));
    // The edited title travels in the submission's own field, while the preset record inside it
    // keeps its original name.
    EXPECT_EQ (s.preset.name, "Acid Pad");

    // Plain Escape, Cancel and X cancel; Escape with a modifier goes on to the browser.
    const std::pair<juce::ModifierKeys, bool> keys[] {
        { {}, true }, { juce::ModifierKeys::shiftModifier, false }, { juce::ModifierKeys::ctrlModifier, false }, { juce::ModifierKeys::altModifier, false },
    };

    for (const auto& [mods, consumed] : keys)
        EXPECT_EQ (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0)), consumed);

    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    // Of the four Escape presses and the plain letter, one counted: Escape without a modifier.
    EXPECT_EQ (cancels, 1);
    dialog->buttonClicked (&dialog->cancelButton);
    dialog->buttonClicked (&dialog->closeButton);
    EXPECT_EQ (cancels, 3);

    // A chooser that answers after the dialog is gone is dropped.
    dialog->buttonClicked (&dialog->choosePreviewButton);
    // The callback is moved out so it can be called after the dialog is destroyed. No expectation
    // follows; the call itself must simply not reach into the old dialog.
    auto late = std::move (choosers.back().answer);
    dialog.reset();
    late (folder.getChildFile ("take.MP3"));
}
