/*
 * Checks the shelf of store cards and the header shown for a paid pack, from layout and labels to
 * artwork that arrives late. Products passed to setProducts become cards, and a card that comes
 * into view asks for its picture, either from a local file decoded on a thread pool or from an
 * address through the artwork cache and a loopback server. Pictures are delivered while messages
 * are pumped, which settle does. When a product or pack changes, a picture still on its way for
 * the earlier one must not appear, so several tests change products in the middle of a load.
 */
#include "Online/LoopbackHttpsServer.h"
#include "Support/MessagePump.h"
#include "Support/PngFile.h"
#include "Support/TestSandbox.h"
#include "UI/Browser/BrowserPainters.h"
#include "UI/Browser/BrowserPalette.h"
#include "UI/Browser/PaidPackHeader.h"
#include "UI/Browser/StoreShelfPane.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <limits>

/*  The store shelf and the expansion header: layout, labels, selection, the product-page
    button, lazy artwork from local covers and through the artwork cache on the loopback site.
*/
namespace
{
using namespace orvane;
using namespace orvane::test;
using store::ProductKind;

// Artwork addresses start with this, but the opener installed by the test hands the requests to
// the loopback server, which answers by path.
const juce::String site = "https://fernquartz.com";

std::string pngBytes (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    // The length is passed because PNG data contains zero bytes, at which a plain C string would
    // end.
    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}

// The shelf is visible and has a size from the start, since artwork is requested only for cards
// that can be seen. It is declared last and so destroyed first, before the sandbox its covers lie
// in.
class StoreShelf : public ::testing::Test
{
protected:
    StoreShelf()
    {
        folder.createDirectory();
        shelf.setBounds (0, 0, 600, 260);
        shelf.setVisible (true);
    }

    // One colour fills the whole picture, so a test can read any pixel to tell which cover it got.
    juce::File cover (const juce::String& name, juce::Colour colour) const
    {
        const auto file = folder.getChildFile (name + ".png");
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        image.clear (image.getBounds(), colour);
        EXPECT_TRUE (writePng (image, file));
        return file;
    }

    // With neither a cover path nor a card address, the product has no artwork to load and its
    // card keeps the placeholder.
    static std::shared_ptr<store::ProductDefinition> product (const juce::String& id, ProductKind kind = ProductKind::FxAlgorithm,
                                                              double price = 0.0, const juce::String& coverPath = {},
                                                              const juce::String& cardUrl = {})
    {
        store::ProductMetadata m;
        m.id = id;
        m.type = kind;
        m.name = "Product " + id;
        m.description = "About " + id;
        m.price = price;
        m.coverImage = coverPath;
        m.cardUrl = cardUrl;
        return std::make_shared<store::ProductDefinition> (m);
    }

    /** Lets every posted answer and decode arrive. */
    void settle (const std::function<bool()>& until = [] { return false; }, int limitMs = 500)
    {
        // The default condition is never true, so a bare settle waits out its whole limit. That is
        // the way to show that nothing arrives; a test that expects a picture passes a condition
        // and returns as soon as it holds.
        pumpMessagesUntil (until, limitMs);
        pumpPendingMessages();
    }

    const TestSandbox sandbox;
    const juce::File folder { juce::File (sandbox.getRoot().string()).getChildFile ("covers") };
    StoreShelfPane shelf;
};
} // namespace

//==============================================================================
TEST_F (StoreShelf, CardsStackEveryHundredPixelsAndEmptyShelvesStayEmpty)
{
    shelf.setProducts ({});
    EXPECT_EQ (shelf.getNumCards(), 0);
    EXPECT_EQ (shelf.getContentHeight(), 0);

    shelf.setProducts ({ product ("a"), product ("b"), product ("c") });
    ASSERT_EQ (shelf.getNumCards(), 3);
    // Each card is 92 high in a step of 100, and the gap of 8 after the last one counts too.
    EXPECT_EQ (shelf.getContentHeight(), 300);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (shelf.getCard (i)->getBounds(), juce::Rectangle<int> (0, 100 * i, shelf.getViewport().getMaximumVisibleWidth() - 4, 92)) << i;
        EXPECT_EQ (shelf.getCard (i)->getMetadata().id, juce::String::charToString ((juce::juce_wchar) ('a' + i)));
    }

    // The pane is inset by 8 on every side and never goes below nothing.
    EXPECT_EQ (shelf.getViewport().getBounds(), juce::Rectangle<int> (8, 8, 584, 244));
    // A side of 10 less two insets of 8 would be -6, which is held at 0.
    shelf.setSize (10, 10);
    EXPECT_EQ (shelf.getViewport().getBounds(), juce::Rectangle<int> (8, 8, 0, 0));
}

TEST_F (StoreShelf, PricedProductsOfferGetAndOthersViewProduct)
{
    struct Case
    {
        double price;
        const char* button;
    };

    // A price counts only above 0.01, so 0.01 itself does not. Infinity would pass that
    // comparison, so the price must be checked for being finite as well.
    const Case cases[] {
        { 5.0, "GET" },
        { 0.011, "GET" },
        { 0.01, "VIEW PRODUCT" },
        { 0.0, "VIEW PRODUCT" },
        { -3.0, "VIEW PRODUCT" },
        { std::numeric_limits<double>::quiet_NaN(), "VIEW PRODUCT" },
        { std::numeric_limits<double>::infinity(), "VIEW PRODUCT" },
    };

    store::ProductList products;

    for (const auto& c : cases)
        products.push_back (product ("p", ProductKind::Skin, c.price));

    shelf.setProducts (products);

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        auto& button = shelf.getCard (i)->getActionButton();
        EXPECT_EQ (button.getButtonText(), cases[i].button) << cases[i].price;
        EXPECT_TRUE (button.isVisible());
        // The top is 92 - 9 - 26 = 57 and the height 24, so the button ends at 81, 11 above the
        // card's lower edge.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (shelf.getCard (i)->getWidth() - 9 - 84, 92 - 9 - 26, 84, 24));
    }

    // The buttons' orange follows the skin, and comes back after the browser's plain colouring.
    const auto colours = [&] (juce::TextButton& b) {
        return std::tuple { b.findColour (juce::TextButton::buttonColourId), b.findColour (juce::TextButton::textColourOffId),
                            b.findColour (juce::TextButton::buttonOnColourId), b.findColour (juce::TextButton::textColourOnId) };
    };
    auto& first = shelf.getCard (0)->getActionButton();
    const auto dark = std::tuple { juce::Colour (0x33ff8c00), juce::Colour (0xffffac48), juce::Colour (0x4cff8c00), juce::Colours::white };
    EXPECT_EQ (colours (first), dark);

    const auto* albino = findSkin ("orvane.albino");
    ASSERT_NE (albino, nullptr);
    // The palette is shared by the whole program, so the default scheme is put back below; later
    // tests would otherwise see light colours.
    applySchemeToBrowserPalette (resolveSkinColourScheme (*albino));
    ASSERT_TRUE (getBrowserPalette().isLight);
    // This gives the buttons the browser's general colours, so the shelf's applyPalette has to run
    // after it to bring the orange back.
    applyBrowserColours (shelf);
    shelf.applyPalette();
    EXPECT_EQ (std::get<1> (colours (first)), juce::Colour (0xffb85c00));
    applySchemeToBrowserPalette (getDefaultBrowserScheme());
    shelf.applyPalette();
    EXPECT_EQ (colours (first), dark);
}

TEST_F (StoreShelf, DetailLinesOfPacksNameTheirArtistAndCount)
{
    struct Case
    {
        ProductKind kind;
        const char* artist;
        const char* author;
        int count;
        juce::String expected;
    };

    // The dot is outside ASCII, so its bytes have to be marked as UTF-8; juce::String expects
    // plain ASCII from a bare literal.
    const auto dot = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
    // The artist is preferred and the author is the fallback. A count of 0 is still written out,
    // while -1 means unknown and drops that half of the line together with the dot. Other kinds
    // show their description and ignore the names.
    const Case cases[] {
        { ProductKind::PresetPack, "", "", 12, "12 presets" },
        { ProductKind::PresetPack, "", "", 0, "0 presets" },
        { ProductKind::PresetPack, "Mira", "Studio", 12, "Mira" + dot + "12 presets" },
        { ProductKind::PresetPack, "", "Studio", 3, "Studio" + dot + "3 presets" },
        { ProductKind::PresetPack, "Mira", "", -1, "Mira" },
        { ProductKind::FilterModel, "Mira", "Studio", 5, "Ladder lowpass" },
    };

    for (const auto& c : cases)
    {
        store::ProductMetadata m;
        m.type = c.kind;
        m.artist = c.artist;
        m.author = c.author;
        m.description = "Ladder lowpass";
        EXPECT_EQ (makeStoreDetailLine (m, c.count), c.expected);
    }

    store::ProductMetadata pack;
    pack.id = "orvane.presets.glass";
    pack.type = ProductKind::PresetPack;
    StorePackCard card;
    card.setProduct (std::make_shared<store::PresetPackProduct> (pack, "glass", 0, juce::StringArray()));
    EXPECT_EQ (card.getPresetCount(), 0);
    // The same card is used again on purpose: the 0 of the pack must not remain once it shows
    // another kind of product.
    card.setProduct (product ("x"));
    EXPECT_EQ (card.getPresetCount(), -1) << "only preset packs have a count";
}

TEST_F (StoreShelf, AClickSelectsOneCardAndTheButtonAsksForThePageOnly)
{
    auto pack = product ("orvane.presets.glass", ProductKind::PresetPack, 9.5);
    // A copy, completed here and used to build a real PresetPackProduct, since the helper makes
    // only plain definitions.
    store::ProductMetadata m = pack->getMetadata();
    m.artist = "Mira";
    m.author = "Studio";
    m.coverImage = "/covers/glass.png";
    m.currency = "USD";
    shelf.setProducts ({ std::make_shared<store::PresetPackProduct> (m, "glass", 4, juce::StringArray()), product ("b"), product ("c") });

    std::vector<PresetInfo> selected;
    std::vector<juce::String> pages;
    shelf.onProductSelected = [&] (const PresetInfo& record) { selected.push_back (record); };
    shelf.onProductPageRequested = [&] (const store::ProductMetadata& metadata) { pages.push_back (metadata.id); };

    auto& first = *shelf.getCard (0);
    auto& second = *shelf.getCard (1);
    click (first);
    EXPECT_TRUE (first.isSelected());
    click (second);
    EXPECT_FALSE (first.isSelected()) << "the earlier selection is cleared";
    EXPECT_TRUE (second.isSelected());
    EXPECT_FALSE (shelf.getCard (2)->isSelected());

    ASSERT_EQ (selected.size(), 2u);
    const auto& record = selected[0];
    EXPECT_EQ (record.source, PresetSourceType::StoreCatalog);
    // For store records packId holds the label of the product kind, and the product's own id is in
    // productId.
    EXPECT_EQ (record.packId, "PRESET PACK");
    EXPECT_EQ (record.name, "Product orvane.presets.glass");
    EXPECT_EQ (record.author, "Mira") << "the artist comes before the author";
    EXPECT_EQ (record.productId, "orvane.presets.glass");
    EXPECT_EQ (record.price, 9.5);
    EXPECT_EQ (record.currency, "USD");
    EXPECT_EQ (record.coverImage, "/covers/glass.png");
    EXPECT_EQ (record.tags.allTags(), juce::StringArray ("PresetPack"));
    EXPECT_EQ (selected[1].packId, "FX MODULE");

    // A press on the action button reaches the card as a listener but selects nothing.
    auto& button = first.getActionButton();
    // The event names the button as its component, as it does when a parent listens to a child.
    // The card has to tell this from a press on its own surface.
    first.mouseDown (mouseEvent (button, centreOf (button), leftButton, centreOf (button)));
    button.triggerClick();
    settle ([&] { return ! pages.empty(); }, orvane::test::conditionLimitMs);
    EXPECT_EQ (pages, std::vector<juce::String> { "orvane.presets.glass" });
    // The selection made by the earlier click stays with the second card, even though the button
    // belongs to the first.
    EXPECT_FALSE (first.isSelected());
    EXPECT_TRUE (second.isSelected());
    EXPECT_EQ (selected.size(), 2u);
}

TEST_F (StoreShelf, ArtworkLoadsOnceForCardsThatComeIntoView)
{
    store::ProductList products;

    for (int i = 0; i < 8; ++i)
        products.push_back (product ("p" + juce::String (i), ProductKind::FxAlgorithm, 0.0,
                                     cover ("c" + juce::String (i), juce::Colour (0xff102030 + (juce::uint32) i)).getFullPathName()));

    shelf.setProducts (products);
    // The covers load on a pool of threads in no set order: wait for every card in view.
    settle ([&] { return shelf.getCard (0)->getArtwork().isValid() && shelf.getCard (1)->getArtwork().isValid()
                         && shelf.getCard (2)->getArtwork().isValid(); },
            orvane::test::conditionLimitMs);

    // A view 244 high shows cards 0, 1 and 2 (y 0..292).
    for (int i = 0; i < 8; ++i)
    {
        // Card 2 covers 200 to 292 and is cut off by the view, yet it counts as seen; card 3
        // starts at 300 and does not.
        EXPECT_EQ (shelf.getCard (i)->hasRequestedArtwork(), i < 3) << i;
        EXPECT_EQ (shelf.getCard (i)->getArtwork().isValid(), i < 3) << i;
    }

    EXPECT_EQ (shelf.getCard (1)->getArtwork().getPixelAt (4, 4), juce::Colour (0xff102031));

    // Once requested, a card keeps its image: its cover may go, scrolling back asks for nothing.
    for (int i = 0; i < 8; ++i)
        folder.getChildFile ("c" + juce::String (i) + ".png").deleteFile();

    // The content is 800 high, so the view now covers 556 to 800: cards 5, 6 and 7. Card 4 ends at
    // 492 and is passed over without being seen.
    shelf.getViewport().setViewPosition (0, 800 - 244);
    shelf.getViewport().setViewPosition (0, 0);
    settle();
    EXPECT_TRUE (shelf.getCard (7)->hasRequestedArtwork());
    EXPECT_FALSE (shelf.getCard (7)->getArtwork().isValid()) << "its cover was gone when it came into view";
    EXPECT_FALSE (shelf.getCard (4)->getArtwork().isValid());
    EXPECT_TRUE (shelf.getCard (0)->getArtwork().isValid());

    // A hidden pane asks for nothing.
    shelf.setVisible (false);
    // Setting the products again makes new cards, so the flags checked below are not left over
    // from the earlier ones.
    shelf.setProducts (products);
    settle();

    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE (shelf.getCard (i)->hasRequestedArtwork()) << i;
}

TEST_F (StoreShelf, RemoteArtworkComesThroughTheCacheAndLateImagesAreDropped)
{
    LoopbackHttpsServer server;
    ScopedHttpsOpener opener { server.makeOpener() };
    server.respond ("/card.png", { 200, { { "Content-Type", "image/png" } }, pngBytes (juce::Colour (0xff336699)) });
    server.respond ("/junk.png", { 200, { { "Content-Type", "image/png" } }, "not a picture" });

    store::StoreArtworkCache cache;
    // Set before the products, because a visible shelf asks for artwork as soon as it has cards.
    // The shelf keeps a plain pointer to this local cache and outlives it, which is why the
    // pointer is cleared at the end of the test.
    shelf.artworkCache = &cache;
    shelf.setProducts ({ product ("remote", ProductKind::Skin, 0.0, {}, site + "/card.png"),
                         product ("junk", ProductKind::Skin, 0.0, {}, site + "/junk.png"),
                         product ("plain", ProductKind::Skin, 0.0, "relative/cover.png") });

    settle ([&] { return shelf.getCard (0)->getArtwork().isValid(); }, orvane::test::conditionLimitMs);
    EXPECT_EQ (shelf.getCard (0)->getArtwork().getPixelAt (2, 2), juce::Colour (0xff336699));
    // The absence of a picture cannot be waited for, so the test lets 300 ms pass before it looks.
    settle ([&] { return false; }, 300);
    EXPECT_FALSE (shelf.getCard (1)->getArtwork().isValid()) << "bytes that do not decode leave the placeholder";
    EXPECT_FALSE (shelf.getCard (2)->getArtwork().isValid()) << "no cover file, no address: the placeholder";

    // Products replaced while their images are on the way show none of them.
    auto held = LoopbackHttpsServer::Response { 200, { { "Content-Type", "image/png" } }, pngBytes (juce::Colours::red) };
    held.holdUntilReleased = true;
    server.respond ("/late.png", held);
    const auto localCover = cover ("late", juce::Colours::red);
    shelf.setProducts ({ product ("late", ProductKind::Skin, 0.0, {}, site + "/late.png"),
                         product ("local", ProductKind::Skin, 0.0, localCover.getFullPathName()) });
    // The card, the junk and the late picture make three requests; local files make none. Waiting
    // for the third ensures that the products are replaced while that download is really running.
    ASSERT_TRUE (server.waitForRequests (3));
    shelf.setProducts ({ product ("new1"), product ("new2") });
    server.release();
    settle ([&] { return false; }, 1000);
    EXPECT_FALSE (shelf.getCard (0)->getArtwork().isValid());
    EXPECT_FALSE (shelf.getCard (1)->getArtwork().isValid());

    // The same card given a new product drops the old product's image still decoding.
    StorePackCard card;
    card.setProduct (product ("first", ProductKind::Skin, 0.0, localCover.getFullPathName()));
    // Without a cache, a local cover can still be loaded, as it needs nothing but the decode pool.
    card.requestArtwork (shelf.getDecodePool(), nullptr);
    card.setProduct (product ("second"));
    settle ([&] { return false; }, 500);
    EXPECT_FALSE (card.getArtwork().isValid());
    // The new product also resets the request flag, so the card can ask again for the new artwork.
    EXPECT_FALSE (card.hasRequestedArtwork());
    shelf.artworkCache = nullptr;
}

TEST_F (StoreShelf, CardsPaintTheirPlaceholderUntilAnImageArrives)
{
    store::ProductMetadata m;
    m.id = "orvane.fx.hall";
    m.type = ProductKind::FxAlgorithm;
    m.name = "Hall";
    m.primaryColor = juce::Colour (0xff2060e0);
    m.secondaryColor = juce::Colour (0xffe0a020);
    StorePackCard card;
    card.setProduct (std::make_shared<store::ProductDefinition> (m));
    card.setBounds (0, 0, 480, 92);

    // At scale 1 a pixel of the picture is a point of the card, so the coordinates below are card
    // coordinates.
    const auto picture = card.createComponentSnapshot (card.getLocalBounds(), true, 1.0f);

    // Gradient start at the artwork's corner, the shade inside it, the glyph's light strokes
    // in the middle of the 74 px square.
    const auto corner = picture.getPixelAt (13, 10);
    EXPECT_NEAR (corner.getBlue(), 0xe0, 24) << corner.toDisplayString (true);
    const auto shade = picture.getPixelAt (16, 46).getBrightness();
    EXPECT_LT (shade, corner.getBrightness()) << "the shade darkens the gradient";

    auto brightest = 0.0f;

    // The square is centred in the card's height of 92, so its middle is at 46; 30 to 62 is the
    // area around it.
    for (int y = 30; y < 63; ++y)
        for (int x = 30; x < 63; ++x)
            brightest = juce::jmax (brightest, picture.getPixelAt (x, y).getBrightness());

    EXPECT_GT (brightest, shade + 0.2f) << "the glyph is drawn";
}

//==============================================================================
TEST_F (StoreShelf, TheHeaderPicksItsArtworkAndKeepsItForTheSameSelection)
{
    const auto preview = cover ("preview", juce::Colours::green);
    const auto coverFile = cover ("cover", juce::Colours::blue);

    PaidPackHeader header;
    // The pool belongs to the shelf, a fixture member, and so outlives this local header.
    header.decodePool = &shelf.getDecodePool();
    header.setBounds (0, 0, 700, 96);

    PaidPackSelection selection;
    selection.packId = "orvane.presets.glass";
    selection.displayName = "Glass";
    selection.presetCount = 24;
    selection.metadata.artist = "Mira";
    selection.metadata.previewImage = preview.getFullPathName();
    selection.metadata.coverImage = coverFile.getFullPathName();
    selection.metadata.heroUrl = site + "/hero.png";

    struct Case
    {
        std::function<void (PaidPackSelection&)> change;
        juce::String key;
    };

    // The changes add up, as current is carried from row to row, so each row removes the best
    // source left: preview file, cover file, hero address, card address. A path to a file that
    // does not exist is passed over. A remote key ends with the checksum, so the hero address
    // without one ends with the bar.
    const Case cases[] {
        { [] (PaidPackSelection&) {}, "file|" + preview.getFullPathName() },
        { [] (PaidPackSelection& s) { s.metadata.previewImage = "/missing/preview.png"; }, "file|" + coverFile.getFullPathName() },
        { [] (PaidPackSelection& s) { s.metadata.coverImage = {}; }, "remote|" + site + "/hero.png|" },
        { [] (PaidPackSelection& s) { s.metadata.heroUrl = {}; s.metadata.cardUrl = site + "/card.png"; s.metadata.cardSha256 = "ab"; },
          "remote|" + site + "/card.png|ab" },
    };

    auto current = selection;

    for (const auto& c : cases)
    {
        c.change (current);
        header.setPack (current);
        EXPECT_EQ (header.getArtworkKey(), c.key);
    }

    EXPECT_EQ (header.getSelection().displayName, "Glass");
    // The header was given a decode pool but no artwork cache, so it works out remote keys without
    // loading anything.
    EXPECT_FALSE (header.getArtwork().isValid()) << "no cache: the remote image stays a placeholder";

    header.setPack (selection);
    settle ([&] { return header.getArtwork().isValid(); }, orvane::test::conditionLimitMs);
    ASSERT_TRUE (header.getArtwork().isValid());
    EXPECT_EQ (header.getArtwork().getPixelAt (1, 1), juce::Colours::green);

    preview.deleteFile();
    auto renamed = selection;
    renamed.displayName = "Glass II";
    renamed.metadata.previewImage = preview.getFullPathName();
    header.setPack (renamed);   // the key is worked out again: the preview is gone, the cover is used
    EXPECT_EQ (header.getArtworkKey(), "file|" + coverFile.getFullPathName());
    // This wait ends at any valid picture, so it relies on setPack having dropped the green one
    // when the key changed.
    settle ([&] { return header.getArtwork().isValid(); }, orvane::test::conditionLimitMs);
    EXPECT_EQ (header.getArtwork().getPixelAt (1, 1), juce::Colours::blue);

    renamed.displayName = "Glass III";
    header.setPack (renamed);
    // Checked without pumping: the blue picture has to be there still, not loaded a second time.
    EXPECT_EQ (header.getArtwork().getPixelAt (1, 1), juce::Colours::blue) << "the same key keeps its image";
    EXPECT_EQ (header.getSelection().displayName, "Glass III");

    // Clearing returns the header to its first state, with the selection, key and picture all
    // gone, so nothing of the old pack can show with the next one.
    header.clear();
    EXPECT_TRUE (header.getArtworkKey().isEmpty());
    EXPECT_FALSE (header.getArtwork().isValid());
    EXPECT_TRUE (header.getSelection().packId.isEmpty());
    EXPECT_EQ (header.getSelection().presetCount, 0);
    EXPECT_EQ (header.getSelection().metadata.type, ProductKind::Unknown);
}
