// The oscillator panel's engine and source choice: the engine buttons, the wavetable, recipe
// and sample drop-downs, the load button and the file choosers.

#include "OscillatorPanel.h"

#include "WavetableMenu.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/OscillatorSampleSlots.h"
#include "UI/Foundation/ChooserFolders.h"

namespace
{
// The highest id selectWavetable accepts as a table. Anything above it is treated as a refused
// pick.
constexpr int lastRegistryItemId = 499999;
constexpr const char* samplePatterns = "*.wav;*.aif;*.aiff;*.flac;*.WAV;*.AIF;*.AIFF;*.FLAC";
constexpr int openFileFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

/** The index of the last '/' or '\\' in a path, or -1. */
int lastSeparator (const juce::String& path) { return juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')); }
} // namespace

//==============================================================================
OscillatorPanel::EngineDomain OscillatorPanel::domainFor (float engineType, float forgeMode) noexcept
{
    // Wavetable and forge share one engine type and differ only in the forge flag, which is
    // ignored for types 0 and 2. Type 1 with a flag of 1.0 gives forge; type 2 with the same flag
    // is still sample.
    const int engine = (int) engineType;

    if (engine == 0)
        return EngineDomain::virtualAnalog;

    if (engine == 2)
        return EngineDomain::sample;

    return forgeMode > 0.5f ? EngineDomain::forge : EngineDomain::wavetable;
}

OscillatorPanel::EngineDomain OscillatorPanel::getEngineDomain() const
{
    return domainFor (rawValue (engineTypeId, 1.0f), rawValue (forgeModeId, 0.0f));
}

void OscillatorPanel::updateEngineButtons()
{
    const auto domain = (size_t) getEngineDomain();

    // A button's index is the numeric value of its EngineDomain, as buttonClicked also assumes, so
    // the array must keep the order of the enum. The update is silent, because a notification
    // would arrive as a click and select an engine.
    for (size_t i = 0; i < engineButtons.size(); ++i)
        engineButtons[i].setToggleState (i == domain, juce::dontSendNotification);
}

// Expects a value already normalised to 0 to 1; callers holding a real value convert it first. An
// unknown id is ignored.
void OscillatorPanel::writeParameterInGesture (const juce::String& id, float normalisedValue)
{
    if (auto* parameter = parameterState.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedValue);
        parameter->endChangeGesture();
    }
}

// Takes the choice's index, not a normalised value. The gesture makes the host see a single edit.
void OscillatorPanel::writeEngineType (int engine)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter (engineTypeId)))
    {
        choice->beginChangeGesture();
        *choice = engine;
        choice->endChangeGesture();
    }
}

// The engine is defined by two parameters, so each case settles both the forge flag and the engine
// type. Only the wavetable case keeps the oscillator's generated assignment; the others clear it
// before writing.
void OscillatorPanel::selectEngine (EngineDomain domain)
{
    const int n = getOscillator();

    switch (domain)
    {
        case EngineDomain::virtualAnalog:
            processor.clearOscillatorGeneratedAssignment (n);
            writeParameterInGesture (forgeModeId, 0.0f);
            writeEngineType (0);
            break;

        case EngineDomain::wavetable:
            writeParameterInGesture (forgeModeId, 0.0f);
            writeEngineType (1);
            break;

        case EngineDomain::forge:
            processor.clearOscillatorGeneratedAssignment (n);
            writeParameterInGesture (forgeModeId, 1.0f);

            // Coming from the wavetable engine the type is already 1, so only the forge flag has
            // to change and the host is spared a second edit.
            if ((int) rawValue (engineTypeId, 1.0f) != 1)
                writeEngineType (1);
            break;

        case EngineDomain::sample:
            switchToSampleEngine();
            break;
    }
}

// The one route to the sample engine, used by the engine button, a chosen or dropped file, a
// rejected file and the fallbacks of the sample and granular choices. It updates the buttons and
// controls itself, so callers need not.
void OscillatorPanel::switchToSampleEngine()
{
    processor.clearOscillatorGeneratedAssignment (getOscillator());
    writeParameterInGesture (forgeModeId, 0.0f);
    writeEngineType (2);
    updateEngineButtons();
    updateEngineControls();
}

void OscillatorPanel::buttonClicked (juce::Button* button)
{
    if (isShuttingDown)
        return;

    // The radio group reports the button it turns off as clicked too: only the lit one counts.
    for (size_t i = 0; i < engineButtons.size(); ++i)
        if (button == &engineButtons[i])
            return button->getToggleState() ? selectEngine ((EngineDomain) i) : void();

    if (button == &visButton)
    {
        const auto held = juce::ModifierKeys::getCurrentModifiers();
        // A modifier counts if it was noted with the click or is still held now. The noted flags
        // are cleared before acting, so that the next plain click does not inherit them.
        const bool alt = visButton.clickWithAlt || held.isAltDown(), shift = visButton.clickWithShift || held.isShiftDown();
        visButton.clickWithAlt = visButton.clickWithShift = false;
        return clickVisualizationButton (alt, shift);
    }

    if (button != &loadButton)
        return;

    if (isSampleEngine())
        return openSampleFileChooser();

    launchChooser ({ "Select a Wavetable File", {}, "*.wav;*.WAV" },
                   [] (OscillatorPanel& panel, const juce::File& file) { panel.handleWavetableFileChosen (file); });
}

//==============================================================================
std::function<void (const OscillatorPanel::ChooserRequest&, std::function<void (const juce::File&)>)>& OscillatorPanel::chooserLauncher()
{
    // One launcher shared by all panels. While it is empty, launchFileChooser opens a real dialog;
    // once set, it receives each request instead.
    static std::function<void (const ChooserRequest&, std::function<void (const juce::File&)>)> launcher;
    return launcher;
}

void OscillatorPanel::launchChooser (const ChooserRequest& request, std::function<void (OscillatorPanel&, const juce::File&)> done)
{
    // The dialog answers later, when the panel may have been deleted or be closing. The safe
    // pointer becomes null on deletion, and in both cases the answer is dropped.
    auto completion = [safe = juce::Component::SafePointer<OscillatorPanel> (this), done] (const juce::File& file) {
        if (safe != nullptr && ! safe->isShuttingDown)
            done (*safe, file);
    };

    launchFileChooser (sampleFileChooser, request, std::move (completion));
}

void OscillatorPanel::launchFileChooser (std::unique_ptr<juce::FileChooser>& holder, const ChooserRequest& request,
                                         std::function<void (const juce::File&)> completion)
{
    if (auto& launch = chooserLauncher())
        return launch (request, completion);

    // A new chooser replaces (and closes) the one still open.
    holder = std::make_unique<juce::FileChooser> (request.title, orvane::ui::chooserStart (request.initialFile), request.patterns);
    // The holder must outlive this call, since destroying a chooser closes its dialog. Cancelling
    // also runs the completion, with an empty file, so each handler has to check what it is given.
    holder->launchAsync (openFileFlags, [completion] (const juce::FileChooser& chooser) {
        orvane::ui::repaintAfterChooserClosed();
        orvane::ui::rememberChosenFile (chooser.getResult());
        completion (chooser.getResult());
    });
}

void OscillatorPanel::handleWavetableFileChosen (const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return;

    const int index = processor.importUserWavetableFile (file);

    // An index of 0 or less means the import failed. Returning here leaves the engine and the
    // current table as they were.
    if (index <= 0)
        return ModulatableKnob::showAlert (wavetableLoadFailedTitle, wavetableLoadFailedMessage);

    // A plain assignment without a gesture: the table choice below is the user's edit.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter (engineTypeId)))
        *choice = 1;

    processor.setOscillatorWavetable (engineTypeId == "OSC1_ENGINE_TYPE" ? 1 : 2, index);
}

OscillatorPanel::ChooserRequest OscillatorPanel::makeSampleFileChooser (const juce::File& initialFile)
{
    return { "Select a Sample File", initialFile, samplePatterns };
}

OscillatorPanel::ChooserRequest OscillatorPanel::makeLocateSampleChooser (const juce::File& initialFile)
{
    return { "Locate Missing Sample", initialFile, samplePatterns };
}

void OscillatorPanel::openSampleFileChooser()
{
    launchChooser (makeSampleFileChooser ({}), [] (OscillatorPanel& panel, const juce::File& file) { panel.sampleFileChosen (file); });
}

// Serves both the chooser and a drop. The existence test also absorbs a cancelled dialog. The
// engine is switched before loading, and the refresh comes last to show the slot's new state.
void OscillatorPanel::sampleFileChosen (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    switchToSampleEngine();
    processor.getSampleSlots().loadOscillatorSample (getOscillator(), file);
    refreshSampleSlot();
}

// Unlike sampleFileChosen, this leaves the engine alone: it repairs the slot's link to its file
// without changing what the oscillator is playing.
void OscillatorPanel::missingSampleLocated (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    processor.getSampleSlots().locateMissingOscillatorSample (getOscillator(), file);
    refreshSampleSlot();
}

//==============================================================================
void OscillatorPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (isShuttingDown)
        return;

    if (box == &wavetableCombo)
        selectWavetable (wavetableCombo.getSelectedId());
    else if (box == &recipeCombo)
        selectRecipe (recipeCombo.getSelectedId());
    else if (box == &sampleSlotDropdown)
        sampleSlotDropdownChanged();
}

void OscillatorPanel::selectWavetable (int id)
{
    auto& registry = processor.getWavetables().registry;

    // The id must lie in the registry's range and be accepted by the registry. Otherwise the
    // drop-down goes back to the last good entry below.
    if (id >= 1 && id <= lastRegistryItemId && isAcceptedWavetableChoice (registry, id))
    {
        currentWavetableIndex = id;
        processor.setOscillatorWavetable (getOscillator(), id);
        setComboTextIfChanged (wavetableCombo, shortWavetableName (registry.findWavetableEntry (id)));
        return;
    }

    // The restore is silent, or it would come straight back through comboBoxChanged.
    wavetableCombo.setSelectedId (currentWavetableIndex, juce::dontSendNotification);
}

void OscillatorPanel::selectRecipe (int id)
{
    // The two placeholder items share the drop-down with real recipes but stand for no file. An id
    // below 1 means nothing is selected.
    if (id < 1 || id == missingRecipeItemId || id == emptyRecipeItemId)
        return;

    const auto& files = processor.getWavetables().files.getForgePresetFiles();

    // Guards against an id past the end, should the list have become shorter since the menu was
    // filled.
    if ((size_t) id > files.size())
        return;

    // Menu ids count from 1, so id 3 is files[2]. Only the file's name is remembered, not its
    // folder, and fillRecipeMenu looks for it in the same form.
    const auto& file = files[(size_t) id - 1];
    processor.setUiStateProperty (forgeRecipeProperty(), recipeFileName (file.getFullPathName()));
    processor.loadForgePresetIntoOscillator (file, getOscillator());
}

// Without a separator lastSeparator gives -1, so the substring starts at 0 and the whole text is
// returned.
juce::String OscillatorPanel::recipeFileName (const juce::String& path) { return path.substring (lastSeparator (path) + 1); }

juce::String OscillatorPanel::recipeItemText (const juce::String& path)
{
    const auto name = recipeFileName (path);
    const int dot = name.lastIndexOfChar ('.');
    // Only the last extension is removed: "Bass.v2.orvaneforge" becomes "Bass.v2". A name whose
    // only dot comes first is kept whole, as cutting it would leave nothing.
    return dot > 0 ? name.substring (0, dot) : name;
}

void OscillatorPanel::refreshSourceMenus()
{
    refreshRecipeMenu();
    refreshWavetableMenu();
}

void OscillatorPanel::refreshRecipeMenu()
{
    fillRecipeMenu();

    // A table sent from the Forge page plays without a recipe file: the chooser names it
    // instead of a placeholder.
    const auto placeholder = recipeCombo.getSelectedId() == 0 || recipeCombo.getSelectedId() == emptyRecipeItemId;

    // A remembered recipe that is missing does not count as a placeholder, so its "Missing:" text
    // is kept.
    if (placeholder && getEngineDomain() == EngineDomain::forge)
        if (const auto live = processor.getLiveForgeTable (getOscillator()); live != nullptr && ! live->name.empty())
            recipeCombo.setText (juce::String::fromUTF8 (live->name.c_str()), juce::dontSendNotification);
}

void OscillatorPanel::fillRecipeMenu()
{
    recipeCombo.setTooltip ("Load User Forge Recipe");
    recipeCombo.setTextWhenNothingSelected ("Select User Recipe...");
    recipeCombo.clear (juce::dontSendNotification);

    const auto& files = processor.getWavetables().files.getForgePresetFiles();

    if (files.empty())
    {
        recipeCombo.addItem ("- Empty Library -", emptyRecipeItemId);
        recipeCombo.setItemEnabled (emptyRecipeItemId, false);
        recipeCombo.setSelectedId (emptyRecipeItemId, juce::dontSendNotification);
        return;
    }

    // The id follows the position in the file list even when an item without a name is left out,
    // so selectRecipe still finds the right file.
    for (size_t i = 0; i < files.size(); ++i)
        if (const auto text = recipeItemText (files[i].getFullPathName()); text.isNotEmpty())
            recipeCombo.addItem (text, (int) i + 1);

    const auto remembered = parameterState.state.getProperty (forgeRecipeProperty()).toString();

    if (remembered.isEmpty())
        return;

    // The comparison is by name alone, so of two files with the same name in different folders the
    // first is selected. The selection is silent; otherwise refreshing the menu would load the
    // recipe again.
    for (size_t i = 0; i < files.size(); ++i)
        if (recipeFileName (files[i].getFullPathName()) == remembered)
            return recipeCombo.setSelectedId ((int) i + 1, juce::dontSendNotification);

    recipeCombo.addSeparator();
    // The missing recipe stays visible but cannot be picked. A remembered "Bass.orvaneforge" reads
    // "Missing: Bass"; a name without that ending is shown in full.
    recipeCombo.addItem ("Missing: " + remembered.upToLastOccurrenceOf (".orvaneforge", false, false), missingRecipeItemId);
    recipeCombo.setItemEnabled (missingRecipeItemId, false);
    recipeCombo.setSelectedId (missingRecipeItemId, juce::dontSendNotification);
}

// The table is identified by its number in the parameter, its stable id and any generated id. The
// same three go to the menu and to the text, so both describe one selection.
void OscillatorPanel::refreshWavetableMenu()
{
    const int n = getOscillator();
    auto& wavetables = processor.getWavetables();
    const int selected = juce::roundToInt (rawValue (wtTableId, 1.0f));
    const auto stable = processor.getOscillatorWavetableStableId (n);
    const auto generated = wavetables.generated.getAssignedId (n);
    const auto entries = wavetables.registry.getWavetableEntries();
    const auto result = fillWavetableMenu (wavetableCombo, entries, selected, stable, generated);

    if (result.found || result.missingItemId != 0)
    {
        // A missing table stays the one shown, and a refused pick falls back to it.
        currentWavetableIndex = result.found ? selected : result.missingItemId;
        wavetableCombo.setSelectedId (currentWavetableIndex, juce::dontSendNotification);
        setComboTextIfChanged (wavetableCombo, describeWavetableSelection (entries, selected, stable, generated));
        return;
    }

    // With neither a match nor a placeholder, the drop-down shows table 1. This changes only the
    // display and the entry a refused pick returns to; the parameter is not written.
    currentWavetableIndex = 1;
    wavetableCombo.setSelectedId (1, juce::dontSendNotification);
    setComboTextIfChanged (wavetableCombo, describeWavetableSelection (entries, 1, {}, {}));
}
