#pragma once

#include "Online/CatalogRecords.h"
#include "Online/PresetPreviewEngine.h"
#include "UI/Browser/OnlineInstallState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace orvane
{

/** The round-cornered preview button of a catalogue item: a play, loading, playing or failed
    glyph and, while a clip plays, a progress bar along its bottom. Message thread.
*/
class OnlinePreviewButton : public juce::Button
{
public:
    enum Glyph
    {
        play = 0,
        loading = 1,
        playing = 2,
        failed = 3
    };

    OnlinePreviewButton();

    /** Stores the glyph and the progress (clamped to 0..1); repaints when either changed. */
    void setPreviewState (int newGlyph, double newProgress);

    int getGlyph() const noexcept { return glyph; }
    double getProgress() const noexcept { return progress; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int glyph = play;
    double progress = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlinePreviewButton)
};

//==============================================================================
/** The details of one Community catalogue item: what the list knew while the detail loads,
    then the detail with its requirements, package data and install state, a description box,
    the action button of the explicit install-then-load flow and the preview controls. It holds
    no network, install or playback logic: the owner feeds it item, detail and install state
    and receives its requests through the callbacks, each called only when set. The preview
    state is polled from the owner's snapshot every 83 ms while the preview controls show.
    Message thread only.
*/
class OnlineCatalogDetailsPane : public juce::Component
    , private juce::Timer
{
public:
    enum View
    {
        Placeholder = 0,
        LoadingDetail = 1,
        Showing = 2,
        DetailFailed = 5
    };

    static constexpr int previewPollIntervalMs = 83;

    OnlineCatalogDetailsPane();

    /** Stops the timer and the preview first. */
    ~OnlineCatalogDetailsPane() override;

    std::function<void (const online::DetailResponse&)> onInstallRequested, onLoadRequested;
    std::function<void (const juce::String& url)> onPreviewToggle;
    std::function<void()> onPreviewStop;
    std::function<online::PresetPreviewEngine::Snapshot()> getPreviewSnapshot;

    /** Back to the placeholder (the list reloads); stops the preview. */
    void clear();

    /** A row was chosen and its detail is being requested; stops the preview. */
    void showItem (const online::PresetItem& item);

    /** The detail arrived or its install state changed. A playing preview of the same URL goes
        on playing.
    */
    void showDetail (const online::DetailResponse& detail, const OnlineInstallState& state);

    /** The detail request failed: "Offline" when the network was unavailable, else "API error";
        the item's list fields stay readable.
    */
    void showError (const online::PresetItem& item, const juce::String& message, bool networkUnavailable);

    /** Colours of the description box, the action button and the preview label; also called by
        the owner when the skin changes.
    */
    void applyPalette();

    /** Stops the poll and the preview and hides the preview controls. */
    void stopPreview();

    /** The text drawn while no item is shown; repaints when it changed in that state. */
    void setPlaceholderText (const juce::String& text);
    const juce::String& getPlaceholderText() const noexcept { return placeholder; }

    /** A detail is shown whose preview is ready at a URL that is not blank. */
    bool hasPreview() const;

    /** Takes a snapshot and shows it on the preview button and label. */
    void updatePreviewState();

    int getView() const noexcept { return view; }
    bool isDetailLoaded() const noexcept { return detailLoaded; }
    const online::PresetItem& getItem() const noexcept { return item; }
    const online::DetailResponse& getDetail() const noexcept { return detail; }
    const OnlineInstallState& getInstallState() const noexcept { return installState; }
    const juce::String& getErrorText() const noexcept { return errorText; }

    juce::TextEditor& getDescriptionBox() noexcept { return descriptionBox; }
    juce::TextButton& getActionButton() noexcept { return actionButton; }
    OnlinePreviewButton& getPreviewButton() noexcept { return previewButton; }
    juce::Label& getPreviewLabel() noexcept { return previewLabel; }

    /** One painted line of the fields: a gap when the text is empty. */
    struct FieldLine
    {
        juce::String text;
        juce::Colour colour;
        juce::Font font;
        int height = 0;
        int maxLines = 1;
        float minimumHorizontalScale = 1.0f; // below 1: the text is squeezed to fit
    };

    /** The field lines as they are painted from the top of the content area, made when the
        item, the detail, the state or the palette changes.
    */
    const std::vector<FieldLine>& getFieldLines() const noexcept { return fieldLines; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void resetCommon();
    void refreshActionButton();
    void onActionButtonClicked();
    void onPreviewButtonClicked();
    void setPreviewControlsVisible (bool shouldBeVisible);
    online::PresetPreviewEngine::Snapshot takeSnapshot() const;
    void rebuildFieldLines();
    void finishChange();
    bool isStateFlagged() const noexcept;
    juce::Colour getStateFlagColour() const;

    online::PresetItem item;
    online::DetailResponse detail;
    OnlineInstallState installState;
    bool detailLoaded = false;
    int view = Placeholder;
    juce::String loadingTitle, errorText;
    juce::String placeholder { "Select a Community preset to inspect server metadata and access state." };
    juce::TextEditor descriptionBox;
    juce::TextButton actionButton;
    OnlinePreviewButton previewButton;
    juce::Label previewLabel;
    std::vector<FieldLine> fieldLines;
    int fieldLinesHeight = 0;
    juce::Rectangle<int> fieldArea; // where the fields may paint: above the description box

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlineCatalogDetailsPane)
};

} // namespace orvane
