/*
 * Measures a look-and-feel on two paths: painting a grid of rotary sliders in one skin, and
 * switching skins with nothing attached. KnobPanel sets the look-and-feel on the parent component
 * only, and the child sliders inherit it from there. The paint benchmark then draws that parent
 * into a software image.
 */
#include "UI/Foundation/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
constexpr int numKnobs = 24, columns = 6, knobSize = 72;

/** A panel of 24 rotary knobs in one skin, as a page section would hold them. */
struct KnobPanel
{
    explicit KnobPanel (const SkinDescriptor& skin)
    {
        lookAndFeel.applySkin (skin);
        panel.setLookAndFeel (&lookAndFeel);
        panel.setSize (columns * knobSize, (numKnobs / columns) * knobSize);

        for (int i = 0; i < numKnobs; ++i)
        {
            auto& knob = knobs[(size_t) i];
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // Every third knob runs from -1 to 1, the others from 0 to 1. Values rise by 1/24 per
            // knob, so knob 12 stands at 0.5.
            knob.setRange (i % 3 == 0 ? -1.0 : 0.0, 1.0);
            knob.setValue ((double) i / numKnobs, juce::dontSendNotification);

            // Knobs 0, 4, 8 and so on to 20 carry these properties; 0 and 12 also have the
            // two-sided range.
            if (i % 4 == 0)
            {
                knob.getProperties().set ("orvaneDiscreteSteps", 8);
                knob.getProperties().set ("orvaneQuietDetentCrown", true);
            }

            // Fills row by row: knob 7 goes to column 1, row 1, at (72, 72).
            knob.setBounds ((i % columns) * knobSize, (i / columns) * knobSize, knobSize, knobSize);
            panel.addAndMakeVisible (knob);
        }
    }

    // Detaches first, since a JUCE look-and-feel must not be destroyed while a component still
    // uses it.
    ~KnobPanel() { panel.setLookAndFeel (nullptr); }

    CustomLookAndFeel lookAndFeel;
    juce::Component panel;
    std::array<juce::Slider, numKnobs> knobs;
};
} // namespace

// One frame of a 24-knob panel in each skin of the theme menus (argument: the skin's index).
static void BM_PaintKnobPanel (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto skins = getThemeMenuSkins();
    const auto& skin = skins[(size_t) state.range (0)];
    KnobPanel panel (skin);
    juce::Image frame (juce::Image::ARGB, panel.panel.getWidth(), panel.panel.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        panel.panel.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    state.SetLabel (skin.id.toStdString());
    // Counts knobs as items, so the reported rate is knobs per second.
    state.SetItemsProcessed (state.iterations() * numKnobs);
}
// The index is used unchecked, so the menu must offer at least eight skins.
BENCHMARK (BM_PaintKnobPanel)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);

// Re-skinning the shared look-and-feel: resolving a scheme and setting the colour ids.
static void BM_ApplySkin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CustomLookAndFeel lookAndFeel;
    const auto& catalogue = getSkinCatalogue();
    size_t next = 0;

    for (auto _ : state)
    {
        lookAndFeel.applySkin (catalogue[next]);
        // Wraps to the first skin after the last.
        next = (next + 1) % catalogue.size();
        benchmark::DoNotOptimize (lookAndFeel.getColourScheme());
    }
}
BENCHMARK (BM_ApplySkin)->Unit (benchmark::kMicrosecond);
