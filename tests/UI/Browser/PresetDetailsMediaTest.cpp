/*
 * Drives the details pane through its artwork, video and live DNA displays and checks what it
 * chooses, shows and drops. The fixture builds store products and records that meet through the
 * product id, and hands the pane a scripted player whose load ends when the test calls the stored
 * completion. The player writes to a shared log, which stays readable after the pane has gone.
 * Picture and recipe tests pump messages until worker results arrive, or for a fixed time to show
 * that a stale one changes nothing. Several tests keep callbacks of an ended request and call them
 * late, which must leave the pane as it is.
 */
#include "UI/Browser/PresetDetailsPane.h"

#include "Forge/ForgeRecipes.h"
#include "Presets/PresetTestSupport.h"
#include "Support/MessagePump.h"
#include "UI/Browser/BrowserPalette.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace orvane;
using Kind = PresetDetailsPane::MediaKind;
using State = PresetDetailsPane::MediaState;

/** What a player was asked to do; it outlives the player, so a test can look after the pane
    (and its player) are gone.
*/
struct PlayerLog
{
    int loads = 0, plays = 0, pauses = 0, closes = 0;
    // Starts at a value no test expects, so finding 0 later proves that setAudioVolume() was
    // called.
    float volume = -1.0f;
    // Set by the test, reported by isVideoOpen() and cleared by closeVideo().
    bool open = false;
    // The answer the pane waits for; the test calls it with success or failure at a moment of its
    // choice.
    std::function<void (const juce::URL&, juce::Result)> completion;
};

/** A player that opens every file, when the test completes the load. */
class ScriptedPlayer final : public juce::Component
    , public MediaPlayer
{
public:
    explicit ScriptedPlayer (std::shared_ptr<PlayerLog> l) : log (std::move (l)) {}

    juce::Component& getView() noexcept override { return *this; }

    void loadAsync (const juce::URL&, std::function<void (const juce::URL&, juce::Result)> completion) override
    {
        // The URL is ignored, as nothing is read from disk. A second load replaces the stored
        // completion, so a test that needs the earlier one has to copy it first.
        ++log->loads;
        log->completion = std::move (completion);
    }

    bool isVideoOpen() const override { return log->open; }
    void play() override { ++log->plays; }
    void pause() override { ++log->pauses; }
    void closeVideo() override
    {
        // Counts closes even when nothing is open, so tests compare against an earlier count or a
        // minimum rather than an exact number.
        ++log->closes;
        log->open = false;
    }
    void setAudioVolume (float v) override { log->volume = v; }

private:
    std::shared_ptr<PlayerLog> log;
};

juce::File writeImage (const juce::File& file, juce::Colour colour, int width, int height, juce::ImageFileFormat&& format)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    // A JUCE FileOutputStream continues at the end of an existing file, so an old picture has to
    // go first or the new data would follow it.
    file.deleteFile();
    // The stream is flushed when it goes out of scope on return, so the caller gets a complete
    // file.
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk());
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return file;
}

juce::File writePng (const juce::File& file, juce::Colour colour, int size = 32)
{
    return writeImage (file, colour, size, size, juce::PNGImageFormat());
}

// Looks at channel 0 alone, which is the channel the visualiser checks here read.
float peak (const juce::AudioBuffer<float>& b)
{
    return b.getMagnitude (0, 0, b.getNumSamples());
}

/** A product folder with media, a store catalogue and records that point into it. */
struct MediaFixture : ::testing::Test
{
    test::PresetSandbox box;
    juce::File productFolder = box.folder ("products/neon");
    juce::File outside = box.folder ("elsewhere");
    store::StoreProductCatalog catalogue;
    std::shared_ptr<PlayerLog> log = std::make_shared<PlayerLog>();

    // The browser palette is shared state; it is set here, before a test body builds its first
    // pane.
    MediaFixture() { applySchemeToBrowserPalette (getDefaultBrowserScheme()); }

    // Returns a preset pack by value, so a test can add pictures or URLs before it calls
    // addProduct(). The colours and the icon number are the ones the style checks expect back.
    store::ProductMetadata product (const juce::String& id)
    {
        store::ProductMetadata m;
        m.id = id;
        m.type = store::ProductKind::PresetPack;
        m.sourceFolder = productFolder.getFullPathName();
        m.primaryColor = juce::Colour (0xff102030);
        m.secondaryColor = juce::Colour (0xff405060);
        m.icon = 7;
        return m;
    }

    void addProduct (const store::ProductMetadata& m)
    {
        catalogue.products.push_back (std::make_shared<store::PresetPackProduct> (m, "pack", 1, juce::StringArray()));
    }

    void addForgeProduct (const juce::String& id, const juce::String& recipe)
    {
        auto m = product (id);
        // Turns the pack metadata into a forge parent; the recipe name goes into the ForgeProduct,
        // from where the media choice has to read it.
        m.type = store::ProductKind::ForgeParent;
        catalogue.products.push_back (std::make_shared<store::ForgeProduct> (m, recipe, 0.5f, 0.5f));
    }

    // A record that finds its product through the id; with an id the catalogue lacks, it stands
    // for an unknown product.
    static PresetInfo storeRecord (const juce::String& id)
    {
        PresetInfo p;
        p.name = "Neon Drift";
        p.source = PresetSourceType::StoreCatalog;
        p.productId = id;
        return p;
    }

    std::unique_ptr<PresetDetailsPane> makePane (bool scripted = true)
    {
        // With scripted false the pane gets a null player and falls back to the one of the
        // platform.
        auto pane = std::make_unique<PresetDetailsPane> (scripted ? std::make_unique<ScriptedPlayer> (log) : nullptr);
        // The pane gets the address of the fixture's catalogue, so a product added after this call
        // can still be found, as the JPEG case does.
        pane->setStoreCatalogue (&catalogue);
        pane->setSize (286, 600);
        return pane;
    }

    /** A product with a video, shown in a pane whose player the test scripts. */
    std::unique_ptr<PresetDetailsPane> paneWithVideo()
    {
        auto m = product ("orvane.neon");
        m.previewVideo = productFolder.getChildFile ("preview.mp4").getFullPathName();
        // The file just has to exist for PLAY VIDEO to be offered; the scripted player does not
        // read it.
        juce::File (m.previewVideo).replaceWithText ("not really a video");
        addProduct (m);
        auto pane = makePane();
        pane->setPreset (storeRecord ("orvane.neon"));
        return pane;
    }
};

//==============================================================================
TEST_F (MediaFixture, ArtworkChoiceFollowsTheRecordAndTheProduct)
{
    const auto preview = writePng (productFolder.getChildFile ("preview.png"), juce::Colours::red);
    const auto cover = writePng (productFolder.getChildFile ("cover.png"), juce::Colours::green);
    const auto recordCover = writePng (outside.getChildFile ("record.png"), juce::Colours::blue);
    const auto productRecordCover = writePng (productFolder.getChildFile ("record.png"), juce::Colours::blue);
    const auto packArt = writePng (outside.getChildFile ("pack.png"), juce::Colours::white);
    // Two characters repeated 32 times, which gives the 64 hex digits of a SHA-256.
    const juce::String sha (juce::String::repeatedString ("ab", 32));
    // Nothing in the metadata names this file. It is found by the product id plus .mp4 in the
    // Media folder, and an empty file is enough for the choice.
    const auto video = productFolder.getChildFile ("Media").getChildFile ("orvane.fallback.mp4");
    video.create();

    auto withPreview = product ("orvane.preview");
    withPreview.previewImage = preview.getFullPathName();
    withPreview.coverImage = cover.getFullPathName();
    auto withCover = product ("orvane.cover");
    // The preview path names a file that does not exist, so the choice has to move on to the cover
    // image.
    withCover.previewImage = productFolder.getChildFile ("missing.png").getFullPathName();
    withCover.coverImage = cover.getFullPathName();
    auto remote = product ("orvane.remote");
    remote.heroUrl = "https://fernquartz.com/hero.png";
    remote.heroSha256 = sha;
    // This card URL comes without a hash, and the hero URL with one; the expected choice is the
    // hero.
    remote.cardUrl = "https://fernquartz.com/card.png";
    auto cardOnly = product ("orvane.card");
    cardOnly.cardUrl = "https://fernquartz.com/card.png";
    cardOnly.cardSha256 = sha;
    auto styleOnly = product ("orvane.fallback");
    for (const auto& m : { withPreview, withCover, remote, cardOnly, styleOnly })
        addProduct (m);
    addForgeProduct ("orvane.forge", "Glassy Pad");
    catalogue.packArtwork.push_back ({ "Neon Pack", packArt });

    // Takes the record by value, so the same store record can be used with and without a cover.
    auto withRecordCover = [&] (PresetInfo p, const juce::File& file) {
        p.coverImage = file.getFullPathName();
        return p;
    };
    PresetInfo packPreset;
    packPreset.source = PresetSourceType::Pack;
    packPreset.packId = "Neon Pack";
    PresetInfo factory;
    factory.source = PresetSourceType::Factory;

    struct Case
    {
        const char* what;
        PresetInfo record;
        bool matched, artwork;
        juce::File file;
        juce::String url, hash;
    };
    // The order of preference is preview image, cover image, record cover, hero URL, card URL,
    // then the bare product style. A record cover outside the product folder is not just skipped:
    // the expected choice has no file and no URL either, though the product has a hero URL. The
    // same outside file is accepted when the product is unknown, since there is no product folder
    // to hold it to. A Factory record gets no artwork even with a cover set.
    const Case cases[] {
        { "preview image first", storeRecord ("orvane.preview"), true, true, preview, {}, {} },
        { "then the cover image", storeRecord ("orvane.cover"), true, true, cover, {}, {} },
        { "hero URL with its hash", storeRecord ("orvane.remote"), true, true, {}, "https://fernquartz.com/hero.png", sha },
        { "card URL with its hash", storeRecord ("orvane.card"), true, true, {}, "https://fernquartz.com/card.png", sha },
        { "record cover before URLs", withRecordCover (storeRecord ("orvane.remote"), productRecordCover), true, true, productRecordCover, {}, {} },
        { "product style only", storeRecord ("orvane.fallback"), true, true, {}, {}, {} },
        { "record cover out of the product folder", withRecordCover (storeRecord ("orvane.remote"), recordCover), true, true, {}, {}, {} },
        { "unknown product: record cover", withRecordCover (storeRecord ("orvane.unknown"), recordCover), false, true, recordCover, {}, {} },
        { "unknown product: nothing", storeRecord ("orvane.unknown"), false, false, {}, {}, {} },
        { "pack artwork", packPreset, false, true, packArt, {}, {} },
        { "library record: nothing", withRecordCover (factory, recordCover), false, false, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto choice = chooseDetailMedia (c.record, &catalogue);
        EXPECT_EQ (choice.productMatched, c.matched);
        // Styling comes from the product, so it must be there exactly when a product matched; pack
        // artwork and a record cover alone do not bring it.
        EXPECT_EQ (choice.styled, c.matched);
        // Can be true without a file or URL: a matched product with nothing but its style still
        // counts as having artwork.
        EXPECT_EQ (choice.hasArtwork, c.artwork);
        EXPECT_EQ (choice.artworkFile, c.file);
        EXPECT_EQ (choice.remoteUrl, c.url);
        EXPECT_EQ (choice.remoteSha256, c.hash);
    }

    // The product's colours, icon, recipe and the video named after its id.
    const auto styled = chooseDetailMedia (storeRecord ("orvane.fallback"), &catalogue);
    EXPECT_EQ (styled.primaryColour, 0xff102030u);
    EXPECT_EQ (styled.secondaryColour, 0xff405060u);
    EXPECT_EQ (styled.icon, 7);
    EXPECT_EQ (styled.videoFile, video);
    // A preset pack has no recipe, while the forge product in the next check returns the one it
    // was built with.
    EXPECT_TRUE (styled.forgeRecipeId.isEmpty());
    EXPECT_EQ (chooseDetailMedia (storeRecord ("orvane.forge"), &catalogue).forgeRecipeId, "Glassy Pad");
    // Without a catalogue even a product id that would match gives the default choice.
    EXPECT_EQ (chooseDetailMedia (storeRecord ("orvane.preview"), nullptr), DetailMediaChoice());
}

TEST_F (MediaFixture, ArtworkIsDecodedOffTheMessageThreadAndOnlyTheNewestIsShown)
{
    auto first = product ("orvane.first");
    // The two sizes, 1024 and 64 px, tell by the width alone whose picture is on screen, and the
    // larger first one gives its decode more work to be overtaken in.
    first.previewImage = writePng (productFolder.getChildFile ("first.png"), juce::Colours::red, 1024).getFullPathName();
    auto second = product ("orvane.second");
    second.previewImage = writePng (productFolder.getChildFile ("second.png"), juce::Colours::green, 64).getFullPathName();
    addProduct (first);
    addProduct (second);
    auto pane = makePane();
    auto& artwork = pane->getArtwork();

    pane->setPreset (storeRecord ("orvane.first"));
    // No message has been pumped since setPreset(), so a worker's result cannot have been
    // delivered yet. The styled placeholder must be there already.
    EXPECT_TRUE (artwork.getImage().isNull()) << "decoded on the message thread";
    EXPECT_TRUE (artwork.isVisible() && artwork.hasStyle());
    // Replaces the record without a pump in between, so the first decode may still be queued,
    // running or waiting to be delivered.
    pane->setPreset (storeRecord ("orvane.second"));

    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return artwork.getImage().isValid(); }));
    EXPECT_EQ (artwork.getImage().getWidth(), 64);
    EXPECT_EQ (artwork.getImage().getPixelAt (3, 3), juce::Colours::green);
    EXPECT_EQ ((int) artwork.getPlacement().getFlags(), 292);

    // The first record's decode, had it finished, arrives stale and changes nothing.
    test::pumpMessagesUntil ([] { return false; }, 150);
    // The predicate above never holds, so messages were pumped for the full 150 before this check;
    // the width would now be 1024 if the first result had been accepted.
    EXPECT_EQ (artwork.getImage().getWidth(), 64);

    // A JPEG's size is read from its frame header before it is decoded.
    auto jpeg = product ("orvane.jpeg");
    // 48 by 40 is not square, so width and height swapped in the header would show. No pixel is
    // compared, as JPEG is lossy.
    jpeg.previewImage = writeImage (productFolder.getChildFile ("photo.jpg"), juce::Colours::white, 48, 40, juce::JPEGImageFormat())
                            .getFullPathName();
    addProduct (jpeg);
    pane->setPreset (storeRecord ("orvane.jpeg"));
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return artwork.getImage().isValid(); }));
    EXPECT_EQ (artwork.getImage().getBounds(), juce::Rectangle<int> (48, 40));

    // Clearing drops a decode that is still queued or running.
    pane->setPreset (storeRecord ("orvane.first"));
    pane->clear();
    test::pumpMessagesUntil ([] { return false; }, 150);
    // Pumped after clear(), so a result of the dropped decode had its chance to arrive.
    EXPECT_TRUE (artwork.getImage().isNull());
    EXPECT_FALSE (artwork.isVisible());
}

TEST_F (MediaFixture, RefusedFilesKeepThePlaceholderAndThePaneGoesAtOnce)
{
    const auto fifo = productFolder.getChildFile ("pipe.png");
    // Opening a FIFO for reading normally blocks until a writer opens the other end, and this test
    // has none; the pane must refuse it before such an open.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto big = productFolder.getChildFile ("big.png");
    {
        juce::FileOutputStream out (big);
        // One zeroed MiB written 40 times gives 41,943,040 bytes. The inner scope closes the
        // stream before the file is used.
        const juce::MemoryBlock chunk (1024 * 1024, true);
        for (int i = 0; i < 40; ++i)
            out.write (chunk.getData(), chunk.getSize());
    }
    const auto target = writePng (outside.getChildFile ("outside.png"), juce::Colours::red);
    const auto link = productFolder.getChildFile ("link.png");
    // The link lies in the product folder while its target does not, so a check of the path as
    // written would let it pass.
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    // With 5000 x 4 = 20,000 pixels this picture is small in total, so it is the width that gets
    // it refused.
    const auto wide = writeImage (productFolder.getChildFile ("wide.png"), juce::Colours::red, 5000, 4, juce::PNGImageFormat());
    // Taken from products/neon, the id ../x/evil with .mp4 added leads to this file. It exists, so
    // finding no video means the id was refused and not that the file was missing.
    const auto escapedVideo = box.folder ("products/x").getChildFile ("evil.mp4");
    escapedVideo.create();

    struct Case
    {
        const char* what;
        juce::String id, image;
    };
    const Case cases[] {
        { "a FIFO", "orvane.fifo", fifo.getFullPathName() },
        { "a device", "orvane.zero", "/dev/zero" },
        { "a 40 MB file", "orvane.big", big.getFullPathName() },
        { "a link out of the product folder", "orvane.link", link.getFullPathName() },
        { "a picture 5000 px wide", "orvane.wide", wide.getFullPathName() },
        { "an id that climbs out", "../x/evil", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto m = product (c.id);
        // The same path goes into the preview image, the cover image and the record cover, so no
        // fallback can offer a good picture and hide a refusal.
        m.previewImage = c.image;
        m.coverImage = c.image;
        addProduct (m);
        auto pane = makePane();
        auto record = storeRecord (c.id);
        record.coverImage = c.image;
        pane->setPreset (record);
        test::pumpMessagesUntil ([] { return false; }, 60);

        EXPECT_TRUE (pane->getArtwork().getImage().isNull());
        EXPECT_TRUE (pane->getArtwork().hasStyle());
        // The wide picture is an ordinary file in the product folder, so the choice does name it
        // and the refusal comes when its size is read. For the other cases the choice itself must
        // already be empty.
        EXPECT_EQ (pane->getMediaChoice().artworkFile == juce::File(), c.image != wide.getFullPathName());
        EXPECT_EQ (pane->getMediaChoice().videoFile, juce::File());
        EXPECT_FALSE (pane->getButtons().playVideo.isVisible());

        // A pane that waited for such a read would hang on the FIFO and the device.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        pane.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, orvane::test::promptLimitMs);
    }
}

//==============================================================================
TEST_F (MediaFixture, VideoRunsLoadingLoadedPlayingStoppingIdle)
{
    auto pane = paneWithVideo();
    auto& b = pane->getButtons();
    ASSERT_TRUE (b.playVideo.isVisible());
    EXPECT_FALSE (b.cover.isVisible());

    // triggerClick() posts a message, so nothing happens before the pump that follows.
    b.playVideo.triggerClick();
    test::pumpPendingMessages();
    EXPECT_EQ (pane->getMediaKind(), Kind::video);
    EXPECT_EQ (pane->getMediaState(), State::loading);
    // While loading, PLAY VIDEO stays visible but disabled, so a second click cannot start another
    // load, and COVER is there to cancel.
    EXPECT_FALSE (b.playVideo.isEnabled());
    EXPECT_TRUE (b.playVideo.isVisible() && b.cover.isVisible());
    ASSERT_EQ (log->loads, 1);

    // The scripted player does not open by itself: the test sets the flag first, then delivers the
    // answer, as a player would after a good load.
    log->open = true;
    log->completion ({}, juce::Result::ok());
    EXPECT_EQ (pane->getMediaState(), State::loaded);
    // Playback starts muted; the log began at -1, so this 0 was set by the pane.
    EXPECT_EQ (log->volume, 0.0f);
    EXPECT_EQ (log->plays, 1);
    EXPECT_TRUE (pane->getVideo().getView().isVisible());
    EXPECT_FALSE (pane->getArtwork().isVisible());
    EXPECT_FALSE (b.playVideo.isVisible());

    // Success of the load gives the state loaded; playing needs this separate notice from the
    // player.
    pane->getVideo().onPlaybackStarted();
    EXPECT_EQ (pane->getMediaState(), State::playing);

    // The end of the file: a stop that waits for its message; other ids leave it waiting.
    pane->getVideo().onPlaybackStopped();
    EXPECT_EQ (pane->getMediaState(), State::stopping);
    EXPECT_TRUE (pane->isStopPending());
    // The id of the stop that is under way. Neither 0, which nextRequestId() does not hand out,
    // nor the id before it may finish the stop.
    const auto stopId = pane->getMediaRequestId();
    pane->finishMediaPlayback (0);
    pane->finishMediaPlayback (stopId - 1);
    EXPECT_EQ (pane->getMediaState(), State::stopping);

    // No finish call is made here: the pane's own message carries the right id and completes the
    // stop.
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return pane->getMediaState() == State::idle; }));
    EXPECT_EQ (pane->getMediaKind(), Kind::none);
    EXPECT_FALSE (pane->isStopPending());
    EXPECT_FALSE (pane->getVideo().getView().isVisible());
    EXPECT_TRUE (pane->getArtwork().isVisible());
    EXPECT_TRUE (b.playVideo.isVisible() && b.playVideo.isEnabled());
    EXPECT_FALSE (b.cover.isVisible());
    // A minimum, because the number of closes on the way to idle is not part of what is checked.
    EXPECT_GE (log->closes, 1);
}

TEST_F (MediaFixture, AStopEndsTheVideoAtOnceAndLateNotificationsChangeNothing)
{
    auto pane = paneWithVideo();
    // A copy, as one of the cases below replaces the pane's record and the loop has to put this
    // one back.
    const auto record = pane->getPreset();
    pane->playVideo();
    // These copies belong to the first request. The log's completion is overwritten by the next
    // playVideo(), and the loop later calls the copies as late answers.
    auto load = log->completion;
    load ({}, juce::Result::ok());
    auto started = pane->getVideo().onPlaybackStarted;
    auto stopped = pane->getVideo().onPlaybackStopped;
    started();
    ASSERT_EQ (pane->getMediaState(), State::playing);

    struct Case
    {
        const char* what;
        std::function<void()> stop;
    };
    // The COVER case has to pump for its click to arrive; the other two call the pane directly and
    // must take effect before they return.
    const Case cases[] {
        { "COVER", [&] { pane->getButtons().cover.triggerClick(); test::pumpPendingMessages(); } },
        { "another record", [&] { pane->setPreset (storeRecord ("orvane.other")); } },
        { "stopMedia", [&] { pane->stopMedia(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Brings back the record with the video after a case that left another one, and in the
        // first round ends the playback started above.
        pane->setPreset (record);
        pane->playVideo();
        log->completion ({}, juce::Result::ok());
        pane->getVideo().onPlaybackStarted();
        ASSERT_EQ (pane->getMediaState(), State::playing);

        c.stop();
        // Checked right after the stop, with no waiting: unlike the natural end of a file, a stop
        // on request does not pass through a pending stopping state.
        EXPECT_EQ (pane->getMediaState(), State::idle);
        EXPECT_EQ (pane->getMediaKind(), Kind::none);
        EXPECT_FALSE (pane->isStopPending());

        // Notifications of the earlier request arrive late.
        load ({}, juce::Result::ok());
        started();
        stopped();
        // Success and failure are both sent late, so neither restarts the video nor shows an error
        // state for a request that is over.
        load ({}, juce::Result::fail ("late"));
        test::pumpPendingMessages();
        EXPECT_EQ (pane->getMediaState(), State::idle);
        EXPECT_EQ (pane->getMediaKind(), Kind::none);
    }

    // Ids count up and leave out 0: 41 gives 42, while the largest 64-bit value would wrap to 0
    // and gives 1 instead.
    EXPECT_EQ (PresetDetailsPane::nextRequestId (0), 1u);
    EXPECT_EQ (PresetDetailsPane::nextRequestId (std::numeric_limits<juce::uint64>::max()), 1u);
    EXPECT_EQ (PresetDetailsPane::nextRequestId (41), 42u);
}

TEST_F (MediaFixture, AFailedLoadReturnsToTheCoverWithItsReason)
{
    for (const auto scripted : { true, false })
    {
        SCOPED_TRACE (scripted ? "scripted player" : "this platform's player");
        // paneWithVideo() adds the same product in both rounds, so the list is emptied to keep its
        // id unique.
        catalogue.products.clear();
        auto pane = paneWithVideo();

        if (! scripted)
        {
            // The product and its file were made by paneWithVideo(); just the pane is replaced, by
            // one with the platform's own player.
            pane = makePane (false);
            pane->setPreset (storeRecord ("orvane.neon"));
        }

        pane->playVideo();

        if (scripted)
            log->completion ({}, juce::Result::fail ("codec missing"));

        // The platform's player may answer by message, so both rounds wait for idle instead of
        // checking at once.
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return pane->getMediaState() == State::idle; }));
        const juce::String reason = scripted ? "codec missing" : noVideoBackendMessage;
        auto& play = pane->getButtons().playVideo;
        EXPECT_EQ (play.getTooltip(), "Video could not be opened: " + reason);
        EXPECT_EQ (pane->getMediaKind(), Kind::none);
        EXPECT_TRUE (play.isVisible() && play.isEnabled());
        EXPECT_TRUE (pane->getArtwork().isVisible());

        // The tooltip keeps the reason.
        pane->setPreset (pane->getPreset());
        EXPECT_EQ (play.getTooltip(), "Video could not be opened: " + reason);
    }
}

TEST_F (MediaFixture, DestructionClosesTheMediaAndLateAnswersFindNothing)
{
    auto pane = paneWithVideo();
    pane->playVideo();
    // Both callbacks are copied out of the pane and its player, so they can be called when neither
    // exists any more.
    auto load = log->completion;
    auto stopped = pane->getVideo().onPlaybackStopped;
    // Earlier steps may have closed the player already, so the destruction is measured against
    // this count.
    const auto closesBefore = log->closes;
    pane.reset();

    EXPECT_GT (log->closes, closesBefore);
    load ({}, juce::Result::ok());
    load ({}, juce::Result::fail ("late"));
    stopped();
    test::pumpPendingMessages();
    // The load was not completed before the pane went, so a count above 0 could only come from the
    // late success.
    EXPECT_EQ (log->plays, 0);
}

//==============================================================================
TEST_F (MediaFixture, LiveDnaRendersEveryRecipeIntoTheMandala)
{
    auto names = getForgeRecipeNames();
    // A fixed count: adding or removing a recipe makes this fail until the number is updated, so
    // the list does not change unnoticed.
    ASSERT_EQ (names.size(), 23);

    // The id is built from the name, as "Glassy Pad" gives orvane.glassypad. The loop below builds
    // it the same way, and the two must stay alike or the product is not found.
    for (const auto& name : names)
        addForgeProduct ("orvane." + name.toLowerCase().removeCharacters (" "), name);

    addForgeProduct ("orvane.unknown", "No Such Recipe");

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        auto pane = makePane();
        pane->setPreset (storeRecord ("orvane." + name.toLowerCase().removeCharacters (" ")));
        auto& b = pane->getButtons();
        ASSERT_TRUE (b.liveDna.isVisible());

        b.liveDna.triggerClick();
        test::pumpPendingMessages();
        EXPECT_EQ (pane->getMediaKind(), Kind::liveDna);
        // Live DNA does not use the video states: the kind and isLiveDnaRunning() tell that it
        // runs, while the state stays idle.
        EXPECT_EQ (pane->getMediaState(), State::idle);
        EXPECT_TRUE (pane->isLiveDnaRunning());
        EXPECT_TRUE (pane->getVisualiser().isVisible() && pane->getVisualiser().areColoursLocked());
        // The mandala takes the product's primary colour, and the lock checked above keeps it.
        EXPECT_EQ (pane->getVisualiser().getPrimaryColour(), juce::Colour (0xff102030));
        EXPECT_FALSE (pane->getArtwork().isVisible());
        EXPECT_TRUE (b.cover.isVisible());
        EXPECT_FALSE (b.liveDna.isVisible());

        // Waits, because a recipe may be rendered on a worker and its first frame then comes by
        // message.
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return pane->getVisualiser().hasData(); }));
        EXPECT_GT (peak (pane->getVisualiser().getDisplayBuffer()), 0.01f);

        // The timer moves along the table.
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return pane->getLiveDnaPosition() > 2.5f * PresetDetailsPane::liveDnaStep; }));
    }

    // An unknown recipe animates a plain sine.
    auto pane = makePane();
    pane->setPreset (storeRecord ("orvane.unknown"));
    pane->startLiveDna();
    // No message is pumped after startLiveDna(), so the sine's first frame has to be rendered
    // within that call.
    ASSERT_TRUE (pane->getVisualiser().hasData());
    auto sine = createForgeGenerator ("", UnknownRecipe::sine);
    juce::AudioBuffer<float> frame (1, PresetDetailsPane::liveDnaFrameSize);
    // The first frame shown lies one step into the table and not at 0, so the reference is
    // rendered at liveDnaStep to match.
    sine->renderFrame (PresetDetailsPane::liveDnaStep, frame);
    MandalaVisualizer reference;
    reference.pushWaveform (frame);
    const auto& shown = pane->getVisualiser().getDisplayBuffer();
    // Every 17th sample is compared, which spreads the checks over the whole buffer without one
    // for each sample.
    for (int i = 0; i < shown.getNumSamples(); i += 17)
        EXPECT_NEAR (shown.getSample (0, i), reference.getDisplayBuffer().getSample (0, i), 1.0e-6f) << i;
}

TEST_F (MediaFixture, LiveDnaStopsWithCoverStopMediaAndANewRecord)
{
    addForgeProduct ("orvane.bell", "Metallic Bell");
    auto pane = makePane();
    auto record = storeRecord ("orvane.bell");

    // The lambdas hold pane and record by reference, so they act on whatever the two are when
    // called.
    const std::pair<const char*, std::function<void()>> stops[] {
        { "COVER", [&] { pane->getButtons().cover.triggerClick(); test::pumpPendingMessages(); } },
        { "stopMedia", [&] { pane->stopMedia(); } },
        { "setPreset", [&] { pane->setPreset (record); } },
        { "clear", [&] { pane->clear(); } },
    };

    for (const auto& [what, stop] : stops)
    {
        SCOPED_TRACE (what);
        // Needed in each round: clear() takes the record away, and live DNA needs one with a
        // recipe to start.
        pane->setPreset (record);
        pane->startLiveDna();
        ASSERT_TRUE (pane->isLiveDnaRunning());

        stop();
        EXPECT_FALSE (pane->isLiveDnaRunning());
        EXPECT_EQ (pane->getMediaKind(), Kind::none);
        EXPECT_FALSE (pane->getVisualiser().isVisible());
        // The artwork comes back as long as the pane still holds a store record; after clear() it
        // has to stay hidden.
        EXPECT_EQ (pane->getArtwork().isVisible(), pane->getPreset().source == PresetSourceType::StoreCatalog);
    }

    // A recipe rendered on the worker: a frame still on its way when the run stops is dropped,
    // and the next run starts with its buffer.
    ASSERT_TRUE (PresetDetailsPane::rendersLiveDnaOffThread ("AION Morphogenetic Field"));
    addForgeProduct ("orvane.aion", "AION Morphogenetic Field");
    record = storeRecord ("orvane.aion");
    // A fresh pane, so its visualiser has no data left from the bell recipe and hasData() speaks
    // for this recipe alone.
    pane = makePane();

    for (int run = 0; run < 2; ++run)
    {
        pane->setPreset (record);
        pane->startLiveDna();
        EXPECT_FALSE (pane->getVisualiser().hasData()) << "rendered on the message thread";
        // Stops at once, while the worker's frame may still be on its way.
        pane->stopMedia();
        test::pumpMessagesUntil ([] { return false; }, 150);
        EXPECT_EQ (pane->getMediaKind(), Kind::none);
        // The wait before this gave a late frame time to arrive; it must not reach the visualiser
        // of a stopped run.
        EXPECT_FALSE (pane->getVisualiser().hasData());
    }

    // A third start that is left running. It shows that the two dropped frames did not leave the
    // pane stuck waiting for a buffer.
    pane->startLiveDna();
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return pane->getVisualiser().hasData(); }));
    EXPECT_GT (peak (pane->getVisualiser().getDisplayBuffer()), 0.01f);
}

} // namespace
