/*
 * Shows a rail of source buttons, at most one of them lit, grouped under section captions, and
 * reports the picked one as a type and an id through onSourceSelected. The constructor adds the
 * fixed entries; pack and expansion entries are appended after them and replaced at run time, so
 * each section stays one unbroken run of buttons. What a button stands for is kept in two maps
 * keyed by its pointer, which addEntry fills and removeEntryAt clears. Layout places the rows and
 * records the captions that paint draws later, so a change of entries has to be followed by
 * resized().
 */
#include "UI/Browser/SourceTreePane.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Foundation/UiGlyphs.h"

#include <cmath>

namespace orvane
{
namespace
{
constexpr int radioGroup = 1;
// These kinds continue the 0 to 6 that drawIcon outlines itself; both are drawn with the one
// shared glyph instead.
constexpr int packIcon = 7, expansionIcon = 8, packGlyph = 13;

// Outlines are laid out in fractions of the box, so they scale with it, while the stroke keeps its
// width of 1.35. An unknown kind draws nothing.
void drawIcon (juce::Graphics& g, juce::Rectangle<float> box, int kind, juce::Colour colour)
{
    if (kind == packIcon || kind == expansionIcon)
    {
        drawUiGlyph (g, box, packGlyph, colour, 0.95f, 0.0f);
        return;
    }

    const auto x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    // Maps fractions of the box to its coordinates: (0, 0) is the top left corner and (1, 1) the
    // bottom right.
    const auto at = [&] (float u, float v) { return juce::Point<float> (x + u * w, y + v * h); };
    juce::Path path;
    // Adds an open line as a sub-path of its own. The list must hold at least one point, because
    // the first is read unconditionally.
    const auto polyline = [&] (std::initializer_list<juce::Point<float>> points) {
        path.startNewSubPath (*points.begin());

        for (auto it = points.begin() + 1; it != points.end(); ++it)
            path.lineTo (*it);
    };

    switch (kind)
    {
        case 0:
            path.addRoundedRectangle (x + 0.08f * w, y + 0.10f * h, 0.84f * w, 0.80f * h, 2.0f);
            polyline ({ at (0.32f, 0.72f), at (0.32f, 0.50f) });
            polyline ({ at (0.50f, 0.72f), at (0.50f, 0.32f) });
            polyline ({ at (0.68f, 0.72f), at (0.68f, 0.42f) });
            break;
        case 1:
            path.addEllipse (x + 0.33f * w, y + 0.06f * h, 0.34f * w, 0.34f * h);
            path.startNewSubPath (at (0.10f, 0.94f));
            path.cubicTo (at (0.12f, 0.55f), at (0.88f, 0.55f), at (0.90f, 0.94f));
            break;
        case 2:
            path = makeBrowserHeartPath (box.reduced (0.04f * w));
            break;
        case 3:
            path.addEllipse (box.reduced (0.06f * w));
            polyline ({ at (0.50f, 0.24f), at (0.50f, 0.52f), at (0.70f, 0.64f) });
            break;
        case 4:
            polyline ({ at (0.10f, 0.56f), at (0.10f, 0.90f), at (0.90f, 0.90f), at (0.90f, 0.56f) });
            polyline ({ at (0.50f, 0.08f), at (0.50f, 0.64f) });
            polyline ({ at (0.30f, 0.44f), at (0.50f, 0.64f), at (0.70f, 0.44f) });
            break;
        case 5:
            path.addEllipse (box.reduced (0.06f * w));
            path.addEllipse (x + 0.30f * w, y + 0.06f * h, 0.40f * w, 0.88f * h);
            polyline ({ at (0.08f, 0.50f), at (0.92f, 0.50f) });
            break;
        case 6:
        {
            const auto centre = box.getCentre();
            const auto r = 0.46f * w;

            for (int i = 0; i < 6; ++i)
            {
                // Steps of 60 degrees clockwise from the top: i = 0 gives (0, -r) from the centre,
                // i = 1 gives (0.866 r, -0.5 r) and i = 3 gives (0, r).
                const auto angle = juce::MathConstants<float>::pi / 3.0f * (float) i;
                const juce::Point<float> vertex (centre.x + r * std::sin (angle), centre.y - r * std::cos (angle));
                i == 0 ? path.startNewSubPath (vertex) : path.lineTo (vertex);
            }

            path.closeSubPath();

            // The spokes run to every second corner (i = 3, 5 and 1), which makes the hexagon read
            // as a cube; 0.866 and 0.5 are the sine and cosine of 60 degrees.
            for (const auto& end : { juce::Point<float> (centre.x, centre.y + r),
                                     juce::Point<float> (centre.x - 0.866f * r, centre.y - 0.5f * r),
                                     juce::Point<float> (centre.x + 0.866f * r, centre.y - 0.5f * r) })
                polyline ({ centre, end });
            break;
        }
        default: return;
    }

    if (path.isEmpty())
        return;

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The switch has no default, so compilers that check enum switches can point out a source type
// without an icon. An expansion entry does not get its icon here: its type is OnlineCatalog, which
// would give 5, so setExpansionSource passes expansionIcon itself.
int iconForType (PresetSourceType type)
{
    switch (type)
    {
        case PresetSourceType::Factory: return 0;
        case PresetSourceType::User: return 1;
        case PresetSourceType::Favorites: return 2;
        case PresetSourceType::Recents: return 3;
        case PresetSourceType::Installed: return 4;
        case PresetSourceType::OnlineCatalog: return 5;
        case PresetSourceType::StoreCatalog: return 6;
        case PresetSourceType::Pack: return packIcon;
    }

    return 0;
}
} // namespace

//==============================================================================
SourceRailButton::SourceRailButton (const juce::String& buttonText, int iconKindToUse, juce::String labelToShow)
    : juce::TextButton (buttonText), iconKind (iconKindToUse), label (std::move (labelToShow))
{
}

// Paints the background by state, then the icon and the label. The lit state wins over hover and
// press, so a lit entry looks the same under the mouse except for what the label and icon colours
// add.
void SourceRailButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = getBrowserPalette();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto on = getToggleState();
    const auto lit = p.highlight.withAlpha (p.isLight ? 0.16f : 0.2f);
    const auto hover = p.text.withAlpha (down ? 0.07f : 0.04f);

    if (on)
    {
        // The fill fades from the lit colour at the left edge to almost nothing at the right. The
        // casts to uint8 matter: withAlpha reads a float as a 0 to 1 share and a uint8 as a 0 to
        // 255 value.
        g.setGradientFill (juce::ColourGradient (lit, 0.0f, 0.0f, p.highlight.withAlpha ((juce::uint8) 8), w, 0.0f, false));
        g.fillRoundedRectangle (0.0f, 1.0f, w, juce::jmax (h - 2.0f, 0.0f), 5.0f);
        g.setColour (p.highlight.withAlpha ((juce::uint8) 0x47));
        g.drawRoundedRectangle (0.5f, 1.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f), 5.0f, 1.0f);
        g.setColour (p.highlight);
        // A marker bar 3 wide on the left edge, 5 short of the top and bottom: a row 32 high gets
        // a bar of 22. The jmax keeps very low rows from giving a negative height.
        g.fillRoundedRectangle (0.0f, 5.0f, 3.0f, juce::jmax (h - 10.0f, 0.0f), 1.5f);
    }
    else if (highlighted || down)
    {
        g.setColour (hover);
        g.fillRoundedRectangle (0.0f, 1.0f, w, juce::jmax (h - 2.0f, 0.0f), 5.0f);
    }

    // Everything is cut down to the width that is left, so a narrow rail never gives negative
    // sizes. At a width of 200, not compact: pad 14, avail 172, icon 20, gap 14, so the label
    // starts at 48, is 138 wide and ends 14 before the right edge.
    const auto pad = compact ? 10 : 14;
    const auto avail = juce::jmax (getWidth() - 2 * pad, 0);
    const auto iconSize = juce::jmin (avail, compact ? 16 : 20);
    const auto gap = juce::jmin (avail - iconSize, pad);

    drawIcon (g, juce::Rectangle<int> (pad, (getHeight() - iconSize) / 2, iconSize, iconSize).toFloat(), iconKind,
              on ? p.highlight : p.accent.withAlpha ((juce::uint8) (highlighted ? 0xff : 0xd1)));

    // The label reads on the card under it, with the lit fill at its strongest or the hover wash.
    const auto card = getCardGround (p);
    const auto ground = on ? card.overlaidWith (lit) : (highlighted || down ? card.overlaidWith (hover) : card);
    const auto font = makeBrowserFont (compact ? 14.0f : 15.5f, on, 0.03f);
    const auto labelColour = on ? p.text : p.textMuted.interpolatedWith (p.text, highlighted ? 0.45f : 0.0f);
    g.setColour (holdTextContrast (labelColour, ground, font));
    g.setFont (font);
    // The label replaces the button text only when one was given: a pack shows its bare id while
    // its button text is "Pack: " and the id.
    g.drawFittedText (label.isNotEmpty() ? label : getButtonText(), pad + iconSize + gap, 0, avail - iconSize - gap,
                      juce::jmax (getHeight(), 0), juce::Justification::centredLeft, 1, 0.9f);
}

//==============================================================================
SourceTreePane::SourceTreePane()
{
    struct Fixed
    {
        const char* text;
        PresetSourceType type;
        const char* id;
    };
    // The order is the order on screen, and entries of one section must stay next to each other,
    // because resized() starts a new caption wherever the section changes. Only Factory and User
    // carry an id, and selectSource needs that id to find them.
    const Fixed entries[] {
        { "Factory", PresetSourceType::Factory, "FactoryCore" },
        { "User", PresetSourceType::User, "User" },
        { "Favorites", PresetSourceType::Favorites, "" },
        { "Recents", PresetSourceType::Recents, "" },
        { "Installed", PresetSourceType::Installed, "" },
        { "Community", PresetSourceType::OnlineCatalog, "" },
        { "Store", PresetSourceType::StoreCatalog, "" },
    };

    for (const auto& entry : entries)
        addEntry (entry.text, entry.type, entry.id, iconForType (entry.type), {}, true);

    // Index 1 is User, the entry lit at start. No source is reported for it, so an owner has to
    // load that source itself.
    buttons[1]->setToggleState (true, juce::dontSendNotification);

    // The rail changes only when an entry is hovered, picked or added: it keeps its picture,
    // which an entry's repaint or a look-and-feel change renews.
    setBufferedToImage (true);
}

SourceTreePane::~SourceTreePane() = default;

// Creates a button, registers its type and id, and makes it a child. It does not place it: callers
// that add entries after construction run resized() themselves.
SourceRailButton& SourceTreePane::addEntry (const juce::String& text, PresetSourceType type, const juce::String& id,
                                            int icon, juce::String label, bool fixedEntry)
{
    auto* button = buttons.add (new SourceRailButton (text, icon, std::move (label)));
    button->setClickingTogglesState (true);
    // Within a radio group, lighting one button turns its siblings off, and a click on the lit one
    // does not turn it off.
    button->setRadioGroupId (radioGroup);
    button->setToggleState (false, juce::dontSendNotification);
    button->addListener (this);

    // Pack entries keep the button defaults for focus and cursor.
    if (fixedEntry)
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    typeByButton[button] = type;
    idByButton[button] = id;
    addAndMakeVisible (button);
    return *button;
}

// The map entries go first, while the pointer still names a live button; removing it from the
// owning array then deletes it, and the pointer must not be used afterwards.
void SourceTreePane::removeEntryAt (int index)
{
    auto* button = buttons[index];
    removeChildComponent (button);
    typeByButton.erase (button);
    idByButton.erase (button);
    buttons.remove (index);
}

void SourceTreePane::setPackSources (const std::vector<juce::String>& packIds)
{
    // Runs backwards because a removal shifts the later entries down, which would make a forward
    // loop skip one.
    for (int i = buttons.size(); --i >= 0;)
        if (typeByButton[buttons[i]] == PresetSourceType::Pack)
            removeEntryAt (i);

    for (const auto& id : packIds)
        addEntry ("Pack: " + id, PresetSourceType::Pack, id, packIcon, id, false);

    resized();
}

// Keeps at most one expansion entry. An empty id or name removes the present one and adds none; an
// unchanged pair returns early and leaves the button untouched.
void SourceTreePane::setExpansionSource (const juce::String& id, const juce::String& name)
{
    if (id == expansionId && name == expansionName)
        return;

    auto wasOn = false;

    for (int i = buttons.size(); --i >= 0;)
    {
        auto* button = buttons[i];

        // Community has the same type but an empty id, so the id test is what keeps that fixed
        // entry from being removed.
        if (typeByButton[button] == PresetSourceType::OnlineCatalog && idByButton[button].isNotEmpty())
        {
            wasOn = wasOn || button->getToggleState();
            removeEntryAt (i);
        }
    }

    expansionId = id;
    expansionName = name;

    // The new entry takes over the lit state of the one it replaces, without a report. The state
    // is set after the button has become a child, since the radio group works among siblings.
    if (id.isNotEmpty() && name.isNotEmpty())
        addEntry (name, PresetSourceType::OnlineCatalog, expansionId, expansionIcon, {}, true)
            .setToggleState (wasOn, juce::dontSendNotification);

    resized();
}

// Lights and reports the first entry whose type and id both match, even when it was already lit.
// Without a match the lit entry stays and nothing is reported.
bool SourceTreePane::selectSource (PresetSourceType type, const juce::String& id)
{
    for (auto* button : buttons)
    {
        if (typeByButton[button] == type && idByButton[button] == id)
        {
            // Set silently because a notification would also reach buttonClicked, and the source
            // would be reported twice.
            button->setToggleState (true, juce::dontSendNotification);

            if (onSourceSelected)
                onSourceSelected (type, id);

            return true;
        }
    }

    return false;
}

void SourceTreePane::setCompact (bool shouldBeCompact)
{
    if (compact == shouldBeCompact)
        return;

    compact = shouldBeCompact;
    // Layout also hands the new mode to the buttons; the repaint after it is for the captions,
    // whose font and inset depend on the mode.
    resized();
    repaint();
}

// The button must have been registered by addEntry, as at() throws for an unknown one. An
// OnlineCatalog entry with an id is the expansion and belongs with the packs.
SourceTreePane::Section SourceTreePane::sectionOf (juce::Button* button) const
{
    const auto type = typeByButton.at (button);

    if (type == PresetSourceType::Pack)
        return Section::packs;

    if (type == PresetSourceType::OnlineCatalog)
        return idByButton.at (button).isNotEmpty() ? Section::packs : Section::online;

    return type == PresetSourceType::StoreCatalog ? Section::online : Section::library;
}

void SourceTreePane::resized()
{
    const auto inset = compact ? 6 : 8;
    const auto contentWidth = juce::jmax (getWidth() - 2 * inset, 0);
    const auto available = juce::jmax (getHeight() - 2 * inset, 0);
    const auto headerHeight = compact ? 18 : 24, sectionGap = compact ? 2 : 4;
    const auto minimumRow = compact ? 24 : 26, maximumRow = compact ? 32 : 40;

    auto sections = 0;

    for (int i = 0; i < buttons.size(); ++i)
        if (i == 0 || sectionOf (buttons[i]) != sectionOf (buttons[i - 1]))
            ++sections;

    // Rows share what the captions and gaps leave, within the limits. At a height of 300, not
    // compact, with the seven fixed entries in two sections: 284 available, less 2 * 28, gives 228
    // / 7 = 32. The first section takes no gap, so the budget is slightly generous.
    const auto rowHeight = juce::jlimit (minimumRow, maximumRow,
                                         (available - sections * (headerHeight + sectionGap)) / juce::jmax (1, buttons.size()));

    sectionHeaders.clear();
    auto y = inset, remaining = available;
    // Hands out height from the top and never more than remains. When even minimum rows do not
    // fit, the last ones shrink to zero instead of running past the bottom inset.
    const auto take = [&remaining, &y] (int amount) {
        const auto taken = juce::jmin (amount, remaining);
        remaining -= taken;
        y += taken;
        return taken;
    };

    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* button = buttons[i];
        button->compact = compact;
        // Asked for explicitly, because setBounds with unchanged bounds would not repaint a button
        // whose compact flag has changed.
        button->repaint();

        const auto section = sectionOf (button);

        if (i == 0 || section != sectionOf (buttons[i - 1]))
        {
            if (i > 0)
                take (sectionGap);

            // Indexed by the numeric value of the section, so the names must keep the order of the
            // enum.
            static const char* const names[] { "LIBRARY", "ONLINE", "PACKS" };
            const auto top = y;
            const auto height = take (headerHeight);
            sectionHeaders.push_back ({ { inset, top, contentWidth, height }, names[(int) section] });
        }

        const auto top = y;
        button->setBounds (inset, top, contentWidth, take (rowHeight));
    }
}

void SourceTreePane::paint (juce::Graphics& g)
{
    const auto& p = getBrowserPalette();
    drawBrowserCard (g, getLocalBounds().toFloat(), false);

    const auto font = makeBrowserFont (compact ? 10.5f : 11.5f, true, 0.16f);
    const auto textInset = compact ? 8 : 12;
    const auto captionColour = holdTextContrast (p.textDim, getCardGround (p), font);

    for (const auto& header : sectionHeaders)
    {
        const juce::Rectangle<int> area (header.bounds.getX() + textInset, header.bounds.getY(),
                                         juce::jmax (header.bounds.getWidth() - 2 * textInset, 0),
                                         juce::jmax (header.bounds.getHeight(), 0));
        g.setColour (captionColour);
        g.setFont (font);
        g.drawText (header.text, area, juce::Justification::centredLeft, false);

        // The separator line fills the rest of the caption row, starting 10 after the text, and is
        // left out when the caption leaves no room.
        const auto textRight = area.getX() + getShapedTextWidthInt (font, header.text) + 10;

        if (textRight < area.getRight())
        {
            // Strengthens the separator's own alpha by 1.6 and caps it: 100 becomes 160, while 200
            // would give 320 and stays at 255.
            const auto alpha = juce::jmin (255, juce::roundToInt ((float) p.separator.getAlpha() * 1.6f));
            g.setColour (p.separator.withAlpha ((juce::uint8) alpha));
            g.fillRect (textRight, header.bounds.getY() + header.bounds.getHeight() / 2 + 1, area.getRight() - textRight, 1);
        }
    }
}

// Clicks arrive here from each entry, as addEntry registers the pane as listener. The maps are
// searched with find, so an unknown button is ignored and adds no empty map entry.
void SourceTreePane::buttonClicked (juce::Button* button)
{
    const auto type = typeByButton.find (button);

    if (type == typeByButton.end())
        return;

    if (onSourceSelected)
    {
        const auto id = idByButton.find (button);
        onSourceSelected (type->second, id != idByButton.end() ? id->second : juce::String());
    }
}

} // namespace orvane
