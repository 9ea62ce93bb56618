/*
 * Shows one Community preset at a time and moves between a placeholder, a loading message, a
 * loaded detail and an error. Each change of state stores its data first, then refreshes the
 * action button, which also restyles the pane and rebuilds the text rows, and then lays out and
 * repaints; the layout reads the visibility and row heights set just before. The pane performs no
 * install, load or playback itself: clicks are passed to the owner's callbacks, and the owner
 * answers with a new detail. While a detail with a playable preview is shown, a timer polls the
 * owner's preview snapshot and copies it to the preview button and label.
 */
#include "UI/Browser/OnlineCatalogDetailsPane.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserStoreText.h"
#include "UI/Browser/BrowserTags.h"
#include "UI/Browser/OnlineCatalogListPane.h"

namespace orvane
{
namespace
{
using online::PresetPreviewEngine;

constexpr int margin = 12;
constexpr int previewButtonSize = 38, previewButtonHeight = 34, previewGap = 8, previewBlockGap = 6;
// The blocks reserve more height than their controls. Of the action block's 58 px the button takes
// 32, and the footer hint is painted in the last 14 of the remaining 26. The preview block's 40 px
// are the 34 px row plus its 6 px gap.
constexpr int actionHeight = 32, actionBlock = 58, footerBlock = 18, previewBlock = 40;
// The least distance from the top of the text rows to the description box, with and without the
// package rows. Taller rows push the box further down in resized.
constexpr int descriptionOffsetLoaded = 326, descriptionOffsetListOnly = 252;
constexpr float glyphBox = 18.0f;

juce::String joinList (const online::StringList& entries)
{
    return joinCatalogList (entries, ", ");
}

juce::String describePreviewStatus (online::PreviewStatus status)
{
    switch (status)
    {
        case online::PreviewStatus::Ready: return "available";
        case online::PreviewStatus::Pending: return "processing";
        // Both cases leave the switch for the shared text below, and so does a status value
        // outside the enumeration.
        case online::PreviewStatus::Missing:
        case online::PreviewStatus::Unrecognised: break;
    }

    return "coming later";
}
} // namespace

//==============================================================================
OnlinePreviewButton::OnlinePreviewButton() : juce::Button ("Preset preview")
{
    setTitle ("Preset preview");
    setDescription ("Play or stop the selected preset's audio preview");
    setWantsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void OnlinePreviewButton::setPreviewState (int newGlyph, double newProgress)
{
    // Clamped before the comparison, so a value beyond the range that maps to the same end does
    // not cause a repaint. The pane's timer calls this on every tick, mostly with nothing new to
    // show.
    const auto clamped = juce::jlimit (0.0, 1.0, newProgress);

    if (newGlyph == glyph && clamped == progress)
        return;

    glyph = newGlyph;
    progress = clamped;
    repaint();
}

void OnlinePreviewButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // One pixel is left free on each side for the outline. The limits at 0 keep a button that has
    // not been laid out yet from getting a negative size.
    const auto w = (float) juce::jmax (getWidth() - 2, 0), h = (float) juce::jmax (getHeight() - 2, 0);
    const auto colour = glyph == failed ? juce::Colours::orange : getBrowserPalette().accent;
    const juce::Rectangle<float> body (1.0f, 1.0f, w, h);

    g.setColour (colour.withAlpha (down ? 0.28f : (highlighted ? 0.20f : 0.12f)));
    g.fillRoundedRectangle (body, 8.0f);
    const auto outline = colour.withAlpha (highlighted ? 0.95f : 0.78f);
    g.setColour (outline);
    g.drawRoundedRectangle (body, 8.0f, 1.0f);

    // Centres the 18 px glyph box in the body; the shapes below are offsets inside that box. At 38
    // px width w is 36, so ox is (36 - 18) / 2 + 1 = 10.
    const auto ox = (w - glyphBox) / 2.0f + 1.0f, oy = (h - glyphBox) / 2.0f + 1.0f;

    if (glyph == playing)
    {
        g.fillRoundedRectangle (ox + 3.0f, oy + 2.0f, 4.0f, 14.0f, 1.2f);
        g.fillRoundedRectangle (ox + 11.0f, oy + 2.0f, 4.0f, 14.0f, 1.2f);
    }
    else if (glyph == loading)
    {
        juce::Path arc;
        // An open ring of 270 degrees: JUCE measures these angles in radians clockwise from the
        // top, so it runs from about -117 to 153 degrees.
        arc.addCentredArc (ox + 9.0f, oy + 9.0f, 7.0f, 7.0f, 0.0f, -2.0420351f, 2.6703539f, true);
        g.strokePath (arc, juce::PathStrokeType (2.0f));
    }
    else if (glyph == failed)
    {
        g.drawLine (ox + 9.0f, oy + 3.0f, ox + 9.0f, oy + 13.0f, 2.0f);
        g.fillEllipse (ox + 7.8f, oy + 14.8f, 2.4f, 2.4f);
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle (ox + 5.0f, oy + 2.5f, ox + 16.0f, oy + 9.0f, ox + 5.0f, oy + 15.5f);
        g.fillPath (triangle);
    }

    // The bar shows only between the two ends, so a stopped, loading or finished preview has none.
    // In a 38 by 34 button the track is 28 px wide along the bottom 2 px of the body, and a
    // progress of 0.5 fills 14 of them.
    if (progress > 0.0 && progress < 1.0)
    {
        const auto s = juce::jmin (h, 2.0f);
        const juce::Rectangle<float> track (5.0f, h + 1.0f - s, juce::jmax (w - 8.0f, 0.0f), s);
        g.setColour (withAlphaByte (colour, 0x40));
        g.fillRoundedRectangle (track, 1.0f);
        g.setColour (withAlphaByte (colour, 0xeb));
        g.fillRoundedRectangle (track.withWidth (track.getWidth() * (float) progress), 1.0f);
    }
}

//==============================================================================
OnlineCatalogDetailsPane::OnlineCatalogDetailsPane()
{
    const auto& p = getBrowserPalette();
    descriptionBox.setMultiLine (true, true);
    descriptionBox.setReadOnly (true);
    descriptionBox.setCaretVisible (false);
    descriptionBox.setFont (makeBrowserFont (13.5f, false, 0.02f));
    descriptionBox.setIndents (6, 4);
    descriptionBox.setColour (juce::TextEditor::backgroundColourId, p.panel.darker (0.18f));
    descriptionBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    descriptionBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Added without being made visible, like the other children below; the methods that change the
    // view show each one when it has content.
    addChildComponent (descriptionBox);

    actionButton.setWantsKeyboardFocus (false);
    actionButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    actionButton.onClick = [this] { onActionButtonClicked(); };
    addChildComponent (actionButton);

    previewLabel.setFont (makeBrowserFont (12.0f, true, 0.0f));
    previewLabel.setJustificationType (juce::Justification::centredLeft);
    previewLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (previewLabel);

    previewButton.onClick = [this] { onPreviewButtonClicked(); };
    addChildComponent (previewButton);

    // Set before the palette is applied, because applyPalette rebuilds the text rows and that
    // depends on the view.
    view = Placeholder;
    applyPalette();
}

OnlineCatalogDetailsPane::~OnlineCatalogDetailsPane()
{
    stopTimer();

    // The owner runs the playback, so it has to be told; otherwise the sound could go on after the
    // button that stops it is gone.
    if (onPreviewStop)
        onPreviewStop();
}

void OnlineCatalogDetailsPane::stopPreview()
{
    // Ends the polling and the playback but leaves item, detail and view as they are, so the text
    // stays readable.
    stopTimer();

    if (onPreviewStop)
        onPreviewStop();

    setPreviewControlsVisible (false);
}

void OnlineCatalogDetailsPane::setPlaceholderText (const juce::String& text)
{
    if (text == placeholder)
        return;

    placeholder = text;

    // In the other views the text is only stored; it appears once the pane returns to the
    // placeholder.
    if (view == Placeholder)
        repaint();
}

//==============================================================================
void OnlineCatalogDetailsPane::resetCommon()
{
    // The shared first half of clear, showItem and showError. It ends the old preview and drops
    // the old detail and install state, so no button or warning colour of the previous preset
    // survives. The caller then sets item and view and ends with finishChange.
    stopTimer();

    if (onPreviewStop)
        onPreviewStop();

    setPreviewControlsVisible (false);
    detail = {};
    detailLoaded = false;
    installState = {};
}

void OnlineCatalogDetailsPane::setPreviewControlsVisible (bool shouldBeVisible)
{
    previewButton.setVisible (shouldBeVisible);
    previewLabel.setVisible (shouldBeVisible);
}

void OnlineCatalogDetailsPane::finishChange()
{
    // The order matters: this call decides whether the button is visible and rebuilds the rows,
    // and resized reads both the visibility and the rows' total height.
    refreshActionButton();
    resized();
    repaint();
}

void OnlineCatalogDetailsPane::clear()
{
    // After this neither an item nor a detail is held, so the action and preview handlers return
    // without calling the owner.
    resetCommon();
    item = {};
    loadingTitle.clear();
    errorText.clear();
    view = Placeholder;
    descriptionBox.setText ({}, false);
    descriptionBox.setVisible (false);
    finishChange();
}

void OnlineCatalogDetailsPane::showItem (const online::PresetItem& newItem)
{
    resetCommon();
    item = newItem;
    // Only the title is needed until the detail arrives. It is cleaned once here because paint
    // inserts it into the loading message as it stands.
    loadingTitle = sanitiseDisplayText (item.title);
    errorText.clear();
    view = LoadingDetail;
    descriptionBox.setText ({}, false);
    descriptionBox.setVisible (false);
    finishChange();
}

void OnlineCatalogDetailsPane::showDetail (const online::DetailResponse& newDetail, const OnlineInstallState& state)
{
    // Install progress of the same item arrives here again and again: only another preview
    // ends the one that plays.
    if (newDetail.preview.url != item.preview.url)
    {
        stopTimer();

        if (onPreviewStop)
            onPreviewStop();

        setPreviewControlsVisible (false);
    }

    // The comparison above needs the previous item, so these assignments come after it. Assigning
    // the detail to item keeps just its list item part, which the text rows and the preview code
    // read.
    detail = newDetail;
    item = newDetail;
    installState = state;
    detailLoaded = true;
    view = Showing;
    errorText.clear();

    // The first non-empty text wins: the full description, then the excerpt, then a fixed
    // sentence, so the box is not left blank for want of a text.
    const auto text = detail.description.isNotEmpty() ? detail.description
                                                      : (item.excerpt.isNotEmpty() ? item.excerpt : juce::String ("No description supplied."));
    descriptionBox.setText (sanitiseDisplayText (text), false);
    descriptionBox.setVisible (true);
    refreshActionButton();

    // Asked only now because hasPreview looks at detailLoaded and at the new item.
    const auto preview = hasPreview();
    setPreviewControlsVisible (preview);

    if (preview)
    {
        startTimer (previewPollIntervalMs);
        // Brings button and label up to date at once instead of leaving the old glyph until the
        // first tick.
        updatePreviewState();
    }
    else
    {
        stopTimer();
    }

    // Laid out after the preview controls and the action button have their visibility, since
    // hidden ones get no room.
    resized();
    repaint();
}

void OnlineCatalogDetailsPane::showError (const online::PresetItem& newItem, const juce::String& message, bool networkUnavailable)
{
    resetCommon();
    item = newItem;
    view = DetailFailed;

    const auto text = message.isNotEmpty() ? message : juce::String ("Could not load Community preset details.");
    // The code selects the label shown as the state, 14 when the network is unavailable and 15 for
    // any other failure. Marking the state as blocked turns its rows orange; the action button
    // stays hidden because no detail is loaded.
    installState.code = networkUnavailable ? 14 : 15;
    installState.label = getOnlineInstallStateLabel (installState.code);
    installState.message = text;
    installState.blocked = true;
    errorText = text;

    // The list item's excerpt is all the description there is after a failure. Without one the box
    // stays hidden and the rows get the whole pane.
    descriptionBox.setText (sanitiseDisplayText (item.excerpt), false);
    descriptionBox.setVisible (item.excerpt.isNotEmpty());
    finishChange();
}

//==============================================================================
bool OnlineCatalogDetailsPane::isStateFlagged() const noexcept
{
    return installState.blocked || installState.highlighted;
}

juce::Colour OnlineCatalogDetailsPane::getStateFlagColour() const
{
    // A blocked item reads as a warning; a highlighted one (a failed step that can be taken
    // again) in the browser's own second accent.
    return installState.blocked ? juce::Colours::orange : getBrowserPalette().highlight;
}

void OnlineCatalogDetailsPane::refreshActionButton()
{
    const auto& s = installState;
    // A busy or blocked state can keep the button in view but disabled, so its text still tells
    // the user what is going on. For example, a running install with busy set shows the button
    // greyed out.
    const auto visible = detailLoaded && (s.offersInstall || s.offersLoad || s.offersRetry || s.busy);
    actionButton.setVisible (visible);
    actionButton.setEnabled (visible && ! s.busy && ! s.blocked);
    actionButton.setButtonText (sanitiseDisplayText (s.actionText.isNotEmpty() ? s.actionText : s.label));
    actionButton.setMouseCursor (s.offersLoad || s.offersInstall || s.offersRetry ? juce::MouseCursor::PointingHandCursor
                                                                                 : juce::MouseCursor::NormalCursor);
    // Called last because the button's colours and the state rows both come from installState,
    // which the callers have just replaced.
    applyPalette();
}

void OnlineCatalogDetailsPane::onActionButtonClicked()
{
    if (! detailLoaded)
        return;

    // A copy: the owner answers with showDetail, which replaces the detail.
    const auto requested = detail;

    // Load comes first: a state that offers both load and install loads. Retry shares the install
    // callback, so the owner sees no difference between the two requests.
    if (installState.offersLoad)
    {
        if (onLoadRequested)
            onLoadRequested (requested);
    }
    else if (installState.offersInstall || installState.offersRetry)
    {
        if (onInstallRequested)
            onInstallRequested (requested);
    }
}

bool OnlineCatalogDetailsPane::hasPreview() const
{
    // All three conditions are needed: a loaded detail, a ready status and an address that is not
    // blank. A preview known only from the list item does not count.
    return detailLoaded && item.preview.status == online::PreviewStatus::Ready && item.preview.url.trim().isNotEmpty();
}

PresetPreviewEngine::Snapshot OnlineCatalogDetailsPane::takeSnapshot() const
{
    return getPreviewSnapshot ? getPreviewSnapshot() : PresetPreviewEngine::Snapshot {};
}

void OnlineCatalogDetailsPane::onPreviewButtonClicked()
{
    if (! hasPreview())
        return;

    const auto snapshot = takeSnapshot();
    // A copy, so the address stays valid even if a callback replaces the item.
    const auto url = item.preview.url;

    // Only a preview of this address that is loading or playing is stopped. If another preset's
    // preview is playing, or this one failed or ended, the click asks the owner to toggle this
    // address instead.
    if (snapshot.url != url || (snapshot.state != PresetPreviewEngine::Loading && snapshot.state != PresetPreviewEngine::Playing))
    {
        if (onPreviewToggle)
            onPreviewToggle (url);
    }
    else if (onPreviewStop)
    {
        onPreviewStop();
    }

    // Shows the result of the click immediately rather than on the next tick.
    updatePreviewState();
}

void OnlineCatalogDetailsPane::updatePreviewState()
{
    if (! hasPreview())
        return;

    const auto snapshot = takeSnapshot();
    auto glyph = (int) OnlinePreviewButton::play;
    auto progress = 0.0;
    juce::String text ("Preview");

    // A snapshot of another address says nothing about this preset, so the branch is empty and the
    // defaults stand: play glyph, no progress, plain label.
    if (snapshot.url != item.preview.url)
    {
    }
    else if (snapshot.state == PresetPreviewEngine::Loading)
    {
        glyph = OnlinePreviewButton::loading;
        text = "Loading preview";
    }
    else if (snapshot.state == PresetPreviewEngine::Playing)
    {
        glyph = OnlinePreviewButton::playing;
        // Only a playing preview passes its progress on; the other states send 0, which draws no
        // bar.
        progress = snapshot.progress;
        text = "Playing preview";
    }
    else if (snapshot.state == PresetPreviewEngine::Failed)
    {
        glyph = OnlinePreviewButton::failed;
        text = snapshot.message.isNotEmpty() ? snapshot.message : juce::String ("Preview unavailable");
    }

    previewButton.setPreviewState (glyph, progress);
    previewLabel.setText (text, juce::dontSendNotification);
}

void OnlineCatalogDetailsPane::timerCallback()
{
    updatePreviewState();
}

//==============================================================================
void OnlineCatalogDetailsPane::applyPalette()
{
    const auto& p = getBrowserPalette();
    const auto none = juce::Colours::transparentBlack;

    descriptionBox.setColour (juce::TextEditor::backgroundColourId,
                              p.isLight ? p.panel.brighter (0.12f) : withAlphaByte (juce::Colours::white, 5));
    descriptionBox.setColour (juce::TextEditor::textColourId, p.textMuted);
    descriptionBox.setColour (juce::TextEditor::outlineColourId, p.isLight ? withAlphaByte (p.outline, 0x73) : none);
    descriptionBox.setColour (juce::TextEditor::focusedOutlineColourId, p.isLight ? withAlphaByte (p.accent, 0x8f) : none);
    descriptionBox.setColour (juce::TextEditor::highlightColourId, p.accentSoft);
    // Setting the text colour affects only text inserted later in a JUCE text editor, so text
    // already in the box is recoloured here.
    descriptionBox.applyColourToAllText (p.textMuted);

    // A flagged state replaces the accent colours of the button with its own flag colour; the rows
    // of the action state use the same one.
    if (isStateFlagged())
    {
        const auto flag = getStateFlagColour();
        styleBrowserButton (actionButton, BrowserRoles::solid, withAlphaByte (flag, 0x24), flag.brighter (0.4f),
                            withAlphaByte (flag, 0xb2));
        actionButton.setColour (juce::TextButton::buttonOnColourId, withAlphaByte (flag, 0x3d));
    }
    else
    {
        styleBrowserButton (actionButton, BrowserRoles::solid, p.accentSoft, p.text, withAlphaByte (p.accent, 0xb2));
        actionButton.setColour (juce::TextButton::buttonOnColourId, p.accentSoft.brighter (0.18f));
    }

    previewLabel.setColour (juce::Label::textColourId, p.textMuted);
    // The rows store their colours and fonts, so a palette change reaches them only by building
    // them again.
    rebuildFieldLines();
    repaint();
}

void OnlineCatalogDetailsPane::rebuildFieldLines()
{
    fieldLines.clear();
    fieldLinesHeight = 0;

    // Placeholder and loading views have no rows, nor has a failure without a title, which paint
    // shows as one centred message.
    if (! (view == Showing || (view == DetailFailed && item.title.isNotEmpty())))
        return;

    const auto& p = getBrowserPalette();
    const auto orange = juce::Colours::orange;
    const auto fieldFont = makeBrowserFont (12.5f, false, 0.0f);
    const auto headerFont = makeBrowserFont (12.0f, true, 0.14f);
    const auto accentHeader = withAlphaByte (p.accent, 219);

    // A gap is a row without text: paint takes its height from the area and draws nothing.
    const auto gap = [this] (int height) { fieldLines.push_back ({ {}, {}, {}, height }); };
    const auto header = [&] (const juce::String& text, juce::Colour colour) { fieldLines.push_back ({ text, colour, headerFont, 16 }); };
    const auto field = [&] (const juce::String& label, const juce::String& value, juce::Colour colour) {
        // Rows with a blank value are left out entirely, so callers pass an empty string for a
        // fact that is not known and no height is used for it.
        if (value.trim().isNotEmpty())
            fieldLines.push_back ({ label + ": " + sanitiseDisplayText (value), colour, fieldFont, 15 });
    };

    // A slug stands in for a missing title. The row stays on one line, and a long title may be
    // squeezed to 85 percent of its width.
    fieldLines.push_back ({ sanitiseDisplayText (item.title.isNotEmpty() ? item.title : item.slug), p.text,
                            makeBrowserFont (25.0f, false, 0.04f), 28, 1, 0.85f });
    fieldLines.push_back ({ makeCatalogItemByline (item).toUpperCase(), p.textMuted, makeBrowserFont (13.0f, true, 0.08f), 18 });
    gap (8);

    const auto factColour = withAlphaByte (p.textMuted, 219);

    // Underscores become spaces for display, so "drum_kit" reads "drum kit".
    if (item.assetClass.isNotEmpty())
        fieldLines.push_back ({ "Class: " + sanitiseDisplayText (item.assetClass.replaceCharacter ('_', ' ')), factColour, fieldFont, 15 });

    if (! item.genres.empty())
        fieldLines.push_back ({ "Genres: " + sanitiseDisplayText (joinList (item.genres)), factColour, fieldFont, 15 });

    if (! item.tags.empty())
        fieldLines.push_back ({ "Tags: " + sanitiseDisplayText (joinList (item.tags)), factColour, fieldFont, 15 });

    gap (8);
    header ("REQUIREMENTS", accentHeader);
    field ("Runtime", joinList (item.capabilities.requiredRuntime), p.textMuted);
    field ("Authoring", joinList (item.capabilities.requiredAuthoring), p.textMuted);
    field ("Presentation", joinList (item.capabilities.requiredPresentation), p.textMuted);
    field ("Products", joinList (item.products.requiredProductIds), p.textMuted);
    gap (6);
    field ("Preview", describePreviewStatus (item.preview.status), p.textMuted);

    const auto flagged = isStateFlagged();
    const auto flag = getStateFlagColour();

    if (detailLoaded)
    {
        const auto& d = detail.delivery;
        gap (6);
        header ("PACKAGE", accentHeader);
        // The detail's own package id takes precedence; the delivery's is used only when that is
        // empty.
        field ("Package", detail.packageId.isNotEmpty() ? detail.packageId : d.packageId, p.textMuted);
        field ("Preset ID", d.presetId, p.textMuted);
        // A schema version of 0 or less counts as not given and yields an empty value, which drops
        // the row. The delivery row below does the same when availability was not stated.
        field ("Schema", detail.packageSchemaVersion > 0 ? juce::String (detail.packageSchemaVersion) : juce::String(), p.textMuted);
        field ("Validation", detail.validationStatus, p.textMuted);
        field ("Delivery", d.availableGiven ? juce::String (d.available ? "available" : "disabled") : juce::String(), p.textMuted);
        field ("Reason", d.reason, p.textMuted);
        field ("Version", d.version, p.textMuted);
        field ("Size", formatByteSize (d.sizeBytes), p.textMuted);
        field ("SHA256", d.sha256, p.textMuted);
        field ("Min ORVANE", detail.orvaneVersionMin, p.textMuted);
    }

    // A failed request has no package to show, but its state ("Offline" or "API error") still
    // heads the error; the message itself follows in its own row.
    if (detailLoaded || view == DetailFailed)
    {
        gap (6);
        header ("ACTION STATE", flagged ? flag : accentHeader);
        field ("State", installState.label, flagged ? flag : p.textMuted);

        // Left out after a failure, where installState holds the same message as errorText and it
        // would appear twice.
        if (detailLoaded)
            field ("Status", installState.message, flagged ? withAlphaByte (flag, 235) : p.textMuted);
    }

    if (view == DetailFailed && errorText.isNotEmpty())
    {
        gap (6);
        fieldLines.push_back ({ sanitiseDisplayText (errorText), orange, makeBrowserFont (12.5f, true, 0.0f), 32, 2 });
    }

    // The sum resized needs to place the description box. With every row of a loaded detail
    // present it is 428 px, more than the usual offset of 326.
    for (const auto& line : fieldLines)
        fieldLinesHeight += line.height;
}

//==============================================================================
void OnlineCatalogDetailsPane::resized()
{
    // The box's text, not its visibility, decides for a failed request: without an excerpt the
    // children get empty bounds and the rows keep the full area set here.
    const auto shown = view == Showing || (view == DetailFailed && ! descriptionBox.isEmpty());
    const auto w = juce::jmax (getWidth() - 2 * margin, 0), h = juce::jmax (getHeight() - 2 * margin, 0);
    fieldArea = { margin, margin, w, h };

    if (! shown)
    {
        for (auto* child : std::initializer_list<juce::Component*> { &descriptionBox, &actionButton, &previewButton, &previewLabel })
            child->setBounds ({});

        return;
    }

    const auto actionVisible = actionButton.isVisible(), previewVisible = previewButton.isVisible();
    // The controls are stacked from the bottom. In a pane 624 px high h is 600; with both controls
    // the block is 98, leaving 502 px of content, and the preview row starts at y = 514.
    auto block = juce::jmin (h, (actionVisible ? actionBlock : footerBlock) + (previewVisible ? previewBlock : 0));
    const auto content = h - block;
    auto y = content + margin;

    if (previewVisible)
    {
        const auto buttonWidth = juce::jmin (w, previewButtonSize), rowHeight = juce::jmin (block, previewButtonHeight);
        const auto labelGap = juce::jmin (w - buttonWidth, previewGap);
        previewButton.setBounds (margin, y, buttonWidth, rowHeight);
        previewLabel.setBounds (margin + buttonWidth + labelGap, y, w - buttonWidth - labelGap, rowHeight);
        // In the same example 34 + 6 = 40 px are used, so the action button starts at 554 with 58
        // px left. The minimums keep a very low pane from producing negative heights.
        const auto used = rowHeight + juce::jmin (block - rowHeight, previewBlockGap);
        y += used;
        block -= used;
    }
    else
    {
        previewButton.setBounds ({});
        previewLabel.setBounds ({});
    }

    actionButton.setBounds (actionVisible ? juce::Rectangle<int> (margin, y, w, juce::jmin (block, actionHeight)) : juce::Rectangle<int>());

    // The fields are painted above the description box. A detail with every package row set
    // needs more than the usual offset, so the box moves down to make room, still keeping 40 px
    // of itself where the pane allows, and whatever the box covers of the fields is not painted.
    const auto usual = detailLoaded ? descriptionOffsetLoaded : descriptionOffsetListOnly;
    // With 502 px of content and 428 px of rows the offset is 428 and the box gets 74 px. With 400
    // px the limit of 360 wins and the box keeps 40. Below 40 px of content the offset is 0 and
    // the box takes it all.
    const auto offset = juce::jmin (juce::jmax (content - 40, 0), juce::jmax (usual, fieldLinesHeight), content);
    descriptionBox.setBounds (margin, margin + offset, w, content - offset);
    // Remembered for paint, which must stop the rows where the box begins; with the box hidden
    // they may use the full content height.
    fieldArea = { margin, margin, w, descriptionBox.isVisible() ? offset : content };
}

void OnlineCatalogDetailsPane::paint (juce::Graphics& g)
{
    const auto& p = getBrowserPalette();
    drawBrowserCard (g, getLocalBounds().toFloat(), false);

    const juce::Rectangle<int> r (margin, margin, juce::jmax (getWidth() - 2 * margin, 0), juce::jmax (getHeight() - 2 * margin, 0));

    if (view == Placeholder)
    {
        g.setColour (withAlphaByte (p.textMuted, 178));
        g.setFont (makeBrowserFont (15.0f, false, 0.0f));
        g.drawFittedText (placeholder, r, juce::Justification::centred, 4);
        return;
    }

    if (view == LoadingDetail)
    {
        g.setColour (p.textMuted);
        g.setFont (makeBrowserFont (15.0f, true, 0.0f));
        g.drawFittedText ("Loading details for " + loadingTitle + "...", r, juce::Justification::centred, 3);
        return;
    }

    // Without a title there are no rows to head, so the error fills the pane alone and the footer
    // hint is skipped.
    if (view == DetailFailed && item.title.isEmpty())
    {
        g.setColour (juce::Colours::orange);
        g.setFont (makeBrowserFont (15.0f, true, 0.0f));
        g.drawFittedText (sanitiseDisplayText (errorText), r, juce::Justification::centred, 4);
        return;
    }

    // The intersection keeps the rows inside the present margins, and removing each row from the
    // top of this copy leaves fieldArea unchanged for the next paint.
    auto area = fieldArea.getIntersection (r);

    for (const auto& line : fieldLines)
    {
        // A row cut short would centre its text over the row above: the fields stop there.
        if (area.getHeight() < line.height)
            break;

        const auto row = area.removeFromTop (line.height);

        if (line.text.isEmpty())
            continue;

        g.setColour (line.colour);
        g.setFont (line.font);

        // Only rows that may wrap or shrink, the title and the error message, need fitted text.
        // The others stay on one line and end in an ellipsis when too long.
        if (line.maxLines > 1 || line.minimumHorizontalScale < 1.0f)
            g.drawFittedText (line.text, row, juce::Justification::centredLeft, line.maxLines, line.minimumHorizontalScale);
        else
            g.drawText (line.text, row, juce::Justification::centredLeft, true);
    }

    g.setColour (withAlphaByte (p.textMuted, 140));
    g.setFont (makeBrowserFont (11.5f, false, 0.0f));
    // The hint uses the bottom 14 px, which resized keeps free below the action button or, without
    // one, in the 18 px footer block.
    g.drawFittedText ("Community install is explicit: select details first, then Install, then Load from local cache.",
                      r.withTop (r.getBottom() - juce::jmin (r.getHeight(), 14)), juce::Justification::centredLeft, 1, 0.7f);
}

} // namespace orvane
