/*
 * Paints a row of filter panels, one per cell, into a single image with a caption above each. For
 * each cell the parameters are written to the live processor first, then a temporary panel is
 * built on an unshown page, ticked once by hand, painted at scale 2 and taken down again. The
 * cells share one processor state, so what one cell sets stays in force for those after it.
 */
#include "FilterPanelSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Filter/FilterPanel.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace orvane::test
{
namespace
{
constexpr int panelWidth = 166, panelHeight = 371, gap = 12, titleHeight = 22, scale = 2;

struct Cell
{
    const char* caption;
    int slot;
    std::initializer_list<std::pair<const char*, float>> values;
};
} // namespace

juce::Image paintFilterPanelSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin)
{
    auto& processor = editor.getSynthProcessor();
    auto& state = processor.getValueTreeState();

    if (processor.getSampleRate() <= 0.0)
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    const Cell cells[] = {
        { "Filter A: LP24 Ladder, unlinked", 1,
          { { "FILTER_LINK", 0.0f }, { "FILTER1_TYPE", 0.0f }, { "FILTER1_CUTOFF", 1800.0f }, { "FILTER1_RESONANCE", 0.6f } } },
        { "Filter B: HP12, linked", 2,
          { { "FILTER_LINK", 1.0f }, { "FILTER1_TYPE", 0.0f }, { "FILTER2_TYPE", 2.0f }, { "FILTER1_CUTOFF", 1800.0f },
            { "FILTER2_CUTOFF", 400.0f }, { "FILTER2_RESONANCE", 0.4f } } },
        { "Filter A: Comb", 1,
          { { "FILTER_LINK", 0.0f }, { "FILTER1_TYPE", 7.0f }, { "FILTER1_CUTOFF", 600.0f }, { "FILTER1_RESONANCE", 0.5f } } },
    };

    const int cellWidth = panelWidth * scale, cellHeight = panelHeight * scale + titleHeight;
    const int count = (int) std::size (cells);
    // Three cells give 3 * 332 + 4 * 12 = 1044 pixels across and 742 + 22 + 2 * 12 = 788 down.
    juce::Image sheet (juce::Image::ARGB, count * cellWidth + (count + 1) * gap, cellHeight + 2 * gap, true);
    juce::Graphics g (sheet);
    const auto scheme = resolveSkinColourScheme (skin);
    g.fillAll (scheme.panel.background);
    g.setFont (EmbeddedFonts::makeFont ("Rajdhani", 16.0f, juce::Font::bold));

    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    juce::Component page;
    page.setLookAndFeel (&lookAndFeel);
    page.setSize (panelWidth, panelHeight);

    for (int i = 0; i < count; ++i)
    {
        const auto& cell = cells[i];

        // A cell must name each setting it depends on: the Comb cell turns the link off because
        // the cell before it turned it on. Values are in plain units, and an id the state does not
        // know is skipped.
        for (auto [id, value] : cell.values)
            if (auto* parameter = state.getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        PanelBase::SliderAttachments sliders;
        PanelBase::ComboBoxAttachments comboBoxes;
        PanelBase::ButtonAttachments buttons;
        juce::Image image (juce::Image::ARGB, panelWidth * scale, panelHeight * scale, true);
        {
            FilterPanel panel (processor, editor, state, sliders, comboBoxes, buttons, FilterPanel::ParameterIds::forSlot (cell.slot));
            panel.setBounds (page.getLocalBounds());
            page.addAndMakeVisible (panel);
            // The page is never put on the desktop, so the display is told that it is on screen;
            // otherwise the tick would skip building the curves. The tick is called directly
            // because no message loop runs between here and the painting.
            panel.display->isOnScreen = [] { return true; };
            panel.display->timerCallback();

            juce::Graphics cellGraphics (image);
            cellGraphics.addTransform (juce::AffineTransform::scale ((float) scale));
            cellGraphics.fillAll (scheme.panel.background);
            page.paintEntireComponent (cellGraphics, true);

            // The attachments refer to the panel's controls but live outside its scope, so they
            // have to go before the panel does.
            sliders.clear();
            comboBoxes.clear();
            buttons.clear();
            page.removeChildComponent (&panel);
        }

        const int x = gap + i * (cellWidth + gap);
        g.setColour (scheme.panel.textPrimary);
        g.drawText (juce::String (cell.caption) + "  (" + skin.displayName + ", scale 2)", x, gap, cellWidth, titleHeight,
                    juce::Justification::centredLeft);
        g.drawImageAt (image, x, gap + titleHeight);
    }

    page.setLookAndFeel (nullptr);
    return sheet;
}

} // namespace orvane::test
