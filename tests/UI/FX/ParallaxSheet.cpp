/*
 * Paints two picture sheets of the Parallax module: the bare field display in both sizes over a
 * table of records, and whole module cards bound to a processor. Each sheet creates a processor
 * and its editor, themes the editor, and hangs a host component beneath it so that the children
 * inherit its look. Time is driven by hand: components are declared on screen while they are
 * ticked, then hidden so that later ticks leave them settled. Only then is the host painted into
 * an image at the requested scale, and its children are destroyed before the editor and processor
 * they depend on.
 */
#include "ParallaxSheet.h"

#include "FX/Modules/Parallax.h"
#include "FX/RorizorozEngine.h"
#include "Parameters/FxParameterIds.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/ParallaxFieldVisualizer.h"
#include "UI/FX/RorizorozParallaxPanel.h"

#include <cmath>

namespace orvane::test
{
namespace
{
juce::AudioBuffer<float> sheetBlock (float spread)
{
    juce::AudioBuffer<float> block (2, 512);

    for (int i = 0; i < 512; ++i)
    {
        // The spread is the phase by which the right channel leads the left, so a larger one gives
        // more side signal. The overtones differ too, which keeps the block from being mono even
        // at a spread of 0. Neither channel exceeds 0.52.
        const auto t = (float) i * 0.049f;
        block.setSample (0, i, 0.42f * std::sin (t) + 0.1f * std::sin (t * 3.1f));
        block.setSample (1, i, 0.42f * std::sin (t + spread) - 0.08f * std::sin (t * 2.3f));
    }

    return block;
}

/** One row of the sheet: a record and whether the module is bypassed. */
struct FieldRow
{
    float width, depth, centerLock, air, mix, skew, correlation, precedence;
    bool bypassed;
};

constexpr FieldRow fieldRows[] {
    { 0.40f, 0.30f, 0.80f, 0.20f, 0.35f, -0.40f, 0.82f, 0.50f, false }, // FOCUSED
    { 0.85f, 0.65f, 0.30f, 0.40f, 1.00f, 0.25f, -0.35f, 0.75f, false }, // IMMERSIVE
    { 0.72f, 0.45f, 0.40f, 0.30f, 0.60f, 0.004f, -0.004f, 0.25f, false }, // WIDE
    { 0.60f, 0.75f, 0.50f, 0.20f, 0.50f, -1.00f, 0.10f, 0.00f, false }, // DEEP
    { 0.50f, 0.50f, 0.50f, 0.70f, 0.45f, 0.60f, 0.40f, 0.90f, false }, // AIRLIT
    { 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, 0.00f, false }, // BALANCED, nothing yet
    { 0.47f, 0.24f, 0.62f, 0.18f, 0.40f, 0.10f, 0.55f, 0.24f, true },  // bypassed
};

/** Feeds the display the row's record and block for a breath and settles it there. */
void feedField (Rorizoroz::ParallaxFieldVisualizer& field, const FieldRow& row, int index)
{
    ParallaxVisualState s;
    s.width = row.width;
    s.depth = row.depth;
    s.bloom = 0.35f;
    s.centerLock = row.centerLock;
    s.correlation = row.correlation;
    s.midShare = 0.62f;
    s.sideShare = 0.38f;
    s.anchor = 0.45f;
    s.precedence = row.precedence;
    s.skew = row.skew;
    s.air = row.air;
    s.mix = row.mix;

    // Has to come before the ticks, which do nothing on a hidden display.
    field.isOnScreen = [] { return true; };
    field.setBypassed (row.bypassed);

    // Row 5 gets neither record nor block, so it shows a display that was never fed. Inserting or
    // moving rows in the table means changing this index.
    if (index != 5)
        for (int i = 0; i < 38; ++i)
        {
            // The record is sent again before each tick, because a display that is no longer fed
            // stops breathing once it has settled.
            field.setVisualState (s);
            field.tick();
        }

    // Each row gets its own trace shape: the spread grows from 0.4 in row 0 to 2.2 in row 6.
    if (index != 5)
        field.pushAudioSnapshot (sheetBlock (0.4f + 0.3f * (float) index));

    // Settle first, then hide: from here on a timer tick can no longer move the display before it
    // is painted.
    field.snapToTargets();
    field.isOnScreen = [] { return false; };
}
} // namespace

juce::Image paintParallaxFieldSheet (const SkinDescriptor& skin, float scale)
{
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (skin.id, 1, false);

    constexpr int rows = (int) std::size (fieldRows);
    // Two columns of 352 and 272 with margins of 10 make a width of 654. Seven rows of 144 plus a
    // gap of 10 make a height of 1088.
    const int width = 10 + 352 + 10 + 272 + 10, height = 10 + rows * 154;
    juce::Component host;
    // As a child of the editor the host picks up the themed look and feel. It is added invisible
    // and shown only once its children are in place.
    shell.addChildComponent (host);
    host.setBounds (0, 0, width, height);
    std::vector<std::unique_ptr<Rorizoroz::ParallaxFieldVisualizer>> fields;

    for (int r = 0; r < rows; ++r)
        for (const auto expanded : { true, false })
        {
            auto& field = *fields.emplace_back (std::make_unique<Rorizoroz::ParallaxFieldVisualizer>());
            field.setExpanded (expanded);
            // The compact display is 68 high, so an offset of 38 centres it beside the 144 high
            // one: (144 - 68) / 2.
            field.setBounds (expanded ? juce::Rectangle<int> (10, 10 + r * 154, 352, 144) : juce::Rectangle<int> (372, 10 + r * 154 + 38, 272, 68));
            host.addAndMakeVisible (field);
            feedField (field, fieldRows[r], r);
        }

    host.setVisible (true);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    {
        juce::Graphics g (image);
        // The layout stays in unscaled units and only the drawing is scaled. At 1.5 the image is
        // 981 by 1632 pixels.
        g.addTransform (juce::AffineTransform::scale (scale));
        const auto scheme = resolveSkinColourScheme (skin);
        g.fillAll (scheme.isLightScheme() ? scheme.fxRack.background : shell.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        host.paintEntireComponent (g, false);
    }

    // The displays go while their host is still alive, and the host leaves the editor before
    // either is destroyed.
    fields.clear();
    shell.removeChildComponent (&host);
    return image;
}
juce::Image paintParallaxCardSheet (const SkinDescriptor& skin, float scale)
{
    using namespace Rorizoroz;
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (skin.id, 1, false);
    auto& state = processor.getValueTreeState();

    struct Card
    {
        juce::Rectangle<int> bounds;
        bool expanded, bypassed, fed;
    };

    // Card i shows lane i, so the order here also decides the lane. The bounds must stay within
    // the 1280 by 670 host; the last card ends at x = 1270 and the focused ones at y = 660.
    const Card cards[] {
        { { 10, 10, 300, 200 }, false, false, false },  // nothing played yet
        { { 10, 220, 300, 200 }, false, true, false },  // bypassed
        { { 10, 430, 300, 200 }, false, false, true },  // playing
        { { 320, 10, 380, 320 }, true, false, false },  // focused, nothing played yet
        { { 320, 340, 380, 320 }, true, true, false },  // focused, bypassed
        { { 710, 10, 560, 420 }, true, false, true },   // focused wide, playing
    };

    auto& engine = processor.getFxChain().getEngine();

    for (int lane = 0; lane < (int) std::size (cards); ++lane)
    {
        engine.addModuleAtSlot (lane, "Parallax", lane);
        // Takes a value in the parameter's own units, such as a width of 1.6, and converts it to
        // the 0 to 1 range the host interface expects. An id that does not exist is skipped
        // silently, so a wrong suffix shows up only as a default value in the picture.
        const auto setPlain = [&] (const char* suffix, float value) {
            if (auto* p = state.getParameter (makeRorizorozSlotParamId (lane, "Parallax", suffix)))
                p->setValueNotifyingHost (p->convertTo0to1 (value));
        };
        setPlain ("width", 1.6f);
        setPlain ("depth", 0.62f);
        setPlain ("mix", 0.8f);
        setPlain ("air", 0.45f);
        setPlain ("skew", 0.2f);
    }

    // All lanes have their module and parameters before the processor is prepared, and preparation
    // must come before the first processBlock.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    juce::Component host;
    shell.addChildComponent (host);
    host.setBounds (0, 0, 1280, 670);
    std::vector<std::unique_ptr<FXModuleComponent>> modules;

    for (int i = 0; i < (int) std::size (cards); ++i)
    {
        const auto& card = cards[i];
        auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &shell, &processor, &state, nullptr, i, 6));
        module.setBounds (card.bounds);
        host.addAndMakeVisible (module);
        auto& panel = dynamic_cast<RorizorozParallaxPanel&> (*module.getPanel());
        panel.setExpanded (card.expanded);
        // The button only changes its state; its listeners are not told.
        panel.getBypassButton().setToggleState (card.bypassed, juce::dontSendNotification);
        // The panel and its display each have their own hook, and both need it for their ticks to
        // count.
        panel.isOnScreen = [] { return true; };
        panel.getFieldVisualizer().isOnScreen = [] { return true; };

        if (! card.fed)
        {
            panel.tick();
            continue;
        }

        // A chord played for a while, the card ticking along, then the display settled.
        for (int block = 0; block < 60; ++block)
        {
            // The notes start once and are never released, so the chord sounds through all 60
            // blocks, which is 0.64 seconds at 48 kHz.
            if (block == 0)
                for (const auto note : { 45, 52, 57, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 112), 0);

            // The processor writes its output into this buffer, so without clearing it the last
            // block would return as input.
            buffer.clear();
            processor.processBlock (buffer, midi);
            // Otherwise the same note-ons would be sent again with each block.
            midi.clear();
            panel.tick();
            panel.getFieldVisualizer().tick();
        }

        panel.getFieldVisualizer().snapToTargets();
    }

    for (auto& module : modules)
    {
        auto& panel = dynamic_cast<RorizorozParallaxPanel&> (*module->getPanel());
        panel.isOnScreen = [] { return false; };
        panel.getFieldVisualizer().isOnScreen = [] { return false; };
    }

    host.setVisible (true);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1280 * scale), juce::roundToInt (670 * scale), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        const auto scheme = resolveSkinColourScheme (skin);
        g.fillAll (scheme.isLightScheme() ? scheme.fxRack.background : shell.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        host.paintEntireComponent (g, false);
    }

    // The modules hold pointers to the editor, processor and state, so they are destroyed while
    // all of those still exist.
    modules.clear();
    shell.removeChildComponent (&host);
    return image;
}
} // namespace orvane::test
