#include "EditorShotViews.h"

#include "Presets/PresetSidecar.h"
#include "Presets/StagedPresetSave.h"
#include "Support/MessagePump.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Editor/GlobalPanel.h"
#include "UI/Editor/MasterMacroOverlay.h"
#include "UI/Envelopes/AdvancedEnvelopePanel.h"
#include "UI/Performance/PerformancePagePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::test
{
namespace
{
juce::Component* findHelpHotspot (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (dynamic_cast<orvane::help::FeatureHelpHotspot*> (child) != nullptr)
            return child;

        if (auto* nested = findHelpHotspot (*child))
            return nested;
    }

    return nullptr;
}

/** Help mode on, with the page's help open on a section and its fade-in finished. */
void showPageHelp (CopperWrenAudioProcessorEditor& editor, int page, const char* helpId, const char* section)
{
    editor.showPage (page);
    editor.setFeatureHelpVisible (true);

    if (auto* hotspot = findHelpHotspot (*editor.getPage (page)))
        editor.showFeatureHelp (helpId, *hotspot, section);

    if (auto* callout = editor.getFeatureHelpCallout())
        callout->advanceFade (callout->getFadeStartMs() + orvane::help::FeatureHelpCallout::fadeInMs);
}

/** Macro rings at 0, 0.5 and 1 and the fourth macro learning MIDI, with the rings settled. */
void showMacroProbe (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor)
{
    editor.showPage (0);
    const float values[] { 0.0f, 0.5f, 1.0f, 0.25f, 0.75f, 0.1f, 0.9f, 0.6f };

    for (int i = 0; i < MasterMacroOverlay::numMacros; ++i)
        processor.getValueTreeState().getParameter ("MACRO" + juce::String (i + 1))->setValueNotifyingHost (values[i]);

    auto& bay = *editor.getMacroOverlay();

    for (int i = 0; i < MasterMacroOverlay::numMacros; ++i)
        for (int step = 0; step < 80; ++step)
            bay.getOrb (i).tick (0.0);

    bay.getOrb (3).handleContextMenuResult (MidiLearnMenuId::Learn);
}

/** The third macro held mid-drag: its value readout beside the bay. The parameter's gesture
    is closed at once, since the editor goes before the drag could end.
*/
void showMacroDrag (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor)
{
    editor.showPage (0);
    auto& orb = editor.getMacroOverlay()->getOrb (2);
    const auto start = orb.getLocalBounds().toFloat().withHeight (orb.getFaceHeight()).getCentre();
    const auto now = juce::Time::getCurrentTime();
    const auto at = [&] (juce::Point<float> p, juce::ModifierKeys mods) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                                 0.0f, 0.0f, 0.0f, 0.0f, &orb, &orb, now, start, now, 1, p != start);
    };
    orb.mouseEnter (at (start, {}));
    orb.mouseDown (at (start, juce::ModifierKeys::leftButtonModifier));
    orb.mouseDrag (at (start.translated (0.0f, -60.0f), juce::ModifierKeys::leftButtonModifier));
    processor.getValueTreeState().getParameter ("MACRO3")->endChangeGesture();
}

} // namespace

/** Sets a parameter of the processor to an index (choices) or a plain value. */
void setPlainValue (CopperWrenAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** The envelope page with every envelope in DAHDSR (kind 0), in MSEG as envelopes (1), or with
    the filter and modulation 2 envelopes as LFO step sequences, Classic and Sequencer (2).
*/
void showEnvelopes (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor, int kind)
{
    const char* const prefixes[] { "AMP_", "FILTER_", "MOD1_", "MOD2_" };

    for (int e = 0; e < 4; ++e)
    {
        const juce::String prefix (prefixes[e]);
        setPlainValue (processor, (prefix + "MODE_SWITCH").toRawUTF8(), kind == 0 ? 0.0f : 1.0f);
        setPlainValue (processor, (prefix + "MSEG_PLAY_MODE").toRawUTF8(), kind == 2 && (e == 1 || e == 3) ? 1.0f : 0.0f);
    }

    editor.showPageByName ("WavetableTestPanel");
    auto& page = editor.getEnvelopePage()->getPage();

    for (int e = 0; e < 4; ++e)
    {
        auto& panel = page.getEditor (e);
        panel.selectEnvelope (false);
        panel.tick();
        panel.tick();

        if (kind == 2 && (e == 1 || e == 3))
        {
            panel.getDisplay().convertToStepSequencer (16);
            panel.getDisplay().setStepVisualStyle (e == 3 ? StepVisualStyle::Sequencer : StepVisualStyle::Classic);
            panel.getDisplay().hoveredSegmentIndex = 5;
            panel.shapesToggle.setToggleState (true, juce::dontSendNotification);
            panel.resized();
        }

        if (kind == 1 && e == 0)
            panel.getDisplay().selectedPoints.addRange ({ 0, 3 });
    }
}

namespace
{
/** The main menu button's tooltip, as the pointer resting on it shows it. */
void showTooltip (CopperWrenAudioProcessorEditor& editor)
{
    editor.showPage (0);
    auto& button = editor.getHeader()->mainMenuButton;
    auto* tips = editor.getTooltipWindow();
    jassert (tips != nullptr);   // a sheet's editor is always freshly touched

    if (tips != nullptr)
        tips->displayTip (button.getScreenBounds().getBottomLeft().translated (4, 4), button.getTooltip());
}

} // namespace

/** A first-run card as it stands once its fade-in has finished. */
void showOnboardingCard (CopperWrenAudioProcessorEditor& editor, FirstRunCard which, int step)
{
    auto& flow = editor.getOnboarding();
    flow.setOnScreenCheck ([] { return true; });
    editor.setVisible (true);   // as in a window: tours cover only pages that are on screen

    if (which == FirstRunCard::synthTour)
        flow.showSynthTour (true);
    else if (which == FirstRunCard::forgeTour)
        flow.showForgeTour (true);
    else
        flow.showWelcomeCard();

    if (auto* card = flow.getCard())
    {
        card->moveStep (step);

        for (int i = 0; i < 40; ++i)
            card->tick();
    }
}

namespace
{
/** The first visible slider with a value box under the component, depth first. */
juce::Slider* findSliderWithValueBox (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->getTextBoxPosition() != juce::Slider::NoTextBox)
            return slider;

        if (auto* nested = findSliderWithValueBox (*child))
            return nested;
    }

    return nullptr;
}

/** A page with one value box open for typing, its text selected. */
void showValueBeingEdited (CopperWrenAudioProcessorEditor& editor, int page)
{
    editor.showPage (page);

    if (auto* slider = findSliderWithValueBox (*editor.getPage (page)))
        slider->showTextBox();
}

} // namespace

/** A small user library for the browser views: presets with authors, tags, ratings and a
    favourite, written into the user folder and indexed before the editor opens.
*/
void addBrowserLibrary (CopperWrenAudioProcessor& processor)
{
    struct Row
    {
        const char* name;
        const char* author;
        const char* type;
        const char* genre;
        int rating;
        bool favourite;
    };
    const Row rows[] {
        { "Glass Choir", "Orvane Sound", "pad", "cinematic", 5, true },
        { "Neuro Reese Deluxe", "Night Lab", "bass", "neuro", 4, false },
        { "Tape Pluck", "Orvane Sound", "pluck", "lofi", 3, false },
        { "Broken Lead", "Someone", "lead", "dubstep", 2, false },
        { "Riser 8 Bars", "Orvane Sound", "riser", "techno", 0, true },
        { "Velvet Keys", "M. K.", "keys", "house", 4, false },
        { "Drone Field", "Field", "drone", "ambient", 3, false },
        { "Stab Attack", "Night Lab", "stab", "dnb", 1, false },
    };

    auto& manager = processor.getPresetManager();
    const auto state = processor.getValueTreeState().copyState();

    for (const auto& r : rows)
    {
        orvane::PresetInfo record;
        record.name = r.name;
        record.author = r.author;
        record.file = manager.getUserPresetFolder().getChildFile (juce::String (r.name) + ".orvpreset");
        record.tags.type.add (r.type);
        record.tags.genre.add (r.genre);
        record.rating = r.rating;
        record.favorite = r.favourite;
        record.description = "A " + juce::String (r.type) + " for the browser's picture.";
        record.modifiedUtc = juce::Time (2024, 3, 15, 12, 0, 0, 0, false).toMilliseconds();

        if (orvane::writePresetStateAtomically (record.file, state))
            orvane::writePresetSidecar (record);
    }

    auto& index = manager.getIndex();
    index.requestRescan (orvane::PresetSourceType::User, {});

    orvane::test::pumpMessagesUntil ([&index] { return ! index.hasScanThread(); });
}

/** The browser open over the editor with its second row selected, the fade finished; compact
    on a 600 px panel.
*/
void showPresetBrowser (CopperWrenAudioProcessorEditor& editor, bool compact, PresetSourceType source, const juce::String& id)
{
    auto& browser = *editor.getPresetBrowser();

    if (compact)
        browser.setAnchorBounds ({ 40, 40, editor.getWidth() - 80, 600 });

    browser.show();

    while (browser.isFading())
        browser.advanceFade();

    browser.getSourceTree().selectSource (source, id);
    orvane::test::pumpPendingMessages();
    browser.getPresetList().getListBox().selectRow (1);
}

std::vector<ShotView> makeShotViews (CopperWrenAudioProcessor& processor)
{
    std::vector<ShotView> views;
    const char* pageNames[] { "synth", "living-matrix", "arpeggiator", "fx", "global", "forge", "note-dna", "mutate", "envelopes" };

    for (int page = 0; page < CopperWrenAudioProcessorEditor::numPages; ++page)
        views.push_back ({ pageNames[page], [page, &processor] (auto& e) {
                              if (page == CopperWrenAudioProcessorEditor::envelopePage)
                                  showEnvelopes (e, processor, 0);
                              else
                                  e.showPage (page);
                          } });

    views.push_back ({ "filter", [] (auto& e) { e.showFilterPage(); } });
    views.push_back ({ "preset-browser", [] (auto& e) { showPresetBrowser (e, false); } });
    views.push_back ({ "preset-browser-compact", [] (auto& e) { showPresetBrowser (e, true); } });

    // The factory library and the other local sources, each with its second preset selected.
    using Source = orvane::PresetSourceType;
    views.push_back ({ "preset-browser-factory", [] (auto& e) { showPresetBrowser (e, false, Source::Factory, "FactoryCore"); } });
    views.push_back ({ "preset-browser-factory-compact", [] (auto& e) { showPresetBrowser (e, true, Source::Factory, "FactoryCore"); } });
    views.push_back ({ "preset-browser-favorites", [] (auto& e) { showPresetBrowser (e, false, Source::Favorites, {}); } });
    views.push_back ({ "preset-browser-recents", [] (auto& e) { showPresetBrowser (e, false, Source::Recents, {}); } });
    views.push_back ({ "sample-editor-osc2", [] (auto& e) { e.showSampleEditor (2); } });
    // Painted without a display the page shows its software card in place of the 3D view.
    views.push_back ({ "performance", [] (auto& e) { e.openPerformancePage(); } });
    views.push_back ({ "performance-suspended", [] (auto& e)
    {
        e.openPerformancePage();
        if (auto* page = dynamic_cast<orvane::performance::PerformancePagePanel*> (e.getPerformancePage()))
            page->suspendForOverlay();
    } });
    views.push_back ({ "synth-help", [] (auto& e) { showPageHelp (e, 0, "help.synth", "unison"); } });
    views.push_back ({ "global-help", [] (auto& e) { showPageHelp (e, 4, "help.global", ""); } });
    views.push_back ({ "macro-bay-probe", [&processor] (auto& e) { showMacroProbe (e, processor); } });
    views.push_back ({ "macro-value-drag", [&processor] (auto& e) { showMacroDrag (e, processor); } });
    views.push_back ({ "header-tooltip", [] (auto& e) { showTooltip (e); } });
    views.push_back ({ "welcome-card", [] (auto& e) { showOnboardingCard (e, FirstRunCard::welcome, 0); } });
    views.push_back ({ "synth-tour-last-step", [] (auto& e) { showOnboardingCard (e, FirstRunCard::synthTour, 3); } });
    views.push_back ({ "synth-macro-panel-closed", [] (auto& e) { e.showPage (0); }, false });
    views.push_back ({ "save-dialog", [] (auto& e) { e.getHeader()->buttonClicked (&e.getHeader()->saveButton); } });
    views.push_back ({ "delete-dialog-message", [] (auto& e) { e.getHeader()->buttonClicked (&e.getHeader()->deleteButton); } });
    views.push_back ({ "value-being-edited", [] (auto& e) { showValueBeingEdited (e, 1); } });
    views.push_back ({ "genesis-docked", [] (auto& e) { e.getGenesisDock().show(); } });
    views.push_back ({ "master-and-keyboard-live", [] (auto& e)
    {
        // The shield open over a loud left and a quieter right channel, a peak and the clip light.
        auto& master = *e.getMasterSection();
        master.toggleShield();
        master.setShieldPosition (0.0f);
        master.setMeterDisplay (-9.0f, -24.0f, -2.0f, -18.0f, true);

        // A chord held (one key pressed with an expression bar), two arpeggiated keys flashing,
        // the pitch strip bent up and the modulation wheel half way.
        auto& keys = *e.getOnScreenKeyboard();
        for (const auto note : { 48, 52, 55, 58 })
            keys.getKey (note - OrvaneKeyboard::lowestNote).heldLevel = 1.0f;
        keys.getKey (48 - OrvaneKeyboard::lowestNote).pressGlow = 1.0f;
        keys.getKey (48 - OrvaneKeyboard::lowestNote).expression = 0.6f;
        keys.getKey (64 - OrvaneKeyboard::lowestNote).flashGlow = 1.0f;
        keys.getKey (67 - OrvaneKeyboard::lowestNote).flashGlow = 0.6f;
        keys.getKey (70 - OrvaneKeyboard::lowestNote).flashGlow = 1.0f;
        keys.setStripValues (0.8f, 0.5f);
    } });

    views.push_back ({ "envelopes-mseg", [&processor] (auto& e) { showEnvelopes (e, processor, 1); } });
    views.push_back ({ "envelopes-lfo-steps", [&processor] (auto& e) { showEnvelopes (e, processor, 2); } });
    views.push_back ({ "fx-more-shown", [] (auto& e) {
                          e.showPage (CopperWrenAudioProcessorEditor::fxPage);
                          if (auto* page = dynamic_cast<RD_Panel2*> (e.getPage (CopperWrenAudioProcessorEditor::fxPage)))
                              page->getStandInStrip().setExpanded (true);
                      } });
    // The tours' introductions stand before their numbered steps, which carry the dots.
    views.push_back ({ "synth-tour-first-step", [] (auto& e) { showOnboardingCard (e, FirstRunCard::synthTour, 0); } });
    views.push_back ({ "synth-tour-second-step", [] (auto& e) { showOnboardingCard (e, FirstRunCard::synthTour, 1); } });
    views.push_back ({ "forge-tour-second-step", [] (auto& e) {
                          e.showPage (CopperWrenAudioProcessorEditor::forgePage);
                          showOnboardingCard (e, FirstRunCard::forgeTour, 1);
                      } });
    // The Forge tour's other steps, each with its picture of the page.
    for (const auto& [name, step] : { std::pair { "forge-tour-first-step", 0 }, { "forge-tour-third-step", 2 }, { "forge-tour-last-step", 3 } })
        views.push_back ({ name, [step = step] (auto& e) {
                              e.showPage (CopperWrenAudioProcessorEditor::forgePage);
                              showOnboardingCard (e, FirstRunCard::forgeTour, step);
                          } });
    views.push_back ({ "global-more-shown", [] (auto& e) {
                          e.showPage (CopperWrenAudioProcessorEditor::globalPage);
                          if (auto* page = dynamic_cast<GlobalPanel*> (e.getPage (CopperWrenAudioProcessorEditor::globalPage)))
                              page->getStandInStrip().setExpanded (true);
                      } });
    return views;
}

std::unique_ptr<CopperWrenAudioProcessorEditor> openShotView (CopperWrenAudioProcessor& processor, const ShotView& view,
                                                              const juce::String& skinId, float scale)
{
    // Every view starts from the Synth page, so the header shows what that view lights.
    processor.getValueTreeState().state.setProperty ("uiMacroOpen", view.macroPanelOpen, nullptr);
    processor.getValueTreeState().state.setProperty ("uiHeaderPage", 0, nullptr);
    std::unique_ptr<CopperWrenAudioProcessorEditor> editor (dynamic_cast<CopperWrenAudioProcessorEditor*> (processor.createEditor()));
    editor->applyTheme (skinId, 1, false);
    editor->setUiScale (scale);
    view.show (*editor);
    return editor;
}

namespace
{
/** Texts a control dims on purpose to show that it is inactive: by view (empty for every view),
    the text's painter and the text; with an alpha, only while the text's fill is fainter than
    that, so that the same text lit stays measured.
*/
struct DimmedOnPurpose
{
    const char* view;
    const char* painter;
    const char* text;
    int fillAlphaBelow = 256;
};

constexpr DimmedOnPurpose dimmedOnPurpose[] {
    // The Note DNA page draws CLEAR NOTE disabled, in its faint caption on the deep surface,
    // while the current note holds no lock: there is nothing to clear.
    { "note-dna", "NoteDnaPanel", "CLEAR NOTE" },
    // An envelope's LFO mark lights (full opacity) only while its play mode is LFO; at 0.4 it
    // says the envelope runs as an envelope.
    { "", "AdvancedEnvelopePanel > juce::Label", "LFO", 0x67 },
    // The segment-shapes toggle works only in LFO mode: outside it the panel disables it and
    // draws it at 0.4.
    { "", "AdvancedEnvelopePanel > juce::ToggleButton (Shapes)", "Shapes", 0x67 },
};
} // namespace

TextVerdict judgeText (const ShotView& view, const PaintedText& text)
{
    if (text.seen == PaintedText::Seen::hidden)
        return TextVerdict::hidden;

    if (text.seen == PaintedText::Seen::covered)
        return TextVerdict::covered;

    if (text.seen == PaintedText::Seen::shadow)
        return TextVerdict::shadow;

    if (text.disabled)
        return TextVerdict::disabled;

    for (const auto& dimmed : dimmedOnPurpose)
        if ((*dimmed.view == 0 || juce::String (dimmed.view) == view.name) && text.painter.contains (dimmed.painter)
            && (*dimmed.text == 0 || text.text == dimmed.text) && text.fill.getAlpha() < dimmed.fillAlphaBelow)
            return TextVerdict::dimmedOnPurpose;

    return text.ratio + 1.0e-9 >= text.requiredRatio() ? TextVerdict::reads : TextVerdict::fails;
}

const char* describeVerdict (TextVerdict verdict)
{
    switch (verdict)
    {
        case TextVerdict::reads: return "reads";
        case TextVerdict::fails: return "fails";
        case TextVerdict::disabled: return "in a disabled component";
        case TextVerdict::dimmedOnPurpose: return "dimmed on purpose";
        case TextVerdict::hidden: return "not shown";
        case TextVerdict::covered: return "under a veil";
        case TextVerdict::shadow: return "a shadow under its text";
    }

    return "";
}

std::vector<PaintedText> measureShotViewTexts (CopperWrenAudioProcessor& processor, const ShotView& view, const juce::String& skinId)
{
    PaintedTextProbe probe;
    probe.record (*openShotView (processor, view, skinId));
    return probe.measure (*openShotView (processor, view, skinId));
}

juce::String describeText (const PaintedText& text)
{
    return "\"" + text.text + "\" (" + text.painter + ", " + juce::String (text.heightPx, 1) + " px" + (text.bold ? " bold" : "") + " at "
           + text.bounds.toString() + "): " + juce::String (text.ratio, 2) + ":1, needs " + juce::String (text.requiredRatio(), 1)
           + ", fill #" + text.fill.toDisplayString (true) + " on #" + text.ground.toDisplayString (false) + ", seen "
           + juce::String (text.seenRatio, 2) + ":1, shown " + juce::String (text.shownShare, 2);
}

} // namespace orvane::test
