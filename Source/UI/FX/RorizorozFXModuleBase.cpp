/*
 * Draws and lays out the card that the FX panels share, and turns header clicks into callbacks.
 * Header layout, grip hit test and grip painting all derive from one geometry computed from the
 * current size, so they agree without stored rectangles. resized places the header first and then
 * hands over to the panel's hooks; setExpanded runs the same path after changing the state those
 * hooks read. paint sets the header colours, draws the body through a cached picture and puts the
 * grip on top. Skin colours come from the look-and-feel at each call, with a fixed fallback
 * scheme.
 */
#include "RorizorozFXModuleBase.h"

#include "Parameters/FxParameterIds.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace Rorizoroz
{
namespace
{
constexpr int cardInset = 8;
constexpr int headerHeight = 20;
constexpr int headerCellWidth = 20;
// Two less than the cell width, so a button centred in its cell has 1 px on either side.
constexpr int headerButtonSize = 18;
constexpr int gripButtonRoom = 60; // the three header cells
constexpr float titleHeight = 14.0f;
constexpr float cardCorner = 8.0f;
// The lower edge of the header: cardInset + headerHeight.
constexpr float dividerY = 28.0f;

// Takes alpha as 0 to 255. The uint8 type matters, as JUCE's float overload of withAlpha expects 0
// to 1.
const juce::Colour whiteAt (juce::uint8 alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}

/** Everything the header's geometry derives from the panel size. */
struct HeaderGeometry
{
    int innerW, titleW, hh;
    juce::Rectangle<int> grip;

    // For a panel of 300 by 160: innerW 284, hh 20, titleW 150, which leaves 134 for grip and
    // buttons. The grip is 134 - 60 - 4 = 70 wide from x = 160 to 230, and the button cells begin
    // at 232. Each difference is clamped at zero, so a tiny panel gives an empty grip and not a
    // negative size.
    explicit HeaderGeometry (juce::Rectangle<int> bounds)
    {
        innerW = juce::jmax (0, bounds.getWidth() - 2 * cardInset);
        const auto innerH = juce::jmax (0, bounds.getHeight() - 2 * cardInset);
        hh = juce::jmin (headerHeight, innerH);
        titleW = juce::jmin (innerW, bounds.getWidth() / 2);
        const auto rest = innerW - titleW;
        const auto gripW = juce::jmax (0, juce::jmax (0, rest - gripButtonRoom) - 4);
        grip = { titleW + cardInset + 2, cardInset + 2, gripW, juce::jmax (0, hh - 4) };
    }
};

// Null when the look-and-feel is of another class; the callers then use their own fallback. The
// pointer refers to the look-and-feel's own scheme, so it must not be kept beyond that object's
// life.
const SkinColourScheme* findCustomScheme (const juce::LookAndFeel& lookAndFeel)
{
    if (auto* custom = dynamic_cast<const CustomLookAndFeel*> (&lookAndFeel))
        return &custom->getColourScheme();

    return nullptr;
}
} // namespace

RorizorozFXModuleBase::RorizorozFXModuleBase (CopperWrenAudioProcessorEditor& e, const juce::String& title,
                                              const juce::String& type, int slot)
    : editor (e), moduleType (type), moduleSlot (slot)
{
    // Captures this, as the button handlers below do; the members holding them die with the panel.
    isOnScreen = [this] { return isShownOnScreen (*this); };
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setFont (EmbeddedFonts::makeFont (juce::Font::getDefaultSansSerifFontName(), titleHeight, juce::Font::bold));
    addAndMakeVisible (titleLabel);

    addAndMakeVisible (focusButton);
    focusButton.setTooltip ("Focus on this module");
    // The owner may leave a callback unset, and calling an empty std::function throws, hence the
    // test in each handler.
    focusButton.onClick = [this] {
        if (onFocusRequested)
            onFocusRequested (this);
    };

    addAndMakeVisible (bypassButton);
    bypassButton.setTooltip ("Bypass this module");
    // The button flips its state before onClick runs, so the handler reports the new bypass state.
    bypassButton.setClickingTogglesState (true);
    bypassButton.onClick = [this] {
        if (onBypassChanged)
            onBypassChanged (bypassButton.getToggleState());
    };

    addAndMakeVisible (removeButton);
    removeButton.setTooltip ("Remove this module from the chain");
    removeButton.onClick = [this] {
        if (onRemoveRequested)
            onRemoveRequested (this);
    };
}

RorizorozFXModuleBase::~RorizorozFXModuleBase() = default;

void RorizorozFXModuleBase::applySkin (const SkinDescriptor&) {}

void RorizorozFXModuleBase::setExpanded (bool shouldBeExpanded)
{
    if (shouldBeExpanded == expanded)
        return;

    // The state must change before the layout calls, since panels choose their arrangement from
    // isExpanded.
    expanded = shouldBeExpanded;
    // The grip takes no part in the expanded view; a hover kept from before would show its
    // highlight again on collapsing.
    gripHovered = false;
    removeButton.setVisible (! expanded);
    layoutContent();
    // Called directly because the size may not have changed, in which case JUCE would not call it.
    // It runs layoutContent again, so that hook must give the same result when repeated.
    resized();
    repaint();
}

// A caller that gets true should skip the rest of its tick. One that gets false has to set its
// normal interval again, because an earlier call may have slowed the timer.
bool RorizorozFXModuleBase::restIfHidden (FrameTimer& timer, int intervalOutsideEditorMs)
{
    if (isOnScreen == nullptr || isOnScreen())
        return false;

    EditorActivity::restWhileHidden (*this, timer, intervalOutsideEditorMs);
    return true;
}

juce::String RorizorozFXModuleBase::resolveParameterId (const juce::String& fixedChainId) const
{
    if (fixedChainId.isEmpty())
        return {};

    // Slots 0 to 7 can be mapped. Another slot, an empty module type or an empty mapping result
    // falls through to the id as given. Slot and type are set by the base constructor, so panels
    // can call this from their own.
    if (juce::isPositiveAndBelow (moduleSlot, 8) && moduleType.isNotEmpty())
        if (auto mapped = mapLegacyFxParamIdToSlotParamId (moduleSlot, moduleType, fixedChainId); mapped.isNotEmpty())
            return mapped;

    return fixedChainId;
}

const SkinColourScheme& RorizorozFXModuleBase::getSkinColourScheme() const
{
    if (const auto* scheme = findCustomScheme (editor.getLookAndFeel()))
        return *scheme;

    // Resolved once, on first use, and then kept, which lets callers hold the reference. It takes
    // the front of the catalogue, so that must not be empty.
    static const SkinColourScheme fallback = resolveSkinColourScheme (getSkinCatalogue().front());
    return fallback;
}

const SkinColourScheme& getComponentSkinColourScheme (const juce::Component* component)
{
    // Asks the component itself, where the member function above asks the editor; a look-and-feel
    // set on a component or a nearer parent therefore counts here.
    const auto& lookAndFeel = component != nullptr ? component->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();

    if (const auto* scheme = findCustomScheme (lookAndFeel))
        return *scheme;

    static const SkinColourScheme fallback = [] {
        SkinColourScheme scheme;
        fillDefaultColourScheme (scheme);
        return scheme;
    }();
    return fallback;
}

juce::Rectangle<int> RorizorozFXModuleBase::getHeaderGripBounds() const
{
    return HeaderGeometry (getLocalBounds()).grip;
}

bool RorizorozFXModuleBase::isOverHeaderGrip (juce::Point<int> point) const
{
    return ! expanded && getHeaderGripBounds().contains (point);
}

void RorizorozFXModuleBase::setHeaderGripHovered (bool hovered)
{
    if (hovered == gripHovered)
        return;

    gripHovered = hovered;
    const auto grip = getHeaderGripBounds();
    // Repaints the grip with a margin for the highlight and no more of the card: a grip at (160,
    // 10) of 70 by 16 gives (152, 6) with 86 by 24.
    repaint (grip.getX() - 8, grip.getY() - 4, juce::jmax (0, grip.getWidth() + 16), juce::jmax (0, grip.getHeight() + 8));
}

// Runs on each paint. JUCE reports a colour change only when the stored value differs, so setting
// the same colours again does not ask for another repaint.
void RorizorozFXModuleBase::updateHeaderColours()
{
    const auto& scheme = getSkinColourScheme();
    juce::TextButton* buttons[] { &bypassButton, &focusButton, &removeButton };

    if (scheme.panel.lightMode == 1)
    {
        const auto& rack = scheme.fxRack;
        titleLabel.setColour (juce::Label::textColourId, rack.text);
        titleLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);

        for (auto* button : buttons)
        {
            button->setColour (juce::TextButton::buttonColourId, rack.background.withAlpha ((juce::uint8) 0xb8));
            button->setColour (juce::TextButton::buttonOnColourId, rack.accent.withAlpha ((juce::uint8) 0x24));
            button->setColour (juce::TextButton::textColourOffId, rack.text);
            button->setColour (juce::TextButton::textColourOnId, rack.accent);
        }

        return;
    }

    // Removing the overrides lets the look-and-feel's own colours through; otherwise the light
    // colours would stay after a change to a dark skin.
    titleLabel.removeColour (juce::Label::textColourId);
    titleLabel.removeColour (juce::Label::backgroundColourId);

    for (auto* button : buttons)
        for (const auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                               juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
            button->removeColour (id);
}

void RorizorozFXModuleBase::resized()
{
    const HeaderGeometry header (getLocalBounds());
    titleLabel.setBounds (cardInset, cardInset, header.titleW, header.hh);

    auto remaining = header.innerW - header.titleW;
    auto cellRight = cardInset + header.innerW;

    // Cells are taken from the right edge inwards. At a width of 300 the buttons land at x = 273,
    // 253 and 233. The Remove cell is reserved even while that button is hidden, so the other two
    // do not move when the card expands.
    for (auto* button : { &removeButton, &focusButton, &bypassButton })
    {
        const auto cellW = juce::jmin (headerCellWidth, remaining);
        const auto cellX = cellRight - cellW;
        button->setBounds (cellX + (cellW - headerButtonSize) / 2, cardInset + (header.hh - headerButtonSize) / 2,
                           headerButtonSize, headerButtonSize);
        remaining -= cellW;
        cellRight = cellX;
    }

    layoutHeaderExtras();
    layoutContent();
}

// Must hold each colour that paintBody uses. A new one that is missing here would leave the old
// picture on screen after it changes. The size is handed to the cache separately.
CachedLayerImage::Key RorizorozFXModuleBase::makeBodyKey() const
{
    const auto& scheme = getSkinColourScheme();
    const auto& rack = scheme.fxRack;
    const bool light = scheme.panel.lightMode == 1;

    CachedLayerImage::Key key;
    key.add (light);

    if (light)
        key.add (rack.halo).add (rack.surface).add (rack.background).add (scheme.panel.outline);
    else
        key.add (editor.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    return key;
}

void RorizorozFXModuleBase::paint (juce::Graphics& g)
{
    updateHeaderColours();

    const auto& scheme = getSkinColourScheme();
    const auto& rack = scheme.fxRack;
    const bool light = scheme.panel.lightMode == 1;

    // The body (its shadow is a blur) is kept as a picture; the grip is drawn over it.
    body.draw (g, getWidth(), getHeight(), makeBodyKey().get(), [this, &scheme] (juce::Graphics& layer) { paintBody (layer, scheme); });

    const auto grip = getHeaderGripBounds().toFloat();

    if (expanded || grip.getWidth() <= 0.0f || grip.getHeight() <= 0.0f)
        return;

    if (gripHovered)
    {
        const juce::Rectangle<float> highlight (grip.getX() + 8.0f, 12.0f, juce::jmax (0.0f, grip.getWidth() - 16.0f),
                                                juce::jmax (0.0f, grip.getHeight() - 4.0f));
        g.setColour (light ? rack.accent.withAlpha ((juce::uint8) 0x12) : whiteAt (0x08));
        g.fillRoundedRectangle (highlight, 4.0f);
        g.setColour (light ? rack.accent.withAlpha ((juce::uint8) 0x2e) : whiteAt (0x0e));
        g.drawRoundedRectangle (highlight, 4.0f, 0.8f);
    }

    // d is the dot's diameter and p the distance between dots. Three columns span 2p + d and two
    // rows p + d, and half of that is taken off the grip's centre, so the dots grow around the
    // same centre on hover.
    const auto d = gripHovered ? 2.0f : 1.8f;
    const auto p = gripHovered ? 4.7f : 4.5f;
    const auto x0 = grip.getX() + grip.getWidth() / 2.0f - (p + d / 2.0f);
    const auto y0 = 10.0f + grip.getHeight() / 2.0f - (p / 2.0f + d / 2.0f);

    if (light)
        g.setColour (rack.text.withAlpha (gripHovered ? 0.42f : 0.28f));
    else
        g.setColour (juce::Colours::white.withAlpha (gripHovered ? 0.30f : 0.22f));

    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            g.fillEllipse (x0 + (float) column * p, y0 + (float) row * p, d, d);
}

void RorizorozFXModuleBase::lookAndFeelChanged()
{
    // Drops the picture even if the key would come out the same.
    body.invalidate();
}

void RorizorozFXModuleBase::paintBody (juce::Graphics& g, const SkinColourScheme& scheme) const
{
    const auto& rack = scheme.fxRack;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> card (0.0f, 0.0f, w, h);

    if (scheme.panel.lightMode == 1)
    {
        // The shadow goes down first, and the card then covers all but its soft edge.
        juce::DropShadow (rack.halo.withAlpha ((juce::uint8) 0x1f), 10, { 0, 3 })
            .drawForRectangle (g, { 1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2) });
        g.setGradientFill (juce::ColourGradient (rack.surface.brighter (0.025f), 0.0f, 0.0f, rack.background, w, h, false));
        g.fillRoundedRectangle (card, cardCorner);
        g.setColour (rack.halo.withAlpha ((juce::uint8) 0x73));
        g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, cardCorner, 1.1f);
        g.setColour (scheme.panel.outline.withAlpha ((juce::uint8) 0x4c));
        g.drawLine (8.0f, dividerY, w - 8.0f, dividerY, 0.8f);
        return;
    }

    // The dark body depends on this one look-and-feel colour, which is why makeBodyKey adds
    // nothing else for it.
    g.setColour (editor.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).darker (0.7f));
    g.fillRoundedRectangle (card, cardCorner);
    g.setColour (whiteAt (0x0f));
    g.drawRoundedRectangle (card, cardCorner, 1.0f);
    g.drawLine (8.0f, dividerY, w - 8.0f, dividerY, 0.5f);
}

void RorizorozFXModuleBase::drawSectionPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const auto& scheme = getSkinColourScheme();
    const auto& rack = scheme.fxRack;

    // One path serves shadow, fill and outline, so the three share the same corners.
    juce::Path outer;
    outer.addRoundedRectangle (area, 7.0f);
    juce::DropShadow (rack.halo.withAlpha ((juce::uint8) 0x1f), 8, { 0, 3 }).drawForPath (g, outer);
    g.setGradientFill (juce::ColourGradient (rack.surface.brighter (0.035f), area.getTopLeft(), rack.background,
                                             area.getBottomRight(), false));
    g.fillPath (outer);
    g.setColour (accent.withAlpha ((juce::uint8) 0x6b));
    g.strokePath (outer, juce::PathStrokeType (1.15f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const juce::Rectangle<float> inner (area.getX() + 3.0f, area.getY() + 3.0f, juce::jmax (0.0f, area.getWidth() - 6.0f),
                                        juce::jmax (0.0f, area.getHeight() - 6.0f));
    juce::Path innerPath;
    innerPath.addRoundedRectangle (inner, 6.0f);
    g.setColour (rack.background.withAlpha ((juce::uint8) 0xd1));
    g.fillPath (innerPath);
    g.setColour (scheme.panel.outline.withAlpha ((juce::uint8) 0x57));
    g.strokePath (innerPath, juce::PathStrokeType (0.9f));

    auto below = inner.withTrimmedTop (juce::jmin (22.0f, inner.getHeight()));
    // Taken from what lies below the top 22 px: an inner height of 94 leaves 72 and a strip of 2,
    // while 23 leaves 1 and a strip of 1.
    const auto strip = below.removeFromBottom (juce::jmin (2.0f, below.getHeight()));

    if (strip.getHeight() <= 0.0f)
        return;

    // Fades in from the left end to the centre; past its end point the gradient holds the last
    // colour.
    g.setGradientFill (juce::ColourGradient (accent.withAlpha ((juce::uint8) 0), strip.getTopLeft(),
                                             accent.withAlpha ((juce::uint8) 0x4c), strip.getCentre(), false));
    g.fillRoundedRectangle (strip, 1.0f);
}
} // namespace Rorizoroz
