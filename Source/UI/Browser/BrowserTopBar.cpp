/*
 * Lays out and paints the browser's top bar, and reports search text, chip choices and sort order
 * to its owner through callbacks. setMode rebuilds the chips and sort items for a page, and
 * getSelectedTags reads the chips back into tag lists by their labels. The title and search pill
 * are painted by the bar itself, while the text field, clear button, sort box and chips are child
 * components placed by resized. Component colours are copies, so applyPalette has to run after the
 * shared palette changes. The owner sets the height, which depends on mode, width and compactness.
 */
#include "UI/Browser/BrowserTopBar.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"

#include <cmath>

namespace orvane
{
namespace
{
/** The bar's metrics, normal or compact. */
struct Metrics
{
    // The two constants below fill these fields by position, so a field added or moved here must
    // be added or moved in both.
    int side, topRow, control, titleMinimum, clearWidth, sortWidth, searchGap, searchWidth, searchInset;
    // rowPitch equals chipHeight plus chipSpace in both sets (22 + 6 = 28, 20 + 5 = 25), which
    // keeps the gap between rows equal to the gap between chips. It also serves as a divisor, so
    // it must not be zero.
    int chipOffset, chipHeight, chipSpace, rowPitch;
    float brandHeight, modeHeight;
    int brandGap;
    float iconSize, iconOffset;
    int heightWithoutChips, heightBase;
};

// One chip row makes the bar 62 + 28 = 90 high: the chips end at 58 + 2 + 22 = 82, which leaves 8
// px below them.
constexpr Metrics normalMetrics { 14, 58, 34, 252, 62, 150, 14, 470, 36, 2, 22, 6, 28, 25.0f, 14.0f, 16, 13.0f, 19.0f, 66, 62 };
constexpr Metrics compactMetrics { 12, 46, 30, 214, 58, 136, 10, 420, 32, 0, 20, 5, 25, 21.0f, 12.5f, 12, 12.0f, 17.0f, 52, 47 };
constexpr int sortClearGap = 6, searchRightInset = 12, chipPadding = 18;

const Metrics& metricsFor (bool compact) noexcept
{
    return compact ? compactMetrics : normalMetrics;
}

/** The face of the pill the bar paints under the search field: the texts in it read on that. */
juce::Colour getSearchPillGround (const BrowserPalette& p)
{
    return getPanelGround (p).overlaidWith (p.controlFill);
}

juce::Font chipFont()
{
    // Bold but below 14 px, so holdTextContrast applies the stricter ratio for small text to chip
    // labels.
    return makeBrowserFont (11.5f, true, 0.06f);
}

juce::Font brandFont (const Metrics& m)
{
    return makeBrowserFont (m.brandHeight, true, 0.46f);
}

juce::Font modeFont (const Metrics& m)
{
    return makeBrowserFont (m.modeHeight, true, 0.36f);
}

const char* modeWord (BrowserTopBar::Mode mode)
{
    switch (mode)
    {
        case BrowserTopBar::Mode::store: return "STORE";
        case BrowserTopBar::Mode::community: return "COMMUNITY";
        case BrowserTopBar::Mode::expansion: return "EXPANSION";
        case BrowserTopBar::Mode::presets: break;
    }

    return "PRESETS";
}

/** The Presets chips by the list they feed. */
const juce::StringArray presetTypeChips { "Bass", "Lead", "Pad", "Pluck", "FX", "Keys" };
const juce::StringArray presetGenreChips { "Psytrance", "Techno", "DnB", "House", "Ambient" };
const juce::StringArray presetCharacterChips { "Aggressive", "Warm", "Bright", "Vintage", "Metallic" };
// A label must appear in just one of the four Presets lists, because getSelectedTags files a chip
// under the first list that contains its label.
const juce::StringArray presetEngineChips { "Forge", "Wavetable", "FM", "Hybrid" };

// The texts are spelled like the categories getStoreCategoryName returns, and a selected one is
// passed on as its label, so a change here needs the same change there.
const juce::StringArray storeChips { "Expansions", "Forge DNA", "Wavetables", "Filters", "FX", "Skins", "System" };

/** The Community chips and the freeform token each contributes. */
const std::pair<const char*, const char*> communityChips[] {
    { "Community", "source:community" },
    { "Curated", "source:curated" },
    { "Factory", "source:factory" },
    { "User", "source:user" },
    { "Synth", "class:pure_synth" },
    { "Hybrid", "class:hybrid" },
    { "Sampler", "class:sampler" },
    { "Psytrance", "genre:psytrance" },
    { "Hitech", "genre:hitech" },
    { "Darkpsy", "genre:darkpsy" },
    { "Ambient", "genre:ambient" },
    { "Has Preview", "preview:1" },
};

juce::StringArray sortItemsFor (BrowserTopBar::Mode mode)
{
    const juce::StringArray all { "Name A-Z", "Name Z-A", "Newest", "Most used", "Rating" };
    // Shorter menus are a prefix of the full list, so an item id means the same order in every
    // mode; comboBoxChanged relies on this. Community and Expansion stop after "Newest".
    const auto count = mode == BrowserTopBar::Mode::presets ? 5 : (mode == BrowserTopBar::Mode::store ? 2 : 3);
    juce::StringArray items;

    for (int i = 0; i < count; ++i)
        items.add (all[i]);

    return items;
}

int baselineFor (const juce::Font& font, juce::Rectangle<int> area)
{
    // Centres the span from ascent to descent in the area: for y 0, height 58, ascent 18 and
    // descent 6, the baseline is 29 + 6 = 35.
    return juce::roundToInt ((float) area.getY() + (float) area.getHeight() / 2.0f
                             + (font.getAscent() - font.getDescent()) / 2.0f);
}
} // namespace

//==============================================================================
TagChip::TagChip (const juce::String& labelText, bool isFeatured)
    : juce::Button (labelText), label (labelText), featured (isFeatured)
{
    setButtonText (labelText);
    // The state flips before the click is reported, so the bar's buttonClicked already reads the
    // new selection.
    setClickingTogglesState (true);
    // Together with the next call this keeps a chip from taking the keyboard focus, so typing can
    // go on in the search field.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

TagChip::~TagChip() = default;

void TagChip::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = getBrowserPalette();
    const auto on = getToggleState();
    // The 1 px inset keeps the outline inside the component, and the lower limit of 0 avoids a
    // negative size before the chip has been laid out.
    const juce::Rectangle<float> pill (1.0f, 1.0f, juce::jmax (0.0f, (float) getWidth() - 2.0f),
                                       juce::jmax (0.0f, (float) getHeight() - 2.0f));

    juce::Colour fill, outline, textColour;

    // Being selected comes before being featured, so a chosen featured chip looks like any other
    // chosen chip.
    if (on)
    {
        fill = p.highlightSoft;
        outline = p.highlight.withAlpha ((juce::uint8) 0xd9);
        textColour = p.highlight.brighter (0.15f);
    }
    else if (featured)
    {
        fill = p.accentSoft.withAlpha ((juce::uint8) 0x33);
        outline = p.accent.withAlpha ((juce::uint8) 0x99);
        textColour = p.accent;
    }
    else
    {
        fill = p.controlFill.withAlpha ((juce::uint8) 0x8c);
        outline = p.cardOutline.brighter (0.35f);
        textColour = p.textMuted;
    }

    if (highlighted)
    {
        fill = fill.brighter (0.1f);

        // A selected chip's text was already brightened above, so hovering changes just its fill.
        if (! on)
            textColour = textColour.brighter (0.25f);
    }

    if (down)
        fill = fill.darker (0.08f);

    const auto corner = pill.getHeight() / 2.0f;
    g.setColour (fill);
    g.fillRoundedRectangle (pill, corner);
    g.setColour (outline);
    g.drawRoundedRectangle (pill, corner, 1.0f);

    const auto font = chipFont();
    // The contrast is checked last, against the fill with its hover and press changes blended over
    // the panel, because those changes move both text and ground.
    g.setColour (holdTextContrast (textColour, getPanelGround (p).overlaidWith (fill), font));
    g.setFont (font);
    // The label is upper-cased here just as layOutChips measures it; changing one without the
    // other would make the chip width wrong for its text.
    g.drawFittedText (label.toUpperCase(), 1, 1, juce::roundToInt ((float) getWidth() - 2.0f),
                      juce::roundToInt ((float) getHeight() - 2.0f), juce::Justification::centred, 1, 0.0f);
}

//==============================================================================
BrowserTopBar::BrowserTopBar()
{
    const auto& p = getBrowserPalette();

    searchField.setTextToShowWhenEmpty ("Search...", p.textMuted);
    searchField.setColour (juce::TextEditor::textColourId, p.text);
    searchField.setColour (juce::TextEditor::backgroundColourId, p.panel.darker (0.3f));
    searchField.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchField.setInputRestrictions (256);
    searchField.setFont (makeBrowserFont (15.0f, false, 0.0f));
    searchField.setJustification (juce::Justification::centredLeft);
    searchField.setIndents (0, 0);
    searchField.addListener (this);
    addAndMakeVisible (searchField);

    clearButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    clearButton.setColour (juce::TextButton::textColourOffId, p.textMuted);
    clearButton.setWantsKeyboardFocus (false);
    clearButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    clearButton.addListener (this);
    addAndMakeVisible (clearButton);

    // Ids start at 1 because a ComboBox uses 0 for no selection.
    sortBox.addItemList (sortItemsFor (Mode::presets), 1);
    sortBox.setSelectedId (1, juce::dontSendNotification);
    sortBox.setTextWhenNothingSelected ("Sort");
    sortBox.setColour (juce::ComboBox::textColourId, p.textMuted);
    sortBox.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    sortBox.setWantsKeyboardFocus (false);
    sortBox.addListener (this);
    addAndMakeVisible (sortBox);

    // Comes last because it uses the children set up above: it refills the sort box, creates the
    // first chips and runs a first layout.
    setMode (Mode::presets, {});
}

BrowserTopBar::~BrowserTopBar() = default;

void BrowserTopBar::addChip (const juce::String& label, bool featured)
{
    // The list takes ownership of the chip, and its order is the order in which chips are laid
    // out.
    auto* chip = chips.add (new TagChip (label, featured));
    chip->addListener (this);
    addAndMakeVisible (chip);
}

// Switches the page. The search text stays, but the chip selection is dropped and the sort returns
// to the first item, all without a callback, so the owner has to refresh its own filter and sort.
// It should also ask for the preferred height again, as the number of chip rows can change.
void BrowserTopBar::setMode (Mode newMode, const juce::String& newScopeName)
{
    mode = newMode;
    scopeName = newScopeName;
    chips.clear();
    sortBox.clear (juce::dontSendNotification);

    switch (mode)
    {
        case Mode::presets:
            for (const auto* list : { &presetTypeChips, &presetGenreChips, &presetCharacterChips, &presetEngineChips })
                for (const auto& label : *list)
                    addChip (label, false);
            break;
        case Mode::store:
            for (const auto& label : storeChips)
                addChip (label, label == "Expansions");
            break;
        case Mode::community:
            for (const auto& [label, token] : communityChips)
                addChip (label, false);
            break;
        // Without chips, getPreferredHeight falls back to the height that has no chip row.
        case Mode::expansion: break;
    }

    const auto& p = getBrowserPalette();
    searchField.setTextToShowWhenEmpty (getPlaceholder(),
                                        holdTextContrast (p.textMuted, getSearchPillGround (p), searchField.getFont()));
    sortBox.addItemList (sortItemsFor (mode), 1);
    sortBox.setSelectedId (1, juce::dontSendNotification);
    // Called directly because the bar's size may be unchanged while the new chips have no bounds
    // yet and the mode word has another width.
    resized();
    repaint();
}

void BrowserTopBar::setCompact (bool shouldBeCompact)
{
    if (compact == shouldBeCompact)
        return;

    // This relays out within the present bounds; fitting the height to the new metrics is left to
    // the owner.
    compact = shouldBeCompact;
    resized();
    repaint();
}

juce::String BrowserTopBar::getExpansionPlaceholder() const
{
    // The ellipsis is built from its code point, which keeps the source free of non-ASCII
    // characters.
    return scopeName.isNotEmpty() ? "Search " + scopeName + juce::String::charToString ((juce::juce_wchar) 0x2026)
                                  : juce::String ("Search Expansion...");
}

juce::String BrowserTopBar::getPlaceholder() const
{
    switch (mode)
    {
        case Mode::store: return "Search Store...";
        case Mode::community: return "Search Community...";
        case Mode::expansion: return getExpansionPlaceholder();
        case Mode::presets: break;
    }

    return "Search Presets...";
}

int BrowserTopBar::getTitleWidth() const
{
    const auto& m = metricsFor (compact);
    const auto wordFont = modeFont (m);
    // Adds up the offsets paint uses, plus one mode font height and 6 px of space after the word.
    // With extents of 150.2 and 80.5 in the normal metrics: 150.2 + 16 + 80.5 + 14 + 6 = 266.7,
    // rounded up to 267.
    return (int) std::ceil (measureTextExtent (brandFont (m), "ORVANE") + (float) m.brandGap
                            + measureTextExtent (wordFont, modeWord (mode)) + wordFont.getHeight() + 6.0f);
}

// Returns one rectangle per chip in chip order, flowing left to right from x0, y0. With a width of
// 100, normal metrics and chips 50, 40 and 30 wide, the first two sit at 0 and 56; the third would
// start at 102, so it wraps to y 28. Both the height calculation and resized use it, so they agree
// on the rows.
std::vector<juce::Rectangle<int>> BrowserTopBar::layOutChips (int x0, int y0, int width) const
{
    const auto& m = metricsFor (compact);
    const auto font = chipFont();
    std::vector<juce::Rectangle<int>> bounds;
    bounds.reserve ((size_t) chips.size());
    auto x = x0, y = y0;

    for (const auto* chip : chips)
    {
        const auto w = getShapedTextWidthInt (font, chip->label.toUpperCase()) + chipPadding;

        // A chip wider than the row sits alone in its row.
        if (x > x0 && x + w > x0 + width)
        {
            y += m.rowPitch;
            x = x0;
        }

        bounds.emplace_back (x, y, w, m.chipHeight);
        x += w + m.chipSpace;
    }

    return bounds;
}

int BrowserTopBar::getPreferredHeight (int width) const
{
    const auto& m = metricsFor (compact);
    const auto inner = width - 2 * m.side;

    // Returning here for an empty list also guarantees that back() below has an element.
    if (chips.isEmpty() || inner <= 0)
        return m.heightWithoutChips;

    const auto bounds = layOutChips (0, 0, inner);
    // The layout starts at y 0, so the last chip's y is a multiple of the row pitch: 56 / 28 + 1
    // is 3 rows, and the bar is 62 + 84 = 146 high.
    const auto rows = bounds.back().getY() / m.rowPitch + 1;
    return m.heightBase + m.rowPitch * rows;
}

void BrowserTopBar::resized()
{
    const auto& m = metricsFor (compact);
    const auto c = m.side;
    const auto inner = juce::jmax (0, getWidth() - 2 * c);
    // In a bar shorter than the top row, the title area is cut to the bar's height.
    const auto top = juce::jmin (getHeight(), m.topRow);
    const auto controlTop = (top - m.control) / 2;

    const auto needed = getTitleWidth();
    // A long title may grow past its minimum up to half the inner width. If 267 is needed, a bar
    // 900 wide (inner 872) grants 267, but one 500 wide (inner 472, half 236) holds it at the
    // minimum of 252.
    auto titleWidth = needed >= m.titleMinimum ? juce::jmin (needed, juce::jmax (m.titleMinimum, inner / 2)) : m.titleMinimum;
    titleWidth = juce::jmin (titleWidth, inner);
    titleArea = { c, 0, titleWidth, top };

    const auto x0 = c + titleWidth;
    // The space right of the title is handed out from the right: clear button, sort box, then
    // search. Each part takes at most what is left, so no width turns negative and the search pill
    // shrinks first. For a bar 900 wide with a 267 title, 605 is free: clear takes 62, the gap 6,
    // sort 150 and the next gap 14, leaving 373 for search.
    auto free = inner - titleWidth;

    const auto clearWidth = juce::jmin (free, m.clearWidth);
    clearButton.setBounds (c + inner - clearWidth, controlTop, clearWidth, m.control);
    free -= clearWidth;

    free -= juce::jmin (free, sortClearGap);
    const auto sortWidth = juce::jmin (free, m.sortWidth);
    free -= sortWidth;
    sortBox.setBounds (x0 + free, controlTop, sortWidth, m.control);

    free -= juce::jmin (free, m.searchGap);
    const auto searchWidth = juce::jmin (m.searchWidth, free);
    // Once the pill has its full width, the rest is split on both sides: with 573 left, a 470 pill
    // moves 51 px to the right.
    searchArea = { x0 + (free - searchWidth) / 2, controlTop, searchWidth, m.control };

    const auto fieldHeight = juce::jmin (m.control, 24);
    // The left inset leaves room for the magnifier that paint draws, and the right one keeps text
    // off the rounded end: a 373 px pill gives a field of 373 - 36 - 12 = 325.
    searchField.setBounds (searchArea.getX() + m.searchInset, controlTop + (m.control - fieldHeight) / 2,
                           juce::jmax (0, juce::jmax (0, searchWidth - m.searchInset) - searchRightInset), fieldHeight);

    // Chips start below the top row and are not clipped to the bar's height, so the owner should
    // give at least getPreferredHeight for this width.
    const auto chipBounds = layOutChips (c, top + juce::jmin (getHeight() - top, m.chipOffset), inner);

    for (int i = 0; i < chips.size(); ++i)
        chips[i]->setBounds (chipBounds[(size_t) i]);
}

void BrowserTopBar::paint (juce::Graphics& g)
{
    const auto& p = getBrowserPalette();
    const auto& m = metricsFor (compact);

    if (! titleArea.isEmpty())
    {
        const auto brand = brandFont (m);
        g.setColour (p.text);
        g.setFont (brand);
        g.drawSingleLineText ("ORVANE", titleArea.getX(), baselineFor (brand, titleArea));

        const auto word = modeFont (m);
        g.setColour (holdTextContrast (p.highlight, getPanelGround (p), word));
        g.setFont (word);
        // Starts where getTitleWidth assumes it does, using the same extent and gap, so the two
        // must change together.
        g.drawSingleLineText (modeWord (mode),
                              juce::roundToInt ((float) titleArea.getX() + measureTextExtent (brand, "ORVANE") + (float) m.brandGap),
                              baselineFor (word, titleArea) + 1);
    }

    if (! searchArea.isEmpty())
    {
        const auto area = searchArea.toFloat();
        // The half-pixel inset centres the 1 px outline on whole pixels, so it is drawn sharp and
        // stays inside the area.
        const juce::Rectangle<float> pill (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                           juce::jmax (0.0f, area.getHeight() - 1.0f));
        const auto corner = (area.getHeight() - 1.0f) / 2.0f;
        g.setColour (p.controlFill);
        g.fillRoundedRectangle (pill, corner);

        // Read at paint time, so the area has to be repainted when the focus changes;
        // textEditorFocusLost does this for losing it.
        const auto focused = searchField.hasKeyboardFocus (true);
        g.setColour (focused ? p.accent.withAlpha ((juce::uint8) 0x8c) : (p.isLight ? p.cardOutline : p.cardOutline.brighter (0.3f)));
        g.drawRoundedRectangle (pill, corner, 1.0f);

        const auto s = m.iconSize;
        // iconOffset is the centre of the icon. In the normal metrics it spans from 13 to 26 px
        // inside the pill, clear of the text that starts at 36.
        const auto left = area.getX() + 0.5f + m.iconOffset - s / 2.0f;
        const auto top = area.getY() + 0.5f + (area.getHeight() - 1.0f) / 2.0f - s / 2.0f;
        g.setColour (p.textMuted);
        // The lens is 5 px smaller than the icon, which leaves the lower right corner for the
        // handle drawn next.
        g.drawEllipse (left + 1.0f, top + 1.0f, s - 5.0f, s - 5.0f, 1.4f);
        g.drawLine (left + s - 4.2f, top + s - 4.2f, left + s - 0.5f, top + s - 0.5f, 1.6f);
    }
}

void BrowserTopBar::applyPalette()
{
    const auto& p = getBrowserPalette();

    // The ground is the painted pill rather than the field's own background, which is transparent.
    const auto placeholder = holdTextContrast (p.textDim.brighter (0.25f), getSearchPillGround (p), searchField.getFont());
    searchField.setTextToShowWhenEmpty (getPlaceholder(), placeholder);
    searchField.setColour (juce::TextEditor::textColourId, p.text);
    // Setting the text colour affects newly typed text, so text already in the field has to be
    // recoloured separately.
    searchField.applyColourToAllText (p.text, true);
    // The field must stay see-through, because the bar paints the pill beneath it.
    searchField.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    searchField.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchField.setColour (juce::TextEditor::highlightColourId, p.accentSoft);
    searchField.setColour (juce::CaretComponent::caretColourId, p.accent);

    styleBrowserButton (clearButton, BrowserRoles::ghost, juce::Colours::transparentBlack, p.textMuted, juce::Colours::transparentBlack);
    setBrowserGround (clearButton, getPanelGround (p));

    sortBox.setColour (juce::ComboBox::textColourId, p.text.withAlpha ((juce::uint8) 0xe0));
    sortBox.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    sortBox.setColour (juce::ComboBox::backgroundColourId, p.controlFill);
    sortBox.setColour (juce::ComboBox::arrowColourId, p.textMuted);

    // Chips look up the palette each time they paint, so a repaint is enough for them.
    for (auto* chip : chips)
        chip->repaint();

    repaint();
}

// Collects the chips that are on. In Presets mode "Bass" goes to the type list and "FM" to the
// engine list; in Store and Community mode everything goes to freeform, leaving the other lists
// empty.
TagSet BrowserTopBar::getSelectedTags() const
{
    TagSet tags;

    for (const auto* chip : chips)
    {
        if (! chip->getToggleState())
            continue;

        const auto& label = chip->label;

        if (mode == Mode::community)
        {
            // A chip holds just its label, so the token is looked up again here: "Hitech" adds
            // "genre:hitech". The labels in the table must therefore stay unique.
            for (const auto& [text, token] : communityChips)
                if (label == text)
                    tags.freeform.add (token);
        }
        else if (mode == Mode::store)
        {
            tags.freeform.add (label);
        }
        else if (presetTypeChips.contains (label))
            tags.type.add (label);
        else if (presetGenreChips.contains (label))
            tags.genre.add (label);
        else if (presetCharacterChips.contains (label))
            tags.character.add (label);
        else if (presetEngineChips.contains (label))
            tags.engine.add (label);
        else
            tags.freeform.add (label);
    }

    // The labels go in as displayed, so each of the five lists is passed through normaliseTagList
    // before it leaves the bar.
    for (auto* list : { &tags.type, &tags.genre, &tags.character, &tags.engine, &tags.freeform })
        normaliseTagList (*list);

    return tags;
}

void BrowserTopBar::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &searchField)
        return;

    if (onSearchChanged)
        onSearchChanged (searchField.getText());

    // The pill is the bar's own painting, so the bar repaints that area itself.
    repaint (searchArea);
}

void BrowserTopBar::textEditorFocusLost (juce::TextEditor&)
{
    // The outline loses its accent colour once the field no longer has the focus.
    repaint (searchArea);
}

void BrowserTopBar::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
    {
        // TextEditor::clear sends no change notification, so the empty text is reported here:
        // otherwise the owner would keep filtering by text the field no longer shows.
        const auto hadText = searchField.getTotalNumChars() > 0;
        // The length was read just before, since after this call it would be 0 and the change
        // would go unreported.
        searchField.clear();
        searchField.repaint();

        // Chips are switched off silently, so the owner gets one tag callback for the whole reset
        // instead of one for each chip.
        for (auto* chip : chips)
            chip->setToggleState (false, juce::dontSendNotification);

        // Callbacks run in a fixed order: the now empty tags, then onClear, then the empty search
        // text if there was any. The sort order is left as it is.
        if (onTagFilterChanged)
            onTagFilterChanged (getSelectedTags());

        if (onClear)
            onClear();

        if (hadText && onSearchChanged)
            onSearchChanged ({});

        return;
    }

    // The cast serves only to compare addresses with the chips in the list; the pointer is not
    // followed, so another kind of button is simply not found.
    if (chips.contains (static_cast<TagChip*> (button)) && onTagFilterChanged)
        onTagFilterChanged (getSelectedTags());
}

void BrowserTopBar::comboBoxChanged (juce::ComboBox* box)
{
    // Id 0, no selection, is ignored. Ids are one above the enum's values, so "Newest", id 3,
    // becomes value 2; QuerySort must keep the order of sortItemsFor.
    if (box == &sortBox && onSortChanged && sortBox.getSelectedId() > 0)
        onSortChanged ((QuerySort) (sortBox.getSelectedId() - 1));
}

} // namespace orvane
