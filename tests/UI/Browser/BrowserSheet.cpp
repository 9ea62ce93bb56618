/*
 * Renders the preset browser's controls, panes and dialogs into off-screen images, one sheet per
 * public function, for a given skin and scale. The pane sheets create the browser's own
 * components, put each into a fixed state with made-up records, parent them to a PaneSheet under
 * captions and take a snapshot of it. The style sheet instead calls the painters and the look and
 * feel directly from one paint method. Colours come from a shared browser palette, so the skin has
 * to be applied before anything is coloured or drawn. Sheets that need files write them to a
 * temporary folder, which must outlast the snapshot and is deleted after it.
 */
#include "BrowserSheet.h"
#include "PaneSheet.h"

#include "UI/Browser/BrowserLookAndFeel.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/BrowserTags.h"
#include "UI/Browser/BrowserTopBar.h"
#include "UI/Browser/OrvShareDialog.h"
#include "UI/Browser/PresetDetailsPane.h"
#include "UI/Browser/PresetListPane.h"
#include "UI/Browser/SourceTreePane.h"
#include "Support/MessagePump.h"

namespace orvane::test
{
namespace
{
// Logical pixels: the scale given to the snapshot multiplies them, so a scale of 2 yields a 1520
// by 1080 image.
constexpr int sheetWidth = 760, sheetHeight = 540, margin = 16;

// One column of the button table. The flags are filled by position in the order highlighted, down,
// enabled, so a new field belongs at the end or the rows below change meaning.
struct ButtonState
{
    const char* caption;
    bool highlighted = false, down = false, enabled = true;
};

// DOWN also sets highlighted, because a button being pressed has the pointer over it. OFF has to
// spell out both false flags to reach enabled.
const ButtonState buttonStates[] { { "IDLE" }, { "HOVER", true }, { "DOWN", true, true }, { "OFF", false, false, false } };

// A page of fixed size that draws samples by hand instead of holding child components. That lets
// hover, pressed and disabled looks appear side by side without a mouse. Its constructor writes
// the skin to the shared palette, and paint reads that palette back, so another skin applied in
// between would change what is drawn.
class StyleSheet final : public juce::Component
{
public:
    explicit StyleSheet (const SkinDescriptor& skin) : title (skin.displayName)
    {
        // The scheme is stored first because the next line reads it to fill the shared palette.
        // The look and feel takes its colours after that, and only then is it attached to the
        // component.
        lookAndFeel.scheme = resolveSkinColourScheme (skin);
        applySchemeToBrowserPalette (lookAndFeel.scheme);
        lookAndFeel.applyPaletteColours();
        setLookAndFeel (&lookAndFeel);
        setSize (sheetWidth, sheetHeight);
    }

    // The look and feel is a member and is destroyed before the Component base, so it is detached
    // here while it still exists.
    ~StyleSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        const auto& p = getBrowserPalette();
        // Both colours are forced to full alpha before they are mixed half and half, so the
        // backdrop is opaque even when the palette entries are translucent.
        g.fillAll (p.scrim.withAlpha (1.0f).interpolatedWith (p.panel.withAlpha (1.0f), 0.5f));

        drawBrowserPanel (g, getLocalBounds().reduced (margin).toFloat(), &shadowCache);

        g.setColour (p.text);
        g.setFont (makeBrowserFont (18.0f, true, 0.14f));
        g.drawText (title + "  -  preset browser style", margin + 16, margin + 10, 500, 22, juce::Justification::centredLeft);

        // A running top edge for the sections: 60 for the buttons, 258 for the cards, 354 for the
        // chips and 394 for the font samples, which end at 507, inside the panel's bottom edge at
        // 524.
        auto y = margin + 44;
        buttonRows (g, y);
        // The 5 is the number of roles in buttonRows and 34 its row pitch; 28 covers the 18 pixel
        // caption line and a gap of 10. A sixth role would start at 248 and run into the cards at
        // 258 unless this step grows with it.
        y += 5 * 34 + 28;
        cardsAndHearts (g, y);
        y += 96;
        chips (g, y);
        y += 40;
        fonts (g, y);
    }

private:
    // Leaves its own colour and font set on the graphics context, so callers choose theirs after
    // calling it, not before.
    void caption (juce::Graphics& g, const juce::String& text, int x, int y, int w)
    {
        g.setColour (getBrowserPalette().textMuted);
        g.setFont (makeBrowserFont (11.0f, true, 0.12f));
        g.drawText (text, x, y, w, 14, juce::Justification::centredLeft);
    }

    // Draws a grid with a row for each role and a column for each state. Every cell uses a
    // temporary button that is never shown: the button carries the text, size, enabled flag and
    // style, while hover and pressed go to the look and feel as arguments.
    void buttonRows (juce::Graphics& g, int y)
    {
        const auto& p = getBrowserPalette();
        // Columns begin 90 pixels right of the role captions, at x 122, 242, 362 and 482, so a 96
        // pixel button leaves a gap of 24 before the next.
        const auto left = margin + 16, columnWidth = 120;

        for (int s = 0; s < (int) std::size (buttonStates); ++s)
            caption (g, buttonStates[s].caption, left + 90 + s * columnWidth, y, columnWidth);

        // An empty colour in the table below is juce's default, transparent black. It is handed to
        // styleBrowserButton as it stands.
        struct Role
        {
            const char* role;
            const char* text;
            juce::Colour fill, textColour, outline;
        };
        const Role roles[] {
            { "solid", "LOAD", p.accent, p.panel.withAlpha (1.0f), {} },
            { "outline", "SLOT A", {}, p.text, {} },
            { "outline", "SAVE", p.highlightSoft, p.highlight, p.highlight.withAlpha (0.6f) },
            { "ghost", "CLEAR", {}, p.textMuted, {} },
            { "close", "X", {}, p.text, {} },
        };

        for (int r = 0; r < (int) std::size (roles); ++r)
        {
            // The 18 pixels keep the first row clear of the state captions. With y at 60, the
            // third row (r = 2) starts at 60 + 18 + 68 = 146.
            const auto rowY = y + 18 + r * 34;
            caption (g, juce::String (roles[r].role).toUpperCase(), left, rowY + 6, 80);

            for (int s = 0; s < (int) std::size (buttonStates); ++s)
            {
                const auto& state = buttonStates[s];
                juce::TextButton button (roles[r].text);
                button.setLookAndFeel (&lookAndFeel);
                // Wrapping one side in juce::String makes this compare the text; two plain char
                // pointers would compare addresses. The close role gets a 26 pixel square, the
                // others 96 by 26.
                button.setSize (roles[r].role == juce::String ("close") ? 26 : 96, 26);
                // Disabled is the one state that travels in the button itself, as the draw calls
                // below have arguments for hover and pressed only.
                button.setEnabled (state.enabled);
                styleBrowserButton (button, roles[r].role, roles[r].fill, roles[r].textColour, roles[r].outline);

                // setOrigin moves relative to the current origin. Restoring the state at the end
                // of each pass stops the offsets adding up from cell to cell and lets the captions
                // use sheet coordinates again.
                juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (left + 90 + s * columnWidth, rowY);
                lookAndFeel.drawButtonBackground (g, button, roles[r].fill, state.highlighted, state.down);
                lookAndFeel.drawButtonText (g, button, state.highlighted, state.down);
                button.setLookAndFeel (nullptr);
            }
        }
    }

    // The cards span y + 18 to y + 82, which stays within the 96 pixels paint reserves for this
    // section. The last argument of drawBrowserCard is the only difference between the two card
    // calls apart from position.
    void cardsAndHearts (juce::Graphics& g, int y)
    {
        const auto& p = getBrowserPalette();
        const auto left = margin + 16;

        caption (g, "CARD", left, y, 100);
        drawBrowserCard (g, { (float) left, (float) y + 18.0f, 170.0f, 64.0f }, false);
        g.setColour (p.text);
        g.setFont (makeBrowserFont (15.0f, true, 0.06f));
        g.drawText ("Glass Choir", left + 12, y + 28, 150, 20, juce::Justification::centredLeft);
        g.setColour (p.textMuted);
        g.setFont (makeBrowserFont (12.0f, false, 0.04f));
        g.drawText ("Pad  -  Factory", left + 12, y + 50, 150, 16, juce::Justification::centredLeft);

        caption (g, "ELEVATED", left + 200, y, 100);
        drawBrowserCard (g, { (float) left + 200.0f, (float) y + 18.0f, 170.0f, 64.0f }, true);
        g.setColour (p.text);
        g.setFont (makeBrowserFont (15.0f, true, 0.06f));
        g.drawText ("Share preset", left + 212, y + 28, 150, 20, juce::Justification::centredLeft);

        caption (g, "HEARTS", left + 400, y, 100);
        const float sizes[] { 12.0f, 16.0f, 22.0f };
        auto x = (float) left + 400.0f;

        // Each size is the heart's height, and its width is the height divided by 0.9, so 16 gives
        // about 17.8. The filled heart sits 30 pixels above the stroked one of the same size. x
        // moves by size + 16, going from 432 to 460, 492 and finally 530.
        for (const auto size : sizes)
        {
            const auto on = makeBrowserHeartPath ({ x, (float) y + 24.0f, size / 0.9f, size });
            g.setColour (p.highlight);
            g.fillPath (on);
            const auto off = makeBrowserHeartPath ({ x, (float) y + 54.0f, size / 0.9f, size });
            g.setColour (p.textMuted);
            g.strokePath (off, juce::PathStrokeType (1.3f));
            x += size + 16.0f;
        }

        // x is now past the last heart, at 530, so the hover sample follows the row even if sizes
        // are added. The caption comes before setColour because it changes the colour.
        caption (g, "HOVER", (int) x, y, 60);
        const auto hover = makeBrowserHeartPath ({ x, (float) y + 54.0f, 18.0f, 16.0f });
        g.setColour (p.text);
        g.strokePath (hover, juce::PathStrokeType (1.3f));
    }

    void chips (juce::Graphics& g, int y)
    {
        const auto& p = getBrowserPalette();
        const auto font = makeBrowserFont (12.0f, true, 0.08f);
        auto x = margin + 16;
        const juce::String words[] { "Bass", "Lead", "Hip-Hop", "Lo-Fi", "Pad", "FX" };

        for (int i = 0; i < (int) std::size (words); ++i)
        {
            // Picks indices 1 and 4, Lead and Pad, so lit chips are seen with unlit neighbours on
            // both sides.
            const auto on = i % 3 == 1;
            // The measured string is the upper-case one that is drawn, in the same font; measuring
            // the mixed-case word would give a wrong width. The 22 is padding, 11 on each side, so
            // text 30 wide makes a chip of 52 and the next starts 60 further on.
            const auto w = getShapedTextWidthInt (font, words[i].toUpperCase()) + 22;
            const juce::Rectangle<float> chip ((float) x, (float) y, (float) w, 24.0f);
            g.setColour (on ? p.highlightSoft : p.controlFill);
            g.fillRoundedRectangle (chip, 12.0f);
            g.setColour (on ? p.highlight : p.cardOutline.brighter (0.25f));
            // A one pixel line is centred on its path, so shrinking by half a pixel keeps the
            // outline inside the filled shape.
            g.drawRoundedRectangle (chip.reduced (0.5f), 12.0f, 1.0f);
            g.setColour (on ? p.highlight : p.textMuted);
            g.setFont (font);
            g.drawText (words[i].toUpperCase(), chip, juce::Justification::centred);
            x += w + 8;
        }
    }

    // y is a copy that serves as the line cursor. Each sample gets a box of its height plus 6 and
    // a step of its height plus 8: the 20 pixel sample is drawn in 26 and the next begins 28
    // lower.
    void fonts (juce::Graphics& g, int y)
    {
        const auto& p = getBrowserPalette();
        struct Sample
        {
            float height;
            bool bold;
            float kerning;
            const char* text;
        };
        const Sample samples[] {
            { 20.0f, true, 0.46f, "ORVANE" },
            { 16.0f, true, 0.12f, "PRESETS  -  Factory  User  Favorites" },
            { 14.0f, false, 0.02f, "Name A-Z   Search Presets..." },
            { 12.0f, true, 0.08f, "MORE LIKE THIS   SURPRISE ME   EDIT TAGS" },
            { 11.0f, false, 0.04f, "Jan 2024   001   NEEDS REPAIR" },
        };

        for (const auto& s : samples)
        {
            // Only the 20 pixel sample exceeds the limit and takes the accent colour.
            g.setColour (s.height > 18.0f ? p.accent : p.text);
            g.setFont (makeBrowserFont (s.height, s.bold, s.kerning));
            g.drawText (juce::String (s.text) + "   (" + juce::String (s.height, 0) + " px)", margin + 16, y,
                        sheetWidth - 2 * margin - 32, (int) s.height + 6, juce::Justification::centredLeft);
            y += (int) s.height + 8;
        }
    }

    BrowserLookAndFeel lookAndFeel;
    // Handed to drawBrowserPanel by address and kept as a member, so it lasts from one paint to
    // the next.
    BrowserPanelShadowCache shadowCache;
    juce::String title;
};
} // namespace

// Stacks one bar per row and lets the content decide the height: the sheet starts at a placeholder
// height of 10 and is resized once the last bar is placed. The width of 1190 is the widest bar,
// 1158, plus 16 on either side.
juce::Image paintBrowserTopBarSheet (const SkinDescriptor& skin, float scale)
{
    using Mode = BrowserTopBar::Mode;
    struct Row
    {
        Mode mode;
        const char* scope;
        int width;
        bool compact;
        const char* caption;
    };
    const Row rows[] {
        { Mode::presets, "", 1158, false, "PRESETS  1158 PX" },
        { Mode::presets, "", 560, false, "PRESETS  560 PX, WRAPPED" },
        { Mode::store, "", 1158, false, "STORE" },
        { Mode::community, "", 1158, false, "COMMUNITY" },
        { Mode::expansion, "Neon Drift", 1158, false, "EXPANSION" },
        { Mode::presets, "", 1158, true, "PRESETS  COMPACT" },
        { Mode::community, "", 560, true, "COMMUNITY  560 PX, COMPACT" },
    };

    PaneSheet sheet (skin, 1190, 10);
    // Owns the bars, which the sheet merely parents. Declared after the sheet, it is destroyed
    // first, so each bar detaches from a parent that still exists.
    juce::OwnedArray<BrowserTopBar> bars;
    auto y = 8;

    for (const auto& row : rows)
    {
        auto* bar = bars.add (new BrowserTopBar());
        // Compact and mode are set before the chips are touched and the height is asked for, since
        // both steps read the bar as it stands at that moment.
        bar->setCompact (row.compact);
        bar->setMode (row.mode, row.scope);
        applyBrowserColours (*bar);
        bar->applyPalette();

        // Lights chips 1, 5, 9 and so on, without notification so that no listener reacts. Chip 2,
        // which gets the hover look below, is never one of them, so hover is seen on an unlit
        // chip. The size checks let a mode have few chips or none.
        for (int i = 0; i < bar->chips.size(); ++i)
            if (i % 4 == 1)
                bar->chips[i]->setToggleState (true, juce::dontSendNotification);

        if (bar->chips.size() > 2)
            bar->chips[2]->setState (juce::Button::buttonOver);

        // True for the first row only: the wrapped row fails the width test and the compact one
        // the compact test, so the other preset bars keep an empty search field.
        if (row.mode == Mode::presets && ! row.compact && row.width > 600)
            bar->searchField.setText ("warm pad", false);

        sheet.addCaption (row.caption, 16, y);
        y += 16;
        // The height is requested for the very width the bar is given, because it can depend on
        // it. The next row then starts from the bar's actual height.
        bar->setBounds (16, y, row.width, bar->getPreferredHeight (row.width));
        sheet.addAndMakeVisible (bar);
        y += bar->getHeight() + 10;
    }

    // Must precede the snapshot, which covers the local bounds; otherwise the image would be 10
    // pixels high.
    sheet.setSize (sheet.getWidth(), y);
    return sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
}

// Sets three rails side by side at a pitch of 236, which is 220 of rail and 16 of gap: they start
// at 16, 252 and 488, and the last ends at 708, leaving a margin of 16 in the 724 wide sheet.
juce::Image paintSourceRailSheet (const SkinDescriptor& skin, float scale)
{
    PaneSheet sheet (skin, 3 * 236 + 16, 640);
    juce::OwnedArray<SourceTreePane> rails;
    const std::pair<bool, bool> variants[] { { false, true }, { true, true }, { false, false } }; // compact, packs

    // The 3 has to match the number of variants, and also the factor in the sheet's width.
    for (int i = 0; i < 3; ++i)
    {
        const auto [compact, packs] = variants[i];
        auto* rail = rails.add (new SourceTreePane());
        rail->setCompact (compact);

        if (packs)
        {
            // The pack list goes in before selectSource, which names one of its entries.
            rail->setPackSources ({ "Analog Dreams", "Psy Toolkit Vol. 2 (Deluxe Edition)" });
            rail->setExpansionSource ("neon.drift", "Neon Drift");
            rail->selectSource (PresetSourceType::Pack, "Analog Dreams");
            // Chosen by position, so the rail needs at least four buttons here, and a change in
            // their order moves the hover look to another source.
            rail->getButtons()[3]->setState (juce::Button::buttonOver);
        }

        applyBrowserColours (*rail);
        // Compact is tested first: the second rail has packs too, but is labelled by its layout
        // alone.
        sheet.addCaption (compact ? "COMPACT" : (packs ? "PACKS AND EXPANSION" : "LIBRARY AND ONLINE"), 16 + i * 236, 8);
        rail->setBounds (16 + i * 236, 26, 220, compact ? 440 : 600);
        sheet.addAndMakeVisible (rail);
    }

    return sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
}

namespace
{
// Builds a new list on every call, so a caller can move it into a pane or alter its records
// without affecting the other panes.
std::vector<PresetInfo> makeSheetPresets()
{
    // The month counts from 0 for January to 11 for December, as juce::Time expects. The state is
    // the number behind a PresetValidationStatus, so renumbering that enum changes what these rows
    // show.
    struct Row
    {
        const char* name;
        const char* author;
        const char* type;
        int month;
        bool favourite;
        int state;
    };
    // Mixes ordinary rows with awkward ones: a long name, an empty author, an empty type, and
    // types in lower case beside capitalised ones.
    const Row rows[] {
        { "Glass Choir", "Orvane Sound", "Pad", 0, true, 1 },
        { "Neuro Reese Deluxe With A Long Name", "Night Lab", "Bass", 3, false, 1 },
        { "Tape Pluck", "Orvane Sound", "pluck", 7, false, 1 },
        { "Broken Lead", "Someone", "Lead", 9, false, 3 },
        { "Riser 8 Bars", "", "riser", 11, true, 1 },
        { "Velvet Keys", "M. K.", "keys", 2, false, 1 },
        { "Unknown Texture", "Field", "", 5, false, 2 },
    };

    std::vector<PresetInfo> presets;

    for (const auto& r : rows)
    {
        PresetInfo p;
        p.name = r.name;
        p.author = r.author;
        // Just a path; nothing is written there, so these records point to files this code never
        // creates.
        p.file = juce::File ("/sheet").getChildFile (juce::String (r.name) + ".orvpreset");

        // Keeps the type list empty for Unknown Texture, rather than holding one empty string.
        if (juce::String (r.type).isNotEmpty())
            p.tags.type.add (r.type);

        p.favorite = r.favourite;
        p.validationStatus = (PresetValidationStatus) r.state;
        // The final false means UTC. Fixed dates keep the sheet independent of the day it is run,
        // and noon on the 15th stays in the same month in any time zone.
        p.modifiedUtc = juce::Time (2024, r.month, 15, 12, 0, 0, 0, false).toMilliseconds();
        presets.push_back (p);
    }

    return presets;
}
} // namespace

// Lays panes out in two columns with a height cursor each. The right column starts at 16 + 900 +
// 16 = 932, and another 900 plus a margin of 16 gives the sheet's width of 1848.
juce::Image paintPresetListSheet (const SkinDescriptor& skin, float scale)
{
    PaneSheet sheet (skin, 2 * 916 + 16, 10);
    juce::OwnedArray<PresetListPane> panes;

    // Places a caption with its pane 16 below it and returns the top for the next one: from y = 8
    // with height 220 that is 8 + 16 + 220 + 12 = 256. The rows arrive by value, so moving them on
    // leaves the caller's list intact. A negative selection means none.
    const auto add = [&] (const juce::String& caption, int x, int y, int width, int height, std::vector<PresetInfo> rows,
                          bool compact, int selected) {
        auto* pane = panes.add (new PresetListPane());
        pane->setCompact (compact);
        pane->setPresets (std::move (rows));
        pane->setEmptyText ("No presets match the search. Clear the filters to see the whole library.");
        applyBrowserColours (*pane);
        pane->setBounds (x, y + 16, width, height);
        sheet.addCaption (caption, x, y);
        sheet.addAndMakeVisible (pane);

        // Selection waits until the pane has its rows and bounds.
        if (selected >= 0)
            pane->getListBox().selectRow (selected);

        return y + 16 + height + 12;
    };

    auto grouped = makeSheetPresets();

    // Splits the seven records into two kinds: the first three refer to a purchased pack, and the
    // loop after this marks the remaining four as installed.
    for (int i = 0; i < 3; ++i)
    {
        grouped[(size_t) i].purchasedPackRef = "neon.drift";
        grouped[(size_t) i].packId = "Neon Drift";
    }

    for (size_t i = 3; i < grouped.size(); ++i)
        grouped[i].source = PresetSourceType::Installed;

    auto left = 8;
    for (const auto width : { 420, 500, 590, 680 })
        left = add ("WIDTH " + juce::String (width), 16, left, width, 220, makeSheetPresets(), false, 1);

    auto right = 8;
    right = add ("WIDTH 900, SELECTED", 932, right, 900, 330, makeSheetPresets(), false, 3);
    right = add ("GROUPED: PURCHASED PACK AND COMMUNITY", 932, right, 900, 330, grouped, false, 4);
    right = add ("COMPACT", 932, right, 680, 200, makeSheetPresets(), true, 0);
    right = add ("EMPTY", 932, right, 680, 140, {}, false, -1);

    // The columns end at different heights, 1000 on the left and 1120 on the right, so the taller
    // one sets the sheet's height.
    sheet.setSize (sheet.getWidth(), juce::jmax (left, right));
    return sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
}

// Shows five records twice, in a row of full panes and a row of compact ones below.
juce::Image paintPresetDetailsSheet (const SkinDescriptor& skin, float scale)
{
    // The records need files that exist: a folder of the run's temporary folder holds them.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvane-details-sheet");
    folder.createDirectory();

    // With withFile false the record still gets a path, but no file is written to it, which is how
    // the deleted preset is made.
    const auto make = [&] (const juce::String& name, PresetSourceType source, const juce::String& pack, bool withFile) {
        PresetInfo p;
        p.name = name;
        p.source = source;
        p.packId = pack;
        p.author = "Orvane Sound";
        p.file = folder.getChildFile (name + ".orvpreset");
        p.rating = 3.0;

        if (withFile)
            p.file.replaceWithText ("<PARAMS_V2/>");

        return p;
    };

    auto factory = make ("Glass Choir", PresetSourceType::Factory, "FactoryCore", true);
    factory.tags.type.add ("pad");
    factory.tags.genre.add ("cinematic");
    factory.description = "Airy choir pad with a slow shimmer.";
    auto user = make ("Neuro Reese Deluxe With A Long Name", PresetSourceType::User, "User", true);
    user.favorite = true;
    user.author = "Night Lab";
    user.tags.type.add ("bass");
    user.tags.genre.addArray ({ "neuro", "dnb", "hiphop" });
    user.tags.character.addArray ({ "dark", "gritty", "wide", "analog", "aggressive", "evolving" });
    auto pack = make ("Tape Pluck", PresetSourceType::Pack, "Neon Drift", true);
    pack.tags.type.add ("pluck");
    auto deleted = make ("Gone", PresetSourceType::User, "User", false);

    PresetInfo storePack;
    storePack.name = "Neon Drift";
    storePack.source = PresetSourceType::StoreCatalog;
    storePack.productId = "orvane.neon-drift";
    storePack.author = "Orvane Sound";
    storePack.packId = "Expansions";
    storePack.description = "Sixty presets of night-drive synthwave: basses, leads and pads.";

    store::ProductMetadata product;
    // Copied from the record, so that the store record and the catalogue entry carry the same id.
    product.id = storePack.productId;
    product.type = store::ProductKind::PresetPack;
    product.catalogPackId = "NeonDrift";
    product.icon = 23;
    // The panes are given this object's address. It is declared before their array and therefore
    // outlives them.
    store::StoreProductCatalog catalogue;
    catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (product, "NeonDrift", 60, juce::StringArray()));

    constexpr int width = 286, height = 600, compactHeight = 560, gap = 12;
    const std::pair<const char*, PresetInfo> records[] {
        { "FACTORY", factory }, { "USER", user }, { "PACK", pack }, { "STORE PACK", storePack }, { "DELETED FILE", deleted },
    };

    // One column per record at a pitch of 298 gives a width of 1506. The height adds both rows,
    // each with 16 for the caption and 12 below: 8 + 628 + 588 = 1224.
    PaneSheet sheet (skin, 16 + (int) std::size (records) * (width + gap), 8 + 16 + height + 12 + 16 + compactHeight + 12);
    juce::OwnedArray<PresetDetailsPane> panes;

    for (const auto compact : { false, true })
    {
        const auto y = compact ? 8 + 16 + height + 12 : 8;
        auto x = 16;

        for (const auto& [caption, record] : records)
        {
            auto* pane = panes.add (new PresetDetailsPane());
            // The catalogue is in place before setPreset, so the pane already has it when a store
            // record arrives.
            pane->setStoreCatalogue (&catalogue);
            pane->setCompact (compact);
            pane->setBounds (x, y + 16, width, compact ? compactHeight : height);
            pane->setPreset (record);
            applyBrowserColours (*pane);
            pane->applyPalette();
            sheet.addCaption (juce::String (caption) + (compact ? "  COMPACT" : ""), x, y);
            sheet.addAndMakeVisible (pane);
            x += width + gap;
        }
    }

    // The snapshot paints the panes at this point, so the folder is removed only afterwards.
    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
    folder.deleteRecursively();
    return image;
}

juce::Image paintShareDialogSheet (const SkinDescriptor& skin, float scale)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvane-share-sheet");
    folder.createDirectory();

    // Whatever the extension, the file holds a few letters of text: it exists, but it is not
    // decodable audio or a picture.
    const auto media = [&] (const juce::String& name) {
        const auto f = folder.getChildFile (name);
        f.replaceWithText ("bytes");
        return f;
    };

    PresetInfo preset;
    preset.name = "Neuro Reese Deluxe";
    preset.author = "Night Lab";
    preset.tags.type.add ("bass");
    // The last two genres differ by a leading space, so a plain comparison sees two separate tags.
    preset.tags.genre.addArray ({ "neuro", "dnb", " dnb" });
    preset.tags.character.addArray ({ "dark", "gritty", "wide" });

    auto described = preset;
    described.description = "Detuned reese with a moving notch filter and a gritty top end for rolling DnB.";

    constexpr int width = 680, height = 665, gap = 12;
    constexpr int rowHeight = 16 + height + 12;
    PaneSheet sheet (skin, 16 + 3 * (width + gap), 8 + 2 * rowHeight);
    juce::OwnedArray<OrvShareDialogOverlay> dialogs;

    const auto add = [&] (const char* caption, const PresetInfo* record, std::vector<juce::File> chosen, const char* token, bool rights,
                          bool scrolledDown) {
        // The column comes from the number of dialogs before this one is added: 0, 1, 2, then 3
        // wraps to 0. The row comes from scrolledDown, so the two agree only while each pass of
        // the outer loop adds exactly three.
        const auto x = 16 + (dialogs.size() % 3) * (width + gap), y = 8 + (scrolledDown ? rowHeight : 0);
        auto* dialog = dialogs.add (new OrvShareDialogOverlay());
        // Captures the local list by reference and hands out its files in order, removing each one
        // after use. It relies on the list not being empty when called, which the loop below
        // checks before every click.
        dialog->launchFileChooser = [&chosen] (const ShareFileChooserRequest&, std::function<void (const juce::File&)> answer) {
            answer (chosen.front());
            chosen.erase (chosen.begin());
        };
        dialog->setBounds (x, y + 16, width, height);

        if (record != nullptr)
            dialog->setPreset (*record);

        applyBrowserColours (*dialog);
        dialog->applyPalette();

        // The order decides which file goes where: the first is the preview, the second the
        // artwork. With one file the list is empty by the second pass, and the artwork button is
        // not clicked.
        for (auto* button : { &dialog->choosePreviewButton, &dialog->chooseArtworkButton })
            if (! chosen.empty())
                dialog->buttonClicked (button);

        dialog->tokenField.setText (token, juce::dontSendNotification);
        dialog->rightsToggle.setToggleState (rights, juce::dontSendNotification);
        // The token and the toggle were set without notification, so validation is run by hand to
        // take them into account.
        dialog->refreshValidation();
        // The chooser refers to a list that ends with this call, so it is cleared before the
        // dialog outlives it.
        dialog->launchFileChooser = {};
        // The full form height is further than the view can go; the viewport limits it to the last
        // position, which shows the end of the form.
        dialog->formViewport.setViewPosition (0, scrolledDown ? OrvShareDialogOverlay::formHeight : 0);
        sheet.addCaption (juce::String (caption) + (scrolledDown ? "  -  SCROLLED DOWN" : ""), x, y);
        sheet.addAndMakeVisible (dialog);
    };

    for (const auto scrolledDown : { false, true })
    {
        add ("EMPTY", nullptr, {}, "", false, scrolledDown);
        add ("HALF FILLED  -  WAV PREVIEW", &preset, { media ("Reese take 2.wav") }, "", false, scrolledDown);
        add ("READY", &described, { media ("Reese take 3.MP3"), media ("cover.png") }, "tok-7f3a9c2e51d8-5b0e44d1aa92c7f0-share", true,
             scrolledDown);
    }

    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
    folder.deleteRecursively();
    return image;
}

// Brings details panes into four media states, each in full and compact layout. Artwork and video
// finish through the message loop, so those panes are pumped until they settle before the sheet is
// painted.
juce::Image paintPresetDetailsMediaSheet (const SkinDescriptor& skin, float scale)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvane-details-media-sheet");
    // Clears what an interrupted run may have left, so that the files start from nothing.
    folder.deleteRecursively();
    folder.createDirectory();

    // A product picture: a diagonal gradient with rings, wider than tall so that it is fitted.
    const auto picture = folder.getChildFile ("preview.png");
    {
        juce::Image image (juce::Image::ARGB, 480, 300, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b2a6b), 0, 0, juce::Colour (0xffd2487a), 480, 300, false));
        g.fillAll();
        g.setColour (juce::Colours::white.withAlpha (0.55f));

        // Five rings, with diameters from 60 to 260 in steps of 50, so the largest still fits the
        // height of 300.
        for (int r = 30; r <= 130; r += 25)
            g.drawEllipse (juce::Rectangle<float> ((float) r * 2.0f, (float) r * 2.0f).withCentre ({ 240.0f, 150.0f }), 3.0f);

        // juce::FileOutputStream appends to an existing file, which the emptied folder rules out.
        // The end of the block closes the stream, so the picture is complete before a pane loads
        // it.
        juce::FileOutputStream out (picture);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    // Creates the Media folder along with an empty file. The name matches the id of the night-reel
    // product below; with no content there is nothing to play, which leads to the failed state.
    const auto video = folder.getChildFile ("Media").getChildFile ("orvane.night-reel.mp4");
    video.create();

    // Every product shares the same source folder, so the ids and the preview path set afterwards
    // are what tell their media apart.
    const auto product = [&] (const juce::String& id, store::ProductKind kind, juce::uint32 primary, juce::uint32 secondary) {
        store::ProductMetadata m;
        m.id = id;
        m.type = kind;
        m.sourceFolder = folder.getFullPathName();
        m.primaryColor = juce::Colour (primary);
        m.secondaryColor = juce::Colour (secondary);
        m.icon = 23;
        return m;
    };
    auto pictured = product ("orvane.night-drive", store::ProductKind::PresetPack, 0xff4480f7, 0xffe39a28);
    pictured.previewImage = picture.getFullPathName();
    store::StoreProductCatalog catalogue;
    catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (pictured, "NightDrive", 48, juce::StringArray()));
    catalogue.products.push_back (std::make_shared<store::ForgeProduct> (
        product ("orvane.glass-forge", store::ProductKind::ForgeParent, 0xff37d4c8, 0xff9b5cf0), "Metallic Bell", 0.5f, 0.5f));
    catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (
        product ("orvane.night-reel", store::ProductKind::PresetPack, 0xffe0604a, 0xff3b2a8c), "NightReel", 24, juce::StringArray()));

    // The id has to equal that of a product in the catalogue above for the two to belong together.
    const auto storeRecord = [] (const juce::String& id, const juce::String& name) {
        PresetInfo p;
        p.name = name;
        p.source = PresetSourceType::StoreCatalog;
        p.productId = id;
        p.author = "Orvane Sound";
        p.packId = "Expansions";
        p.description = "Night-drive basses, leads and pads.";
        return p;
    };
    PresetInfo library;
    library.name = "Tape Pluck";
    library.source = PresetSourceType::User;
    library.author = "Night Lab";
    library.file = folder.getChildFile ("Tape Pluck.orvpreset");
    library.file.replaceWithText ("<PARAMS_V2/>");
    library.tags.type.add ("pluck");

    // Selects the extra step a pane needs after its preset is set. The generated case has no
    // branch below, as the pane is shown just as setPreset leaves it.
    enum class Shown
    {
        artwork,
        generated,
        liveDna,
        failedVideo
    };
    const std::tuple<const char*, PresetInfo, Shown> panes[] {
        { "DECODED ARTWORK", storeRecord ("orvane.night-drive", "Night Drive"), Shown::artwork },
        { "GENERATED ARTWORK", library, Shown::generated },
        { "LIVE DNA", storeRecord ("orvane.glass-forge", "Glass Forge"), Shown::liveDna },
        { "VIDEO FAILED", storeRecord ("orvane.night-reel", "Night Reel"), Shown::failedVideo },
    };

    constexpr int width = 286, height = 600, compactHeight = 560, gap = 12;
    // The last caption, the failed video's tooltip, is wider than its pane.
    PaneSheet sheet (skin, 16 + (int) std::size (panes) * (width + gap) + 120, 8 + 30 + height + 12 + 30 + compactHeight + 12);
    juce::OwnedArray<PresetDetailsPane> made;

    for (const auto compact : { false, true })
    {
        const auto y = compact ? 8 + 30 + height + 12 : 8;
        auto x = 16;

        for (const auto& [caption, record, shown] : panes)
        {
            auto* pane = made.add (new PresetDetailsPane());
            pane->setStoreCatalogue (&catalogue);
            pane->setCompact (compact);
            pane->setBounds (x, y + 30, width, compact ? compactHeight : height);
            pane->setPreset (record);
            // A constant clock keeps time-dependent drawing the same on each run. The sheet is
            // never put on the desktop, so the visualiser is told that it is on screen.
            pane->getVisualiser().clockMs = [] { return (juce::uint32) 1200; };
            pane->getVisualiser().isOnScreen = [] { return true; };
            applyBrowserColours (*pane);
            pane->applyPalette();
            juce::String second;

            if (shown == Shown::artwork)
                pumpMessagesUntil ([pane] { return pane->getArtwork().getImage().isValid(); });
            else if (shown == Shown::liveDna)
                pane->startLiveDna();
            else if (shown == Shown::failedVideo)
            {
                // The tooltip is read only once the pane is idle again after the attempt, and it
                // becomes the second caption line. For the other panes that line stays empty.
                pane->playVideo();
                pumpMessagesUntil ([pane] { return pane->getMediaState() == PresetDetailsPane::MediaState::idle; });
                second = pane->getButtons().playVideo.getTooltip().toUpperCase();
            }

            sheet.addCaption (juce::String (caption) + (compact ? "  COMPACT" : ""), x, y);
            sheet.addCaption (second, x, y + 14);
            sheet.addAndMakeVisible (pane);
            x += width + gap;
        }
    }

    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
    // Deletes the panes before the folder, so none of them still uses a file in it. The image
    // holds its own pixels and is unaffected.
    made.clear();
    folder.deleteRecursively();
    return image;
}

// The sheet sizes itself in its constructor, so its bounds are ready for the snapshot at once.
juce::Image paintBrowserStyleSheet (const SkinDescriptor& skin, float scale)
{
    StyleSheet sheet (skin);
    return sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
}

} // namespace orvane::test
