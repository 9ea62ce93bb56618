/*
 * Draws a collapsible panel that reports on one oscillator's sample: state, marker times, facts
 * and an animated trace. refreshSampleState fetches the slot's state and the asset from the
 * processor; the paint methods work from these two and from raw parameter values, with the asset
 * filling in what the slot state lacks. Painting has two layers, a still picture drawn under a key
 * made from the values it shows and a trace drawn over it on each paint. stillKey therefore has to
 * cover whatever the still picture reads, and the trace moves only as long as refreshSampleState
 * keeps being called. resized works out the section rectangles that painting and partial repaints
 * rely on.
 */
#include "SampleAdvancedDock.h"

#include "SampleFileNames.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/UiGlyphs.h"
#include "Wavetables/SampleAsset.h"

#include <cmath>

namespace
{
using SampleChrome::at;
using SampleChrome::colour;
using SampleChrome::mutedText;
namespace Role = SampleChrome;

// Heights from the top down for every section but the analyzer, which takes what is left. They add
// up to 458 px, and six gaps of 7 px bring that to 500. The loop in resized reads one entry for
// each index below numSections - 1, so a new section needs an entry here.
constexpr int sectionHeights[] { 46, 56, 48, 58, 108, 142 };
constexpr int sectionGap = 7;

/** About the colour of the dock's frame (drawn at the strength) near its top, where its letter,
    state and sections stand: the section's upper colour over the page, under the frame's faint
    warm glow.
*/
juce::Colour dockGround (float strength = 0.88f)
{
    // The default strength is that of the collapsed rail's frame; callers for the open dock pass
    // 0.92, as paintExpanded does for its frame. The result is used to judge text contrast and is
    // never painted.
    return SampleChrome::sectionFaceOver (colour (isChromePaletteLight() ? Role::lightFill : Role::baseDeep), strength)
        .overlaidWith (at (colour (Role::accentWarmBright), 0.05f * strength));
}

/** About the colour of an open dock's section (drawn at 0.62) near its top. */
juce::Colour dockSectionGround()
{
    // 0.92 and 0.62 repeat the strengths that paintExpanded and drawDockSection give their frames.
    // If one of those changes, this has to follow, or text is matched to a ground that is not
    // there.
    return SampleChrome::sectionFaceOver (dockGround (0.92f), 0.62f);
}

/** About the colour of a row's plate in an open dock's section: on the light skin the plate
    over the section's lower colour, which the rows reach.
*/
juce::Colour dockPlateGround()
{
    // On dark skins the plate is the same black at 0.2 that drawDockKeyValue fills it with.
    if (! isChromePaletteLight())
        return dockSectionGround().overlaidWith (juce::Colours::black.withAlpha (0.2f));

    // The layers go on from the bottom up: dock, section shade, section fill, then the plate at
    // drawDockKeyValue's 0.66. Their order matters, since each translucent layer tints what lies
    // below it.
    constexpr float section = 0.62f;
    return dockGround (0.92f)
        .overlaidWith (juce::Colours::black.withAlpha (0.18f * section))
        .overlaidWith (at (colour (Role::lightFill), 0.98f * section))
        .overlaidWith (at (colour (Role::lightFill), 0.66f));
}

juce::Colour valueColour (bool light)
{
    return light ? at (colour (Role::lightTextPrimary), 0.92f) : at (colour (Role::textSecondary), 0.78f);
}

// Frames a section and writes its heading. The heading ends at most 18 px below the top, which is
// why callers start their content 19 or 22 px down.
void drawDockSection (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title)
{
    drawChromePanelFrame (g, { area.getX() + 0.5f, area.getY() + 0.5f, std::max (0.0f, area.getWidth() - 1.0f), std::max (0.0f, area.getHeight() - 1.0f) },
                          colour (Role::statusReady), false, 8.0f, 0.62f);

    juce::Rectangle<float> row (area.getX() + 10.0f, area.getY() + 4.0f, std::max (0.0f, area.getWidth() - 20.0f),
                                std::min (std::max (0.0f, area.getHeight() - 8.0f), 14.0f));
    const auto slot = row.removeFromLeft (std::min (row.getWidth(), 7.0f));
    drawChromeOuterGlow (g, juce::Rectangle<float> (3.5f, 3.5f).withCentre (slot.getCentre()), colour (Role::accentWarmBright), true);
    row.removeFromLeft (std::min (row.getWidth(), 4.0f));
    g.setFont (makeRajdhaniFont (10.5f, 1));
    g.setColour (holdingContrast (at (colour (Role::accentWarmBright), 0.76f), dockSectionGround(), textContrastRatio));
    g.drawText (title.toUpperCase(), row, juce::Justification::centredLeft, false);
}

// Draws one row with the key at the left and the value at the right. Both texts are matched to
// dockPlateGround, so the function is meant for rows inside an open dock's section.
void drawDockKeyValue (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& key, const juce::String& value, juce::Colour valueColourToUse)
{
    const auto light = isChromePaletteLight();
    // One pixel less at the top and bottom leaves 2 px between the plates of stacked rows.
    const juce::Rectangle<float> plate (area.getX(), area.getY() + 1.0f, area.getWidth(), std::max (0.0f, area.getHeight() - 2.0f));
    g.setColour (light ? at (colour (Role::lightFill), 0.66f) : juce::Colours::black.withAlpha (0.2f));
    g.fillRoundedRectangle (plate, 4.0f);
    g.setColour (light ? at (colour (Role::lightStroke), 0.22f) : juce::Colours::white.withAlpha (0.03f));
    g.drawRoundedRectangle (plate, 4.0f, 0.75f);

    // The key column is at most 70 px and never wider than its key needs, so a narrow plate
    // (EDIT STATE's halves) keeps room for its value.
    const auto keyFont = makeRajdhaniFont (9.5f, 1);
    // The 12 px cover the 5 px inset on each side of the key plus 2 px to spare: a 40 px key gets
    // a 52 px column and 42 px to be drawn in. Keys wider than 58 px meet the 70 px cap.
    const auto column = std::min ({ area.getWidth(), 70.0f, keyFont.getStringWidthFloat (key) + 12.0f });
    const auto ground = dockPlateGround();
    g.setFont (keyFont);
    g.setColour (holdingContrast (light ? at (colour (Role::lightTextMuted), 0.8f) : colour (Role::textMuted), ground, textContrastRatio));
    g.drawText (key, juce::Rectangle<float> (area.getX() + 5.0f, plate.getY(), std::max (0.0f, column - 10.0f), plate.getHeight()),
                juce::Justification::centredLeft, false);
    g.setFont (makeRajdhaniFont (11.0f, 1));
    g.setColour (holdingContrast (valueColourToUse, ground, textContrastRatio));
    g.drawText (value, juce::Rectangle<float> (area.getX() + column + 5.0f, plate.getY(), std::max (0.0f, area.getWidth() - column - 10.0f), plate.getHeight()),
                juce::Justification::centredRight, false);
}

// Draws a label of up to 28 px and a track filled from the left in proportion to the value, which
// is clamped to 0..1. In an 18 px high area the track is 9 px high.
void drawLevelMeter (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, float value, juce::Colour meterColour)
{
    const auto column = std::min (area.getWidth(), 28.0f);
    g.setFont (makeRajdhaniFont (9.0f, 1)); // the editor's smallest readable text
    // Meters and the hint sit in the analyzer's well, which is dark in every skin.
    g.setColour (isChromePaletteLight() ? juce::Colours::white.withAlpha (0.6f) : at (colour (Role::textMuted), 0.74f));
    g.drawText (label, area.withWidth (column), juce::Justification::centredLeft, false);

    const juce::Rectangle<float> track (area.getX() + column, area.getY() + 4.5f, std::max (0.0f, area.getWidth() - column),
                                        std::max (0.0f, area.getHeight() - 9.0f));
    g.setColour (juce::Colours::black.withAlpha (0.34f));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (at (meterColour, 0.48f));
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * juce::jlimit (0.0f, 1.0f, value)), 2.0f);
    g.setColour (at (meterColour, 0.25f));
    g.drawRoundedRectangle (track, 2.0f, 0.8f);
}

float level (float value) noexcept
{
    return std::isfinite (value) && value > 0.0f ? std::min (value, 1.0f) : 0.0f;
}
} // namespace

//==============================================================================
SampleAdvancedDock::SampleAdvancedDock (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& s)
    : processor (p), state (s)
{
    // paintTrace takes its time from this callable alone, so replacing it changes how the trace
    // moves. The unit is seconds.
    clockSeconds = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };
    addAndMakeVisible (collapseButton);
    collapseButton.addListener (this);
    collapseButton.setLookAndFeel (&lookAndFeel);
    collapseButton.setButtonText ({});
    // Synced before the colours below are copied into the button, because they are looked up in
    // the palette.
    syncChromePalette (*this);
    collapseButton.setColour (juce::TextButton::buttonColourId, colour (Role::panelFace));
    collapseButton.setColour (juce::TextButton::buttonOnColourId, at (colour (Role::accentWarmBright), 0.18f));
    // Transparent text colours go with the empty button text, so the button shows no words in
    // either toggle state.
    collapseButton.setColour (juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    collapseButton.setColour (juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
    collapseButton.setTooltip ("Open sampler advanced dock");
    // addAndMakeVisible has already shown the button, so a dock that starts out collapsed has to
    // hide it again.
    collapseButton.setVisible (! collapsed);
    // Reads the processor's sample slots and voices at once, so both must exist before the dock is
    // made.
    refreshSampleState();
}

SampleAdvancedDock::~SampleAdvancedDock()
{
    collapseButton.removeListener (this);
    // The button refers to the look-and-feel without owning it. Cutting the link here means the
    // order in which the two are destroyed does not matter.
    collapseButton.setLookAndFeel (nullptr);
}

// Switches between the rail and the open dock. The early return keeps an owner that passes the
// reported state back from starting a loop. The callback comes last, when the dock is already laid
// out in its new state, so the owner can change its bounds from there.
void SampleAdvancedDock::setCollapsed (bool shouldBeCollapsed)
{
    if (collapsed == shouldBeCollapsed)
        return;

    collapsed = shouldBeCollapsed;
    collapseButton.setButtonText ({});
    collapseButton.setVisible (! collapsed);
    collapseButton.setTooltip (collapsed ? "Open sampler advanced dock" : "Close advanced dock");
    // Called directly because a change of state alone does not alter the bounds, and the sections
    // would otherwise keep the layout of the other state.
    resized();
    repaint();

    if (onCollapsedChanged)
        onCollapsedChanged (collapsed);
}

// Fetches the slot's state and the asset, then repaints as little as it can: everything if the
// still picture was never painted or its key has changed, the analyzer alone if only the trace
// moves, and otherwise nothing. Called regularly, it is also what drives the animation.
void SampleAdvancedDock::refreshSampleState()
{
    sampleState = processor.getSampleSlots().getOscillatorSampleState (oscillator);
    // Oscillators count from 1 and the voices' source slots from 0, so oscillator 2 reads slot 1.
    // Other numbers are clamped to the nearer of the two.
    asset = processor.getVoices().getSampleSourceSlot (juce::jlimit (1, 2, oscillator) - 1).acquire();

    if (! stillPainted || stillKey().hash != paintedStillKey)
        repaint();
    else if (traceMoves())
        repaint (sections[signalAnalyzer]);
}

// While this is false refreshSampleState asks for no animation repaint, and the trace rests as it
// was last drawn.
bool SampleAdvancedDock::traceMoves() const
{
    return ! collapsed && hasTrace() && EditorActivity::ornamentsMayMove (*this);
}

// The asset is tested separately because the slot state alone can satisfy hasPlayableSample.
// paintTrace reads the asset's levels without a check of its own and relies on this one.
bool SampleAdvancedDock::hasTrace() const
{
    return asset != nullptr && hasPlayableSample();
}

// A click anywhere on the dock reports its oscillator first and then opens the dock if it is
// collapsed. On an open dock it only reports.
void SampleAdvancedDock::mouseDown (const juce::MouseEvent&)
{
    if (onFocusRequested)
        onFocusRequested (oscillator);

    if (collapsed)
        setCollapsed (false);
}

void SampleAdvancedDock::buttonClicked (juce::Button* button)
{
    if (button == &collapseButton)
        setCollapsed (! collapsed);
}

//==============================================================================
juce::int64 SampleAdvancedDock::effectiveLength() const
{
    // The slot's own length wins and the asset's is the fallback; 0 stands for unknown, which
    // hasPlayableSample and the texts test for.
    if (sampleState.lengthSamples > 0)
        return sampleState.lengthSamples;

    return asset != nullptr && asset->lengthSamples > 0 ? (juce::int64) asset->lengthSamples : 0;
}

double SampleAdvancedDock::effectiveSampleRate() const
{
    // A NaN rate fails the comparison as well, so it falls through to the asset's rate and in the
    // end to 0. Callers can divide by the result once they have found it above zero.
    if (sampleState.sampleRate > 0.0)
        return sampleState.sampleRate;

    return asset != nullptr && asset->sampleRate > 0.0 ? asset->sampleRate : 0.0;
}

// Loaded alone is not enough: length, rate and channel count must be known too, each from the slot
// or else from the asset. A loaded slot that reports no length still passes if its asset has 48000
// samples, a rate and a channel.
bool SampleAdvancedDock::hasPlayableSample() const
{
    const auto channels = sampleState.numChannels > 0 ? sampleState.numChannels : (asset != nullptr ? asset->numChannels : 0);
    return sampleState.state == (int) OscillatorSampleSlotState::loaded && effectiveLength() > 0 && effectiveSampleRate() > 0.0 && channels > 0;
}

// Maps the state number to its word, in the same order as infoValues' fallback texts and the cases
// of stateColour. A number outside the five gives an empty string.
juce::String SampleAdvancedDock::sampleStateName (int slot)
{
    static const char* const names[] { "Empty", "Loading", "Loaded", "Missing", "Error" };
    return juce::isPositiveAndBelow (slot, 5) ? juce::String (names[slot]) : juce::String();
}

juce::String SampleAdvancedDock::formatSeconds (double seconds)
{
    // Written as a negation so that NaN takes this branch along with zero and negative times.
    if (! (seconds > 0.0))
        return "0.000 s";

    // Three decimals below ten seconds and two from there on: 2.5 gives "2.500 s" and 12.5 gives
    // "12.50 s".
    return juce::String (seconds, seconds < 10.0 ? 3 : 2) + " s";
}

// Reads the current value in the parameter's own units, not normalised to 0..1. The suffix brings
// its leading underscore, so "_SAMPLE_GAIN" on oscillator 1 becomes "OSC1_SAMPLE_GAIN". The flag
// lets a caller tell a real value from the fallback.
float SampleAdvancedDock::parameterValue (const char* suffix, float fallback, bool& exists) const
{
    const auto* value = state.getRawParameterValue ("OSC" + juce::String (juce::jlimit (1, 2, oscillator)) + suffix);
    exists = value != nullptr;
    return value != nullptr ? value->load() : fallback;
}

// Returns the values in the order of paintInfo's keys. The two lists are joined by index, so a row
// has to be added to both at the same place.
juce::StringArray SampleAdvancedDock::infoValues() const
{
    // The name is looked for in four places: the slot's display name, the asset's, the file name
    // in the original path and last a text for the state. The FILE row is therefore never blank
    // just because no name is known.
    auto file = sampleState.displayName;

    if (file.isEmpty() && asset != nullptr)
        file = asset->displayName;

    if (file.isEmpty())
        file = sampleFileNameOf (sampleState.originalPath);

    if (file.isEmpty())
    {
        static const char* const fallbacks[] { "No sample", "Loading...", "Loaded sample", "Missing sample", "Sample error" };
        // An unknown state uses the first text, which keeps the index inside the array.
        file = fallbacks[juce::isPositiveAndBelow (sampleState.state, 5) ? sampleState.state : 0];
    }

    // Turns a missing or non-finite parameter into "--" before it reaches a format. The formats
    // clamp and round, and a NaN would pass the clamp and leave lround without a defined result.
    const auto number = [this] (const char* suffix, const std::function<juce::String (float)>& format) {
        bool exists = false;
        const auto value = parameterValue (suffix, 0.0f, exists);
        return exists && std::isfinite (value) ? format (value) : juce::String ("--");
    };

    const auto length = effectiveLength();
    const auto rate = effectiveSampleRate();
    const auto channels = sampleState.numChannels > 0 ? sampleState.numChannels : (asset != nullptr ? asset->numChannels : 0);
    const auto channelText = channels == 1 ? juce::String ("Mono")
                             : channels == 2 ? juce::String ("Stereo")
                             : channels > 2 ? juce::String (channels) + " ch"
                                            : juce::String ("--");

    // For 96000 stereo samples at 48000 Hz the last two texts are "96000 smp / 2.000 s" and "48.0
    // kHz / Stereo". A start random of 0.3 shows as "30%".
    return { file,
             sampleStateName (sampleState.state),
             number ("_SAMPLE_GAIN", [] (float v) { return juce::String (juce::jlimit (0.0f, 2.0f, v), 2) + "x"; }),
             number ("_SAMPLE_LOOP_XFADE_MS", [] (float v) { return juce::String (std::lround (juce::jlimit (0.0f, 200.0f, v))) + " ms"; }),
             number ("_SAMPLE_START_RANDOM", [] (float v) { return juce::String (std::lround (juce::jlimit (0.0f, 1.0f, v) * 100.0f)) + "%"; }),
             length > 0 && rate > 0.0 ? juce::String (length) + " smp / " + formatSeconds ((double) length / rate) : juce::String ("--"),
             (rate > 0.0 ? juce::String (rate / 1000.0, 1) + " kHz" : juce::String ("--")) + " / " + channelText };
}

// Gives the start, loop start, loop end and end as times, in the order of paintMarkers' rows,
// which pick them by index.
juce::StringArray SampleAdvancedDock::markerTimes() const
{
    bool exists = false;
    const auto start = juce::jlimit (0.0f, 1.0f, parameterValue ("_SAMPLE_START", 0.0f, exists));
    const auto end = juce::jlimit (0.0f, 1.0f, parameterValue ("_SAMPLE_END", 1.0f, exists));
    // Without loop parameters the loop markers fall back on the start and end just read, so the
    // loop spans the whole played range.
    const auto loopStart = parameterValue ("_SAMPLE_LOOP_START", start, exists);
    const auto loopEnd = parameterValue ("_SAMPLE_LOOP_END", end, exists);
    const auto valid = hasPlayableSample();
    const auto length = effectiveLength();
    const auto rate = effectiveSampleRate();

    juce::StringArray times;

    for (const auto position : { start, loopStart, loopEnd, end })
    {
        // Positions are fractions of the whole sample: 0.25 of 96000 samples at 48000 Hz is 24000
        // samples, or "0.500 s". The test on length and rate prevents a division by zero when no
        // sample is known.
        const auto seconds = length >= 1 && rate > 0.0 ? (double) juce::jlimit (0.0f, 1.0f, position) * (double) length / rate : 0.0;
        times.add (valid ? formatSeconds (seconds) : juce::String ("--"));
    }

    return times;
}

// About one point for every 3 px: 210 px gives 70 points, anything below 144 px gives 48 and 396
// px or more gives 132. The lower bound also keeps paintTrace's division by n - 1 away from zero.
int SampleAdvancedDock::tracePointCount (float innerWidth) noexcept
{
    return juce::jlimit (48, 132, (int) innerWidth / 3);
}

// Uses the state numbers of sampleStateName; empty and unknown states share the muted text colour.
juce::Colour SampleAdvancedDock::stateColour() const
{
    switch (sampleState.state)
    {
        case 1: return colour (Role::accentWarmBright);
        case 2: return colour (Role::statusReady);
        case 3: return colour (Role::statusWarning);
        case 4: return colour (Role::statusError);
        default: return mutedText();
    }
}

//==============================================================================
void SampleAdvancedDock::resized()
{
    // Emptied first so that a collapsed dock keeps no rectangles from when it was open.
    sections.fill ({});

    if (collapsed)
    {
        collapseButton.setBounds ({});
        return;
    }

    juce::Rectangle<int> content (8, 8, juce::jmax (0, getWidth() - 16), juce::jmax (0, getHeight() - 16));

    for (int i = 0; i < numSections - 1; ++i)
    {
        // removeFromTop hands out no more than is left, so in a short dock the lower sections
        // shrink to nothing and do not run past the bottom margin.
        sections[(size_t) i] = content.removeFromTop (sectionHeights[i]);
        content.removeFromTop (sectionGap);
    }

    // A dock 600 px high has 584 px inside its margins; the fixed sections and gaps use 500, which
    // leaves the analyzer 84.
    sections[signalAnalyzer] = content;

    auto& head = sections[header];
    const auto s = juce::jmin (head.getWidth(), 34);
    // Centres the 28 px button in a 34 px strip at the header's right end, 3 px from each side of
    // the strip. In the 46 px header it sits 9 px below the header's top.
    collapseButton.setBounds (8 + head.getWidth() - s + (s - 28) / 2, 8 + (head.getHeight() - 28) / 2, 28, 28);
    // The header gives up the strip only after the button has been placed, since the placement
    // uses its full width. The status pill, which is anchored to the header's right edge, then
    // ends clear of the button.
    head.removeFromRight (s);
}

void SampleAdvancedDock::paint (juce::Graphics& g)
{
    syncChromePalette (*this);
    const auto key = stillKey();
    // Remembered for refreshSampleState, which compares it with a fresh key to decide whether the
    // still picture is out of date.
    paintedStillKey = key.hash;
    stillPainted = true;

    still.draw (g, getWidth(), getHeight(), key, [this] (juce::Graphics& picture) {
        if (collapsed)
            paintRail (picture);
        else
            paintExpanded (picture);
    });

    // The trace depends on the clock, which the key leaves out, so it is drawn over the picture on
    // each paint. The analyzer's frame, grid and hint belong to the picture itself.
    if (! collapsed)
        paintSignalAnalyzer (g, sections[signalAnalyzer].toFloat(), true);
}

// Mixes in the values that the still picture shows. Something new that it shows must be added
// here, or refreshSampleState will not notice the change and the old text stays. The clock must
// stay out, because it would change the key on every frame; width and height are handed to the
// picture separately.
SampleChrome::PictureKey SampleAdvancedDock::stillKey() const
{
    SampleChrome::PictureKey key;
    key.mix ((juce::uint64) collapsed);
    key.mix ((juce::uint64) oscillator);
    key.mix ((juce::uint64) snapDisplay);
    key.mix ((juce::uint64) sampleState.state);
    key.mix ((juce::uint64) sampleState.statusRevision);
    key.mix ((juce::uint64) sampleState.displayName.hashCode64());
    key.mix ((juce::uint64) sampleState.originalPath.hashCode64());
    // The asset counts by identity, so a reload under the same name changes the key, as does an
    // asset that arrives after its slot state.
    key.mix ((juce::uint64) (juce::pointer_sized_uint) asset.get());

    for (const auto* suffix : { "_SAMPLE_START", "_SAMPLE_END", "_SAMPLE_LOOP_START", "_SAMPLE_LOOP_END", "_SAMPLE_GAIN",
                                "_SAMPLE_LOOP_XFADE_MS", "_SAMPLE_START_RANDOM" })
    {
        bool exists = false;
        // A missing parameter is mixed in as -1, which lies outside the ranges the dock shows and
        // so differs from a real 0.
        key.mix (parameterValue (suffix, -1.0f, exists));
    }

    return key;
}

// The collapsed dock: a glyph, the oscillator's letter and the title turned to read from bottom to
// top.
void SampleAdvancedDock::paintRail (juce::Graphics& g) const
{
    const auto light = isChromePaletteLight();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto w1 = std::max (0.0f, w - 2.0f), h1 = std::max (0.0f, h - 2.0f);
    drawChromePanelFrame (g, { 1.0f, 1.0f, w1, h1 }, colour (Role::accentWarmBright), true, 9.0f, 0.88f);
    // Centres the 22 px glyph in the top 48 px, above the letter's strip. On a rail 40 px wide it
    // runs from x = 9 to x = 31.
    drawUiGlyph (g, { (w1 - 22.0f) / 2.0f + 1.0f, (std::min (h1, 48.0f) - 22.0f) / 2.0f + 1.0f, 22.0f, 22.0f }, 15,
                 colour (Role::accentWarmBright), 0.78f, 0.0);

    g.setFont (makeRajdhaniFont (10.5f, 1));
    g.setColour (holdingContrast (at (colour (Role::accentWarmBright), 0.86f), dockGround(), textContrastRatio));
    g.drawText (oscillator == 2 ? "B" : "A", juce::Rectangle<float> (0.0f, 48.0f, w, 22.0f), juce::Justification::centred, false);

    // Puts the transform back once the title is drawn, so that later drawing is not turned with
    // it.
    juce::Graphics::ScopedSaveState saved (g);
    // The pivot is also the centre of the title's box. If the two points differed, the turned
    // title would move off the rail's middle.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, (float) (getWidth() / 2), (float) (getHeight() / 2)));
    g.setFont (makeRajdhaniFont (12.0f, 1));
    g.setColour (at (colour (light ? Role::lightTextPrimary : Role::textSecondary), 0.68f));
    // The title's box is turned with it: the rail's height is its width.
    g.drawText ("ADVANCED DOCK", juce::Rectangle<float> (h, w).withCentre ({ (float) (getWidth() / 2), (float) (getHeight() / 2) }),
                juce::Justification::centred, false);
}

// Draws everything in the open dock that stands still, the analyzer's frame and grid included. It
// runs inside the still picture, so nothing in it may depend on the time.
void SampleAdvancedDock::paintExpanded (juce::Graphics& g) const
{
    const auto light = isChromePaletteLight();
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawChromePanelFrame (g, { 1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f) }, colour (Role::accentWarmBright), true, 11.0f, 0.92f);

    // Header: LED, title, subtitle and the state pill.
    const auto head = sections[header].toFloat();
    const juce::Rectangle<float> hb (head.getX() + 1.0f, head.getY() + 1.0f, std::max (0.0f, head.getWidth() - 2.0f), std::max (0.0f, head.getHeight() - 2.0f));
    const auto innerHeight = std::max (0.0f, hb.getHeight() - 8.0f);
    juce::Rectangle<float> inner (hb.getX() + 8.0f, hb.getY() + 4.0f, std::max (0.0f, hb.getWidth() - 16.0f), innerHeight);
    inner.removeFromRight (std::min (inner.getWidth(), 42.0f));
    const auto led = inner.removeFromLeft (std::min (inner.getWidth(), 10.0f));
    inner.removeFromLeft (std::min (inner.getWidth(), 7.0f));
    drawChromeOuterGlow (g, juce::Rectangle<float> (6.0f, 6.0f).withCentre (led.getCentre()), colour (Role::accentWarmBright), true);

    // In the 46 px header 36 px remain for text: 20 for the title and 16 for the line below it.
    const auto titleHeight = std::min (innerHeight, 20.0f);
    g.setFont (makeRajdhaniFont (12.5f, 1));
    g.setColour (colour (light ? Role::lightTextPrimary : Role::textPrimary));
    g.drawFittedText ("ADVANCED DOCK", inner.withHeight (titleHeight).toNearestInt(), juce::Justification::centredLeft, 1, 0.9f);
    g.setFont (makeRajdhaniFont (10.5f, 1));
    g.setColour (holdingContrast (at (colour (Role::accentWarmBright), 0.84f), dockGround (0.92f), textContrastRatio));
    g.drawText (juce::String (oscillator == 2 ? "OSC B" : "OSC A") + " ACTIVE", inner.withTrimmedTop (titleHeight), juce::Justification::centredLeft, false);
    // Anchored to the header's lower right corner, 6 px from the side and 3 px from the bottom of
    // the inset box. It lights up for a playable sample, which asks more than the word Loaded.
    drawStatusPill (g, { hb.getRight() - 78.0f, hb.getBottom() - 18.0f, 72.0f, 15.0f }, sampleStateName (sampleState.state), stateColour(), hasPlayableSample());

    // VIEW STATUS: two fixed pills.
    {
        const auto r = sections[viewStatus].toFloat();
        drawDockSection (g, r, "VIEW STATUS");
        // In its 56 px section this row is 18 px high and starts just below the heading.
        auto row = juce::Rectangle<float> (r.getX() + 10.0f, r.getY() + 19.0f, std::max (0.0f, r.getWidth() - 20.0f),
                                           std::max (0.0f, std::max (0.0f, r.getHeight() - 36.0f) - 2.0f));
        drawStatusPill (g, row.removeFromLeft (std::min (row.getWidth(), 104.0f)), "WAVEFORM", colour (Role::statusReady), true);
        row.removeFromLeft (std::min (row.getWidth(), 6.0f));
        drawStatusPill (g, row.removeFromLeft (std::min (row.getWidth(), 84.0f)), "READOUT", colour (Role::accentWarmBright), true);
    }

    // NAV READOUT.
    {
        const auto r = sections[navReadout].toFloat();
        drawDockSection (g, r, "NAV READOUT");
        drawDockKeyValue (g, { r.getX() + 10.0f, r.getY() + 19.0f, std::max (0.0f, r.getWidth() - 20.0f), std::min (std::max (0.0f, r.getHeight() - 38.0f), 18.0f) },
                          "OVERVIEW RAIL", "RANGE", at (colour (Role::statusReady), 0.78f));
    }

    // EDIT STATE: SNAP ZERO and FOCUS.
    {
        const auto r = sections[editState].toFloat();
        drawDockSection (g, r, "EDIT STATE");
        // In a section 200 px wide the content is 180 px: the first plate takes 90 and the second
        // 74. The 16 px between those sums are the 8 px gap and 8 px left free at the right.
        const auto a = std::max (0.0f, r.getWidth() - 20.0f), half = std::floor (a / 2.0f);
        const auto rowHeight = std::max (0.0f, std::max (0.0f, r.getHeight() - 36.0f) - 2.0f);
        drawDockKeyValue (g, { r.getX() + 10.0f, r.getY() + 19.0f, half, rowHeight }, "SNAP ZERO", snapDisplay ? "ON" : "OFF",
                          snapDisplay ? at (colour (Role::statusReady), 0.84f) : mutedText());
        drawDockKeyValue (g, { r.getX() + 10.0f + half + 8.0f, r.getY() + 19.0f, std::max (0.0f, a - half - 16.0f), rowHeight }, "FOCUS",
                          oscillator == 2 ? "OSC B" : "OSC A", at (colour (Role::accentWarmBright), 0.86f));
    }

    paintMarkers (g, sections[markers].toFloat());
    paintInfo (g, sections[info].toFloat());
    paintSignalAnalyzer (g, sections[signalAnalyzer].toFloat(), false);
}

void SampleAdvancedDock::paintMarkers (juce::Graphics& g, juce::Rectangle<float> r) const
{
    const auto light = isChromePaletteLight();
    drawDockSection (g, r, "MARKERS");

    // The table keeps the section's bottom 4 px and shares what is under its heads among the
    // four rows (19 px each at most), so the End row always shows.
    auto table = juce::Rectangle<float> (r.getX() + 10.0f, r.getY() + 22.0f, std::max (0.0f, r.getWidth() - 20.0f), std::max (0.0f, r.getHeight() - 26.0f));
    // At the full section height of 108 px the table is 82 px high. The heads take 14, which
    // leaves 68 px, or 17 px for each marker row.
    auto heads = table.removeFromTop (std::min (table.getHeight(), 14.0f));
    g.setFont (makeRajdhaniFont (9.0f, 1));
    g.setColour (light ? at (colour (Role::lightTextMuted), 0.78f) : at (colour (Role::textMuted), 0.72f));
    // The 28 px of this head match the badge's 23 px plus the 5 px gap in the rows, and TIME's 70
    // px match their time column. A width changed here has to change there too.
    g.drawText ("ID", heads.removeFromLeft (std::min (heads.getWidth(), 28.0f)), juce::Justification::centredLeft, false);
    g.drawText ("TIME", heads.removeFromLeft (std::min (heads.getWidth(), 70.0f)), juce::Justification::centredLeft, false);
    g.drawText ("TYPE", heads, juce::Justification::centredLeft, false);

    const auto times = markerTimes();
    // Scales the opacity of the row texts; any value below 1 also switches off the contrast
    // correction, which would undo the dimming.
    const auto k = hasPlayableSample() ? 1.0f : 0.48f;
    const struct
    {
        const char* badge;
        const char* name;
        juce::Colour colour;
    } rows[] { { "S", "Start", colour (Role::accentWarmBright) },
               { "L", "Loop Start", colour (Role::statusReady) },
               { "R", "Loop End", colour (Role::accentCoolBright) },
               { "E", "End", colour (Role::markerEnd) } };

    const auto rowHeight = std::min (19.0f, std::floor (table.getHeight() / 4.0f));

    for (int i = 0; i < 4; ++i)
    {
        auto row = table.removeFromTop (std::min (rowHeight, table.getHeight()));
        const juce::Rectangle<float> plate (row.getX(), row.getY() + 1.0f, row.getWidth(), std::max (0.0f, row.getHeight() - 2.0f));
        g.setColour (light ? at (colour (Role::lightFill), 0.62f) : juce::Colours::black.withAlpha (0.18f));
        g.fillRoundedRectangle (plate, 3.0f);
        g.setColour (light ? at (colour (Role::lightStroke), 0.16f) : juce::Colours::white.withAlpha (0.025f));
        g.drawRoundedRectangle (plate, 3.0f, 0.65f);

        drawStatusPill (g, { row.getX(), row.getY() + 3.0f, std::min (row.getWidth(), 23.0f), std::max (0.0f, row.getHeight() - 6.0f) }, rows[i].badge,
                        light ? colour (Role::lightMarkerBadge) : rows[i].colour, true);
        row.removeFromLeft (std::min (row.getWidth(), 23.0f));
        row.removeFromLeft (std::min (row.getWidth(), 5.0f));
        const auto timeColumn = row.removeFromLeft (std::min (row.getWidth(), 70.0f));

        // Without a playable sample the rows dim to show the markers do nothing yet.
        const auto readable = [&] (juce::Colour c) { return k < 1.0f ? c : holdingContrast (c, dockPlateGround(), textContrastRatio); };
        g.setFont (makeRajdhaniFont (10.5f, 1));
        g.setColour (readable (light ? at (colour (Role::lightTextPrimary), 0.92f * k) : at (colour (Role::textSecondary), 0.78f * k)));
        g.drawText (times[i], timeColumn.withY (plate.getY()).withHeight (plate.getHeight()), juce::Justification::centredLeft, false);
        g.setColour (readable (light ? at (colour (Role::lightTextMuted), 0.76f * k) : at (colour (Role::textMuted), 0.7f * k)));
        g.drawText (rows[i].name, row.withY (plate.getY()).withHeight (plate.getHeight()), juce::Justification::centredLeft, false);
    }
}

// Lists the sample's facts, one key and value to a plate.
void SampleAdvancedDock::paintInfo (juce::Graphics& g, juce::Rectangle<float> r) const
{
    const auto light = isChromePaletteLight();
    drawDockSection (g, r, "INFO");

    // The section's 142 px leave 98 px here, exactly seven rows of 14. An eighth row would need a
    // taller section.
    auto rows = juce::Rectangle<float> (r.getX() + 10.0f, r.getY() + 22.0f, std::max (0.0f, r.getWidth() - 20.0f), std::max (0.0f, r.getHeight() - 44.0f));
    const auto values = infoValues();
    const auto v = valueColour (light);
    // A loaded sample's state is written like any other value; the remaining states take their own
    // colour so that they stand out.
    const auto s = sampleState.state == 2 ? v : at (stateColour(), light ? 0.92f : 0.84f);
    const char* const keys[] { "FILE", "STATE", "GAIN", "XFADE", "VARIANCE", "LENGTH", "FORMAT" };

    // If infoValues gave fewer texts than there are keys, the extra rows would stay blank, since a
    // StringArray returns an empty string for an index past its end.
    for (int i = 0; i < (int) std::size (keys); ++i)
        drawDockKeyValue (g, rows.removeFromTop (std::min (14.0f, rows.getHeight())), keys[i], values[i], i == 1 ? s : v);
}

// Runs in two passes with the same geometry, so the trace falls exactly on its grid. The still
// pass draws the frame, backdrop, grid and hint into the picture; the moving pass draws the trace
// alone.
void SampleAdvancedDock::paintSignalAnalyzer (juce::Graphics& g, juce::Rectangle<float> r, bool moving) const
{
    // Below 64 px not even the frame is drawn. With the fixed sections and margins, the dock has
    // to be at least 580 px high to show this section.
    if (r.getHeight() < 64.0f)
        return;

    const auto light = isChromePaletteLight();

    if (! moving)
        drawDockSection (g, r, "SIGNAL ANALYZER");

    const auto ph = std::max (0.0f, r.getHeight() - 46.0f), pw = std::max (0.0f, r.getWidth() - 20.0f);

    // A well this small holds no trace, so the section keeps only its frame. The moving pass stops
    // here as well.
    if (ph <= 18.0f || pw <= 32.0f)
        return;

    const auto valid = hasPlayableSample();
    // The drawing area lies 8 px inside the well at the sides and 7 px at the top and bottom. A
    // section 84 px high leaves a well of 38 px and 24 px to draw in.
    const auto ix = r.getX() + 18.0f, iy = r.getY() + 30.0f, iw = std::max (0.0f, pw - 16.0f), ih = std::max (0.0f, ph - 14.0f);
    const auto active = hasTrace();

    if (moving)
    {
        if (active)
            paintTrace (g, ix, iy, iw, ih);

        return;
    }

    drawSampleViewBackdrop (g, { r.getX() + 10.0f, r.getY() + 23.0f, pw, ph }, colour (Role::statusReady), valid, 5.0f);

    g.setColour (at (colour (Role::statusReady), active ? 0.045f : 0.022f));

    // Five lines divide the width into six parts. They are rounded to whole coordinates to stay
    // one pixel wide.
    if (ih > 0.0f)
        for (int i = 1; i <= 5; ++i)
            g.fillRect (std::round (ix + (float) i * iw / 6.0f), iy, 1.0f, ih);

    g.setColour (juce::Colours::white.withAlpha (active ? 0.03f : 0.018f));

    for (int i = 1; i <= 3; ++i)
        g.drawLine (ix, iy + (float) i * ih / 4.0f, ix + iw, iy + (float) i * ih / 4.0f, 1.0f);

    // The hint is part of the still picture. Loading a sample changes the key, and the picture is
    // then drawn again without it.
    if (! active)
    {
        g.setFont (makeRajdhaniFont (10.5f, 1));
        g.setColour (light ? juce::Colours::white.withAlpha (0.45f) : at (colour (Role::textMuted), 0.5f));
        g.drawFittedText ("LOAD SAMPLE FOR ENERGY TRACE", juce::Rectangle<float> (ix, iy, iw, ih).toNearestInt(), juce::Justification::centred, 1, 0.88f);
    }
}

// The curve is made up, not read from the sample's audio: three sine waves moved by the clock,
// with their size and density set by the asset's peak, RMS and the gain parameter. Call it only
// when hasTrace holds, because the asset is used unchecked.
void SampleAdvancedDock::paintTrace (juce::Graphics& g, float ix, float iy, float iw, float ih) const
{

    const auto peak = level (asset->peak), rms = level (asset->rms);
    bool exists = false;
    const auto gain = juce::jlimit (0.0f, 2.0f, parameterValue ("_SAMPLE_GAIN", 1.0f, exists));
    const auto mh = std::min (ih, 18.0f);
    // The meters take the bottom 18 px and a gap of up to 5 px separates them from the trace: 60
    // px of height leave 37 for the curve.
    const auto th = (ih - mh) - std::min (ih - mh, 5.0f);
    const auto cy = iy + th / 2.0f;
    // A peak of 0.8, an RMS of 0.2 and a gain of 1 give 0.272 + 0.36 + 0.08 = 0.712. The next line
    // turns that into about 0.35 of the trace's height.
    const auto energy = juce::jlimit (0.1f, 1.0f, 0.34f * peak + 1.8f * rms + 0.08f * gain);
    const auto amplitude = (0.24f * energy + 0.18f) * th;
    const auto t = clockSeconds != nullptr ? clockSeconds() : 0.0;
    const auto phase = (float) (0.72 * t);
    const auto n = tracePointCount (iw);
    // These are wave cycles across the width. A higher peak raises the first from 5.2 to as much
    // as 7.6, and a higher RMS the third from 11 to as much as 18.
    const auto f1 = 5.2f + 2.4f * peak, f3 = 11.0f + 7.0f * rms;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    juce::Path trace;

    for (int i = 0; i < n; ++i)
    {
        const auto m = (float) i / (float) (n - 1);
        // The three weights add up to 1 and the slow swell in the last factor peaks at 1, so the
        // curve stays within one amplitude of the centre. That is at most 0.42 of the height,
        // which keeps it inside its band.
        const auto y = cy
                       - (0.32f * std::sin (twoPi * (f1 * m - 0.52f * phase)) + 0.5f * std::sin (twoPi * (2.15f * m + 0.28f * phase))
                          + 0.18f * std::sin (twoPi * (f3 * m + phase)))
                             * amplitude * (0.58f + 0.42f * std::sin (twoPi * (0.12f * phase + m)));

        if (i == 0)
            trace.startNewSubPath (ix + iw * m, y);
        else
            trace.lineTo (ix + iw * m, y);
    }

    // The wide, faint stroke goes first so that the thin line drawn over it appears to glow.
    g.setColour (at (colour (Role::accentCoolBright), 0.1f));
    g.strokePath (trace, juce::PathStrokeType (4.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (at (colour (Role::statusReady), 0.72f));
    g.strokePath (trace, juce::PathStrokeType (1.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The whole turns are removed in double precision before narrowing to float, so the sweep
    // stays smooth at large clock values. It crosses the width in about 5.3 s; at 10 s it stands
    // at 0.9.
    const auto sweep = (float) (0.19 * t - std::floor (0.19 * t));
    const auto sx = ix + sweep * iw;
    g.setColour (at (colour (Role::accentWarmBright), 0.16f));
    g.drawLine (sx, iy, sx, iy + th, 1.0f);
    drawChromeOuterGlow (g, { sx - 2.25f, iy - 0.25f, 4.5f, 4.5f }, colour (Role::accentWarmBright), true);

    // An area 200 px wide gives two meters of 96 px with 8 px between them.
    const auto lw = 0.48f * iw, gap = std::min (iw - lw, 8.0f);
    const auto meterY = iy + ih - mh;
    // The meters show the asset's own levels; the gain parameter affects the curve above but not
    // these bars.
    drawLevelMeter (g, { ix, meterY, lw, mh }, "PK", peak, colour (Role::statusReady));
    drawLevelMeter (g, { ix + lw + gap, meterY, iw - lw - gap, mh }, "RMS", rms, colour (Role::accentWarmBright));
}
