/*
 * Draws the oscillator widgets for a given skin into off-screen images, one sheet with the widgets
 * side by side and one with the sample display in several states. Both builders resolve the skin
 * to a colour scheme, put widgets in a chosen state, then paint them synchronously and return the
 * image. Nothing here pumps messages, so states that need time, a hover or a drag are reached by
 * calling timer and mouse handlers directly. Setup therefore has to be complete before painting
 * starts.
 */
#include "OscillatorSheet.h"

#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Oscillator/MandalaVisualizer.h"
#include "UI/Oscillator/OscillatorSkinRoles.h"
#include "UI/Oscillator/OscillatorWaveformViews.h"
#include "UI/Oscillator/SampleHexWaveformComponent.h"
#include "UI/Oscillator/UnisonModeStrip.h"
#include "UI/Oscillator/UnisonModeStripLookAndFeel.h"
#include "UI/Oscillator/XY_PadComponent.h"
#include "Wavetables/SampleAsset.h"

#include <cmath>

namespace orvane::test
{
namespace
{
// Positions in pixels. The lowest widgets start at secondRow and are 170 high, so their captions
// end at 440 + 170 + 2 + 18 = 630, inside the 660 high sheet.
constexpr int sheetWidth = 780, sheetHeight = 660, margin = 16, captionHeight = 18, secondRow = 440;

/** One cycle of a bright wave: a saw with a little of its fifth harmonic. */
juce::AudioBuffer<float> makeCycle (int length)
{
    juce::AudioBuffer<float> cycle (1, length);

    for (int i = 0; i < length; ++i)
    {
        // Phase runs from 0 up to, but not including, 1, so the cycle can repeat without a doubled
        // sample. With length 2048, i = 1024 gives phase 0.5, where both the saw and the harmonic
        // are zero. The weights 0.8 and 0.2 add up to 1, which keeps samples within -1 to 1.
        const auto phase = (float) i / (float) length;
        cycle.setSample (0, i, 0.8f * (2.0f * phase - 1.0f) + 0.2f * std::sin (phase * juce::MathConstants<float>::twoPi * 5.0f));
    }

    return cycle;
}

// Parent component that owns the widgets of the first sheet and paints only the background, title
// and captions itself. The constructor brings each widget to its final state, so an instance can
// be painted as soon as it exists.
class Sheet final : public juce::Component
{
public:
    explicit Sheet (const SkinDescriptor& skin)
        : scheme (resolveSkinColourScheme (skin)), title (skin.displayName)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        stripLookAndFeel.applySkin (scheme);
        setSize (sheetWidth, sheetHeight);

        const auto light = scheme.isLightScheme();
        const auto cycle = makeCycle (2048);

        for (auto* mandala : { &normal, &detail })
        {
            addAndMakeVisible (*mandala);
            // A constant clock replaces the running one, so what is drawn from the time is the
            // same on each run.
            mandala->clockMs = [] { return 1200u; };
            mandala->setFrameStyle (1);
            mandala->setDisplayMode (1);
            mandala->setVisualState (scheme);
            // Light schemes take both accents from the skin; other schemes get this fixed blue and
            // orange pair.
            mandala->setColours (light ? OscillatorSkinRoles::mandalaAccentA (scheme) : juce::Colour (0xff20a0e0),
                                 light ? OscillatorSkinRoles::mandalaAccentB (scheme) : juce::Colour (0xffd05c00));
        }

        // Only this mandala changes its resolution, and it does so before receiving the cycle.
        // Both get the same wave, so the two pictures differ by resolution alone.
        detail.setWaveformResolution (1);
        normal.pushWaveform (cycle);
        detail.pushWaveform (cycle);
        normal.setBounds (margin, 40, 170, 170);
        detail.setBounds (margin + 190, 40, 170, 170);

        for (auto* strip : { &oneVoice, &sixteenVoices })
        {
            addAndMakeVisible (*strip);
            strip->setLookAndFeel (&stripLookAndFeel);
            strip->applyModeColours (scheme);
        }

        oneVoice.setBounds (margin, 260, 360, 38);
        sixteenVoices.setBounds (margin, 340, 360, 38);
        oneVoice.setValue (0.0, juce::dontSendNotification);
        // The synchronous notification makes listeners react inside this call, before the voice
        // count and the timer steps below. The other strip stays at value 0 and needs no
        // notification.
        sixteenVoices.setValue (3.0, juce::sendNotificationSync);
        sixteenVoices.setVoiceCount (16);

        // Steps the slide by hand, since no timer fires while the sheet is built. Three calls more
        // than slideSteps take it past its last step.
        for (int i = 0; i < UnisonModeStrip::slideSteps + 3; ++i)
            sixteenVoices.timerCallback();

        // Seven equal segments across 360 pixels are about 51.4 wide each, so 5.5 segments is x =
        // 282.9, the middle of the sixth. A y of 19 is half the strip's height of 38.
        sixteenVoices.mouseMove (mouseEvent (sixteenVoices, { 5.5f * 360.0f / 7.0f, 19.0f }, {}, { 0.0f, 0.0f }));
        // Stopped after the hover, so that no later tick can alter the state just set up.
        sixteenVoices.stopTimer();

        addAndMakeVisible (pad);
        pad.setBounds (margin + 400, 40, 340, 340);
        pad.applyVisualState (scheme, scheme);
        pad.setCornerColours (juce::Colour (0xff20a0e0), juce::Colour (0xffd86a00), juce::Colour (0xff00e676), juce::Colour (0xffe040fb));
        // The position is written straight to the fields, so the style and layout are refreshed by
        // explicit calls afterwards.
        pad.x = 0.3f;
        pad.y = 0.35f;
        pad.updateMandalaStyle();
        pad.resized();
        pad.mandala->clockMs = [] { return 1200u; };
        pad.mandala->pushWaveform (cycle);

        // Second row: the flower view, the VA badges, the Forge trace and the sample display.
        addAndMakeVisible (flower);
        flower.clockMs = [] { return 1200u; };
        flower.applySkin (scheme);
        flower.setWaveform (cycle);
        flower.setBounds (margin, secondRow, 170, 170);

        // Badges are 64 wide at a pitch of 72, leaving gaps of 8. The last one, type 4, spans x =
        // 494 to 558 and ends before the sample display at 576.
        for (int type = 0; type < 5; ++type)
        {
            auto* badge = badges.add (new VaWaveformDisplay());
            addAndMakeVisible (badge);
            badge->palette = makeVaDisplayPalette (scheme);
            badge->setWaveType (type);
            badge->setBounds (margin + 190 + type * 72, secondRow, 64, 64);
        }

        addAndMakeVisible (trace);
        trace.setBounds (margin + 190, secondRow + 100, 340, 70);

        // Two full sine cycles at 0.8 amplitude, written directly into the buffer that the trace
        // owns.
        for (int i = 0; i < WaveformComponent::numSamples; ++i)
            trace.getBuffer().setSample (0, i, 0.8f * std::sin ((float) i / (float) WaveformComponent::numSamples * juce::MathConstants<float>::twoPi * 2.0f));

        addAndMakeVisible (sampleDisplay);
        applySampleDisplaySkin (sampleDisplay, scheme);
        SampleHexWaveformComponent::SampleInfo info;
        // State 3 is shown with a name and status text but without any sample asset, which gives
        // the missing file view.
        info.state = 3;
        info.displayName = "Kick 04";
        info.statusText = "File not found";
        sampleDisplay.setSampleInfo (info);
        sampleDisplay.setBounds (margin + 560, secondRow, 170, 170);
    }

    // The sheet's own base class outlives its members, so it must let go of lookAndFeel before
    // that member is destroyed. JUCE asserts when a LookAndFeel is deleted while still in use.
    ~Sheet() override
    {
        oneVoice.setLookAndFeel (nullptr);
        sixteenVoices.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    // JUCE paints children after their parent, so a caption shows only where no child covers it.
    // The positions come from the children's bounds, so moving a widget moves its caption too.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (scheme.panel.background);
        g.setColour (scheme.panel.textPrimary);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
        g.drawText (title + " - oscillator panels", margin, 8, sheetWidth - 2 * margin, 22, juce::Justification::centredLeft);

        g.setColour (scheme.panel.textSecondary);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f));
        caption (g, normal, "Mandala, 256 points");
        caption (g, detail, "Mandala, 1024 points");
        caption (g, oneVoice, "Unison: Classic, 1 voice");
        caption (g, sixteenVoices, "Unison: Binaural, 16 voices, Shadow hovered");
        caption (g, pad, "XY pad");
        caption (g, flower, "Wavetable flower");
        // Needs at least one badge, which the constructor guarantees. This one caption serves the
        // whole row.
        caption (g, *badges.getFirst(), "VA badges: saw, square, sine, triangle, none");
        caption (g, trace, "Forge trace");
        caption (g, sampleDisplay, "Sample display, missing");
    }

private:
    // Uses the colour and font already set on the graphics context. The minimum width of 240 lets
    // text run past a narrow widget, such as a badge only 64 wide.
    static void caption (juce::Graphics& g, const juce::Component& c, const juce::String& text)
    {
        g.drawText (text, c.getX(), c.getBottom() + 2, juce::jmax (c.getWidth(), 240), captionHeight, juce::Justification::centredLeft);
    }

    // Declaration order matters: scheme is initialised first because the constructor body reads it
    // throughout, and both look and feel objects precede the widgets so that they are destroyed
    // after them.
    SkinColourScheme scheme;
    juce::String title;
    CustomLookAndFeel lookAndFeel;
    UnisonModeStripLookAndFeel stripLookAndFeel;
    MandalaVisualizer normal, detail;
    UnisonModeStrip oneVoice, sixteenVoices;
    XY_PadComponent pad;
    WavetableVisualizer flower;
    juce::OwnedArray<VaWaveformDisplay> badges;
    WaveformComponent trace;
    SampleHexWaveformComponent sampleDisplay { 1 };
};
} // namespace

// Paints without a window: the sheet is never put on the desktop. The software image type keeps
// the pixels in ordinary memory, and the image starts out cleared.
juce::Image paintOscillatorPanelsSheet (const SkinDescriptor& skin)
{
    Sheet sheet (skin);
    juce::Image image (juce::Image::ARGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    sheet.paintEntireComponent (g, false);
    return image;
}

juce::Image paintSampleDisplaySheet (const SkinDescriptor& skin)
{
    // Each oscillator's display at 400 x 230: empty (the drop zone), loaded with a marker being
    // dragged, reversed, in LOOP mode with the button message, and in the granular engine.
    constexpr int w = 400, h = 230, gap = 12, top = 36, rowHeight = h + captionHeight + gap;
    // The index into this list is the view number tested in the loop below. A new entry also needs
    // the loop limit and the factor 5 in the image width raised.
    const char* views[] { "empty", "loaded, START dragged", "reversed", "loop, message", "granular, frozen" };
    const auto scheme = resolveSkinColourScheme (skin);
    applyChromeBlock (scheme);

    // One asset of two channels and two seconds (96000 samples at 48000 Hz) is built once and
    // shared by the loaded displays.
    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    constexpr int length = 96000;
    sample->buffer.setSize (2, length);
    sample->numChannels = 2;
    sample->lengthSamples = length;
    sample->sampleRate = 48000.0;
    sample->peak = 0.8f;

    // A decaying sine: the envelope falls from 0.8 to about 0.04, since exp(-3) is roughly 0.05.
    // The channels use different frequencies so they can be told apart, and the peak set above
    // matches the envelope's start.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            sample->buffer.setSample (c, i, 0.8f * std::exp (-3.0f * (float) i / (float) length) * std::sin ((float) i * (c == 0 ? 0.02f : 0.027f)));

    juce::Image image (juce::Image::ARGB, margin * 2 + 5 * (w + gap), top + 2 * rowHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (scheme.panel.background);
    g.setColour (scheme.panel.textPrimary);
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
    g.drawText (skin.displayName + " - oscillator sample displays", margin, 8, image.getWidth() - 2 * margin, 22, juce::Justification::centredLeft);

    for (int oscillator = 1; oscillator <= 2; ++oscillator)
        for (int view = 0; view < 5; ++view)
        {
            // Each cell gets new objects, so a drag or button press in one view cannot carry over
            // to the next. Being declared first, the look and feel outlives the host and the
            // display.
            CustomLookAndFeel lookAndFeel;
            lookAndFeel.applySkin (skin);
            juce::Component host;
            host.setLookAndFeel (&lookAndFeel);
            host.setSize (w, h);
            SampleHexWaveformComponent display (oscillator);
            host.addAndMakeVisible (display);
            display.setBounds (host.getLocalBounds());
            applySampleDisplaySkin (display, scheme);

            SampleHexWaveformComponent::SampleInfo info;
            info.state = view == 0 ? 0 : 2;
            info.displayName = oscillator == 1 ? "Glass Pad" : "Vox Chop";
            info.reverse = view == 2;
            info.playbackMode = view == 3 ? 2 : 1;
            // Markers are fractions of the sample's length: 0.08 of 96000 is sample 7680. The loop
            // range lies inside the range from start to end.
            info.start = 0.08f;
            info.end = 0.86f;
            info.loopStart = 0.3f;
            info.loopEnd = 0.62f;
            info.lengthSamples = length;
            info.sampleRate = 48000.0;
            display.setSampleInfo (info);

            if (view > 0)
                display.setSampleAsset (sample, 1);

            const auto a = display.getWaveformArea();

            if (view == 1)
            {
                // The press must land on the START marker, so 0.08 here has to equal info.start.
                // In an area 300 wide the drag goes from 24 to 60 pixels. No mouseUp follows, so
                // the snapshot catches the drag in progress.
                const juce::Point<float> from (a.getX() + 0.08f * a.getWidth(), a.getCentreY()), to (a.getX() + 0.2f * a.getWidth(), a.getCentreY());
                display.mouseDown (mouseEvent (display, from, leftButton, from));
                display.mouseDrag (mouseEvent (display, to, leftButton, from));
            }

            if (view == 3)
            {
                // Pressing the centre of the button's own area keeps this working if the layout
                // moves. The press comes after setSampleInfo, so it acts on the display in its
                // loop state.
                const auto b = display.getButtonArea (SampleHexWaveformComponent::Button::lowerLeft).toFloat().getCentre();
                display.mouseDown (mouseEvent (display, b, leftButton, b));
            }

            if (view == 4)
            {
                display.setEngineMode (true);
                display.setGrainDisplay (0, true);
                auto& grains = display.getGrainFieldView();
                // The grain view is handed the sample itself, in addition to the display's own
                // setSampleAsset call above.
                grains.setSample (sample, 1);
                grains.setGrainState (0.4f, 0.12f, 90.0f, 0.0f, 0.72f, 0.0f, 0, true, true);
            }

            // Columns are 412 apart and rows 260. Oscillator 2 with view 4 lands at x = 16 + 4 *
            // 412 = 1664 and y = 36 + 260 = 296.
            const auto x = margin + view * (w + gap), y = top + (oscillator - 1) * rowHeight;
            g.setOpacity (1.0f); // images are drawn at the current colour's opacity, here a caption's
            g.drawImageAt (host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f), x, y);
            g.setColour (scheme.panel.textSecondary);
            g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f));
            g.drawText ("OSC " + juce::String (oscillator) + ": " + views[view], x, y + h + 2, w, captionHeight, juce::Justification::centredLeft);
            host.setLookAndFeel (nullptr);
        }

    return image;
}

} // namespace orvane::test
