/*
 * Paints component states off screen into contact sheets, one captioned cell per state. For each
 * cell the wanted values are written into the editor's live parameters, a fresh component is built
 * on a bare page that carries the skin, and the page or component is drawn at double size and
 * copied into the sheet. All cells share the one processor, so they are painted strictly in turn,
 * and what one cell writes is still in force for the next. Slider, combo box and button
 * attachments live in lists outside the component and are emptied while it still exists, because
 * an attachment refers to its control until it is destroyed.
 */
#include "OscillatorPanelSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Oscillator/DeltaCoreComponent.h"
#include "UI/Oscillator/DeltaRoutingComponent.h"
#include "UI/Oscillator/OscillatorPanel.h"

namespace orvane::test
{
namespace
{
// Panel sizes are in unscaled pixels, while gap and titleHeight are in pixels of the finished
// sheet and are never multiplied by scale. A panel therefore covers 476 x 772 sheet pixels.
constexpr int panelWidth = 238, panelHeight = 386, gap = 12, titleHeight = 22, scale = 2;

// Takes the value in the parameter's own units and normalises it, since the host call expects 0 to
// 1. An unknown id is skipped without a word, so a mistyped id shows up as a wrong picture and not
// as an error.
void setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** One panel in one engine (and visualisation mode), painted at scale 2 on the skin's page. */
juce::Image paintPanel (ModulatableKnobContext& editor, const SkinDescriptor& skin, int oscillator, int engine, bool forge, int mode,
                        bool grainField)
{
    auto& state = editor.getSynthProcessor().getValueTreeState();
    const juce::String n (oscillator);
    setPlainValue (state, "OSC" + n + "_ENGINE_TYPE", (float) engine);
    // The Forge id is lower case, unlike the ids around it, and ids are matched by case.
    setPlainValue (state, "osc" + n + "_forge_mode", forge ? 1.0f : 0.0f);
    setPlainValue (state, "OSC" + n + "_GRAINFIELD_ENABLE", grainField ? 1.0f : 0.0f);
    setPlainValue (state, "VISUALIZATION_MODE", (float) mode);

    // Declared before the page so that it is destroyed after it. The panel gets its look through
    // the page, its parent.
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    juce::Component page;
    page.setLookAndFeel (&lookAndFeel);
    page.setSize (panelWidth, panelHeight);

    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    juce::Image image (juce::Image::ARGB, panelWidth * scale, panelHeight * scale, true);
    {
        // The panel fills the three lists by reference. Its own block makes it end before them,
        // which is why they have to be emptied by hand below.
        OscillatorPanel panel (editor, state, sliders, comboBoxes, buttons, OscillatorPanel::ParameterIds::forOscillator (oscillator));
        panel.applySkin (skin);
        panel.setBounds (page.getLocalBounds());
        page.addAndMakeVisible (panel);
        // The page is never put on a desktop, so the on-screen question is answered by hand before
        // the one timer callback, which is called directly and not waited for.
        panel.isOnScreen = [] { return true; };
        panel.timerCallback();

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        g.fillAll (resolveSkinColourScheme (skin).panel.background);
        page.paintEntireComponent (g, true);

        sliders.clear();
        comboBoxes.clear();
        buttons.clear();
        page.removeChildComponent (&panel);
    }
    page.setLookAndFeel (nullptr);
    return image;
}
} // namespace

juce::Image paintOscillatorPanelPairSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin)
{
    struct Cell
    {
        int oscillator, engine;
        bool forge;
        int mode;
        bool grainField;
        const char* caption;
    };

    // Cells run left to right, then down. The order also decides what stays behind in the
    // processor: both oscillators end in engine 2, with the grain field on for oscillator 2 only,
    // and visualisation mode 0.
    const Cell cells[] = {
        { 1, 1, false, 0, false, "OSC 1  WT  Classic" },
        { 2, 0, false, 4, false, "OSC 2  VA  Alien Compass" },
        { 1, 1, true, 1, false, "OSC 1  FORGE  Advanced HUD" },
        { 2, 2, false, 3, false, "OSC 2  SMP  Orrery" },
        { 1, 2, false, 0, false, "OSC 1  SMP  Classic sample" },
        { 2, 2, false, 0, true, "OSC 2  SMP  Grain field" },
    };

    const int cellWidth = panelWidth * scale, cellHeight = panelHeight * scale + titleHeight;
    // Two cells of 476 and three gaps make 988 across; three cells of 772 + 22 and four gaps make
    // 2430 down.
    juce::Image sheet (juce::Image::ARGB, 2 * cellWidth + 3 * gap, 3 * cellHeight + 4 * gap, true);
    juce::Graphics g (sheet);
    const auto scheme = resolveSkinColourScheme (skin);
    g.fillAll (scheme.panel.background);
    g.setFont (EmbeddedFonts::makeFont ("Rajdhani", 16.0f, juce::Font::bold));

    for (int i = 0; i < (int) std::size (cells); ++i)
    {
        const auto& cell = cells[i];
        // Cell 3, for example, is column 1 of row 1: x = 12 + 488 = 500 and y = 12 + 806 = 818.
        const int x = gap + (i % 2) * (cellWidth + gap), y = gap + (i / 2) * (cellHeight + gap);
        g.setColour (scheme.panel.textPrimary);
        g.drawText (juce::String (cell.caption) + "  (" + skin.displayName + ", scale 2)", x, y, cellWidth, titleHeight,
                    juce::Justification::centredLeft);
        g.drawImageAt (paintPanel (editor, skin, cell.oscillator, cell.engine, cell.forge, cell.mode, cell.grainField), x, y + titleHeight);
    }

    return sheet;
}

juce::Image paintDeltaStripSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin)
{
    auto& state = editor.getSynthProcessor().getValueTreeState();
    const int sizes[] = { 120, 140 };
    // Cells are sized for the larger strip, 280 x 302. A 120 px strip paints 240 x 240 and leaves
    // the rest of its cell as background.
    const int cellWidth = 140 * scale, cellHeight = 140 * scale + titleHeight;
    juce::Image sheet (juce::Image::ARGB, 3 * cellWidth + 4 * gap, 2 * cellHeight + 3 * gap, true);
    juce::Graphics g (sheet);
    const auto scheme = resolveSkinColourScheme (skin);
    g.fillAll (scheme.panel.background);
    g.setFont (EmbeddedFonts::makeFont ("Rajdhani", 16.0f, juce::Font::bold));

    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    juce::Component page;
    page.setLookAndFeel (&lookAndFeel);
    page.setSize (140, 140);
    PanelBase::SliderAttachments sliders;

    /** Paints a strip placed on the page at scale 2 into its cell (column, row). */
    const auto paintCell = [&] (juce::Component& strip, int side, int column, int row, const juce::String& caption) {
        strip.setBounds (0, 0, side, side);
        page.addAndMakeVisible (strip);
        const int x = gap + column * (cellWidth + gap), y = gap + row * (cellHeight + gap);
        g.setColour (scheme.panel.textPrimary);
        g.drawText (caption, x, y, cellWidth, titleHeight, juce::Justification::centredLeft);

        juce::Image image (juce::Image::ARGB, side * scale, side * scale, true);
        {
            // The block ends this drawing context before the image is copied into the sheet.
            juce::Graphics cell (image);
            cell.addTransform (juce::AffineTransform::scale ((float) scale));
            cell.fillAll (scheme.panel.background);
            strip.paintEntireComponent (cell, true);
        }
        g.drawImageAt (image, x, y + titleHeight);
        page.removeChildComponent (&strip);
    };

    for (int row = 0; row < 2; ++row)
    {
        const int side = sizes[row];

        for (int column = 0; column < 2; ++column)
        {
            // The column number doubles as the value: column 0 writes 0 to both parameters, column
            // 1 writes 1.
            for (const auto* id : { "DELTA_AMOUNT", "DELTA_FEEDBACK" })
                setPlainValue (state, id, (float) column);

            DeltaCoreComponent core (editor, state, sliders);
            core.isOnScreen = [] { return true; };
            juce::uint32 now = 0;
            core.nowMs = [&now] { return now; };

            // The core reads the counter as its clock, so 90 ticks at 33 ms steps let almost three
            // seconds of animation pass at once; the last tick sees 2937 ms.
            for (int i = 0; i < 90; ++i, now += 33)
                core.tick();

            paintCell (core, side, column, row, "Delta core " + juce::String (side) + (column == 0 ? " px, at rest" : " px, full glow"));
            sliders.clear();
        }

        // Amount and feedback are still 1 here from the second column, so both routing strips are
        // painted with the same values. Painted ahead of the column loop, the first would show
        // whatever the caller had set.
        DeltaRoutingComponent routing (editor, state, sliders);
        routing.refreshSkin();
        paintCell (routing, side, 2, row, "FM routing " + juce::String (side) + " px");
        sliders.clear();
    }

    for (const auto* id : { "DELTA_AMOUNT", "DELTA_FEEDBACK" })
        setPlainValue (state, id, 0.0f);

    page.setLookAndFeel (nullptr);
    return sheet;
}
} // namespace orvane::test
