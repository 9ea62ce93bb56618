/*
 * Runs the Forge page: four corner generators each render a frame at the scrubbed position, the
 * pad blends the four by its x and y, and the chosen finish conditions the sum before it is shown.
 * Recipe, range and scrub edits ask for a refresh, which is merged into one callback on the
 * message loop, while a pad move only blends the corner frames already rendered. With its link on,
 * the rail also moves the wavetable positions of the selected oscillators, through a host gesture
 * or an armed Note DNA write. The constructor has a fixed order: recipes, then choosers, then
 * generators, and the palette last, because it touches nearly every child.
 */
#include "ForgePanel.h"

#include "ForgePagePalette.h"

#include "Forge/ForgeRecipes.h"
#include "Generators/FrameConditioning.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/SharedUiTimestamp.h"

using ORVANE::Generators::IGenerator;

namespace
{
using C = juce::Colour;

/** The page's recipe book, in the chooser's order. */
constexpr const char* recipeNames[] { "Classic Saw",
                                      "Digital Aggression",
                                      "Gritty PWM",
                                      "Vowel Morph",
                                      "Metallic Bell",
                                      "FM Growl",
                                      "Harmonic Manifold Engine",
                                      "Harmonic Drone",
                                      "Pulse Width Detune",
                                      "Glassy Pad",
                                      "Dirty Sub",
                                      "Buzzy Reed",
                                      "Aetheric Glass",
                                      "Crystalline Formant",
                                      "Fractal FM",
                                      "Phase Scatter",
                                      "Granular Hybrid",
                                      "Spectral Modal",
                                      "Chaos Core",
                                      "Spectral Lattice Resonator",
                                      "Genesis Engine",
                                      "AION Morphogenetic Field",
                                      "Bioformant Tensor Organism" };

// These are one-based chooser ids, not array indices: id 3 is recipeNames[2]. Inserting or
// reordering recipes shifts what they select.
constexpr int defaultCornerRecipes[] { 1, 3, 4, 6 }; // Classic Saw, Gritty PWM, Vowel Morph, FM Growl

// The last refresh let through while a heavy recipe was in use: one stamp for the process.
juce::uint32 lastHeavyRefreshMs = 0;

float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

/** A corner colour for the light style: two thirds as bright per channel (truncated), the
    saturation x 1.72 (at most 1), then the alpha fraction.
*/
juce::Colour cornerAccentShade (juce::Colour c, float alpha)
{
    // Scaling the channels alike darkens the colour and leaves its hue and saturation nearly as
    // they were. A channel of 200 becomes 133, the fraction dropped.
    const auto third = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.6666667f); };
    const auto dim = juce::Colour (third (c.getRed()), third (c.getGreen()), third (c.getBlue()), c.getAlpha());
    // A saturation of 0.5 rises to 0.86, while 0.7 would reach 1.204 and is held at 1. The source
    // colour's own alpha is replaced by the argument.
    return juce::Colour::fromHSV (dim.getHue(), juce::jmin (1.0f, dim.getSaturation() * 1.72f), dim.getBrightness(), 1.0f)
        .withAlpha (alpha);
}

// The conditioning options for a finish id. An id other than 1 or 2, including 0 for no selection,
// means standard.
ORVANE::Generators::FrameLevelOptions finishForChooserId (int id) noexcept
{
    using Options = ORVANE::Generators::FrameLevelOptions;
    return id == 1 ? Options::raw() : id == 2 ? Options::gentle()
                                              : Options::standard();
}

// The same mapping for the saved snapshot. It must agree with finishForChooserId, or a preset
// would be stored with another finish than the one previewed.
ForgeFinishMode finishModeForChooserId (int id) noexcept
{
    return id == 1 ? ForgeFinishMode::raw : id == 2 ? ForgeFinishMode::gentle
                                                    : ForgeFinishMode::standard;
}

/** Takes n from a side of r (at most what is left), as JUCE's removeFrom* do. */
juce::Rectangle<int> shrunk (juce::Rectangle<int> r, int left, int top, int right, int bottom)
{
    // The far edges may not pass the near ones, so a rectangle that is too small collapses to zero
    // size instead of turning negative. A width of 20 with 15 taken from both sides ends with
    // width 0 at x + 15.
    return juce::Rectangle<int>::leftTopRightBottom (r.getX() + left, r.getY() + top, juce::jmax (r.getX() + left, r.getRight() - right),
                                                     juce::jmax (r.getY() + top, r.getBottom() - bottom));
}

juce::Rectangle<int> centredStrip (juce::Rectangle<int> row, int width)
{
    // A row narrower than the wanted strip is used whole: 162 asked of a row 120 wide gives 120.
    width = juce::jmin (width, row.getWidth());
    return row.withSizeKeepingCentre (width, row.getHeight());
}
} // namespace

//==============================================================================
ForgePanel::ForgePanel (CopperWrenAudioProcessor& p)
    : processor (p)
{
    // Two colours per corner: corner i takes entries 2i and 2i + 1, and the pad takes the even
    // entries, the first colour of each pair. The palette applied at the end of the constructor
    // supplies the skin's colours.
    cornerColourPairs = { C (0xff20a0e0), C (0xffd05c00), C (0xffd020e0), C (0xff20e0d0),
                          C (0xff20e0a0), C (0xffe0d020), C (0xffe08020), C (0xff6020e0) };

    // The panel owns the look-and-feel it points its children to, so the destructor has to detach
    // it before this member is destroyed.
    forgeLookAndFeel = std::make_unique<ForgeLookAndFeel>();
    setLookAndFeel (forgeLookAndFeel.get());
    processor.addChangeListener (this);
    // The choosers below are filled from the recipe book, so it has to exist first.
    registerRecipes();

    // blendPreview reads the four corner buffers and writes this one without checking their size.
    // All five therefore get one channel of frameSize samples, zeroed, before anything can blend.
    blendedPreviewBuffer.setSize (1, frameSize);
    blendedPreviewBuffer.clear();

    for (auto& b : cornerPreviewBuffers)
    {
        b.setSize (1, frameSize);
        b.clear();
    }

    addAndMakeVisible (parentDnaBankGroup);

    for (int i = 0; i < numCorners; ++i)
    {
        auto& v = cornerVisualizers[(size_t) i];
        v = std::make_unique<MandalaVisualizer>();
        v->setWaveformResolution (0);
        v->setDisplayMode (0);
        v->setColours (cornerColourPairs[(size_t) (2 * i)], cornerColourPairs[(size_t) (2 * i + 1)]);
        // A click on a corner's figure opens that corner in the inspector.
        v->onMouseDown = [this, i] { rebuildDnaInspector (i); };
        addAndMakeVisible (*v);

        auto& chooser = cornerRecipeChoosers[(size_t) i];
        chooser = std::make_unique<juce::ComboBox>();
        chooser->setTooltip ("Choose the base algorithm for this Parent from the Recipe Book.");
        addAndMakeVisible (*chooser);
        // Remembered beside the chooser's own selection, so that onRecipeChosen can tell a new
        // recipe from the same one picked again.
        cornerRecipeIds[(size_t) i] = defaultCornerRecipes[i];

        for (size_t k = 0; k < recipeBook.size(); ++k)
            chooser->addItem (recipeBook[k].name, (int) k + 1);

        // Selected silently and before onChange is assigned, so the default recipe does not count
        // as a user's edit.
        chooser->setSelectedId (cornerRecipeIds[(size_t) i], juce::dontSendNotification);
        chooser->onChange = [this, i] { onRecipeChosen (i); };
    }

    refreshRecipeChoosers();

    addAndMakeVisible (mutateAllButton);
    mutateAllButton.setTooltip ("Generates new, musically useful variations for all four Parents based on the 'Mutation Amount'.");
    // Each corner gets a fresh generator from its recipe and that one is mutated, so repeated
    // presses do not pile mutation on mutation. The four rebuilds share one preview refresh, and
    // the commit is scheduled once after the last of them.
    mutateAllButton.onClick = [this] {
        for (int i = 0; i < numCorners; ++i)
            rebuildCornerGenerator (i, true);

        scheduleLiveEditCommit();
    };

    addAndMakeVisible (mutationAmountSlider);
    mutationAmountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    mutationAmountSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 44, 20);
    mutationAmountSlider.setRange (0.0, 1.0, 0.01);
    mutationAmountSlider.setValue (0.25, juce::sendNotificationAsync);
    mutationAmountSlider.setTooltip ("Controls the intensity of the MUTATE function, from subtle to extreme.");

    addAndMakeVisible (mutationAmountLabel);
    mutationAmountLabel.setText ("Mutation Amount:", juce::dontSendNotification);
    mutationAmountLabel.setJustificationType (juce::Justification::centredRight);

    addAndMakeVisible (incubatorGroup);

    xyPad = std::make_unique<XY_PadComponent>();
    xyPad->setCornerColours (cornerColourPairs[0], cornerColourPairs[2], cornerColourPairs[4], cornerColourPairs[6]);
    addAndMakeVisible (*xyPad);
    // Moving the puck changes only the blend weights, so the corner frames are reused and no
    // generator renders.
    xyPad->onPositionChanged = [this] {
        blendPreview();
        scheduleLiveEditCommit();
    };
    xyPad->onDragEnd = [this] { autoSendOnPuckRelease(); };
    xyPad->onAlternateClick = [this] { sendButtonClicked(); };

    zRail = std::make_unique<ForgeZDomainRail>();
    zRail->setPalette (palette);
    zRail->setRange (zStart, zEnd);
    zRail->setPreviewPosition (zPreview, ForgeZDomainRail::previewBegin);
    // The preview follows the whole drag, but the commit and the automatic send wait for the
    // rangeCommit gesture, so a drag does not schedule them at each step. The suppress flag keeps
    // changes made by the panel itself from being handled as edits.
    zRail->onRangeChange = [this] (float start, float end, ForgeZDomainRail::ChangeGesture gesture) {
        if (suppressControlCallbacks)
            return;

        setZRange (start, end);
        requestPreviewRefresh();

        if (gesture == ForgeZDomainRail::rangeCommit)
        {
            scheduleLiveEditCommit();
            requestAutoSendOnEdit (140);
        }
    };
    zRail->onPreviewChange = [this] (float position, ForgeZDomainRail::ChangeGesture gesture) { onZPreviewGesture (position, gesture); };
    zRail->onLinkToggle = [this] (bool enabled) { onLinkToggled (enabled); };
    addAndMakeVisible (*zRail);

    featureHelpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.forge");
    addChildComponent (*featureHelpHotspot);

    addAndMakeVisible (dnaInspectorGroup);

    visualizerSlot = std::make_unique<ForgeVisualizerSlot>();
    addAndMakeVisible (*visualizerSlot);

    addAndMakeVisible (subPresetChooser);
    // Hidden until there is something to choose from; resized() gives the row space only while it
    // is visible.
    subPresetChooser.setVisible (false);
    subPresetChooser.setTextWhenNothingSelected ("CUSTOM");
    subPresetChooser.setTooltip ("Select a generator sub-preset for the currently selected corner. This applies a parameter snapshot "
                                 "to the selected corner only.");
    // Id 1 stands for no sub-preset and real ones start at id 2, so id 2 applies sub-preset 0 and
    // id 5 applies sub-preset 3. An empty selection, id 0, is remembered as 1. The id is kept per
    // corner.
    subPresetChooser.onChange = [this] {
        if (suppressControlCallbacks || ! juce::isPositiveAndBelow (selectedCorner, numCorners))
            return;

        const auto id = subPresetChooser.getSelectedId();
        cornerSubPresetIds[(size_t) selectedCorner] = id > 0 ? id : 1;

        if (id > 1)
            applySubPreset (id - 2);
    };

    addAndMakeVisible (presetNameEditor);
    presetNameEditor.setText ("MyForgeSound", true);

    for (auto* b : { &saveButton, &loadButton, &exportButton, &saveToLibraryButton })
        addAndMakeVisible (*b);

    saveButton.onClick = [this] { savePresetFile(); };
    loadButton.onClick = [this] { openPresetFile(); };
    exportButton.onClick = [this] { exportWavetable(); };
    saveToLibraryButton.onClick = [this] { saveToUserLibrary(); };

    addAndMakeVisible (finishLabel);
    finishLabel.setText ("FINISH", juce::dontSendNotification);
    finishLabel.setJustificationType (juce::Justification::centredLeft);

    addAndMakeVisible (finishChooser);
    finishChooser.addItem ("RAW", 1);
    finishChooser.addItem ("GENTLE", 2);
    finishChooser.addItem ("STANDARD", 3);
    finishChooser.setSelectedId (3, juce::dontSendNotification);
    finishChooser.setTooltip ("Forge Finish: controls the final refinement applied to the blended Forge result. Affects visuals, send, "
                              "and export.");
    // previewGain is handed to the conditioning by address on each blend, so it goes back to 1
    // here and the new finish starts from a neutral gain. The refresh is needed because the finish
    // is applied during the blend.
    finishChooser.onChange = [this] {
        if (suppressControlCallbacks)
            return;

        previewGain = 1.0f;
        requestPreviewRefresh();
        scheduleLiveEditCommit();

        if (lastEditToggle.getToggleState())
            autoSendOnEdit();
    };

    // Both oscillators start selected. These toggles are also what linkedPositionIds reads, so
    // they decide which positions a linked rail moves.
    for (auto* t : { &osc1Toggle, &osc2Toggle })
    {
        addAndMakeVisible (*t);
        t->setClickingTogglesState (true);
        t->setToggleState (true, juce::dontSendNotification);
    }

    osc1Toggle.onClick = [this] { selectSendTarget (1); };
    osc2Toggle.onClick = [this] { selectSendTarget (2); };

    addAndMakeVisible (autoSendLabel);
    autoSendLabel.setText ("AUTO SEND", juce::dontSendNotification);
    autoSendLabel.setJustificationType (juce::Justification::centredLeft);

    for (auto* t : { &lastPuckToggle, &lastEditToggle })
        addAndMakeVisible (*t);

    lastPuckToggle.onClick = [this] { storeAutoSendToggle (lastPuckToggle, autoSendLastPuckKey, puckGeneration); };
    lastEditToggle.onClick = [this] { storeAutoSendToggle (lastEditToggle, autoSendLastEditKey, editGeneration); };

    addAndMakeVisible (sendButton);
    sendButton.onClick = [this] { sendButtonClicked(); };

    addAndMakeVisible (resetButton);
    resetButton.setButtonText ("RESET");
    resetButton.setTooltip ("Reset Forge Engine - clears pending Forge jobs and restarts the Forge worker.");
    resetButton.onClick = [this] { resetForgeEngine(); };

    addAndMakeVisible (sendStatusLabel);
    sendStatusLabel.setJustificationType (juce::Justification::centred);
    sendStatusLabel.setInterceptsMouseClicks (false, false);

    updateSendStatus();
    restoreAutoSendToggles();
    saveButton.setTooltip ("Save the current Forge state as a .orvaneforge preset.");
    exportButton.setTooltip ("Export the current Forge wavetable sweep as a .wav file.");
    saveToLibraryButton.setTooltip ("Save this recipe to the internal Forge User Library.");
    sendButton.setTooltip ("Commit the current Forge state to the live oscillator.");

    addAndMakeVisible (inspectorViewport);

    // Needs the choosers and the mutation slider built above. The preview each call asks for is
    // posted to the message loop, so the first render comes after the constructor has returned.
    for (int i = 0; i < numCorners; ++i)
        rebuildCornerGenerator (i, false);

    rebuildDnaInspector (0);
    syncFromCommittedState();
    // Has to follow the creation of the rail, pad, visualizer slot and corner figures, since
    // applyPaletteToChildren dereferences them without a null check.
    applySkinPalette (makeDefaultSkinColourScheme());
}

ForgePanel::~ForgePanel()
{
    // Detached first, so that a change message from the processor cannot arrive while the panel is
    // coming apart.
    processor.removeChangeListener (this);
    // Makes a waiting trailing refresh stale, as it compares this number with the one it captured.
    ++refreshGeneration;
    // A scrub still open is closed here, so the host is not left with a begun gesture that has no
    // end.
    endHostGesture();

    // These callbacks capture the panel, so they are cleared before the members they use are
    // destroyed.
    if (zRail != nullptr)
    {
        zRail->onRangeChange = nullptr;
        zRail->onPreviewChange = nullptr;
        zRail->onLinkToggle = nullptr;
    }

    setLookAndFeel (nullptr);
}

//==============================================================================
void ForgePanel::registerRecipes()
{
    recipeBook.clear();

    // The name serves as the chooser's label, the key given to createForgeGenerator and the recipe
    // stored in a snapshot, while its position gives the id. Renaming or moving an entry therefore
    // affects more than the displayed text.
    for (const auto* name : recipeNames)
        recipeBook.push_back ({ name, [] (const juce::String& n) { return createForgeGenerator (n); } });
}

bool ForgePanel::isHeavyRecipe (const juce::String& name)
{
    // Compared by exact name, so a recipe renamed in recipeNames must be renamed here as well, or
    // its refreshes would no longer be throttled.
    for (const auto* heavy : { "Spectral Lattice Resonator", "Harmonic Manifold Engine", "Genesis Engine", "AION Morphogenetic Field",
                               "Bioformant Tensor Organism" })
        if (name == heavy)
            return true;

    return false;
}

IGenerator* ForgePanel::getCornerGenerator (int corner) const noexcept
{
    // The panel keeps ownership, and the pointer dies when rebuildCornerGenerator replaces that
    // corner's generator, so callers should fetch it again instead of storing it. Null for a
    // corner outside 0..3 or one not built yet.
    return juce::isPositiveAndBelow (corner, numCorners) ? cornerGenerators[(size_t) corner].get() : nullptr;
}

// Replaces a corner's generator with a new one of the recipe its chooser shows, mutated on
// request. Tweaks made to the old generator are lost with it.
void ForgePanel::rebuildCornerGenerator (int corner, bool mutate)
{
    if (! juce::isPositiveAndBelow (corner, numCorners) || cornerRecipeChoosers[(size_t) corner] == nullptr || recipeBook.empty())
        return;

    // Read from the chooser, not from cornerRecipeIds. With nothing selected the id is 0, and the
    // first recipe is used.
    auto index = cornerRecipeChoosers[(size_t) corner]->getSelectedId();

    if (index < 1 || index > (int) recipeBook.size())
        index = 1;

    const auto& entry = recipeBook[(size_t) index - 1];
    cornerGenerators[(size_t) corner] = entry.create (entry.name);

    if (mutate)
        cornerGenerators[(size_t) corner]->mutate ((float) mutationAmountSlider.getValue());

    if (auto* v = cornerVisualizers[(size_t) corner].get())
    {
        // Heavy recipes have their figure take frames in a throttled way, to match the limit
        // refreshNow puts on their renders.
        v->setThrottledPush (isHeavyRecipe (entry.name));

        // A hidden page leaves the timer alone; updateAnimationTimers starts it when the page is
        // shown.
        if (isVisible())
            v->startTimer (MandalaVisualizer::frameIntervalMs);
    }

    // The inspector was built for the generator just replaced, so it is rebuilt if it shows this
    // corner.
    if (corner == selectedCorner)
        rebuildDnaInspector (corner);

    requestPreviewRefresh();
}

// Merges requests: the first one sets the flag and posts a callback, and later ones return until
// refreshNow clears the flag. Mutating four corners thus costs one refresh. The safe pointer lets
// the callback outlive the panel without touching it.
void ForgePanel::requestPreviewRefresh()
{
    if (previewRefreshPending.exchange (true))
        return;

    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<ForgePanel> (this)] {
            if (safe != nullptr)
                safe->refreshNow();
        });
}

void ForgePanel::refreshNow()
{
    // Cleared before the work starts, so that a request made during this refresh posts another one
    // and is not lost.
    previewRefreshPending = false;

    // One heavy recipe in any corner is enough to throttle the whole refresh. The first one found
    // settles the matter, so the loop ends there; with light recipes only, the refresh goes
    // straight through.
    for (int i = 0; i < numCorners; ++i)
    {
        const auto index = cornerRecipeChoosers[(size_t) i] != nullptr ? cornerRecipeChoosers[(size_t) i]->getSelectedId() : 0;

        if (index < 1 || index > (int) recipeBook.size() || ! isHeavyRecipe (recipeBook[(size_t) index - 1].name))
            continue;

        const auto now = SharedUiTimestamp::advance (nowMs());
        // The stamp is shared by all panels in the process, so two open editors divide one
        // allowance of heavy refreshes between them.
        const auto since = now - lastHeavyRefreshMs;

        if (since < heavyRefreshIntervalMs)
        {
            // Held back: one trailing refresh at the last let-through time + 40 ms shows the
            // last edit. A refresh that renders first makes it stale.
            if (! trailingRefreshPending)
            {
                // Further held-back refreshes add nothing while one is waiting, because the
                // waiting one renders whatever the controls hold when it runs.
                trailingRefreshPending = true;
                const auto generation = refreshGeneration.load();
                auto step = [safe = juce::Component::SafePointer<ForgePanel> (this), generation] {
                    if (safe == nullptr || safe->refreshGeneration.load() != generation)
                        return;

                    safe->trailingRefreshPending = false;
                    safe->refreshNow();
                };
                // Waits out the rest of the interval. With 40 ms, a last refresh at 1000 and a
                // request at 1015, 15 ms have passed and the delay is 25, so the render falls at
                // 1040.
                const auto delay = (int) (heavyRefreshIntervalMs - since);

                runLater (delay, std::move (step));
            }

            return;
        }

        lastHeavyRefreshMs = now;
        break;
    }

    // This render already shows the latest state, so the new generation cancels a trailing refresh
    // still waiting. Clearing the flag lets the next held-back request schedule its own.
    ++refreshGeneration;
    trailingRefreshPending = false;

    // Corners come before the blend, which mixes the buffers filled here.
    for (int i = 0; i < numCorners; ++i)
        renderCornerPreview (i);

    blendPreview();
    ++renderCount;
}

void ForgePanel::renderCornerPreview (int corner)
{
    if (! juce::isPositiveAndBelow (corner, numCorners) || cornerGenerators[(size_t) corner] == nullptr)
        return;

    const auto lo = juce::jmin (clamp01 (zStart), clamp01 (zEnd)), hi = juce::jmax (clamp01 (zStart), clamp01 (zEnd));
    // The preview position is a fraction of the chosen range: with a range of 0.2 to 0.6 and a
    // preview of 0.5, the frame is rendered at 0.4.
    const auto z = lo + (hi - lo) * clamp01 (zPreview);
    auto& buffer = cornerPreviewBuffers[(size_t) corner];
    // The last argument lets the buffer keep its memory from one refresh to the next. It is then
    // zeroed, so samples a generator leaves unwritten are silent and not left over from the
    // previous frame.
    buffer.setSize (1, frameSize, false, false, true);
    buffer.clear();
    cornerGenerators[(size_t) corner]->renderFrame (z, buffer);

    if (auto* v = cornerVisualizers[(size_t) corner].get())
        v->pushWaveform (buffer);
}

// Mixes the four corner frames by the puck's position, conditions the sum and hands it to the
// pad's figure and the visualizer slot. It renders no generator, so the corner buffers must
// already hold current frames.
void ForgePanel::blendPreview()
{
    // Without a pad the puck counts as centred, which gives each corner a quarter.
    const auto x = xyPad != nullptr ? clamp01 (xyPad->x) : 0.5f;
    const auto y = xyPad != nullptr ? clamp01 (xyPad->y) : 0.5f;
    blendedPreviewBuffer.clear();

    const auto* c1 = cornerPreviewBuffers[0].getReadPointer (0);
    const auto* c2 = cornerPreviewBuffers[1].getReadPointer (0);
    const auto* c3 = cornerPreviewBuffers[2].getReadPointer (0);
    const auto* c4 = cornerPreviewBuffers[3].getReadPointer (0);
    auto* out = blendedPreviewBuffer.getWritePointer (0);

    // Bilinear weights that add up to 1: x moves from corner 0 to 1 and from 2 to 3, y from the
    // first pair to the second. At x = 0.25 and y = 0.5 the corners weigh 0.375, 0.125, 0.375 and
    // 0.125.
    for (int i = 0; i < frameSize; ++i)
        out[i] = ((1.0f - x) * c1[i] + x * c2[i]) * (1.0f - y) + ((1.0f - x) * c3[i] + x * c4[i]) * y;

    // The finish works on the blended sum, not on each corner, so a pad move has to run it again.
    ORVANE::Generators::conditionFrameSamples (out, frameSize, finishForChooserId (finishChooser.getSelectedId()), &previewGain);

    if (xyPad != nullptr && xyPad->mandala != nullptr)
        xyPad->mandala->pushWaveform (blendedPreviewBuffer);

    // Raised before the frame is handed over, so that each draft reaches the visualizer slot with
    // a number of its own.
    ++blendSerial;

    if (visualizerSlot != nullptr)
        visualizerSlot->setDraftFrame (blendedPreviewBuffer, blendSerial);
}

void ForgePanel::refreshRecipeChoosers()
{
    // Keeps the control handlers quiet while the lists are rebuilt, so that refilling a chooser
    // cannot replace a generator or schedule a commit.
    suppressControlCallbacks = true;

    for (auto& chooser : cornerRecipeChoosers)
    {
        if (chooser == nullptr)
            continue;

        // Clearing the list drops the selection, so the id is read first and put back once the
        // items exist again.
        const auto remembered = chooser->getSelectedId();
        chooser->clear (juce::dontSendNotification);

        for (size_t k = 0; k < recipeBook.size(); ++k)
            if (recipeBook[k].name.isNotEmpty())
                chooser->addItem (recipeBook[k].name, (int) k + 1);

        chooser->setSelectedId (remembered, juce::dontSendNotification);
    }

    // Repairs a selected corner outside the range by moving it to the nearest valid one: 7 becomes
    // 3 and -1 becomes 0. A valid selection leaves the inspector as it is.
    if (! juce::isPositiveAndBelow (selectedCorner, numCorners))
        rebuildDnaInspector (juce::jlimit (0, numCorners - 1, selectedCorner));

    suppressControlCallbacks = false;
}

int ForgePanel::getCornerRecipeIndex (int corner) const noexcept
{
    if (! juce::isPositiveAndBelow (corner, numCorners))
        return 0;

    const auto id = cornerRecipeIds[(size_t) corner];
    // A one-based recipe id despite the method's name; 0 means that there is no valid corner or
    // recipe.
    return id < 1 || id > (int) recipeBook.size() ? 0 : id;
}

void ForgePanel::onRecipeChosen (int corner)
{
    if (suppressControlCallbacks || ! juce::isPositiveAndBelow (corner, numCorners))
        return;

    // Comes before the check for an unchanged recipe, so using a corner's chooser also brings that
    // corner into the inspector.
    rebuildDnaInspector (corner);
    const auto id = cornerRecipeChoosers[(size_t) corner]->getSelectedId();

    // Picking the same recipe again keeps the generator and the tweaks made to it.
    if (id == cornerRecipeIds[(size_t) corner])
        return;

    cornerRecipeIds[(size_t) corner] = id;
    // The rebuild runs after the chooser's own callback has returned. It comes before the commit
    // is scheduled, so the commit concerns the new generator.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<ForgePanel> (this), corner] {
            if (safe != nullptr)
            {
                safe->rebuildCornerGenerator (corner, false);
                safe->scheduleLiveEditCommit();
            }
        });
}

//==============================================================================
juce::StringArray ForgePanel::linkedPositionIds() const
{
    // Holds none, one or two ids, following the oscillator toggles. With both off, a linked rail
    // writes to no parameter.
    juce::StringArray ids;

    if (osc1Toggle.getToggleState())
        ids.add ("OSC1_WT_POSITION");

    if (osc2Toggle.getToggleState())
        ids.add ("OSC2_WT_POSITION");

    return ids;
}

void ForgePanel::beginHostGesture()
{
    // An earlier gesture is closed before another begins, so the host sees begins and ends in
    // pairs.
    endHostGesture();
    // The ids are kept for the length of the gesture. If a toggle changes during the scrub,
    // endHostGesture still ends exactly the parameters begun here.
    hostGestureIds = linkedPositionIds();

    for (const auto& id : hostGestureIds)
        if (auto* parameter = processor.getValueTreeState().getParameter (id))
            parameter->beginChangeGesture();

    hostGestureOpen = true;
}

void ForgePanel::endHostGesture()
{
    if (! hostGestureOpen)
        return;

    for (const auto& id : hostGestureIds)
        if (auto* parameter = processor.getValueTreeState().getParameter (id))
            parameter->endChangeGesture();

    hostGestureOpen = false;
    hostGestureIds.clear();
}

// Handles the rail's scrub. The page's own preview moves in any case; with the link on, the
// position is also sent on, and the choice between a Note DNA write and a host gesture made at
// previewBegin holds until previewEnd.
void ForgePanel::onZPreviewGesture (float position, ForgeZDomainRail::ChangeGesture gesture)
{
    zPreview = clamp01 (position);
    requestPreviewRefresh();

    if (zRail == nullptr || ! zRail->isLinkEnabled())
        return;

    auto* service = NoteDnaInteractionService::findForProcessor (&processor);

    if (gesture == ForgeZDomainRail::previewBegin)
    {
        // Two separate facts: started means that the service took the gesture, active that it is
        // capturing values. A gesture that was started but is not capturing writes nothing,
        // neither to the service nor to the parameters.
        noteDnaWriteActive = noteDnaWriteStarted = false;

        if (service != nullptr && service->isArmed())
        {
            const auto ids = linkedPositionIds();

            if (! ids.isEmpty())
            {
                const auto result = service->getGesture().begin (zRail.get(), ids, "Note DNA Forge WT Preview Gesture");
                noteDnaWriteActive = result == NoteDnaWriteGesture::Capturing;
                noteDnaWriteStarted = result != NoteDnaWriteGesture::NotStarted;
            }
        }

        // The host gesture is opened only if the service did not take the scrub, so the two routes
        // do not both drive the same parameters.
        if (! noteDnaWriteStarted)
            beginHostGesture();
    }
    else if (gesture == ForgeZDomainRail::previewChange)
    {
        if (noteDnaWriteActive && service != nullptr)
        {
            std::vector<std::pair<juce::String, float>> values;

            for (const auto& id : linkedPositionIds())
                values.emplace_back (id, zPreview);

            service->getGesture().writeValues (values);
        }
        else if (! noteDnaWriteStarted)
        {
            applyZPreviewToOscillators (zPreview);
        }
    }
    else if (gesture == ForgeZDomainRail::previewEnd)
    {
        if (noteDnaWriteActive && service != nullptr)
            service->getGesture().end();

        // Both flags are reset for the next scrub. endHostGesture does nothing if the scrub went
        // through the service and no host gesture was opened.
        noteDnaWriteActive = noteDnaWriteStarted = false;
        endHostGesture();
    }
}

void ForgePanel::onLinkToggled (bool enabled)
{
    if (! enabled || zRail == nullptr)
        return;

    // With the service armed, switching the link on writes nothing by itself. Otherwise the
    // selected oscillators jump at once to the position the rail shows.
    if (auto* service = NoteDnaInteractionService::findForProcessor (&processor); service != nullptr && service->isArmed())
        return;

    applyZPreviewToOscillators (zRail->getPreviewPosition());
}

void ForgePanel::setZRange (float a, float b)
{
    // Accepts the ends in either order and stores them sorted, so (0.8, 0.2) becomes 0.2 to 0.8.
    // The rail is then given the stored range, so both agree.
    zStart = juce::jmin (clamp01 (a), clamp01 (b));
    zEnd = juce::jmax (clamp01 (a), clamp01 (b));

    if (zRail != nullptr)
        zRail->setRange (zStart, zEnd);
}

void ForgePanel::applyZPreviewToOscillators (float position)
{
    const auto p = clamp01 (position);

    for (const auto& id : linkedPositionIds())
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);

        // A position within a millionth of the current value is skipped, so a drag that stands
        // still does not send the host the same value again. Both sides are normalised, 0 to 1.
        if (parameter == nullptr || std::abs (parameter->getValue() - p) <= 1.0e-6f)
            continue;

        // Inside a scrub the gesture is already open; a single write gets its own.
        const auto ownGesture = ! (hostGestureOpen && hostGestureIds.contains (id));

        if (ownGesture)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (p);

        if (ownGesture)
            parameter->endChangeGesture();
    }
}

// Collects the page's state as it stands now: the recipe comes from each chooser, the tweaks from
// the generator behind it. Nothing is rendered or changed.
ForgePresetSnapshot ForgePanel::captureSnapshot() const
{
    ForgePresetSnapshot s;
    s.presetName = presetNameEditor.getText();
    s.xyPadX = xyPad != nullptr ? xyPad->x : 0.5f;
    s.xyPadY = xyPad != nullptr ? xyPad->y : 0.5f;
    s.finishMode = finishModeForChooserId (finishChooser.getSelectedId());
    s.zStart = juce::jmin (clamp01 (zStart), clamp01 (zEnd));
    s.zEnd = juce::jmax (clamp01 (zStart), clamp01 (zEnd));

    for (int i = 0; i < numCorners; ++i)
    {
        auto& corner = s.corners[(size_t) i];
        const auto* chooser = cornerRecipeChoosers[(size_t) i].get();

        if (chooser == nullptr || recipeBook.empty())
        {
            corner.recipe = "Classic Saw";
        }
        else
        {
            const auto id = chooser->getSelectedId();
            // An id outside the book falls back to the first recipe, as rebuildCornerGenerator
            // does, so the name saved matches the generator in use.
            corner.recipe = recipeBook[(size_t) (id >= 1 && id <= (int) recipeBook.size() ? id - 1 : 0)].name;
        }

        // A corner without a generator is stored with its recipe and no tweaks.
        if (const auto* generator = cornerGenerators[(size_t) i].get())
            for (const auto& entry : generator->getParameterSnapshot())
                corner.tweaks.push_back ({ entry.id, entry.key, entry.value });
    }

    return s;
}

//==============================================================================
void ForgePanel::setFeatureHelpVisible (bool visible)
{
    // Kept as well as passed on, because resized() uses it to bring the hotspot to the front.
    featureHelpVisible = visible;

    if (featureHelpHotspot != nullptr)
        featureHelpHotspot->show (visible);
}

void ForgePanel::applySkinPalette (const SkinColourScheme& scheme)
{
    // Scheme and palette are both stored before the children are recoloured, since
    // applyPaletteToChildren reads the two together.
    skinScheme = scheme;
    palette = makeForgePagePalette (scheme);
    applyPaletteToChildren();
}

// Hands the stored scheme and palette to the child components. The look-and-feel gets its palette
// first, and the change is announced to the children near the end, once the colours are in place.
void ForgePanel::applyPaletteToChildren()
{
    forgeLookAndFeel->setPalette (palette);
    zRail->setPalette (palette);
    visualizerSlot->applyTheme (skinScheme, palette);
    auto& classic = visualizerSlot->getClassicView();
    classic.background = palette.backgroundDeep;
    classic.border = palette.groupOutline;
    classic.trace = palette.previewAccent;
    const auto& corners = palette.corners;
    xyPad->setCornerColours (corners[0].primary, corners[1].primary, corners[2].primary, corners[3].primary);
    xyPad->updateMandalaStyle();
    xyPad->applyVisualState (skinScheme, skinScheme);
    // A dark skin whose accent is not the Forge's orange frames the incubator in its own.
    xyPad->setDarkStyleAccent (palette.accent == makeForgePalette().accent ? juce::Colour() : palette.accent);

    for (int i = 0; i < numCorners; ++i)
    {
        auto& v = *cornerVisualizers[(size_t) i];
        v.setVisualState (skinScheme);

        // The corner figures stay in display mode 0, so a mode left by the visual state just set,
        // or from before, is put back.
        if (v.getDisplayMode() != 0)
        {
            v.setDisplayMode (0);
            v.repaint();
        }

        auto primary = corners[(size_t) i].primary, secondary = corners[(size_t) i].secondary;

        // The light style takes darker and more saturated corner colours; the dark ones use the
        // palette's as they are.
        if (palette.isLightStyle())
        {
            primary = cornerAccentShade (primary, 0.96f);
            secondary = cornerAccentShade (secondary, 0.82f);
        }

        // Locked figures keep their colours, and unchanged colours are not set again.
        if (! v.areColoursLocked() && (v.getPrimaryColour() != primary || v.getSecondaryColour() != secondary))
            v.setColours (primary, secondary);

        if (palette.isLightStyle())
        {
            // The corner figures in the light style: deeper lines, no outline or core, a soft halo.
            const auto halo = skinScheme.visualizer.label.withAlpha ((juce::uint8) 76)
                                  .interpolatedWith (palette.shadowStrong.withAlpha ((juce::uint8) 61), 0.35f);
            v.setStyleOverride ({ primary.withAlpha ((juce::uint8) 250), secondary.withAlpha ((juce::uint8) 219), juce::Colours::transparentBlack,
                                  juce::Colours::transparentBlack, juce::Colours::transparentBlack, halo, 1.42f, 1.72f, 0.44f, 0.56f, 1.0f });
        }
        else
        {
            // Without this, a figure would keep its light-style lines and halo after a change to a
            // dark skin.
            v.clearStyleOverride();
        }
    }

    resetButton.setColour (juce::TextButton::buttonColourId, palette.clearColour);
    resetButton.setColour (juce::TextButton::buttonOnColourId, palette.clearColour);
    resetButton.setColour (juce::TextButton::textColourOffId, palette.softGrey);
    resetButton.setColour (juce::TextButton::textColourOnId, palette.warmGlow);

    // The inspector's scroll bar in the page's own accent rather than the default blue.
    inspectorViewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, palette.sliderThumb.withAlpha (0.7f));

    recolourControls();
    updateSendStatus();
    // Has to follow the new palette in the look-and-feel, since this is what makes the children
    // pick up its colours.
    sendLookAndFeelChange();
    repaint();
}

//==============================================================================
void ForgePanel::visibilityChanged()
{
    // Constructing the panel starts no timers, as a new component is not visible yet; this call
    // starts them once the page is shown.
    updateAnimationTimers();

    if (isVisible())
        updateSendStatus();
}

void ForgePanel::updateAnimationTimers()
{
    // A hidden page costs nothing: the mandalas' and the atlas's timers stop with it.
    const auto shown = isVisible();

    for (int i = 0; i < numCorners; ++i)
    {
        auto& v = *cornerVisualizers[(size_t) i];

        if (! shown)
            v.stopTimer();
        else
            v.startTimer (MandalaVisualizer::frameIntervalMs);
    }

    if (xyPad->mandala != nullptr)
    {
        if (shown)
            xyPad->mandala->startTimer (MandalaVisualizer::frameIntervalMs);
        else
            xyPad->mandala->stopTimer();
    }

    visualizerSlot->setHostShown (shown);
}

void ForgePanel::paint (juce::Graphics& g) { g.fillAll (palette.background); }

// Marks the selected corner with a frame 2 pixels wide at 80 percent opacity (0xcc of 255). It is
// drawn over the children because the figure and chooser fill most of the cell and would cover a
// frame drawn in paint().
void ForgePanel::paintOverChildren (juce::Graphics& g)
{
    if (! juce::isPositiveAndBelow (selectedCorner, numCorners))
        return;

    g.setColour (palette.corners[(size_t) selectedCorner].primary.withAlpha ((juce::uint8) 0xcc));
    g.drawRect (cornerCellBounds[(size_t) selectedCorner].toFloat(), 2.0f);
}

void ForgePanel::resized()
{
    // Lays out three columns by cutting strips off rectangles. Each cut shrinks what remains, so
    // the order of the lines is part of the layout. Sizes are held at zero or above for a panel
    // smaller than its margins.
    const auto W = getWidth(), H = getHeight();
    const juce::Rectangle<int> area (10, 10, juce::jmax (W - 20, 0), juce::jmax (H - 20, 0));
    // The bank takes a quarter and the inspector a third of the rest. At a panel width of 1220 the
    // area is 1200, the bank 300, the inspector 300 and the incubator 600.
    const auto bankW = area.getWidth() / 4;
    auto rest = area;
    const auto bankBounds = rest.removeFromLeft (bankW);
    const auto inspectorBounds = rest.removeFromRight (rest.getWidth() / 3);
    const auto incubatorBounds = rest;

    parentDnaBankGroup.setBounds (bankBounds);
    incubatorGroup.setBounds (incubatorBounds);
    dnaInspectorGroup.setBounds (inspectorBounds);

    if (featureHelpHotspot != nullptr)
    {
        featureHelpHotspot->setBounds (area.getRight() - 30, 10, 24, 24);

        if (featureHelpVisible)
            featureHelpHotspot->toFront (false);
    }

    const auto inner = [] (juce::Rectangle<int> group) { return shrunk (group, 15, 10 + 25, 15, 10); };

    // The bank column.
    {
        auto bank = inner (bankBounds);
        mutateAllButton.setBounds (bank.removeFromBottom (40));
        bank.removeFromBottom (15);
        auto sliderRow = bank.removeFromBottom (30);
        mutationAmountLabel.setBounds (sliderRow.removeFromLeft (juce::jmin (bank.getWidth(), 120)));
        mutationAmountSlider.setBounds (sliderRow);

        // Four cells of nearly equal height, the last taking what is left so that rounding loses
        // no pixel. A height of 403 gives 100, 101, 101 and 101.
        const auto h = bank.getHeight();
        const int heights[] { h / 4, (h - h / 4) / 3, 0, 0 };
        auto cells = bank;
        cornerCellBounds[0] = cells.removeFromTop (heights[0]);
        cornerCellBounds[1] = cells.removeFromTop (heights[1]);
        cornerCellBounds[2] = cells.removeFromTop (cells.getHeight() / 2);
        cornerCellBounds[3] = cells;

        for (int i = 0; i < numCorners; ++i)
        {
            const auto cell = cornerCellBounds[(size_t) i];
            // The figure's width is the cell's shorter side, and the chooser gets the space beside
            // it. A cell of 270 by 100 has a figure 100 wide and a chooser 160 wide, 5 pixels from
            // it.
            const auto s = juce::jmin (cell.getWidth(), cell.getHeight());
            cornerVisualizers[(size_t) i]->setBounds (cell.getX(), cell.getY(), s, cell.getHeight());
            cornerRecipeChoosers[(size_t) i]->setBounds (cell.getX() + s + 5, cell.getY() + 5, juce::jmax (cell.getWidth() - s - 10, 0),
                                                         juce::jmax (cell.getHeight() - 10, 0));
        }
    }

    // The incubator column.
    {
        auto incubator = inner (incubatorBounds);
        // The rail's strip and the gap above it come off first; the pad fills what remains.
        zRail->setBounds (shrunk (incubator.removeFromBottom (34), 4, 1, 4, 1));
        incubator.removeFromBottom (10);
        xyPad->setBounds (incubator);
    }

    // The inspector column.
    {
        auto column = inner (inspectorBounds);
        const auto w = column.getWidth();
        // Half as high as it is wide, so a wider panel leaves less height for the rows below.
        visualizerSlot->setBounds (column.removeFromTop (w / 2));
        column.removeFromTop (15);

        // A hidden chooser takes neither its row nor the gap, which leaves the viewport 41 pixels
        // more. A change of its visibility therefore needs a new layout.
        if (subPresetChooser.isVisible())
        {
            subPresetChooser.setBounds (column.removeFromTop (26));
            column.removeFromTop (15);
        }
        else
        {
            subPresetChooser.setBounds ({});
        }

        // The sum of the rows and gaps cut below: 40 + 15 + 24 + 15 + 24 + 15 + 25 + 15 + 35 + 15
        // + 30 = 253. A row added or resized has to change this number too. The viewport takes the
        // height in between.
        auto bottom = column.removeFromBottom (253);
        inspectorViewport.setBounds (column);

        // From here the rows are cut from the bottom upwards, so the send row, cut first, is the
        // lowest on the page and the preset row the highest.
        auto sendRow = bottom.removeFromBottom (40);
        sendStatusLabel.setBounds (sendRow.removeFromLeft (76).reduced (2));
        sendRow.removeFromLeft (4);
        resetButton.setBounds (shrunk (sendRow.removeFromLeft (42), 0, 8, 0, 8));
        sendRow.removeFromLeft (6);
        sendButton.setBounds (sendRow);
        sendButton.setVisible (true);
        bottom.removeFromBottom (15);

        auto autoRow = bottom.removeFromBottom (24);
        autoSendLabel.setBounds (autoRow.removeFromLeft (juce::jmin (w, 90)));
        auto toggles = autoRow.reduced (2);
        // Two equal halves with 4 pixels between them: 104 wide gives 50 and 50.
        lastPuckToggle.setBounds (toggles.removeFromLeft (juce::jmax ((toggles.getWidth() - 4) / 2, 0)));
        toggles.removeFromLeft (4);
        lastEditToggle.setBounds (toggles);
        bottom.removeFromBottom (15);

        auto finishRow = bottom.removeFromBottom (24);
        finishLabel.setBounds (finishRow.removeFromLeft (juce::jmin (w, 68)));
        // The chooser sits at the left of a centred strip up to 170 wide and fills at most 118 of
        // it.
        const auto slot = centredStrip (finishRow, 170);
        finishChooser.setBounds (shrunk (slot.withWidth (juce::jmin (slot.getWidth(), 118)), 0, 1, 0, 1));
        bottom.removeFromBottom (15);

        // 162 is two toggles of 78 and the gap of 6 between them.
        auto oscRow = centredStrip (bottom.removeFromBottom (25), juce::jmin (w, 162));
        osc1Toggle.setBounds (oscRow.removeFromLeft (78).reduced (2));
        oscRow.removeFromLeft (6);
        osc2Toggle.setBounds (oscRow.removeFromLeft (78).reduced (2));
        bottom.removeFromBottom (15);

        // At the full width of 270 the export button has 84, the gap 6 and the library button the
        // remaining 180.
        auto libraryRow = shrunk (centredStrip (bottom.removeFromBottom (35), juce::jmin (w, 270)), 0, 2, 0, 2);
        exportButton.setBounds (libraryRow.removeFromRight (84));
        libraryRow.removeFromRight (6);
        saveToLibraryButton.setBounds (libraryRow);
        bottom.removeFromBottom (15);

        auto presetRow = shrunk (bottom.removeFromBottom (30), 0, 1, 0, 1);
        loadButton.setBounds (presetRow.removeFromRight (58));
        presetRow.removeFromRight (4);
        saveButton.setBounds (presetRow.removeFromRight (58));
        presetRow.removeFromRight (4);
        presetNameEditor.setBounds (shrunk (presetRow, 1, 0, 1, 0));
    }

    // Comes last, when the viewport already has its new bounds.
    layoutInspectorRows();
}
