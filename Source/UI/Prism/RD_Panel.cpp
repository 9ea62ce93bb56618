/*
 * Runs a page of two lanes, one per oscillator, whose knobs and algorithm box are attached to the
 * processor's parameters and whose view is fed with feature frames and scope samples. A timer
 * keeps colours, buttons and views in step, while clicks and knob moves go out to the processor.
 * Automatic mutation is a delayed chain: scheduleAutoMutate waits, runAutoMutate compares a key of
 * the inputs with the last one rendered, then renders. DNA flux blocks manual and automatic
 * mutation while it is on. The palette must be synced before layout and painting, since both read
 * it.
 */
#include "RD_Panel.h"
#include "UI/Foundation/EditorActivity.h"

#include "MutateTriggerKey.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"

#include <cstring>

namespace
{
// Every number other than 2 gives the first oscillator, so 3 yields "OSC1_". Callers that must
// refuse other numbers check for themselves, as isDnaFluxEnabled does.
juce::String oscPrefix (int oscillator) { return "OSC" + juce::String (oscillator == 2 ? 2 : 1) + "_"; }
// Spelt in lower case, unlike the other ids here, so it cannot be built from oscPrefix: oscillator
// 2 gives "osc2_forge_mode".
juce::String forgeModeId (int oscillator) { return "osc" + juce::String (oscillator == 2 ? 2 : 1) + "_forge_mode"; }
// The auto switch is a property of the state tree, not a parameter, which is why the page listens
// to the tree as well as to parameters.
juce::Identifier autoMutateProperty (int oscillator) { return oscPrefix (oscillator) + "AUTO_MUTATE_ENABLED"; }

/** Takes up to wanted from the left of r (or the right), never more than r holds. */
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& r, int wanted) { return r.removeFromLeft (juce::jlimit (0, r.getWidth(), wanted)); }
juce::Rectangle<int> takeRight (juce::Rectangle<int>& r, int wanted) { return r.removeFromRight (juce::jlimit (0, r.getWidth(), wanted)); }
juce::Rectangle<int> takeTop (juce::Rectangle<int>& r, int wanted) { return r.removeFromTop (juce::jlimit (0, r.getHeight(), wanted)); }

/** Reduced on every side, sizes floored at 0. */
template <typename T>
juce::Rectangle<T> shrink (juce::Rectangle<T> r, T by)
{
    // The corner moves in even when the size runs out: a width of 10 shrunk by 8 gives 10 - 16 =
    // -6, floored to 0, at x + 8.
    return { r.getX() + by, r.getY() + by, juce::jmax (T(), r.getWidth() - 2 * by), juce::jmax (T(), r.getHeight() - 2 * by) };
}

// The captions of a lane's three secondary knobs, and whether the chosen algorithm shows those
// knobs.
struct SecondaryNames
{
    const char* names[3];
    bool shown;
};

// The index is the row in the algorithm box counted from 0, not the item id. In the built-in name
// list row 3 is "Spectral Modal Forge" and row 7 "Harmonic Manifold"; rows 0 to 2 have no
// secondary knobs.
SecondaryNames secondaryNamesFor (int index)
{
    switch (index)
    {
        case 3: return { { "DENS", "DECAY", "GAIN" }, true };
        case 4: return { { "SHIFT", "HYBRID", "STIFF" }, true };
        case 5: return { { "DRIVE", "STABL", "RATE" }, true };
        case 6: return { { "DENS", "TILT", "FOCUS" }, true };
        case 7: return { { "CLUST", "SPREAD", "BRITE" }, true };
        // Also taken for -1, which the combo box reports when nothing is selected. The names are
        // filled in even though hidden, so the labels always get valid text.
        default: return { { "DENS", "DECAY", "GAIN" }, false };
    }
}
} // namespace

// The destructor walks this list to detach the look-and-feel, so a control that uses it belongs
// here. The array size must match the entries: a shorter list would end in null pointers, which
// that loop would dereference.
std::array<juce::Component*, 22> RD_Panel::MutateLane::controls()
{
    return { &orreryButton, &atlasButton, &mutateButton, &dnaButton, &autoButton, &algorithmBox, &amountSlider,
             &waveSlider, &semiSlider, &fineSlider, &secondarySlider1, &secondarySlider2, &secondarySlider3, &algoLabel,
             &amountLabel, &waveLabel, &semiLabel, &fineLabel, &titleLabel, &secondaryLabel1, &secondaryLabel2, &secondaryLabel3 };
}

//==============================================================================
RD_Panel::RD_Panel (CopperWrenAudioProcessor& p) : processor (p)
{
    // The tick fetches scope samples through this callable and not from the processor directly.
    copyScope = [this] (int oscillator, juce::AudioBuffer<float>& out) { processor.copyOscillatorScopeBuffer (oscillator, out); };
    // The numbers must be set before buildLane, which ends by refreshing the AUTO button and reads
    // lane.oscillator for it.
    lane1.oscillator = 1;
    lane2.oscillator = 2;

    orrery1 = std::make_unique<PrismOrreryHybrid>();
    orrery2 = std::make_unique<PrismOrreryHybrid>();
    tracker1 = std::make_unique<OscillatorFeatureTracker> (1);
    tracker2 = std::make_unique<OscillatorFeatureTracker> (2);
    addAndMakeVisible (*orrery1);
    addAndMakeVisible (*orrery2);

    // The views' plates never move: they join the page's kept backdrop.
    orrery1->setPlatePaintedByOwner (true);
    orrery2->setPlatePaintedByOwner (true);

    for (int n : { 1, 2 })
    {
        auto& atlas = n == 1 ? atlas1 : atlas2;
        atlas = std::make_unique<WavetableAtlasBinding> (processor, parameterState(), n, oscPrefix (n) + "WT_POSITION",
                                                         oscPrefix (n) + "ENGINE_TYPE", forgeModeId (n));
        // The binding is handed a pointer to the view, so the views are created first and the
        // destructor releases the bindings before them.
        atlas->attachOrrery (&getOrrery (n));
        atlas->setAtlasVariant (1);
        // An Alt+click in the view takes the same path as an Alt+click on the ATLAS button.
        getOrrery (n).setAtlasAltClickCallback ([this, n] { onAtlasClicked (n, true); });
    }

    buildLane (lane1, 1, "OSC 1  //  MUTATE");
    buildLane (lane2, 2, "OSC 2  //  MUTATE");

    for (auto* lane : { &lane1, &lane2 })
    {
        // Copied into a local so that each callback captures its own number by value and does not
        // depend on the loop variable.
        const auto n = lane->oscillator;
        lane->orreryButton.onClick = [this, n] { onOrreryClicked (n); };
        lane->atlasButton.onClick = [this, n] {
            // onClick carries no mouse event, so the Alt key is read from the current modifier
            // state.
            onAtlasClicked (n, juce::ModifierKeys::getCurrentModifiers().isAltDown());
        };
        lane->mutateButton.onClick = [this, n] { onMutateClicked (n); };
        lane->dnaButton.onClick = [this, n] { onDnaClicked (n); };
        lane->autoButton.onClick = [this, n] { onAutoClicked (n); };
    }

    parameterState().state.addListener (this);
    parameterState().addParameterListener ("OSC1_DNAFLUX_ENABLE", this);
    parameterState().addParameterListener ("OSC2_DNAFLUX_ENABLE", this);

    refreshViewButtons();

    for (auto* lane : { &lane1, &lane2 })
    {
        refreshDnaButton (*lane);
        refreshAutoButton (*lane);
    }

    syncSkinScheme();
    // Started last, so the first tick finds the views, trackers and lanes in place. 33 ms is about
    // 30 ticks a second.
    startTimer (33);
}

RD_Panel::~RD_Panel()
{
    // The timer and the listeners go first, so that no tick or parameter change reaches a page
    // that is partly taken apart.
    stopTimer();
    parameterState().removeParameterListener ("OSC1_DNAFLUX_ENABLE", this);
    parameterState().removeParameterListener ("OSC2_DNAFLUX_ENABLE", this);
    parameterState().state.removeListener (this);
    // Cancelled after the listeners are removed, because a parameter change arriving in between
    // could trigger another update.
    cancelPendingUpdate();

    for (auto* lane : { &lane1, &lane2 })
    {
        // The controls point at the page's own look-and-feel; the pointers are cleared while it
        // still exists.
        for (auto* c : lane->controls())
            c->setLookAndFeel (nullptr);

        // An attachment unregisters from its control and its parameter when destroyed, so it has
        // to go while both are alive.
        lane->algorithmAttachment.reset();

        for (auto& attachment : lane->sliderAttachments)
            attachment.reset();
    }

    // The bindings hold pointers to the views and are therefore released before them.
    atlas1.reset();
    atlas2.reset();
    tracker1.reset();
    tracker2.reset();
    orrery1.reset();
    orrery2.reset();
}

juce::AudioProcessorValueTreeState& RD_Panel::parameterState() const { return processor.getValueTreeState(); }

// Six ids per oscillator, twelve in all, from the MUTATE and DNAFLUX families. The wave, semitone
// and fine parameters have knobs too but are left out, as unboundParameterIds does not scan their
// families.
juce::StringArray RD_Panel::boundParameterIds()
{
    juce::StringArray ids;

    for (int n : { 1, 2 })
    {
        const auto p = oscPrefix (n);
        ids.addArray ({ p + "MUTATE_MODE", p + "MUTATE_AMOUNT", p + "MUTATE_SMF_DENSITY", p + "MUTATE_SMF_DECAY", p + "MUTATE_SMF_GAIN",
                        p + "DNAFLUX_ENABLE" });
    }

    return ids;
}

// Collects the warp, mutate and DNA flux parameters that have no control, by scanning the
// processor's parameter list for the prefixes and dropping the ids known to be shown. An empty
// result means that every parameter of these families is accounted for.
juce::StringArray RD_Panel::unboundParameterIds (const juce::AudioProcessorValueTreeState& state)
{
    // The Prism cores show the warp controls and the DNA flux mode, amount and shape.
    juce::StringArray shown = boundParameterIds();

    for (int n : { 1, 2 })
    {
        const auto p = oscPrefix (n);
        shown.addArray ({ p + "WARP_AMOUNT", p + "WARP_MODE", p + "DNAFLUX_MODE", p + "DNAFLUX_AMOUNT", p + "DNAFLUX_SMF_DENSITY",
                          p + "DNAFLUX_SMF_DECAY", p + "DNAFLUX_SMF_GAIN" });
    }

    juce::StringArray ids;

    for (int n : { 1, 2 })
        for (const auto& suffix : { "WARP_", "MUTATE_", "DNAFLUX_" })
            for (auto* parameter : state.processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    if (const auto id = ranged->getParameterID(); id.startsWith (oscPrefix (n) + suffix) && ! shown.contains (id))
                        ids.addIfNotAlreadyThere (id);

    return ids;
}

//==============================================================================
void RD_Panel::buildLane (MutateLane& lane, int oscillator, const juce::String& title)
{
    const auto p = oscPrefix (oscillator);

    for (auto* view : { &lane.orreryButton, &lane.atlasButton })
    {
        // The view buttons do not toggle; which one is active shows in the colours that
        // refreshViewButtons gives them. The two colours set here last until its first call.
        view->setClickingTogglesState (false);
        view->setLookAndFeel (&rdLookAndFeel);
        view->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0b0f14));
        view->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff8c96a0));
    }

    styleLaneButton (lane.mutateButton, true, rdLookAndFeel);
    styleLaneButton (lane.dnaButton, false, rdLookAndFeel);
    styleLaneButton (lane.autoButton, false, rdLookAndFeel);
    lane.dnaButton.setButtonText ("DNA");
    lane.autoButton.setButtonText ("AUTO");
    // Has to follow styleLaneButton, which switches toggling off. onDnaClicked and onAutoClicked
    // read the toggle state that the click has already flipped.
    lane.dnaButton.setClickingTogglesState (true);
    lane.autoButton.setClickingTogglesState (true);
    lane.atlasButton.setTooltip ("Click for ATLAS. Alt+click toggles isometric camera.");
    lane.mutateButton.setTooltip ("Apply the exact PrismCore mutate trigger to this oscillator");
    lane.dnaButton.setTooltip ("Toggle DNAFlux live mutation mode for this oscillator. Offline MUTATE and AUTO are dormant while DNA is active.");
    lane.autoButton.setTooltip ("Auto re-applies the current mutation when controls change. Mutate creates a new variation.");

    lane.algorithmBox.setLookAndFeel (&rdLookAndFeel);

    for (auto* c : std::initializer_list<juce::Component*> { &lane.algorithmBox, &lane.orreryButton, &lane.atlasButton, &lane.mutateButton,
                                                             &lane.dnaButton, &lane.autoButton })
        addAndMakeVisible (*c);

    // semiSlider is of a derived type; without the cast the braced list would have no single
    // element type and would not compile.
    for (auto* knob : { &lane.amountSlider, &lane.waveSlider, static_cast<juce::Slider*> (&lane.semiSlider), &lane.fineSlider,
                        &lane.secondarySlider1, &lane.secondarySlider2, &lane.secondarySlider3 })
    {
        styleLaneKnob (*knob, rdLookAndFeel);
        addAndMakeVisible (*knob);
    }

    styleLaneLabel (lane.algoLabel, "ALGO");
    styleLaneLabel (lane.amountLabel, "AMOUNT");
    styleLaneLabel (lane.waveLabel, "WAVE");
    styleLaneLabel (lane.semiLabel, "SEMI");
    styleLaneLabel (lane.fineLabel, "FINE");
    // Starting captions; updateSecondaryLabels at the end of this method replaces them with those
    // of the selected algorithm.
    styleSecondaryLabel (lane.secondaryLabel1, "DENS");
    styleSecondaryLabel (lane.secondaryLabel2, "DECAY");
    styleSecondaryLabel (lane.secondaryLabel3, "GAIN");
    lane.titleLabel.setComponentID ("LaneTitle");
    lane.titleLabel.setName ("LaneTitle");
    lane.titleLabel.setText (title, juce::dontSendNotification);
    lane.titleLabel.setInterceptsMouseClicks (false, false);
    lane.titleLabel.setJustificationType (juce::Justification::centredLeft);
    lane.titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe0e6ee));
    lane.titleLabel.setFont (RDOrvaneLookAndFeel::sansFont (15.0f, juce::Font::bold));

    for (auto* label : { &lane.algoLabel, &lane.amountLabel, &lane.waveLabel, &lane.semiLabel, &lane.fineLabel, &lane.titleLabel,
                         &lane.secondaryLabel1, &lane.secondaryLabel2, &lane.secondaryLabel3 })
        addAndMakeVisible (*label);

    // The items must exist before the attachment is made, because it selects the parameter's
    // current choice as it is constructed.
    fillAlgorithmCombo (lane.algorithmBox, p + "MUTATE_MODE");
    lane.algorithmAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterState(), p + "MUTATE_MODE",
                                                                                                         lane.algorithmBox);
    // Set after the attachment, so that its initial selection does not run a layout and schedule a
    // mutation while the lane is still being built. The lane is captured by reference, which holds
    // because both lanes are members of the page.
    lane.algorithmBox.onChange = [this, &lane] { onAlgorithmChanged (lane); };

    lane.semiSlider.setNoteDnaBinding (&processor, &parameterState(), p + "SEMITONE");
    // The order of this table is the order of lane.sliderAttachments, so a further row needs a
    // further slot there.
    const std::pair<juce::Slider*, juce::String> bindings[] {
        { &lane.amountSlider, p + "MUTATE_AMOUNT" },      { &lane.waveSlider, p + "WT_POSITION" },
        { &lane.semiSlider, p + "SEMITONE" },             { &lane.fineSlider, p + "FINE" },
        { &lane.secondarySlider1, p + "MUTATE_SMF_DENSITY" }, { &lane.secondarySlider2, p + "MUTATE_SMF_DECAY" },
        { &lane.secondarySlider3, p + "MUTATE_SMF_GAIN" }
    };

    for (size_t i = 0; i < std::size (bindings); ++i)
        lane.sliderAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameterState(), bindings[i].second,
                                                                                                            *bindings[i].first);

    // Hooked up after the attachments have loaded the parameter values, so opening the page
    // schedules nothing. The wave, semi and fine knobs have no such hook.
    for (auto* knob : { &lane.amountSlider, &lane.secondarySlider1, &lane.secondarySlider2, &lane.secondarySlider3 })
        knob->onValueChange = [this, oscillator] { scheduleAutoMutate (oscillator, 160); };

    updateSecondaryLabels (lane);
    refreshAutoButton (lane);
}

//==============================================================================
std::array<juce::Rectangle<int>, 2> RD_Panel::laneBounds (juce::Rectangle<int> page)
{
    // A 1000 by 600 page leaves 980 by 580, split into halves of 490. Each half is inset by 8,
    // giving lanes of 474 by 564 at x = 18 and x = 508. With an odd width the right lane gets the
    // spare pixel.
    auto area = shrink (page, 10);
    const auto left = area.removeFromLeft (area.getWidth() / 2);
    return { shrink (left, 8), shrink (area, 8) };
}

void RD_Panel::resized()
{
    // The palette comes before the layout because layoutLane asks whether the skin is light.
    applyPalette();
    syncSkinScheme();
    const auto lanes = laneBounds (getLocalBounds());
    layoutLane (lane1, lanes[0]);
    layoutLane (lane2, lanes[1]);
}

// Cuts strips off the lane from top to bottom: header, view, algorithm row, then knobs. The take
// helpers clamp to what is left, so in a small lane the later strips shrink to nothing instead of
// overlapping.
void RD_Panel::layoutLane (MutateLane& lane, juce::Rectangle<int> r)
{
    const auto light = rdLookAndFeel.isLight();
    auto inner = shrink (r, 10);
    const auto innerWidth = inner.getWidth();

    auto header = takeTop (inner, 22);
    lane.titleLabel.setBounds (takeLeft (header, 176));
    lane.atlasButton.setBounds (takeRight (header, 78));
    auto orrery = takeRight (header, 80);
    // The slot is 80 wide and the button 78, which leaves a 2-pixel gap to the ATLAS button.
    lane.orreryButton.setBounds (orrery.withWidth (juce::jmax (0, orrery.getWidth() - 2)));

    takeTop (inner, 8);
    // A lane 564 high gives the view 564 - 164 = 400. Of the inner 544 pixels, 544 - 22 - 8 - 400
    // = 114 then remain, so the 122 asked for below is clamped to 114. Lanes under 364 high keep a
    // view of 200 and take the loss from the controls.
    const auto visualiser = takeTop (inner, juce::jmax (200, r.getHeight() - 164));
    getOrrery (lane.oscillator).setBounds (shrink (visualiser, 2));

    auto controls = takeTop (inner, 122);
    auto row = takeTop (controls, 24);
    lane.algoLabel.setBounds (takeLeft (row, 60));
    const auto R = row.getWidth();
    // The 216 kept free is a gap of 6 plus the buttons: 64 + 6 + 50 + 6 + 84. An inner width of
    // 454 gives R = 394 and a box of 178. In a narrow row the box holds on to 128 and the buttons
    // give way, MUTATE first because it is placed last.
    lane.algorithmBox.setBounds (takeLeft (row, juce::jmin (R, juce::jmax (128, R - 216))));
    takeLeft (row, 6);

    // The light skin's 28-pixel margin is paid for by a narrower MUTATE button, 56 instead of 84,
    // so the row still adds up to the same width.
    if (light)
        takeRight (row, 28);

    lane.autoButton.setBounds (takeRight (row, 64));
    takeRight (row, 6);
    lane.dnaButton.setBounds (takeRight (row, 50));
    takeRight (row, 6);
    lane.mutateButton.setBounds (takeRight (row, light ? 56 : 84));

    takeTop (controls, 8);
    auto band = takeTop (controls, 86);
    const auto labelRow = takeTop (band, 14);
    // With 114 pixels for the controls, 114 - 24 - 8 = 82 are left for this band, and 68 for the
    // knobs once the label row is taken.
    const auto knobRow = takeTop (band, juce::jmax (0, juce::jmin (band.getHeight(), 72)));
    // The four main knobs get 56 percent of the width, at least 240 if there is room: 454 gives K
    // = 254 and columns of 63. The secondary knobs then have 454 - 264 = 190, again columns of 63.
    const auto K = juce::jmin (innerWidth, juce::jmax (240, (int) (0.56 * innerWidth)));
    const auto x0 = inner.getX();

    layoutKnobColumn ({ { &lane.amountLabel, &lane.amountSlider }, { &lane.waveLabel, &lane.waveSlider },
                        { &lane.semiLabel, &lane.semiSlider }, { &lane.fineLabel, &lane.fineSlider } },
                      labelRow.withX (x0).withWidth (K), knobRow.withX (x0).withWidth (K), K / 4);

    // The visibility flag set by updateSecondaryLabels decides the layout, so that method has to
    // run before this one. The flag is the knob's own and does not depend on the page being on
    // screen.
    if (lane.secondarySlider1.isVisible())
    {
        const auto sx = x0 + K + juce::jmin (10, innerWidth - K);
        const auto sw = juce::jmax (0, x0 + innerWidth - sx);
        layoutKnobColumn ({ { &lane.secondaryLabel1, &lane.secondarySlider1 }, { &lane.secondaryLabel2, &lane.secondarySlider2 },
                            { &lane.secondaryLabel3, &lane.secondarySlider3 } },
                          labelRow.withX (sx).withWidth (sw), knobRow.withX (sx).withWidth (sw), sw / 3);
    }
    else
    {
        // Hidden controls get empty bounds, so no stale position is left behind; a later layout
        // places them again once they are visible.
        for (auto* c : std::initializer_list<juce::Component*> { &lane.secondaryLabel1, &lane.secondaryLabel2, &lane.secondaryLabel3,
                                                                 &lane.secondarySlider1, &lane.secondarySlider2, &lane.secondarySlider3 })
            c->setBounds ({});
    }
}

// Walks the pairs from left to right, cutting a cell of columnWidth off both rows each time. The
// rows are passed by value, so the caller's rectangles stay whole. Pixels lost to the integer
// division stay unused at the right, such as 254 - 4 * 63 = 2.
void RD_Panel::layoutKnobColumn (std::initializer_list<std::pair<juce::Label*, juce::Slider*>> pairs, juce::Rectangle<int> labelRow,
                                 juce::Rectangle<int> knobRow, int columnWidth)
{
    for (const auto& [label, knob] : pairs)
    {
        const auto labelCell = takeLeft (labelRow, columnWidth);
        const auto knobCell = takeLeft (knobRow, columnWidth);
        label->setBounds (labelCell.getX() + 2, labelCell.getY(), juce::jmax (0, labelCell.getWidth() - 4), labelCell.getHeight());
        // A cell of 63 by 68 leaves a knob of 31 by 52; a cell narrower than 32 gives a width of
        // 0, not a negative one.
        knob->setBounds (knobCell.getX() + 16, knobCell.getY() + 8, juce::jmax (0, knobCell.getWidth() - 32),
                         juce::jmax (0, knobCell.getHeight() - 16));
    }
}

//==============================================================================
void RD_Panel::paint (juce::Graphics& g)
{
    // Brings the scheme up to date before the key is built from it. Setting a control to the
    // colour it already has does not repaint, so this does not lead to one paint after another.
    applyPalette();
    const auto& P = rdLookAndFeel.palette();

    // The backdrop, the two cards and the views' plates change only with the size, the skin
    // and where the views sit: kept as a layer.
    CachedLayerImage::Key key;
    key.add (getWidth()).add (getHeight()).add (rdLookAndFeel.isLight());

    // paintBackdrop and paintLaneCard take their colours from entries 0 to 14. If they come to
    // read an entry beyond these, it must join the key, or the kept layer would show the old
    // colour after a skin change.
    for (int k = 0; k <= 14; ++k)
        key.add (P[k]);

    for (const auto* orrery : { orrery1.get(), orrery2.get() })
    {
        const auto b = orrery->getBounds();
        // The plates are drawn into the page's layer at the views' positions, so a moved view must
        // give a new key. The owner flag is included because it decides whether the plate is drawn
        // here at all.
        key.add (orrery->isPlatePaintedByOwner()).add (b.getX()).add (b.getY()).add (orrery->getPlateKey());
    }

    backdrop.draw (g, getWidth(), getHeight(), key.get(), [this, &P] (juce::Graphics& lg) {
        paintBackdrop (lg, P);

        for (const auto* orrery : { orrery1.get(), orrery2.get() })
        {
            if (! orrery->isPlatePaintedByOwner())
                continue;

            // Restored at the end of each pass; otherwise the second view would be drawn with the
            // first one's origin and clip still in force.
            const juce::Graphics::ScopedSaveState saved (lg);
            lg.setOrigin (orrery->getPosition());
            lg.reduceClipRegion (orrery->getLocalBounds());
            orrery->paintPlate (lg);
        }
    });
}

void RD_Panel::paintBackdrop (juce::Graphics& g, const RdPagePalette& P) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.fillAll (P[0]);
    g.setGradientFill (juce::ColourGradient (P[0], w / 2.0f, 0.0f, P[1], w / 2.0f, h, false));
    g.fillAll();

    g.setColour (P[2]);

    // True when the height exceeds 36, which keeps the line height h - 36 positive. The lines
    // stand 36 pixels apart from x = 18, with 18 pixels free above and below.
    if (h - 18.0f > 18.0f)
        for (int x = 18; x < getWidth(); x += 36)
            g.fillRect ((float) x, 18.0f, 1.0f, h - 36.0f);

    // The same split as laneBounds, in floats, so the cards lie under the lanes. A margin changed
    // in one has to be changed in the other.
    auto area = shrink (getLocalBounds().toFloat(), 10.0f);
    const auto left = area.removeFromLeft (area.getWidth() / 2.0f);
    paintLaneCard (g, P, shrink (left, 8.0f));
    paintLaneCard (g, P, shrink (area, 8.0f));
}

void RD_Panel::paintLaneCard (juce::Graphics& g, const RdPagePalette& P, juce::Rectangle<float> card) const
{
    const auto light = rdLookAndFeel.isLight();

    g.setColour (P[6]);
    // Drawn 2 pixels lower and before the card, which then covers it except for a thin edge at the
    // bottom.
    g.fillRoundedRectangle (card.translated (0.0f, 2.0f), 6.0f);
    g.setGradientFill (juce::ColourGradient::vertical (P[3], card.getY(), P[4], card.getBottom()));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (P[5]);
    g.drawRoundedRectangle (card, 6.0f, 1.0f);

    const auto inner = shrink (card, 10.0f);
    // Leaves 132 pixels below the well: an inner height of 544 gives a well of 412. The panel
    // underneath is 108 high, or 122 in the light skin, so the gap between them is 24 or 10.
    const auto well = inner.withHeight (juce::jmax (0.0f, inner.getHeight() - 132.0f));
    g.setGradientFill (juce::ColourGradient::vertical (P[7], well.getY(), P[8], well.getBottom()));
    g.fillRoundedRectangle (well, 3.0f);
    g.setColour (P[9]);
    g.drawRoundedRectangle (well, 3.0f, 1.0f);
    // The cast picks the overload that takes alpha from 0 to 255, where a plain int would be
    // ambiguous with the float one. 107 is about 42 percent and 10 about 4 percent.
    g.setColour (P[5].withAlpha ((juce::uint8) (light ? 107 : 10)));
    g.drawRoundedRectangle (shrink (well, 1.0f), 2.0f, 1.0f);

    // withTop keeps the bottom edge where it is, so the panel stays anchored to the bottom of the
    // card and is never taller than the inner area.
    const auto panel = inner.withTop (inner.getBottom() - juce::jmin (inner.getHeight(), light ? 122.0f : 108.0f));
    g.setColour (P[10]);
    g.fillRoundedRectangle (panel, 2.5f);
    g.setColour (P[11]);
    g.drawRoundedRectangle (panel, 2.5f, 1.0f);
    g.setColour (P[14]);
    g.drawLine (panel.getX(), panel.getY(), panel.getRight(), panel.getY(), 1.0f);
}

//==============================================================================
void RD_Panel::parentHierarchyChanged()
{
    // The scheme is looked up starting from this component, so a new parent may bring a different
    // one.
    applyPalette();
    syncSkinScheme();
}

void RD_Panel::lookAndFeelChanged()
{
    // This callback can arrive while the page is still being constructed, and syncSkinScheme below
    // dereferences both views.
    if (orrery1 == nullptr || orrery2 == nullptr)
        return;

    applyPalette();
    syncSkinScheme();
    repaint();
}

void RD_Panel::syncLookAndFeelScheme()
{
    // The copy comes first because the palette is filled from it. The timer calls this too, so a
    // scheme that changes without any callback is picked up on the next tick.
    rdLookAndFeel.scheme = findSkinColourScheme (*this);
    rdLookAndFeel.applySchemeColours();
}

void RD_Panel::applyPalette()
{
    syncLookAndFeelScheme();
    const auto& P = rdLookAndFeel.palette();

    for (auto* lane : { &lane1, &lane2 })
    {
        lane->mutateButton.setColour (juce::TextButton::buttonColourId, P[24]);
        lane->mutateButton.setColour (juce::TextButton::textColourOffId, P[25]);
        lane->mutateButton.setColour (juce::TextButton::textColourOnId, P[25]);
        lane->titleLabel.setColour (juce::Label::textColourId, P[15]);

        for (auto* label : { &lane->algoLabel, &lane->amountLabel, &lane->waveLabel, &lane->semiLabel, &lane->fineLabel })
            label->setColour (juce::Label::textColourId, P[16]);

        for (auto* label : lane->secondaryLabels())
            label->setColour (juce::Label::textColourId, P[17]);

        auto& box = lane->algorithmBox;
        box.setColour (juce::ComboBox::backgroundColourId, P[28]);
        box.setColour (juce::ComboBox::textColourId, P[31]);
        box.setColour (juce::ComboBox::outlineColourId, P[29]);
        box.setColour (juce::ComboBox::arrowColourId, P[32]);
    }

    // The colours of these buttons depend on state as well as on the skin, so they come from the
    // refresh methods that clicks and ticks also use.
    refreshViewButtons();

    for (auto* lane : { &lane1, &lane2 })
    {
        refreshDnaButton (*lane);
        refreshAutoButton (*lane);
    }
}

void RD_Panel::refreshViewButtons()
{
    const auto& P = rdLookAndFeel.palette();

    for (auto* lane : { &lane1, &lane2 })
    {
        const auto view = getView (lane->oscillator);
        // Both text colours are set alike, so the button looks the same whatever its toggle state.
        const auto set = [&P] (juce::TextButton& button, bool active) {
            button.setColour (juce::TextButton::buttonColourId, active ? P[19] : P[18]);
            button.setColour (juce::TextButton::textColourOffId, active ? P[23] : P[22]);
            button.setColour (juce::TextButton::textColourOnId, active ? P[23] : P[22]);
        };
        set (lane->orreryButton, view == 0);
        set (lane->atlasButton, view == 1);
        // The caption follows the stored camera choice even while the other view is selected.
        lane->atlasButton.setButtonText (isIsometric (lane->oscillator) ? "ATLAS ISO" : "ATLAS");
    }
}

void RD_Panel::syncSkinScheme()
{
    const auto& scheme = findSkinColourScheme (*this);
    const auto digest = skinSchemeDigest (scheme);

    // The views are handed a scheme only when its digest changes, which makes this cheap enough
    // for each tick. The flag lets the first call through whatever the digest happens to be.
    if (schemeDigestValid && digest == schemeDigest)
        return;

    schemeDigest = digest;
    schemeDigestValid = true;
    orrery1->setVisualState (scheme);
    orrery2->setVisualState (scheme);
}

//==============================================================================
void RD_Panel::onOrreryClicked (int oscillator)
{
    (oscillator == 2 ? view2 : view1) = 0;
    // Just the choice is stored and shown here; feedLane turns the atlas off the next time it
    // feeds this lane.
    refreshViewButtons();
}

// A plain click selects the atlas and leaves the rest to feedLane. With Alt held it also flips the
// camera, so an Alt+click from the other view does both at once.
void RD_Panel::onAtlasClicked (int oscillator, bool altHeld)
{
    (oscillator == 2 ? view2 : view1) = 1;

    if (altHeld)
    {
        auto& iso = oscillator == 2 ? iso2 : iso1;
        iso = ! iso;
        auto& atlas = getAtlas (oscillator);
        atlas.setCameraOverride (iso ? 1 : 0);
        // Done here and not left to feedLane, which does not run while the page is at rest.
        atlas.setAtlasEnabled (true);
        atlas.refreshVisibility();
        refreshViewButtons();
        repaint();
        return;
    }

    refreshViewButtons();
}

void RD_Panel::timerCallback()
{
    syncLookAndFeelScheme();
    syncSkinScheme();

    // Reading and clearing in one step means that a change flagged by another thread in between is
    // not lost.
    if (dnaFluxChangedElsewhere.exchange (false))
        triggerAsyncUpdate();

    // Nothing announces the end of the AUTO flash, so the tick has to notice that its 360 ms are
    // over, after about 11 ticks at the full rate.
    refreshAutoButton (lane1);
    refreshAutoButton (lane2);

    // A hidden page only keeps in step: no scope is copied and no view is fed. At rest the
    // views keep the picture they show and the panel keeps in step on the slow tick.
    const auto resting = ! EditorActivity::ornamentsMayMove (*this);
    const auto showing = isPageShowing() && ! resting;

    if (resting)
        EditorActivity::slowDownWhileResting (*this, *this);

    if (showing)
    {
        // Copied before feedLane, which passes these buffers on to the views.
        copyScope (1, scope1);
        copyScope (2, scope2);
    }

    // The trackers run even while the page is hidden or at rest, so their frames are current as
    // soon as the views are fed again.
    tracker1->update (processor);
    tracker2->update (processor);

    if (showing)
    {
        feedLane (1);
        feedLane (2);
    }
}

void RD_Panel::feedLane (int oscillator)
{
    auto& orrery = getOrrery (oscillator);
    auto& atlas = getAtlas (oscillator);
    const auto& frame = (oscillator == 2 ? tracker2 : tracker1)->getFrame();

    if (getView (oscillator) == 1)
    {
        atlas.setAtlasEnabled (true);
        atlas.refreshVisibility();
        // The frame's 23 words are the telemetry record the atlas reads.
        static_assert (sizeof (VisualizerFeatureFrame) == sizeof (OscillatorVisualTelemetry));
        OscillatorVisualTelemetry telemetry;
        // The assertion above compares sizes alone, so the order and meaning of the fields must be
        // kept in step by hand. Copying the bytes avoids reading one type through a pointer to
        // another.
        std::memcpy (telemetry.data(), &frame, sizeof (telemetry));
        atlas.refreshAtlasFrame (telemetry);

        // When the atlas is selected but its layer is not active, control falls through to
        // pushAudioFrame, so the view still receives a frame.
        if (orrery.isAtlasLayerActive())
        {
            orrery.countAtlasFrame();
            return;
        }
    }
    else
    {
        atlas.setAtlasEnabled (false);
        atlas.refreshVisibility();
    }

    orrery.pushAudioFrame (frame, oscillator == 2 ? scope2 : scope1);
}

//==============================================================================
void RD_Panel::fillAlgorithmCombo (juce::ComboBox& box, const juce::String& parameterId)
{
    box.clear (juce::dontSendNotification);

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState().getParameter (parameterId)))
    {
        // Ids start at 1 because a combo box uses 0 for no selection. They follow the position in
        // the parameter's list even when an empty name is skipped: "A", "", "B" get the ids 1 and
        // 3.
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].isNotEmpty())
                box.addItem (choice->choices[i], i + 1);

        return;
    }

    // Reached when the parameter is missing or is not a choice; the eight built-in names then get
    // the ids 1 to 8.
    int id = 1;

    for (const auto* name : { "Spectral FM", "Harmonic Content Morph", "Wavefold", "Spectral Modal Forge", "Genesis Recombinator", "Chaos Core",
                              "Spectral Lattice", "Harmonic Manifold" })
        box.addItem (name, id++);
}

// Sets captions and visibility but no bounds, so the lane needs a new layout afterwards when the
// visibility has changed.
void RD_Panel::updateSecondaryLabels (MutateLane& lane)
{
    const auto names = secondaryNamesFor (lane.algorithmBox.getSelectedItemIndex());
    const auto labels = lane.secondaryLabels();
    const auto knobs = lane.secondarySliders();

    for (size_t i = 0; i < 3; ++i)
    {
        labels[i]->setText (names.names[i], juce::dontSendNotification);
        labels[i]->setVisible (names.shown);
        knobs[i]->setVisible (names.shown);
    }
}

void RD_Panel::onAlgorithmChanged (MutateLane& lane)
{
    // Comes before resized, which reads the new visibility to decide whether the secondary knobs
    // get any space.
    updateSecondaryLabels (lane);
    scheduleAutoMutate (lane.oscillator, 160);
    resized();
    repaint();
}

bool RD_Panel::isDnaFluxEnabled (int oscillator) const
{
    // Needed because oscPrefix would turn any other number into oscillator 1 and report that one's
    // state.
    if (oscillator != 1 && oscillator != 2)
        return false;

    const auto* value = parameterState().getRawParameterValue (oscPrefix (oscillator) + "DNAFLUX_ENABLE");
    // The value is a float standing for a switch, so it is compared with the midpoint; an unknown
    // parameter counts as off.
    return value != nullptr && value->load() > 0.5f;
}

void RD_Panel::setDnaFluxEnabled (int oscillator, bool on)
{
    if (auto* parameter = parameterState().getParameter (oscPrefix (oscillator) + "DNAFLUX_ENABLE"))
    {
        // The gesture calls let a host record the click as one complete automation edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }

    // Triggered even when the parameter is missing or already had this value, since no
    // parameterChanged may follow then. The update sets the button back to the real state, and
    // repeated triggers merge into one.
    triggerAsyncUpdate();
}

void RD_Panel::refreshDnaButton (MutateLane& lane)
{
    const auto& P = rdLookAndFeel.palette();
    const auto on = isDnaFluxEnabled (lane.oscillator);
    lane.dnaButton.setToggleState (on, juce::dontSendNotification);
    lane.dnaButton.setButtonText ("DNA");
    lane.dnaButton.setColour (juce::TextButton::buttonColourId, on ? P[19] : P[18]);
    lane.dnaButton.setColour (juce::TextButton::textColourOffId, on ? P[27] : P[22]);
    lane.dnaButton.setColour (juce::TextButton::textColourOnId, on ? P[27] : P[22]); // a new colour repaints the button
    // DNA flux replaces manual mutation while it is on; onMutateClicked checks this again, as the
    // button is refreshed a little after the parameter changes.
    lane.mutateButton.setEnabled (! on);
}

void RD_Panel::refreshAutoButton (MutateLane& lane)
{
    const auto& P = rdLookAndFeel.palette();
    const auto autoOn = processor.isAutoMutateEnabled (lane.oscillator);
    const auto dna = isDnaFluxEnabled (lane.oscillator);
    auto& button = lane.autoButton;
    button.setToggleState (autoOn, juce::dontSendNotification);

    // Clicks are blocked under DNA flux in both skins, but the light one keeps the button enabled
    // so that it is not drawn as disabled. Each branch sets both properties, so nothing is left
    // over from the other after a skin change.
    if (rdLookAndFeel.isLight())
    {
        button.setEnabled (true);
        button.setInterceptsMouseClicks (! dna, false);
    }
    else
    {
        button.setEnabled (! dna);
        button.setInterceptsMouseClicks (true, false);
    }

    // A negative time means that no automatic mutation has been applied yet. One applied at 1000
    // ms flashes at 1330 and no longer at 1360.
    const auto flashing = lane.lastAutoApplyMs >= 0.0 && clockMs() - lane.lastAutoApplyMs < 360.0;
    button.setButtonText ("AUTO");
    // DNA flux wins over everything else, then AUTO being off; the flash shows only while AUTO is
    // on.
    const auto fill = dna ? P[21] : ! autoOn ? P[18] : flashing ? P[20] : P[19];
    const auto text = dna ? P[26] : autoOn ? P[23] : P[22];

    // Only a new colour repaints: the page's paint refreshes the buttons too.
    button.setColour (juce::TextButton::buttonColourId, fill);
    button.setColour (juce::TextButton::textColourOffId, text);
    button.setColour (juce::TextButton::textColourOnId, text);
}

bool RD_Panel::isForgeMode (int oscillator) const
{
    const auto* value = parameterState().getRawParameterValue (forgeModeId (oscillator));
    return value != nullptr && value->load() > 0.5f;
}

void RD_Panel::onMutateClicked (int oscillator)
{
    // The parameter decides here, because the disabled state of the button can lag behind it.
    if (isDnaFluxEnabled (oscillator))
        return;

    // A new variation with a new seed; what it returns changes nothing here.
    if (isForgeMode (oscillator))
        processor.mutateForgeWavetable (oscillator, false);
    else
        processor.mutateOscillatorWavetable (oscillator, false);
}

void RD_Panel::onDnaClicked (int oscillator)
{
    auto& lane = getLane (oscillator);
    // The inputs rendered before the switch no longer count as done for this lane.
    lane.lastTriggerKey.clear();
    setDnaFluxEnabled (oscillator, lane.dnaButton.getToggleState());
}

void RD_Panel::onAutoClicked (int oscillator)
{
    auto& lane = getLane (oscillator);

    // The click has already flipped the toggle, so it is put back to what the processor holds and
    // nothing else changes.
    if (isDnaFluxEnabled (oscillator))
    {
        lane.autoButton.setToggleState (processor.isAutoMutateEnabled (oscillator), juce::dontSendNotification);
        refreshAutoButton (lane);
        return;
    }

    const auto on = lane.autoButton.getToggleState();
    processor.setAutoMutateEnabled (oscillator, on);
    // Forgets the lane's key but not the processor's, so runAutoMutate still skips inputs that
    // were the last to be rendered.
    lane.lastTriggerKey.clear();
    refreshAutoButton (lane);

    if (on)
        scheduleAutoMutate (oscillator, 20);
}

void RD_Panel::scheduleAutoMutate (int oscillator, int delayMs)
{
    if ((oscillator != 1 && oscillator != 2) || ! processor.isAutoMutateEnabled (oscillator) || isDnaFluxEnabled (oscillator))
        return;

    // Each call makes the earlier ones stale, so a drag ends in a single render. Moves at 0, 50
    // and 100 ms wake up at 160, 210 and 260, and only the last one finds its own number still
    // current.
    const auto generation = ++getLane (oscillator).autoGeneration;
    // The page may be closed before the delay is over; the weak reference then yields null and the
    // callback does nothing.
    juce::WeakReference<RD_Panel> page (this);
    postDelayed (delayMs, [page, oscillator, generation] {
        if (auto* p = page.get(); p != nullptr && p->getLane (oscillator).autoGeneration == generation)
            p->runAutoMutate (oscillator);
    });
}

juce::String RD_Panel::buildMutateTriggerKey (int oscillator) const
{
    // An empty key tells runAutoMutate not to render. The conditions are tested again because AUTO
    // or DNA may have been switched during the delay.
    if ((oscillator != 1 && oscillator != 2) || isDnaFluxEnabled (oscillator) || ! processor.isAutoMutateEnabled (oscillator))
        return {};

    return makeMutateTriggerKey (parameterState(), oscillator, false);
}

void RD_Panel::runAutoMutate (int oscillator)
{
    auto& lane = getLane (oscillator);
    const auto key = buildMutateTriggerKey (oscillator);

    // The Prism core follows the same inputs: what either rendered last is not rendered again.
    if (key.isEmpty() || key == lane.lastTriggerKey || key == processor.getLastAutoMutateKey (oscillator))
        return;

    // A failed render leaves before the keys are stored, so the same inputs are tried again at the
    // next schedule.
    if (! (isForgeMode (oscillator) ? processor.mutateForgeWavetable (oscillator, true) : processor.mutateOscillatorWavetable (oscillator, true)))
        return;

    // Kept in the lane and in the processor: the first stops this page from repeating itself, the
    // second is shared with whatever else renders from the same inputs.
    lane.lastTriggerKey = key;
    processor.setLastAutoMutateKey (oscillator, key);
    // Starts the flash; the refresh below shows it at once instead of on the next tick.
    lane.lastAutoApplyMs = clockMs();
    refreshAutoButton (lane);
}

//==============================================================================
void RD_Panel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The listener hears property changes throughout the state tree, so anything but the two auto
    // switches is dropped first.
    if (property != autoMutateProperty (1) && property != autoMutateProperty (2))
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        onAutoMutatePropertyChanged (property);
        return;
    }

    // The change may arrive on another thread, while buttons may be touched on the message thread
    // alone. The property is captured by value because the reference ends with this call, and the
    // safe pointer covers a page closed in the meantime.
    juce::Component::SafePointer<RD_Panel> page (this);
    juce::MessageManager::callAsync ([page, property] {
        if (auto* p = page.getComponent())
            p->onAutoMutatePropertyChanged (property);
    });
}

void RD_Panel::onAutoMutatePropertyChanged (const juce::Identifier& property)
{
    // The caller has let through just the two auto properties, so whatever is not the first
    // belongs to lane 2.
    auto& lane = property == autoMutateProperty (1) ? lane1 : lane2;
    lane.lastTriggerKey.clear();
    refreshAutoButton (lane);
}

void RD_Panel::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID != "OSC1_DNAFLUX_ENABLE" && parameterID != "OSC2_DNAFLUX_ENABLE")
        return;

    // Off the message thread (host automation, the audio thread) only a flag is set: the tick
    // turns it into the update, since posting one there could take a lock.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
    else
        dnaFluxChangedElsewhere.store (true);
}

void RD_Panel::handleAsyncUpdate()
{
    // Triggers merge and do not say which oscillator changed, so both lanes are refreshed.
    // Clearing the keys lets a lane render its current inputs again after DNA flux was switched,
    // unless the processor's key still matches.
    lane1.lastTriggerKey.clear();
    lane2.lastTriggerKey.clear();
    refreshDnaButton (lane1);
    refreshDnaButton (lane2);
    refreshAutoButton (lane1);
    refreshAutoButton (lane2);
}
