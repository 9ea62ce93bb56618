#pragma once

#include "UI/Prism/AnimationTickClock.h"
#include "UI/Prism/VisualizerFeatureFrame.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace orvane::test
{
/** Puts an animated view's tick clock on the test's time and screen. */
struct FakeTickClock
{
    double seconds = 10.0;
    bool showing = true;

    void attach (AnimationTickClock& clock)
    {
        clock.isOnScreen = [this] { return showing; };
        clock.nowSeconds = [this] { return seconds; };
    }
};

/** A block of one cycle of a sine with a third harmonic, n samples, one channel. */
inline juce::AudioBuffer<float> makeWaveBlock (int n, float amplitude = 0.8f)
{
    juce::AudioBuffer<float> block (1, n);

    for (int i = 0; i < n; ++i)
    {
        const auto x = juce::MathConstants<float>::twoPi * (float) i / (float) juce::jmax (1, n);
        block.setSample (0, i, amplitude * (std::sin (x) + 0.3f * std::sin (3.0f * x)));
    }

    return block;
}

/** Plays a held A3 for eight 512-sample blocks at 48 kHz, so the oscillators' scopes hold a
    cycle.
*/
template <typename Processor>
void playHeldNote (Processor& processor)
{
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 0);

    for (int i = 0; i < 8; ++i)
    {
        processor.processBlock (block, midi);
        midi.clear();
    }
}

/** Whether any pixel of the image is not fully transparent. */
inline bool hasInk (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;

    return false;
}

/** Frame k of a played note: an onset at frame 2, then a held level with LFOs, FM, warp,
    mutation and unison moving.
*/
inline VisualizerFeatureFrame recordedFrame (int k)
{
    VisualizerFeatureFrame f;
    const auto t = (float) k / 60.0f;
    f.level = k < 2 ? 0.0f : juce::jmin (0.85f, 0.15f * (float) (k - 1));
    f.transient = k == 2 || k == 3 ? 1.0f : 0.0f;
    f.cutoff = 1200.0f + 900.0f * std::sin (0.9f * t);
    f.resonance = 0.35f;
    f.fmAmount = 0.4f;
    f.fmActivity = 0.4f;
    f.warpAmount = 0.3f;
    f.warpActivity = 0.3f;
    f.mutateAmount = 0.45f;
    f.mutateActivity = 0.45f;
    f.unisonSpread = 0.6f;
    f.unisonVoices = 5;
    f.lfoPhase1 = std::fmod (0.3f * t, 1.0f);
    f.lfoPhase2 = std::fmod (0.5f * t + 0.25f, 1.0f);
    f.lfoPhase3 = std::fmod (0.7f * t + 0.5f, 1.0f);
    f.lfoPhase4 = std::fmod (1.1f * t + 0.75f, 1.0f);
    f.cutoffMotion = 0.09f;
    return f;
}
} // namespace orvane::test

#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <cstring>
#include <functional>
#include <map>

namespace orvane::test
{
/** Scheme field k as the views count the fields: 32-bit words in declaration order, with the
    chrome block's number counted in its slot 44 (the record keeps it in one word of its own
    after the block, so fields from there on sit one word later).
*/
inline juce::uint32 schemeField (const SkinColourScheme& scheme, int k)
{
    constexpr int chromeNumberWord = 545;
    const auto word = k < chromeNumberWord ? k : k + 1;
    juce::uint32 value = 0;
    std::memcpy (&value, reinterpret_cast<const char*> (&scheme) + 4 * word, 4);
    return value;
}

/** The scheme of the catalogue's light skin. */
inline SkinColourScheme lightSkinScheme()
{
    for (const auto& skin : getSkinCatalogue())
        if (auto scheme = resolveSkinColourScheme (skin); scheme.isLightScheme())
            return scheme;

    return {};
}
/** Deferred calls on the test's own time. */
struct FakeScheduler
{
    double now = 0.0;
    std::multimap<double, std::function<void()>> due;

    std::function<void (int, std::function<void()>)> poster()
    {
        return [this] (int ms, std::function<void()> call) { due.emplace (now + ms, std::move (call)); };
    }

    void advance (double ms)
    {
        const auto end = now + ms;

        while (! due.empty() && due.begin()->first <= end)
        {
            auto call = std::move (due.begin()->second);
            now = due.begin()->first;
            due.erase (due.begin());
            call();
        }

        now = end;
    }
};

} // namespace orvane::test
