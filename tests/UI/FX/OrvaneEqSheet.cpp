/*
 * Paints reference pictures of the EQ for a given skin: its drawing functions, its graph, its
 * styled widgets and its complete cards. The graph and card sheets share one set of band settings
 * from sheetBands, which also shapes the synthetic spectra, so their curves and levels agree
 * without any audio being processed. Widgets are put into their states directly and placed on an
 * off-screen host, which is rendered to an image. The hosts do not own their children, so each
 * function keeps these in a vector and clears it once the image is finished, while the objects
 * they refer to still exist.
 */
#include "UI/FX/OrvaneEqSheet.h"

#include "Parameters/OrvaneEqLaneParameters.h"
#include "Parameters/OrvaneEqSettings.h"
#include "Parameters/ParameterLayout.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/ProcessorFxChain.h"
#include "Support/BareProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/RorizorozOrvaneEQPanel.h"
#include "UI/FX/OrvaneEQGraph.h"
#include "UI/FX/OrvaneEQLookAndFeel.h"
#include "UI/FX/OrvaneEQResponseModel.h"
#include "UI/FX/OrvaneEQVisuals.h"

namespace orvane::test
{
// Calls the painters directly on one image, with no components involved. The positions are fixed
// for a canvas of 760 by 470, so a new row or sample also needs the size adjusted.
juce::Image paintOrvaneEqVisualsSheet (const SkinDescriptor& skin)
{
    using namespace Rorizoroz;
    using namespace Rorizoroz::OrvaneEQVisuals;
    // Taken from the skin rather than default-constructed, so the sheet also shows the palette
    // derived for a light skin.
    const auto palette = OrvaneEQPalette::fromScheme (resolveSkinColourScheme (skin));

    juce::Image image (juce::Image::ARGB, 760, 470, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // A linear gradient running from the top edge to the bottom one, between the palette's first
    // two entries.
    g.setGradientFill ({ palette[0], 0, 0, palette[1], 0, 470, false });
    g.fillAll();

    // The y passed in is the vertical middle of the caption. Text wider than 200 px is shrunk and
    // squeezed by drawFittedText, so a long caption gets smaller before it runs into its
    // neighbour.
    const auto caption = [&] (const juce::String& text, float x, float y)
    { drawFittedText (g, text, x, 200.0f, y, makeFont (11.0f, semiBold, 0.12f), palette[20], 1, 0.86f); };

    caption ("WORDMARK AND EMBLEM", 20, 16);
    drawHexEmblem (g, { 20, 30, 28, 32 }, palette);
    drawWordmark (g, { 58, 38, 180, 13 }, palette);
    drawHexEmblem (g, { 20, 76, 56, 64 }, palette);
    drawWordmark (g, { 90, 92, 420, 30 }, palette);
    drawFittedText (g, "SPECTRAL DYNAMIC PROCESSOR", 90, 300, 136, makeFont (11.0f, medium, 0.2f), palette[76], 1, 0.86f);

    caption ("CHEVRONS", 560, 16);
    // The direction d is -1, 0 or 1, and d + 1 turns it into columns at x = 590, 630 and 670.
    for (int d = -1; d <= 1; ++d)
        drawChevron (g, { 590.0f + 40.0f * (float) (d + 1), 44.0f }, 14.0f, d, palette[19], 1.6f);

    caption ("BAND TYPES ON / OFF", 20, 166);
    const char* names[] = { "LP", "HP", "LS", "HS", "PK", "NT", "BP" };
    // The type number picks both the icon and its entry in names, so the two orders must match.
    // Type 4, for example, is drawn at x = 420 with the label PK.
    for (int type = 0; type < 7; ++type)
    {
        // The variable counts rows: row 0 at y = 180 shows the type switched on, as a raised box
        // with colour 25, and row 1 at y = 216 shows it switched off, as a well with colour 23.
        for (int on = 0; on < 2; ++on)
        {
            const juce::Rectangle<float> box (20.0f + 100.0f * (float) type, 180.0f + 36.0f * (float) on, 88.0f, 28.0f);
            if (on == 0)
                drawRaisedBox (g, box, 4.0f, palette, 1.0f);
            else
                drawWell (g, box, 1, 4.0f, palette);

            g.setColour (on == 0 ? palette[25] : palette[23]);
            g.strokePath (makeBandTypeIconPath (type, { box.getX() + 8, box.getY() + 7, 30, 14 }),
                          juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            drawFittedText (g, names[type], box.getX() + 44, 40, box.getCentreY(), makeFont (12.0f, semiBold, 0.1f),
                            on == 0 ? palette[25] : palette[23], 1, 0.86f);
        }
    }

    caption ("LEGEND DOTS, WELL, RAISED BOX, RANGE", 20, 270);
    // Colours 59 to 64 belong to bands 1 to 6 in order, so the zero-based band is added to 59 for
    // the colour while its label counts from 1.
    for (int band = 0; band < 6; ++band)
        drawLegendDot (g, 30.0f + 70.0f * (float) band, 294.0f, "B" + juce::String (band + 1), 11.0f, 4.0f, palette[59 + band], palette, 10.0f);
    // This line colour is mostly transparent in the default palette (alpha 0x13), so it is made
    // opaque here to let the fade towards the ends be seen.
    drawFadingRule (g, 450.0f, 282.0f, 306.0f, palette[9].withAlpha (1.0f));
    drawWell (g, { 20, 318, 200, 26 }, 4, 5.0f, palette);
    drawRaisedBox (g, { 240, 318, 120, 26 }, 5.0f, palette, 1.0f);
    drawFittedText (g, "ACTIVE", 240, 120, 331, makeFont (12.0f, bold, 0.12f), palette[25], 36, 0.86f);
    drawRangeStrip (g, { 380, 318, 180, 26 }, 11.0f, palette);
    drawFittedText (g, "A LABEL TOO LONG FOR ITS BOX", 580, 150, 331, makeFont (12.0f, semiBold, 0.1f), palette[19], 1, 0.86f);

    caption ("KNOB 0, 0.5, 1, HOVERED, DISABLED, SMALL", 20, 366);
    constexpr float start = -2.35f, end = 2.35f;
    // The samples follow the order of the caption above, 100 px apart. The last one combines a
    // different value with a scale of 0.6 to show the small form.
    const struct { float value; bool disabled, hovered; float scale; } knobs[] = {
        { 0.0f, false, false, 1.0f }, { 0.5f, false, false, 1.0f }, { 1.0f, false, false, 1.0f },
        { 0.5f, false, true, 1.0f },  { 0.5f, true, false, 1.0f },  { 0.7f, false, false, 0.6f },
    };
    for (size_t i = 0; i < std::size (knobs); ++i)
        drawKnob (g, { 60.0f + 100.0f * (float) i, 420.0f }, knobs[i].scale, knobs[i].value, start, end, knobs[i].disabled,
                  knobs[i].hovered, palette);

    return image;
}

//==============================================================================
namespace
{
/** Spectra shaped like a mix: a falling slope with a few peaks; the output follows the curve. */
void fillSpectra (ORVANE::DSP::OrvaneEQSpectrumFrame& frame, const ORVANE::DSP::OrvaneEQAnalyzerSnapshot& response)
{
    for (int i = 0; i < ORVANE::DSP::OrvaneEQSpectrumFrame::numBands; ++i)
    {
        // Spaces the bands evenly on a logarithmic axis over three decades: i = 0 gives 20 Hz and
        // i = 127 gives 20 kHz.
        const auto f = 20.0 * std::pow (1000.0, i / 127.0);
        // The slope bends at 100 Hz: above it the level falls 9 dB per octave, below it the factor
        // -0.4 makes it fall 3.6 dB per octave towards the bass. The sine and cosine add up to 10
        // dB of ripple. At 1600 Hz, four octaves up, the base level is -8 - 36 = -44 dB.
        const auto level = (float) (-8.0 - 9.0 * std::log2 (f / 100.0) * (f > 100.0 ? 1.0 : -0.4) + 6.0 * std::sin (i * 0.7)
                                    + 4.0 * std::cos (i * 0.23));
        frame.inputLevels[(size_t) i] = level;
        // Levels are in decibels, so adding the response in dB applies the EQ's gain. The output
        // spectrum thus departs from the input exactly where the drawn curve leaves 0 dB.
        frame.outputLevels[(size_t) i] = level + (float) Rorizoroz::evaluateSnapshotResponseDb (response, f, -160.0);
    }
    frame.fresh = true;
}

OrvaneEqLaneSnapshot sheetBands()
{
    // Starts from the defaults so that bands 0 and 4 keep their own type, frequency and Q and
    // change in gain alone. The others are replaced whole.
    auto settings = makeDefaultOrvaneEQBandSettings();
    settings.bands[0].gain = 5.0f;
    // The values are matched by position, beginning with type, frequency, Q, gain and the on flag,
    // so reordering the struct's fields would silently change these bands.
    settings.bands[1] = { 4, 260.0f, 1.4f, -4.5f, true, 1, false, -12.0f, 0.0f };
    settings.bands[2] = { 4, 1200.0f, 0.9f, 6.0f, true, 1, false, -12.0f, 0.0f };
    settings.bands[3] = { 4, 3800.0f, 3.0f, -8.0f, true, 1, false, -12.0f, 0.0f };
    settings.bands[4].gain = 3.5f;
    settings.bands[5] = { 0, 16000.0f, 0.8f, 0.0f, true, 1, false, -12.0f, 0.0f };
    return settings;
}
} // namespace

juce::Image paintOrvaneEqGraphSheet (const SkinDescriptor& skin, float scale)
{
    using namespace Rorizoroz;
    orvane::test::BareProcessor processor;
    // The graphs are built on this state, and the state on the processor. Both are declared before
    // the graphs, so they are destroyed after them.
    juce::AudioProcessorValueTreeState state (processor, nullptr, "PARAMS_V2", orvane::params::createLayout());
    const auto palette = OrvaneEQPalette::fromScheme (resolveSkinColourScheme (skin));

    const auto live = sheetBands();
    // The target differs from the live bands in two places, gain 6 to 9 dB on band 3 and frequency
    // 3800 to 5200 Hz on band 4, so the painted graph has two distinct curves to show.
    auto target = live;
    target.bands[2].gain = 9.0f;
    target.bands[3].frequency = 5200.0f;

    struct View { juce::Rectangle<int> bounds; bool compact, spectra, drag, bypassed; int mode; bool analyzer; };
    // Two full-size views above four compact ones, with a 10 px border inside the 1020 by 670
    // host. Between them they cover spectra, an open drag, bypass, the three stereo modes and a
    // disabled analyzer.
    const View views[] = {
        { { 10, 10, 1000, 240 }, false, true, false, false, 0, true },
        { { 10, 260, 1000, 240 }, false, false, true, false, 0, false },
        { { 10, 510, 218, 150 }, true, true, false, false, 0, true },
        { { 240, 510, 218, 150 }, true, false, false, true, 0, true },
        { { 470, 510, 218, 150 }, true, false, false, false, 1, true },
        { { 700, 510, 310, 150 }, true, false, false, false, 2, false },
    };

    juce::Component host;
    host.setSize (1020, 670);
    std::vector<std::unique_ptr<OrvaneEQGraph>> graphs;

    for (const auto& view : views)
    {
        // The reference stays valid when the vector grows, because only the owning pointers move
        // and not the graphs themselves.
        auto& graph = *graphs.emplace_back (std::make_unique<OrvaneEQGraph> (state, 0, nullptr));
        graph.palette = palette;
        graph.compact = view.compact;
        // The graph's fields are filled by hand, standing in for what a running analyzer would
        // deliver. Each snapshot is paired with its flag, so one set without the other would leave
        // the graph in a mixed state.
        graph.liveSnapshot = buildTargetSnapshot (live, 48000.0);
        graph.hasLiveSnapshot = true;
        graph.targetSnapshot = buildTargetSnapshot (target, 48000.0);
        graph.hasTargetSnapshot = true;
        graph.analyzerEnabled = view.analyzer;
        graph.hasAnalyzerFrame = view.spectra;
        if (view.spectra)
            fillSpectra (graph.analyzerFrame, graph.liveSnapshot);
        graph.bypassed = view.bypassed;
        graph.stereoMode = view.mode;
        // Band indices are zero-based: 3 selects band 4, the one dragged below, and 2 selects band
        // 3.
        graph.selectedBand = view.drag ? 3 : 2;
        // The size has to be set before the drag begins, because the handle's position on the
        // graph is worked out from it.
        graph.setBounds (view.bounds);
        host.addAndMakeVisible (graph);

        if (view.drag)
        {
            // Band 4 dragged up and to the right, its gesture open while painted.
            graph.beginBandDrag (3, false, graph.getHandlePosition (3));
            // Moves band 4 from 3800 Hz and -8 dB to 6000 Hz and +4 dB. The live snapshot is
            // replaced after the graph was set up, so the curves are marked for recalculation as
            // well.
            auto moved = live;
            moved.bands[3].frequency = 6000.0f;
            moved.bands[3].gain = 4.0f;
            graph.liveSnapshot = buildTargetSnapshot (moved, 48000.0);
            graph.curvesDirty = true;
        }
    }

    auto image = host.createComponentSnapshot (host.getLocalBounds(), true, scale);
    // The image holds its own pixels by now, so the graphs can go while the host and the state are
    // still there.
    graphs.clear();
    return image;
}

juce::Image paintOrvaneEqRoleSheet (const SkinDescriptor& skin, float scale)
{
    using namespace Rorizoroz::OrvaneEQVisuals;
    // Declared ahead of the host so that it outlives the components drawn with it.
    LookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    const auto palette = lookAndFeel.getPalette();

    struct Background final : juce::Component
    {
        juce::Colour colour;
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
    } host;
    host.colour = palette[0];
    host.setSize (890, 350);
    // Children without a look and feel of their own use their parent's, so setting it on the host
    // covers every widget added below.
    host.setLookAndFeel (&lookAndFeel);

    std::vector<std::unique_ptr<juce::Component>> parts;
    // Hands the component to parts, which owns it; the host merely refers to it. The returned
    // reference remains usable because the object does not move.
    const auto add = [&] (std::unique_ptr<juce::Component> part, juce::Rectangle<int> bounds) -> juce::Component&
    {
        part->setBounds (bounds);
        host.addAndMakeVisible (*part);
        return *parts.emplace_back (std::move (part));
    };

    const char* roles[] = { "rail", "shell", "segment", "switch", "status", "arrow" };
    const char* texts[] = { "B3", "RESET", "MID", "", "", ">" };
    // Columns: off, hovered, on, disabled; full sizes on the left, compact on the right.
    for (int compact = 0; compact < 2; ++compact)
        for (int r = 0; r < 6; ++r)
            for (int s = 0; s < 4; ++s)
            {
                if (compact == 1 && r == 4)
                    continue; // the status light has one size

                // The reference b is taken before the pointer is moved into parts, so the button
                // can still be reached after add.
                auto button = std::make_unique<juce::TextButton> (texts[r]);
                auto& b = *button;
                // The look and feel picks a drawing style from these properties. They are set
                // alike on every button, whatever its role, so one loop can serve them all; the
                // accent is the exception and goes to the hovered RESET alone.
                b.getProperties().set ("oeqRole", roles[r]);
                b.getProperties().set ("oeqCompact", compact == 1);
                b.getProperties().set ("oeqBand", 2);
                b.getProperties().set ("oeqBandOn", s != 3);
                b.getProperties().set ("oeqNA", true);
                b.getProperties().set ("oeqAccent", r == 1 && s == 1);
                b.setToggleState (s == 2, juce::dontSendNotification);
                b.setEnabled (s != 3);
                // Full-size columns end at 10 + 3 x 160 + 150 = 640, so the compact ones can start
                // at 660. Their last column ends at 660 + 3 x 56 + 48 = 876, inside the 890 px
                // host.
                const auto x = compact == 1 ? 660 + s * 56 : 10 + s * 160;
                const auto w = compact == 1 ? 48 : (r == 4 ? 150 : 86);
                add (std::move (button), { x, 10 + r * 32, w, compact == 1 ? 14 : 26 });
                // The hover state comes last because a JUCE button works out its state from the
                // mouse again when it is shown or enabled, which would undo an earlier setting.
                if (s == 1)
                    b.setState (juce::Button::buttonOver);
            }

    for (int i = 0; i < 3; ++i)
    {
        auto box = std::make_unique<juce::ComboBox>();
        // Item ids start at 1 because JUCE keeps 0 for "nothing selected". The selection below
        // uses zero-based indices instead, so 4 is Peak and 2 is LowShelf.
        box->addItemList ({ "LowPass", "HighPass", "LowShelf", "HighShelf", "Peak", "Notch", "BandPass" }, 1);
        box->setSelectedItemIndex (i == 0 ? 4 : 2, juce::dontSendNotification);
        // A band type box, a disabled box reading N/A, and a plain box.
        if (i < 2)
            box->getProperties().set ("oeqRole", i == 0 ? "type" : "slope");
        box->getProperties().set ("oeqNA", true);
        box->setEnabled (i != 1);
        add (std::move (box), { 10 + i * 170, 210, 150, 28 });
    }

    for (int i = 0; i < 3; ++i)
    {
        auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob->setRange (0.0, 1.0);
        // Gives 0, 0.5 and 1 from left to right. The last knob is also disabled, which shows a
        // full arc in its disabled colours.
        knob->setValue (0.5 * i, juce::dontSendNotification);
        knob->setEnabled (i != 2);
        add (std::move (knob), { 10 + i * 100, 260, 76, 76 });
    }

    auto image = host.createComponentSnapshot (host.getLocalBounds(), true, scale);
    parts.clear();
    // The host lets go of the look and feel before either is destroyed, as JUCE expects a look and
    // feel to have no users left when it is deleted.
    host.setLookAndFeel (nullptr);
    return image;
}

namespace
{
/** The analyzer as the cards see it on the sheet: every instance bound to slot 0 with the sheet's
    live bands and spectra.
*/
struct SheetAnalyzerLink final : Rorizoroz::RorizorozOrvaneEQPanel::AnalyzerLink
{
    SheetAnalyzerLink()
    {
        // The snapshot has to come first, since fillSpectra evaluates its response to work out the
        // output levels.
        snapshot = Rorizoroz::buildTargetSnapshot (sheetBands(), 48000.0);
        snapshot.analyzerSlot = 0;
        // The same serial and generation that findSlot reports, so a panel comparing the two finds
        // that the snapshot belongs to its slot.
        snapshot.instanceSerial = snapshot.routeGeneration = 1;
        fillSpectra (frame, snapshot);
        frame.frameSequence = 1;
    }

    bool findSlot (const juce::String&, int& slot, uint64_t& serial, uint64_t& generation) override
    {
        slot = 0;
        serial = generation = 1;
        return true;
    }

    // The three setters do nothing, so switching a panel's analyzer or bypass leaves the data
    // served by this link unchanged.
    void setVisible (const juce::String&, int) override {}
    void setEnabled (const juce::String&, bool) override {}
    void setModuleBypassed (const juce::String&, bool) override {}

    bool readBandSnapshot (const juce::String&, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out) override
    {
        out = snapshot;
        return true;
    }

    bool readFrame (const juce::String&, ORVANE::DSP::OrvaneEQSpectrumFrame& out) override
    {
        // Each read gives the same frame with the same sequence number, so the picture does not
        // depend on how many times a panel asks.
        out = frame;
        return true;
    }

    double getSampleRate() override { return 48000.0; }

    ORVANE::DSP::OrvaneEQAnalyzerSnapshot snapshot;
    ORVANE::DSP::OrvaneEQSpectrumFrame frame;
};
} // namespace

// The struct is local to this file, so other code gets one through this function, as the interface
// type. Every call creates a separate link for the caller to own.
std::unique_ptr<Rorizoroz::RorizorozOrvaneEQPanel::AnalyzerLink> makeSheetAnalyzerLink()
{
    return std::make_unique<SheetAnalyzerLink>();
}

void setSheetEqParameters (juce::AudioProcessorValueTreeState& state, int lane, int mode, float output)
{
    // Takes values in the parameter's own units and converts them to the 0 to 1 range that JUCE
    // parameters are set with. An id that does not exist is skipped without a message, so a
    // mistyped suffix shows up only in the picture.
    const auto setPlain = [&] (const juce::String& suffix, float value) {
        if (auto* p = state.getParameter (makeOeqLaneParamId ((uint32_t) lane, suffix)))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    const auto bands = sheetBands();

    for (int b = 0; b < 6; ++b)
    {
        const auto& band = bands.bands[(size_t) b];
        // Parameter names count bands from 1: index 2 gives the prefix b3_, the band that the
        // dynamics settings below also address.
        const auto key = "b" + juce::String (b + 1) + "_";
        setPlain (key + "type", (float) band.type);
        setPlain (key + "freq", band.frequency);
        setPlain (key + "q", band.q);
        // Band 3 is set to 6 + 2 = 8 dB while the analyzer link still reports 6 dB, so the
        // parameter and the live response differ visibly.
        setPlain (key + "gain", band.gain + (b == 2 ? 2.0f : 0.0f));
        setPlain (key + "on", band.on ? 1.0f : 0.0f);
    }

    setPlain ("b3_dyn_on", 1.0f);
    setPlain ("b3_dyn_amt", -0.3f);
    setPlain ("mode", (float) mode);
    setPlain ("output", output);
}

juce::Image paintOrvaneEqCardSheet (const SkinDescriptor& skin, float scale)
{
    using namespace Rorizoroz;
    CopperWrenAudioProcessor processor;
    // Declared after the processor and therefore destroyed before it, which JUCE requires of an
    // editor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // The cast to a reference throws if the processor creates another kind of editor, so the
    // function stops here instead of continuing with a bad pointer.
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (skin.id, 1, false);
    auto& state = processor.getValueTreeState();

    struct Card
    {
        juce::Rectangle<int> bounds;
        bool expanded;
        int band;
        bool analyzer, bypassed;
        int mode;
    };
    // Four narrow cards in the top row and two expanded ones below. The last ends at 870 + 520 =
    // 1390, just inside the 1400 px host.
    const Card cards[] = {
        { { 10, 10, 220, 320 }, false, 0, false, false, 0 }, // band tabs, analyzer off
        { { 240, 10, 220, 320 }, false, 2, true, false, 0 }, // analyzer on with spectra
        { { 470, 10, 220, 320 }, false, 1, true, true, 0 },  // bypassed
        { { 700, 10, 220, 320 }, false, 5, true, false, 1 }, // MID, a notch selected
        { { 10, 340, 1000, 520 }, true, 2, true, false, 0 }, // focused, dynamics at work
        { { 10, 870, 839, 520 }, true, 5, false, false, 2 }, // focused narrow, SIDE, a notch
    };

    juce::Component host;
    // As a child of the editor the host takes over its look and feel and theme. It is added
    // without being shown and becomes visible once the cards are complete.
    shell.addChildComponent (host);
    host.setBounds (0, 0, 1020, 1400);
    std::vector<std::unique_ptr<FXModuleComponent>> modules;

    for (int i = 0; i < (int) std::size (cards); ++i)
    {
        const auto& card = cards[i];
        const auto lane = i;
        // Every card gets its own lane, so their parameters do not overwrite one another. The
        // module is added and its values are set before the component is created, which lets the
        // card start from the finished settings.
        processor.getFxChain().addOrvaneEqModule (i);
        setSheetEqParameters (state, lane, card.mode, i == 4 ? -2.5f : 0.0f);

        auto& module = *modules.emplace_back (std::make_unique<FXModuleComponent> (nullptr, &shell, &processor, &state, nullptr, lane,
                                                                                   orvaneEqModuleType));
        module.setBounds (card.bounds);
        host.addAndMakeVisible (module);
        auto& panel = dynamic_cast<RorizorozOrvaneEQPanel&> (*module.getPanel());
        panel.setAnalyzerLink (makeSheetAnalyzerLink());
        // The editor is never opened in a window, so the panel is told that it is on screen
        // instead of finding out for itself.
        panel.isOnScreen = [] { return true; };
        panel.setExpanded (card.expanded);
        panel.selectBand (card.band);
        panel.setAnalyzerEnabled (card.analyzer);
        // Changes the button's state without notifying its listeners, so nothing that reacts to a
        // click runs.
        panel.getBypassButton().setToggleState (card.bypassed, juce::dontSendNotification);
        // One update by hand, after the link and all the settings are in place, so the panel takes
        // them up without waiting for a timer.
        panel.tick();
    }

    host.setVisible (true);
    // The size in real pixels: a scale of 1.5 gives 1530 by 2100. The transform below lets the
    // cards go on painting in their unscaled coordinates.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1020 * scale), juce::roundToInt (1400 * scale), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The host is a plain component that paints nothing itself, so the editor's window colour
        // is laid down first to show between the cards.
        g.fillAll (shell.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        host.paintEntireComponent (g, false);
    }

    // The cards hold pointers to the editor, processor and state, so they are destroyed first. The
    // host is a local object that the editor does not own, so it is detached before both go out of
    // scope.
    modules.clear();
    shell.removeChildComponent (&host);
    return image;
}
} // namespace orvane::test
