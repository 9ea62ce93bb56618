/*
 * Draws FX cards and controls into off-screen images in fixed, repeatable states, and puts the
 * live editor's rack into chosen views. A card sheet builds modules on a hidden host inside the
 * editor, writes their parameters, feeds the displays made-up signals or records, advances them by
 * calling their ticks directly, and paints the host into an image. The modules are destroyed while
 * the host still exists. Parameters are written to the editor's own processor and are not put
 * back, so each sheet sets the values it depends on for the slots it uses. showFxRackView returns
 * no image: it changes the editor's rack page itself.
 */
#include "FxSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/FXBayCard.h"
#include "Parameters/FxParameterIds.h"
#include "UI/FX/DelayVisualizer.h"
#include "UI/FX/EQResponseDisplay.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/FXVisualizerHost.h"
#include "UI/FX/RorizorozDelayPanel.h"
#include "UI/FX/RorizorozDistortionPanel.h"
#include "UI/FX/DynamicsVisualizer.h"
#include "UI/FX/RorizorozDynamicsPanel.h"
#include "UI/FX/ZedazSegmentedControl.h"
#include "UI/FX/RorizorozEQPanel.h"
#include "UI/FX/FractureVisualizer.h"
#include "UI/FX/RorizorozFracturePanel.h"
#include "UI/FX/RorizorozOrvaneEQPanel.h"
#include "UI/FX/RorizorozPhaserPanel.h"
#include "UI/FX/PrismSpectralVisualizer.h"
#include "UI/FX/RorizorozPrismPanel.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/FX/RorizorozReverbPanel.h"
#include "UI/FX/RorizorozRackTypes.h"
#include "UI/Foundation/MouseEvents.h"

#include "OrvaneEqSheet.h"

#include <cmath>

namespace
{
/** The host (a hidden child of the editor) and what it holds, painted over the rack's background. */
juce::Image paintHost (CopperWrenAudioProcessorEditor& editor, juce::Component& host, const SkinColourScheme& scheme, float scale = 1.0f)
{
    // The image is sized in scaled pixels while painting stays in the host's own units: at scale 2
    // a host 890 wide gives an image 1780 wide. The buffer starts cleared.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) host.getWidth() * scale), juce::roundToInt ((float) host.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // The host is a plain component that draws nothing itself, so the backdrop has to be filled in
    // before it is painted.
    g.fillAll (scheme.isLightScheme() ? scheme.fxRack.background
                                      : editor.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    // The host was added without being shown, so it stays hidden during set-up and becomes visible
    // only for this direct paint. It remains visible until the caller takes it out of the editor.
    host.setVisible (true);
    host.paintEntireComponent (g, false);
    return image;
}

/** A hidden host inside the editor for a sheet of module cards, taken out again at the end. */
class CardSheet
{
public:
    // The sheets unpack this with structured bindings, which go by position and not by name.
    // Reordering or inserting a member here silently changes what each sheet's processor, state,
    // scheme and host refer to.
    struct Parts
    {
        CopperWrenAudioProcessor& processor;
        juce::AudioProcessorValueTreeState& state;
        SkinColourScheme scheme;
        juce::Component host;
    };

    // Both casts are to references, so an editor whose processor is of another type throws instead
    // of giving null. The editor must also have an active skin, because its pointer is
    // dereferenced here.
    CardSheet (CopperWrenAudioProcessorEditor& e, int width, int height)
        : editor (e),
          held { dynamic_cast<CopperWrenAudioProcessor&> (e.processor),
                 dynamic_cast<CopperWrenAudioProcessor&> (e.processor).getValueTreeState(),
                 resolveSkinColourScheme (*e.getActiveSkin()),
                 {} }
    {
        // Being a child of the editor gives the host, and the cards on it, the editor's
        // look-and-feel. addChildComponent leaves it hidden.
        editor.addChildComponent (held.host);
        held.host.setBounds (0, 0, width, height);
    }

    // Sheets declare their modules after the CardSheet, so even on an early exit the modules go
    // first and the host last. JUCE ignores the removal if the host has already left the editor.
    ~CardSheet() { editor.removeChildComponent (&held.host); }

    Parts& parts() noexcept { return held; }

private:
    CopperWrenAudioProcessorEditor& editor;
    Parts held;
};
} // namespace

juce::Image renderFxPartsSheet (CopperWrenAudioProcessorEditor& editor)
{
    using namespace Rorizoroz;
    auto& processor = dynamic_cast<CopperWrenAudioProcessor&> (editor.processor);
    const auto* skin = editor.getActiveSkin();
    const auto scheme = resolveSkinColourScheme (*skin);

    // A host inside the editor, so that everything on it paints with the editor's look-and-feel.
    juce::Component host;
    // The host is declared before the cards and modules, so these locals are destroyed ahead of
    // the parent they sit on.
    editor.addChildComponent (host);
    host.setBounds (0, 0, 1020, 420);

    std::vector<std::unique_ptr<FXBayCard>> cards;
    // These names become the cards' tooltips; the loop index is what actually puts a card in its
    // state.
    const char* states[] { "normal", "hovered", "pressed", "selected", "dimmed" };

    for (int i = 0; i < 5; ++i)
    {
        // Takes every second entry of the type table: rows 0, 2, 4, 6 and 8.
        const auto& type = rackModuleTypes[(size_t) (i * 2)];
        auto& card = *cards.emplace_back (std::make_unique<FXBayCard> (type.number, type.name, type.subtitle,
                                                                       juce::Colour (type.accent)));
        card.rackColours = scheme.fxRack;
        card.lightSkin = scheme.isLightScheme();
        // Counts run 0, 1, 2, 3 and then 12, so the sheet has a card without instances and one
        // with a two-digit count.
        card.instanceCount = i == 4 ? 12 : i;
        card.setBounds (10, 10 + 72 * i, 172, 64);
        card.setTooltip (states[i]);
        host.addAndMakeVisible (card);
        const auto centre = orvane::test::centreOf (card);

        // The pressed card gets the enter event as well as the button press, the order a real
        // mouse would send them in. No release follows, so it is painted while still held down.
        if (i == 1 || i == 2)
            card.mouseEnter (orvane::test::mouseEvent (card, centre, {}, centre));
        if (i == 2)
            card.mouseDown (orvane::test::mouseEvent (card, centre, orvane::test::leftButton, centre));

        // The last two cards are both in focus mode. Card 3 is the focused type and shows as
        // selected; card 4 is not and shows as dimmed.
        card.focusMode = i >= 3;
        card.isFocusedType = i == 3;
    }

    auto& state = processor.getValueTreeState();
    // Takes the type first and the slot second, while the FXModuleComponent constructor wants the
    // slot first. The call with (4, 2) below makes type 4 in slot 2.
    const auto makeModule = [&] (int type, int slot, juce::Rectangle<int> bounds) {
        auto module = std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr, slot, type);
        module->setBounds (bounds);
        host.addAndMakeVisible (*module);
        return module;
    };

    auto collapsed = makeModule (0, 0, { 200, 10, 220, 320 });
    auto hovered = makeModule (2, 1, { 430, 10, 220, 320 });
    hovered->getPanel()->setHeaderGripHovered (true);
    auto expanded = makeModule (4, 2, { 660, 10, 350, 400 });
    expanded->getPanel()->setExpanded (true);
    // Switches the button's look to bypassed without notifying its listeners.
    expanded->getPanel()->getBypassButton().setToggleState (true, juce::dontSendNotification);
    const auto image = paintHost (editor, host, scheme);

    // The host is still alive with its children on it here; it only leaves the editor, which must
    // not keep a pointer to a local component.
    editor.removeChildComponent (&host);
    return image;
}

// Views: 1 fills the rack and scrolls to its right end, 2 holds a drag over the chain, 3 focuses
// the EQ, 4 the Delay, 5 stops halfway through the EQ's zoom, and 6 is the EQ scrolled to the
// bottom. Values below 1 leave the rack empty, and values above 6 act like 3.
void showFxRackView (CopperWrenAudioProcessorEditor& editor, int view)
{
    using namespace Rorizoroz;
    editor.showPage (CopperWrenAudioProcessorEditor::fxPage);
    auto& page = dynamic_cast<RD_Panel2&> (*editor.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();

    // Empties the chain from its end, reading the list afresh on each pass because every removal
    // changes it. This way a view does not depend on what an earlier one left behind.
    while (! page.getModules().isEmpty())
        page.removeModuleFromChain (page.getModules().getLast());

    if (view == 1)
    {
        // Position 99 lies beyond any place these eight modules can take, the highest being index
        // 7.
        for (const auto type : { 0, 11, 2, 3, 4, 5, 6, 9 })
            page.addModuleToChain (type, 99);

        page.getModules()[2]->getPanel()->getBypassButton().setToggleState (true, juce::dontSendNotification);
        // The layout must run before the scroll position is worked out, since the content width
        // has to include the new cards. Content width minus view width is the offset that shows
        // the right-hand end.
        page.layoutModules (true);
        auto& viewport = page.getChainViewport();
        viewport.setViewPosition (page.getChainContent().getWidth() - viewport.getViewWidth(), 0);
    }

    if (view == 2)
    {
        page.addModuleToChain (0, 0);
        page.addModuleToChain (3, 1);
        page.layoutModules (true);
        auto& card = *page.getBayCards()[2];
        const auto over = page.getChainViewport().getBounds().getCentre();
        // Calls the drop target's enter handler directly with what a dragged bay card would carry:
        // the prefixed description, the source card and a point in the middle of the chain. No
        // drop or exit follows, so the rack keeps its drag-over look.
        page.itemDragEnter ({ juce::var (juce::String (RorizorozPanel::moduleDragPrefix) + "Delay"), &card, over });
    }

    if (view >= 3)
    {
        // Focus: the ORVANE EQ zoomed in (its top, or scrolled down to its readouts and legend),
        // a Delay, or the EQ's picture halfway through its zoom. The EQ shows the sheets' bands
        // with band 3's dynamics at work over the analyzer's spectra.
        page.addModuleToChain (0, 0);
        auto* eq = page.addModuleToChain (orvaneEqModuleType, 1);
        auto* delay = page.addModuleToChain (2, 2);
        page.layoutModules (true);
        auto& eqPanel = dynamic_cast<RorizorozOrvaneEQPanel&> (*eq->getPanel());
        auto* processor = dynamic_cast<CopperWrenAudioProcessor*> (editor.getAudioProcessor());
        jassert (processor != nullptr);
        // The slot is asked of the module rather than assumed, so the values reach the parameters
        // this EQ uses.
        orvane::test::setSheetEqParameters (processor->getValueTreeState(), eq->getSlotIndex(), 0, -2.5f);
        eqPanel.setAnalyzerLink (orvane::test::makeSheetAnalyzerLink());
        eqPanel.isOnScreen = [] { return true; };
        // Bands count from 0 here, so 2 selects band 3, the one with its dynamics at work.
        eqPanel.selectBand (2);
        eqPanel.setAnalyzerEnabled (true);
        eqPanel.tick();
        page.focusModule (view == 4 ? delay : eq);

        if (view == 5)
        {
            // Without a transition picture there is nothing to freeze, and the view stays as
            // focusModule left it.
            if (auto* picture = page.getTransitionImage())
            {
                const auto from = picture->getBounds();
                // The destination has to be read before the animation is cancelled, because
                // afterwards the animator only knows the picture's present bounds. Passing false
                // to the cancel keeps the picture where it is instead of jumping to the end.
                const auto to = page.getAnimator().getComponentDestination (picture);
                page.getAnimator().cancelAnimation (picture, false);
                // Integer midpoint of start and end, applied to position and size alike: a width
                // going from 300 to 1000 is frozen at 650.
                const auto half = [] (int a, int b) { return (a + b) / 2; };
                picture->setBounds (half (from.getX(), to.getX()), half (from.getY(), to.getY()), half (from.getWidth(), to.getWidth()),
                                    half (from.getHeight(), to.getHeight()));
                picture->setAlpha (0.6f);
            }
        }
        else
        {
            // Finishes the zoom and moves anything still animating to its final place, so the view
            // does not depend on timing. This comes before the scrolling for view 6, which needs
            // the settled content height.
            page.finishFocusTransition();
            page.getAnimator().cancelAllAnimations (true);
        }

        if (view == 6)
        {
            auto& viewport = page.getChainViewport();
            // Keeps the horizontal position and moves down by content height minus view height,
            // which brings the last rows into sight.
            viewport.setViewPosition (viewport.getViewPositionX(), page.getChainContent().getHeight() - viewport.getViewHeight());
        }
    }

    // The ORVANE EQ cards' first feed (their timer does it on screen).
    for (auto* module : page.getModules())
        if (auto* eq = dynamic_cast<RorizorozOrvaneEQPanel*> (module->getPanel()))
            eq->tick();
}

juce::Image renderDelayCardSheet (CopperWrenAudioProcessorEditor& editor)
{
    using namespace Rorizoroz;
    CardSheet sheet (editor, 860, 870);
    auto& [processor, state, scheme, host] = sheet.parts();

    // Each card has a slot of its own, because sync is a parameter of the slot and two cards on
    // one slot could not differ in it.
    struct Card
    {
        int slot;
        bool expanded, synced;
        float pulse;
        juce::Rectangle<int> bounds;
    };
    const Card cards[] = {
        { 0, false, false, 0.0f, { 10, 10, 300, 200 } },
        { 1, false, true, 1.0f, { 10, 220, 300, 200 } },
        { 2, true, false, 0.0f, { 330, 10, 520, 420 } },
        { 3, true, true, 0.6f, { 330, 440, 520, 420 } },
    };

    std::vector<std::unique_ptr<FXModuleComponent>> modules;

    for (const auto& card : cards)
    {
        auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr,
                                                                                   card.slot, 2));
        auto& panel = dynamic_cast<RorizorozDelayPanel&> (*module.getPanel());
        // The panel is told it is off screen before the display's fields are filled in by hand
        // further down.
        panel.isOnScreen = [] { return false; };

        // The parameter takes a normalised value, so 1 is on and 0 is off. A missing parameter is
        // skipped.
        if (auto* sync = state.getParameter (makeRorizorozSlotParamId (card.slot, "Delay", "sync")))
            sync->setValueNotifyingHost (card.synced ? 1.0f : 0.0f);

        module.setBounds (card.bounds);
        panel.setExpanded (card.expanded);
        host.addAndMakeVisible (module);

        // Eight taps on a dotted pattern, spread across the stereo field and fading.
        auto& display = panel.getVisualizer();
        display.windowSeconds = 2.0;
        display.tempoSynced = card.synced;
        display.tempoBpm = 120.0;
        display.hueShift = 0.1f * (float) card.slot;
        display.taps.clear();

        // At 120 BPM a beat lasts 0.5 s, so the 0.1875 s step is a dotted sixteenth. The eighth
        // tap lands at 1.5 s, inside the 2 s window. Levels fall from 1.0 to 0.23, and the side
        // alternates between -0.6 and 0.6.
        for (int tap = 0; tap < 8; ++tap)
            display.taps.push_back ({ 0.1875 * (tap + 1), 1.0f - 0.11f * (float) tap, tap % 2 == 0 ? -0.6f : 0.6f });

        display.pulse = card.pulse;
    }

    const auto image = paintHost (editor, host, scheme);

    // The modules are destroyed before the host leaves the editor, so they go while their parent
    // is still in place.
    modules.clear();
    editor.removeChildComponent (&host);
    return image;
}

juce::Image renderModulationFxCardSheet (CopperWrenAudioProcessorEditor& editor, int moduleType)
{
    using namespace Rorizoroz;
    // Three rows of 310, one per display mode, with a compact card on the left and an expanded one
    // on the right. moduleType must be a type whose panel is a RorizorozModulationFxPanel; for any
    // other the reference cast below throws.
    CardSheet sheet (editor, 900, 940);
    auto& [processor, state, scheme, host] = sheet.parts();

    // A stereo sine pair a little out of phase, and working values to move the mandalas.
    juce::AudioBuffer<float> block (2, FxScopeFrame::length);

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        // One cycle takes 96 samples. The right channel leads by 0.9 radians and its level swings
        // between 0.4 and 1.0 of full over 384 samples, so the two channels never trace the same
        // line.
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / 96.0f;
        block.setSample (0, i, 0.6f * std::sin (angle));
        block.setSample (1, i, 0.6f * std::sin (angle + 0.9f) * (0.7f + 0.3f * std::cos (angle * 0.25f)));
    }

    std::vector<std::unique_ptr<FXModuleComponent>> modules;

    for (int view = 0; view < 3; ++view)
        for (const bool expanded : { false, true })
        {
            // Both cards of a row use the same slot, numbered like the view, and so read the same
            // parameters.
            auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr,
                                                                                       view, moduleType));
            auto& panel = dynamic_cast<RorizorozModulationFxPanel&> (*module.getPanel());
            panel.isOnScreen = [] { return false; };
            module.setBounds (expanded ? juce::Rectangle<int> (330, 10 + 310 * view, 560, 300)
                                       : juce::Rectangle<int> (10, 10 + 310 * view, 300, 200));

            panel.setExpanded (expanded);
            host.addAndMakeVisible (module);
            auto& display = panel.getVisualizerHost();
            display.setDisplayModeImmediately (view);

            // Pushes the same block and modulation values 24 times, so the display has a run of
            // input behind it when it is painted.
            for (int i = 0; i < 24; ++i)
            {
                display.pushAudioBlock (block);
                display.pushModulationState ({ 0.8f, 0.6f, 0.5f, 0.7f });
            }
        }

    auto image = paintHost (editor, host, scheme);
    modules.clear();
    return image;
}

juce::Image renderEqDistortionCardSheet (CopperWrenAudioProcessorEditor& editor)
{
    using namespace Rorizoroz;
    CardSheet sheet (editor, 1720, 1730);
    auto& [processor, state, scheme, host] = sheet.parts();

    // Takes values in the parameter's own units and lets the parameter convert them to 0..1, so
    // callers need not know its range. An id that does not exist is ignored.
    const auto setPlain = [&state = state] (int slot, const char* type, const char* suffix, float value) {
        if (auto* p = state.getParameter (makeRorizorozSlotParamId (slot, type, suffix)))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    };

    std::vector<std::unique_ptr<FXModuleComponent>> modules;
    // The returned panel belongs to the module stored in modules and is valid until that vector is
    // cleared. The module sits behind a pointer, so later cards do not move it.
    const auto addCard = [&] (int type, int slot, juce::Rectangle<int> bounds, bool expanded) -> RorizorozFXModuleBase& {
        auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr, slot, type));
        module.setBounds (bounds);
        module.getPanel()->setExpanded (expanded);
        host.addAndMakeVisible (module);
        return *module.getPanel();
    };

    // EQ: a low boost, a narrow mid cut and a high lift.
    for (const auto slot : { 0, 1 })
    {
        setPlain (slot, "EQ", "low_gain", 0.8f);
        setPlain (slot, "EQ", "mid_freq", 0.6f);
        setPlain (slot, "EQ", "mid_gain", 0.2f);
        setPlain (slot, "EQ", "mid_q", 4.0f);
        setPlain (slot, "EQ", "high_gain", 0.65f);
    }

    // The parameters are already set when the card is built, and one tick by hand stands in for
    // the display's timer.
    dynamic_cast<RorizorozEQPanel&> (addCard (1, 0, { 10, 10, 300, 200 }, false)).getResponseDisplay().tick();
    dynamic_cast<RorizorozEQPanel&> (addCard (1, 1, { 320, 10, 560, 400 }, true)).getResponseDisplay().tick();

    // Distortion: compact, then each algorithm focused with its own drive, tone and mix.
    const auto distortion = [&] (int slot, int algorithm, juce::Rectangle<int> bounds, bool expanded) {
        setPlain (slot, "Distortion", "algo", (float) algorithm);
        // Over algorithms 0 to 6 the drive rises from 0.2 to 0.8, the tone from 0 to 0.9, and the
        // mix falls from 1.0 to 0.52, which gives every focused card its own settings.
        setPlain (slot, "Distortion", "drive", 0.2f + 0.1f * (float) algorithm);
        setPlain (slot, "Distortion", "tone", 0.15f * (float) algorithm);
        setPlain (slot, "Distortion", "mix", 1.0f - 0.08f * (float) algorithm);
        auto& panel = dynamic_cast<RorizorozDistortionPanel&> (addCard (0, slot, bounds, expanded));
        // Only the last algorithm, 6, is shown bypassed.
        panel.getBypassButton().setToggleState (algorithm == 6, juce::dontSendNotification);
        panel.tick();
    };

    // The compact card uses slot 7, since the focused cards take slots 0 to 6. Sharing slots 0 and
    // 1 with the EQ cards does no harm, because the type is part of the parameter id.
    distortion (7, 0, { 890, 10, 300, 200 }, false);

    // Fills three columns row by row: algorithm 5 goes to x = 10 + 570 * 2 = 1150 and y = 430 +
    // 430 = 860, and algorithm 6 starts a third row at y = 1290.
    for (int algorithm = 0; algorithm < 7; ++algorithm)
        distortion (algorithm, algorithm, { 10 + 570 * (algorithm % 3), 430 + 430 * (algorithm / 3), 560, 420 }, true);

    auto image = paintHost (editor, host, scheme);
    modules.clear();
    return image;
}

juce::Image renderReverbCardSheet (CopperWrenAudioProcessorEditor& editor)
{
    using namespace Rorizoroz;
    CardSheet sheet (editor, 1460, 870);
    auto& [processor, state, scheme, host] = sheet.parts();
    std::vector<std::unique_ptr<FXModuleComponent>> modules;

    // A history of a decaying tail under a brighter input line, as a playing reverb draws it.
    const auto fill = [] (ReverbNebulaVisualizer& nebula) {
        // Frames go in from oldest to newest. The right-hand curve, the tail, gains 0.35 dB per
        // frame, so the first frame lies about 22 dB below the last, and the 3 * f term moves its
        // ripple along the columns. The left-hand curve is the brighter input line: it falls from
        // -8 to -30 dB where the newest tail falls from -12 to -42, before the ripples.
        for (int f = 0; f < 64; ++f)
        {
            ReverbNebulaVisualizer::NebulaFrame frame;
            frame.sampleRate = 48000.0;

            for (int i = 0; i < ReverbNebulaVisualizer::numColumns; ++i)
            {
                const auto t = (float) i / 127.0f;
                const auto wobble = 4.0f * std::sin (0.21f * (float) (i + 3 * f));
                frame.rightDb[(size_t) i] = -12.0f - 30.0f * t - 0.35f * (float) (63 - f) + wobble;
                frame.leftDb[(size_t) i] = -8.0f - 22.0f * t + 3.0f * std::sin (0.4f * (float) i + (float) f);
            }

            nebula.pushFrame (frame);
        }
    };

    const auto addCard = [&] (int slot, juce::Rectangle<int> bounds, bool expanded, int algorithm, bool bypassed) {
        // The algorithm is written before the module is built, so the card starts out on it.
        if (auto* p = state.getParameter (makeRorizorozSlotParamId (slot, "Reverb", "algorithm")))
            p->setValueNotifyingHost (p->convertTo0to1 ((float) algorithm));

        auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr, slot, 3));
        auto& panel = dynamic_cast<RorizorozReverbPanel&> (*module.getPanel());
        panel.isOnScreen = [] { return false; };
        module.setBounds (bounds);
        panel.setExpanded (expanded);
        panel.getBypassButton().setToggleState (bypassed, juce::dontSendNotification);
        // The toggle above notifies no listener, so the nebula is given its bypass state directly,
        // and before its history is filled.
        panel.getNebula().setBypassed (bypassed);
        fill (panel.getNebula());
        host.addAndMakeVisible (module);
    };

    addCard (0, { 10, 10, 300, 200 }, false, 0, false);
    addCard (1, { 10, 220, 300, 200 }, false, 2, true);

    // The four algorithms take slots 2 to 5 in two columns, after the compact cards' slots 0 and
    // 1. Algorithm 3 lands at x = 890, y = 440.
    for (int algorithm = 0; algorithm < 4; ++algorithm)
        addCard (2 + algorithm, { 320 + 570 * (algorithm % 2), 10 + 430 * (algorithm / 2), 560, 420 }, true,
                 algorithm, false);

    auto image = paintHost (editor, host, scheme);
    modules.clear();
    return image;
}

namespace
{
/** The monitor states of the Fracture sheet, in its rows. */
enum class FractureSheetState
{
    // The sheet casts its row number to this type, so the order here is the order of the rows. A
    // new state also needs numStates raised in renderFractureCardSheet.
    free,
    lockedToHost,
    held,
    reversed,
    bypassed
};

/** A record of a playing Fracture: a decaying captured slice and a step history with gates. */
FractureVisualState makeFractureSheetRecord (FractureSheetState kind)
{
    // Only held, reversed and lockedToHost change the record. The bypassed state gets the same one
    // as free and differs by the card's bypass button alone.
    FractureVisualState s;
    s.stutterActive = kind != FractureSheetState::held;
    s.reverseActive = kind == FractureSheetState::reversed;
    s.sync = kind == FractureSheetState::lockedToHost;
    // A locked record needs sync, a running transport and the host lock together, so the three
    // flags share one value.
    s.transportRunning = s.hostLocked = s.sync;
    s.lastRejected = kind == FractureSheetState::held;
    s.rateIndex = 12;
    s.gate = 0.62f;
    s.sliceMs = kind == FractureSheetState::reversed ? 180.0f : 85.0f;
    s.quality = kind == FractureSheetState::held ? 0.2f : 0.78f;
    s.repeatCount = 3;
    s.spread = 0.4f;
    s.mix = 0.7f;

    // Every third step, starting with step 1, has no stutter and so an intensity of 0; the others
    // start at 0.55 and grow with the index. Gates climb from 0.25 to 0.80 and start again every
    // 12 steps.
    for (int i = 0; i < FractureVisualState::numEvents; ++i)
    {
        auto& e = s.events[(size_t) i];
        e.stutter = i % 3 != 1;
        e.reverse = kind == FractureSheetState::reversed && i % 4 == 0;
        e.gate = 0.25f + 0.05f * (float) (i % 12);
        e.intensity = e.stutter ? 0.25f + 0.75f * (0.4f + 0.035f * (float) i) : 0.0f;
    }

    // A held record keeps the waveform it was constructed with, as no slice was accepted. The
    // others get 5.5 sine cycles under an envelope that falls from 0.9 to about 0.045.
    if (kind != FractureSheetState::held)
        for (int j = 0; j < FractureVisualState::waveformLength; ++j)
        {
            const auto t = (float) j / (float) (FractureVisualState::waveformLength - 1);
            s.waveform[(size_t) j] = std::exp (-3.0f * t) * std::sin (juce::MathConstants<float>::twoPi * 5.5f * t) * 0.9f;
        }

    return s;
}
} // namespace

juce::Image renderFractureCardSheet (CopperWrenAudioProcessorEditor& editor, float scale)
{
    using namespace Rorizoroz;
    constexpr int numStates = 5;
    CardSheet sheet (editor, 890, 10 + numStates * 370);
    auto& [processor, state, scheme, host] = sheet.parts();
    std::vector<std::unique_ptr<FXModuleComponent>> modules;
    // Set on the state tree before the cards are built and removed once the image is painted,
    // without an undo manager in either case.
    state.state.setProperty ("ui.fractureTooltipsEnabled", true, nullptr);

    const auto addCard = [&] (int slot, juce::Rectangle<int> bounds, bool expanded, FractureSheetState kind) {
        const auto record = makeFractureSheetRecord (kind);

        if (auto* sync = state.getParameter (makeRorizorozSlotParamId (slot, "Fracture", "sync")))
            sync->setValueNotifyingHost (record.sync ? 1.0f : 0.0f);

        // The card's rate reads the division the monitor shows.
        if (auto* rate = state.getParameter (makeRorizorozSlotParamId (slot, "Fracture", "rate")))
            rate->setValueNotifyingHost ((float) record.rateIndex / 15.0f);

        auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr, slot, 7));
        auto& panel = dynamic_cast<RorizorozFracturePanel&> (*module.getPanel());
        module.setBounds (bounds);
        panel.setExpanded (expanded);
        panel.getBypassButton().setToggleState (kind == FractureSheetState::bypassed, juce::dontSendNotification);
        // Reports itself on screen for exactly one tick by hand and off screen from then on, so
        // that the monitor's state below is driven only by this function.
        panel.isOnScreen = [] { return true; };
        panel.tick();
        panel.isOnScreen = [] { return false; };

        // Settled on the record; the lock state is caught ten ticks after the host locked, while
        // the capture chip still flashes.
        auto& monitor = panel.getMonitor();
        // For the locked state the monitor first settles on an unlocked copy of the record. The
        // later switch is then a real change from unlocked to locked, which is what sets off the
        // flash; starting on the locked record would show no change.
        auto first = record;

        if (kind == FractureSheetState::lockedToHost)
            first.sync = first.transportRunning = first.hostLocked = false;

        monitor.setVisualState (first);

        for (int tick = 0; tick < 90; ++tick)
            monitor.timerCallback();

        monitor.setVisualState (record);

        // Ten ticks stop the locked monitor while it is still reacting; the other states get 90
        // more and are painted at rest.
        for (int tick = 0; tick < (kind == FractureSheetState::lockedToHost ? 10 : 90); ++tick)
            monitor.timerCallback();

        host.addAndMakeVisible (module);
    };

    for (int row = 0; row < numStates; ++row)
    {
        const auto kind = (FractureSheetState) row;
        // Both cards of a row share the slot, so the second call writes the same sync and rate
        // values again.
        addCard (row, { 10, 10 + row * 370, 300, 200 }, false, kind);
        addCard (row, { 320, 10 + row * 370, 560, 360 }, true, kind);
    }

    auto image = paintHost (editor, host, scheme, scale);
    modules.clear();
    state.state.removeProperty ("ui.fractureTooltipsEnabled", nullptr);
    return image;
}

namespace
{
/** A Prism record for the sheet: a falling input spectrum with a few resonances, the output
    lifted and reshaped across the focus band.
*/
PrismVisualState prismSheetRecord (float focusHz, float spanOctaves, float warp, float bloom)
{
    PrismVisualState r;
    // The band's position and edges are used on the same 0..1 axis as u, the place of a bin in the
    // spectrum.
    const auto band = Rorizoroz::PrismSpectralVisualizer::bandOf (focusHz, spanOctaves);

    for (int i = 0; i < PrismVisualState::numBands; ++i)
    {
        const auto u = (float) i / (float) (PrismVisualState::numBands - 1);
        const auto input = 0.78f - 0.45f * u + 0.12f * std::sin ((float) i * 0.61f) + 0.07f * std::sin ((float) i * 1.7f);
        // A bell that is 1 at the focus and about 0.3 at half a band width from it, since
        // exp(-(0.5 * 2.2)^2) = exp(-1.21). The floor of 0.04 keeps a very narrow span from
        // dividing by almost nothing.
        const auto inBand = std::exp (-std::pow ((u - band.position) / juce::jmax (0.04f, band.hi - band.lo) * 2.2f, 2.0f));
        r.inputSpectrum[(size_t) i] = juce::jlimit (0.0f, 1.0f, input);
        // Far from the focus the output equals the input. At the focus, an input of 0.5 is cut to
        // 0.325 and then lifted by 0.25 to 0.42, which ends between about 0.58 and 0.75.
        r.outputSpectrum[(size_t) i] = juce::jlimit (0.0f, 1.0f, input * (1.0f - 0.35f * inBand) + 0.42f * inBand * (0.8f + 0.2f * std::sin ((float) i * 2.3f)));
    }

    r.focus = focusHz;
    r.span = spanOctaves;
    r.warp = warp;
    r.memory = 0.55f;
    r.diffuse = 0.35f;
    r.split = 0.7f;
    r.energyChange = bloom;
    return r;
}
} // namespace

juce::Image renderPrismCardSheet (CopperWrenAudioProcessorEditor& editor)
{
    using namespace Rorizoroz;
    CardSheet sheet (editor, 906, 790);
    auto& [processor, state, scheme, host] = sheet.parts();
    std::vector<std::unique_ptr<FXModuleComponent>> modules;

    const auto addCard = [&] (int slot, juce::Rectangle<int> bounds, bool expanded, bool bypassed, const PrismVisualState& record) {
        auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr, slot, 8));
        auto& panel = dynamic_cast<RorizorozPrismPanel&> (*module.getPanel());
        module.setBounds (bounds);
        panel.setExpanded (expanded);
        panel.getBypassButton().setToggleState (bypassed, juce::dontSendNotification);
        panel.isOnScreen = [] { return true; };
        // The panel's own tick comes first and the record goes in after it, so the record is the
        // last thing the display receives before it is advanced.
        panel.tick();
        panel.isOnScreen = [] { return false; };

        auto& display = panel.getVisualizer();
        display.isOnScreen = [] { return true; };
        display.setTelemetry (record);

        // Sixty ticks give the display time to settle on the record. Its isOnScreen is separate
        // from the panel's and is switched off again afterwards.
        for (int i = 0; i < 60; ++i)
            display.tick();

        display.isOnScreen = [] { return false; };
        host.addAndMakeVisible (module);
    };

    addCard (0, { 10, 10, 300, 200 }, false, false, prismSheetRecord (2600.0f, 2.0f, 0.1f, 0.3f));
    addCard (1, { 10, 220, 300, 200 }, false, false, prismSheetRecord (640.0f, 0.8f, -0.7f, 0.6f));
    // Uses the same record as slot 0, so that bypass is the only difference between the two cards.
    addCard (2, { 10, 430, 300, 200 }, false, true, prismSheetRecord (2600.0f, 2.0f, 0.1f, 0.3f));
    addCard (3, { 10, 640, 316, 140 }, false, false, prismSheetRecord (7200.0f, 3.5f, 0.5f, -0.4f));
    addCard (4, { 336, 10, 560, 360 }, true, false, prismSheetRecord (1800.0f, 2.4f, -0.45f, 0.4f));
    addCard (5, { 336, 380, 560, 360 }, true, true, prismSheetRecord (4200.0f, 1.2f, 0.8f, 0.2f));

    auto image = paintHost (editor, host, scheme);
    modules.clear();
    return image;
}


namespace
{
/** A loud block of the Dynamics: peaks above the threshold, a falling spectrum with a bump
    near 2 kHz, the output a few dB under the input, and the bands reducing.
*/
DynamicsVisualTelemetry makeLoudDynamicsRecord (bool multiband)
{
    // Gains are in dB, where negative means reduction. Every call returns the same values apart
    // from the multiband flag.
    DynamicsVisualTelemetry record;
    record.inputPeakDb = -6.0f;
    record.outputPeakDb = -9.0f;
    record.maxGainReductionDb = -4.5f;
    record.multiband = multiband;
    record.bandGainDb = { -3.0f, -7.5f, -1.5f };
    record.bandLevel = { 0.8f, 0.55f, 0.35f };

    for (int i = 0; i < DynamicsVisualTelemetry::numSpectrumBands; ++i)
    {
        const auto t = (float) i / (float) (DynamicsVisualTelemetry::numSpectrumBands - 1);
        // The level slopes from -14 to -54 dB with a 10 dB bump at t = 0.66 and a 3 dB ripple. The
        // output runs 3 dB lower, and 7 dB lower at the middle of the bump, as if the compressor
        // worked hardest there.
        const auto level = -14.0f - 40.0f * t + 10.0f * std::exp (-std::pow ((t - 0.66f) / 0.06f, 2.0f)) + 3.0f * std::sin (37.0f * t);
        record.inputSpectrumDb[(size_t) i] = level;
        record.outputSpectrumDb[(size_t) i] = level - 3.0f - 4.0f * std::exp (-std::pow ((t - 0.66f) / 0.08f, 2.0f));
    }

    return record;
}

/** One row per case: the card focused (1100 x 420) and compact (400 x 260) at its own slot. */
struct DynamicsCase
{
    // The modes used in this file are 0 Clean, 2 Glue, 3 Up/Dn MB and 4 Limit. The cases are
    // written as bare braces, so the member order matters.
    int mode;
    int bandMode;   // the parameter: 0 full band, 1 two bands, 2 three bands
    // A stale case has its last record dated two seconds back; a bypassed one only has its bypass
    // button switched on.
    bool stale, bypassed;
};

juce::Image renderDynamicsCases (CopperWrenAudioProcessorEditor& editor, float scale, bool outlineHitZones,
                                 std::initializer_list<DynamicsCase> cases)
{
    using namespace Rorizoroz;
    CardSheet sheet (editor, 1530, 10 + 430 * (int) cases.size());
    auto& [processor, state, scheme, host] = sheet.parts();
    std::vector<std::unique_ptr<FXModuleComponent>> modules;
    int slot = 0;

    for (const auto& c : cases)
    {
        // Captures the slot by value, so it has to be made anew inside the loop to follow the
        // case.
        const auto set = [&state = state, slot] (const char* key, float plain) {
            if (auto* p = state.getParameter (makeRorizorozSlotParamId (slot, "Dynamics", key)))
                p->setValueNotifyingHost (p->convertTo0to1 (plain));
        };
        // Every case sets both, so that no sheet inherits the band mode of the one before.
        set ("mode", (float) c.mode);
        set ("band_mode", (float) c.bandMode);

        // The focused and the compact card use the same slot and so show the same settings.
        for (const auto expanded : { true, false })
        {
            auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr, slot, 9));
            auto& panel = dynamic_cast<RorizorozDynamicsPanel&> (*module.getPanel());
            module.setBounds (expanded ? juce::Rectangle<int> (10, 10 + slot * 430, 1100, 420) : juce::Rectangle<int> (1120, 10 + slot * 430, 400, 260));
            panel.setExpanded (expanded);
            panel.getBypassButton().setToggleState (c.bypassed, juce::dontSendNotification);
            panel.isOnScreen = [] { return true; };
            panel.tick();

            // A few records, so that the meters settle near the levels.
            auto& v = panel.getVisualizer();

            // The multiband flag is read from the visualizer's own params, after the tick, and not
            // from the case.
            for (int i = 0; i < 8; ++i)
                panel.acceptTelemetry (makeLoudDynamicsRecord (v.params.multiband));

            // This has to follow the records, as it overwrites the time of the last one. Two
            // seconds is well past the 500 ms after which a record counts as stale.
            if (c.stale)
                v.lastTelemetryMs = juce::Time::getMillisecondCounter() - 2000u;

            v.showHitZones = outlineHitZones;
            panel.isOnScreen = [] { return false; };
            host.addAndMakeVisible (module);
        }

        ++slot;
    }

    auto image = paintHost (editor, host, scheme, scale);
    modules.clear();
    return image;
}
} // namespace

juce::Image renderDynamicsCardSheet (CopperWrenAudioProcessorEditor& editor, float scale, bool outlineHitZones)
{
    // Clean, Glue, Up/Dn MB with three bands, and Limit, all with fresh records and none bypassed.
    return renderDynamicsCases (editor, scale, outlineHitZones,
                                { { 0, 0, false, false }, { 2, 0, false, false }, { 3, 2, false, false }, { 4, 0, false, false } });
}

juce::Image renderDynamicsStatusSheet (CopperWrenAudioProcessorEditor& editor, float scale)
{
    // Glue in two bands, Clean stale (no record for over 500 ms), Up/Dn MB bypassed.
    return renderDynamicsCases (editor, scale, false, { { 2, 1, false, false }, { 0, 0, true, false }, { 3, 2, false, true } });
}

juce::Image renderZedazControlSheet()
{
    using Rorizoroz::ZedazSegmentedControl;
    // Needs no editor: the controls are painted without a parent. The drawing area is 660 x 150
    // units, which makes an image of 1320 x 300 pixels.
    constexpr float scale = 2.0f;
    juce::Image image (juce::Image::ARGB, (int) (660 * scale), (int) (150 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    // An item is its text and value, with an optional third field that disables it when false, as
    // for FULL.
    const std::vector<ZedazSegmentedControl::Item> modes { { "CLEAN", 0 }, { "PUNCH", 1 }, { "GLUE", 2 }, { "UP/DN MB", 3 }, { "LIMIT", 4 } };
    const std::vector<ZedazSegmentedControl::Item> bands { { "FULL", 0, false }, { "2-BAND", 1 }, { "3-BAND", 2 } };

    for (const auto light : { false, true })
    {
        const auto x = light ? 330 : 0;
        g.setColour (light ? juce::Colour (0xfff4efe7) : juce::Colour (0xff0b0d11));
        g.fillRect (x, 0, 330, 150);

        // Builds a new control for every strip, so no selection or hover carries over. A negative
        // hoverX means that no mouse event is sent.
        const auto draw = [&] (const std::vector<ZedazSegmentedControl::Item>& items, int selected, juce::Rectangle<int> area, bool compact, float hoverX) {
            ZedazSegmentedControl control;
            control.setBounds (area);
            control.setItems (items);
            control.setSelectedValue (selected);
            control.setCompact (compact);
            // Both halves pass the same six colours; only the light flag differs.
            control.setPalette (light, juce::Colour (0xffeae4da), juce::Colour (0xfff7f3ec), juce::Colour (0x5274685e), juce::Colour (0xff24211e),
                                juce::Colour (0xff615850), juce::Colour (0xffd21f45));

            if (hoverX >= 0.0f)
                control.mouseMove (orvane::test::mouseEvent (control, { hoverX, 8.0f }, {}, { hoverX, 8.0f }));

            juce::Graphics::ScopedSaveState save (g);
            // Painting a component directly does not apply its position, so the origin is moved to
            // the area first. The saved state puts it back for the next strip.
            g.setOrigin (area.getPosition());
            control.paintEntireComponent (g, false);
        };

        draw (modes, 2, { x + 10, 10, 310, 24 }, false, -1.0f);
        // Five segments across 310 are 62 wide if shared evenly, so x = 80 falls in the second
        // one.
        draw (modes, 4, { x + 10, 44, 310, 24 }, false, 80.0f); // PUNCH hovered, LIMIT selected
        draw (bands, 2, { x + 10, 78, 220, 24 }, false, 30.0f); // FULL disabled and hovered: no fill
        draw (modes, 3, { x + 10, 114, 200, 19 }, true, -1.0f); // compact: "MB"
    }

    return image;
}
