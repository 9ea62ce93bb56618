#pragma once

#include "ForgeVisualizerSlot.h"
#include "ForgeZDomainRail.h"
#include "ResetUtilityButton.h"

#include "Forge/ForgePresetSnapshot.h"
#include "Generators/IGenerator.h"
#include "UI/Foundation/DelayedCalls.h"
#include "UI/Foundation/ForgeLookAndFeel.h"
#include "UI/Foundation/LineFittedLabel.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Oscillator/XY_PadComponent.h"
#include "UI/Foundation/FocusCaretTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CopperWrenAudioProcessor;

namespace orvane::help
{
class FeatureHelpHotspot;
}

/** The send status shown beside SEND TO LIVE OSCILLATOR. */
enum class ForgeSendStatus
{
    idle = 0,
    sending,
    applied,
    sendFailed,
    resetting
};

/** What a Forge file dialog asks for: its title, starting folder, pattern and whether it saves. */
struct ForgeFileRequest
{
    juce::String title;
    juce::File startingLocation;
    juce::String pattern;
    bool saving = false;
};

/** One recipe of the Forge page's recipe book: its display name and the maker of a fresh
    generator in the recipe's defaults.
*/
struct ForgeRecipeEntry
{
    juce::String name;
    std::unique_ptr<ORVANE::Generators::IGenerator> (*create) (const juce::String& name) = nullptr;
};

/*  The Forge page, where the musician breeds wavetables: four parent corners (PARENT DNA
    BANK), each a generator built from a recipe of the page's book with its mandala and
    chooser, MUTATE ALL with its amount, the X/Y pad whose puck blends the four corner frames
    (INCUBATOR), the Z rail that picks the baked range and scrubs a preview inside it, and the
    large visualiser with the finished preview beside the inspector column, the file buttons
    and the send area.

    The page renders its previews itself, on the message thread, with the corner generators it
    owns: every recipe, Z or finish change renders the four corner frames at the Z preview,
    a puck move only blends the cached frames. With a heavy recipe on any corner refreshes
    closer than 40 ms to the last one are held back and one trailing refresh follows, so the
    preview always ends on the last edit. With LINK WT the live oscillators' wavetable
    positions follow the Z scrub, one host gesture per scrub, or one Note DNA write while WRITE
    is armed. Deferred work holds a SafePointer and the generation it was posted with.
    Message thread only.
*/
class ForgePanel : public juce::Component
    , public juce::ChangeListener
    , public juce::Timer
{
public:
    using ForgeZDomainRail = ::ForgeZDomainRail;
    using ResetUtilityButton = ::ResetUtilityButton;

    static constexpr int frameSize = 2048;
    static constexpr int numCorners = 4;
    static constexpr juce::uint32 heavyRefreshIntervalMs = 40;

    explicit ForgePanel (CopperWrenAudioProcessor& processor);
    ~ForgePanel() override;

    void setFeatureHelpVisible (bool visible);

    /** The skin's scheme: the page's colours (the scheme's Forge block in the light skin, the
        Forge palette otherwise), handed on to every child.
    */
    void applySkinPalette (const SkinColourScheme& scheme);

    //==============================================================================
    // The corner engine.
    void registerRecipes();
    const std::vector<ForgeRecipeEntry>& getRecipeBook() const noexcept { return recipeBook; }
    static bool isHeavyRecipe (const juce::String& name);

    void rebuildCornerGenerator (int corner, bool mutate);
    void requestPreviewRefresh();
    void renderCornerPreview (int corner);
    void blendPreview();
    void refreshRecipeChoosers();
    int getCornerRecipeIndex (int corner) const noexcept;
    void refreshSubPresetChooser();
    void onRecipeChosen (int corner);
    void onZPreviewGesture (float position, ForgeZDomainRail::ChangeGesture gesture);
    void onLinkToggled (bool enabled);
    void setZRange (float a, float b);
    void applyZPreviewToOscillators (float position);

    int getSelectedCorner() const noexcept { return selectedCorner; }

    /** The 1-based recipe book index of the corner's chooser, or 0. */
    int getCornerRecipeId (int corner) const noexcept { return cornerRecipeIds[(size_t) juce::jlimit (0, 3, corner)]; }

    /** The page as a Forge snapshot: name, puck, finish, ordered Z range, each corner's recipe and its
        generator's parameters as tweaks.
    */
    ForgePresetSnapshot captureSnapshot() const;

    //==============================================================================
    // Sending to the live oscillators, AutoSend, the live edit commit and RESET.
    static constexpr int sendTimeoutMs = 7000, appliedHoldMs = 1200, failedHoldMs = 1600;
    static constexpr int puckAutoSendDelayMs = 85, liveEditDelayMs = 75;
    static constexpr const char* autoSendLastPuckKey = "forge.autoSendLastPuck.v1";
    static constexpr const char* autoSendLastEditKey = "forge.autoSendLastEdit.v1";

    /** 1 only OSC 1, 2 only OSC 2, 3 both, 0 none, read from the toggles. */
    int getSendTarget() const noexcept;
    static juce::String makeSendSignature (const ForgePresetSnapshot& snapshot, int target);
    /** Commits the snapshot to the target's oscillators as one undo step, the explicit send
        and AutoSend alike: the oscillators are put in Forge mode on the wavetable engine in the
        same step, so that what was sent is what they play.
    */
    bool sendToLiveOscillator (const ForgePresetSnapshot& snapshot, int target, const juce::String& transactionName);
    void sendButtonClicked();
    void autoSendOnPuckRelease();
    void requestAutoSendOnEdit (int delayMs);
    void autoSendOnEdit();
    void autoSendSnapshot (const ForgePresetSnapshot& snapshot, int target);
    void scheduleLiveEditCommit();
    void commitLiveEdit (int target);
    void resetForgeEngine();
    void selectSendTarget (int oscillator);
    juce::String readCommittedForgeJson (int oscillator) const;
    void syncFromCommittedState();
    void updateSendStatus();
    void clearPendingAutoSend();
    ForgeSendStatus getSendStatus() const noexcept { return sendStatus; }
    bool hasPendingAutoSend() const noexcept { return pendingAutoSend.queued; }
    static juce::String sendStatusText (ForgeSendStatus status);

    /** Shows a status as it is, as after a send that switched those oscillators (a target, 0
        for none) to Forge mode (the screenshot sheet paints each one).
    */
    void showSendStatus (ForgeSendStatus status, int switchedOscillators = 0)
    {
        sendStatus = status;
        switchedToForgeMode = switchedOscillators;
        updateSendStatus();
    }

    //==============================================================================
    // The DNA inspector and the sub-presets.
    struct InspectorRow
    {
        std::unique_ptr<juce::Slider> knob;
        std::unique_ptr<juce::Label> label;
    };

    void rebuildDnaInspector (int corner);
    void applySubPreset (int position);
    const std::vector<InspectorRow>& getInspectorRows() const noexcept { return inspectorRows; }
    juce::Component* getInspectorContent() const noexcept { return inspectorContent.get(); }

    /** The density warning's one showing per run; tests reset it. */
    static std::atomic<bool>& densityWarningShown();

    //==============================================================================
    // Forge preset files, WAV export and the Forge User Library.
    void savePresetFile();
    void openPresetFile();
    void loadPresetFile (const juce::File& file);
    void loadForgeJson (const juce::String& text);
    void exportWavetable();
    void writeWavetableFile (const juce::File& file);
    void saveToUserLibrary();
    void finishUserLibrarySave (int result, const juce::String& enteredName);

    /** Shows a file dialog and calls back with the chosen file (empty when cancelled); empty
        opens an asynchronous juce::FileChooser the page keeps. Tests answer here.
    */
    std::function<void (const ForgeFileRequest&, std::function<void (const juce::File&)>)> chooseFile;

    /** Shows a message box (warning or information); empty shows an asynchronous AlertWindow. */
    std::function<void (bool warning, const juce::String& title, const juce::String& text)> showMessage;

    /** The Forge User Library folder; empty uses <Documents>/ORVANE/User Library/Forge. */
    std::function<juce::File()> userLibraryFolder;

    /** Opens the WAV export's stream (empty: the file); tests inject a failing one. */
    std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)> openExportStream;

    /** The monotonic millisecond clock of the refresh throttle; tests drive it. */
    std::function<juce::uint32()> clockMs;

    /** Runs a step after a delay in ms; empty posts it to the panel's own delayed calls. Tests hold the steps. */
    std::function<void (int, std::function<void()>)> scheduleDelayed;

    //==============================================================================
    // What tests and the screenshot sheet read.
    ORVANE::Generators::IGenerator* getCornerGenerator (int corner) const noexcept;
    const juce::AudioBuffer<float>& getCornerPreview (int corner) const noexcept { return cornerPreviewBuffers[(size_t) corner]; }
    const juce::AudioBuffer<float>& getBlendedPreview() const noexcept { return blendedPreviewBuffer; }
    juce::uint64 getBlendSerial() const noexcept { return blendSerial; }
    int getRenderCount() const noexcept { return renderCount; }
    bool isTrailingRefreshPending() const noexcept { return trailingRefreshPending; }

    juce::GroupComponent parentDnaBankGroup { "parentDnaBank", "PARENT DNA BANK" };
    juce::GroupComponent incubatorGroup { "incubator", "INCUBATOR" };
    juce::GroupComponent dnaInspectorGroup { "dnaInspector", "DNA INSPECTOR" };
    std::array<std::unique_ptr<MandalaVisualizer>, numCorners> cornerVisualizers;
    std::array<std::unique_ptr<juce::ComboBox>, numCorners> cornerRecipeChoosers;
    juce::TextButton mutateAllButton { "MUTATE ALL" };
    juce::Slider mutationAmountSlider;
    juce::Label mutationAmountLabel;
    std::unique_ptr<XY_PadComponent> xyPad;
    std::unique_ptr<ForgeZDomainRail> zRail;
    std::unique_ptr<ForgeVisualizerSlot> visualizerSlot;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> featureHelpHotspot;
    juce::ComboBox subPresetChooser;
    FocusCaretTextEditor presetNameEditor;
    juce::TextButton saveButton { "SAVE" }, loadButton { "LOAD" }, exportButton { "EXPORT" }, saveToLibraryButton { "SAVE TO LIBRARY" };
    juce::Label finishLabel;
    juce::ComboBox finishChooser;
    juce::ToggleButton osc1Toggle { "OSC 1" }, osc2Toggle { "OSC 2" };
    juce::Label autoSendLabel;
    juce::ToggleButton lastPuckToggle { "LAST PUCK" }, lastEditToggle { "LAST EDIT" };
    juce::TextButton sendButton { "SEND TO LIVE OSCILLATOR" };
    LineFittedLabel sendStatusLabel;   // the status and, after a send that switched the oscillators, "Forge mode on"
    ResetUtilityButton resetButton;
    juce::Viewport inspectorViewport;

    std::array<juce::Rectangle<int>, numCorners> cornerCellBounds;

    float getZStart() const noexcept { return zStart; }
    float getZEnd() const noexcept { return zEnd; }
    float getZPreview() const noexcept { return zPreview; }

    //==============================================================================
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

private:
    void refreshNow();
    juce::uint32 nowMs() const { return clockMs ? clockMs() : juce::Time::getMillisecondCounter(); }
    juce::StringArray linkedPositionIds() const;
    void beginHostGesture();
    void endHostGesture();
    void applyPaletteToChildren();
    void recolourControls();
    void updateAnimationTimers();
    void runLater (int delayMs, std::function<void()> step);
    void message (bool warning, const juce::String& title, const juce::String& text);
    void launchFileDialog (const ForgeFileRequest& request, std::function<void (ForgePanel&, const juce::File&)> done);
    void sendCompletionStep();
    void autoSend (const ForgePresetSnapshot& snapshot, int target);
    void scheduleIdleAfter (int delayMs, ForgeSendStatus from);
    void restoreAutoSendToggles();
    void storeAutoSendToggle (juce::ToggleButton& toggle, const char* key, std::atomic<int>& generation);
    void rebuildAllCornersFromRecipes();
    void layoutInspectorRows();
    void applyInspectorEdit (juce::Slider& knob, const std::shared_ptr<std::pair<bool, bool>>& dragFlags);
    void recolourSlider (juce::Slider&);
    void recolourComboBox (juce::ComboBox&, bool tinted);
    void recolourToggle (juce::ToggleButton&);
    void recolourLabel (juce::Label&);

    CopperWrenAudioProcessor& processor;
    std::unique_ptr<ForgeLookAndFeel> forgeLookAndFeel;
    SkinColourScheme skinScheme;
    ThemePalette palette = makeForgePalette();

    float zStart = 0.0f, zEnd = 1.0f, zPreview = 0.5f;
    bool noteDnaWriteActive = false, noteDnaWriteStarted = false;
    bool featureHelpVisible = false;
    juce::uint64 blendSerial = 0;

    std::vector<ForgeRecipeEntry> recipeBook;
    std::array<std::unique_ptr<ORVANE::Generators::IGenerator>, numCorners> cornerGenerators;
    std::array<juce::AudioBuffer<float>, numCorners> cornerPreviewBuffers;
    juce::AudioBuffer<float> blendedPreviewBuffer;
    float previewGain = 1.0f;
    int selectedCorner = 0;
    std::array<juce::Colour, numCorners * 2> cornerColourPairs;
    std::atomic<bool> previewRefreshPending { false };
    std::array<int, numCorners> cornerRecipeIds { -1, -1, -1, -1 };
    std::array<int, numCorners> cornerSubPresetIds { 1, 1, 1, 1 };
    std::atomic<bool> suppressControlCallbacks { false };

    // The trailing refresh after a held-back heavy refresh, and the generation that keeps a
    // stale delayed step from running.
    std::atomic<juce::uint32> refreshGeneration { 0 };
    bool trailingRefreshPending = false;
    bool hostGestureOpen = false;
    juce::StringArray hostGestureIds;
    int renderCount = 0;

    // Sending and AutoSend.
    ForgeSendStatus sendStatus = ForgeSendStatus::idle;
    int lastClickedOscillator = 1;
    int liveEditTarget = 1;
    juce::String committedJsonOsc1, committedJsonOsc2;
    int pendingRequestId = 0;
    int timedOutRequestId = 0;
    juce::String inFlightSignature, appliedSignature;
    int cornerAtSend = -1;
    int targetAtSend = 0;          // the target of the send in flight
    int switchedToForgeMode = 0;   // the oscillators the last send put in Forge mode, as a target

    struct PendingAutoSend
    {
        bool queued = false;
        ForgePresetSnapshot snapshot;
        int target = 0;
        juce::String signature;
    } pendingAutoSend;

    std::atomic<int> puckGeneration { 0 }, editGeneration { 0 }, liveEditGeneration { 0 };
    std::atomic<bool> liveEditPending { false };

    // The DNA inspector.
    std::unique_ptr<juce::Component> inspectorContent;
    std::vector<InspectorRow> inspectorRows;
    std::atomic<bool> inspectorRefreshPending { false };

    std::unique_ptr<juce::FileChooser> presetFileChooser;

    DelayedCalls delayedCalls; // the steps runLater posts; cancelled with the panel

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForgePanel)
};
