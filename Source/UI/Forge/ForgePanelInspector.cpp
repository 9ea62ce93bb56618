/*
 * Turns the selected corner's generator into editable rows and carries edits back to it.
 * rebuildDnaInspector sets selectedCorner, by which the other methods find the generator, the
 * recipe and the stored preset id, and then recreates the rows. A knob keeps its parameter's id
 * and key as properties, and applyInspectorEdit and applySubPreset use them to address the
 * generator. Both end in a posted refresh, held to one at a time by inspectorRefreshPending, which
 * renders the corner, blends the preview and schedules the live edit commit. The colour methods
 * write palette colours in the light style and clear them in the dark one.
 */
#include "ForgePanel.h"

#include "Core/DeveloperTrace.h"
#include "Forge/ForgeInspectorLabels.h"
#include "Forge/ForgeSubPresets.h"

// The DNA inspector (one knob per parameter of the selected corner's generator), the
// sub-preset chooser, and the recolouring of the page's standard widgets.

using ORVANE::Generators::IGenerator;

// The flag is a function-local static, so every ForgePanel in the process shares it: once one
// panel has shown the warning, another panel opened later stays quiet until the process ends.
std::atomic<bool>& ForgePanel::densityWarningShown()
{
    static std::atomic<bool> shown { false };
    return shown;
}

// Selects the corner and rebuilds its rows from scratch. An index outside 0 to numCorners - 1
// leaves the present selection and rows as they are. The old knobs are destroyed here, so callers
// must not hold a knob reference across this call.
void ForgePanel::rebuildDnaInspector (int corner)
{
    if (! juce::isPositiveAndBelow (corner, numCorners))
        return;

    const auto previous = selectedCorner;
    // Must come before refreshSubPresetChooser, which reads selectedCorner to pick the preset list
    // and the stored preset id.
    selectedCorner = corner;

    if (juce::isPositiveAndBelow (previous, numCorners) && previous != corner)
        repaint (cornerCellBounds[(size_t) previous].expanded (4));

    repaint (cornerCellBounds[(size_t) corner].expanded (4));

    if (inspectorContent == nullptr)
    {
        inspectorContent = std::make_unique<juce::Component>();
        // Passing false keeps ownership with inspectorContent; with true the viewport would delete
        // the component as well as the unique_ptr.
        inspectorViewport.setViewedComponent (inspectorContent.get(), false);
        inspectorViewport.setScrollBarsShown (true, false);
        inspectorViewport.setScrollBarThickness (12);

        if (inspectorViewport.getParentComponent() == nullptr)
            addAndMakeVisible (inspectorViewport);
    }

    inspectorContent->removeAllChildren();
    // The rows own the labels and knobs that the content component merely displays, so clearing
    // the vector is what deletes the old widgets.
    inspectorRows.clear();
    refreshSubPresetChooser();

    if (auto* generator = cornerGenerators[(size_t) corner].get())
    {
        const auto parameters = generator->getParameterInfos();
        const auto recipe = cornerRecipeChoosers[(size_t) corner] != nullptr ? cornerRecipeChoosers[(size_t) corner]->getText() : juce::String();

        if (const auto report = buildDuplicateIdentityReport (recipe, corner, parameters); report.isNotEmpty())
            orvane::writeDeveloperTrace (report);

        juce::StringArray seen;

        for (const auto& parameter : parameters)
        {
            // Entries that share an identity get a single row, built from the first of them.
            // inspectorRows can therefore be shorter than the parameter list, and a row index must
            // not be used as a parameter index.
            const auto identity = parameterIdentity (parameter.id, parameter.key);

            if (seen.contains (identity))
                continue;

            seen.add (identity);
            InspectorRow row;
            row.knob = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
            auto& knob = *row.knob;
            knob.setTextBoxStyle (juce::Slider::TextBoxRight, false, 70, 20);
            // The jmax stops an inverted range: a minimum of 5 with a maximum of 2 becomes 5 to 5.
            // Values move in steps of 0.001.
            knob.setRange (parameter.minValue, juce::jmax (parameter.maxValue, parameter.minValue), 0.001);
            knob.setValue (parameter.key.isNotEmpty() ? generator->getParameter (parameter.key) : generator->getParameterById (parameter.id),
                           juce::dontSendNotification);
            knob.getProperties().set ("paramId", parameter.id);

            // The property is set only for a real key, because applySubPreset takes its mere
            // presence to mean that the parameter is addressed by key and not by id.
            if (parameter.key.isNotEmpty())
                knob.getProperties().set ("paramKey", parameter.key);

            // The three handlers share the drag flags; the refresh they post copies them.
            auto dragFlags = std::make_shared<std::pair<bool, bool>> (false, false);
            // In dragFlags, first means a drag is under way and second means a value changed.
            // Raising editGeneration makes an AutoSend still waiting from an earlier edit stale,
            // so it cannot fire in the middle of this drag.
            knob.onDragStart = [this, dragFlags] {
                if (suppressControlCallbacks)
                    return;

                *dragFlags = { true, false };
                ++editGeneration;
            };
            knob.onDragEnd = [this, dragFlags] {
                if (suppressControlCallbacks)
                    return;

                // Read before the flags are cleared. A press and release that moved nothing leaves
                // second false and asks for no send.
                const auto changed = dragFlags->first && dragFlags->second;
                *dragFlags = { false, false };

                if (changed)
                    requestAutoSendOnEdit (110);
            };
            // Capturing the knob by reference holds after the row is moved into the vector: the
            // move transfers the unique_ptr, while the slider stays at its heap address and owns
            // this handler.
            knob.onValueChange = [this, &knob, dragFlags] {
                if (! suppressControlCallbacks)
                    applyInspectorEdit (knob, dragFlags);
            };

            row.label = std::make_unique<juce::Label> (juce::String(), makeInspectorLabel (recipe, parameter));
            row.label->setJustificationType (juce::Justification::centredRight);
            inspectorContent->addAndMakeVisible (*row.label);
            inspectorContent->addAndMakeVisible (knob);
            inspectorRows.push_back (std::move (row));
        }
    }

    recolourControls();
    resized();
}

// Writes the knob's value to the generator at once, but leaves the costlier rendering to a posted
// refresh. The knob's properties decide the route: a non-empty key goes through setParameter,
// otherwise the id goes through setParameterById.
void ForgePanel::applyInspectorEdit (juce::Slider& knob, const std::shared_ptr<std::pair<bool, bool>>& dragFlags)
{
    if (! juce::isPositiveAndBelow (selectedCorner, numCorners))
        return;

    const auto value = (float) knob.getValue();
    const auto key = knob.getProperties()["paramKey"].toString();
    const auto id = (int) knob.getProperties()["paramId"];

    if (auto* generator = cornerGenerators[(size_t) selectedCorner].get())
    {
        if (key.isEmpty())
            generator->setParameterById (id, value);
        else
            generator->setParameter (key, value);
    }

    // Tells onDragEnd that this drag did change something. For a wheel or typed edit no drag is
    // active, and the refresh below requests the send instead.
    dragFlags->second = true;

    // The flag is tested first so that the parameter lookup below is skipped once the warning has
    // been shown.
    if (! densityWarningShown().load() && cornerRecipeChoosers[(size_t) selectedCorner] != nullptr
        && isHeavyRecipe (cornerRecipeChoosers[(size_t) selectedCorner]->getText()))
    {
        const auto lo = knob.getMinimum(), hi = knob.getMaximum();
        const auto* generator = cornerGenerators[(size_t) selectedCorner].get();
        juce::String name;

        if (generator != nullptr)
            for (const auto& p : generator->getParameterInfos())
                if ((key.isNotEmpty() && p.key == key) || (key.isEmpty() && p.key.isEmpty() && p.id == id))
                {
                    name = p.name;
                    break;
                }

        // The limit is 80 percent of the knob's own range: for 2 to 12 it is reached at 10, since
        // (10 - 2) / 10 = 0.8. A range of zero width is ruled out before the division. The
        // exchange stands last so the flag is used up only when the other conditions hold.
        if (name.containsIgnoreCase ("density") && hi - lo > 0.0 && (knob.getValue() - lo) / (hi - lo) >= 0.8
            && ! densityWarningShown().exchange (true))
            message (true, "Extreme Spectral Lattice Density",
                     "You have pushed Spectral Lattice Density into an extreme zone.\n\nThis region is highly CPU-intensive and can "
                     "cause UI stutter,\nespecially in Forge's Mandala visualizer.\n\nFor smoother interaction, consider backing "
                     "Density down slightly\nor capture the result via SEND TO LIVE OSCILLATOR.");
    }

    // Collapses a burst of value changes into one refresh. Later edits return here because the
    // waiting refresh renders the generator as it stands when it runs, with their values already
    // written.
    if (inspectorRefreshPending.exchange (true))
        return;

    // The refresh carries the drag state by value: a rebuild may delete the knob meanwhile.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ForgePanel> (this), dragging = dragFlags->first] {
        if (safe == nullptr)
            return;

        // Cleared before the work starts, so an edit made from here on can post a refresh of its
        // own.
        safe->inspectorRefreshPending = false;
        safe->renderCornerPreview (safe->selectedCorner);
        safe->blendPreview();
        safe->scheduleLiveEditCommit();

        // During a drag the send is left to onDragEnd, which asks for it after 110 ms. Other edits
        // ask here with 220 ms, and each new request replaces the one before it.
        if (! dragging)
            safe->requestAutoSendOnEdit (220);
    });
}

// Stacks the rows at a pitch of 35 with a height of 30, plus 20 spare at the bottom: four rows
// start at 0, 35, 70 and 105 in a content height of 160.
void ForgePanel::layoutInspectorRows()
{
    if (inspectorContent == nullptr)
        return;

    const auto viewportWidth = inspectorViewport.getWidth();
    // Leaves room for the scroll bar, or takes the full width when the bar would use it all up. A
    // viewport of 300 with a bar of 12 gives 288: 80 for the label and 208 for the knob. Below 80
    // the label shrinks and the knob gets width 0.
    const auto width = viewportWidth - inspectorViewport.getScrollBarThickness() > 0
                           ? viewportWidth - inspectorViewport.getScrollBarThickness()
                           : viewportWidth;
    inspectorContent->setSize (juce::jmax (width, 0), 35 * (int) inspectorRows.size() + 20);

    for (size_t k = 0; k < inspectorRows.size(); ++k)
    {
        const auto y = 35 * (int) k;
        inspectorRows[k].label->setBounds (0, y, juce::jmin (width, 80), 30);
        inspectorRows[k].knob->setBounds (80, y, juce::jmax (width - 80, 0), 30);
    }
}

//==============================================================================
void ForgePanel::refreshSubPresetChooser()
{
    const auto wasVisible = subPresetChooser.isVisible();
    const auto index = juce::isPositiveAndBelow (selectedCorner, numCorners) ? getCornerRecipeIndex (selectedCorner) : 0;
    // Recipe indices count from 1 and 0 means no recipe, hence the - 1 into recipeBook. An index
    // other than 0 also implies that selectedCorner was in range, which the array accesses below
    // depend on.
    const auto* presets = index != 0 ? &getGeneratorSubPresets (recipeBook[(size_t) index - 1].name) : nullptr;
    subPresetChooser.clear (juce::dontSendNotification);

    if (presets == nullptr || presets->empty())
    {
        subPresetChooser.setVisible (false);

        if (index != 0)
            cornerSubPresetIds[(size_t) selectedCorner] = 1;
    }
    else
    {
        subPresetChooser.setVisible (true);
        subPresetChooser.addItem ("CUSTOM", 1);

        // Ids are list position + 2, as 1 belongs to CUSTOM. An unnamed preset gets no item but
        // still uses up its id: with names A, blank, C the items are 2 and 4, so an id still leads
        // back to its list position.
        for (size_t k = 0; k < presets->size(); ++k)
            if (! (*presets)[k].name.empty())
                subPresetChooser.addItem (juce::String::fromUTF8 ((*presets)[k].name.c_str()), (int) k + 2);

        auto id = cornerSubPresetIds[(size_t) selectedCorner];

        // A stored id may stem from another recipe with a longer list. With three presets 1 to 4
        // are valid, and a stored 6 falls back to CUSTOM.
        if (id < 1 || id > (int) presets->size() + 1)
            id = 1;

        subPresetChooser.setSelectedId (id, juce::dontSendNotification);
    }

    // The layout is redone only when the chooser appeared or vanished, not at every refill.
    if (wasVisible != subPresetChooser.isVisible())
        resized();
}

// Applies one preset to the selected corner's generator and copies the resulting values into the
// existing knobs. The position counts from 0 in the preset list, so the chooser item with id 2 is
// position 0.
void ForgePanel::applySubPreset (int position)
{
    if (! juce::isPositiveAndBelow (selectedCorner, numCorners))
        return;

    const auto index = getCornerRecipeIndex (selectedCorner);
    auto* generator = cornerGenerators[(size_t) selectedCorner].get();

    if (index == 0 || generator == nullptr)
        return;

    const auto& presets = getGeneratorSubPresets (recipeBook[(size_t) index - 1].name);

    if (! juce::isPositiveAndBelow (position, (int) presets.size()))
        return;

    // While this is set, the knob handlers and the send and commit requests return early, so
    // loading a preset does not count as a series of user edits.
    suppressControlCallbacks = true;
    applyGeneratorSubPreset (*generator, presets[(size_t) position]);

    for (auto& row : inspectorRows)
    {
        const auto& knobProperties = row.knob->getProperties();

        if (knobProperties.contains ("paramKey"))
            row.knob->setValue (generator->getParameter (knobProperties["paramKey"].toString()), juce::dontSendNotification);
        else if (knobProperties.contains ("paramId"))
            row.knob->setValue (generator->getParameterById ((int) knobProperties["paramId"]), juce::dontSendNotification);
    }

    // Shares the flag with applyInspectorEdit: a refresh already waiting will render the preset
    // too. The posted step runs from the message loop, after suppression has ended below; run
    // directly here, its commit and AutoSend requests would be refused.
    if (! inspectorRefreshPending.exchange (true))
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ForgePanel> (this)] {
            if (safe == nullptr)
                return;

            safe->inspectorRefreshPending = false;

            if (! juce::isPositiveAndBelow (safe->selectedCorner, numCorners))
                return;

            safe->renderCornerPreview (safe->selectedCorner);
            safe->blendPreview();
            safe->scheduleLiveEditCommit();
            safe->requestAutoSendOnEdit (140);
        });

    suppressControlCallbacks = false;
}

//==============================================================================
void ForgePanel::recolourControls()
{
    // Safe to repeat at any time: it derives the colours from the current palette and touches no
    // values. It has to run after new rows are built, as they start without these colours.
    recolourSlider (mutationAmountSlider);

    for (auto& row : inspectorRows)
    {
        recolourSlider (*row.knob);
        recolourLabel (*row.label);
    }

    recolourComboBox (subPresetChooser, false);
    recolourComboBox (finishChooser, false);

    for (auto& chooser : cornerRecipeChoosers)
        if (chooser != nullptr)
            recolourComboBox (*chooser, true);

    for (auto* t : { &osc1Toggle, &osc2Toggle, &lastPuckToggle, &lastEditToggle })
        recolourToggle (*t);

    for (auto* l : { &mutationAmountLabel, &finishLabel, &autoSendLabel })
        recolourLabel (*l);

    const auto light = palette.isLightStyle();
    const std::pair<int, juce::Colour> editorColours[] { { juce::TextEditor::backgroundColourId, palette.controlFill },
                                                         { juce::TextEditor::outlineColourId, palette.controlOutline },
                                                         { juce::TextEditor::textColourId, palette.text },
                                                         { juce::TextEditor::highlightColourId, palette.secondaryAccent },
                                                         { juce::TextEditor::highlightedTextColourId, palette.text } };

    for (const auto& [id, colour] : editorColours)
        if (light)
            presetNameEditor.setColour (id, colour);
        else
            presetNameEditor.removeColour (id);

    // A TextEditor keeps the colour that existing text was given, so setting textColourId alone
    // affects only what is typed later. findColour yields the colour just set, or the
    // look-and-feel's once it was removed.
    presetNameEditor.applyColourToAllText (presetNameEditor.findColour (juce::TextEditor::textColourId));
    presetNameEditor.repaint();
}

namespace
{
/** The light style sets the colours, the dark style removes them (the look-and-feel's show). */
void setOrRemove (juce::Component& c, bool light, std::initializer_list<std::pair<int, juce::Colour>> colours)
{
    for (const auto& [id, colour] : colours)
        if (light)
            c.setColour (id, colour);
        else
            c.removeColour (id);
}
} // namespace

void ForgePanel::recolourSlider (juce::Slider& slider)
{
    const auto light = palette.isLightStyle();
    setOrRemove (slider, light,
                 { { juce::Slider::textBoxBackgroundColourId, palette.controlFill },
                   { juce::Slider::textBoxOutlineColourId, palette.controlOutline },
                   { juce::Slider::textBoxTextColourId, palette.text },
                   { juce::Slider::textBoxHighlightColourId, palette.secondaryAccent } });

    // The value box is a Label child with colours of its own. It is visited after the slider's
    // colours are set because a JUCE Slider recreates that box when its colours change, which
    // would discard anything set on the old one.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            if (light)
                label->setOpaque (true);

            setOrRemove (*label, light,
                         { { juce::Label::backgroundColourId, palette.controlFill },
                           { juce::Label::textColourId, palette.text },
                           { juce::Label::outlineColourId, palette.controlOutline } });
        }

    slider.repaint();
}

void ForgePanel::recolourComboBox (juce::ComboBox& box, bool tinted)
{
    const auto light = palette.isLightStyle();
    // Raises the alpha by a quarter and caps it at 255: 100 becomes 125, while 220 would give 275
    // and ends at 255. The uint8 cast selects the 0 to 255 overload of withAlpha; the float one
    // expects 0 to 1.
    const auto outline = palette.highlightSoft.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (palette.highlightSoft.getAlpha() * 1.25)));
    // Two light mixes in sequence: 4.5 percent towards highlightStrong, then 8 percent of the way
    // from that result towards highlightTrace. Only tinted boxes, the corner recipe choosers, use
    // it.
    const auto tint = palette.background.interpolatedWith (palette.highlightStrong, 0.045f).interpolatedWith (palette.highlightTrace, 0.08f);
    setOrRemove (box, light,
                 { { juce::ComboBox::backgroundColourId, tinted ? tint : palette.comboBackground },
                   { juce::ComboBox::outlineColourId, tinted ? outline : palette.comboOutline },
                   { juce::ComboBox::arrowColourId, palette.comboArrow },
                   { juce::ComboBox::textColourId, palette.comboText } });
    box.repaint();
}

void ForgePanel::recolourToggle (juce::ToggleButton& toggle)
{
    setOrRemove (toggle, palette.isLightStyle(),
                 { { juce::ToggleButton::textColourId, palette.text },
                   { juce::ToggleButton::tickColourId, palette.activeAccent },
                   { juce::ToggleButton::tickDisabledColourId, palette.textMuted } });
    toggle.repaint();
}

void ForgePanel::recolourLabel (juce::Label& label)
{
    setOrRemove (label, palette.isLightStyle(),
                 { { juce::Label::textColourId, palette.textSecondary },
                   { juce::Label::backgroundColourId, juce::Colours::transparentBlack },
                   { juce::Label::outlineColourId, juce::Colours::transparentBlack } });
    label.repaint();
}
