#include "UI/Browser/BrowserLookAndFeel.h"
#include "UI/Browser/OrvShareDialog.h"

#include <benchmark/benchmark.h>

namespace
{
/** A ready dialog at 1090 x 665 in the browser's look-and-feel, its MP3 a file of the run. */
struct BenchDialog
{
    juce::TemporaryFile preview { ".mp3" };
    orvane::BrowserLookAndFeel lookAndFeel;
    orvane::OrvShareDialogOverlay dialog;

    BenchDialog()
    {
        preview.getFile().replaceWithText ("ID3");
        orvane::PresetInfo record;
        record.name = "Neuro Reese Deluxe";
        record.author = "Night Lab";
        record.description = "Wide detuned reese with a slow filter sweep.";
        record.tags.type.add ("bass");
        record.tags.genre.addArray ({ "neuro", "dnb" });

        dialog.setLookAndFeel (&lookAndFeel);
        dialog.setSize (1090, 665);
        dialog.setPreset (record);
        dialog.launchFileChooser = [this] (const orvane::ShareFileChooserRequest&, std::function<void (const juce::File&)> answer) {
            answer (preview.getFile());
        };
        dialog.buttonClicked (&dialog.choosePreviewButton);
        dialog.tokenField.setText ("tok-7f3a9c2e51d8", juce::dontSendNotification);
        dialog.rightsToggle.setToggleState (true, juce::dontSendNotification);
        dialog.applyPalette();
    }

    ~BenchDialog() { dialog.setLookAndFeel (nullptr); }
};
} // namespace

// One paint of the whole dialog (backdrop, card with its shadow, every row) at scale 1 and 2.
static void BM_ShareDialogPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchDialog bench;
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, (int) (1090 * scale), (int) (665 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        bench.dialog.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_ShareDialogPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// One validation pass over a complete form (texts, the preview file, token and rights).
static void BM_ShareDialogValidation (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchDialog bench;

    for (auto _ : state)
        bench.dialog.refreshValidation();
}
BENCHMARK (BM_ShareDialogValidation)->Unit (benchmark::kMicrosecond);
