/*
 * Shows the modulation slots as nodes and turns drops, menus and removals on the page into
 * parameter changes. The parameters hold the truth: a change message from the processor leads, one
 * message later, to rebuildSynapses(), which matches the nodes to the slots again. synapses,
 * ownedSynapses and previewSources run in parallel, so one index must mean the same node in all
 * three. pendingSlots holds slots whose node must stay though no complete route backs it yet.
 * While the page is on screen a timer polls source names and route counts and moves the breathing
 * of dots and cables.
 */
#include "LivingMatrixPanel.h"

#include "ModSlotState.h"
#include "ModulatableKnob.h"
#include "Parameters/ModulationTables.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EditorActivity.h"

#include <algorithm>
#include <cmath>
#include <map>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr int numSlots = 32;
// The pitch is the node height plus a 10 pixel gap; resized() takes the gap back out as rowPitch -
// nodeHeight.
constexpr int nodeHeight = 70, rowPitch = 80, columnGap = 10;

// Slots count from 0 in the code and from 1 in the ids: slot 0 with "_SRC" gives "MOD1_SRC".
juce::String slotId (int slot, const char* suffix)
{
    return "MOD" + juce::String (slot + 1) + suffix;
}

// A missing parameter reads as index 0, which the route code takes as no source or no destination.
int indexOf (const juce::AudioParameterChoice* choice) noexcept
{
    return choice != nullptr ? choice->getIndex() : 0;
}
} // namespace

LivingMatrixPanel::LivingMatrixPanel (juce::AudioProcessorValueTreeState& state, SliderAttachments& sliders,
                                      ComboBoxAttachments& comboBoxes, ButtonAttachments& buttons, ModSourceProvider* sourceProvider)
    : PanelBase (state, sliders, comboBoxes, buttons), provider (sourceProvider)
{
    setLookAndFeel (&lookAndFeel);
    isOnScreen = [this] { return isShownOnScreen (*this); };

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // An id that is absent or is not a choice parameter leaves null here, so readers go
        // through indexOf() or check first.
        sourceParameters[(size_t) slot] = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (slotId (slot, "_SRC")));
        destinationParameters[(size_t) slot] = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (slotId (slot, "_DST")));
    }

    // Null when the state belongs to another kind of processor; the page then gets no change
    // messages and removeRoute() rebuilds the nodes itself.
    processor = dynamic_cast<CopperWrenAudioProcessor*> (&state.processor);

    if (processor != nullptr)
        processor->addChangeListener (this);

    sourceBar = std::make_unique<SourceBar> (
        processor, state, [] (const SourceDetailRequest&) {}, [this] { addEmptyRoute(); }, 1);
    addAndMakeVisible (*sourceBar);

    helpHotspot = std::make_unique<orvane::help::FeatureHelpHotspot> ("help.living_matrix");
    addChildComponent (*helpHotspot);

    footer = std::make_unique<ModulationFooter> (processor);
    addAndMakeVisible (*footer);

    addAndMakeVisible (viewport);
    // The viewport does not own the content, which is a member; the destructor detaches it again.
    viewport.setViewedComponent (&content, false);
    // Bare content lets clicks through, while the nodes on it still receive theirs.
    content.setInterceptsMouseClicks (false, true);
    addChildComponent (emptyFieldHint);

    // Must come after the source bar, hotspot and footer are made: the rebuild ends in resized(),
    // which uses all three unchecked.
    rebuildSynapses();
    updateTimer();
}

// Timer and change messages stop first, so neither can reach a page half taken down. The raw
// pointers to nodes are dropped before the nodes themselves.
LivingMatrixPanel::~LivingMatrixPanel()
{
    stopTimer();

    if (processor != nullptr)
        processor->removeChangeListener (this);

    setLookAndFeel (nullptr);
    hoveredSynapse = nullptr;
    synapses.clear();
    ownedSynapses.clear();
    helpHotspot.reset();
    sourceBar.reset();
    viewport.setViewedComponent (nullptr, false);
    footer.reset();
}

juce::Component& LivingMatrixPanel::getHelpHotspot() noexcept
{
    return *helpHotspot;
}

void LivingMatrixPanel::setHelpHotspotVisible (bool visible)
{
    helpHotspot->show (visible);
}

void LivingMatrixPanel::updateTimer()
{
    // A running timer is left alone, because starting it again would restart its countdown.
    if (isOnScreen != nullptr && isOnScreen())
    {
        if (! isTimerRunning())
            startTimer (timerIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

//==============================================================================
void LivingMatrixPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The lower zone takes 45 % of the height, at least 180 pixels but no more than there is. At a
    // height of 600 it is 270, so top is 330, the viewport gets 310, the source bar 70 and the
    // footer 176. At 300 the minimum applies and top is 120.
    const auto zone = std::min (h, std::max (180, (int) (0.45 * h)));
    const auto top = h - zone;
    const auto innerWidth = std::max (0, w - 24), innerZone = std::max (0, zone - 24);
    const auto barHeight = std::min (innerZone, 70);

    sourceBar->setBounds (12, top + 12, innerWidth, barHeight);
    footer->setBounds (12, top + 12 + barHeight, innerWidth, innerZone - barHeight);
    viewport.setBounds (10, 10, std::max (0, w - 20), std::max (0, top - 20));

    const auto scrollBar = viewport.getScrollBarThickness();
    // The scroll bar's width is set aside even while no bar shows, so the columns keep their width
    // when the rows begin to overflow.
    const auto column = (viewport.getWidth() - scrollBar - columnGap) / 2;

    // Nodes fill row by row in two columns: index 2 is the left node of the second row, at y = 80.
    for (size_t i = 0; i < synapses.size(); ++i)
        synapses[i]->setBounds ((int) (i % 2) * (column + columnGap), (int) (i / 2) * rowPitch, column, nodeHeight);

    const auto rows = ((int) synapses.size() + 1) / 2;
    // The last row has no gap below it: 5 nodes make 3 rows and 3 * 70 + 2 * 10 = 230 pixels.
    const auto contentHeight = rows == 0 ? 0 : rows * nodeHeight + (rows - 1) * (rowPitch - nodeHeight);
    content.setSize (viewport.getWidth() - scrollBar, std::max (contentHeight, viewport.getHeight()));

    emptyFieldHint.showFor (synapses.empty(), viewport.getBounds());
    helpHotspot->setBounds (juce::Rectangle<int> (20, 20).withCentre ({ w - 6, viewport.getY() + 20 }));

    helpHotspot->keepInFront();
}

void LivingMatrixPanel::paint (juce::Graphics& g)
{
    const auto& scheme = findSkinColourScheme (*this);
    const bool ownColours = scheme.modulation.panel.lightMode == 1;
    g.fillAll (ownColours ? scheme.modulation.entries[0] : findColour (juce::ResizableWindow::backgroundColourId));
    paintDotGrid (g, scheme);
}

// The breath swings between 0.01 and 0.07 about every 9 seconds. A scheme's own colour has its
// alpha scaled by breath / 0.07, so it peaks at the entry's alpha and falls to a seventh of it:
// 140 goes down to 20. Otherwise the breath itself is the alpha.
juce::Colour LivingMatrixPanel::dotColour (const SkinColourScheme& scheme, double ms) const
{
    const bool ownColours = scheme.modulation.panel.lightMode == 1;
    const auto base = ownColours ? scheme.modulation.entries[1] : findColour (juce::ComboBox::outlineColourId);
    const auto breath = 0.04 + 0.03 * std::sin (0.0007 * ms);
    return ownColours ? base.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (base.getAlpha() * breath / 0.07)))
                      : base.withAlpha ((float) breath);
}

void LivingMatrixPanel::paintDotGrid (juce::Graphics& g, const SkinColourScheme& scheme)
{
    const bool ownColours = scheme.modulation.panel.lightMode == 1;
    const auto base = ownColours ? scheme.modulation.entries[1] : findColour (juce::ComboBox::outlineColourId);
    // Painting takes the stored time and not the clock, so a repaint for another reason shows the
    // same step and the timer's comparison against breathMs stays true to what was painted.
    const auto dots = dotColour (scheme, breathMs);

    // The dots only breathe: one outline of them all, made again when the size changes.
    if (dotGridSize != juce::Point<int> (getWidth(), getHeight()))
    {
        dotGridSize = { getWidth(), getHeight() };
        dotGrid.clear();

        for (int y = 0; y < getHeight(); y += 44)
            for (int x = 0; x < getWidth(); x += 44)
                dotGrid.addEllipse ((float) x + 0.5f, (float) y + 0.5f, 1.4f, 1.4f);
    }

    g.setColour (dots);
    g.fillPath (dotGrid);

    if (dragOver)
    {
        g.setColour (ownColours ? scheme.modulation.entries[2] : base.withAlpha ((juce::uint8) 0x4C));
        g.drawRoundedRectangle (2.0f, 2.0f, (float) std::max (0, getWidth() - 4), (float) std::max (0, getHeight() - 4), 8.0f, 2.0f);
    }
}

void LivingMatrixPanel::paintOverChildren (juce::Graphics& g)
{
    // When the host draws the cables the page must not, or they would be painted twice and look
    // stronger.
    if (showLivingCables && ! cablesDrawnByHost)
        drawLivingCables (g, this);
}

// The result is in the top-level component's coordinates and clipped to it. The overlay joins only
// above the alpha at which findCableEnds() lets a cable reach it.
juce::Rectangle<int> LivingMatrixPanel::getCableArea() const
{
    const auto* top = getTopLevelComponent();
    auto area = top->getLocalArea (this, getLocalBounds());

    if (macroOverlay != nullptr && macroOverlay->isVisible() && macroOverlay->getAlpha() > 0.001f)
        area = area.getUnion (top->getLocalArea (macroOverlay, macroOverlay->getLocalBounds()));

    return area.getIntersection (top->getLocalBounds());
}

void LivingMatrixPanel::repaintCables()
{
    if (isOnScreen == nullptr || ! isOnScreen())
        return;

    repaint();

    // The page's own repaint covers its area of the editor; cables may also cross the overlay.
    if (cablesDrawnByHost && showLivingCables && macroOverlay != nullptr && macroOverlay->isVisible())
        getTopLevelComponent()->repaint (getCableArea());
}

//==============================================================================
void LivingMatrixPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    // The menu answers later, when the page may be gone, so the callback holds a safe pointer.
    // Dismissing the menu gives 0 and changes nothing.
    juce::Component::SafePointer<LivingMatrixPanel> safeThis (this);
    auto onResult = [safeThis] (int item) {
        if (auto* page = safeThis.getComponent(); page != nullptr && item == 1)
        {
            page->showLivingCables = ! page->showLivingCables;
            page->repaintCables();
        }
    };

    // launchMenu, when set, takes the place of the real menu and receives the same result
    // callback.
    if (launchMenu)
        launchMenu (createCablesMenu(), std::move (onResult));
    else
        createCablesMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this),
                                          std::move (onResult));
}

juce::PopupMenu LivingMatrixPanel::createCablesMenu() const
{
    // No look-and-feel of the page's own on the menu: a menu still open when the page goes
    // would hold it past its life. The menu is shown over the page, in its look.
    juce::PopupMenu menu;
    menu.addItem (1, showLivingCables ? "Hide living cables" : "Show living cables", true, showLivingCables);
    return menu;
}

//==============================================================================
bool LivingMatrixPanel::isInterestedInDragSource (const SourceDetails& details)
{
    // A source drag carries a bare integer. A destination orb's drag carries an object and is
    // refused here.
    return details.description.isInt() || details.description.isInt64();
}

void LivingMatrixPanel::itemDragEnter (const SourceDetails&)
{
    dragOver = true;
    repaint();
}

void LivingMatrixPanel::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void LivingMatrixPanel::itemDropped (const SourceDetails& details)
{
    // Cleared here as well, since a drop need not be followed by itemDragExit().
    dragOver = false;
    repaint();

    const auto& d = details.description;
    const auto at = details.localPosition;
    const auto area = viewport.getBounds();

    // Only a drop over the node field counts; one over the source bar or the footer's background
    // makes no route.
    if (! (d.isInt() || d.isInt64()) || at.x < area.getX() || at.x >= area.getRight() || at.y < area.getY() || at.y >= area.getBottom())
        return;

    const auto source = (int) d;

    // Index 0 means no source, so valid sources run from 1 to numModSources - 1.
    if (source < 1 || source > numModSources - 1)
        return;

    const auto slot = findFreeSlot();

    if (slot < 0)
    {
        ModulatableKnob::showAlert (matrixFullTitle, matrixFullMessage);
        return;
    }

    if (assignSourceToSlot (slot, source))
    {
        // Holding the slot keeps its node through rebuilds until the route is active. The node is
        // made at once, and the rebuild that follows the change message finds it by slot and keeps
        // it.
        pendingSlots.insert (slot);
        createSynapse (slot);
        resized();
        repaintCables();
    }
}

//==============================================================================
bool LivingMatrixPanel::isSlotFree (int slot) const
{
    return slot >= 0 && slot < numSlots && readModSlotState (parameterState, slot).isFree;
}

// Gives the lowest free slot, or -1 when there is none. A pending slot may still read as free in
// the parameters; without the second test two nodes could share it.
int LivingMatrixPanel::findFreeSlot() const
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (isSlotFree (slot) && pendingSlots.count (slot) == 0)
            return slot;

    return -1;
}

bool LivingMatrixPanel::assignSourceToSlot (int slot, int source)
{
    if (! isSlotFree (slot))
        return false;

    auto* src = sourceParameters[(size_t) slot];
    auto* dst = destinationParameters[(size_t) slot];
    auto* depth = parameterState.getParameter (slotId (slot, "_DEPTH"));

    // Checked before the first write, so a slot is never left half assigned.
    if (src == nullptr || dst == nullptr || depth == nullptr)
        return false;

    // This is a normalised value: halfway along the depth parameter's range.
    depth->setValueNotifyingHost (0.5f);

    // A ValueTree copy refers to the same shared data, so these edits reach the real state. They
    // clear what an earlier route left in the slot before the new source is written.
    auto root = parameterState.state;
    root.setProperty (juce::Identifier (slotId (slot, "_LANE")), -1, nullptr);
    root.removeProperty (juce::Identifier (slotId (slot, "_PARAM_ID")), nullptr);
    root.removeProperty (juce::Identifier (slotId (slot, "_DISPLAY")), nullptr);

    const auto choices = src->choices.size();
    const auto index = juce::jlimit (0, std::max (0, choices - 1), source);
    // Turns the choice index into the 0..1 value the host expects: index 5 of 41 choices gives 5 /
    // 40 = 0.125. With fewer than two choices the division would be by zero.
    src->setValueNotifyingHost (choices < 2 ? 0.0f : (float) index / (float) (choices - 1));
    dst->setValueNotifyingHost (0.0f);

    if (processor != nullptr)
        processor->sendChangeMessage();

    return true;
}

// Writes no parameter: until the user picks something, only the entry in pendingSlots keeps this
// node alive.
void LivingMatrixPanel::addEmptyRoute()
{
    const auto slot = findFreeSlot();

    if (slot < 0)
    {
        ModulatableKnob::showAlert (matrixFullTitle, matrixFullMessage);
        return;
    }

    pendingSlots.insert (slot);
    createSynapse (slot);
    resized();
    repaintCables();
}

//==============================================================================
bool LivingMatrixPanel::slotShowsNode (int slot) const
{
    const auto state = readModSlotState (parameterState, slot);
    return state.isActive || state.isIncomplete || pendingSlots.count (slot) != 0;
}

void LivingMatrixPanel::rebuildSynapses()
{
    // Once a slot is active its own state shows the node, so the hold ends; otherwise the node
    // would remain after the route is cleared. An incomplete route keeps its hold.
    for (auto it = pendingSlots.begin(); it != pendingSlots.end();)
        it = (*it < 0 || *it >= numSlots || readModSlotState (parameterState, *it).isActive) ? pendingSlots.erase (it) : std::next (it);

    // The nodes of slots that still show are kept, with their menus, drags and switches.
    std::array<std::unique_ptr<SynapseComponent>, numSlots> kept;
    std::array<juce::String, numSlots> keptPreviews;

    // Each node moves to the place of its slot together with its preview name. A second node for
    // the same slot, or one with a slot out of range, stays behind and is destroyed below.
    for (size_t i = 0; i < ownedSynapses.size(); ++i)
    {
        const auto slot = ownedSynapses[i]->getSlotIndex();

        if (slot >= 0 && slot < numSlots && kept[(size_t) slot] == nullptr)
        {
            kept[(size_t) slot] = std::move (ownedSynapses[i]);
            keptPreviews[(size_t) slot] = previewSources[i];
        }
    }

    // Moved nodes are null by now, so only strays are compared; the hover pointer must be cleared
    // before its node goes.
    for (auto& stray : ownedSynapses)
        if (stray != nullptr && stray.get() == hoveredSynapse)
            hoveredSynapse = nullptr;

    ownedSynapses.clear();
    synapses.clear();
    previewSources.clear();

    // Walking the slots in order also sorts the nodes: one that was appended for slot 2 after slot
    // 7 moves ahead of it here.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& node = kept[(size_t) slot];

        if (! slotShowsNode (slot))
        {
            if (node != nullptr && node.get() == hoveredSynapse)
                hoveredSynapse = nullptr;

            node.reset();
            continue;
        }

        if (node != nullptr)
        {
            synapses.push_back (node.get());
            ownedSynapses.push_back (std::move (node));
            previewSources.push_back (keptPreviews[(size_t) slot]);
        }
        else
        {
            // Appends to all three parallel vectors itself, as the branch above does by hand.
            createSynapse (slot);
        }
    }

    // Outlines of cables whose nodes went are dropped.
    std::erase_if (cableOutlines, [this] (const CableOutlines& o) {
        // Compares addresses only, since the node of an entry may already be destroyed.
        return std::find (synapses.begin(), synapses.end(), o.node) == synapses.end();
    });

    resized();
    repaint();
}

// The caller must make sure the slot has no node yet and call resized() afterwards, as the new
// node has no bounds. The callbacks may capture the page because it owns the node.
SynapseComponent* LivingMatrixPanel::createSynapse (int slot)
{
    auto node = std::make_unique<SynapseComponent> (parameterState, slotId (slot, "_SRC"), slotId (slot, "_DST"), slotId (slot, "_DEPTH"));
    node->onRemoveRequested = [this] (SynapseComponent* n) { removeRoute (n); };
    node->onHoverStart = [this] (SynapseComponent* n) {
        hoveredSynapse = n;
        repaintCables();
    };
    node->onHoverEnd = [this] (SynapseComponent*) {
        hoveredSynapse = nullptr;
        repaintCables();
    };
    content.addAndMakeVisible (*node);

    auto* raw = node.get();
    synapses.push_back (raw);
    ownedSynapses.push_back (std::move (node));
    previewSources.push_back ("\n"); // no source name: the first tick gives it its preview
    return raw;
}

void LivingMatrixPanel::removeRoute (SynapseComponent* node)
{
    const auto slot = node != nullptr ? node->getSlotIndex() : -1;

    if (slot < 0 || slot >= numSlots)
        return;

    // The hold must go first, or slotShowsNode() would keep the node after the slot is cleared.
    pendingSlots.erase (slot);

    if (auto* grain = parameterState.getParameter (slotId (slot, "_GRAIN_DST")))
        grain->setValueNotifyingHost (0.0f);

    // Without a processor no change message will come, so the nodes are rebuilt directly.
    if (processor != nullptr)
        processor->clearModulationSlot (slot);
    else
        rebuildSynapses();
}

void LivingMatrixPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (processor == nullptr || source != processor)
        return;

    juce::Component::SafePointer<LivingMatrixPanel> safeThis (this);
    // Puts the rebuild, which can delete nodes, outside the broadcast. The page may be gone when
    // the call runs, hence the safe pointer.
    juce::MessageManager::callAsync ([safeThis] {
        if (auto* page = safeThis.getComponent())
            page->rebuildSynapses();
    });
}

//==============================================================================
void LivingMatrixPanel::timerCallback()
{
    if (isOnScreen == nullptr || ! isOnScreen())
    {
        // Once stopped here, the timer runs again only through updateTimer().
        stopTimer();
        return;
    }

    // At rest the routes and sources a host or a preset changes are taken on the slow tick.
    EditorActivity::slowDownWhileResting (*this, *this);
    updatePreviews();
    updateRouteCounts();

    // The breathing dots and the cables' pulse are ornaments: they come to rest with the
    // editor's others and are drawn at half the tick's rate. Slow and faint, the dots reach
    // another alpha step only a few times a second: without cables the page repaints then.
    if (EditorActivity::ornamentsMayMove (*this) && (++ornamentTicks % 2) == 0)
    {
        const auto now = breathClock();
        const auto& scheme = findSkinColourScheme (*this);

        // breathMs advances only when something is repainted. Small steps thus add up against the
        // last painted time until the 8-bit colour differs, and a slow change is not lost.
        if (hasShownCables() || dotColour (scheme, now) != dotColour (scheme, breathMs))
        {
            breathMs = now;
            repaintCables();
        }
    }
}

void LivingMatrixPanel::updatePreviews()
{
    for (size_t i = 0; i < synapses.size(); ++i)
    {
        const auto slot = synapses[i]->getSlotIndex();
        const auto* source = slot >= 0 && slot < numSlots ? sourceParameters[(size_t) slot] : nullptr;
        const auto name = source != nullptr ? source->getCurrentChoiceName() : juce::String();

        // A new preview function is set only when the source's name changes, not on every tick.
        if (name == previewSources[i])
            continue;

        previewSources[i] = name;

        // The function holds the raw provider pointer and its own copy of the name, so the
        // provider must outlive the nodes' use of it. With no provider, no name or "Off" the curve
        // stays empty.
        if (provider != nullptr && name.isNotEmpty() && name != "Off")
            synapses[i]->setSourcePreviewFunction ([p = provider, name] (juce::AudioBuffer<float>& curve) {
                if (! p->getSourcePreview (name, curve))
                    curve.clear();
            });
        else
            synapses[i]->setSourcePreviewFunction ([] (juce::AudioBuffer<float>& curve) { curve.clear(); });
    }
}

std::pair<int, int> LivingMatrixPanel::routeOf (const SynapseComponent& node) const noexcept
{
    const auto slot = node.getSlotIndex();

    // A slot out of range gives {0, 0}, which reads as no route.
    if (slot < 0 || slot >= numSlots)
        return {};

    return { indexOf (sourceParameters[(size_t) slot]), indexOf (destinationParameters[(size_t) slot]) };
}

void LivingMatrixPanel::updateRouteCounts()
{
    std::map<int, int> counts;

    for (auto* node : synapses)
    {
        auto [source, destination] = routeOf (*node);

        if (source == 0 || destination == 0)
            continue;

        // Folded as in findCableEnds(), so destinations that share an orb are counted together on
        // the orb their cables lead to.
        if (isRorizorozModDestination (destination))
            destination = foldFxChainDestination (destination);

        ++counts[destination];
    }

    // Only orbs whose count changed repaint: the cards animate on their own timers.
    for (auto* card : footer->getClusters())
        for (auto* orb : card->getOrbs())
            if (const auto it = counts.find (orb->getDestinationId()); (it != counts.end() ? it->second : 0) != orb->routeCount)
            {
                // An id absent from the map falls back to 0, so an orb whose last route was
                // removed loses its count.
                orb->routeCount = it != counts.end() ? it->second : 0;
                orb->repaint();
            }
}
