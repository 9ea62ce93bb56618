#pragma once

#include "PaintedTextProbe.h"
#include "Presets/PresetInfo.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"

#include <functional>
#include <memory>
#include <vector>

namespace orvane::test
{

/** One page or view of the screenshot sheet's list: its name (the pictures' and the reports'),
    what brings a fresh editor to it, and whether the macro panel stands open.
*/
struct ShotView
{
    const char* name;
    std::function<void (CopperWrenAudioProcessorEditor&)> show;
    bool macroPanelOpen = true;
};

/** The sheet's page and view list, in the sheet's order: every page, the filter page, the preset
    browser on each local source, the sample editor, the performance page, help mode, the macro
    bay, the header tooltip, the first-run cards and tours, the dialogs, the Genesis dock and the
    opened parameter strips. The views that set parameters set them on this processor, which
    should hold the browser library (addBrowserLibrary).
*/
std::vector<ShotView> makeShotViews (CopperWrenAudioProcessor& processor);

/** A fresh editor of the processor on the view, in the skin at the scale, as the sheet paints
    it: opened on the Synth page with the view's macro panel state, then brought to the view.
*/
std::unique_ptr<CopperWrenAudioProcessorEditor> openShotView (CopperWrenAudioProcessor& processor, const ShotView& view,
                                                              const juce::String& skinId, float scale = 1.0f);

/** A small user library for the browser views: presets with authors, tags, ratings and a
    favourite, written into the user folder and indexed before an editor opens.
*/
void addBrowserLibrary (CopperWrenAudioProcessor& processor);

/** Sets a parameter of the processor to an index (choices) or a plain value. */
void setPlainValue (CopperWrenAudioProcessor& processor, const char* id, float value);

/** The envelope page with every envelope in DAHDSR (kind 0), in MSEG as envelopes (1), or with
    the filter and modulation 2 envelopes as LFO step sequences, Classic and Sequencer (2).
*/
void showEnvelopes (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor, int kind);

enum class FirstRunCard
{
    welcome,
    synthTour,
    forgeTour
};

/** A first-run card as it stands once its fade-in has finished, on the step. */
void showOnboardingCard (CopperWrenAudioProcessorEditor& editor, FirstRunCard which, int step);

/** The browser open over the editor on the source with its second row selected, the fade
    finished; compact on a 600 px panel.
*/
void showPresetBrowser (CopperWrenAudioProcessorEditor& editor, bool compact, PresetSourceType source = PresetSourceType::User,
                        const juce::String& id = "User");

/** How a text of a view reads: well enough, too faintly, or it is not held to the ratio, as it
    stands in a disabled component, is dimmed on purpose to show that its control is inactive,
    does not show (clipped or covered) or stands under a card's or dialog's veil.
*/
enum class TextVerdict
{
    reads,
    fails,
    disabled,
    dimmedOnPurpose,
    hidden,
    covered,
    shadow
};

TextVerdict judgeText (const ShotView& view, const PaintedText& text);

/** What a TextVerdict is called in reports. */
const char* describeVerdict (TextVerdict verdict);

/** Every text the view paints in the skin at scale 1, measured on the pixels: the view is
    opened twice, painted with its texts and without them.
*/
std::vector<PaintedText> measureShotViewTexts (CopperWrenAudioProcessor& processor, const ShotView& view, const juce::String& skinId);

/** One line on a text for a report: the text, its painter, its size, its ratio and colours. */
juce::String describeText (const PaintedText& text);

} // namespace orvane::test
