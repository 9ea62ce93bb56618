#pragma once

#include "Presets/PresetInfo.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/ShareFileChoosers.h"
#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane
{

/** What the share dialog hands to its owner: the preset, the form's trimmed texts, the chosen
    files and the rights confirmation. The token is the user's secret: it is handed on to the
    upload and nowhere else.
*/
struct OrvShareDialogSubmission
{
    PresetInfo preset;
    juce::String title, creator, genre, tags, description;
    juce::File previewFile, artworkFile;    // artwork empty when none was chosen
    juce::String token;
    bool rightsConfirmed = false;
};

/** The form over the browser panel in which a user prepares one of their own presets for
    community sharing: title, creator, genre, tags, description, a required MP3 preview,
    optional artwork, a masked share token and the rights confirmation. It checks the form after
    every change, enables "Share" only when everything is in place and hands a submission to its
    owner; it writes no file and talks to no server. The owner destroys it from inside its
    callbacks, after which it touches nothing of its own. Message thread.
*/
class OrvShareDialogOverlay : public juce::Component
    , public juce::Button::Listener
{
public:
    OrvShareDialogOverlay();
    ~OrvShareDialogOverlay() override;

    std::function<void()> onCancel;
    std::function<void (OrvShareDialogSubmission)> onSubmit;

    /** Opens the preview and artwork choosers (empty: JUCE's own dialog). */
    ShareFileChooserLauncher launchFileChooser;

    /** Resets the form for the preset: its texts, no files, rights off, the token cleared with
        its undo history.
    */
    void setPreset (const PresetInfo& preset);

    /** Takes every colour from the browser palette. */
    void applyPalette();

    /** Every requirement met: five texts, a usable MP3 preview, a token, the rights confirmed. */
    bool isReadyToSubmit() const;

    /** Shows the first unmet requirement (or readiness) and enables "Share" accordingly. */
    void refreshValidation();

    /** A usable preview: an existing file (not a folder) whose extension is mp3 in any case. */
    static bool isUsablePreviewFile (const juce::File& file);

    const OrvShareDialogSubmission& getSubmission() const noexcept { return submission; }
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;

    static constexpr int formHeight = 698;

    // The controls, in the form's order (public for the owner's tests and the screenshot sheet).
    juce::Label titleLabel, selectedPresetLabel;
    juce::TextButton closeButton { "X" };
    juce::Label titleFieldLabel, creatorFieldLabel, genreFieldLabel, tagsFieldLabel, descriptionFieldLabel, previewFieldLabel,
        artworkFieldLabel, tokenFieldLabel;
    FocusCaretTextEditor titleField, creatorField, genreField, tagsField, descriptionField, tokenField;
    juce::TextButton choosePreviewButton { "Choose MP3..." }, chooseArtworkButton { "Choose Artwork..." };
    juce::Label previewFileLabel, artworkFileLabel, tokenHintLabel;
    juce::ToggleButton rightsToggle { "I confirm I own the rights to share this content." };
    juce::Label statusLabel;
    juce::TextButton cancelButton { "Cancel" }, shareButton { "Share" };
    juce::Component formContent;
    juce::Viewport formViewport;

private:
    void previewChosen (const juce::File& file);
    void artworkChosen (const juce::File& file);
    void layoutForm (int contentWidth);
    juce::Colour previewLabelColour() const;

    OrvShareDialogSubmission submission;
    juce::Rectangle<int> cardBounds;
    BrowserPanelShadowCache cardShadow { {}, 0, 0, {}, 0, true };
    std::unique_ptr<juce::FileChooser> previewChooser, artworkChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvShareDialogOverlay)
};

} // namespace orvane
