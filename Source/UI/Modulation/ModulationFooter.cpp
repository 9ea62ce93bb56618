/*
 * Builds the cards and their orbs from a constant table, lays the cards out in a row and draws the
 * hovered orb's name over them. The constructor creates the clusters once, and lookup, label
 * switching, timers and hover search then walk that same array. The label setting is held by the
 * footer, each cluster and each orb, and setLabelsVisible keeps these copies in step. The menu's
 * answer arrives later through a callback that ends in the same setter.
 */
#include "ModulationFooter.h"

#include "UI/Foundation/EmbeddedFonts.h"

namespace
{
// One orb of a card. The name is the full text for the hover label, the label is the short one,
// and destination is the id findOrb searches for.
struct OrbRow
{
    const char* name;
    const char* label;
    int destination;
};

// One card and its orbs. The initializer_list only refers to its elements, which live as long as
// the static table; a CardRow filled from a temporary list at run time would be left dangling.
struct CardRow
{
    const char* title;
    const char* colour;
    int motif;
    std::initializer_list<OrbRow> orbs;
};

// Row order is the order in which cards and orbs are created. Short labels repeat between cards
// ("D1" is in OSCILLATOR and in FILTER), so an orb has to be identified by its destination id,
// which is unique in this table.
const CardRow cards[] = {
    { "OSCILLATOR",
      "#ff00BFFF",
      0,
      { { "Global Pitch", "PT", 1 }, { "Fine Tune", "FN", 4 }, { "Osc Mix", "MX", 15 }, { "Osc1 Level", "L1", 21 },
        { "Osc1 Pitch", "P1", 2 }, { "Osc1 Fine", "F1", 5 }, { "Osc1 PWM", "W1", 16 }, { "Osc1 Wavetable", "T1", 33 },
        { "Osc1 Forge", "G1", 35 }, { "Osc1 Warp", "A1", 37 }, { "Osc1 Uni Detune", "D1", 23 }, { "Osc1 Uni Spread", "S1", 24 },
        { "Osc2 Level", "L2", 22 }, { "Osc2 Pitch", "P2", 3 }, { "Osc2 Fine", "F2", 6 }, { "Osc2 PWM", "W2", 17 },
        { "Osc2 Wavetable", "T2", 34 }, { "Osc2 Forge", "G2", 36 }, { "Osc2 Warp", "A2", 38 }, { "Osc2 Uni Detune", "D2", 25 },
        { "Osc2 Uni Spread", "S2", 26 } } },
    { "FILTER",
      "#ffFF8800",
      1,
      { { "Filter Balance", "BL", 14 }, { "Cutoff 1", "C1", 8 }, { "Resonance 1", "R1", 9 }, { "Filter1 Drive", "D1", 10 },
        { "Phase Filter1 Sweep", "P1", 73 }, { "Cutoff 2", "C2", 11 }, { "Resonance 2", "R2", 12 }, { "Filter2 Drive", "D2", 13 },
        { "Phase Filter2 Sweep", "P2", 74 } } },
    { "SHAPE / MIX",
      "#ffAA00FF",
      3,
      { { "FM Amount", "FM", 7 }, { "Dist Drive", "DD", 41 }, { "Dist Mix", "DX", 42 }, { "Dist Tone", "DT", 43 }, { "EQ Low", "LO", 44 },
        { "EQ Mid Freq", "MF", 45 }, { "EQ Mid Gain", "MG", 46 }, { "EQ High", "HI", 47 }, { "Macro 1", "M1", 112 },
        { "Macro 2", "M2", 113 }, { "Macro 3", "M3", 114 }, { "Macro 4", "M4", 115 }, { "Macro 5", "M5", 116 },
        { "Macro 6", "M6", 117 }, { "Macro 7", "M7", 118 }, { "Macro 8", "M8", 119 } } },
    { "SPACE",
      "#ff3399FF",
      2,
      { { "Delay Time", "DT", 48 }, { "Delay Feedback", "DF", 49 }, { "Delay Mix", "DX", 50 }, { "Reverb Size", "RS", 65 },
        { "Reverb Mix", "RX", 66 } } },
    { "MOD FX",
      "#ffFF00AA",
      3,
      { { "Chorus Rate", "CR", 67 }, { "Chorus Depth", "CD", 68 }, { "Chorus Mix", "CM", 69 }, { "Phaser Rate", "PR", 70 },
        { "Phaser Depth", "PD", 71 }, { "Phaser Mix", "PM", 72 }, { "Time Scale", "TS", 75 }, { "Amp Attack", "AA", 85 },
        { "Amp Decay", "AD", 87 }, { "Amp Sustain", "AS", 88 }, { "Amp Release", "AR", 89 }, { "Filter Attack", "FA", 92 },
        { "Filter Decay", "FD", 94 }, { "Filter Sustain", "FS", 95 }, { "Filter Release", "FR", 96 } } },
};

// Must not be 0, the result a popup menu gives when it is dismissed.
constexpr int labelsItem = 1;

juce::Font labelFont()
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 12.0f);
}
} // namespace

ModulationFooter::ModulationFooter (CopperWrenAudioProcessor* p) : processor (p)
{
    for (const auto& card : cards)
    {
        auto cluster = std::make_unique<OrbCluster> (processor, card.title, juce::Colour::fromString (card.colour), card.motif);

        for (const auto& orb : card.orbs)
            cluster->addOrb (orb.destination, orb.label, orb.name);

        // The array takes ownership and the component tree gets a plain reference, so release()
        // must hand the pointer to the array exactly once.
        addAndMakeVisible (*clusters.add (cluster.release()));
    }
}

ModulationFooter::~ModulationFooter()
{
    // Deletes the cards while the footer, their parent, still has all its members.
    clusters.clear();
}

//==============================================================================
//==============================================================================
void ModulationFooter::updateTimers()
{
    for (auto* cluster : clusters)
        cluster->updateTimer();
}

DestOrbComponent* ModulationFooter::findOrb (int destinationId) const
{
    for (auto* cluster : clusters)
        for (auto* orb : cluster->getOrbs())
            if (orb->getDestinationId() == destinationId)
                return orb;

    return nullptr;
}

void ModulationFooter::setLabelsVisible (bool visible)
{
    // Avoids repainting all the orbs when nothing changes; it also makes a late menu answer
    // harmless if the setting was already switched.
    if (visible == labelsVisible)
        return;

    labelsVisible = visible;

    for (auto* cluster : clusters)
    {
        cluster->labelsVisible = visible;

        for (auto* orb : cluster->getOrbs())
        {
            orb->labelsVisible = visible;
            orb->repaint();
        }

        cluster->repaint();
    }

    repaint();
}

juce::PopupMenu ModulationFooter::createLabelsMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (labelsItem, labelsVisible ? "Hide destination labels" : "Show destination labels", true, labelsVisible);
    return menu;
}

void ModulationFooter::showLabelsMenu (juce::Component& target)
{
    // Remembers the state the menu text was made for. If the labels are hidden by other means
    // while "Hide destination labels" is open, choosing it asks for hidden again and does not flip
    // them back.
    const auto wereVisible = labelsVisible;
    // The menu is asynchronous, so the footer may be deleted before the answer; this pointer then
    // reads as null.
    juce::Component::SafePointer<ModulationFooter> safeThis (this);
    auto onResult = [safeThis, wereVisible] (int result) {
        if (auto* footer = safeThis.getComponent(); footer != nullptr && result == labelsItem)
            footer->setLabelsVisible (! wereVisible);
    };

    if (launchMenu)
        launchMenu (createLabelsMenu(), std::move (onResult));
    else
        createLabelsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withDeletionCheck (*this),
                                          std::move (onResult));
}

void ModulationFooter::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        showLabelsMenu (*this);
}

//==============================================================================
void ModulationFooter::resized()
{
    const auto n = clusters.size();

    // The card width below divides by n.
    if (n == 0)
        return;

    auto available = std::max (0, getWidth() - 24);
    // Solves n * cardWidth + 8 * (n - 1) = available for the width. For five cards in a footer
    // 1064 wide, available is 1040 and the width 1008 / 5 = 201; the 3 pixels lost in the division
    // stay empty at the right.
    const auto cardWidth = (available - 8 * n + 8) / n;
    auto x = 12;

    for (int i = 0; i < n; ++i)
    {
        const auto width = std::min (available, cardWidth);
        clusters[i]->setBounds (x, 12, width, std::max (0, getHeight() - 24));
        available -= width;
        x += width;

        if (i + 1 < n)
        {
            // A gap follows each card but the last, and cannot take more than the space left.
            const auto gap = std::min (available, 8);
            available -= gap;
            x += gap;
        }
    }
}

DestOrbComponent* ModulationFooter::findHoveredOrb() const
{
    for (auto* cluster : clusters)
        for (auto* orb : cluster->getOrbs())
            if (orb->isVisible() && orb->isHovered())
                return orb;

    return nullptr;
}

juce::Rectangle<int> ModulationFooter::getHoverLabelBounds (const DestOrbComponent& orb) const
{
    // Rounded up so the text is not cut, plus 7 pixels on each side. The measuring font must stay
    // the one paintOverChildren draws with.
    const auto width = (int) std::ceil (labelFont().getStringWidthFloat (orb.getFullName())) + 14;
    const auto* card = orb.getParentComponent();
    // An orb's position is relative to its card, so the card's own offset is added to reach footer
    // coordinates. This relies on the card being a direct child of the footer.
    const auto cardX = card != nullptr ? card->getX() : 0, cardY = card != nullptr ? card->getY() : 0;
    // Centres the box on the orb and leaves 2 pixels between them. With the card at x 221, the orb
    // at 10 and 20 wide, and a 60 wide box, x is 221 + 10 + 10 - 30 = 211.
    return { cardX + orb.getX() + orb.getWidth() / 2 - width / 2, cardY + orb.getY() - 22, width, 20 };
}

// Drawn after the children because the label lies over the cards, which would otherwise cover it.
void ModulationFooter::paintOverChildren (juce::Graphics& g)
{
    const auto* orb = findHoveredOrb();

    if (orb == nullptr)
        return;

    const auto box = getHoverLabelBounds (*orb).toFloat();
    // The cast selects the withAlpha overload that counts from 0 to 255; the float overload
    // expects 0 to 1.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xF2));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.setFont (labelFont());
    g.drawText (orb->getFullName(), box, juce::Justification::centred, false);
}
