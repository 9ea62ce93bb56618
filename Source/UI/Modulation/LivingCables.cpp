#include "LivingMatrixPanel.h"

#include "ModSlotState.h"
#include "Parameters/ModulationTables.h"
#include "UI/Editor/MasterMacroOverlay.h"

#include <algorithm>
#include <cmath>

/*  The living cables: for every route node with a source and a destination, a curve from the
    source's orb to the node and one from the node to the destination's orb, glowing in the
    source's colour, pulsing slowly and standing out while the pointer is over the node. Nothing
    is kept between paints: anchors and paths are found anew each time.
*/

namespace
{
constexpr int firstMacroSource = 16, lastMacroSource = 23;
constexpr int firstMacroValue = 112, lastMacroValue = 119;

/** Where a cable meets a macro orb of the overlay: the port beside its ring. */
juce::Point<float> macroPortPoint (juce::Rectangle<int> orb) noexcept
{
    const auto d = (float) std::max (0, orb.getHeight() - 16);
    const auto r = 0.35f * std::min (d, (float) orb.getWidth());
    return { (float) orb.getX() + (float) orb.getWidth() / 2.0f + r - 5.0f, (float) orb.getY() + d / 2.0f + r - 5.0f };
}

/** The overlay's orb k while the overlay and the orb are shown. */
juce::Component* shownMacroOrb (juce::Component* overlay, int k)
{
    auto* bay = dynamic_cast<MasterMacroOverlay*> (overlay);

    if (bay == nullptr || ! bay->isVisible() || k < 0 || k >= MasterMacroOverlay::numMacros)
        return nullptr;

    auto& orb = bay->getOrb (k);
    return orb.isVisible() ? &orb : nullptr;
}

juce::uint8 alphaByte (float alpha) noexcept
{
    return alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255
                                             : (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

/** Each channel a third of the way to white. */
juce::Colour lightened (juce::Colour c) noexcept
{
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255 - (255 - v) * 2 / 3); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()));
}

/** An anchor on a component, as an integer point in the target's coordinates. */
juce::Point<int> inTarget (juce::Component& target, const juce::Component& from, juce::Point<float> p)
{
    return target.getLocalPoint (&from, juce::Point<int> ((int) p.x, (int) p.y));
}
} // namespace

bool LivingMatrixPanel::hasShownCables() const
{
    return showLivingCables && std::any_of (synapses.begin(), synapses.end(), [this] (const SynapseComponent* node) {
               const auto [source, destination] = routeOf (*node);
               return source > 0 && destination > 0;
           });
}

bool LivingMatrixPanel::findCableEnds (const SynapseComponent& node, juce::Component& target, CableEnds& ends)
{
    const auto [source, destination] = routeOf (node);

    if (source <= 0 || destination <= 0)
        return false;

    const auto nodeCentre = juce::Point<int> (node.getWidth() / 2, node.getHeight() / 2);
    const auto inViewport = viewport.getLocalPoint (&node, nodeCentre);

    if (inViewport.x < 0 || inViewport.x >= viewport.getWidth() || inViewport.y < -8 || inViewport.y >= viewport.getHeight() + 8)
        return false;

    // The source: its orb in the dock, or a macro's orb on the overlay.
    const juce::Component* sourceSpace = sourceBar.get();
    juce::Point<float> sourceAnchor;
    float sourceAlpha = 1.0f;

    if (source >= firstMacroSource && source <= lastMacroSource)
    {
        const auto k = source - firstMacroSource;

        if (auto* orb = shownMacroOrb (macroOverlay, k))
        {
            sourceSpace = macroOverlay;
            sourceAnchor = macroPortPoint (orb->getBounds());
            sourceAlpha = juce::jlimit (0.0f, 1.0f, macroOverlay->getAlpha());
        }
        else
        {
            const auto bar = sourceBar->getLocalBounds();
            sourceAnchor = { 120.0f + (float) std::max (0, bar.getWidth() - 240) * ((float) k + 0.5f) / 8.0f,
                             8.0f + (float) std::max (0, bar.getHeight() - 16) / 2.0f };
        }
    }
    else
    {
        const SourceOrb* found = nullptr;

        for (auto* orb : sourceBar->getOrbs())
            if (orb->getSourceId() == source)
            {
                found = orb;
                break;
            }

        if (found == nullptr)
            return false;

        sourceAnchor = sourceBar->getLocalPoint (found, found->getLocalBounds().getCentre()).toFloat();
    }

    // The destination: the first shown orb of its (folded) id in the footer's cards, or a
    // macro's orb on the overlay.
    const juce::Component* destinationSpace = footer.get();
    juce::Point<float> destinationAnchor;
    float destinationAlpha = 0.0f;
    const auto key = isRorizorozModDestination (destination) ? foldFxChainDestination (destination) : destination;

    for (auto* card : footer->getClusters())
    {
        const DestOrbComponent* match = nullptr;

        for (auto* orb : card->getOrbs())
            if (orb->getDestinationId() == key)
            {
                match = orb;
                break;
            }

        if (match == nullptr || ! match->isVisible() || (match->getAlpha() <= 0.0f && match->getBounds().getCentre().isOrigin()))
            continue;

        destinationAnchor = (match->getBounds().getCentre() + card->getPosition()).toFloat();
        destinationAlpha = match->getAlpha();
        break;
    }

    if (destination >= firstMacroValue && destination <= lastMacroValue)
        if (auto* orb = shownMacroOrb (macroOverlay, destination - firstMacroValue))
        {
            destinationSpace = macroOverlay;
            destinationAnchor = macroPortPoint (orb->getBounds());
            destinationAlpha = juce::jlimit (0.0f, 1.0f, macroOverlay->getAlpha());
        }

    if (sourceAlpha <= 0.001f || destinationAlpha <= 0.001f)
        return false;

    ends.source = inTarget (target, *sourceSpace, sourceAnchor);
    ends.node = target.getLocalPoint (&node, nodeCentre);
    ends.destination = inTarget (target, *destinationSpace, destinationAnchor);
    ends.strength = sourceAlpha * destinationAlpha;
    return true;
}

void LivingMatrixPanel::drawLivingCables (juce::Graphics& g, juce::Component* target)
{
    if (sourceBar == nullptr || footer == nullptr || target == nullptr)
        return;

    const auto phase = 0.004 * (double) cableClock();

    for (auto* node : synapses)
    {
        CableEnds ends;

        if (! findCableEnds (*node, *target, ends))
            continue;

        const auto source = sourceParameters[(size_t) node->getSlotIndex()]->getIndex();

        const auto* entry = findModSource (source);
        const auto colour = juce::Colour (entry != nullptr ? entry->colour : unknownModSourceColour);
        const auto pulse = (float) (0.6 + 0.4 * std::sin (0.5 * source + phase));
        const bool hovered = node == hoveredSynapse;
        const auto strength = (hovered ? 1.0f : 0.3f) * ends.strength;

        const auto& outlines = outlinesFor (*node, ends, hovered);
        const auto glowColour = colour.withAlpha (alphaByte (strength * 0.4f * pulse));
        const auto coreColour = lightened (colour).withAlpha (alphaByte (strength * 0.9f));

        for (size_t half = 0; half < 2; ++half)
        {
            g.setColour (glowColour);
            g.fillPath (outlines.glow[half]);
            g.setColour (coreColour);
            g.fillPath (outlines.core[half]);
        }
    }
}

const LivingMatrixPanel::CableOutlines& LivingMatrixPanel::outlinesFor (const SynapseComponent& node, const CableEnds& ends, bool hovered)
{
    auto it = std::find_if (cableOutlines.begin(), cableOutlines.end(), [&node] (const auto& o) { return o.node == &node; });

    if (it == cableOutlines.end())
    {
        cableOutlines.emplace_back().node = &node;
        it = std::prev (cableOutlines.end());
    }

    auto& o = *it;

    if (o.glow[0].isEmpty() || o.source != ends.source || o.middle != ends.node || o.destination != ends.destination || o.hovered != hovered)
    {
        o.source = ends.source;
        o.middle = ends.node;
        o.destination = ends.destination;
        o.hovered = hovered;

        // The two halves, each its own outline: where they meet at the node both are drawn.
        const auto s = ends.source.toFloat(), n = ends.node.toFloat(), d = ends.destination.toFloat();
        juce::Path in, out;
        in.startNewSubPath (s);
        in.cubicTo ({ s.x, n.y }, { n.x, s.y }, n);
        out.startNewSubPath (n);
        out.cubicTo ({ n.x, d.y }, { d.x, n.y }, d);

        const juce::PathStrokeType glow (hovered ? 5.0f : 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        const juce::PathStrokeType core (hovered ? 2.0f : 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        glow.createStrokedPath (o.glow[0], in);
        glow.createStrokedPath (o.glow[1], out);
        core.createStrokedPath (o.core[0], in);
        core.createStrokedPath (o.core[1], out);
    }

    return o;
}
