// The oscillator panel's sample slot (its menu, drop-down, status and file drops), the sample
// and grain field controls with their per-note locks, the grain view's telemetry and the
// right-click menu of visualisation options and unison mode.

#include "OscillatorPanel.h"

#include "GrainFieldTelemetry.h"
#include "Platform/SafeLinkOpener.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/OscillatorSampleSlots.h"
#include "UI/Foundation/NoteDnaDiscreteBinding.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Sample/SampleFileNames.h"

namespace
{
// The ids are shared by the pop-up menu and the drop-down, since both end in
// handleSampleSlotMenuResult. None may be 0: a dismissed menu returns 0 and a drop-down with
// nothing selected reports 0.
enum SlotItem
{
    loadItem = 1,
    locateItem = 2,
    clearItem = 3,
    revealItem = 4,
    copyPathItem = 5,
    singleCycleItem = 10,
    textureItem = 11,
    cancelConversionItem = 12,
    sampleBayItem = 20
};

constexpr int slotLabelLength = 18;

// States 1 to 3 count as running and lock the convert items. refreshSampleSlot shows messages for
// 1 to 7, so in states 4 to 7 a message can be visible while a new conversion may already be
// started.
bool isConversionRunning (int state) noexcept { return state >= 1 && state <= 3; }

// The position in this array is the value of the unison mode parameter. Reordering the names would
// relabel saved settings, and the menu loop and the id check in handleVisualisationMenuResult both
// rely on exactly seven entries.
const char* const unisonModeNames[] = { "Classic (Linear)", "Hyper (Super-Saw)", "Diffused (Gaussian)", "Binaural (Wide)",
                                        "Chaos (Random)", "Shadow (Octaves)", "Fifth (Power)" };
} // namespace

//==============================================================================
OscillatorPanel::SampleSlotView OscillatorPanel::readSampleSlot() const
{
    const int n = getOscillator();
    SampleSlotView view;
    view.state = processor.getSampleSlots().getOscillatorSampleState (n);
    view.conversion = processor.getSampleToWavetableStatus (n);
    // The slot state and the conversion status take the oscillator number counted from 1, while
    // the voices' source slots count from 0, hence n - 1. The acquired sample is kept in the view,
    // so one menu or refresh works from a single reading.
    view.sample = processor.getVoices().getSampleSourceSlot (n - 1).acquire();
    return view;
}

// Builds the same choices for two hosts: the pop-up opened by a right-click and the drop-down
// filled by refreshSampleSlot. Items are disabled rather than left out, so the layout stays the
// same whatever the slot holds.
juce::PopupMenu OscillatorPanel::buildSampleSlotMenu (const SampleSlotView& slot, bool forDropdown) const
{
    const bool published = slot.sample != nullptr, running = isConversionRunning (slot.conversion.state);
    const auto& path = slot.state.originalPath;

    juce::PopupMenu menu;
    menu.addSectionHeader (isOsc2 ? "OSC B SAMPLE" : "OSC A SAMPLE");
    menu.addItem (sampleBayItem, "Open Sample Bay...");
    menu.addSeparator();
    menu.addItem (loadItem, "Load Sample...");
    // Locating is offered for a sample that is present as well as for a missing one, so a loaded
    // slot can also be pointed at another file.
    menu.addItem (locateItem, "Locate Missing Sample...", slot.state.state == (int) OscillatorSampleSlotState::missing || slot.state.present);
    // The slot's state and the sample held for the voices are read separately, so either one is
    // enough to keep clearing available.
    menu.addItem (clearItem, "Clear Sample", slot.state.present || published);
    menu.addSeparator();

    // The drop-down is filled by a loop that copies one level of this menu, so its convert items
    // must be flat. The pop-up can hold them in a submenu; the ids are the same either way.
    if (forDropdown)
    {
        menu.addItem (singleCycleItem, "Convert WT: Single Cycle", published && ! running);
        menu.addItem (textureItem, "Convert WT: Texture 64", published && ! running);
    }
    else
    {
        juce::PopupMenu convert;
        // This method is const, but setLookAndFeel takes a non-const pointer. The submenu is given
        // the look itself, like the menu that showSampleBayMenu styles.
        convert.setLookAndFeel (const_cast<WavetableMenuLookAndFeel*> (&wavetableMenuLookAndFeel));
        convert.addItem (singleCycleItem, "Single Cycle", published && ! running);
        convert.addItem (textureItem, "Texture 64", published && ! running);
        menu.addSubMenu ("Convert to Wavetable", convert, published);
    }

    menu.addItem (cancelConversionItem, "Cancel Conversion", running);
    menu.addSeparator();
    // The absolute path test must come before the juce::File is built, because juce::File asserts
    // on a relative path in debug builds. Copying needs only the text, so the path of a file that
    // has gone can still be copied.
    menu.addItem (revealItem, revealItemText, path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile());
    menu.addItem (copyPathItem, "Copy Path", path.isNotEmpty());
    return menu;
}

void OscillatorPanel::showSampleBayMenu()
{
    const auto slot = readSampleSlot();
    auto menu = buildSampleSlotMenu (slot, false);
    menu.setLookAndFeel (&wavetableMenuLookAndFeel);

    auto options = juce::PopupMenu::Options().withTargetComponent (&sampleSlotDropdown);
    // The path is captured by value when the menu opens, so reveal and copy act on the sample the
    // menu was built for even if the slot changes while it is open.
    showMenu (std::move (menu), options,
              [path = slot.state.originalPath] (OscillatorPanel& panel, int id) { panel.handleSampleSlotMenuResult (id, path); });
}

// Carries out a choice from either menu. Cases that change the slot or its conversion break and
// reach the refresh at the end. The others return early: the choosers finish later and refresh in
// their own callbacks, reveal and copy change nothing, and the default also takes the 0 of a
// dismissed menu.
void OscillatorPanel::handleSampleSlotMenuResult (int id, const juce::String& sourcePath)
{
    const int n = getOscillator();

    switch (id)
    {
        case loadItem:
            return openSampleFileChooser();

        case locateItem:
            return launchChooser (makeLocateSampleChooser ({}),
                                  [] (OscillatorPanel& panel, const juce::File& file) { panel.missingSampleLocated (file); });

        case clearItem:
            processor.getSampleSlots().clearOscillatorSample (n);
            break;

        case singleCycleItem:
        case textureItem:
            // The last argument picks the kind of conversion: 0 for the single cycle, 1 for the
            // texture.
            processor.startSampleToWavetableConversion (n, id == singleCycleItem ? 0 : 1);
            break;

        case cancelConversionItem:
            processor.cancelSampleToWavetableConversion (n);
            break;

        case revealItem:
            // Through the platform's opener, never a shell: the path comes from presets and packs.
            if (sourcePath.isNotEmpty())
                orvane::platform::revealInFileManager (sourcePath, revealLauncher);
            return;

        case copyPathItem:
            // The copyToClipboard callback, when set, takes the place of the system clipboard.
            if (sourcePath.isNotEmpty())
                copyToClipboard ? copyToClipboard (sourcePath) : juce::SystemClipboard::copyTextToClipboard (sourcePath);
            return;

        case sampleBayItem:
            return openSampleEditor();

        default:
            return;
    }

    refreshSampleSlot();
}

// Uses the drop-down as a menu of commands, not as a value: it never keeps a selection, and the
// text it shows comes from refreshSampleSlot.
void OscillatorPanel::sampleSlotDropdownChanged()
{
    const int id = sampleSlotDropdown.getSelectedId();

    if (id == 0)
        return;

    const auto path = processor.getSampleSlots().getOscillatorSampleState (getOscillator()).originalPath;
    // Going back to 0 before acting lets the same command be picked twice in a row, since a combo
    // box reports only a change of selection. The reset is silent, or it would call this method
    // again.
    sampleSlotDropdown.setSelectedId (0, juce::dontSendNotification);
    handleSampleSlotMenuResult (id, path);
    // Commands that return early from handleSampleSlotMenuResult skip its refresh, so the label
    // and items are rebuilt here for them as well.
    refreshSampleSlot();
}

void OscillatorPanel::openSampleEditor()
{
    if (onShowSampleEditor)
        onShowSampleEditor();
}

// Gives the short text for the closed drop-down. Only a loaded slot shows the sample's name, with
// "Sample" when the name is empty; any state outside the four listed reads "Load...". A name of 25
// characters is cut to its first 18, and sampleSlotTooltip carries it in full.
juce::String OscillatorPanel::sampleSlotLabel (const OscillatorSampleState& state)
{
    juce::String label;

    switch (state.state)
    {
        case (int) OscillatorSampleSlotState::loading: label = "Loading"; break;
        case (int) OscillatorSampleSlotState::loaded: label = state.displayName.isNotEmpty() ? state.displayName : "Sample"; break;
        case (int) OscillatorSampleSlotState::missing: label = "Missing"; break;
        case (int) OscillatorSampleSlotState::error: label = "Error"; break;
        default: label = "Load..."; break;
    }

    return label.substring (0, slotLabelLength); // code points, no ellipsis
}

juce::String OscillatorPanel::sampleSlotTooltip (const OscillatorSampleState& state)
{
    juce::String tip;

    if (state.displayName.isNotEmpty())
        tip << state.displayName << "\n";

    if (state.originalPath.isNotEmpty())
        tip << state.originalPath << "\n";

    // The format line needs both a rate and a length, so an empty slot shows no zeros. For
    // example, 96000 samples at 48000 Hz give "2.00 s". The lower limit of 1.0 on the divisor
    // matters only for rates between 0 and 1.
    if (state.sampleRate > 0.0 && state.lengthSamples > 0)
        tip << state.numChannels << " ch / " << juce::String (state.sampleRate, 0) << " Hz / "
            << juce::String ((double) state.lengthSamples / juce::jmax (state.sampleRate, 1.0), 2) << " s\n";

    if (state.statusText.isNotEmpty())
        tip << state.statusText;

    return tip.isEmpty() ? juce::String ("Load or manage sample slot") : tip;
}

// Reads the slot once, passes it to the waveform display, then rebuilds the drop-down from the
// same reading so the two agree. Methods that change the slot call this last, after the processor
// has taken the change.
void OscillatorPanel::refreshSampleSlot()
{
    if (sampleDisplay == nullptr || isShuttingDown)
        return;

    const auto slot = readSampleSlot();
    const auto& state = slot.state;
    const auto p = prefix();

    SampleHexWaveformComponent::SampleInfo info;
    // A state outside 0 to 4 is clamped for the display, while sampleSlotLabel reads the raw state
    // and falls back to "Load..." for unknown values.
    info.state = juce::jlimit (0, 4, state.state);
    info.displayName = state.displayName;
    info.statusText = state.statusText;

    // A conversion's progress or outcome stands in for the slot's own status while it has one.
    if (slot.conversion.state >= 1 && slot.conversion.state <= 7 && slot.conversion.message.isNotEmpty())
        info.statusText = slot.conversion.message;

    info.reverse = rawValue (p + "SAMPLE_REVERSE", 0.0f) > 0.5f;
    info.playbackMode = (int) rawValue (p + "SAMPLE_MODE", 1.0f);
    info.start = rawValue (p + "SAMPLE_START", 0.0f);
    info.end = rawValue (p + "SAMPLE_END", 1.0f);
    info.loopStart = rawValue (p + "SAMPLE_LOOP_START", 0.0f);
    info.loopEnd = rawValue (p + "SAMPLE_LOOP_END", 1.0f);
    info.loopCrossfadeMs = rawValue (p + "SAMPLE_LOOP_XFADE_MS", 5.0f);
    info.lengthSamples = state.lengthSamples;
    info.sampleRate = state.sampleRate;
    info.revision = state.statusRevision;

    sampleDisplay->setSampleAsset (slot.sample, state.statusRevision);
    sampleDisplay->setSampleInfo (info);

    const auto label = sampleSlotLabel (state);
    // The old items must go first, because the ids added below are the same on each refresh and a
    // combo box needs them unique. Clearing is silent, as a notification would lead through
    // sampleSlotDropdownChanged back into this method.
    sampleSlotDropdown.clear (juce::dontSendNotification);
    auto menu = buildSampleSlotMenu (slot, true);

    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();

        if (item.isSectionHeader)
            sampleSlotDropdown.addSectionHeading (item.text);
        else if (item.isSeparator)
            sampleSlotDropdown.addSeparator();
        else
        {
            sampleSlotDropdown.addItem (item.text, item.itemID);
            // A combo box adds its items enabled, so the disabled state worked out by
            // buildSampleSlotMenu has to be copied in a second step.
            sampleSlotDropdown.setItemEnabled (item.itemID, item.isEnabled);
        }
    }

    // With the selection at 0 the combo box shows this text, which is how the slot's state or name
    // appears on the closed drop-down.
    sampleSlotDropdown.setTextWhenNothingSelected (label);
    sampleSlotDropdown.setSelectedId (0, juce::dontSendNotification);
    sampleSlotDropdown.setTooltip (sampleSlotTooltip (state));
}

//==============================================================================
bool OscillatorPanel::isOverVisualiser (const juce::MouseEvent& e) const
{
    // The event can come from a child view with its own coordinates. It is converted to the
    // panel's, because getBounds of the stacked views is relative to their parent.
    const auto point = getLocalPoint (e.eventComponent, e.getPosition());

    for (auto* view : getStackedViews())
        if (view->isVisible() && view->getBounds().contains (point))
            return true;

    return false;
}

// Unlike isOverVisualiser, this ignores visibility, so a sample can be dropped on the display area
// whichever engine's view is showing there.
bool OscillatorPanel::isPointOverEngineDisplays (juce::Point<int> point) const
{
    for (juce::Component* view : { (juce::Component*) vaWaveformDisplay.get(), (juce::Component*) wavetableVisualizer.get(),
                                   (juce::Component*) mandala.get(), (juce::Component*) sampleDisplay.get() })
        if (view != nullptr && view->getBounds().contains (point))
            return true;

    return false;
}

// Only a pop-up click is handled. Over the visualiser with the sample engine selected it opens the
// sample menu; anywhere else, or with another engine, it opens the visualisation menu.
void OscillatorPanel::mouseDown (const juce::MouseEvent& e)
{
    if (isShuttingDown || ! e.mods.isPopupMenu())
        return;

    if (isSampleEngineSelected() && isOverVisualiser (e))
        showSampleBayMenu();
    else
        showVisualisationMenu (e);
}

// A double-click on the visualiser opens the editor that suits the engine: the sample editor for
// the sample engine, otherwise whatever onShowRdPanel is set to. An unset callback makes it do
// nothing.
void OscillatorPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isShuttingDown || e.mods.isPopupMenu() || ! isOverVisualiser (e))
        return;

    if (isSampleEngineSelected())
        openSampleEditor();
    else if (onShowRdPanel)
        onShowRdPanel();
}

// One existing file is enough, and its type is not tested here. That lets filesDropped answer an
// unsupported file with a visible error instead of the drag being refused silently.
bool OscillatorPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(), [] (const juce::String& path) { return isExistingDroppedFile (path); });
}

void OscillatorPanel::fileDragEnter (const juce::StringArray&, int, int)
{
    if (sampleDisplay != nullptr)
        sampleDisplay->repaint();
}

void OscillatorPanel::fileDragExit (const juce::StringArray&)
{
    if (sampleDisplay != nullptr)
        sampleDisplay->repaint();
}

// Loads the first supported file and ignores the rest, since an oscillator has one slot. A text
// file followed by a supported sample loads the sample without an error; only a drop with no
// supported file reports one, naming the first that was refused.
void OscillatorPanel::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (isShuttingDown || ! isPointOverEngineDisplays ({ x, y }))
        return;

    juce::String firstUnsupported;

    for (const auto& path : files)
    {
        if (! isExistingDroppedFile (path))
            continue;

        if (isSupportedSampleFileName (path))
            return sampleFileChosen (juce::File (path));

        if (firstUnsupported.isEmpty())
            firstUnsupported = path;
    }

    if (firstUnsupported.isNotEmpty())
        handleRejectedSampleFile (juce::File (firstUnsupported));
}

// The engine is switched first so that the sample display is the one showing when the error
// arrives. The refresh comes after the error is stored, otherwise it would read the old status.
void OscillatorPanel::handleRejectedSampleFile (const juce::File& file)
{
    switchToSampleEngine();
    processor.getSampleSlots().setOscillatorSampleError (getOscillator(),
                                                         "Unsupported sample file: " + sampleFileNameOf (file.getFullPathName()));
    refreshSampleSlot();
}

//==============================================================================
bool OscillatorPanel::isSampleEngineSelected() const { return (int) rawValue (engineTypeId, 1.0f) == 2; }

juce::String OscillatorPanel::grainParamId (const juce::String& suffix) const { return prefix() + "GRAIN_" + suffix; }

// Makes one complete note edit: begin, work out the new value from the one displayed, write, end.
// NotStarted tells the caller to write the parameter itself. Capturing and Rejected both mean the
// note service has dealt with the edit, so the caller must leave the parameter alone.
int OscillatorPanel::writeDiscreteThroughNoteDna (juce::Component* owner, const juce::String& id, const juce::String& label,
                                                  const std::function<int (int)>& nextValue)
{
    NoteDnaDiscreteBinding binding;
    binding.set (&processor, &parameterState, id);
    const int result = binding.beginGesture (owner, label);

    if (result == NoteDnaWriteGesture::Capturing)
    {
        // A write that fails cancels the gesture rather than ending it.
        if (binding.writeValue (nextValue (binding.getDisplayedValue())))
            binding.endGesture();
        else
            binding.cancelGesture();
    }
    else if (result == NoteDnaWriteGesture::Rejected)
    {
        binding.endGesture(); // nothing was written; the service has shown why
    }

    return result;
}

// Turning grains off may be captured as a note's own value. In that case, or when the edit is
// refused, the engine type is left as it is and only the panel is refreshed. Otherwise the engine
// is switched and the shared parameter is set to 0.
bool OscillatorPanel::selectSampleEngine()
{
    if (writeDiscreteThroughNoteDna (this, getGrainfieldEnableParameterId(), "Note DNA Grainfield Enable", [] (int) { return 0; })
        != NoteDnaWriteGesture::NotStarted)
    {
        updateEngineButtons();
        updateEngineControls();
        refreshGrainFieldView();
        return true;
    }

    switchToSampleEngine();
    writeParameterInGesture (getGrainfieldEnableParameterId(), 0.0f);
    updateEngineButtons();
    updateEngineControls();
    return true;
}

// The counterpart of selectSampleEngine: the granular engine is the sample engine with the grain
// field parameter at 1. The updates at the end run for all three results, so the buttons also
// settle after a refused edit.
bool OscillatorPanel::selectGranularEngine()
{
    if (writeDiscreteThroughNoteDna (this, getGrainfieldEnableParameterId(), "Note DNA Grainfield Enable", [] (int) { return 1; })
        == NoteDnaWriteGesture::NotStarted)
    {
        switchToSampleEngine();
        writeParameterInGesture (getGrainfieldEnableParameterId(), 1.0f);
    }

    updateEngineButtons();
    updateEngineControls();
    refreshGrainFieldView();
    return true;
}

// Steps through three modes and wraps: 0, 1, 2, then 0 again. The note service gets the first
// chance, and the host parameter moves only when no note gesture was started.
void OscillatorPanel::cycleSampleMode()
{
    const auto id = prefix() + "SAMPLE_MODE";
    // A note gesture belongs to a component. The display is preferred, with the panel standing in
    // while there is none.
    juce::Component* owner = sampleDisplay != nullptr ? (juce::Component*) sampleDisplay.get() : this;

    if (writeDiscreteThroughNoteDna (owner, id, "Note DNA Sample Mode", [] (int current) { return (current + 1) % 3; })
        == NoteDnaWriteGesture::NotStarted)
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter (id)))
        {
            // The begin and end calls let the host record the step as one edit; the assignment
            // between them notifies it of the new value.
            choice->beginChangeGesture();
            *choice = (choice->getIndex() + 1) % 3;
            choice->endChangeGesture();
        }
    }

    refreshSampleSlot();
}

void OscillatorPanel::toggleSampleReverse()
{
    const auto id = prefix() + "SAMPLE_REVERSE";
    juce::Component* owner = sampleDisplay != nullptr ? (juce::Component*) sampleDisplay.get() : this;

    if (writeDiscreteThroughNoteDna (owner, id, "Note DNA Sample Reverse", [] (int current) { return current == 0 ? 1 : 0; })
        == NoteDnaWriteGesture::NotStarted)
    {
        // The cast also covers a parameter that is absent or of another type: the toggle then does
        // nothing, and the refresh below still runs.
        if (auto* reverse = dynamic_cast<juce::AudioParameterBool*> (parameterState.getParameter (id)))
        {
            reverse->beginChangeGesture();
            *reverse = ! reverse->get();
            reverse->endChangeGesture();
        }
    }

    refreshSampleSlot();
}

void OscillatorPanel::cycleGrainDirection()
{
    const auto id = grainParamId ("DIRECTION");
    auto* parameter = parameterState.getParameter (id);
    // The clamp keeps a stray value inside the four directions before stepping: 3 wraps to 0, and
    // 7 is first read as 3 and so also goes to 0.
    const int result = writeDiscreteThroughNoteDna (sampleDisplay.get(), id, "Note DNA Grain Direction",
                                                    [] (int current) { return (juce::jlimit (0, 3, current) + 1) % 4; });

    if (result == NoteDnaWriteGesture::NotStarted)
    {
        if (parameter == nullptr)
            return;

        // The fallback repeats the same step on the raw value, then converts it, because
        // writeParameterInGesture expects a normalised value and not a direction number.
        const int next = (juce::jlimit (0, 3, juce::roundToInt (rawValue (id, 0.0f))) + 1) % 4;
        writeParameterInGesture (id, parameter->convertTo0to1 ((float) next));
    }

    refreshGrainFieldView();
}

void OscillatorPanel::toggleGrainFreeze()
{
    const auto id = grainParamId ("FREEZE");
    auto* parameter = parameterState.getParameter (id);
    const int result = writeDiscreteThroughNoteDna (sampleDisplay.get(), id, "Note DNA Grain Freeze",
                                                    [] (int current) { return current == 0 ? 1 : 0; });

    if (result == NoteDnaWriteGesture::NotStarted)
    {
        if (parameter == nullptr)
            return;

        // The threshold matches refreshGrainFieldView, where anything above 0.5 counts as frozen.
        // A raw value of exactly 0.5 is therefore unfrozen and toggles to 1.
        writeParameterInGesture (id, parameter->convertTo0to1 (rawValue (id, 0.0f) <= 0.5f ? 1.0f : 0.0f));
    }

    refreshGrainFieldView();
}

//==============================================================================
juce::String OscillatorPanel::markerParameterId (SampleHexWaveformComponent::MarkerKind kind) const
{
    using Kind = SampleHexWaveformComponent::MarkerKind;

    // An empty id stands for "no marker". The begin, drag and end methods all test for it and do
    // nothing, so a drag that hits no marker opens no gesture.
    switch (kind)
    {
        case Kind::start: return prefix() + "SAMPLE_START";
        case Kind::end: return prefix() + "SAMPLE_END";
        case Kind::loopStart: return prefix() + "SAMPLE_LOOP_START";
        case Kind::loopEnd: return prefix() + "SAMPLE_LOOP_END";
        case Kind::none:
        default: return {};
    }
}

// The service has one gesture per processor, which another control may be using. It is handed out
// only while active and owned by this display, so a drag here cannot write to or end someone
// else's. The pointer is looked up for each use and not stored.
NoteDnaWriteGesture* OscillatorPanel::findSampleDisplayGesture() const
{
    if (sampleDisplay == nullptr)
        return nullptr;

    if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
        if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == sampleDisplay.get())
            return &gesture;

    return nullptr;
}

// Decides where a whole drag goes. The caller stores the result and passes it on until the end:
// Capturing sends moves to the note, Rejected drops them, and NotStarted sends them to the host
// parameter. Only that last case opens a host gesture, also when there is no display or service.
int OscillatorPanel::beginContinuousDrag (const juce::String& id, const juce::String& label)
{
    if (sampleDisplay != nullptr)
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (const int result = service->getGesture().begin (sampleDisplay.get(), juce::StringArray (id), label);
                result != NoteDnaWriteGesture::NotStarted)
                return result;

    if (auto* parameter = parameterState.getParameter (id))
        parameter->beginChangeGesture();

    return NoteDnaWriteGesture::NotStarted;
}

// Closes exactly what beginContinuousDrag opened: the note gesture for Capturing, the host gesture
// for NotStarted, nothing for Rejected. The id must be the one the drag began with, or the host is
// left with an unbalanced gesture.
void OscillatorPanel::endContinuousDrag (const juce::String& id, int& gestureState)
{
    if (gestureState == NoteDnaWriteGesture::Capturing)
    {
        if (auto* gesture = findSampleDisplayGesture())
            gesture->end();
    }
    else if (gestureState == NoteDnaWriteGesture::NotStarted)
    {
        if (auto* parameter = parameterState.getParameter (id))
            parameter->endChangeGesture();
    }

    // The state is a reference to the caller's field, so this clears it and the next drag does not
    // inherit the last result.
    gestureState = 0;
}

void OscillatorPanel::beginMarkerDrag (SampleHexWaveformComponent::MarkerKind kind)
{
    if (const auto id = markerParameterId (kind); id.isNotEmpty())
        markerGesture = beginContinuousDrag (id, "Note DNA Sample Marker");
}

void OscillatorPanel::markerDragged (SampleHexWaveformComponent::MarkerKind kind, float position)
{
    const auto id = markerParameterId (kind);

    if (id.isEmpty())
        return;

    // The finite test is needed because a NaN passes through jlimit unchanged, every comparison
    // with it being false. An infinite position also becomes 0, even a positive one.
    position = juce::jlimit (0.0f, 1.0f, std::isfinite (position) ? position : 0.0f);

    if (markerGesture == NoteDnaWriteGesture::Capturing)
    {
        // If the gesture has gone since the drag began, the move is dropped. It must not fall
        // through to the parameter, for which no host gesture was opened.
        if (auto* gesture = findSampleDisplayGesture())
            gesture->writeValue (id, position);

        return;
    }

    if (markerGesture == NoteDnaWriteGesture::Rejected)
        return;

    if (auto* parameter = parameterState.getParameter (id))
    {
        const auto normalised = parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (position));

        // Tiny moves are not sent to the host. From a normalised 0.5, a move to 0.50004 is skipped
        // and one to 0.5001 is sent. The comparison is with the current value, so small steps add
        // up until they pass the limit.
        if (std::abs (normalised - parameter->getValue()) >= 5.0e-5f)
            parameter->setValueNotifyingHost (normalised);
    }

    refreshSampleSlot();
}

void OscillatorPanel::endMarkerDrag (SampleHexWaveformComponent::MarkerKind kind)
{
    if (const auto id = markerParameterId (kind); id.isNotEmpty())
        endContinuousDrag (id, markerGesture);
}

void OscillatorPanel::beginGrainPositionDrag() { grainPositionGesture = beginContinuousDrag (grainParamId ("POSITION"), "Note DNA Grain Position"); }

// Works like markerDragged, but without its clamp, threshold or refresh. A Rejected drag matches
// neither branch, so the position stays put.
void OscillatorPanel::grainPositionDragged (float value)
{
    const auto id = grainParamId ("POSITION");

    if (grainPositionGesture == NoteDnaWriteGesture::Capturing)
    {
        if (auto* gesture = findSampleDisplayGesture())
            gesture->writeValue (id, value);
    }
    else if (grainPositionGesture == NoteDnaWriteGesture::NotStarted)
    {
        if (auto* parameter = parameterState.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

void OscillatorPanel::endGrainPositionDrag() { endContinuousDrag (grainParamId ("POSITION"), grainPositionGesture); }

//==============================================================================
void OscillatorPanel::watchGrains (bool watch)
{
    // The registry hears only of a change, so a panel that never shows grains never calls it.
    if (watch == watchingGrains)
        return;

    watchingGrains = watch;
    setGrainFieldTelemetryWatch (processor, getOscillator(), this, watch);
}

// Feeds the grain view from three readings: the slot's sample, the snapshot collected from the
// processor and the grain parameters. Grains count as shown only with the sample engine selected
// and the grain field parameter above 0.5.
void OscillatorPanel::refreshGrainFieldView()
{
    if (sampleDisplay == nullptr)
        return;

    const bool granular = ! isShuttingDown && isSampleEngineSelected() && rawValue (getGrainfieldEnableParameterId(), 0.0f) > 0.5f;
    // This must come before the early return, so that leaving the grain engine, going off screen
    // or shutting down also ends the watch.
    watchGrains (granular && onScreen());

    if (! granular)
        return;

    auto& view = sampleDisplay->getGrainFieldView();
    const auto slot = readSampleSlot();
    view.setSample (slot.sample, slot.state.statusRevision);

    GrainDisplaySnapshot snapshot;
    // The snapshot is initialised before it is collected, because it is handed to the view even
    // when collecting fails; the valid flag tells the view which case it has.
    initGrainDisplayState (snapshot);
    const bool valid = collectGrainFieldSnapshot (processor, getOscillator(), snapshot);
    view.setGrainSnapshot (snapshot, valid);
    view.setEnabled (true);

    const auto value = [this] (const char* suffix, float fallback) { return rawValue (grainParamId (suffix), fallback); };
    // The clamp is the same as in cycleGrainDirection, so the direction shown is the one the next
    // click steps from.
    const int direction = juce::jlimit (0, 3, (int) value ("DIRECTION", 0.0f));
    const bool frozen = value ("FREEZE", 0.0f) > 0.5f;
    sampleDisplay->setGrainDisplay (direction, frozen);
    view.setGrainState (value ("POSITION", 0.5f), value ("SPRAY", 0.08f), value ("SIZE_MS", 90.0f), value ("SCAN_RATE", 0.0f),
                        value ("COHERENCE", 0.72f), value ("ANCHOR", 0.0f), direction, frozen, granular);
    view.repaint();
    sampleDisplay->repaint();
}

//==============================================================================
void OscillatorPanel::showVisualisationMenu (const juce::MouseEvent& e)
{
    const auto unisonModeId = prefix() + "UNISON_MODE";
    // If the parameter cannot be found, mode 0 is ticked in the submenu.
    int currentMode = 0;

    if (auto* mode = parameterState.getParameter (unisonModeId))
        currentMode = (int) mode->convertFrom0to1 (mode->getValue());

    juce::PopupMenu menu, modes;
    menu.setLookAndFeel (&wavetableMenuLookAndFeel);
    modes.setLookAndFeel (&wavetableMenuLookAndFeel);
    menu.addSectionHeader ("VISUALIZATION");

    // These ids are repeated in handleVisualisationMenuResult, which pairs each with its flag. An
    // option added here must be added there too, or picking it will do nothing.
    for (auto [id, text, ticked] : { std::tuple { 1, "Boost key flashes", boostKeyFlashes }, { 10, "Show FM constellation", showFmConstellation }, { 11, "Show warp ring", showWarpRing }, { 12, "Show mutate ring", showMutateRing }, { 13, "Show unison swarm", showUnisonSwarm }, { 14, "Show LFO trails", showLfoTrails } })
        menu.addItem (id, text, true, ticked);

    menu.addSeparator();
    menu.addSectionHeader ("UNISON MODE");

    for (int mode = 0; mode < 7; ++mode)
        modes.addItem (firstUnisonModeItemId + mode, unisonModeNames[mode], true, mode == currentMode);

    menu.addSubMenu ("Select Mode", modes);

    // The event may come from a view the panel listens to: the menu opens where the click was.
    const auto screenPoint = e.getScreenPosition();
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (this)
                       .withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 });
    showMenu (std::move (menu), options,
              [unisonModeId] (OscillatorPanel& panel, int id) { panel.handleVisualisationMenuResult (id, unisonModeId); });
}

void OscillatorPanel::handleVisualisationMenuResult (int id, const juce::String& unisonModeId)
{
    // Rejects the 0 of a dismissed menu and anything past the seventh mode, which has the offset
    // 6.
    if (id <= 0 || id > firstUnisonModeItemId + 6)
        return;

    if (id >= firstUnisonModeItemId)
    {
        // The offset from the first mode id is the mode itself, so firstUnisonModeItemId + 2
        // selects "Diffused (Gaussian)". It is converted because the write takes a normalised
        // value.
        if (auto* mode = parameterState.getParameter (unisonModeId))
            writeParameterInGesture (unisonModeId, mode->convertTo0to1 ((float) (id - firstUnisonModeItemId)));

        return;
    }

    // Each pair holds a pointer to the panel's own flag, so the flip changes the member although
    // the pair is a copy. An id that matches none leaves all flags alone.
    for (auto [itemId, option] : { std::pair { 1, &boostKeyFlashes }, { 10, &showFmConstellation }, { 11, &showWarpRing }, { 12, &showMutateRing }, { 13, &showUnisonSwarm }, { 14, &showLfoTrails } })
        if (itemId == id)
            *option = ! *option;

    // The sensitivity is worked out again after any option, not just the flash one; toggling
    // another option sends the same value once more.
    if (visualFeed != nullptr)
        visualFeed->setOnsetSensitivity (boostKeyFlashes ? 1.7f : 1.0f);
}
