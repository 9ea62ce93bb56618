/*
 * Measures the CPU cost of painting a row of orbs: setup builds them from a live processor's state
 * and sends the hover events, so the timed loop holds only drawing into one reused software image.
 */
#include "UI/Modulation/SourceOrbs.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <memory>

// One frame of the sixteen source orbs at 44 px in a dock row of the default skin, half of them
// hovered (argument 1) or none (argument 0).
static void BM_PaintSixteenSourceOrbs (benchmark::State& state)
{
    // Declared first so that JUCE is running before any component exists and shuts down after the
    // last is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    CustomLookAndFeel lookAndFeel;
    juce::Component dock;
    dock.setLookAndFeel (&lookAndFeel);
    dock.setSize (16 * 44, 44);

    juce::OwnedArray<SourceOrb> orbs;
    buildSourceOrbs (orbs, processor->getValueTreeState(), processor.get());

    for (int i = 0; i < orbs.size(); ++i)
    {
        auto* orb = orbs[i];
        // Orb 15 starts at 660 and ends at 704, the dock's full width.
        orb->setBounds (i * 44, 0, 44, 44);
        dock.addAndMakeVisible (orb);

        // Even indices are hovered, 0 to 14, which makes eight of sixteen.
        if (state.range (0) != 0 && i % 2 == 0)
        {
            const auto centre = orb->getLocalBounds().getCentre().toFloat();
            const auto now = juce::Time::getCurrentTime();
            orb->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f, 0.0f,
                                               0.0f, 0.0f, orb, orb, now, centre, now, 0, false));
        }
    }

    juce::Image frame (juce::Image::ARGB, dock.getWidth(), dock.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        dock.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    // Deleting the orbs also detaches them from the dock.
    orbs.clear();
    dock.setLookAndFeel (nullptr);
}
BENCHMARK (BM_PaintSixteenSourceOrbs)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
