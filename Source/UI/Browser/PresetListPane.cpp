/*
 * Shows the preset records as a table, with a heart, a star rating and a play button drawn as
 * small controls of their own. A new list goes in through setPresets, which notes the selected
 * record's key, swaps the rows, drops what was cached per row and selects the same record again
 * wherever it now stands. The header, the rows and the mouse test for the heart take their widths
 * from one place, so they line up. Clicks, arrow keys, Return and selection changes end in
 * callbacks that hand the owner a record, not a row number.
 */
#include "UI/Browser/PresetListPane.h"

#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserTags.h"
#include "UI/Browser/GeneratedArtwork.h"

#include <cmath>
#include <utility>

namespace orvane
{
namespace
{
// The layout reserves this width at the right edge and isInFavouriteColumn tests clicks against
// it, so the drawn column and the clickable one change together.
constexpr int favouriteWidth = 36;
// The difference of 54 and 40 is the 14-pixel strip in which paintListBoxItem writes a group
// heading. Compact mode takes 8 off either height, giving 46 and 32, and leaves the strip as it
// is.
constexpr int groupedRowHeight = 54, plainRowHeight = 40, compactReduction = 8;
constexpr size_t maxCachedRows = 512;

/** The row's key without building the text: the source and the file path, or source, pack and
    name. Equal keys give equal hashes.
*/
juce::uint64 hashRowKey (const PresetInfo& preset)
{
    // Going through the 32-bit unsigned type keeps a negative enum value from spreading its sign
    // over the upper half of the hash.
    const auto source = (juce::uint64) (juce::uint32) preset.source;

    if (preset.file != juce::File())
        return ((juce::uint64) preset.file.getFullPathName().hashCode64() * 31u + source) * 2u;

    // The lowest bit tells the two kinds of key apart: file hashes are doubled and so even, these
    // are doubled plus one and so odd. A file record and a pack record therefore never share a
    // hash.
    return (((juce::uint64) preset.packId.hashCode64() * 131u + (juce::uint64) preset.name.hashCode64()) * 31u + source) * 2u + 1u;
}

// Matches the two states for which describePresetMeta has a warning text; such a row is painted in
// orange.
bool isStatusState (int fileState) noexcept
{
    return fileState == 2 || fileState == 3;
}
} // namespace

// Identifies a record across list changes, when its row number may differ. The file path wins over
// pack and name, and the leading source keeps the same file listed under two sources apart.
// hashRowKey must use the same fields by the same rule, or findRowByKey misses rows that are
// there.
juce::String makePresetRowKey (const PresetInfo& preset)
{
    const auto source = juce::String ((int) preset.source);

    if (preset.file != juce::File())
        return source + "|file|" + preset.file.getFullPathName();

    return source + "|pack|" + preset.packId + "|name|" + preset.name;
}

// The order of the tests is the priority: a validation warning hides the pack, and the pack hides
// "Community". An empty result tells the row painter to show the record's author instead.
juce::String describePresetMeta (const PresetInfo& preset)
{
    if ((int) preset.validationStatus == 2)
        return "INVALID XML - RECOVERABLE";

    if ((int) preset.validationStatus == 3)
        return "NEEDS REPAIR";

    // The pack's id is the preferred text; the purchase reference stands in when the id is empty.
    if (preset.purchasedPackRef.isNotEmpty())
        return preset.packId.isNotEmpty() ? preset.packId : preset.purchasedPackRef;

    if (preset.source == PresetSourceType::OnlineCatalog || preset.source == PresetSourceType::Installed)
        return "Community";

    return {};
}

void drawFavouriteHeart (juce::Graphics& g, juce::Rectangle<float> area, bool filled, juce::Colour colour)
{
    if (g.getClipBounds().isEmpty())
        return;

    const auto heart = makeBrowserHeartPath (area);

    if (heart.isEmpty())
        return;

    g.setColour (colour);

    if (filled)
        g.fillPath (heart);
    else
        g.strokePath (heart, juce::PathStrokeType (1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
bool KeyboardAwareListBox::keyPressed (const juce::KeyPress& key)
{
    // With a modifier held, the arrows go straight to the list box and are not reported as a plain
    // move.
    const auto plainArrow = (key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey)
                            && ! key.getModifiers().isAnyModifierKeyDown();

    if (! plainArrow)
        return juce::ListBox::keyPressed (key);

    // The base class moves the selection, so the row is read on both sides of the call. At the
    // first or last row an arrow changes nothing, and nothing is reported.
    const auto before = getSelectedRow (0);
    const auto handled = juce::ListBox::keyPressed (key);
    const auto after = getSelectedRow (0);

    if (after >= 0 && after != before && onArrowKeySelection)
        onArrowKeySelection (after);

    return handled;
}

//==============================================================================
void StarRating::setRating (int newRating)
{
    // Sets the value without calling onRatingChanged, so an owner showing a record's rating does
    // not get it back as an edit.
    rating = juce::jlimit (0, 5, newRating);
    repaint();
}

void StarRating::mouseDown (const juce::MouseEvent& e)
{
    setFromMouse (e);
}

void StarRating::mouseDrag (const juce::MouseEvent& e)
{
    setFromMouse (e);
}

void StarRating::setFromMouse (const juce::MouseEvent& e)
{
    // Narrower than five pixels a star has no width: the mouse is ignored rather than divided by it.
    if (getWidth() < 5)
        return;

    const auto starWidth = (float) getWidth() / 5.0f;
    // Each fifth of the width stands for one star. At 100 pixels a star is 20 wide: x = 45 gives 2
    // + 1 = 3, and x = 120 gives 7, limited to 5. Left of the control nothing is added, so
    // dragging out over the left edge sets 0.
    const auto value = juce::jlimit (0, 5, (int) ((float) e.x / starWidth) + (e.x < 0 ? 0 : 1));

    // A drag sends many events within one star; only a changed value repaints and reaches the
    // callback.
    if (value == rating)
        return;

    rating = value;
    repaint();

    if (onRatingChanged)
        onRatingChanged (rating);
}

void StarRating::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Five stars and four gaps of 2 pixels must fit the width, and one star the height. For 108 by
    // 16 the width would allow 20, the height limits d to 16, and the 88 pixels used start at left
    // = 10.
    const auto d = juce::jmax (juce::jmin ((w - 8.0f) / 5.0f, h), 0.0f);

    if (d <= 0.0f)
        return;

    const auto left = (w - (5.0f * d + 8.0f)) / 2.0f;
    g.setColour (getBrowserPalette().accent);

    for (int k = 1; k <= 5; ++k)
    {
        const juce::Point<float> centre (left + (float) (k - 1) * (d + 2.0f) + d / 2.0f, h / 2.0f);
        juce::Path star;

        // Ten points, 36 degrees apart, alternate between the outer and the inner radius. The
        // start at -90 degrees puts the first tip at the top, because y grows downwards.
        for (int j = 0; j < 10; ++j)
        {
            const auto angle = juce::degreesToRadians ((float) j * 36.0f - 90.0f);
            const auto radius = (j % 2 == 0 ? 0.45f : 0.18f) * d;
            const juce::Point<float> point (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
            j == 0 ? star.startNewSubPath (point) : star.lineTo (point);
        }

        star.closeSubPath();

        if (k <= rating)
            g.fillPath (star);
        else
            g.strokePath (star, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

//==============================================================================
void StoreMediaPlayButton::setBusy (bool shouldBeBusy)
{
    if (busy == shouldBeBusy)
        return;

    busy = shouldBeBusy;
    repaint();
}

void StoreMediaPlayButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = getBrowserPalette();
    // Two pixels stay free on each side and the disc is the largest circle in the rest. A 60 by 40
    // button leaves 56 by 36, so the disc is 36 wide and starts at x = 12, y = 2.
    const auto innerW = (float) juce::jmax (getWidth() - 4, 0), innerH = (float) juce::jmax (getHeight() - 4, 0);
    const auto e = juce::jmin (innerW, innerH);
    const juce::Rectangle<float> disc ((innerW - e) / 2.0f + 2.0f, (innerH - e) / 2.0f + 2.0f, e, e);
    const auto enabled = isEnabled();

    g.setColour (juce::Colours::black.withAlpha (down ? 0.88f : 0.76f));
    g.fillEllipse (disc);

    if (highlighted && enabled)
    {
        g.setColour (withAlphaByte (p.accent, 0x33));
        g.fillEllipse (disc.reduced (3.0f).withSizeKeepingCentre (juce::jmax (e - 6.0f, 0.0f), juce::jmax (e - 6.0f, 0.0f)));
    }

    const auto ring = p.accent.withAlpha (enabled ? 0.86f : 0.38f);
    g.setColour (ring);
    g.drawEllipse (disc.withSizeKeepingCentre (juce::jmax (e - 1.5f, 0.0f), juce::jmax (e - 1.5f, 0.0f)), highlighted ? 1.6f : 1.1f);

    const auto c = disc.getCentre();

    // While busy, three dots replace the triangle. They are filled in the ring's colour, which is
    // still the current one here.
    if (busy)
    {
        for (int k = -1; k <= 1; ++k)
            g.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre ({ c.x + (float) k * 7.0f, c.y }));

        return;
    }

    // The triangle reaches further right than left of the centre, so that its centre of mass falls
    // almost on the disc's: (-0.35 - 0.35 + 0.62) / 3 is about -0.03 of s.
    const auto s = 0.28f * e;
    juce::Path triangle;
    triangle.addTriangle (c.x - 0.35f * s, c.y - 0.58f * s, c.x + 0.62f * s, c.y, c.x - 0.35f * s, c.y + 0.58f * s);
    g.setColour (juce::Colours::white.withAlpha (enabled ? 0.96f : 0.48f));
    g.fillPath (triangle);
}

//==============================================================================
PresetListPane::PresetListPane() : listBox ({}, this)
{
    listBox.setRowHeight (plainRowHeight);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.setOutlineThickness (0);
    // An arrow-key move is passed on as a click on the new row, so browsing by keyboard reaches
    // the owner by the same callback as the mouse.
    listBox.onArrowKeySelection = [this] (int row) { report (onPresetClicked, row); };
    addAndMakeVisible (listBox);
}

PresetListPane::~PresetListPane()
{
    // The list box holds a plain pointer to this pane as its model. It is taken away before the
    // members are destroyed, so the list box cannot ask a half-destroyed pane for rows.
    listBox.setModel (nullptr);
}

void PresetListPane::setPresets (std::vector<PresetInfo> newPresets)
{
    // Read before the vector is moved from below. The order built from it is the identity, 0, 1, 2
    // and so on, so the records appear as they were given.
    const auto count = newPresets.size();
    std::vector<uint32_t> order (count);

    for (size_t i = 0; i < count; ++i)
        order[i] = (uint32_t) i;

    setPresets (PresetList (std::make_shared<const std::vector<PresetInfo>> (std::move (newPresets)), std::move (order)));
}

// Replaces the rows and keeps the selection on the same record, not on the same row number. The
// selected record's key has to be taken first, while the old list is still in place. If the record
// is gone from the new list, the selection is cleared.
void PresetListPane::setPresets (PresetList newPresets)
{
    juce::String key;
    juce::uint64 keyHash = 0;

    if (const auto* selected = rowAt (listBox.getSelectedRow (0)))
    {
        key = makePresetRowKey (*selected);
        keyHash = hashRowKey (*selected);
    }

    groupedRows = false;

    // One record from a pack or of the Installed source is enough to make the whole list taller,
    // because a list box has a single height for all its rows.
    for (const auto& preset : newPresets)
    {
        if (preset.purchasedPackRef.isNotEmpty() || preset.source == PresetSourceType::Installed)
        {
            groupedRows = true;
            break;
        }
    }

    listBox.setRowHeight (getRowBaseHeight() + (groupedRows ? groupedRowHeight - plainRowHeight : 0));

    // The list box trims its selection to the new row count and reports it as a change: that
    // would name a stranger's row, so the reports wait for the kept row below.
    const juce::ScopedValueSetter<bool> quiet (updatingRows, true);
    listBox.updateContent();
    presets = std::move (newPresets);
    // The hash index and the caches are keyed by row number, which now means other records. Kept,
    // they would find the wrong row or paint another record's thumbnail and date.
    rowByKeyHash.clear();
    rowByKeyHashBuilt = false;
    rowCaches.clear();
    listBox.updateContent();
    // Cleared before the scope ends so that the selection below can be reported. If the record
    // moved to another row, the owner hears of it through onPresetSelected; if its row is still
    // selected, the list box sees no change and stays silent.
    updatingRows = false;

    // An empty key means that no row was selected, since a record's key has at least its
    // separators.
    const auto row = key.isNotEmpty() ? findRowByKey (keyHash, key) : -1;

    if (row >= 0)
        listBox.selectRow (row, false, true);
    else
        listBox.deselectAllRows();

    repaint();
}

bool PresetListPane::selectPreset (const PresetInfo* record)
{
    // A null record and one that is not in the list end alike: the selection is cleared and the
    // result is false. For a found record, a change of selection is reported to the owner as
    // usual.
    const auto row = record != nullptr ? findRowByKey (hashRowKey (*record), makePresetRowKey (*record)) : -1;

    if (row < 0)
    {
        listBox.deselectAllRows();
        return false;
    }

    listBox.selectRow (row);
    return true;
}

// Finds a row by hash and then confirms it by key. The index is built on the first search after a
// list change, so a list that is never searched costs nothing. Of several rows with the same key,
// the first is returned.
int PresetListPane::findRowByKey (juce::uint64 hash, const juce::String& key)
{
    if (! rowByKeyHashBuilt)
    {
        rowByKeyHash.reserve (presets.size());

        for (size_t i = 0; i < presets.size(); ++i)
            rowByKeyHash.emplace (hashRowKey (presets[i]), (int) i); // keeps the first row of a hash

        rowByKeyHashBuilt = true;
    }

    const auto found = rowByKeyHash.find (hash);

    if (found == rowByKeyHash.end())
        return -1;

    // An equal hash is only a hint. The key is compared before the row is accepted, and a mismatch
    // leads to the full scan below.
    if (makePresetRowKey (presets[(size_t) found->second]) == key)
        return found->second;

    // Two keys share the hash: the key itself decides.
    for (size_t i = 0; i < presets.size(); ++i)
        if (makePresetRowKey (presets[i]) == key)
            return (int) i;

    return -1;
}

void PresetListPane::setEmptyText (const juce::String& text)
{
    emptyText = text;
    repaint();
}

void PresetListPane::setCompact (bool shouldBeCompact)
{
    if (compact == shouldBeCompact)
        return;

    compact = shouldBeCompact;
    // Must be the same sum as in setPresets. The cached thumbnails can stay: their size in pixels
    // changes with the row height, and paintThumbnail redraws those that no longer fit.
    listBox.setRowHeight (getRowBaseHeight() + (groupedRows ? groupedRowHeight - plainRowHeight : 0));
    resized();
    repaint();
}

int PresetListPane::getRowBaseHeight() const noexcept
{
    // The height of a row's body without the heading strip: 40, or 32 when compact.
    return plainRowHeight - (compact ? compactReduction : 0);
}

// Gives null for any row outside the list, including the -1 of "nothing selected", so callers need
// no range check of their own. The pointer leads into the current list and must not be kept across
// setPresets.
const PresetInfo* PresetListPane::rowAt (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, (int) presets.size()) ? &presets[(size_t) row] : nullptr;
}

// The common way out for row events: an invalid row or an unset callback is quietly ignored.
void PresetListPane::report (const std::function<void (const PresetInfo&)>& callback, int row) const
{
    if (const auto* preset = rowAt (row); preset != nullptr && callback)
        callback (*preset);
}

//==============================================================================
PresetListPane::ColumnLayout PresetListPane::computeColumnLayout (int width, int height) const
{
    // Shares out one row's width. The heart is cut off at the right, then padding, number,
    // thumbnail and gap at the left; date, author and category are taken from the right end of the
    // rest, and the name gets what remains. At width 700 and height 40, not compact, the number
    // starts at 10, the thumbnail at 46, the name at 94 (266 wide), category at 368, author at
    // 464, date at 588 and the heart at 664.
    ColumnLayout c;
    const auto favourite = juce::jmin (width, favouriteWidth);
    c.favourite = { width - favourite, 0, favourite, height };
    auto rest = width - favourite;

    const auto pad = juce::jmin (rest, compact ? 8 : 10);
    auto x = pad;
    rest -= pad;

    // The limits decide what a narrowing pane gives up: the date below 680, the author below 590,
    // the category below 500 and the number below 420. A dropped column stays an empty rectangle,
    // which the painters test for.
    if (width >= 420)
    {
        c.number = { x, 0, juce::jmin (rest, compact ? 30 : 36), height };
        x += c.number.getWidth();
        rest -= c.number.getWidth();
    }

    const auto side = juce::jmax (height - 6, 16);
    // When less than a full side is left, the square keeps its size and is centred on the space
    // there is.
    const auto taken = juce::jmin (rest, side);
    c.thumbnail = { x + (taken - side) / 2, (height - side) / 2, side, side };
    rest -= taken;

    const auto gap = juce::jmin (rest, compact ? 10 : 14);
    rest -= gap;
    const auto nameX = x + taken + gap;

    if (width >= 680)
    {
        const auto w = juce::jmin (rest, compact ? 66 : 76);
        c.date = { nameX + rest - w, 0, w, height };
        rest -= w;
    }

    if (width >= 590)
    {
        const auto w = juce::jmin (rest, compact ? 104 : 124);
        rest -= w;
        c.author = { nameX + rest, 0, w, height };
    }

    if (width >= 500)
    {
        const auto w = juce::jmin (rest, compact ? 84 : 96);
        rest -= w;
        c.category = { nameX + rest, 0, w, height };
    }

    // Eight pixels are held back so that a long name does not touch the next column.
    c.name = { nameX, 0, juce::jmax (rest - 8, 0), height };
    return c;
}

juce::String PresetListPane::formatPresetDate (const PresetInfo& preset)
{
    // The modification time comes first, then the creation time; zero or less counts as unknown
    // and gives an empty text. The stamp is in milliseconds: 1700000000000 reads "Nov 2023".
    const auto stamp = preset.modifiedUtc > 0 ? preset.modifiedUtc : (preset.createdUtc > 0 ? preset.createdUtc : 0);
    return stamp > 0 ? juce::Time ((juce::int64) stamp).formatted ("%b %Y") : juce::String();
}

void PresetListPane::resized()
{
    const auto inset = compact ? 4 : 6;
    auto inner = getLocalBounds().reduced (inset);
    // The strip left free for the titles. paint counts back the same 26 or 32 pixels from the
    // list's top, so both places must agree.
    inner.removeFromTop (juce::jmin (inner.getHeight(), compact ? 26 : 32));
    listBox.setBounds (inner);
}

int PresetListPane::getVisibleRowWidth() const noexcept
{
    // The width without the scroll bar. When the list box has none to give yet, its full width is
    // used. The header and the heart's hit test both rely on this value.
    const auto width = listBox.getVisibleRowWidth();
    return width < 1 ? listBox.getWidth() : width;
}

void PresetListPane::paint (juce::Graphics& g)
{
    const auto& p = getBrowserPalette();
    drawBrowserCard (g, getLocalBounds().toFloat(), false);

    const auto rowWidth = getVisibleRowWidth();
    const auto headerHeight = compact ? 26 : 32;
    // The header runs through the same layout as the rows, with the rows' width, and is then moved
    // by origin from row coordinates into the pane's. This keeps each title above its column.
    const auto columns = computeColumnLayout (rowWidth, headerHeight);
    const juce::Point<int> origin (listBox.getX(), listBox.getY() - headerHeight);

    const auto titleFont = makeBrowserFont (compact ? 12.5f : 13.5f, false, 0.04f);
    g.setFont (titleFont);
    g.setColour (holdTextContrast (p.textDim.brighter (0.25f), getCardGround (p), titleFont));

    const std::pair<const juce::Rectangle<int>*, const char*> titles[] {
        { &columns.number, "#" },
        { &columns.name, "Name" },
        { &columns.category, "Category" },
        { &columns.author, "Author" },
        { &columns.date, "Date" },
    };

    for (const auto& [area, title] : titles)
        if (! area->isEmpty())
            g.drawText (title, *area + origin, juce::Justification::centredLeft, false);

    drawFavouriteHeart (g, juce::Rectangle<float> (11.0f, 10.0f).withCentre ((columns.favourite + origin).toFloat().getCentre()), false,
                        p.textDim.brighter (0.25f));

    const auto left = listBox.getX() + 6, right = listBox.getX() + rowWidth - 6;

    if (right > left)
    {
        g.setColour (withAlphaByte (p.separator, juce::jmin (255, juce::roundToInt (p.separator.getAlpha() * 1.6f))));
        g.fillRect (left, listBox.getY() - 1, right - left, 1);
    }
}

void PresetListPane::paintOverChildren (juce::Graphics& g)
{
    // Painted after the list box and so on top of it, but only when there are no rows and a text
    // has been set.
    if (! presets.empty() || emptyText.isEmpty())
        return;

    paintEmptyListNote (g, getLocalBounds(), emptyText);
}

int PresetListPane::getNumRows()
{
    return (int) presets.size();
}

// Returns the row's entry, creating an empty one if needed. A call for a new row may clear the
// whole map, so a reference from an earlier call must not be used after it.
PresetListPane::RowCache& PresetListPane::cacheFor (int row)
{
    // Only painted rows are cached; scrolling through a huge library starts afresh now and then.
    if (rowCaches.size() > maxCachedRows && rowCaches.find (row) == rowCaches.end())
        rowCaches.clear();

    return rowCaches[row];
}

void PresetListPane::paintThumbnail (juce::Graphics& g, juce::Rectangle<int> box, int row, bool selected)
{
    const auto& p = getBrowserPalette();
    // The thumbnail is rendered in physical pixels to stay sharp on dense screens: a box of 34 at
    // scale 2 becomes an image of 68 by 68. Moving to a screen with another scale changes the size
    // and so triggers a redraw.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixels = (box.toFloat() * scale).getSmallestIntegerContainer();
    auto& cache = cacheFor (row);

    if (cache.thumbnail.isNull() || cache.thumbnail.getWidth() != pixels.getWidth() || cache.thumbnail.getHeight() != pixels.getHeight()
        || cache.thumbnailSelected != selected)
    {
        cache.thumbnailSelected = selected;
        cache.thumbnail = juce::Image (juce::Image::ARGB, juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), true);
        juce::Graphics tg (cache.thumbnail);
        // Lets the artwork be drawn in the box's own units while it fills the larger image.
        tg.addTransform (juce::AffineTransform::scale (scale));
        drawGeneratedArtworkThumbnail (tg, juce::Rectangle<float> ((float) box.getWidth(), (float) box.getHeight()).reduced (0.5f),
                                       makeGeneratedArtworkStyle (presets[(size_t) row]), selected, 1.0f);
    }

    g.setOpacity (1.0f); // images take the current colour's opacity
    g.drawImage (cache.thumbnail, box.toFloat());

    if (selected)
    {
        g.setColour (p.highlight.withAlpha (0.7f));
        g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 8.0f, 1.0f);
    }
}

void PresetListPane::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto* preset = rowAt (row);

    // The list box may ask for a row the list does not have.
    if (preset == nullptr)
        return;

    const auto& p = getBrowserPalette();
    const auto base = getRowBaseHeight();
    const auto* previous = rowAt (row - 1);
    const auto card = getCardGround (p);
    const auto selectedFill = p.highlight.withAlpha (p.isLight ? 0.14f : 0.17f);

    // The row's texts read on the card, or on the selection's fill at its strongest end.
    const auto ground = selected ? card.overlaidWith (selectedFill) : card;

    // A heading belongs to the first row of a run, found by comparing with the row above. Rows
    // from packs A, A, B followed by two Installed ones without a pack get headings on the first,
    // third and fourth. The pane does not sort, so records of one pack must arrive together or the
    // heading repeats.
    const auto packStart = preset->purchasedPackRef.isNotEmpty()
                           && (previous == nullptr || previous->purchasedPackRef != preset->purchasedPackRef);
    const auto communityStart = preset->purchasedPackRef.isEmpty() && preset->source == PresetSourceType::Installed
                                && (previous == nullptr || previous->purchasedPackRef.isNotEmpty());

    if (packStart || communityStart)
    {
        const auto heading = (packStart ? (preset->packId.isNotEmpty() ? preset->packId : preset->purchasedPackRef)
                                        : juce::String ("Community"))
                                 .toUpperCase();
        const auto font = makeBrowserFont (10.0f, true, 0.16f);
        g.setFont (font);
        // Contrast is held against the card, not against ground, because the selection's fill
        // covers only the body below the heading.
        g.setColour (holdTextContrast (p.accent.withAlpha (0.8f), card, font));
        g.drawText (heading, 10, 0, juce::jmax (width - 20, 0), 14, juce::Justification::centredLeft, false);
        g.setColour (p.accent.withAlpha (0.22f));
        g.drawHorizontalLine (7, 10.0f + (float) getShapedTextWidth (font, heading) + 8.0f, (float) width - 10.0f);
    }

    // In a grouped list the body is the lower part of the row: of 54 pixels it starts at 14. Rows
    // without a heading keep the strip empty.
    const auto body = groupedRows ? juce::Rectangle<int> (0, height - base, width, base) : juce::Rectangle<int> (width, height);

    if (selected)
    {
        const juce::Rectangle<float> box ((float) body.getX() + 2.0f, (float) body.getY() + 1.5f,
                                          juce::jmax ((float) body.getWidth() - 4.0f, 0.0f),
                                          juce::jmax ((float) body.getHeight() - 3.0f, 0.0f));
        g.setGradientFill (juce::ColourGradient (selectedFill, box.getX(), 0.0f, p.highlight.withAlpha (0.04f), box.getRight(),
                                                 0.0f, false));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (p.highlight.withAlpha (0.85f));
        g.drawRoundedRectangle (box, 5.0f, 1.0f);
    }
    else
    {
        g.setColour (p.separator);
        g.drawHorizontalLine (body.getBottom() - 1, 6.0f, (float) width - 6.0f);
    }

    // Laid out for the body's height and then moved down to where the body starts, so everything
    // is centred in the body rather than in the whole row.
    auto columns = computeColumnLayout (width, base);

    for (auto* column : { &columns.number, &columns.thumbnail, &columns.name, &columns.category, &columns.author,
                          &columns.date, &columns.favourite })
        if (! column->isEmpty())
            column->translate (0, body.getY());

    if (! columns.number.isEmpty())
    {
        const auto font = makeBrowserFont (compact ? 12.5f : 13.5f, false, 0.02f);
        g.setColour (holdTextContrast (selected ? p.highlight : p.textDim.brighter (0.2f), ground, font));
        g.setFont (font);
        // Counts from 1 and pads to three digits: row 6 shows "007", and longer numbers keep their
        // full length.
        g.drawText (juce::String (row + 1).paddedLeft ('0', 3), columns.number, juce::Justification::centredLeft, false);
    }

    paintThumbnail (g, columns.thumbnail, row, selected);

    const auto status = isStatusState ((int) preset->validationStatus);
    const auto nameFont = makeBrowserFont (compact ? 14.5f : 16.0f, selected, 0.02f);
    const auto nameColour = status ? juce::Colours::orange.withAlpha (selected ? 1.0f : 0.86f) : p.text;
    g.setColour (holdTextContrast (nameColour, ground, nameFont));
    g.setFont (nameFont);
    g.drawText (preset->name, columns.name, juce::Justification::centredLeft, true);

    if (! columns.category.isEmpty())
    {
        const auto tag = firstNonEmptyTypeTag (*preset);
        const auto label = tag.isNotEmpty() ? getTagDisplayLabel (tag.toLowerCase()) : juce::String();

        if (label.isNotEmpty())
        {
            const auto role = getRoleAccentColour (tag);
            // A fully transparent role colour means that the tag has none; the accent takes its
            // place.
            const auto colour = role.getAlpha() != 0 ? role : p.accent;
            const auto font = makeBrowserFont (compact ? 11.5f : 12.5f, true, 0.04f);
            const auto pillHeight = compact ? 18 : 22;
            // The pill grows with its label between a minimum and the column less 6 pixels. Not
            // compact, in a column of 96, a label of 50 gives 72 and one of 90 would give 112 but
            // stops at 90.
            const auto pillWidth = juce::jmin (juce::jmax (compact ? 52 : 62, getShapedTextWidthInt (font, label) + 22),
                                               columns.category.getWidth() - 6);
            const juce::Rectangle<int> pill (columns.category.getX(),
                                             columns.category.getY() + (columns.category.getHeight() - pillHeight) / 2,
                                             pillWidth, pillHeight);
            const auto corner = (float) pillHeight / 2.0f;
            g.setColour (colour.withAlpha (0.13f));
            g.fillRoundedRectangle (pill.toFloat(), corner);
            g.setColour (colour.withAlpha (0.42f));
            g.drawRoundedRectangle (pill.toFloat().reduced (0.5f), corner, 1.0f);
            const auto text = colour.interpolatedWith (p.isLight ? juce::Colours::black : juce::Colours::white,
                                                       p.isLight ? 0.4f : 0.35f);
            // The label lies on the pill's faint fill, so contrast is measured against that fill
            // laid over the row's ground.
            g.setColour (holdTextContrast (text, ground.overlaidWith (colour.withAlpha (0.13f)), font));
            g.setFont (font);
            g.drawText (label, pill, juce::Justification::centred, true);
        }
    }

    const auto meta = describePresetMeta (*preset);
    auto authorText = preset->author;
    auto authorColour = p.textMuted;

    // The author column shows the warning first, then the pack or "Community", and the author's
    // name only when neither applies.
    if (status)
    {
        authorText = meta;
        authorColour = juce::Colours::orange.withAlpha (0.86f);
    }
    else if (meta.isNotEmpty())
    {
        authorText = meta;
    }

    if (! columns.author.isEmpty())
    {
        const auto font = makeBrowserFont (compact ? 12.5f : 13.5f, false, 0.02f);
        g.setColour (holdTextContrast (authorColour, ground, font));
        g.setFont (font);
        g.drawText (authorText, columns.author, juce::Justification::centredLeft, true);
    }
    else if (status || meta.isNotEmpty())
    {
        // Without an author column, a warning or pack text moves to the right end of the name
        // column, at most half of it and no more than 140 pixels: a name column of 200 gives it
        // 100. A plain author's name is left out here.
        const auto w = juce::jmin (columns.name.getWidth() / 2, 140, columns.name.getWidth());
        const auto font = makeBrowserFont (11.0f, false, 0.02f);
        g.setColour (holdTextContrast (authorColour, ground, font));
        g.setFont (font);
        g.drawText (authorText, columns.name.withTrimmedLeft (columns.name.getWidth() - w), juce::Justification::centredRight, true);
    }

    if (! columns.date.isEmpty() && preset->purchasedPackRef.isEmpty())
    {
        auto& cache = cacheFor (row);

        // A flag of its own is needed because an empty text is a valid result; testing the text
        // would format an undated record again at each paint.
        if (! cache.hasDate)
        {
            cache.date = formatPresetDate (*preset);
            cache.hasDate = true;
        }

        if (cache.date.isNotEmpty())
        {
            const auto font = makeBrowserFont (compact ? 12.5f : 13.5f, false, 0.02f);
            g.setColour (holdTextContrast (p.textMuted.withMultipliedAlpha (0.92f), ground, font));
            g.setFont (font);
            g.drawText (cache.date, columns.date, juce::Justification::centredLeft, false);
        }
    }

    const auto& fav = columns.favourite;
    // Centres the 14 by 13 heart within margins of 3 and 4 pixels. In a column 36 wide and 40 high
    // it lies 11 from the left and 13 from the top.
    const juce::Rectangle<float> heart ((float) (fav.getX() + 3 + (juce::jmax (fav.getWidth() - 6, 0) - 14) / 2),
                                        (float) (fav.getY() + 4 + (juce::jmax (fav.getHeight() - 8, 0) - 13) / 2), 14.0f, 13.0f);
    drawFavouriteHeart (g, heart, preset->favorite, preset->favorite ? p.highlight : p.textMuted.withAlpha (0.55f));
}

bool PresetListPane::isInFavouriteColumn (const juce::MouseEvent& e) const
{
    // The event's x is relative to the row. The height is not tested, so the heading strip above
    // the heart counts as well.
    return e.x >= getVisibleRowWidth() - favouriteWidth;
}

void PresetListPane::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (rowAt (row) == nullptr)
        return;

    const auto inFavourite = isInFavouriteColumn (e);

    // A first click starts a new gesture and forgets the last one. The second click of a double
    // click must leave the remembered record for listBoxItemDoubleClicked.
    if (e.getNumberOfClicks() == 1)
        pressed.reset();

    // A right click acts only on the heart; elsewhere it neither counts as a press nor reaches
    // onPresetClicked.
    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
    {
        if (inFavourite)
            report (onFavouriteToggled, row);

        return;
    }

    if (inFavourite)
    {
        // The second click of a quick pair is ignored here, otherwise a double click on the heart
        // would toggle twice and undo itself.
        if (e.getNumberOfClicks() == 1)
            report (onFavouriteToggled, row);

        return;
    }

    // Remembers the record and not its row number, and does so before the callbacks run: if they
    // change the list, a double click still activates what was first pressed.
    if (e.getNumberOfClicks() == 1)
        pressed = PressedRecord { *rowAt (row), e.mouseDownTime };

    // An Installed record reports its selection even when its row is already selected, a case in
    // which the list box reports no change.
    if (rowAt (row)->source == PresetSourceType::Installed)
    {
        listBox.selectRow (row, true, true);
        report (onPresetSelected, row);
    }

    if (e.getNumberOfClicks() == 1)
        report (onPresetClicked, row);
}

void PresetListPane::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    // Taken and cleared in one step, so a press serves one double click at most, even if that one
    // ends on the heart.
    const auto first = std::exchange (pressed, std::nullopt);

    if (isInFavouriteColumn (e))
        return;

    // A first click that pressed no row (the list was still empty) leaves the row the second
    // click landed on, which the user sees now.
    const auto timeout = juce::RelativeTime::milliseconds (juce::MouseEvent::getDoubleClickTimeout());

    // The remembered record counts only if its press lies within the system's double-click time;
    // an older one is passed over in favour of the row under the mouse.
    if (first.has_value() && e.mouseDownTime - first->pressedAt <= timeout)
    {
        if (onPresetActivated)
            onPresetActivated (first->record);

        return;
    }

    report (onPresetActivated, row);
}

void PresetListPane::backgroundClicked (const juce::MouseEvent&)
{
    // A click below the rows breaks the gesture, so an earlier press cannot be paired with a later
    // second click.
    pressed.reset();
}

void PresetListPane::selectedRowsChanged (int lastRowSelected)
{
    // Changes made while setPresets swaps the rows stay silent, and so does a cleared selection,
    // which arrives as -1.
    if (! updatingRows && lastRowSelected >= 0)
        report (onPresetSelected, lastRowSelected);
}

void PresetListPane::returnKeyPressed (int lastRowSelected)
{
    // With nothing selected the row is -1 and report does nothing.
    report (onPresetActivated, lastRowSelected);
}

} // namespace orvane
