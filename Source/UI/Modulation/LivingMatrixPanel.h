#pragma once

#include "UI/Foundation/EmptyPlaceHint.h"
#include "ModSourceProvider.h"
#include "ModulationFooter.h"
#include "ShowingWatcher.h"
#include "SourceDock.h"
#include "SynapseComponent.h"
#include "UI/Foundation/ForgeLookAndFeel.h"
#include "UI/Foundation/PanelBase.h"
#include "UI/Foundation/SkinColourScheme.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class CopperWrenAudioProcessor;

namespace orvane::help
{
class FeatureHelpHotspot;
}

/*  The living matrix page: the 32 modulation slots as a living picture. Route nodes fill a
    scrolling field of two columns at the top, the source dock and the destination footer share
    the bottom, and, when switched on, cables run from each route's source orb (or macro orb on
    the editor's macro overlay) through its node to its destination orb.

    Routes are made here by dropping a source into the field (the first free slot takes the
    source and waits for a destination), by "+ ROUTE" (an empty node for the first free slot)
    or by dropping a source on a destination orb. Nodes edit and remove their own routes.

    The nodes follow the slots: every processor broadcast (a route edit, undo, a sample load)
    rebuilds the list, keeping the node of each slot that still shows, so an open menu or a
    running drag survives it. The 16 ms timer (route counts, previews, cables) runs only while
    the page is on screen. Message thread only.
*/
class LivingMatrixPanel final : public PanelBase
    , public juce::Timer
    , public juce::DragAndDropTarget
    , public juce::ChangeListener
{
public:
    LivingMatrixPanel (juce::AudioProcessorValueTreeState& parameterState, SliderAttachments&, ComboBoxAttachments&,
                       ButtonAttachments&, ModSourceProvider* provider);
    ~LivingMatrixPanel() override;

    /** Shows or hides the help mark (brought to the front when shown). */
    void setHelpHotspotVisible (bool visible);

    /** Draws every cable into g in the coordinates of the target (this page, or the editor's
        content). The caller decides whether cables are shown and clips as it needs.
    */
    void drawLivingCables (juce::Graphics& g, juce::Component* target);

    /** The clock the cables' pulse follows, in milliseconds. */
    std::function<juce::uint32()> cableClock = [] { return juce::Time::getMillisecondCounter(); };

    /** The clock the dots breathe by, in milliseconds; tests replace it. */
    std::function<double()> breathClock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    /** True while cables are shown and at least one node has a source and a destination: the
        cables then pulse in every frame.
    */
    bool hasShownCables() const;

    /** The source and destination choices of a node's slot; 0 for none, both 0 for a node with no slot. */
    std::pair<int, int> routeOf (const SynapseComponent& node) const noexcept;

    /** Where a node's cable runs, in the target's coordinates: from the source's anchor through
        the node's centre to the destination's anchor, at the product of the two anchors' alphas.
    */
    struct CableEnds
    {
        juce::Point<int> source, node, destination;
        float strength = 0.0f;
    };

    /** The node's cable ends; false when it draws no cable (no source or destination, scrolled
        out of sight, an anchor missing or invisible).
    */
    bool findCableEnds (const SynapseComponent& node, juce::Component& target, CableEnds& ends);

    /** Repaints the page and, when the editor draws the cables, the macro overlay's part of the
        editor that they may cross; nothing while the page is not on screen.
    */
    void repaintCables();

    /** The area the editor draws the cables in, in the top-level component's coordinates: the
        page united with the macro overlay while that is visible.
    */
    juce::Rectangle<int> getCableArea() const;

    bool showLivingCables = false;
    bool cablesDrawnByHost = false;
    juce::Component* macroOverlay = nullptr;

    //==============================================================================
    const std::vector<SynapseComponent*>& getSynapses() const noexcept { return synapses; }
    const std::set<int>& getPendingSlots() const noexcept { return pendingSlots; }
    SourceBar& getSourceBar() noexcept { return *sourceBar; }
    ModulationFooter& getFooter() noexcept { return *footer; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }
    juce::Component& getHelpHotspot() noexcept;
    bool isDragOver() const noexcept { return dragOver; }

    /** The note the route field shows while no route shows. */
    const juce::Label& getEmptyFieldHint() const noexcept { return emptyFieldHint; }
    SynapseComponent* getHoveredSynapse() const noexcept { return hoveredSynapse; }

    /** The node list again from the slots; the processor's broadcasts post it. */
    void rebuildSynapses();

    /** "+ ROUTE": an empty node for the first free slot, or the "Matrix Full" alert. */
    void addEmptyRoute();

    /** How the page tells it is on screen; replaced by tests, which have no screen. */
    std::function<bool()> isOnScreen;

    /** Starts the timer while the page is on screen, stops it otherwise. */
    void updateTimer();

    /** The cables menu as it would open now: item 1 shows or hides the cables. */
    juce::PopupMenu createCablesMenu() const;

    /** Shows a menu and hands its answer to the callback; empty means the standard asynchronous
        menu at the page. Tests catch menus here.
    */
    std::function<void (juce::PopupMenu, std::function<void (int)>)> launchMenu;

    static constexpr const char* matrixFullTitle = "Matrix Full";
    static constexpr const char* matrixFullMessage = "All 32 modulation slots are in use.";
    static constexpr int timerIntervalMs = 16;

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    bool slotShowsNode (int slot) const;
    SynapseComponent* createSynapse (int slot);
    void removeRoute (SynapseComponent* node);
    int findFreeSlot() const;
    bool isSlotFree (int slot) const;
    bool assignSourceToSlot (int slot, int source);
    void paintDotGrid (juce::Graphics&, const SkinColourScheme&);
    /** The dots' colour at a time of the breath clock. */
    juce::Colour dotColour (const SkinColourScheme&, double ms) const;
    void updatePreviews();
    void updateRouteCounts();


    CopperWrenAudioProcessor* processor = nullptr;
    ModSourceProvider* provider = nullptr;
    ForgeLookAndFeel lookAndFeel;
    juce::Viewport viewport;
    juce::Component content;
    std::unique_ptr<SourceBar> sourceBar;
    std::unique_ptr<orvane::help::FeatureHelpHotspot> helpHotspot;
    std::unique_ptr<ModulationFooter> footer;
    EmptyPlaceHint emptyFieldHint { "Drag a source from the dock below into this field, or click + ROUTE, to make a route." };
    std::vector<std::unique_ptr<SynapseComponent>> ownedSynapses; // slot order, as synapses
    std::vector<SynapseComponent*> synapses;
    std::vector<juce::String> previewSources; // per node: the source its preview draws
    std::set<int> pendingSlots;
    bool dragOver = false;
    SynapseComponent* hoveredSynapse = nullptr;
    std::array<juce::AudioParameterChoice*, 32> sourceParameters {}, destinationParameters {};

    // Geometry kept between frames (only alphas move): the dot grid for the page's size and,
    // per node, the outlines of its two cable strokes for the ends they were made for.
    juce::Path dotGrid;
    juce::Point<int> dotGridSize;
    double breathMs = breathClock(); // the time the dots were last drawn for, still while resting
    unsigned ornamentTicks = 0;

    struct CableOutlines
    {
        const SynapseComponent* node = nullptr;
        juce::Point<int> source, middle, destination;
        bool hovered = false;
        std::array<juce::Path, 2> glow, core; // source to node, node to destination
    };
    std::vector<CableOutlines> cableOutlines;
    const CableOutlines& outlinesFor (const SynapseComponent& node, const CableEnds& ends, bool hovered);
    ShowingWatcher screenWatcher { *this, [this] { updateTimer(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LivingMatrixPanel)
};
