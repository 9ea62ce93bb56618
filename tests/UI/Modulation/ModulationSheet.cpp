/*
 * Draws parts of the modulation interface into images without opening a window: source orbs and
 * knobs, knob readouts, the dock with its footer, and route nodes. Each render function puts any
 * routes it needs into the processor, builds components under the given skin, forces their hover,
 * drag or armed states by calling the handlers directly, and paints them into a software image.
 * The routes stay in the processor and are written only once, so the sheets can share one
 * processor. Clocks and display flags are shared static state, so each function sets what it needs
 * and puts it back before returning.
 */
#include "ModulationSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Modulation/ModulatableKnob.h"
#include "UI/Modulation/ModulationFooter.h"
#include "UI/Modulation/SourceDock.h"
#include "UI/Modulation/SynapseComponent.h"
#include "UI/Modulation/SourceOrbs.h"

namespace
{
constexpr int sheetWidth = 800, sheetHeight = 300, orbSize = 44, orbPitch = 48, left = 16, knobSize = 90;

/** What the sheet's knobs need of an editor. */
struct SheetKnobContext final : ModulatableKnobContext
{
    SheetKnobContext (CopperWrenAudioProcessor& p, juce::Component& h, const SkinDescriptor& s)
        : processor (p), manager (p.getValueTreeState()), host (h), skin (s)
    {
    }

    CopperWrenAudioProcessor& getSynthProcessor() override { return processor; }
    ModulationManager& getModulationManager() override { return manager; }
    juce::Component& getPopupParent() override { return host; }
    const SkinDescriptor* getActiveSkin() const override { return &skin; }
    OrvaneNativeReadoutOverlay& getKnobReadoutOverlay() override { return overlay; }

    // The processor, host and skin are only referred to and must outlive the context. The manager
    // and the overlay belong to it, so knobs made with one context share them.
    CopperWrenAudioProcessor& processor;
    ModulationManager manager;
    juce::Component& host;
    const SkinDescriptor& skin;
    OrvaneNativeReadoutOverlay overlay;
};

/** Routes from LFO 1, velocity and the mod wheel to oscillator 1's fine tune, once. */
void routeThreeSourcesToFineTune (CopperWrenAudioProcessor& processor)
{
    auto& state = processor.getValueTreeState();

    // A source in the first slot means that the routes are already there. Without this check each
    // further render would take three more slots.
    if (state.getRawParameterValue ("MOD1_SRC")->load() > 0.0f)
        return;

    // Sources and depths are paired by position: LFO 1 at 0.8, velocity at -0.6, the mod wheel at
    // 0.4.
    const int sources[] = { 1, 13, 25 };
    const float depths[] = { 0.8f, -0.6f, 0.4f };

    for (int i = 0; i < 3; ++i)
    {
        const auto slot = processor.setModulationRoute (sources[i], 5, -1, "OSC1_FINE", {});
        // The returned slot counts from 0 and the parameter names from 1, so slot 0 gives
        // MOD1_DEPTH.
        auto* depth = state.getParameter ("MOD" + juce::String (slot + 1) + "_DEPTH");
        depth->setValueNotifyingHost (depth->convertTo0to1 (depths[i]));
    }
}

// Shows two rows of source orbs, idle and hovered, above four knobs in different routing states.
// The knobs are declared after the context they refer to, so they are destroyed before it.
class ModulationSheet final : public juce::Component
{
public:
    ModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
        : knobContext (processor, *this, skin)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (sheetWidth, sheetHeight);
        title = skin.displayName;

        // Both rows are built alike from the same sources and differ only in height and in the
        // forced hover.
        for (auto* row : { &idleOrbs, &hoveredOrbs })
        {
            buildSourceOrbs (*row, processor.getValueTreeState(), &processor);

            for (int i = 0; i < row->size(); ++i)
            {
                auto* orb = (*row)[i];
                addAndMakeVisible (orb);
                orb->setBounds (left + i * orbPitch, row == &idleOrbs ? 40 : 110, orbSize, orbSize);

                // Spreads the ring values so that neighbours differ: orbs 0, 1, 2, 3 and 4 get 0,
                // 5/15, 10/15, 1 and 4/15. The remainder is at most 15, so the value never passes
                // 1.
                if (orb->hasValueRing())
                    orb->setRingValue ((float) ((i * 5) % 16) / 15.0f);

                if (row == &hoveredOrbs)
                {
                    const auto centre = orb->getLocalBounds().getCentre().toFloat();
                    // No real pointer is over the sheet, so the hover is made by handing the orb
                    // an event at its own centre.
                    orb->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f,
                                                       0.0f, 0.0f, 0.0f, orb, orb, juce::Time::getCurrentTime(), centre,
                                                       juce::Time::getCurrentTime(), 0, false));
                }
            }
        }

        // Knobs of oscillator 1's fine tune: one without routes (another destination), one with
        // the three routes, the same with LFO 1 bipolar, and one under a hovering source drag.
        for (int i = 0; i < 4; ++i)
        {
            // Destination 5 with OSC1_FINE matches the routes written beforehand. The first knob
            // uses 6 and OSC2_FINE, which those routes do not reach.
            auto knob = std::make_unique<ModulatableKnob> (knobContext, i == 0 ? 6 : 5, -1, i == 0 ? "OSC2_FINE" : "OSC1_FINE",
                                                           juce::String(), 0);
            knob->setRange (-100.0, 100.0);
            knob->setValue (i == 0 ? 0.0 : 20.0, juce::dontSendNotification);
            // Knobs stand 140 pixels apart, so the third starts at x = 16 + 280 = 296. The render
            // function copies that area by the same numbers, so the two must change together.
            knob->setBounds (left + i * 140, 184, knobSize, knobSize);
            addAndMakeVisible (*knob);

            // Starts a drag of source 2 over the knob and never ends it, so the drop highlight is
            // still on when the sheet is painted. The point 45, 45 is the middle of the 90 pixel
            // knob.
            if (i == 3)
                knob->itemDragEnter ({ juce::var (2), nullptr, { 45, 45 } });

            knobs.push_back (std::move (knob));
        }
    }

    ~ModulationSheet() override
    {
        // The children go first, while the look and feel and the knob context still exist. The
        // look and feel must then be detached, since a component may not keep using one that is
        // being destroyed.
        knobs.clear();
        idleOrbs.clear();
        hoveredOrbs.clear();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (lookAndFeel.findColour (juce::Label::textColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
        g.drawText (title + "  /  SOURCE ORBS", left, 8, 500, 22, juce::Justification::centredLeft);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold));
        g.drawText ("IDLE", left, 86, 100, 18, juce::Justification::centredLeft);
        g.drawText ("HOVERED", left, 154, 100, 16, juce::Justification::centredLeft);

        const char* knobTitles[] = { "NO ROUTES", "THREE ROUTES", "BIPOLAR LFO", "DROP HIGHLIGHT" };
        // The captions use the knobs' spacing of 140 and start at y = 276, just under the knobs,
        // which end at 184 + 90 = 274.
        for (int i = 0; i < 4; ++i)
            g.drawText (knobTitles[i], left + i * 140, 276, knobSize + 40, 18, juce::Justification::centredLeft);
    }

private:
    CustomLookAndFeel lookAndFeel;
    juce::String title;
    juce::OwnedArray<SourceOrb> idleOrbs, hoveredOrbs;
    SheetKnobContext knobContext;
    std::vector<std::unique_ptr<ModulatableKnob>> knobs;
};
} // namespace

juce::Image renderModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
{
    // The routes are written before the sheet is built, so the knobs find them from the start.
    routeThreeSourcesToFineTune (processor);
    ModulationSheet sheet (skin, processor);
    // A software image keeps its pixels in ordinary memory, so no window or graphics device is
    // needed.
    juce::Image image (juce::Image::RGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    auto* bipolar = processor.getValueTreeState().getParameter ("LFO1_BIPOLAR");

    // The third knob shows LFO 1 bipolar: paint the sheet twice, keeping that knob from the second.
    bipolar->setValueNotifyingHost (0.0f);
    sheet.paintEntireComponent (g, false);
    bipolar->setValueNotifyingHost (1.0f);
    // LFO1_BIPOLAR belongs to the processor and so acts on the whole sheet. A single pass could
    // not show one knob bipolar beside another that is not.
    juce::Image second (juce::Image::RGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
    {
        // The inner scope ends this graphics context before the image is read below.
        juce::Graphics g2 (second);
        sheet.paintEntireComponent (g2, false);
    }
    // Leaves the parameter at 0 whatever it was on entry, so later sheets start from the unipolar
    // LFO.
    bipolar->setValueNotifyingHost (0.0f);
    // Source and target rectangles are equal, so the patch lands exactly in place. It spans x =
    // 296 to 406, while the fourth knob starts at 436 and stays as first painted.
    g.drawImage (second, left + 280, 180, knobSize + 20, 100, left + 280, 180, knobSize + 20, 100);
    return image;
}

//==============================================================================
namespace
{
constexpr int cellWidth = 360, cellHeight = 150, readoutKnobSize = 80;

// One time value for the whole run, which moves only when the sheet moves it. It is not reset
// between renders, so the overlays never see time run backwards.
double& readoutSheetTime()
{
    static double time = 100000.0;
    return time;
}

// A plain function, because the overlay is given its clock as a function address.
double readReadoutSheetTime()
{
    return readoutSheetTime();
}

/** One readout beside its knob: the cell is the knob's editor and hosts the readout. */
class ReadoutCell final : public juce::Component
{
public:
    ReadoutCell (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor, const juce::String& caption)
        : knobContext (processor, *this, skin), text (caption)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (cellWidth, cellHeight);
    }

    ~ReadoutCell() override
    {
        // The knob refers to the context and its overlay, so it goes before them, and the look and
        // feel is detached last.
        knob.reset();
        setLookAndFeel (nullptr);
    }

    // Replaces any earlier knob of the cell, so the returned reference holds only until the next
    // call or the end of the cell.
    ModulatableKnob& makeKnob (int destination, const juce::String& parameterId)
    {
        knob = std::make_unique<ModulatableKnob> (knobContext, destination, -1, parameterId, juce::String(), 0);
        // The cell has no window, so the knob would not count as showing. Its visible flag answers
        // instead. The null test covers a call during reset(), which clears the pointer before it
        // deletes the knob.
        knob->isOnScreen = [this] { return knob != nullptr && knob->isVisible(); };
        knob->setBounds (24, 40, readoutKnobSize, readoutKnobSize);
        addAndMakeVisible (*knob);
        return *knob;
    }

    OrvaneNativeReadoutOverlay& overlay() { return knobContext.overlay; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (lookAndFeel.findColour (juce::Label::textColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 14.0f, juce::Font::bold));
        g.drawText (text, 12, 8, cellWidth - 24, 20, juce::Justification::centredLeft);
    }

private:
    CustomLookAndFeel lookAndFeel;
    SheetKnobContext knobContext;
    juce::String text;
    std::unique_ptr<ModulatableKnob> knob;
};

// Builds a single click without movement: the press position equals the current one and both times
// are the same. The position is relative to the given component.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

} // namespace

juce::Image renderModulationReadoutSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
{
    routeThreeSourcesToFineTune (processor);
    // The readouts depend on time, so they run on the sheet's own clock, and it is installed
    // before the first cell is made.
    OrvaneNativeReadoutOverlay::setClock (&readReadoutSheetTime);

    juce::Image image (juce::Image::RGB, cellWidth * 2, cellHeight * 3, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Steps the clock on and then calls the timer by hand, because no message loop runs while the
    // sheet is drawn. The time has to move first, or the callback would see no time passed since
    // the hover began.
    const auto settleHover = [] (OrvaneNativeReadoutOverlay& overlay) {
        readoutSheetTime() += 200.0;
        overlay.timerCallback();
    };

    // The order matches the cases of the switch below, since both use the same index.
    const char* captions[] = { "BASE (DRAG)", "ROUTE (HANDLE DRAG)", "DROP", "LIVE ROUTES (HOVER)", "NOTE DNA (WRITE ARMED)", "MIDI LEARN" };

    for (int i = 0; i < 6; ++i)
    {
        // A new cell for each state keeps one readout from leaking into the next.
        ReadoutCell cell (skin, processor, captions[i]);
        auto& knob = cell.makeKnob (5, "OSC1_FINE");
        knob.setRange (-100.0, 100.0);
        knob.setValue (20.0, juce::dontSendNotification);
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // Declared after the cell, so it is destroyed first: the service holds a pointer to the
        // cell.
        std::unique_ptr<NoteDnaInteractionService> service;

        switch (i)
        {
            case 0: knob.mouseDown (eventAt (knob, centre, juce::ModifierKeys::leftButtonModifier)); break;
            // The same press as in the first case, but on the handle of the first route, so the
            // readout shows that route and not the base value.
            case 1: knob.mouseDown (eventAt (knob, knob.getRouteHandlePosition (0), juce::ModifierKeys::leftButtonModifier)); break;
            case 2: knob.itemDragEnter ({ juce::var (6), nullptr, { 40, 40 } }); break;
            case 3:
                knob.mouseMove (eventAt (knob, { 2.0f, 2.0f }, {}));
                settleHover (cell.overlay());
                break;
            case 4:
                // Writing is armed and a note chosen before the hover. The readout then comes from
                // the service's own overlay, so that one is stepped and not the cell's.
                service = std::make_unique<NoteDnaInteractionService> (processor, &cell);
                service->toggleWrite();
                service->setSelectedNote (64);
                knob.mouseMove (eventAt (knob, { 2.0f, 2.0f }, {}));
                settleHover (*service->getOverlay());
                break;
            default: knob.handleMenuResult (5001); break;
        }

        // The cell is painted while its press, drag or hover is still active. The clean-up below
        // would take the readout away, so it has to come after this.
        juce::Image cellImage (juce::Image::RGB, cellWidth, cellHeight, true, juce::SoftwareImageType());
        {
            juce::Graphics cg (cellImage);
            cell.paintEntireComponent (cg, false);
        }
        // Two cells to a row: cell 3 lands at x = 360, y = 150.
        g.drawImageAt (cellImage, (i % 2) * cellWidth, (i / 2) * cellHeight);

        // Ends the press and clears the readout. It runs for all six states, also those that began
        // without a press.
        knob.mouseUp (eventAt (knob, centre, juce::ModifierKeys::leftButtonModifier));
        knob.resetReadout();

        if (service != nullptr)
            service->disarm (true);

        // MIDI learn is held by the processor, which outlives the cell, so it would otherwise
        // carry over into whatever uses the processor next.
        processor.cancelMidiLearn();
    }

    // Takes the sheet's clock out again, because it would stand still for overlays used
    // afterwards.
    OrvaneNativeReadoutOverlay::setClock (nullptr);
    return image;
}

//==============================================================================
namespace
{
constexpr int pageWidth = 1060, bottomZoneHeight = 301;

/** The bottom zone of the living matrix page: the source dock over the destination footer. */
class DockAndFooterSheet final : public juce::Component
{
public:
    // The dock needs callbacks for its detail request and its other action, but nothing is clicked
    // here, so both do nothing.
    DockAndFooterSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
        : dock (&processor, processor.getValueTreeState(), [] (const SourceDetailRequest&) {}, [] {}, 1), footer (&processor)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (pageWidth, bottomZoneHeight);
        addAndMakeVisible (dock);
        addAndMakeVisible (footer);
        dock.setBounds (12, 12, pageWidth - 24, 70);
        // The footer begins where the dock ends, at 12 + 70 = 82, and is 301 - 24 - 70 = 207 high.
        // It ends at 289, which leaves the same margin of 12 as at the top.
        footer.setBounds (12, 82, pageWidth - 24, bottomZoneHeight - 24 - 70);

        // Routed orbs (one of them through two routes), a hovered orb and a scrolled card.
        for (const auto id : { 1, 8, 9, 112, 49, 85 })
            if (auto* orb = footer.findOrb (id))
                orb->routeCount = id == 8 ? 2 : 1;

        // An id that the footer does not have is skipped, here and in the loop above, so the sheet
        // is still drawn without that orb.
        if (auto* hovered = footer.findOrb (74))
            hovered->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                                   0.0f, hovered, hovered, juce::Time::getCurrentTime(), {},
                                                   juce::Time::getCurrentTime(), 0, false));

        footer.getClusters()[0]->setScrollOffset (30.0f);
    }

    // The dock and footer are declared after the look and feel, so they are destroyed before it.
    // Only the sheet's own link has to be cut by hand.
    ~DockAndFooterSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId)); }

private:
    CustomLookAndFeel lookAndFeel;
    SourceBar dock;
    ModulationFooter footer;
};
} // namespace

juce::Image renderModulationDockSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
{
    DockAndFooterSheet sheet (skin, processor);
    // The accessor gives access to the clock in use, so a copy is kept to put back after painting.
    const auto realClock = DestOrbComponent::clock();
    // Fixes the time for animated orbs, so that each render catches them at the same moment.
    DestOrbComponent::clock() = [] { return 1.3; };
    juce::Image image (juce::Image::RGB, pageWidth, bottomZoneHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        sheet.paintEntireComponent (g, false);
    }
    DestOrbComponent::clock() = realClock;
    return image;
}

//==============================================================================
namespace
{
// Two columns with three gaps make 2 * 256 + 36 = 548 pixels. Three rows of 70 plus 30 for the
// caption, under a 40 pixel title, make 340.
constexpr int nodeWidth = 256, nodeHeight = 70, nodeGap = 12, nodeSheetWidth = 2 * nodeWidth + 3 * nodeGap,
              nodeSheetHeight = 40 + 3 * (nodeHeight + 30);

/** Slot 4 routes macro 1 to filter 1's resonance, slot 5 moves that route's depth with
    macro 2; written once.
*/
void routeMacroWithDepthModulation (CopperWrenAudioProcessor& processor)
{
    auto& state = processor.getValueTreeState();

    // Slot 4 is used by its fixed name, so its source shows whether this has already run. A second
    // call then leaves the macro values alone too.
    if (state.getRawParameterValue ("MOD4_SRC")->load() > 0.0f)
        return;

    const auto set = [&state] (const char* id, float plain) {
        auto* p = state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    set ("MOD4_SRC", 16.0f);
    set ("MOD4_DST", 9.0f);
    set ("MOD4_DEPTH", 0.45f);
    set ("MOD5_SRC", 17.0f);
    // Destination 194 is the depth of the route in slot 4, which makes slot 5 act on a route and
    // not on a knob.
    set ("MOD5_DST", 194.0f);
    set ("MOD5_DEPTH", 0.8f);
    // Both macros are set above zero, so that the route and the change of its depth are visible.
    set ("MACRO1", 0.6f);
    set ("MACRO2", 0.5f);
}

// Lays out six route nodes, each with its caption beneath. It is also a drag container, the parent
// that JUCE components look for when a drag starts.
class NodeSheet final : public juce::Component
    , public juce::DragAndDropContainer
{
public:
    NodeSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (nodeSheetWidth, nodeSheetHeight);
        title = skin.displayName;

        // Slot indexes from 0 in the order of the captions. Index 3 is MOD4, the macro route, and
        // 7 is MOD8, which the two routing functions leave empty.
        const int slots[] = { 0, 1, 3, 2, 4, 7 };
        captions = { "LFO 1 TO FINE TUNE", "VELOCITY, NEGATIVE", "MACRO, DEPTH MOVED, VALUES", "HOVERED, DEPTH DROP", "ROUTE DEPTH ROUTE",
                     "EMPTY SLOT" };

        for (int i = 0; i < 6; ++i)
        {
            auto node = std::make_unique<SynapseComponent> (processor.getValueTreeState(), "MOD" + juce::String (slots[i] + 1) + "_SRC",
                                                            "MOD" + juce::String (slots[i] + 1) + "_DST",
                                                            "MOD" + juce::String (slots[i] + 1) + "_DEPTH");
            // Fills the grid row by row: node 3 gets x = 12 + 268 = 280 and y = 40 + 100 = 140.
            node->setBounds (nodeGap + (i % 2) * (nodeWidth + nodeGap), 40 + (i / 2) * (nodeHeight + 30), nodeWidth, nodeHeight);
            // Supplies a fixed sine in place of a live signal. Sample 127 is where one full period
            // ends, so a buffer of 128 samples shows exactly one wave. Only channel 0 is written.
            node->setSourcePreviewFunction ([] (juce::AudioBuffer<float>& b) {
                for (int s = 0; s < b.getNumSamples(); ++s)
                    b.setSample (0, s, std::sin (juce::MathConstants<float>::twoPi * (float) s / 127.0f));
            });
            node->showValuesHere = i == 2;
            addAndMakeVisible (*node);
            // Runs the node's timer once by hand, since no message loop will do it before
            // painting.
            node->timerCallback();
            nodes.push_back (std::move (node));
        }

        nodes[3]->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                nodes[3].get(), nodes[3].get(), juce::Time::getCurrentTime(), {},
                                                juce::Time::getCurrentTime(), 0, false));
        // The drag enters 5 pixels above the lower edge of the node, at y = 65, to bring up the
        // depth drop named in the caption.
        nodes[3]->itemDragEnter ({ juce::var (6), nullptr, { 100, nodeHeight - 5 } });
    }

    ~NodeSheet() override
    {
        // The nodes go before the look and feel is detached and destroyed.
        nodes.clear();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (lookAndFeel.findColour (juce::Label::textColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
        g.drawText (title + "  /  ROUTE NODES", nodeGap, 8, 400, 22, juce::Justification::centredLeft);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f, juce::Font::bold));

        // Captions and nodes are matched by index, so both lists must keep the same order and
        // length.
        for (size_t i = 0; i < nodes.size(); ++i)
            g.drawText (captions[(int) i], nodes[i]->getX(), nodes[i]->getBottom() + 4, nodeWidth, 16, juce::Justification::centredLeft);
    }

private:
    CustomLookAndFeel lookAndFeel;
    juce::String title;
    juce::StringArray captions;
    std::vector<std::unique_ptr<SynapseComponent>> nodes;
};
} // namespace

juce::Image renderModulationNodeSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
{
    // Slots 1 to 3 come from this call and slots 4 and 5 from the next. In an empty matrix the
    // first call takes exactly the slots that the node captions expect.
    routeThreeSourcesToFineTune (processor);
    routeMacroWithDepthModulation (processor);
    // The flag is shared by all nodes, so it is set before the sheet is built and cleared only
    // after the sheet is gone. It always ends as false, whatever it was before.
    SynapseComponent::showSynapseValuesGlobally() = true;
    juce::Image image (juce::Image::RGB, nodeSheetWidth, nodeSheetHeight, true, juce::SoftwareImageType());
    {
        // Declared before the graphics context, so the context is finished first and the sheet is
        // destroyed after it, still inside this scope.
        NodeSheet sheet (skin, processor);
        juce::Graphics g (image);
        sheet.paintEntireComponent (g, false);
    }
    SynapseComponent::showSynapseValuesGlobally() = false;
    return image;
}
