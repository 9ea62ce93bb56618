/*
 * Feeds small JSON texts to the catalogue's record parsers and compares the filled records with
 * expected values, mostly in tables whose rows are printed when they fail. The helpers build the
 * input: commerce() makes a complete listing with one member swapped out, and withPrice() does the
 * same one level down, in the price. The tests go from the single-value readers up to items,
 * delivery, commerce, list pages and install keys, so a fault in a reader tends to show in the
 * later tests too. The last test paints a badge into an image and checks its pixels against the
 * computed geometry.
 */
#include "Online/AddBadge.h"
#include "Online/CatalogRecords.h"

#include "Core/JsonText.h"
#include "Presets/CommunityPresets.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane::online;

namespace
{
// Parses a text the test expects to be good. A text that gives no value fails the test and is
// printed, but the void value is still returned, because the ASSERT macros cannot be used in a
// function that returns something.
juce::var json (const juce::String& text)
{
    auto value = orvane::json::parseBounded (text, 32);
    EXPECT_FALSE (value.isVoid()) << text;
    return value;
}

/** {"v": <value>} parsed. */
juce::var holding (const juce::String& valueText)
{
    // The value is spliced in as raw JSON, so text values must bring their own quotes: "\"1500\""
    // is a string here and "1500" a number.
    return json ("{\"v\": " + valueText + "}");
}

StringList strings (std::initializer_list<const char*> texts)
{
    StringList list;

    for (const auto* t : texts)
        list.push_back (t);

    return list;
}

// 32 times "ab" makes 64 lower-case hex digits, the length of a SHA-256 digest in hex. The letters
// matter: toUpperCase() must give a different text for the upper-case row below.
const juce::String goodDigest = juce::String::repeatedString ("ab", 32);

/** A commerce object of an official premium pack, with one member replaced by raw JSON text. */
juce::var commerce (const juce::String& key = {}, const juce::String& rawValue = {})
{
    // Parsed anew on each call, so a row that changes a member cannot affect the listing of
    // another row.
    auto c = json (R"({"content_class": "official_premium", "pack_id": "warm-pads", "owning_product_id": "orvane.presets.warm-pads",
                       "manifest_sha256": ")" + goodDigest + R"(", "woo_product_id": 123, "purchase_url": "https://fernquartz.com/shop/warm-pads",
                       "price": {"currency": "EUR", "minor_units": 1999, "observed_at": "2026-01-01T00:00:00Z",
                                 "valid_until": "2026-02-01T00:00:00Z", "source_version": "shop-1"}})");

    // Wrapping the raw text in a one-element array and taking element 0 hands the parser an array
    // whatever the value is, and keeps its JSON type: "\"123\"" arrives as text, "12.0" as a
    // floating-point number. Without a key the listing stays well formed.
    if (key.isNotEmpty())
        c.getDynamicObject()->setProperty (key, json ("[" + rawValue + "]")[0]);

    auto item = json ("{}");
    item.getDynamicObject()->setProperty ("commerce", c);
    return item;
}

// The well-formed listing with one member of its price replaced by raw JSON text.
juce::var withPrice (const juce::String& key, const juce::String& rawValue)
{
    auto item = commerce();
    // A var holding an object refers to a shared, reference-counted DynamicObject, so setting the
    // property through this lookup changes the price inside `item` itself.
    item["commerce"]["price"].getDynamicObject()->setProperty (key, json ("[" + rawValue + "]")[0]);
    return item;
}
} // namespace

//==============================================================================
TEST (CatalogRecords, NumberAndWordReadersSaturateAndNeverFail)
{
    constexpr auto int32Max = std::numeric_limits<juce::int32>::max();
    constexpr auto int32Min = std::numeric_limits<juce::int32>::min();
    constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
    constexpr auto int64Min = std::numeric_limits<juce::int64>::min();

    // One JSON value and what each of the three readers makes of it.
    struct Case
    {
        const char* value;
        juce::int32 asInt;      // default 7
        juce::int64 asInt64;
        bool asBool;
    };

    // The default of 7 separates "no number here" from a number that reads as 0: blank text,
    // booleans, null, arrays and objects give 7, while "abc" gives 0 and "12abc" gives 12.
    // Fractions are cut towards zero, so -1.5 reads as -1, and values beyond the type's range stop
    // at its limit. As a boolean, 0.5 is false although it is not zero. Text is true for "1",
    // "yes" and "enabled", with case and outer spaces ignored, but not for "1500".
    const Case cases[] = {
        { "1500", 1500, 1500, true },
        { "\"1500\"", 1500, 1500, false },
        { "\" 2048 \"", 2048, 2048, false },
        { "\"\"", 7, 0, false },
        { "\"   \"", 7, 0, false },
        { "true", 7, 0, true },
        { "false", 7, 0, false },
        { "1499.9", 1499, 1499, true },
        { "-1.5", -1, -1, true },
        { "0.5", 0, 0, false },
        { "\"12abc\"", 12, 12, false },
        { "\"abc\"", 0, 0, false },
        { "\"-42\"", -42, -42, false },
        { "null", 7, 0, false },
        { "[]", 7, 0, false },
        { "{}", 7, 0, false },
        { "1e300", int32Max, int64Max, true },
        { "-1e300", int32Min, int64Min, true },
        { "9223372036854775807", int32Max, int64Max, true },
        { "-9223372036854775808", int32Min, int64Min, true },
        { "\"99999999999999999999999\"", int32Max, int64Max, false },
        { "\"-99999999999999999999999\"", int32Min, int64Min, false },
        { "\"9223372036854775807\"", int32Max, int64Max, false },
        { "\" Enabled \"", 0, 0, true },
        { "\"YES\"", 0, 0, true },
        { "\"1\"", 1, 1, true },
        { "\"off\"", 0, 0, false },
    };

    for (const auto& c : cases)
    {
        const auto object = holding (c.value);
        EXPECT_EQ (readJsonInt (object, "v", 7), c.asInt) << c.value;
        EXPECT_EQ (readJsonInt64 (object, "v"), c.asInt64) << c.value;
        EXPECT_EQ (readJsonBool (object, "v"), c.asBool) << c.value;
    }

    // Values no JSON text holds, and lookups that find nothing.
    auto* o = new juce::DynamicObject();
    // Infinities saturate like any number that is too large.
    o->setProperty ("inf", std::numeric_limits<double>::infinity());
    o->setProperty ("ninf", -std::numeric_limits<double>::infinity());
    o->setProperty ("nan", std::numeric_limits<double>::quiet_NaN());
    // The var takes a counted reference to the object made with new above and frees it when the
    // test ends; nothing else may delete it.
    const juce::var odd (o);

    EXPECT_EQ (readJsonInt (odd, "inf", 7), int32Max);
    EXPECT_EQ (readJsonInt64 (odd, "ninf"), int64Min);
    // NaN is still a number, so it reads as 0 and not as the default of 7.
    EXPECT_EQ (readJsonInt (odd, "nan", 7), 0);
    EXPECT_EQ (readJsonInt64 (odd, "nan"), 0);
    EXPECT_EQ (readJsonInt (odd, "missing", 7), 7);
    // The lookup must also survive a holder that is not an object: an array, plain text or a void
    // var gives the default.
    EXPECT_EQ (readJsonInt (json ("[1]"), "v", 7), 7);
    EXPECT_EQ (readJsonInt (juce::var ("text"), "v", 7), 7);
    EXPECT_EQ (readJsonInt64 (juce::var(), "v"), 0);
    EXPECT_FALSE (readJsonBool (juce::var(), "v"));
}

TEST (CatalogRecords, ItemsFallBackWhereTheCatalogueDoes)
{
    struct NameCase
    {
        const char* item;
        const char* creator;
        const char* author;
    };

    // Creator and author each stand in for the other when only one is given; when both are there,
    // neither overwrites the other. A number is taken as its text.
    const NameCase names[] = {
        { R"({"author": "Ada"})", "Ada", "Ada" },
        { R"({"creator": "Kit"})", "Kit", "Kit" },
        { R"({"creator": "Kit", "author": "Ada"})", "Kit", "Ada" },
        { R"({})", "", "" },
        { R"({"author": 42})", "42", "42" },
    };

    for (const auto& c : names)
    {
        const auto item = parsePresetItem (json (c.item));
        EXPECT_EQ (item.creator, c.creator) << c.item;
        EXPECT_EQ (item.author, c.author) << c.item;
    }

    // One item that mixes usable and unusable members, so that each fallback is checked beside
    // values that must be kept.
    const auto item = parsePresetItem (json (R"({"id": "17", "slug": "warm-pad", "genres": ["ambient", {"name": "Bass"}, {"label": ""}, null, 7],
        "tags": "not a list", "capabilities": {"required_runtime": [], "required_runtime_capabilities": ["x"], "required_authoring": ["a"]},
        "required_presentation_capabilities": ["p"], "products": {"required_product_ids": []}, "required_product_ids": ["orvane.presets.a"],
        "links": {"self": "https://fernquartz.com/x", "web": 5}, "updated_at": "2026-01-01T00:00:00Z"})"));

    EXPECT_EQ (item.id, 17);
    // Plain text is kept, an object gives its name, and the number 7 becomes "7". The object with
    // an empty label and the null are dropped, so five entries leave three.
    EXPECT_EQ (item.genres, strings ({ "ambient", "Bass", "7" }));
    EXPECT_TRUE (item.tags.empty());
    // The short key is present but its list is empty, so the long key's list is used: an empty
    // list counts as no answer.
    EXPECT_EQ (item.capabilities.requiredRuntime, strings ({ "x" }));
    EXPECT_EQ (item.capabilities.requiredAuthoring, strings ({ "a" }));
    // This one is found on the item itself, even though the item has a capabilities object.
    EXPECT_EQ (item.capabilities.requiredPresentation, strings ({ "p" }));
    // The same rule for products: the empty nested list gives way to the item's own.
    EXPECT_EQ (item.products.requiredProductIds, strings ({ "orvane.presets.a" }));
    EXPECT_EQ (item.selfUrl, "https://fernquartz.com/x");
    EXPECT_EQ (item.webUrl, "5");
    EXPECT_EQ (item.updatedAt, "2026-01-01T00:00:00Z");

    // Without a capabilities object the item's own long keys count.
    EXPECT_EQ (parsePresetItem (json (R"({"required_runtime_capabilities": ["y"]})")).capabilities.requiredRuntime, strings ({ "y" }));

    struct PreviewCase
    {
        const char* preview;
        PreviewStatus status;
        juce::int32 lengthMs;
    };

    // The status is trimmed and compared without case, and "attached" means Ready just as "ready"
    // does. An unknown or absent status is Unrecognised, not an error. A length that holds no
    // number, such as "" or true, becomes 0.
    const PreviewCase previews[] = {
        { R"({"status": "  Attached ", "length_ms": "1500"})", PreviewStatus::Ready, 1500 },
        { R"({"status": "ready", "length_ms": 1499.9})", PreviewStatus::Ready, 1499 },
        { R"({"status": "MISSING", "length_ms": ""})", PreviewStatus::Missing, 0 },
        { R"({"status": "pending", "length_ms": true})", PreviewStatus::Pending, 0 },
        { R"({"status": "queued"})", PreviewStatus::Unrecognised, 0 },
        { R"({})", PreviewStatus::Unrecognised, 0 },
    };

    for (const auto& c : previews)
    {
        const auto preview = parsePreviewInfo (json (juce::String (R"({"preview": )") + c.preview + "}"));
        EXPECT_EQ (preview.status, c.status) << c.preview;
        EXPECT_EQ (preview.lengthMs, c.lengthMs) << c.preview;
    }
}

TEST (CatalogRecords, DeliveryAndDetailFillTheirGapsFromThePackage)
{
    // `given` tells a delivery that is switched off from one that says nothing about it: both have
    // `available` false.
    struct Case
    {
        const char* body;
        bool available, given;
        juce::int64 size;
    };

    // A delivery size of 0 counts as a gap, so the second row takes 4096 from the package, while
    // 2048 in the first row stands by itself. A null `available` is the same as none at all.
    const Case cases[] = {
        { R"({"delivery": {"available": "Enabled", "size_bytes": " 2048 "}})", true, true, 2048 },
        { R"({"delivery": {"available": "off", "size_bytes": 0}, "package": {"size_bytes": 4096}})", false, true, 4096 },
        { R"({"delivery": {"available": null}})", false, false, 0 },
        { R"({"delivery": {"available": 2}})", true, true, 0 },
        { R"({"package": {"size_bytes": "99999999999999999999999"}})", false, false, std::numeric_limits<juce::int64>::max() },
    };

    for (const auto& c : cases)
    {
        const auto delivery = parseDeliveryInfo (json (c.body));
        EXPECT_EQ (delivery.available, c.available) << c.body;
        EXPECT_EQ (delivery.availableGiven, c.given) << c.body;
        EXPECT_EQ (delivery.sizeBytes, c.size) << c.body;
    }

    // The delivery here has only a reason and a preset id, so its package id, version and digest
    // must come from the package object.
    const auto detail = parseDetailResponse (json (R"({"id": 9, "excerpt": "short", "delivery": {"reason": "paused", "preset_id": "p1"},
        "package": {"package_id": "pkg-1", "version": "1.0.0", "sha256": "abc", "package_schema_version": "2", "validation_status": "valid"},
        "compatibility": {"policy_version": "3", "orvane_version_min": "2.3.0"}})"));

    // There is no description in the body, so the excerpt takes its place.
    EXPECT_EQ (detail.description, "short");
    EXPECT_EQ (detail.delivery.packageId, "pkg-1");
    EXPECT_EQ (detail.delivery.version, "1.0.0");
    EXPECT_EQ (detail.delivery.sha256, "abc");
    EXPECT_EQ (detail.delivery.reason, "paused");
    EXPECT_EQ (detail.packageId, "pkg-1");
    EXPECT_EQ (detail.packageSchemaVersion, 2);
    EXPECT_EQ (detail.validationStatus, "valid");
    EXPECT_EQ (detail.policyVersion, "3");
    EXPECT_EQ (detail.orvaneVersionMin, "2.3.0");

    // A body that is not an object gives a default record.
    const auto empty = parseDetailResponse (json ("[1, 2]"));
    // Reading goes on to a record with default fields, so callers get an id of 0 to test for and
    // no failure to handle.
    EXPECT_EQ (empty.id, 0);
    EXPECT_TRUE (empty.packageId.isEmpty());
}

TEST (CatalogRecords, OnlyAWellFormedFirstPartyListingIsOfficialPremium)
{
    // `what` names the row in failure messages, as the item itself would be too long to print.
    struct Case
    {
        const char* what;
        juce::var item;
        bool official;
        // False where a member has the wrong JSON type: the listing then counts as present, but
        // its content class stays empty and its price absent. A member of the right type with a
        // refused value leaves the fields readable and only costs the official mark. So a woo id
        // of 12.0 gives false, and one of 0 gives true.
        bool fieldsRead;
    };

    // The limits are tested from both sides: 128 characters pass and 129 do not. In the purchase
    // address the host is compared without case but the scheme is not, and port 443 passes where
    // 8443 does not. In the user information row the real host is what follows the @, so the
    // familiar name before it must not count.
    const Case cases[] = {
        { "well formed", commerce(), true, true },
        { "woo id as text", commerce ("woo_product_id", "\"123\""), false, false },
        { "woo id as float", commerce ("woo_product_id", "12.0"), false, false },
        { "pack id a number", commerce ("pack_id", "5"), false, false },
        { "upper-case digest", commerce ("manifest_sha256", "\"" + goodDigest.toUpperCase() + "\""), false, true },
        { "pack id starting with a dot", commerce ("pack_id", "\".pads\""), false, true },
        { "pack id of 129 characters", commerce ("pack_id", "\"" + juce::String::repeatedString ("a", 129) + "\""), false, true },
        { "pack id of 128 characters", commerce ("pack_id", "\"" + juce::String::repeatedString ("a", 128) + "\""), true, true },
        { "owning product the prefix alone", commerce ("owning_product_id", "\"orvane.presets.\""), false, true },
        { "woo id 0", commerce ("woo_product_id", "0"), false, true },
        { "another content class", commerce ("content_class", "\"community\""), false, true },
        { "purchase over http", commerce ("purchase_url", "\"http://fernquartz.com/shop\""), false, true },
        { "purchase scheme in capitals", commerce ("purchase_url", "\"HTTPS://fernquartz.com/shop\""), false, true },
        { "purchase on another host", commerce ("purchase_url", "\"https://shop.example/fernquartz.com\""), false, true },
        { "purchase host in capitals", commerce ("purchase_url", "\"https://FERNQUARTZ.COM/shop\""), true, true },
        { "purchase on port 443", commerce ("purchase_url", "\"https://fernquartz.com:443/shop\""), true, true },
        { "purchase on port 8443", commerce ("purchase_url", "\"https://fernquartz.com:8443/shop\""), false, true },
        { "purchase with user information", commerce ("purchase_url", "\"https://fernquartz.com@evil.example/\""), false, true },
    };

    for (const auto& c : cases)
    {
        const auto info = parseCommerceInfo (c.item);
        EXPECT_TRUE (info.present) << c.what;
        EXPECT_EQ (info.officialPremium, c.official) << c.what;
        EXPECT_EQ (info.contentClass.isNotEmpty(), c.fieldsRead) << c.what;
        EXPECT_EQ (info.price.present, c.fieldsRead) << c.what;
    }

    // A commerce member that is not an object counts as no listing at all.
    EXPECT_FALSE (parseCommerceInfo (json (R"({"commerce": "official"})")).present);
    EXPECT_EQ (parseCommerceInfo (commerce()).wooProductId, 123);

    struct PriceCase
    {
        const char* what;
        juce::var item;
        bool valid;
    };

    // The ceiling itself is allowed and one unit more is not. The end of validity must be strictly
    // later than the observation, so equal times fail. Timestamps must be in whole seconds.
    const PriceCase prices[] = {
        { "well formed", commerce(), true },
        { "lower-case currency", withPrice ("currency", "\"eur\""), false },
        { "four-letter currency", withPrice ("currency", "\"EURO\""), false },
        { "negative amount", withPrice ("minor_units", "-1"), false },
        { "amount at the ceiling", withPrice ("minor_units", "1000000000000"), true },
        { "amount over the ceiling", withPrice ("minor_units", "1000000000001"), false },
        { "amount as text", withPrice ("minor_units", "\"1999\""), false },
        { "empty source version", withPrice ("source_version", "\"\""), false },
        { "valid until equal to observed", withPrice ("valid_until", "\"2026-01-01T00:00:00Z\""), false },
        { "valid until before observed", withPrice ("valid_until", "\"2025-12-31T23:59:59Z\""), false },
        { "timestamp with fraction", withPrice ("observed_at", "\"2026-01-01T00:00:00.000Z\""), false },
    };

    for (const auto& c : prices)
    {
        const auto price = parseCommerceInfo (c.item).price;
        // A price that fails its checks is still reported as present, even with its amount given
        // as text; only `valid` turns false. A woo id given as text is treated more harshly, as it
        // leaves the whole listing unread.
        EXPECT_TRUE (price.present) << c.what;
        EXPECT_EQ (price.valid, c.valid) << c.what;
    }
}

TEST (CatalogRecords, ListPagesReadEveryElementAndDefaultTheirPaging)
{
    const auto page = parseListResponse (json (R"({"data": [{"id": 1, "title": "A"}, "stray", {"id": 2}],
        "meta": {"page": "3", "per_page": 48, "total": 100.7}, "links": {"next": "https://fernquartz.com/n", "prev": null}})"));

    // An ASSERT, because the lines below index into the items and must not run on a shorter list.
    ASSERT_EQ (page.items.size(), 3u);
    EXPECT_EQ (page.items[0].title, "A");
    // The stray text keeps its place as a default record, so positions in the result match those
    // in the response.
    EXPECT_EQ (page.items[1].id, 0);
    EXPECT_TRUE (page.items[1].title.isEmpty());
    EXPECT_EQ (page.items[2].id, 2);
    EXPECT_EQ (page.pagination.page, 3);
    EXPECT_EQ (page.pagination.perPage, 48);
    // 100.7 is cut to 100, as the number readers do; the total of pages is not in the response and
    // stays 0.
    EXPECT_EQ (page.pagination.total, 100);
    EXPECT_EQ (page.pagination.totalPages, 0);
    EXPECT_EQ (page.next, "https://fernquartz.com/n");
    EXPECT_TRUE (page.prev.isEmpty());

    const auto bare = parseListResponse (juce::var());
    EXPECT_TRUE (bare.items.empty());
    // With no paging information the page is 1 and the page size 12, not 0.
    EXPECT_EQ (bare.pagination.page, 1);
    EXPECT_EQ (bare.pagination.perPage, 12);
}

TEST (CatalogRecords, InstallKeysFoldersAndPhaseLabels)
{
    struct KeyCase
    {
        const char* detail;
        const char* key;
    };

    // The rows fix the order of preference: the delivery's package id, then the package's own,
    // then the preset id, then the slug. A numeric id is used only when it is above 0. Characters
    // unfit for a folder name each become an underscore, so "my preset!" turns into "my_preset_".
    const KeyCase keys[] = {
        { R"({"id": 42})", "42" },
        { R"({"id": 0})", "" },
        { R"({"id": -3})", "" },
        { R"({"slug": "my preset!"})", "my_preset_" },
        { R"({"slug": "s", "delivery": {"preset_id": "p"}})", "p" },
        { R"({"slug": "s", "package": {"package_id": "k"}, "delivery": {"preset_id": "p"}})", "k" },
        { R"({"slug": "s", "delivery": {"package_id": "d"}, "package": {"package_id": "k"}})", "d" },
    };

    for (const auto& c : keys)
        EXPECT_EQ (makeInstallPackageKey (parseDetailResponse (json (c.detail))), c.key) << c.detail;

    const auto root = orvane::getCommunityPresetsFolder();
    // A blank key gives an empty File, which callers must check for before they use the folder.
    EXPECT_EQ (getInstalledPackageFolder ("  "), juce::File());
    EXPECT_EQ (getInstalledPackageFolder ("..."), juce::File());     // would name the root itself

    // Without a presets folder on this machine there is no path to compare with.
    if (root != juce::File())
    {
        // The slash is replaced, so the key names one folder directly under the root and cannot
        // add a level.
        EXPECT_EQ (getInstalledPackageFolder ("a/b"), root.getChildFile ("a_b"));
    }

    // Numbers on either side of the known phases, -1 and 12, fall back to "Idle", and so does 6 in
    // the middle.
    const std::pair<juce::int32, const char*> labels[] = {
        { -1, "Idle" }, { 0, "Idle" }, { 1, "Downloading" }, { 2, "Verifying" }, { 3, "Installing" }, { 4, "Installed" },
        { 5, "Delivery disabled" }, { 6, "Idle" }, { 7, "Download failed" }, { 8, "Package invalid" },
        { 9, "Unsupported client" }, { 10, "Install failed" }, { 11, "Cancelled" }, { 12, "Idle" },
    };

    for (const auto& [phase, label] : labels)
        EXPECT_EQ (getInstallPhaseLabel (phase), label) << phase;

    // An underscore is fine inside an id but not as its first character; capitals and an empty id
    // are refused.
    EXPECT_TRUE (isValidCatalogId ("a.b_c-1", 128));
    EXPECT_FALSE (isValidCatalogId ("_a", 128));
    EXPECT_FALSE (isValidCatalogId ("Ab", 128));
    EXPECT_FALSE (isValidCatalogId ("", 128));
}

TEST (CatalogRecords, TheAddBadgeIsPaintedWhereItsGeometrySays)
{
    // The area is too small for a circle, so the radius stops at 0, while the centre is still the
    // middle of the area.
    const auto tiny = getAddBadgeGeometry ({ 0.0f, 0.0f, 2.0f, 2.0f });
    EXPECT_EQ (tiny.radius, 0.0f);
    EXPECT_EQ (tiny.centre, juce::Point<float> (1.0f, 1.0f));

    const auto wide = getAddBadgeGeometry ({ 0.0f, 0.0f, 20.0f, 10.0f });
    // Compared with a tolerance because the radius is a computed float; the centre is a plain half
    // of each side and can be compared exactly.
    EXPECT_NEAR (wide.radius, 3.36f, 1.0e-5f);
    EXPECT_EQ (wide.centre, juce::Point<float> (10.0f, 5.0f));

    const auto paint = [] (int w, int h)
    {
        // The image starts cleared to transparent, so an alpha of 0 later proves that nothing was
        // painted there.
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        // Ink is pure blue and fill pure red, so one colour channel is enough to tell which of
        // them covers a pixel.
        drawAddBadge (g, image.getBounds().toFloat(), juce::Colour (0xff0000ff), juce::Colour (0xffff0000));
        return image;
    };

    // The centre is (10, 5) and the radius 3.36. The middle of pixel (11, 6) lies at (11.5, 6.5),
    // about 2.1 away and so inside the circle; that of (1, 1) is about 9.2 away, well outside.
    const auto image = paint (20, 10);
    const auto plus = image.getPixelAt (10, 4);         // on the horizontal stroke through the centre
    const auto body = image.getPixelAt (11, 6);         // inside the circle, off the plus
    const auto corner = image.getPixelAt (1, 1);        // outside the circle

    EXPECT_GT (plus.getBlue(), 0xc0);       // ink
    EXPECT_LT (plus.getRed(), 0x40);
    EXPECT_GT (body.getRed(), 0xc0);        // fill
    EXPECT_LT (body.getBlue(), 0x40);
    // The fill was passed in fully opaque, yet the body ends at 0xd9, or 217 of 255: the badge
    // paints it at about 85% opacity. The tolerance of 2 allows for rounding.
    EXPECT_NEAR (body.getAlpha(), 0xd9, 2);
    EXPECT_EQ (corner.getAlpha(), 0);

    // A badge of radius 0 has no body to fill.
    const auto none = paint (2, 2);

    // Only red is checked, as that is the fill's colour; ink from the plus may still touch these
    // pixels.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_LT (none.getPixelAt (x, y).getRed(), 0x80) << x << "," << y;
}
