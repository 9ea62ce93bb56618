#pragma once

#include <juce_graphics/juce_graphics.h>

class CopperWrenAudioProcessorEditor;

/** The FX rack's parts in the editor's current skin, at scale 1: the bay cards in their five
    states (normal, hovered, pressed, selected, dimmed) with count badges, and module cards
    collapsed, with the grip hovered, and expanded.
*/
juce::Image renderFxPartsSheet (CopperWrenAudioProcessorEditor& editor);

/** The editor's FX rack page as a view of the screenshot sheet: 0 an empty chain, 1 eight
    modules with the chain scrolled to its end, 2 a bay card dragged over the chain (the drop
    highlight), 3 the ORVANE EQ focused, 4 a Delay focused, 5 the EQ's zoom halfway, 6 the EQ
    focused with the chain scrolled down to its readouts and legend. Shows the page; the chain is
    the processor's own.
*/
void showFxRackView (CopperWrenAudioProcessorEditor& editor, int view);

/** Delay cards in the editor's current skin, at scale 1: compact free and compact synced with a
    flash, expanded free and expanded synced (its division box shown), each with eight taps.
*/
juce::Image renderDelayCardSheet (CopperWrenAudioProcessorEditor& editor);

/** Phaser (rack type 5) or Chorus (type 4) cards in the editor's current skin, at scale 1:
    compact and expanded in each of the display's three views (phase weaver, mandalas, classic
    mandala), fed a stereo signal.
*/
juce::Image renderModulationFxCardSheet (CopperWrenAudioProcessorEditor& editor, int moduleType);

/** EQ and Distortion cards in the editor's current skin, at scale 1: the EQ compact and focused
    with its bands moved, the Distortion compact, and focused in each of its seven algorithms
    (BitCrush and RateReduce with their extra rotaries).
*/
juce::Image renderEqDistortionCardSheet (CopperWrenAudioProcessorEditor& editor);

/** Reverb cards in the editor's current skin, at scale 1, each with a full history: compact
    (Legacy, and Prism bypassed) and focused in each of the four algorithms.
*/
juce::Image renderReverbCardSheet (CopperWrenAudioProcessorEditor& editor);

/** Fracture cards in the editor's current skin at the scale, tooltips on: compact and focused,
    their monitors settled on a free record, just locked to the host, holding a rejected
    capture, reversed and bypassed, one state a row.
*/
juce::Image renderFractureCardSheet (CopperWrenAudioProcessorEditor& editor, float scale);

/** Prism cards in the editor's current skin, at scale 1, each fed a record: compact at the
    defaults, at a narrow low band and bypassed, a compact card of 316 x 140, and focused live
    and bypassed.
*/
juce::Image renderPrismCardSheet (CopperWrenAudioProcessorEditor& editor);

/** Dynamics cards in the editor's current skin at the scale: focused (1100 x 420) and compact
    (400 x 260) in Clean, Glue, Up/Dn MB and Limit, each fed a loud record; with outlineHitZones
    the display outlines its seven areas and its handles' hit zones.
*/
juce::Image renderDynamicsCardSheet (CopperWrenAudioProcessorEditor& editor, float scale, bool outlineHitZones = false);

/** Dynamics cards focused and compact in their other states: Glue in two bands, Clean stale
    (no record for over 500 ms) and Up/Dn MB bypassed.
*/
juce::Image renderDynamicsStatusSheet (CopperWrenAudioProcessorEditor& editor, float scale);

/** The Dynamics card's segmented control in its dark and light looks: a mode row, hovered, with
    a disabled segment, and compact (the "MB" label), at scale 2.
*/
juce::Image renderZedazControlSheet();
