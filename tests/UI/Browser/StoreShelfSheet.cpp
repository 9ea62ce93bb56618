/*
 * Builds one picture for looking over the store's UI: two shelves of the same six products, one
 * wide and one narrow, above four pack headers. It writes a cover image to a temporary folder,
 * fills the shelves and headers from product records made by hand, and pumps messages until the
 * cover has been decoded before taking the snapshot. The headers borrow the decode pool of the
 * first shelf, so the shelf has to outlive them. The cover file must stay on disk until the
 * headers have loaded it too.
 */
#include "BrowserSheet.h"
#include "PaneSheet.h"

#include "Support/MessagePump.h"
#include "Support/PngFile.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/PaidPackHeader.h"
#include "UI/Browser/StoreShelfPane.h"

namespace orvane::test
{
namespace
{
    /** A square cover: a diagonal gradient with rings. */
    juce::File writeCover (const juce::File& folder, const juce::String& name, juce::Colour from, juce::Colour to)
    {
        // ARGB with the last argument true starts from cleared, transparent pixels.
        juce::Image image (juce::Image::ARGB, 256, 256, true);
        {
            // The inner scope ends the Graphics object before the image is written, so that
            // drawing has finished when its pixels are read.
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (from, 0, 0, to, 256, 256, false));
            g.fillAll();
            g.setColour (juce::Colours::white.withAlpha (0.5f));

            // Four rings, r = 20, 50, 80 and 110, give diameters of 40, 100, 160 and 220, so even
            // the largest stays inside the 256 pixel cover.
            for (int r = 20; r <= 110; r += 30)
                g.drawEllipse (juce::Rectangle<float> ((float) r * 2.0f, (float) r * 2.0f).withCentre ({ 128.0f, 128.0f }), 3.0f);
        }

        const auto file = folder.getChildFile (name + ".png");
        writePng (image, file);
        return file;
    }

    // Fills the fields all the products share. Artist, author, currency, description and cover
    // keep their defaults unless the caller sets them afterwards.
    store::ProductMetadata metadata (const juce::String& id, store::ProductKind kind, const juce::String& name, double price,
                                     juce::uint32 primary, juce::uint32 secondary, int icon)
    {
        store::ProductMetadata m;
        m.id = id;
        m.type = kind;
        m.name = name;
        m.price = price;
        m.primaryColor = juce::Colour (primary);
        m.secondaryColor = juce::Colour (secondary);
        m.icon = icon;
        return m;
    }
} // namespace

juce::Image paintStoreShelfSheet (const SkinDescriptor& skin, float scale)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvane-store-shelf-sheet");
    // A run that stopped before its own clean-up may have left files here, so the folder starts
    // empty.
    folder.deleteRecursively();
    folder.createDirectory();

    auto neon = metadata ("orvane.presets.neon-drift", store::ProductKind::PresetPack, "Neon Drift", 24.0, 0xffff4fa0, 0xff3b2a8c, 13);
    neon.artist = "Mira Vale";
    neon.coverImage = writeCover (folder, "neon", juce::Colour (0xff1b2a6b), juce::Colour (0xffd2487a)).getFullPathName();

    // No cover is set, so this pack shows the placeholder artwork, and its name is long enough to
    // test how text is cut or wrapped.
    auto dusk = metadata ("orvane.presets.dusk", store::ProductKind::PresetPack, "Dusk Machines and the Very Long Name of a Pack", 0.0,
                          0xff37d4c8, 0xff1c3a5a, 13);
    auto hall = metadata ("orvane.fx.hall", store::ProductKind::FxAlgorithm, "Cathedral Hall", 9.5, 0xff3fc6f2, 0xff8a4df0, 18);
    hall.description = "A long, dark reverb with a shimmering tail and frozen early reflections for pads and drones.";
    auto ladder = metadata ("orvane.filter.ladder", store::ProductKind::FilterModel, "Ladder 24", 1500.0, 0xffe39a28, 0xff7a2a10, 2);
    ladder.currency = "JPY";
    ladder.description = "Four-pole lowpass.";
    auto forge = metadata ("orvane.forge.glass", store::ProductKind::ForgeParent, "Glass Forge", 0.0, 0xff9b5cf0, 0xff202a6b, 14);
    forge.description = "A metallic bell parent.";
    auto cobalt = metadata ("orvane.cobalt", store::ProductKind::Skin, "Orvane Cobalt", 4.0, 0xff2f6bff, 0xff0d1a40, 1);
    cobalt.description = "The cobalt skin.";

    // The order matters below: card 0 is the one product with a cover file, and card 2, the hall
    // reverb, is the one selected.
    const store::ProductList products {
        std::make_shared<store::PresetPackProduct> (neon, "neon-drift", 60, juce::StringArray()),
        std::make_shared<store::PresetPackProduct> (dusk, "dusk", 0, juce::StringArray()),
        std::make_shared<store::ProductDefinition> (hall),
        std::make_shared<store::ProductDefinition> (ladder),
        std::make_shared<store::ForgeProduct> (forge, "Metallic Bell", 0.5f, 0.5f),
        std::make_shared<store::SkinProduct> (cobalt, 6),
    };

    constexpr int wide = 620, narrow = 380, shelfHeight = 16 + 6 * 100 - 8, gap = 16;
    // The shelf is 16 + 600 - 8 = 608 high, so the headers start at 8 + 20 + 608 + 24 = 660. The
    // sheet becomes 1048 by 1068.
    constexpr int headerTop = 8 + 20 + shelfHeight + 24;
    PaneSheet sheet (skin, 16 + wide + gap + narrow + 16, headerTop + 3 * (20 + 96 + 20));

    juce::OwnedArray<StoreShelfPane> shelves;
    auto x = 16;

    // The wide shelf starts at x = 16 and the narrow one at 16 + 620 + 16 = 652. The second ends
    // at 1032, leaving the 16 pixel right margin.
    for (const auto width : { wide, narrow })
    {
        auto* shelf = shelves.add (new StoreShelfPane());
        shelf->setBounds (x, 8 + 20, width, shelfHeight);
        sheet.addAndMakeVisible (shelf);
        shelf->setProducts (products);
        applyBrowserColours (*shelf);
        shelf->applyPalette();
        shelf->getCard (2)->setSelected (true);
        sheet.addCaption (width == wide ? "STORE SHELF  (FX MODULE SELECTED)" : "STORE SHELF  NARROW", x, 8);
        x += width + gap;
    }

    // Artwork arrives through the message loop. Both shelves are waited for, since each loads its
    // own card 0.
    pumpMessagesUntil ([&] { return shelves[0]->getCard (0)->getArtwork().isValid() && shelves[1]->getCard (0)->getArtwork().isValid(); });

    PaidPackSelection withArt;
    withArt.packId = neon.id;
    withArt.displayName = neon.name;
    withArt.metadata = neon;
    withArt.presetCount = 60;

    PaidPackSelection placeholder;
    placeholder.packId = dusk.id;
    placeholder.displayName = dusk.name;
    placeholder.metadata = dusk;
    placeholder.metadata.author = "Orvane Sound";
    placeholder.presetCount = 48;

    juce::OwnedArray<PaidPackHeader> headers;
    const auto addHeader = [&] (const char* caption, const PaidPackSelection& selection, int hx, int hy, int width) {
        auto* header = headers.add (new PaidPackHeader());
        // The pool is set before setPack, so it is in place when the header is given a pack whose
        // cover needs decoding.
        header->decodePool = &shelves[0]->getDecodePool();
        header->setBounds (hx, hy + 20, width, 96);
        header->setPack (selection);
        sheet.addAndMakeVisible (header);
        sheet.addCaption (caption, hx, hy);
    };

    // A caption of 20, a header of 96 and a space of 20 put the rows at 660, 796 and 932.
    constexpr int rowPitch = 20 + 96 + 20;
    addHeader ("EXPANSION HEADER", withArt, 16, headerTop, wide + gap + narrow);
    addHeader ("EXPANSION HEADER  PLACEHOLDER ARTWORK", placeholder, 16, headerTop + rowPitch, wide + gap + narrow);
    addHeader ("EXPANSION HEADER  NARROW", withArt, 16, headerTop + 2 * rowPitch, narrow);
    addHeader ("EXPANSION HEADER  NARROW PLACEHOLDER", placeholder, 16 + narrow + gap, headerTop + 2 * rowPitch, narrow);

    // Headers 0 and 2 show the pack with a cover. The other two keep the placeholder, so waiting
    // for them would be pointless.
    pumpMessagesUntil ([&] { return headers[0]->getArtwork().isValid() && headers[2]->getArtwork().isValid(); });

    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
    // Headers go first because they point into the decode pool of shelves[0].
    headers.clear();
    shelves.clear();
    folder.deleteRecursively();
    return image;
}

} // namespace orvane::test
