/*
 * Paints six states of oscillator 1's Prism core into one captioned image. Each pass writes its
 * state to the processor and its state tree, builds a fresh core on them, and draws a snapshot of
 * it into the next grid cell. The processor is shared by the passes, so each sets AUTO, DNA flux
 * and the UI text anew. The warp and mutate values set at the start stay changed afterwards.
 */
#include "PrismCoreSheet.h"

#include "ViewTestSupport.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Prism/PrismCoreComponent.h"

namespace orvane::test
{
namespace
{
constexpr int cell = 200, gap = 12, caption = 16;

// Takes the value in the parameter's own units and normalises it for the host call; the id must
// name an existing parameter.
void setPlain (CopperWrenAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

juce::Image paintPrismCoreSheet (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor, const SkinDescriptor& skin)
{
    // A held note, so the scope holds a cycle for the audition preview.
    playHeldNote (processor);

    setPlain (processor, "OSC1_WARP_AMOUNT", 0.45f);
    setPlain (processor, "OSC1_MUTATE_MODE", 4);
    setPlain (processor, "OSC1_MUTATE_AMOUNT", 0.6f);

    struct View
    {
        const char* name;
        const char* state;
        bool autoOn, dna;
    };
    const View views[] { { "WARP", "{\"aspect\": \"warp\", \"audition\": false}", false, false },
                         { "WARP, AUDITION", "{\"aspect\": \"warp\", \"audition\": true}", false, false },
                         { "MUTATE", "{\"aspect\": \"mutate\", \"audition\": false}", false, false },
                         { "MUTATE, AUDITION", "{\"aspect\": \"mutate\", \"audition\": true}", false, false },
                         { "MUTATE, AUTO", "{\"aspect\": \"mutate\", \"audition\": false}", true, false },
                         { "DNA FLUX", "{\"aspect\": \"mutate\", \"audition\": true}", false, true } };

    const auto columns = 3, rows = 2;
    // With 3 columns and 2 rows this gives 12 + 3 * 212 = 648 by 12 + 2 * 228 = 468 pixels.
    juce::Image sheet (juce::Image::ARGB, gap + columns * (cell + gap), gap + rows * (cell + caption + gap), true);
    juce::Graphics g (sheet);
    const auto scheme = resolveSkinColourScheme (skin);
    g.fillAll (scheme.panel.background);
    auto& tree = processor.getValueTreeState().state;

    for (int v = 0; v < (int) std::size (views); ++v)
    {
        const auto& view = views[v];
        processor.setAutoMutateEnabled (1, view.autoOn);
        setPlain (processor, "OSC1_DNAFLUX_ENABLE", view.dna ? 1.0f : 0.0f);
        // Must precede the core's construction, as a new core restores its page and audition from
        // this text.
        tree.setProperty ("OSC1_PRISM_UI_JSON", view.state, nullptr);

        PrismCoreComponent core (processor, editor, 1);
        core.bindWarpParameters ("OSC1_WARP_AMOUNT", "OSC1_WARP_MODE");
        core.bindMutateParameters ("OSC1_MUTATE_AMOUNT", "OSC1_MUTATE_MODE", "OSC1_MUTATE_SMF_DENSITY", "OSC1_MUTATE_SMF_DECAY",
                                   "OSC1_MUTATE_SMF_GAIN");
        core.applySkin (skin.palette, skin);
        core.setSize (cell, cell);
        // Ticked by hand, since the message loop gets no turn between construction and snapshot.
        core.timerCallback();

        // 90 ms into a flash that lasts 360 ms.
        if (view.autoOn)
            core.autoButton.lastAutoApplyMs = core.autoButton.clockMs() - 90.0; // mid-flash

        // View 4 falls in column 1, row 1: x = 224, y = 240, with its image below the caption at
        // 256.
        const auto x = gap + (v % columns) * (cell + gap), y = gap + (v / columns) * (cell + caption + gap);
        g.setColour (scheme.panel.textSecondary);
        g.setFont (EmbeddedFonts::makeFont ("Rajdhani", 12.0f, juce::Font::bold));
        g.drawText (view.name, x, y, cell, caption - 2, juce::Justification::centredLeft);
        g.setOpacity (1.0f); // an image takes the alpha of the caption's colour otherwise
        g.drawImageAt (core.createComponentSnapshot (core.getLocalBounds(), true, 1.0f), x, y + caption);
    }

    // Switches these off and drops the text, whatever they held before the call.
    processor.setAutoMutateEnabled (1, false);
    setPlain (processor, "OSC1_DNAFLUX_ENABLE", 0.0f);
    tree.removeProperty ("OSC1_PRISM_UI_JSON", nullptr);
    return sheet;
}
} // namespace orvane::test
