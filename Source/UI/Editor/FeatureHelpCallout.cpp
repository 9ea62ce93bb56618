/*
 * Shows a help card beside an anchor component, with an overview tab, up to three section tabs,
 * bullets and an optional link button. The constructor builds the tabs and picks the first one,
 * showNextTo attaches the card to a parent and starts the fade-in, and beginDismiss starts the
 * fade-out, at whose end the card deletes itself. It must therefore be created with new and not be
 * owned elsewhere. A null section pointer means the overview tab, whose text comes from the record
 * itself. updatePlacement computes the height that resized then divides up, so their fixed sizes
 * have to change together.
 */
#include "FeatureHelpCallout.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/UiGlyphs.h"

namespace orvane::help
{
namespace
{
// The help palette is the same in every skin: the callout reads as one system surface.
const juce::Colour background { 0xff12141a };
const juce::Colour tabFill { 0xff171b21 };
const juce::Colour accent { 0xffff8c00 };
const juce::Colour mutedText { 0xffb8bec8 };
const juce::Colour divider { 0xff58616d };

constexpr int margin = 17;
constexpr int bulletRowHeight = 32; // a one-line bullet's row; longer ones grow
constexpr int bulletMarkerWidth = 25;
constexpr int bulletGap = 8; // between one bullet's last line and the next bullet
constexpr float bulletFontHeight = 13.0f;
// Caps what a record or section declares; getBulletCount applies it, and measuring and painting
// both go through that count.
constexpr int maximumBullets = 6;
constexpr int bookGlyph = 22;
constexpr float bodyFontHeight = 13.5f;

juce::Font rajdhani (float height, bool bold = false)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, bold ? juce::Font::bold : juce::Font::plain);
}

// Measuring and drawing both build their layout here, so a height measured for a text matches the
// lines later drawn at the same width.
juce::TextLayout layoutWrapped (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setLineSpacing (2.0f);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (attributed, width, 10000000.0f);
    return layout;
}

/** The clicked component is the callout or inside it. */
bool isWithin (const juce::Component* clicked, const juce::Component& callout)
{
    // The parent check is needed because a click on a tab or button names that child, not the
    // callout, as the clicked component.
    return clicked == &callout || callout.isParentOf (clicked);
}
} // namespace

int measureWrappedTextHeight (const juce::String& text, const juce::Font& font, int width)
{
    if (text.isEmpty() || width <= 0)
        return 0;

    // Rounded up, so that a fractional height does not cost the last line a pixel. The colour has
    // no effect on the measurement.
    return (int) std::ceil (layoutWrapped (text, font, juce::Colours::white, (float) width).getHeight());
}

void drawWrappedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                      juce::Colour colour)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    const auto layout = layoutWrapped (text, font, colour, (float) area.getWidth());
    // The rectangle handed to the layout is at least as tall as the text, even where the area is
    // shorter.
    layout.draw (g, area.toFloat().withHeight (juce::jmax ((float) area.getHeight(), layout.getHeight())));
}

//==============================================================================
class FeatureHelpCallout::TabButton : public juce::Button
{
public:
    explicit TabButton (juce::String labelText) : juce::Button ("Help section"), label (std::move (labelText))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void setSelected (bool shouldBeSelected)
    {
        if (selected != shouldBeSelected)
        {
            selected = shouldBeSelected;
            repaint();
        }
    }

    bool isSelected() const noexcept { return selected; }
    const juce::String& getLabel() const noexcept { return label; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        // Selection sets the base tint, then hover and press each adjust it, so a tab that is
        // hovered and pressed gets both changes.
        auto fill = selected ? tabFill.brighter (0.045f) : tabFill.darker (0.05f);

        if (highlighted)
            fill = fill.brighter (0.05f);

        if (down)
            fill = fill.darker (0.08f);

        const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (fill.withAlpha (selected ? 0.98f : 0.84f));
        g.fillRoundedRectangle (bounds, 4.0f);

        g.setColour (selected ? accent.withAlpha (0.48f) : juce::Colours::white.withAlpha (highlighted ? 0.18f : 0.08f));
        g.drawRoundedRectangle (bounds, 4.0f, selected ? 1.0f : 0.8f);

        if (selected)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 224));
            // The underline is inset 6.5 pixels on both sides and keeps a width of at least 1 on a
            // very narrow tab.
            g.fillRoundedRectangle (6.5f, (float) getHeight() - 2.5f, juce::jmax ((float) getWidth() - 13.0f, 1.0f), 1.0f, 0.5f);
        }

        g.setColour (juce::Colours::white.withAlpha (selected ? 0.94f : 0.66f));
        g.setFont (rajdhani (11.5f, selected));
        g.drawFittedText (label, getLocalBounds().withTrimmedLeft (5).withTrimmedRight (5), juce::Justification::centred, 1, 0.86f);
    }

private:
    const juce::String label;
    bool selected = false;
};

FeatureHelpCallout::CloseButton::CloseButton() : juce::Button ("Close help")
{
    setTooltip ("Close");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void FeatureHelpCallout::CloseButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colours::white.withAlpha (down ? 0.95f : highlighted ? 0.88f : 0.62f));
    const auto thickness = highlighted ? 1.8f : 1.4f;
    // The cross keeps 6 pixels clear on each side: in the 24 x 24 button that resized gives it,
    // the first stroke runs from (6, 6) to (18, 18).
    g.drawLine (6.0f, 6.0f, w - 6.0f, h - 6.0f, thickness);
    g.drawLine (w - 6.0f, 6.0f, 6.0f, h - 6.0f, thickness);
}

FeatureHelpCallout::LearnMoreButton::LearnMoreButton() : juce::Button ("Open help destination")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void FeatureHelpCallout::LearnMoreButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The orange face deep enough for its white text, in every state.
    auto fill = down ? accent.darker (0.12f) : highlighted ? accent.brighter (0.08f) : accent;
    fill = darkenedToContrast (fill, juce::Colours::white, largeTextContrastRatio);
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (fill.withAlpha ((juce::uint8) 245));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.drawRoundedRectangle (bounds, 6.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (rajdhani (15.0f, true));
    g.drawText (label, getLocalBounds().withTrimmedLeft (12).withTrimmedRight (12), juce::Justification::centred, false);
}

//==============================================================================
FeatureHelpCallout::FeatureHelpCallout (const FeatureHelpRecord& helpRecord, const juce::String& sectionKey)
    : record (helpRecord)
{
    closeButton.onClick = [this] { beginDismiss(); };
    addAndMakeVisible (closeButton);

    learnMoreButton.onClick = [this]
    {
        // Reads linkUrl at the moment of the click, so the button follows the link of whichever
        // tab is selected by then.
        if (linkUrl.isNotEmpty() && onOpenLink)
            onOpenLink (linkUrl);
    };
    // Added hidden; refreshLink decides its visibility on each tab change.
    addChildComponent (learnMoreButton);

    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    setAlpha (0.0f);

    // The clamp bounds the indexing of record.sections in this constructor, whatever count the
    // record states.
    const auto sectionCount = juce::jlimit (0, 3, record.sectionCount);
    // One tab per section plus the overview: 2 sections give 3 tabs. Without sections one tab is
    // still created but not shown, so the loops over numTabs need no special case.
    numTabs = sectionCount > 0 ? juce::jmin (sectionCount + 1, 4) : 1;

    for (int i = 0; i < numTabs; ++i)
    {
        tabs[i] = std::make_unique<TabButton> (i == 0 ? juce::String ("Overview") : juce::String (record.sections[i - 1].label));
        tabs[i]->onClick = [this, i] { selectTab (i); };

        if (sectionCount > 0)
            addAndMakeVisible (*tabs[i]);
    }

    // An empty or unknown key leaves the overview selected.
    auto initialTab = 0;

    if (sectionKey.isNotEmpty())
        for (int i = 0; i < sectionCount; ++i)
            if (sectionKey == record.sections[i].key)
                initialTab = i + 1;

    // There is no parent yet, so updatePlacement returns early; this call settles the section, the
    // link and the tab states, and showNextTo does the placing.
    selectTab (initialTab);
}

FeatureHelpCallout::~FeatureHelpCallout()
{
    stopTimer();

    // The parent's listener list holds a plain pointer to this object. Removing it here covers a
    // callout that is destroyed without going through dismissNow.
    if (auto* parent = getParentComponent())
        parent->removeMouseListener (this);
}

juce::Button* FeatureHelpCallout::getTab (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numTabs) ? tabs[index].get() : nullptr;
}

juce::String FeatureHelpCallout::getBodyText() const
{
    return juce::String (section != nullptr ? section->text : record.text);
}

int FeatureHelpCallout::getBulletCount() const noexcept
{
    return juce::jlimit (0, maximumBullets, section != nullptr ? section->bulletCount : record.bulletCount);
}

const char* FeatureHelpCallout::getBullet (int index) const noexcept
{
    // The range check comes before the array access, and it uses the clamped count, so an index of
    // 6 or more gives null.
    if (! juce::isPositiveAndBelow (index, getBulletCount()))
        return nullptr;

    return section != nullptr ? section->bullets[index] : record.bullets[index];
}

// The order matters: the section decides the text and the link, the link decides whether the
// height includes the button, and the layout needs the final height.
void FeatureHelpCallout::selectTab (int index)
{
    const auto sectionCount = juce::jlimit (0, 3, record.sectionCount);
    // An index outside the range goes to the nearest tab: with 2 sections, 5 selects tab 2 and -1
    // selects the overview.
    selectedTab = index < 0 ? 0 : juce::jmin (index, sectionCount);
    section = selectedTab > 0 ? &record.sections[selectedTab - 1] : nullptr;

    for (int i = 0; i < numTabs; ++i)
        tabs[i]->setSelected (i == selectedTab);

    refreshLink();
    updatePlacement (true);
    // Called directly because setBounds triggers it just when the size changes; two tabs of equal
    // height would otherwise keep the previous tab's text and bullet rows.
    resized();
    repaint();
}

void FeatureHelpCallout::refreshLink()
{
    // The overview uses the record's link. A section uses its own, falls back to the record's when
    // that is null or empty, and has none when noLink is set.
    const char* kind = nullptr;

    if (section == nullptr)
        kind = record.link;
    else if (! section->noLink)
        kind = section->link != nullptr && *section->link != '\0' ? section->link : record.link;

    linkUrl = kind != nullptr ? resolveFeatureHelpLink (kind) : juce::String();
    learnMoreButton.label = record.linkLabel != nullptr ? record.linkLabel : "Open Manual";
    learnMoreButton.setVisible (linkUrl.isNotEmpty());
    learnMoreButton.repaint();
}

// With keepCentre the card stays centred where it is, as on a tab change; otherwise, or while it
// has no size yet, it is placed around the anchor.
void FeatureHelpCallout::updatePlacement (bool keepCentre)
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    auto available = parent->getLocalBounds();

    // Keeps 12 pixels clear of the parent's edges, unless the parent is too small to leave
    // anything after that.
    if (available.getWidth() > 24 && available.getHeight() > 24)
        available = available.reduced (12);

    const auto w = juce::jmin (juce::jmax (available.getWidth(), 1), maximumWidth);
    // The width stays at 1 or more because measureWrappedTextHeight returns 0 for a width of 0 or
    // less: w = 35 gives 1, w = 36 gives 2.
    const auto t = measureWrappedTextHeight (getBodyText(), rajdhani (bodyFontHeight), w <= 35 ? 1 : w - 2 * margin);
    auto bullets = 0;

    for (const auto row : measureBulletRows (w - 2 * margin))
        bullets += row;

    // 127 covers the fixed bands in resized: two margins of 17, 64 for the head, 10 above the text
    // and 14 around the divider make 122, with 5 to spare. Tabs add 10 + 28 + 10 = 48, the link 16
    // + 8 + 38 + 12 = 74. With no tabs, a text 40 high, one 32-pixel bullet row and a link, h is
    // 127 + 58 + 32 + 74 = 291.
    auto h = (record.sectionCount < 1 ? 127 : 175) + juce::jmax (t + 4, 58) + bullets + (linkUrl.isNotEmpty() ? 74 : 0);
    h = juce::jmin (h, juce::jmax (available.getHeight(), 1));

    juce::Rectangle<int> placed;

    if (keepCentre && ! getBounds().isEmpty())
    {
        placed = juce::Rectangle<int> (w, h).withCentre (getBounds().getCentre());
    }
    else
    {
        // Tries below, above, right and left of the anchor with a gap of 10, and takes the first
        // that fits entirely. For an anchor at x = 100, 40 wide, and w = 300, below and above
        // start at 120 - 150 = -30 and fail, so the right side at x = 150 is tried next.
        const auto ax = anchorArea.getX(), ay = anchorArea.getY(), aw = anchorArea.getWidth(), ah = anchorArea.getHeight();
        const juce::Rectangle<int> candidates[] {
            { ax + aw / 2 - w / 2, ay + ah + 10, w, h },
            { ax + aw / 2 - w / 2, ay - h - 10, w, h },
            { ax + aw + 10, ay + ah / 2 - h / 2, w, h },
            { ax - w - 10, ay + ah / 2 - h / 2, w, h }
        };

        // Used when no side fits; the limits further down then push it inside the available area,
        // where it may cover the anchor.
        placed = candidates[0];

        for (const auto& candidate : candidates)
        {
            if (available.contains (candidate))
            {
                placed = candidate;
                break;
            }
        }
    }

    // The size is cut before the position, so that the position limits that follow have a valid
    // range to work with.
    placed.setSize (juce::jmin (placed.getWidth(), available.getWidth()), juce::jmin (placed.getHeight(), available.getHeight()));
    placed.setPosition (juce::jlimit (available.getX(), juce::jmax (available.getX(), available.getRight() - placed.getWidth()), placed.getX()),
                        juce::jlimit (available.getY(), juce::jmax (available.getY(), available.getBottom() - placed.getHeight()), placed.getY()));
    setBounds (placed);
}

// The anchor's area is taken once, here, so the card does not follow an anchor that moves later.
void FeatureHelpCallout::showNextTo (juce::Component& anchor, juce::Component& parent)
{
    setVisible (true);
    parent.addChildComponent (this);
    // The true asks for events from nested children as well, so a click on any control inside the
    // parent reaches mouseDown.
    parent.addMouseListener (this, true);

    // Goes through screen coordinates, so the anchor need not be a direct child of the parent.
    anchorArea = parent.getLocalArea (nullptr, anchor.getScreenBounds());
    updatePlacement (false);
    toFront (false);

    // Outside clicks count only after a later message, so the mouse press that opened the callout
    // cannot also close it. The safe pointer covers a callout deleted before that message arrives.
    juce::Component::SafePointer<FeatureHelpCallout> safeThis (this);
    juce::MessageManager::callAsync ([safeThis]
                                     {
                                         if (safeThis != nullptr && ! safeThis->closing)
                                             safeThis->outsideClickArmed = true;
                                     });

    closing = false;
    alpha = 0.0f;
    setAlpha (0.0f);
    fadeStartMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (16);

    // A component can take the focus only while it is showing; with the focus, Escape reaches
    // keyPressed.
    if (isShowing())
        grabKeyboardFocus();
}

void FeatureHelpCallout::beginDismiss()
{
    // A second request during the fade-out is ignored, since it would restart the fade.
    if (closing)
        return;

    // The fade-out starts from the opacity reached so far, so closing in the middle of the fade-in
    // does not flash to full.
    alphaAtClose = alpha;
    outsideClickArmed = false;
    closing = true;
    fadeStartMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (16);
}

// Ends the object's life: after this call no member may be touched, so a caller must do nothing
// further with the callout.
void FeatureHelpCallout::dismissNow()
{
    stopTimer();

    if (auto* parent = getParentComponent())
        parent->removeMouseListener (this);

    delete this;
}

void FeatureHelpCallout::advanceFade (double nowMs)
{
    // Opacity follows the elapsed time, not a count of ticks, so late timer callbacks do not
    // lengthen the fade. A time before the start counts as 0.
    const auto elapsed = juce::jmax (nowMs - fadeStartMs, 0.0);

    if (! closing)
    {
        alpha = (float) juce::jmin (elapsed / fadeInMs, 1.0);

        if (alpha >= 1.0f)
        {
            alpha = 1.0f;
            stopTimer();
        }

        setAlpha (alpha);
        return;
    }

    const auto k = juce::jmin (elapsed / fadeOutMs, 1.0);
    // Scales the opacity held at closing: from 0.4, half way through the fade-out gives 0.5 * 0.4
    // = 0.2.
    alpha = (float) (1.0 - k) * alphaAtClose;
    setAlpha (alpha);

    // Has to stay the last step, because dismissNow deletes this object. A callout closed while
    // still at opacity 0 ends on the first tick.
    if (k >= 1.0 || alpha <= 0.001f)
        dismissNow();
}

void FeatureHelpCallout::timerCallback()
{
    advanceFade (juce::Time::getMillisecondCounterHiRes());
}

bool FeatureHelpCallout::keyPressed (const juce::KeyPress& key)
{
    const auto& mods = key.getModifiers();

    // Escape with Shift, Ctrl or Alt held is returned unhandled, as are other keys, so a parent
    // can still act on it.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        beginDismiss();
        return true;
    }

    return false;
}

void FeatureHelpCallout::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the callout arrive here too, both its own and those heard through the parent,
    // hence the isWithin test.
    if (outsideClickArmed && ! isWithin (event.originalComponent, *this))
        beginDismiss();
}

//==============================================================================
void FeatureHelpCallout::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto c = juce::jmax (width - 2 * margin, 0);
    auto area = juce::Rectangle<int> (margin, margin, c, juce::jmax (height - 2 * margin, 0));

    closeButton.setBounds (width - 41, 15, 24, 24);

    // The link is taken off the bottom before anything is laid out from the top, so on a card cut
    // short it is the text and bullets that lose room. The first 16 pixels are the caption line
    // that paint draws at getHeight() - 33, which is 17 of margin plus 16.
    if (linkUrl.isNotEmpty())
    {
        area.removeFromBottom (16);
        area.removeFromBottom (8);
        learnMoreButton.setBounds (area.removeFromBottom (38));
        area.removeFromBottom (12);
    }
    else
    {
        learnMoreButton.setBounds ({});
    }

    // The head band is as tall as the 64-pixel tile that paint draws there.
    area.removeFromTop (64);

    if (record.sectionCount > 0)
    {
        area.removeFromTop (10);
        auto row = area.removeFromTop (28);
        area.removeFromTop (10);

        // Shares out the width left after the 4-pixel gaps, rounded down, and the last tab takes
        // the remainder: c = 402 with 4 tabs gives (402 - 12) / 4 = 97 for three tabs and 99 for
        // the last.
        const auto each = juce::jmax ((c - 4 * numTabs + 4) / numTabs, 1);

        for (int i = 0; i < numTabs; ++i)
        {
            if (i == numTabs - 1)
                tabs[i]->setBounds (row);
            else
                tabs[i]->setBounds (row.removeFromLeft (each));

            row.removeFromLeft (4);
        }
    }

    area.removeFromTop (10);
    const auto t = measureWrappedTextHeight (getBodyText(), rajdhani (bodyFontHeight), c);
    // The same expression as in updatePlacement: 4 spare pixels and at least 58, so a short text
    // does not shrink the card.
    textArea = area.removeFromTop (juce::jmax (t + 4, 58));

    // These three make up the divider band: 9 above, the 1-pixel line, 4 below. paint finds the
    // line again at bulletArea.getY() - 5.
    area.removeFromTop (9);
    area.removeFromTop (1);
    area.removeFromTop (4);

    bulletRows.clear();
    auto bullets = area;

    // When the card was cut to fit its parent, the rows that no longer have room come out shorter
    // or empty.
    for (const auto rowHeight : measureBulletRows (c))
        bulletRows.push_back (area.removeFromTop (rowHeight));

    // Covers exactly the rows handed out. Without bullets it has no height, and paint then leaves
    // out the divider too.
    bulletArea = bullets.withBottom (area.getY());
}

// Shared by updatePlacement and resized, so the height reserved for the bullets and the rows laid
// out agree as long as both pass the same content width.
std::vector<int> FeatureHelpCallout::measureBulletRows (int contentWidth) const
{
    std::vector<int> rows;
    const auto textWidth = juce::jmax (contentWidth - bulletMarkerWidth, 1);

    for (int i = 0; i < getBulletCount(); ++i)
        rows.push_back (juce::jmax (bulletRowHeight,
                                    measureWrappedTextHeight (getBullet (i), rajdhani (bulletFontHeight), textWidth) + bulletGap));

    return rows;
}

void FeatureHelpCallout::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto c = juce::jmax (getWidth() - 2 * margin, 0);
    const auto d = juce::jmax (getHeight() - 2 * margin, 0);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 61));
    // A faint shadow: the same shape as the card, 2 pixels lower, so it has to be painted before
    // the background.
    g.fillRoundedRectangle (0.5f, 2.5f, width - 1.0f, height - 1.0f, 6.0f);

    // Opaque: the controls under the callout must not show through its text.
    g.setColour (background);
    g.fillRoundedRectangle (0.5f, 0.5f, width - 1.0f, height - 1.0f, 6.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 148));
    g.drawRoundedRectangle (0.5f, 0.5f, width - 1.0f, height - 1.0f, 6.0f, 1.0f);

    // The tile is 64 pixels a side and shrinks with a smaller card. At full size the tile runs
    // from 18.5 to 79.5 and the glyph from 31 to 67, both centred on 49.
    const auto s = juce::jmin (c, 64), s2 = juce::jmin (d, 64);
    const juce::Rectangle<float> tile (18.5f, 18.5f, (float) s - 3.0f, (float) s2 - 3.0f);
    g.setColour (tabFill.withAlpha ((juce::uint8) 250));
    g.fillRoundedRectangle (tile, 8.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 128));
    g.drawRoundedRectangle (tile, 8.0f, 1.0f);
    drawUiGlyph (g, { 31.0f, 31.0f, (float) s - 28.0f, (float) s2 - 28.0f }, bookGlyph, accent, 0.94f, 0.0);

    const auto titleX = margin + s + 14;
    // The 28 keeps the title clear of the close button: it ends at width - 45, and the button
    // starts at width - 41.
    const juce::Rectangle<int> titleArea (titleX, margin, c - s - 14 - 28, juce::jmin (s2, 30));
    g.setColour (juce::Colours::white);
    g.setFont (rajdhani (19.0f, true));
    g.drawFittedText (record.title, titleArea, juce::Justification::centredLeft, 1, 0.88f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 214));
    g.setFont (rajdhani (14.0f));
    g.drawFittedText (record.subtitle, titleArea.withY (titleArea.getBottom()).withHeight (23), juce::Justification::centredLeft, 1, 0.92f);

    drawWrappedText (g, getBodyText(), textArea, rajdhani (bodyFontHeight), juce::Colours::white.withAlpha ((juce::uint8) 194));

    if (! bulletArea.isEmpty())
    {
        g.setColour (divider.withAlpha ((juce::uint8) 140));
        g.fillRect (juce::Rectangle<int> (margin, bulletArea.getY() - 5, getWidth() - 2 * margin, 1));

        for (int i = 0; i < getBulletCount() && i < (int) bulletRows.size(); ++i)
        {
            // Trims a row to the bullet area; an empty result ends the loop, because the rows
            // after it lie lower still.
            auto row = bulletRows[(size_t) i].getIntersection (bulletArea);

            if (row.isEmpty())
                break;

            auto marker = row.removeFromLeft (juce::jmin (row.getWidth(), bulletMarkerWidth)).toFloat();
            // The marker sits 9 pixels below the row's top, beside the first line, so it stays
            // there when a bullet wraps over several lines.
            const auto centre = juce::Point<float> (marker.getCentreX(), marker.getY() + 5.0f + 4.0f);

            g.setColour (accent.withAlpha ((juce::uint8) 230));
            g.drawEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (centre), 1.2f);
            g.drawLine (centre.x - 2.0f, centre.y, centre.x + 2.0f, centre.y, 1.0f);
            g.drawLine (centre.x, centre.y - 2.0f, centre.x, centre.y + 2.0f, 1.0f);

            drawWrappedText (g, getBullet (i), row.withTrimmedTop (1).withTrimmedBottom (1), rajdhani (bulletFontHeight),
                             juce::Colours::white.withAlpha ((juce::uint8) 209));
        }
    }

    if (linkUrl.isNotEmpty())
    {
        g.setColour (mutedText.withAlpha ((juce::uint8) 184));
        g.setFont (rajdhani (11.0f));
        g.drawText ("Opens the Fernquartz manual", juce::Rectangle<int> (margin, getHeight() - 33, getWidth() - 2 * margin, 16),
                    juce::Justification::centred, false);
    }
}

} // namespace orvane::help
