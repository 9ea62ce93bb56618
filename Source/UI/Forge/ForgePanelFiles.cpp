/*
 * Carries the page's state between its controls and disk. Saving and the library write go out
 * through captureSnapshot; loading runs from file to text to JSON to snapshot, then into the
 * controls and the corner generators. The export skips the snapshot and renders from those
 * generators directly. Dialog results come back later through callbacks that check the page still
 * exists, and failures reach the user through the one message helper.
 */
#include "ForgePanel.h"

#include "Core/JsonText.h"
#include "Forge/ForgePresetFiles.h"
#include "Forge/ForgeSubPresets.h"
#include "Generators/FrameConditioning.h"
#include "Platform/Folders.h"
#include "Processor/CopperWrenAudioProcessor.h"

// The Forge page's files: SAVE and LOAD of Forge presets, the WAV export of the 256-frame
// sweep and SAVE TO LIBRARY. The dialogs are asynchronous and injectable; the writes are
// whole-or-nothing (ForgePresetFiles).

namespace
{
constexpr const char* forgePattern = "*.orvaneforge";
constexpr int exportFrames = 256;

// Falls back to an empty File when the documents folder does not exist, which leaves the dialog
// without a starting folder.
juce::File documentsStart()
{
    const auto documents = orvane::platform::getDocumentsFolder();
    return documents.isDirectory() ? documents : juce::File();
}

// These ids must match the ones writeWavetableFile reads back from the finish chooser: 1 raw, 2
// gentle, 3 for the remaining finish.
int chooserIdForFinish (ForgeFinishMode mode) noexcept
{
    return mode == ForgeFinishMode::raw ? 1 : mode == ForgeFinishMode::gentle ? 2
                                                                              : 3;
}
} // namespace

//==============================================================================
void ForgePanel::message (bool warning, const juce::String& title, const juce::String& text)
{
    // An outcome without a title is silent, so callers can pass outcomes on unchecked.
    if (title.isEmpty())
        return;

    if (showMessage)
        return showMessage (warning, title, text);

    juce::AlertWindow::showMessageBoxAsync (warning ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon, title,
                                            text);
}

void ForgePanel::launchFileDialog (const ForgeFileRequest& request, std::function<void (ForgePanel&, const juce::File&)> done)
{
    // The dialog can outlive the page, so the step holds a SafePointer and does nothing once the
    // page is gone. The page is handed to the step as an argument, so steps need not capture this.
    auto completion = [safe = juce::Component::SafePointer<ForgePanel> (this), done] (const juce::File& file) {
        if (safe != nullptr)
            done (*safe, file);
    };

    if (chooseFile)
        return chooseFile (request, completion);

    // A new dialog replaces (and closes) the one still open.
    presetFileChooser = std::make_unique<juce::FileChooser> (request.title, request.startingLocation, request.pattern);
    const auto modeFlags = (request.saving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                           | juce::FileBrowserComponent::canSelectFiles;
    presetFileChooser->launchAsync (modeFlags, [completion] (const juce::FileChooser& chooser) { completion (chooser.getResult()); });
}

//==============================================================================
void ForgePanel::savePresetFile()
{
    // The state is taken now, as the dialog opens.
    const auto snapshot = captureSnapshot();

    launchFileDialog ({ "Save Forge Preset", documentsStart(), forgePattern, true }, [snapshot] (ForgePanel& page, const juce::File& file) {
        // An empty File means the dialog was cancelled.
        if (file == juce::File())
            return;

        const auto outcome = saveForgePresetFile (file, snapshot);

        // Only a failure is reported here; a successful save stays quiet, unlike the export.
        if (! outcome.succeeded)
            page.message (true, outcome.title, outcome.text);
    });
}

void ForgePanel::openPresetFile()
{
    launchFileDialog ({ "Load Forge Preset", documentsStart(), forgePattern, false },
                      [] (ForgePanel& page, const juce::File& file) { page.loadPresetFile (file); });
}

void ForgePanel::loadPresetFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    const auto content = readForgePresetFile (file);

    // A failed read returns before any control has changed, so the page keeps its current state.
    if (! content.outcome.succeeded)
        return message (true, content.outcome.title, content.outcome.text);

    loadForgeJson (content.text);
}

void ForgePanel::loadForgeJson (const juce::String& text)
{
    if (text.isEmpty())
        return;

    const auto json = orvane::json::parseBounded (text, ForgePresetSnapshot::maxJsonNesting);

    // JUCE counts arrays as objects too: only a JSON object is a Forge state.
    if (json.getDynamicObject() == nullptr)
        return;

    // The early returns all come before this point, so the flag cannot be left set by rejected
    // text. It stays up until every control and corner holds the loaded state.
    suppressControlCallbacks = true;
    // A live edit still waiting belongs to the state being replaced. Clearing the flag and moving
    // the generation on lets a step posted earlier be recognised as stale.
    liveEditPending = false;
    ++liveEditGeneration;

    const auto snapshot = ForgePresetSnapshot::fromJson (json);
    presetNameEditor.setText (sanitiseForgePresetName (snapshot.presetName), false);
    finishChooser.setSelectedId (chooserIdForFinish (snapshot.finishMode), juce::dontSendNotification);
    previewGain = 1.0f;

    if (xyPad != nullptr)
    {
        // The finite test comes first because clamping alone would let NaN through. A stored 1.4
        // becomes 1.0, while NaN or infinity becomes 0.0.
        const auto finiteOr = [] (float v) { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; };
        xyPad->x = finiteOr (snapshot.xyPadX);
        xyPad->y = finiteOr (snapshot.xyPadY);
        // The position was written straight into the pad's fields, so its style and layout are
        // brought up to date by hand.
        xyPad->updateMandalaStyle();
        xyPad->resized();
    }

    setZRange (snapshot.zStart, snapshot.zEnd);

    for (int i = 0; i < numCorners; ++i)
    {
        const auto& corner = snapshot.corners[(size_t) i];
        // A recipe name the book does not hold falls back to its first entry; ids are 1-based, so
        // a match at k = 4 gives 5.
        auto index = 1;

        for (size_t k = 0; k < recipeBook.size(); ++k)
            if (recipeBook[k].name == corner.recipe)
            {
                index = (int) k + 1;
                break;
            }

        if (auto* chooser = cornerRecipeChoosers[(size_t) i].get())
            chooser->setSelectedId (index, juce::dontSendNotification);

        cornerRecipeIds[(size_t) i] = index;
        rebuildCornerGenerator (i, false);

        // The tweaks go on after the rebuild and the generator is fetched again here, since a
        // rebuild can replace both the object and its parameters.
        if (auto* generator = cornerGenerators[(size_t) i].get())
            generator->setParametersFromSnapshots (corner.tweaks);
    }

    suppressControlCallbacks = false;
    // One refresh covers all four corners, asked for only once their parameters are in place.
    requestPreviewRefresh();
    rebuildDnaInspector (selectedCorner);
}

//==============================================================================
void ForgePanel::exportWavetable()
{
    launchFileDialog ({ "Export Wavetable (.wav)", documentsStart(), "*.wav", true },
                      [] (ForgePanel& page, const juce::File& file) { page.writeWavetableFile (file); });
}

void ForgePanel::writeWavetableFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    // The sweep is rendered with the page's own corner generators, as the preview is.
    juce::AudioBuffer<float> output (1, exportFrames * frameSize);
    output.clear();
    juce::AudioBuffer<float> frame (1, frameSize);
    const auto options = [id = finishChooser.getSelectedId()] {
        using Options = ORVANE::Generators::FrameLevelOptions;
        return id == 1 ? Options::raw() : id == 2 ? Options::gentle()
                                                  : Options::standard();
    }();
    // The export keeps its own gain, starting at 1 and carried from frame to frame, so the file
    // does not depend on the preview's previewGain.
    auto gain = 1.0f;
    // Without a pad the blend sits in the centre, giving each corner a weight of 0.25.
    const auto x = xyPad != nullptr ? juce::jlimit (0.0f, 1.0f, xyPad->x) : 0.5f;
    const auto y = xyPad != nullptr ? juce::jlimit (0.0f, 1.0f, xyPad->y) : 0.5f;
    const auto a = juce::jlimit (0.0f, 1.0f, zStart), b = juce::jlimit (0.0f, 1.0f, zEnd);
    // A reversed range still sweeps upwards: a start of 0.8 and an end of 0.2 export 0.2 to 0.8.
    const auto lo = juce::jmin (a, b), hi = juce::jmax (a, b);

    for (int i = 0; i < exportFrames; ++i)
    {
        // Dividing by 255 rather than 256 puts the last frame exactly on the upper end. With a
        // range of 0.2 to 0.7, frame 0 is at 0.2, frame 51 at 0.3 and frame 255 at 0.7.
        const auto z = lo + (hi - lo) * (float) i / (float) (exportFrames - 1);

        for (int c = 0; c < numCorners; ++c)
            if (auto* generator = cornerGenerators[(size_t) c].get())
                generator->renderFrame (z, cornerPreviewBuffers[(size_t) c]);

        auto* out = frame.getWritePointer (0);
        const auto* c0 = cornerPreviewBuffers[0].getReadPointer (0);
        const auto* c1 = cornerPreviewBuffers[1].getReadPointer (0);
        const auto* c2 = cornerPreviewBuffers[2].getReadPointer (0);
        const auto* c3 = cornerPreviewBuffers[3].getReadPointer (0);

        // Bilinear blend: x mixes corners 0 with 1 and 2 with 3, then y mixes the two pairs. At x
        // = 0.25, y = 0.5 the weights are 0.375, 0.125, 0.375 and 0.125, which add up to 1.
        for (int j = 0; j < frameSize; ++j)
            out[j] = ((1.0f - x) * c0[j] + x * c1[j]) * (1.0f - y) + ((1.0f - x) * c2[j] + x * c3[j]) * y;

        ORVANE::Generators::conditionFrameSamples (out, frameSize, options, &gain);
        // Frames lie end to end in one mono channel, so frame 3 starts at sample 6144.
        output.copyFrom (0, i * frameSize, frame, 0, 0, frameSize);
    }

    const auto outcome = writeForgeWavetableFile (file, output, openExportStream ? ForgeWavStreamOpener (openExportStream) : ForgeWavStreamOpener());
    message (! outcome.succeeded, outcome.title, outcome.text);
}

//==============================================================================
void ForgePanel::saveToUserLibrary()
{
    auto* window = new juce::AlertWindow ("Save to User Library",
                                          "Enter a unique name for this Forge Recipe.\nIt will be available in the Oscillator 'Forge' dropdown.",
                                          juce::MessageBoxIconType::InfoIcon);
    window->addTextEditor ("name", presetNameEditor.getText(), "Recipe Name");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window is deleted after its callback has run.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<ForgePanel> (this),
                                                                   window = juce::Component::SafePointer<juce::AlertWindow> (window)] (int result) {
                                 if (safe != nullptr && window != nullptr)
                                     safe->finishUserLibrarySave (result, window->getTextEditorContents ("name"));
                             }),
                             true);
}

void ForgePanel::finishUserLibrarySave (int result, const juce::String& enteredName)
{
    // Only the Save button returns 1; any other way of closing the window writes nothing.
    if (result != 1)
        return;

    const auto folder = userLibraryFolder ? userLibraryFolder() : getForgeUserLibraryFolder();
    // The snapshot is taken on confirmation, not when the window opens as in savePresetFile.
    const auto outcome = saveToForgeUserLibrary (folder, enteredName, captureSnapshot());

    // A library file that could not be written shows nothing, as the library has nothing new.
    if (! outcome.succeeded)
        return;

    // The scan must follow the successful write to find the new entry.
    processor.scanUserWavetableLibrary();
    const auto name = enteredName.trim();
    // The page takes on the trimmed name, so "  Pad " shows as "Pad" and a blank entry as
    // "Untitled_Forge".
    presetNameEditor.setText (name.isEmpty() ? juce::String ("Untitled_Forge") : name, true);
    message (false, outcome.title, outcome.text);
}
