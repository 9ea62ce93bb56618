/*
 * Runs the oscillator's animated views off screen and lays their snapshots out as a captioned
 * sheet of two rows of four. A helper for each kind of view builds a new one, ties it to a
 * Feeder's fake clock, feeds and ticks it for a number of frames and returns its picture, so
 * nothing carries over from one picture to the next. The sheet function then places the finished
 * pictures.
 */
#include "PrismViewsSheet.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Prism/HyperUnisonViz.h"
#include "UI/Prism/Mandalizer_V2.h"
#include "UI/Prism/OrreryVAModeVisualizer.h"
#include "ViewTestSupport.h"

namespace orvane::test
{
namespace
{
constexpr int cell = 220, masterWidth = 90, gap = 12, caption = 16;

/** Feeds and ticks the three kinds of view on one fake clock. */
struct Feeder
{
    FakeTickClock time;
    // Whole milliseconds for the VA orrery's capture time, beside the clock's seconds: 60 frames
    // add 1020 ms here and 1.0 s there.
    juce::uint32 ms = 1000;
    juce::AudioBuffer<float> block = makeWaveBlock (480);

    void run (int frames, const std::function<void (const VisualizerFeatureFrame&)>& feed, const std::function<void()>& tick)
    {
        for (int k = 0; k < frames; ++k)
        {
            // The frame goes in before time moves on, so the tick runs 1/60 s after it. With 0
            // frames neither callback runs and the view stays as it was built.
            feed (recordedFrame (k));
            time.seconds += 1.0 / 60.0;
            ms += 17;
            tick();
        }
    }
};

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f, juce::Font::bold));
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}


juce::Image mandalizer (int frames)
{
    Mandalizer_V2 view;
    view.setSize (cell, cell);
    Feeder feeder;
    feeder.time.attach (view.impl->clock);
    feeder.run (
        frames, [&] (const VisualizerFeatureFrame& f) { view.impl->pushFeatureFrame (f, feeder.block); },
        [&] { view.impl->tick(); });
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

juce::Image vaOrrery (int frames)
{
    OrreryVAModeVisualizer view;
    view.setSize (cell, cell);
    Feeder feeder;
    feeder.time.attach (view.clock);
    view.captureMilliseconds = [&] { return feeder.ms; };
    feeder.run (
        frames, [&] (const VisualizerFeatureFrame& f) { view.pushFeatureFrame (f, feeder.block); }, [&] { view.tick(); });
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}

juce::Image hyperCore (int frames, int style, const SkinColourScheme& scheme, int width)
{
    HyperUnisonViz view;
    view.setSize (width, cell);
    view.setStyle (style);
    view.impl->applySkinScheme (scheme);

    // Only style 1 is given a colour pair here: from the scheme on a light skin, a fixed blue and
    // orange on a dark one.
    if (style == 1)
        view.setColours (scheme.isLightScheme() ? scheme.master[7] : juce::Colour (0xff1ca3f7),
                         scheme.isLightScheme() ? scheme.master[8] : juce::Colour (0xffff8c00));

    Feeder feeder;
    feeder.time.attach (view.impl->clock);
    feeder.run (
        frames, [&] (const VisualizerFeatureFrame& f) { view.setFeatureFrame (f); }, [&] { view.impl->tick(); });
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
}
} // namespace

juce::Image paintPrismViewsSheet (const SkinDescriptor& skin)
{
    const auto scheme = resolveSkinColourScheme (skin);
    // Three square columns and the narrow master one: 12 + 3 x 232 + 90 + 12 = 810 pixels. Two
    // rows of 248 make the height 508.
    const auto width = gap + 3 * (cell + gap) + masterWidth + gap;
    const auto rowHeight = cell + caption + gap;
    juce::Image sheet (juce::Image::ARGB, width, gap + 2 * rowHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (scheme.panel.background);
    const auto text = scheme.panel.textPrimary;

    struct Entry
    {
        juce::Image image;
        const char* name;
    };

    // The narrow MASTER picture must stay last or at least single in its row, as the sheet's width
    // counts on three wide columns and one narrow. 60 frames are a second, 4 are about 67 ms.
    const Entry rows[2][4] {
        { { mandalizer (60), "MANDALIZER" }, { vaOrrery (60), "VA ORRERY" }, { hyperCore (60, 0, scheme, cell), "HYPER CORE" }, { hyperCore (60, 1, scheme, masterWidth), "MASTER" } },
        { { mandalizer (0), "MANDALIZER, NO SOUND" }, { vaOrrery (4), "VA ORRERY, ONSET" }, { hyperCore (4, 0, scheme, cell), "HYPER CORE, ONSET" }, { hyperCore (0, 1, scheme, masterWidth), "IDLE" } },
    };

    for (int r = 0; r < 2; ++r)
    {
        auto x = gap;
        const auto y = gap + r * rowHeight;

        for (const auto& entry : rows[r])
        {
            g.drawImageAt (entry.image, x, y);
            drawCaption (g, entry.name, { x, y + cell + 2, entry.image.getWidth(), caption - 2 }, text);
            x += entry.image.getWidth() + gap;
        }
    }

    return sheet;
}
} // namespace orvane::test
