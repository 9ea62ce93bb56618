/*
 * Builds, lays out and tears down the synth page. The constructor creates the child panels and
 * knobs, ties them to parameters by id, and passes their callbacks on to the page's own
 * std::function members, which may stay empty. resized() splits the page into an upper and a lower
 * row, leaves the centre column and the filter strip to helpers, and places the help marks last
 * because two of them are read off children already laid out. The static id lists need no page.
 * The other methods use the children without null checks, so they need a fully built page.
 */
#include "SynthPanel.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/EditorPageMap.h"
#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
// Side of the square given to the four centre column knobs, in pixels. Their attached captions
// take the same width, so a smaller value also leaves less room for the caption text.
constexpr int mixerKnobSize = 34;

/** Centres a size on a point (halves rounded toward zero). */
juce::Rectangle<int> centredAt (int x, int y, int w, int h) { return { x - w / 2, y - h / 2, w, h }; }
} // namespace

// Gives 14 shared ids plus 15 for each oscillator, 44 in all. The list is kept by hand and not
// derived from the attachments made in the constructor, so a control that gains or loses a
// parameter needs a matching change here: unboundParameterIds() goes by this list alone.
juce::StringArray SynthPanel::boundParameterIds()
{
    juce::StringArray ids { "SYNC_MODE", "OSC_SYNC", "SYNC_AMOUNT", "DELTA_LEVEL", "MIX", "PAN", "DELTA_RATIO", "DELTA_AMOUNT",
                            "DELTA_FEEDBACK", "DELTA_WAVE", "FM_DEPTH_A_B", "FM_DEPTH_B_A", "FM_DEPTH_D_A", "FM_DEPTH_D_B" };

    for (int n : { 1, 2 })
    {
        const auto p = OscillatorPanel::ParameterIds::forOscillator (n);
        ids.addArray ({ p.engineType, p.forgeMode, p.wavetableTable, p.wavetablePosition, p.wave, p.semitone, p.fine, p.level,
                        p.unisonVoices, p.pulseWidth, p.unisonDetune, p.unisonSpread, p.unisonBlend });
        // These two ids are put together from the oscillator number, so n = 2 adds
        // "OSC2_UNISON_DRIFT" and "OSC2_UNISON_MODE".
        ids.addArray ({ "OSC" + juce::String (n) + "_UNISON_DRIFT", "OSC" + juce::String (n) + "_UNISON_MODE" });
    }

    return ids;
}

// Takes the ids of the editor's synth part and drops those in boundParameterIds(), keeping the
// order of the rest. The comparison is case-sensitive, so an id must be spelt the same in both
// lists to be dropped.
juce::StringArray SynthPanel::unboundParameterIds (const juce::AudioProcessorValueTreeState& state)
{
    const auto bound = boundParameterIds();
    juce::StringArray ids;

    for (const auto& id : parameterIdsOf (EditorPart::Synth, state))
        if (! bound.contains (id))
            ids.add (id);

    return ids;
}

SynthPanel::SynthPanel (ModulatableKnobContext& context, juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                        ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons)
    : PanelBase (state, sliders, comboBoxes, buttons), editor (context), processor (context.getSynthProcessor())
{
    // The frames are added first so that they lie behind every panel and control added later;
    // siblings added afterwards go in front.
    for (auto* frame : { &oscillatorsFrame, &mixerFrame, &filterFrame, &lfoFrame, &prismFrame })
        addAndMakeVisible (*frame);

    mixerFrame.setVisible (false);

    oscillator1 = std::make_unique<OscillatorPanel> (editor, state, sliders, comboBoxes, buttons, OscillatorPanel::ParameterIds::forOscillator (1));
    oscillator2 = std::make_unique<OscillatorPanel> (editor, state, sliders, comboBoxes, buttons, OscillatorPanel::ParameterIds::forOscillator (2));
    addAndMakeVisible (*oscillator1);
    addAndMakeVisible (*oscillator2);

    deltaCore = std::make_unique<DeltaCoreComponent> (editor, state, sliders);
    deltaRouting = std::make_unique<DeltaRoutingComponent> (editor, state, sliders);
    addAndMakeVisible (*deltaCore);
    addAndMakeVisible (*deltaRouting);

    // Both plain toggles share this one look-and-feel, which they refer to without owning it. The
    // destructor takes it off them again.
    hexLookAndFeel = std::make_unique<HexagonalToggleLookAndFeel>();
    legacySyncToggle.setLookAndFeel (hexLookAndFeel.get());
    legacySyncToggle.setTooltip ("Legacy sync compatibility state");
    // Added as a child but left hidden: the toggle still follows OSC_SYNC through its attachment,
    // while the user picks the mode in syncModeCombo.
    addChildComponent (legacySyncToggle);
    buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "OSC_SYNC", legacySyncToggle));
    setupPanelLabel (syncCaption, "SYNC");
    addChildComponent (syncCaption);

    // The box follows SYNC_MODE silently and only the user's choice writes it: the old on/off
    // sync follows that choice (without a gesture), never a restore or automation of the mode,
    // which would overwrite the restored OSC_SYNC while the editor is open.
    addAndMakeVisible (syncModeCombo);
    // Item ids start at 1 because a combo box uses id 0 for "nothing selected". The code works
    // with the index instead, which equals the SYNC_MODE value: "Off" is 0 and "Windowed" is 4.
    // Reordering the names would therefore change what each entry selects.
    syncModeCombo.addItemList ({ "Off", "Legacy", "Hard", "Soft", "Windowed" }, 1);
    syncModeCombo.setTooltip ("Select the sync algorithm. Off disables sync; any other mode engages sync automatically.");
    syncModeCombo.setNoteDnaBinding (&processor, &state, "SYNC_MODE");

    // Without a SYNC_MODE parameter the attachment stays null. The combo box then still drives
    // OSC_SYNC, which is why onChange checks the pointer.
    if (auto* mode = state.getParameter ("SYNC_MODE"))
    {
        // The callback receives the parameter's real value, not the 0 to 1 form, so 2.0 selects
        // index 2, "Hard".
        syncModeAttachment = std::make_unique<juce::ParameterAttachment> (
            *mode, [this] (float value) { syncModeCombo.setSelectedItemIndex (juce::roundToInt (value), juce::dontSendNotification); });
        // The attachment reports only later changes by itself, so this call makes the box show the
        // present mode from the start.
        syncModeAttachment->sendInitialUpdate();
    }

    syncModeCombo.onChange = [this] {
        if (syncModeAttachment != nullptr)
            syncModeAttachment->setValueAsCompleteGesture ((float) syncModeCombo.getSelectedItemIndex());

        if (auto* sync = parameterState.getParameter ("OSC_SYNC"))
        {
            // Index 0 ("Off") and -1 (nothing selected) both turn the old switch off, and 1 to 4
            // turn it on. convertTo0to1 is needed because getValue() and setValueNotifyingHost()
            // work on the normalised scale.
            const float target = sync->convertTo0to1 (syncModeCombo.getSelectedItemIndex() < 1 ? 0.0f : 1.0f);

            // Writes only on a real change: going from "Hard" to "Soft" leaves OSC_SYNC on and
            // sends the host nothing for it.
            if (std::abs (sync->getValue() - target) > 1.0e-6f)
                sync->setValueNotifyingHost (target);
        }
    };

    syncAmountKnob = addMixerKnob (128, "SYNC_AMOUNT", syncAmountCaption, "Amount", "Sync Frequency Amount");
    deltaLevelKnob = addMixerKnob (122, "DELTA_LEVEL", deltaLevelCaption, "Delta", "Delta Core Level");
    mixKnob = addMixerKnob (15, "MIX", mixCaption, "Mix", "Oscillator Mix (1 <> 2)");
    panKnob = addMixerKnob (18, "PAN", panCaption, "Pan", "Master Pan");
    syncCaption.attachToComponent (&legacySyncToggle, false);

    // An attached label sits above its knob and follows the knob's position, width and visibility.
    // That is why layoutCentreColumn() sets no bounds for these captions, and why the knobs must
    // exist before this loop runs.
    for (auto [caption, knob] : { std::pair { &syncAmountCaption, syncAmountKnob.get() }, { &deltaLevelCaption, deltaLevelKnob.get() }, { &mixCaption, mixKnob.get() }, { &panCaption, panKnob.get() } })
        caption->attachToComponent (knob, false);

    mixKnob->getProperties().set ("drawBipolar", true);

    filter1 = std::make_unique<FilterPanel> (processor, editor, state, sliders, comboBoxes, buttons, FilterPanel::ParameterIds::forSlot (1));
    filter2 = std::make_unique<FilterPanel> (processor, editor, state, sliders, comboBoxes, buttons, FilterPanel::ParameterIds::forSlot (2));

    for (auto* filter : { filter1.get(), filter2.get() })
    {
        addAndMakeVisible (*filter);
        // The page's callback is looked up at the moment of the double click, so the owner may set
        // or replace onOpenAdvancedFilter after construction, or leave it empty.
        filter->onDisplayDoubleClick = [this] {
            if (onOpenAdvancedFilter)
                onOpenAdvancedFilter();
        };
    }

    addAttachedComboBox (routingCombo, { "Ser", "Par" }, "FILTER_ROUTING");
    routingCombo.setTooltip ("Filter routing: Ser = Serial, Par = Parallel");
    routingCombo.setNoteDnaBinding (&processor, &state, "FILTER_ROUTING");

    // Set up here and not through addMixerKnob() because its caption is handled differently: it is
    // not attached to the knob, layoutFilterRow() places it, and setCaptionsVisible() can hide it
    // while the knob stays.
    balanceKnob = std::make_unique<ModulatableKnob> (editor, 14, -1, juce::String(), juce::String(), 0);
    balanceKnob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    balanceKnob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    balanceKnob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    balanceKnob->setTooltip ("Filter 1/2 Balance");
    balanceKnob->setModulationTarget ("FILTER_BALANCE", "Filter Balance");
    balanceKnob->getProperties().set ("drawBipolar", true);
    addAndMakeVisible (*balanceKnob);
    sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "FILTER_BALANCE", *balanceKnob));
    setupPanelLabel (balanceCaption, "Balance");
    addAndMakeVisible (balanceCaption);

    addAndMakeVisible (linkToggle);
    buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "FILTER_LINK", linkToggle));
    linkToggle.setNoteDnaBinding (&processor, &state, "FILTER_LINK");

    captionsToggle.setLookAndFeel (hexLookAndFeel.get());
    captionsToggle.setClickingTogglesState (true);
    // No parameter stands behind this toggle; its state comes from captionsVisible and lasts only
    // as long as the page. Setting it silently avoids running the click handler during
    // construction.
    captionsToggle.setToggleState (captionsVisible, juce::dontSendNotification);
    captionsToggle.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffff8c00).withAlpha (0.7f));
    captionsToggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff808080));
    captionsToggle.onClick = [this] {
        // The flag is stored here because setCaptionsVisible() only applies the value it is given;
        // areCaptionsVisible() reads the stored one.
        captionsVisible = captionsToggle.getToggleState();
        setCaptionsVisible (captionsVisible);
    };
    addAndMakeVisible (captionsToggle);

    // Each dual panel pairs one main envelope with one modulation envelope: 0 and 2 here, 1 and 3
    // in the second panel. The numbers passed to the constructor, the parameter ids and the shape
    // callbacks below must agree.
    envelopes1 = std::make_unique<AdvancedEnvelopePanel> (editor, state, sliders, comboBoxes, buttons, "Amp Env", "Mod Env 1", 0, 2, 1,
                                                          EnvelopeParameterIds::forEnvelope (0), EnvelopeParameterIds::forEnvelope (2));
    envelopes2 = std::make_unique<AdvancedEnvelopePanel> (editor, state, sliders, comboBoxes, buttons, "Filter Env", "Mod Env 2", 1, 3, 1,
                                                          EnvelopeParameterIds::forEnvelope (1), EnvelopeParameterIds::forEnvelope (3));
    // Sorts shape changes by envelope number: 0 goes to the amp callback and 2 to the first
    // modulation callback. Any other number, or an empty callback, is ignored.
    envelopes1->onMsegShapeChanged = [this] (int envelope, const juce::String& shape) {
        if (envelope == 0 && onAmpMsegShapeChanged)
            onAmpMsegShapeChanged (shape);
        else if (envelope == 2 && onMod1MsegShapeChanged)
            onMod1MsegShapeChanged (shape);
    };
    envelopes2->onMsegShapeChanged = [this] (int envelope, const juce::String& shape) {
        if (envelope == 1 && onFilterMsegShapeChanged)
            onFilterMsegShapeChanged (shape);
        else if (envelope == 3 && onMod2MsegShapeChanged)
            onMod2MsegShapeChanged (shape);
    };

    for (auto* envelopes : { envelopes1.get(), envelopes2.get() })
    {
        addAndMakeVisible (*envelopes);
        envelopes->onOpenFullEditor = [this] {
            if (onOpenEnvelopeTestPage)
                onOpenEnvelopeTestPage();
        };
    }

    lfoHub = std::make_unique<LfoHubPanel> (editor, state, sliders, comboBoxes, buttons, false);
    addAndMakeVisible (*lfoHub);
    for (int n : { 1, 2 })
    {
        // A reference to the member pointer, so the assignment below fills prism1 or prism2 itself
        // and not a local copy.
        auto& core = n == 1 ? prism1 : prism2;
        // The prefix makes up the core's ids: for n = 1, p + "WARP_AMOUNT" is "OSC1_WARP_AMOUNT".
        // The core's constructor is given no parameter ids, so the two bind calls supply them.
        const auto p = "OSC" + juce::String (n) + "_";
        core = std::make_unique<PrismCoreComponent> (processor, editor, n);
        core->bindWarpParameters (p + "WARP_AMOUNT", p + "WARP_MODE");
        core->bindMutateParameters (p + "MUTATE_AMOUNT", p + "MUTATE_MODE", p + "MUTATE_SMF_DENSITY", p + "MUTATE_SMF_DECAY",
                                    p + "MUTATE_SMF_GAIN");
        addAndMakeVisible (*core);
    }

    // The positions in this array matter: placeHotspots() finds each mark by its index, so a new
    // order here needs the same change there.
    hotspots[0] = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.synth", "engines");
    hotspots[1] = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.prism_core");
    hotspots[2] = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.filter_core");
    hotspots[3] = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.envelopes");

    // The marks start hidden and appear through setFeatureHelpVisible(). Being added last, they
    // start out in front of the panels they mark.
    for (auto& hotspot : hotspots)
        addChildComponent (*hotspot);

    // No panel keeps its picture between paints: what repaints inside one (a mandala's frame, a
    // playhead, a knob that moves) would renew the kept picture under it and then copy it again
    // over what lies under the panel, twice the work of painting that part straight.
    setCaptionsVisible (captionsVisible);
}

SynthPanel::~SynthPanel()
{
    // Both oscillator panels are shut down before either is destroyed, and both go while the rest
    // of the page still exists. Left to the members' own order they would outlive most of it,
    // since they are declared early. After this point resized() must not run, as it uses both
    // pointers.
    oscillator1->shutdown();
    oscillator2->shutdown();
    oscillator1.reset();
    oscillator2.reset();

    for (auto* toggle : { &captionsToggle, &legacySyncToggle })
        toggle->setLookAndFeel (nullptr);
}

// Makes one centre column knob, adds it to the page and binds it to its parameter. The caller
// receives ownership and must keep the knob, because the page's child list and the attachment only
// refer to it. The caption gets its text and style here but is attached to the knob later, by the
// constructor.
std::unique_ptr<ModulatableKnob> SynthPanel::addMixerKnob (int destination, const juce::String& parameterId, juce::Label& caption,
                                                           const juce::String& captionText, const juce::String& tooltip)
{
    auto knob = std::make_unique<ModulatableKnob> (editor, destination, -1, juce::String(), juce::String(), 0);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setTooltip (tooltip);
    // The caption text doubles as the modulation target's name, except that "Mix" becomes "Osc
    // Mix". Rewording a caption therefore renames the target too.
    knob->setModulationTarget (parameterId, captionText == "Mix" ? juce::String ("Osc Mix") : captionText);
    addAndMakeVisible (*knob);
    knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);

    setupPanelLabel (caption, captionText);
    // The size is chosen by comparing the caption text, so a reworded "Delta" or "Amount" would
    // fall back to the larger font and keep its border.
    const bool small = captionText == "Delta" || captionText == "Amount";
    caption.setFont (EmbeddedFonts::makeFont ("Rajdhani", small ? 9.0f : 10.0f, juce::Font::plain));

    // These captions get only the knob's 34 pixels of width, so dropping the border leaves all of
    // it to the text.
    if (small)
        caption.setBorderSize ({});

    caption.setJustificationType (juce::Justification::centred);
    // Lets clicks on the caption pass through to whatever lies beneath it.
    caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (caption);
    sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterState, parameterId, *knob));
    return knob;
}

//==============================================================================
void SynthPanel::setFeatureHelpVisible (bool visible)
{
    featureHelpVisible = visible;

    for (auto& hotspot : hotspots)
        hotspot->show (visible);

    // The LFO hub is told separately because the page's own four marks do not cover it.
    lfoHub->setFeatureHelpVisible (visible);
}

// Affects the captions of both filter panels and the balance knob; the centre column's captions
// stay as they are. It uses both filter panels, so the constructor calls it only after creating
// them.
void SynthPanel::setCaptionsVisible (bool visible)
{
    filter1->setCaptionsVisible (visible);
    filter2->setCaptionsVisible (visible);
    balanceCaption.setVisible (visible);
}

void SynthPanel::applySkin (const SkinDescriptor& skin)
{
    oscillator1->applySkin (skin);
    oscillator2->applySkin (skin);
    envelopes1->applySkin (skin);
    envelopes2->applySkin (skin);
    prism1->applySkin (skin.palette, skin);
    prism2->applySkin (skin.palette, skin);
    lfoHub->applySkin (skin);
}

// Passes the state to both oscillator panels and stops or restarts the Prism cores' timers.
// Repeating a call with the same value does no harm to the timers: stopping a stopped one does
// nothing, and starting a running one only restarts its interval.
void SynthPanel::setSuspended (bool suspended)
{
    oscillator1->setSuspended (suspended);
    oscillator2->setSuspended (suspended);

    // The cores catch up with the processor on their first tick back.
    for (auto* core : { prism1.get(), prism2.get() })
        if (suspended)
            core->stopTimer();
        else
            core->startTimer (PrismCoreComponent::tickIntervalMs);
}

//==============================================================================
void SynthPanel::resized()
{
    // Only the size of this reduced area is used below, so its 5 pixel offset is added by hand in
    // the coordinates. A page of 1210 x 810 gives W = 1200, H = 800, T = 480, B = 320 and L = 720.
    const auto work = getLocalBounds().reduced (5);
    const int W = work.getWidth(), H = work.getHeight();
    const int T = juce::jmin (H, (int) (H * 0.6)), B = H - T, L = juce::jmin (W, (int) (W * 0.6));

    oscillatorsFrame.setBounds (10, 10, juce::jmax (0, L - 10), juce::jmax (0, T - 10));
    mixerFrame.setBounds (0, 0, 0, 0);
    // With W = 1200 and L = 720 the filter frame starts at 730 and is 475 wide, ending at 1205,
    // the work area's right edge. The jmin keeps the width from going negative on a narrow page.
    const int fx = juce::jmin (W + 5, L + 10);
    filterFrame.setBounds (fx, 10, W + 5 - fx, juce::jmax (0, T - 10));

    // The oscillator row.
    const auto g = oscillatorsFrame.getBounds();
    // C is the centre column and R what the two oscillator panels share, after two gaps of 2
    // pixels. A 710 wide frame gives C = 140 and R = 566, so 283 for each panel.
    const int C = centreWidthFor (g.getWidth()), R = juce::jmax (0, juce::jmax (0, g.getWidth() - 4) - C);
    int x = g.getX(), remaining = g.getWidth();
    // Hands out width from left to right and never more than is left, so on a very narrow frame
    // the later parts shrink to zero instead of running past the edge.
    auto take = [&remaining] (int wanted) {
        const int w = juce::jmin (remaining, wanted);
        remaining -= w;
        return w;
    };
    const int w1 = take (R / 2);
    oscillator1->setBounds (x, g.getY(), w1, g.getHeight());
    x += w1 + take (2);
    const int cw = take (C);
    const int cx = x;
    x += cw + take (2);
    // R - R / 2 gives the odd pixel to the second panel: R = 567 splits into 283 and 284.
    oscillator2->setBounds (x, g.getY(), take (R - R / 2), g.getHeight());
    layoutCentreColumn (g, cx, cw);

    layoutFilterRow (filterFrame.getBounds());

    // The bottom row: envelopes, the Prism cores, the LFO hub.
    const int y0 = T + 10 + juce::jmin (B, 5), hb = juce::jmax (0, B - juce::jmin (B, 5) - 10);
    const int N = juce::jmin (W, 280);
    // Chosen so that the Prism frame ends level with the oscillators frame: at W = 1200, N is 280
    // and P is 440, so it spans 290 to 720. F takes the remaining 480, and the LFO frame starts at
    // 730 like the filter frame.
    const int P = juce::jmin (W - N, juce::jmax (0, juce::roundToInt (W * 0.6) - 280));
    const int F = W - N - P;
    prismFrame.setBounds (N + 10, y0, juce::jmax (0, P - 10), hb);
    auto prismArea = prismFrame.getBounds().reduced (6);
    // removeFromLeft also shrinks prismArea, so the first core must be placed before the second
    // takes the rest, including any odd pixel.
    prism1->setBounds (prismArea.removeFromLeft (prismArea.getWidth() / 2));
    prism2->setBounds (prismArea);
    lfoFrame.setBounds (N + 5 + P + juce::jmin (F, 5), y0, F - juce::jmin (F, 5), hb);
    lfoHub->setBounds (lfoFrame.getBounds().reduced (6));
    // Two stacked halves: with hb = 305 the first panel is 150 high and the second 151.
    envelopes1->setBounds (10, y0 + 1, juce::jmax (0, N - 10), juce::jmax (0, hb / 2 - 2));
    envelopes2->setBounds (10, y0 + 1 + hb / 2, juce::jmax (0, N - 10), juce::jmax (0, hb - hb / 2 - 2));

    placeHotspots();
}

void SynthPanel::layoutCentreColumn (juce::Rectangle<int> frame, int x, int width)
{
    // True from a frame width of 505, where the column is 51 wide. At 504 it is 50 and its
    // controls are hidden, though resized() still reserves the space.
    const bool shown = centreWidthFor (frame.getWidth()) > 50;

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             deltaCore.get(), deltaRouting.get(), &syncModeCombo, syncAmountKnob.get(), deltaLevelKnob.get(), mixKnob.get(), panKnob.get(),
             &syncAmountCaption, &deltaLevelCaption, &mixCaption, &panCaption })
        c->setVisible (shown);

    // Hidden in both cases, whatever the column's width.
    legacySyncToggle.setVisible (false);
    syncCaption.setVisible (false);

    if (! shown)
        return;

    const int S = frame.getHeight() >= 400 ? 140 : 120;
    const int left = x + width / 2 - S / 2;
    deltaCore->setBounds (left, frame.getY() + 44, S, S);
    const int routingTop = frame.getY() + frame.getHeight() - S - 8;
    deltaRouting->setBounds (left, routingTop, S, S);

    const int ax = x + width / 2;
    // The middle between the core's bottom and the routing strip's top. For a frame at y = 10 and
    // 470 high these are 194 and 332, so ay is 263, with one knob pair centred on 243 and the
    // other on 299. If the frame is so short that the two overlap, jmin makes ay equal routingTop.
    const int u = juce::jmin (frame.getY() + 44 + S, routingTop);
    const int ay = u + (routingTop - u) / 2;
    syncModeCombo.setBounds (centredAt (ax, ay - 168, 68, 18));
    syncAmountKnob->setBounds (centredAt (ax - 30, ay - 20, mixerKnobSize, mixerKnobSize));
    deltaLevelKnob->setBounds (centredAt (ax + 30, ay - 20, mixerKnobSize, mixerKnobSize));
    mixKnob->setBounds (centredAt (ax - 18, ay + 36, mixerKnobSize, mixerKnobSize));
    panKnob->setBounds (centredAt (ax + 18, ay + 36, mixerKnobSize, mixerKnobSize));
}

void SynthPanel::layoutFilterRow (juce::Rectangle<int> frame)
{
    const int fx = frame.getX(), fy = frame.getY(), fw = frame.getWidth(), fh = frame.getHeight();
    const int t = juce::jmin (fh, 15), y1 = fy + t, h1 = fh - t;
    // Leaves an 82 pixel strip between the filters: a 475 wide frame gives 196, 82 and 197. Below
    // 82 w1 turns negative, hence the jmax on the widths.
    const int w1 = juce::jmin (fw, (fw - 82) / 2);
    filter1->setBounds (fx, y1, juce::jmax (0, w1), h1);
    const int sx = fx + w1, s = juce::jmin (fw - w1, 82);
    filter2->setBounds (sx + s, y1, juce::jmax (0, fw - w1 - s), h1);

    // The strip leaves out the top third of h1 and halves the rest; the captions toggle and LINK
    // share the upper half, one quarter each. With fy = 10 and fh = 470, y1 is 25, h1 455, y2 176,
    // u 152 and q 76, which puts the toggle at 209 and LINK at 288.
    const int t3 = h1 / 3, h2 = h1 - t3, u = h2 / 2, q = u / 2, y2 = y1 + t3;
    const int ty = y2 + (q - 25) / 2 + 8;
    captionsToggle.setBounds (sx + (s - 25) / 2, ty, 25, 25);
    const int ly = y2 + q + 8 + (u - q - 20) / 2;
    linkToggle.setBounds (sx + (s - 50) / 2, ly, 50, 20);
    // Mirrors LINK's centre about the toggle's centre: 2 * (ty + 12) - (ly + 10). With 209 and 288
    // that is 144, so the three controls are evenly spaced.
    const int v = 2 * ty + 14 - ly;
    // Keeps the routing box below the strip's top and above the toggle. The top limit is tested
    // first and wins when a short frame leaves no room for both.
    const int c = v < y1 + 16 ? y1 + 16 : juce::jmin (ty - 12, v);
    routingCombo.setBounds (sx + s / 2 - 35, c - 10, 70, 20);

    const int bt = y2 + u, bb = y1 + h1;
    // Aims the knob's centre at 301 below y1 but at least 24 into the lower half, and that second
    // limit wins over the bottom edge. With bt = 328 the aim of 326 is too high, so m becomes 352.
    const int m = y1 + 301 < bt + 24 ? bt + 24 : juce::jmin (bb - 24, y1 + 301);
    balanceKnob->setBounds (sx + s / 2 - 22, m - 22, 45, 45);
    balanceCaption.setJustificationType (juce::Justification::centred);
    balanceCaption.setBounds (sx, juce::jmin (bb - 16, m + 21), s, 16);
}

// Must run after the panels have their bounds, because the Prism and envelope marks are worked out
// from positions inside those panels.
void SynthPanel::placeHotspots()
{
    auto topRightOf = [] (juce::Rectangle<int> frame) {
        // Keeps a 4 pixel margin at the top and right; a frame narrower than 32 gets the mark 4
        // pixels from its left edge instead.
        return juce::Rectangle<int> (frame.getX() + 4 + juce::jmax (0, frame.getWidth() - 32), frame.getY() + 4, 24, 24);
    };
    hotspots[0]->setBounds (topRightOf (oscillatorsFrame.getBounds()));
    hotspots[2]->setBounds (topRightOf (filterFrame.getBounds()));
    hotspots[1]->setBounds (prismHelpBounds());

    // Stays empty, which leaves the mark without any area, unless the first envelope panel is
    // compact and its two buttons have been laid out.
    juce::Rectangle<int> envelopeSpot;
    const int hh = juce::jmin (envelopes1->getHeight(), 20);
    const auto buttons = envelopes1->dahdsrButton.getBounds().getUnion (envelopes1->msegButton.getBounds());

    if (envelopes1->isCompact() && envelopes1->getWidth() > 0 && hh > 0 && ! buttons.isEmpty())
        envelopeSpot = juce::Rectangle<int> (buttons.getX() - 24, hh / 2 - 12, 24, 24) + envelopes1->getPosition();

    hotspots[3]->setBounds (envelopeSpot);

    for (auto& hotspot : hotspots)
        hotspot->keepInFront();
}
