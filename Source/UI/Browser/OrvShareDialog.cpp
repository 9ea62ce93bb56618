/*
 * Collects the texts, files, token and confirmation needed to share one preset and passes them to
 * the owner through a callback. setPreset fills the form; after that a typed change, a chosen file
 * or the rights toggle runs refreshValidation, which asks isReadyToSubmit whether Share may be
 * enabled. Chosen files go into the submission member at once, while texts, token and confirmation
 * stay in the controls until Share is clicked. Colours are stored in the controls, so applyPalette
 * has to run again when the palette changes. The owner may destroy the dialog inside onCancel or
 * onSubmit, so no member is used after those calls.
 */
#include "UI/Browser/OrvShareDialog.h"

#include "Online/OrvShareSubmissionClient.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"

namespace orvane
{
namespace
{
/** The colour of an unmet requirement: amber, darkened on a light palette, where the amber
    of the dark ones is too faint to read.
*/
juce::Colour warningColour()
{
    // Read at each call, not cached, so the colour follows a palette switched while the dialog is
    // open.
    return getBrowserPalette().isLight ? juce::Colour (0xffa65c00) : juce::Colour (0xffffac48);
}

/** The entries trimmed, empty ones and exact repeats dropped (the first kept), ", "-joined. */
juce::String joinDistinct (const juce::StringArray& entries)
{
    // The comparison is case-sensitive: " Ambient ", "", "Pad", "Ambient", "pad" gives "Ambient,
    // Pad, pad".
    juce::StringArray kept;

    for (const auto& entry : entries)
        if (const auto t = entry.trim(); t.isNotEmpty() && ! kept.contains (t, false))
            kept.add (t);

    return kept.joinIntoString (", ");
}
} // namespace

//==============================================================================
OrvShareDialogOverlay::OrvShareDialogOverlay()
{
    // Clicks beside the card land on the dialog, so they do not reach the panes it covers.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    titleLabel.setText ("Share Preset", juce::dontSendNotification);
    closeButton.setTooltip ("Close Share dialog");
    choosePreviewButton.setTooltip ("Attach the required MP3 preview");
    chooseArtworkButton.setTooltip ("Attach optional image artwork");

    const std::pair<juce::Label*, const char*> fieldLabels[] {
        { &titleFieldLabel, "Title *" },       { &creatorFieldLabel, "Creator *" },
        { &genreFieldLabel, "Genre *" },       { &tagsFieldLabel, "Tags *" },
        { &descriptionFieldLabel, "Description *" }, { &previewFieldLabel, "MP3 Preview *" },
        { &artworkFieldLabel, "Artwork (optional)" }, { &tokenFieldLabel, "Fernquartz Share Token *" },
    };

    for (const auto& [label, text] : fieldLabels)
        label->setText (text, juce::dontSendNotification);

    previewFileLabel.setText ("No MP3 selected", juce::dontSendNotification);
    artworkFileLabel.setText ("No artwork selected", juce::dontSendNotification);
    tokenHintLabel.setText ("Beta: generate a fresh share_submission token from " + online::resolveShareTokenPageUrl(),
                            juce::dontSendNotification);

    for (auto* label : { &titleLabel, &selectedPresetLabel, &titleFieldLabel, &creatorFieldLabel, &genreFieldLabel, &tagsFieldLabel,
                         &descriptionFieldLabel, &previewFieldLabel, &artworkFieldLabel, &tokenFieldLabel, &previewFileLabel,
                         &artworkFileLabel, &tokenHintLabel, &statusLabel })
        label->setJustificationType (juce::Justification::centredLeft);

    descriptionField.setMultiLine (true, true);
    descriptionField.setReturnKeyStartsNewLine (true);
    // The masked token wraps over several lines, but Return adds no line break to it. Blanks at
    // its ends are trimmed when it is checked and when it is submitted.
    tokenField.setMultiLine (true, true);
    tokenField.setReturnKeyStartsNewLine (false);
    tokenField.setPasswordCharacter ((juce::juce_wchar) 0x2022);

    for (auto* field : { &titleField, &creatorField, &genreField, &tagsField, &descriptionField, &tokenField })
    {
        // Typing in any of the six fields checks the whole form again. Texts set without
        // notification bypass this, which is why setPreset calls refreshValidation itself.
        field->onTextChange = [this] { refreshValidation(); };
        formContent.addAndMakeVisible (field);
    }

    for (auto* c : std::initializer_list<juce::Component*> { &selectedPresetLabel, &titleFieldLabel, &creatorFieldLabel, &genreFieldLabel,
                                                             &tagsFieldLabel, &descriptionFieldLabel, &previewFieldLabel, &artworkFieldLabel,
                                                             &tokenFieldLabel, &choosePreviewButton, &chooseArtworkButton, &previewFileLabel,
                                                             &artworkFileLabel, &tokenHintLabel, &rightsToggle, &statusLabel })
        formContent.addAndMakeVisible (c);

    // At a scale of 1 the hint is not squeezed sideways to fit. layoutForm gives it 34 pixels of
    // height so that it can wrap instead.
    tokenHintLabel.setMinimumHorizontalScale (1.0f);
    formContent.setOpaque (false);
    // The viewport does not own the content (false), because formContent is a member and must not
    // be deleted twice.
    formViewport.setViewedComponent (&formContent, false);
    formViewport.setScrollBarsShown (true, false);

    // These five stay fixed on the card; the controls added to formContent above scroll with the
    // form.
    for (auto* c : std::initializer_list<juce::Component*> { &titleLabel, &closeButton, &formViewport, &cancelButton, &shareButton })
        addAndMakeVisible (c);

    // The rights toggle is listened to like the push buttons, since switching it can complete the
    // form or make it incomplete again.
    for (auto* button : std::initializer_list<juce::Button*> { &closeButton, &choosePreviewButton, &chooseArtworkButton, &rightsToggle,
                                                               &cancelButton, &shareButton })
        button->addListener (this);

    for (auto* button : std::initializer_list<juce::Button*> { &choosePreviewButton, &chooseArtworkButton, &cancelButton, &shareButton,
                                                               &rightsToggle })
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Share starts out disabled, with the status naming the first thing missing, even before a
    // preset is set.
    refreshValidation();
}

OrvShareDialogOverlay::~OrvShareDialogOverlay()
{
    // The SafePointers in the chooser callbacks turn null only in the Component base destructor.
    // The choosers are released here, while the members those callbacks would use still exist.
    previewChooser.reset();
    artworkChooser.reset();
    // Detaches the content while both members are alive, so the viewport is not left pointing at
    // it during destruction.
    formViewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void OrvShareDialogOverlay::setPreset (const PresetInfo& preset)
{
    // A whole new submission also drops the files, token and confirmation of an earlier preset, so
    // a preview can't be carried over to another sound.
    submission = {};
    submission.preset = preset;

    // The fields are filled silently. The form is half filled until the end of this method, and
    // one check there replaces one per field.
    titleField.setText (preset.name, juce::dontSendNotification);
    creatorField.setText (preset.author.isNotEmpty() ? preset.author : juce::String ("User"), juce::dontSendNotification);
    genreField.setText (joinDistinct (preset.tags.genre), juce::dontSendNotification);
    // allTags may repeat a tag or hold blank ones, so the list goes through joinDistinct before
    // the user sees it.
    tagsField.setText (joinDistinct (preset.tags.allTags()), juce::dontSendNotification);
    descriptionField.setText (preset.description, juce::dontSendNotification);

    rightsToggle.setToggleState (false, juce::dontSendNotification);
    previewFileLabel.setText ("No MP3 selected", juce::dontSendNotification);
    artworkFileLabel.setText ("No artwork selected", juce::dontSendNotification);
    previewFileLabel.setColour (juce::Label::textColourId, getBrowserPalette().textMuted);

    // No token of an earlier share survives, not even in the field's undo history.
    tokenField.clear();

    selectedPresetLabel.setText ("Selected preset: " + (preset.name.isNotEmpty() ? preset.name : juce::String ("Untitled preset"))
                                     + "  |  " + (preset.author.isNotEmpty() ? preset.author : juce::String ("Unknown creator")),
                                 juce::dontSendNotification);

    // Needed because none of the changes above sent a notification: Share and the status line
    // would still describe the previous form.
    refreshValidation();
    resized();
    repaint();
}

void OrvShareDialogOverlay::applyPalette()
{
    const auto& p = getBrowserPalette();

    titleLabel.setColour (juce::Label::textColourId, p.text);

    for (auto* label : { &selectedPresetLabel, &titleFieldLabel, &creatorFieldLabel, &genreFieldLabel, &tagsFieldLabel,
                         &descriptionFieldLabel, &previewFieldLabel, &artworkFieldLabel, &tokenFieldLabel, &tokenHintLabel,
                         &previewFileLabel, &artworkFileLabel })
        label->setColour (juce::Label::textColourId, p.textMuted);

    // Overrides the muted colour just given to this label in the loop, so a palette change does
    // not hide the warning about a file that is not an MP3.
    previewFileLabel.setColour (juce::Label::textColourId, previewLabelColour());

    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, p.textMuted);
    closeButton.setColour (juce::TextButton::buttonOnColourId, p.accentSoft);
    closeButton.setColour (juce::TextButton::textColourOnId, p.text);
    setBrowserRole (closeButton, BrowserRoles::close, juce::Colours::transparentBlack);

    for (auto* button : { &choosePreviewButton, &chooseArtworkButton, &cancelButton, &shareButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::textColourOffId, p.accent);
    }

    // The background and outline are fixed translucent colours; text, focus outline and highlight
    // come from the palette.
    for (auto* field : { &titleField, &creatorField, &genreField, &tagsField, &descriptionField, &tokenField })
    {
        field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x38000000));
        field->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x14ffffff));
        field->setColour (juce::TextEditor::focusedOutlineColourId, withAlphaByte (p.accent, 0xd9));
        field->setColour (juce::TextEditor::textColourId, p.text);
        field->setColour (juce::TextEditor::highlightColourId, p.accentSoft);
        // Setting textColourId affects text entered later. Text already in the field keeps its old
        // colour unless it is recoloured here.
        field->applyColourToAllText (p.text, true);
    }

    // The placeholder's colour is stored with its text, so the texts are set again with every
    // palette.
    const auto placeholder = withAlphaByte (p.textMuted, 0x73);
    titleField.setTextToShowWhenEmpty ("Preset title", placeholder);
    creatorField.setTextToShowWhenEmpty ("Creator / artist name", placeholder);
    genreField.setTextToShowWhenEmpty ("Primary genre", placeholder);
    tagsField.setTextToShowWhenEmpty ("Comma-separated tags", placeholder);
    descriptionField.setTextToShowWhenEmpty ("Short public description", placeholder);
    tokenField.setTextToShowWhenEmpty ("Paste fresh share_submission token", placeholder);

    rightsToggle.setColour (juce::ToggleButton::textColourId, p.textMuted);
    rightsToggle.setColour (juce::ToggleButton::tickColourId, p.accent);
    rightsToggle.setColour (juce::ToggleButton::tickDisabledColourId, p.hairline);
    formViewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, withAlphaByte (p.accent, 0x8c));

    // The status line's colour depends on the palette and on readiness, so it is left to
    // refreshValidation instead of being set above.
    refreshValidation();
    repaint();
}

juce::Colour OrvShareDialogOverlay::previewLabelColour() const
{
    // Amber is for an existing file with another extension, such as "take.wav". With no file
    // chosen the label stays muted, as an untouched form should not look wrong.
    const auto& file = submission.previewFile;
    const auto notAnMp3 = file != juce::File() && file.existsAsFile() && ! file.hasFileExtension ("mp3");
    return notAnMp3 ? warningColour() : getBrowserPalette().textMuted;
}

//==============================================================================
bool OrvShareDialogOverlay::isUsablePreviewFile (const juce::File& file)
{
    // hasFileExtension compares without regard to case: "Take.MP3" is an MP3.
    return file != juce::File() && file.existsAsFile() && file.hasFileExtension ("mp3");
}

bool OrvShareDialogOverlay::isReadyToSubmit() const
{
    // A field with nothing but blanks counts as empty, because the submission carries the trimmed
    // text. Artwork is optional and not looked at.
    for (const auto* field : { &titleField, &creatorField, &genreField, &tagsField, &descriptionField })
        if (field->getText().trim().isEmpty())
            return false;

    // The preview is looked up on disk at each call, so a file deleted after it was chosen makes
    // the form unready at the next check.
    return isUsablePreviewFile (submission.previewFile) && tokenField.getText().trim().isNotEmpty() && rightsToggle.getToggleState();
}

void OrvShareDialogOverlay::refreshValidation()
{
    // Enabling the button and choosing the status text are two separate evaluations of the same
    // requirements. A requirement added to isReadyToSubmit needs a branch below too, or the status
    // claims readiness while Share is disabled.
    const auto ready = isReadyToSubmit();
    shareButton.setEnabled (ready);
    shareButton.setAlpha (ready ? 1.0f : 0.38f);

    const auto textsMissing = [this] {
        for (const auto* field : { &titleField, &creatorField, &genreField, &tagsField, &descriptionField })
            if (field->getText().trim().isEmpty())
                return true;

        return false;
    };

    // This text stays only if no branch below applies. The branches go down the form in order, so
    // with both the preview and the token missing the user is told about the preview first.
    juce::String status = "Ready to submit this preset to Community sharing.";

    if (textsMissing())
        status = "Complete title, creator, genre, tags, and description.";
    else if (! isUsablePreviewFile (submission.previewFile))
        status = "Attach the required MP3 preview before sharing.";
    else if (tokenField.getText().trim().isEmpty())
        status = "Paste a fresh Fernquartz share_submission token before sharing.";
    else if (! rightsToggle.getToggleState())
        status = "Confirm rights ownership before sharing.";

    statusLabel.setText (status, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, ready ? getBrowserPalette().accent : warningColour());
}

//==============================================================================
void OrvShareDialogOverlay::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The margin is a 28th of the width, held between 16 and 44. For 900 by 600 it is 32, giving a
    // card of 620 by 536 at (140, 32). Below 392 pixels of width the 360 minimum wins and the
    // margins shrink.
    const auto m = juce::jlimit (16, 44, w / 28);
    const auto cw = juce::jlimit (360, 620, w - 2 * m), ch = juce::jlimit (360, 640, h - 2 * m);
    cardBounds = { w / 2 - cw / 2, h / 2 - ch / 2, cw, ch };

    auto inner = cardBounds.reduced (18, 14);
    auto header = inner.removeFromTop (36);
    closeButton.setBounds (header.removeFromRight (34).reduced (2));
    titleLabel.setBounds (header);
    inner.removeFromTop (8);

    auto footer = inner.removeFromBottom (44);
    // The buttons share the width less a 12 pixel gap, up to 150 each: a 620 card leaves 584, half
    // of 572 is 286, so both get 150.
    const auto b = juce::jmin ((inner.getWidth() - 12) / 2, 150);
    shareButton.setBounds (footer.removeFromRight (b));
    footer.removeFromRight (12);
    cancelButton.setBounds (footer.removeFromRight (b));
    inner.removeFromBottom (10);

    formViewport.setBounds (inner);
    // The 18 pixels leave room for the vertical scroll bar: a 584 wide viewport gives a 566 wide
    // form. Under 280 the form stops shrinking and is cut off at the right.
    layoutForm (juce::jmax (formViewport.getWidth() - 18, 280));
}

void OrvShareDialogOverlay::layoutForm (int c)
{
    selectedPresetLabel.setBounds (0, 0, c, 24);

    const std::pair<juce::Label*, juce::TextEditor*> rows[] { { &titleFieldLabel, &titleField }, { &creatorFieldLabel, &creatorField },
                                                              { &genreFieldLabel, &genreField }, { &tagsFieldLabel, &tagsField } };
    // The four rows start at 32, 88, 144 and 200, so the loop ends at 256, where the fixed
    // positions below begin. Changing the row height or count means moving those too.
    auto y = 32;

    for (const auto& [label, field] : rows)
    {
        label->setBounds (0, y, c, 18);
        field->setBounds (0, y + 20, c, 28);
        y += 56;
    }

    descriptionFieldLabel.setBounds (0, 256, c, 18);
    descriptionField.setBounds (0, 276, c, 86);
    previewFieldLabel.setBounds (0, 370, c, 18);
    choosePreviewButton.setBounds (0, 390, 150, 28);
    previewFileLabel.setBounds (160, 390, c - 160, 28);
    artworkFieldLabel.setBounds (0, 426, c, 18);
    chooseArtworkButton.setBounds (0, 446, 150, 28);
    artworkFileLabel.setBounds (160, 446, c - 160, 28);
    tokenFieldLabel.setBounds (0, 482, c, 18);
    tokenField.setBounds (0, 502, c, 58);
    tokenHintLabel.setBounds (0, 564, c, 34);
    rightsToggle.setBounds (0, 606, c, 42);
    statusLabel.setBounds (0, 656, c, 36);
    // The status line ends at 692, within formHeight. A control added below it needs a larger
    // formHeight, or it can't be scrolled into view.
    formContent.setSize (c, formHeight);
}

void OrvShareDialogOverlay::paint (juce::Graphics& g)
{
    // Dims the whole area under the card, with rounded corners because the owner lays the dialog
    // exactly over the browser panel.
    g.setColour (juce::Colour (0x94000000));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    drawBrowserCard (g, cardBounds.toFloat(), true, &cardShadow);
}

bool OrvShareDialogOverlay::keyPressed (const juce::KeyPress& key)
{
    // Escape counts only without Shift, Ctrl or Alt; any other key is passed on.
    const auto mods = key.getModifiers();

    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (onCancel)
        onCancel();     // may destroy this dialog: nothing of it is touched afterwards

    // Reported as used even when no onCancel is set. Otherwise the key would travel on to the
    // browser, whose own Escape handling closes it entirely.
    return true;
}

//==============================================================================
void OrvShareDialogOverlay::buttonClicked (juce::Button* clicked)
{
    if (clicked == &closeButton || clicked == &cancelButton)
    {
        // The clicked button is a member of this dialog and may be gone after the call as well,
        // hence the immediate return.
        if (onCancel)
            onCancel();     // may destroy this dialog

        return;
    }

    if (clicked == &choosePreviewButton)
    {
        // The answer comes after this method has returned, so the callback holds a SafePointer. An
        // empty file leaves the earlier choice and its label untouched.
        launchShareFileChooser (previewChooser, chooseSharePreviewFile(),
                                [safe = juce::Component::SafePointer<OrvShareDialogOverlay> (this)] (const juce::File& file) {
                                    if (safe != nullptr && file != juce::File())
                                        safe->previewChosen (file);
                                },
                                launchFileChooser);
    }
    else if (clicked == &chooseArtworkButton)
    {
        launchShareFileChooser (artworkChooser, chooseShareArtworkFile(),
                                [safe = juce::Component::SafePointer<OrvShareDialogOverlay> (this)] (const juce::File& file) {
                                    if (safe != nullptr && file != juce::File())
                                        safe->artworkChosen (file);
                                },
                                launchFileChooser);
    }
    else if (clicked == &rightsToggle)
    {
        // The toggle has already changed its state when the click arrives; all that remains is to
        // check the form again.
        refreshValidation();
    }
    else if (clicked == &shareButton && isReadyToSubmit())
    {
        // The form was checked once more in the condition above, since the preview may have
        // vanished from disk after Share was enabled. The texts are trimmed here just as they were
        // for the check.
        submission.title = titleField.getText().trim();
        submission.creator = creatorField.getText().trim();
        submission.genre = genreField.getText().trim();
        submission.tags = tagsField.getText().trim();
        submission.description = descriptionField.getText().trim();
        submission.token = tokenField.getText().trim();
        submission.rightsConfirmed = rightsToggle.getToggleState();

        // onSubmit takes its argument by value, so the owner works on a copy that outlives the
        // dialog.
        if (onSubmit)
            onSubmit (submission);  // may destroy this dialog
    }
}

void OrvShareDialogOverlay::previewChosen (const juce::File& file)
{
    // The file is stored even when it is unusable, so its name appears in amber and the status
    // asks for an MP3; isReadyToSubmit keeps it from being submitted.
    submission.previewFile = file;
    previewFileLabel.setText (file.getFileName(), juce::dontSendNotification);
    previewFileLabel.setColour (juce::Label::textColourId, isUsablePreviewFile (file) ? getBrowserPalette().textMuted : warningColour());
    refreshValidation();
}

void OrvShareDialogOverlay::artworkChosen (const juce::File& file)
{
    // Artwork is taken without a check of its type or existence, and it has no influence on
    // readiness.
    submission.artworkFile = file;
    artworkFileLabel.setText (file.getFileName(), juce::dontSendNotification);
    artworkFileLabel.setColour (juce::Label::textColourId, getBrowserPalette().textMuted);
    refreshValidation();
}

} // namespace orvane
