// The details pane's media frame: artwork decoding, the product video and live DNA.
#include "UI/Browser/PresetDetailsPane.h"

#include "Core/DeveloperTrace.h"
#include "Forge/ForgeRecipes.h"
#include "Platform/FileAccess.h"
#include "UI/Browser/StoreArtworkLoadJob.h"

namespace orvane
{
using ORVANE::Generators::IGenerator;

namespace
{
// Fills one frame with artwork, a muted video or a moving live DNA waveform. mediaKind and
// mediaState say what is in it, and a new start first goes through stopMedia, which tears the old
// media down to idle. Each start and stop takes a new mediaRequestId, and artwork has its own id,
// so late callbacks, decoded images and rendered frames are recognised as stale and ignored. Image
// decoding and slow live DNA frames run on artworkPool and return to the message thread as posted
// messages; the pane's state is changed only there.
constexpr auto artworkPlacement = juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid
                                | juce::RectanglePlacement::onlyReduceInSize;

/** Recipes with a frame above 4 ms in the live DNA benchmarks (BM_LiveDnaFirstFrame): these
    engines build their whole table at the first render, 25 to 50 ms.
*/
const char* const offThreadRecipes[] = { "Spectral Lattice Resonator", "AION Morphogenetic Field", "Bioformant Tensor Organism" };
} // namespace

//==============================================================================
/*  Decodes one artwork image: the file when it is a regular file of at most the artwork
    limit, else the bytes it was given; a PNG, GIF or JPEG of at most 4096 px a side. It touches nothing of the pane; the image reaches the
    message thread in a posted message that owns a copy of the callback.
*/
class PresetDetailsPane::DetailArtworkLoadJob final : public juce::ThreadPoolJob
{
public:
    using Callback = std::function<void (const juce::Image&)>;

    DetailArtworkLoadJob (juce::File fileToDecode, juce::MemoryBlock bytesToDecode, Callback onDecoded)
        : juce::ThreadPoolJob ("ORVANE store detail artwork decode"), file (std::move (fileToDecode)), bytes (std::move (bytesToDecode)),
          callback (std::move (onDecoded))
    {
    }

    JobStatus runJob() override
    {
        if (shouldExit())
            return jobHasFinished;

        // Stays null when neither the file nor the bytes can be used. It is delivered all the
        // same, and the pane then sets an empty image.
        juce::Image image;

        // The type and size are checked on the opened file: a FIFO or a device never blocks.
        if (const auto content = platform::readRegularFile (file, maxArtworkFileBytes))
            image = decodeArtworkImage (*content);
        else if (! bytes.isEmpty() && (juce::int64) bytes.getSize() <= maxArtworkFileBytes)
            image = decodeArtworkImage (bytes);

        // Checked again because the job may have been cancelled during the decode. A cancel that
        // comes after the post is caught by the request id in the pane's callback.
        if (! shouldExit())
            juce::MessageManager::callAsync ([done = callback, image] { done (image); });

        return jobHasFinished;
    }

private:
    juce::File file;
    juce::MemoryBlock bytes;
    Callback callback;
};

//==============================================================================
/*  Renders one live DNA frame of a recipe too slow for the message thread. The generator and
    the frame buffer travel with the job and come back in the posted message, so neither is
    ever shared between threads.
*/
class PresetDetailsPane::LiveDnaRenderJob final : public juce::ThreadPoolJob
{
public:
    LiveDnaRenderJob (juce::Component::SafePointer<PresetDetailsPane> paneToTell, juce::uint64 id, std::unique_ptr<IGenerator> g,
                      juce::AudioBuffer<float> buffer, float tablePosition)
        : juce::ThreadPoolJob ("ORVANE live DNA frame"), pane (paneToTell), requestId (id), generator (std::move (g)),
          frame (std::move (buffer)), position (tablePosition)
    {
    }

    JobStatus runJob() override
    {
        // The render itself is not interrupted. If the job was told to exit meanwhile, nothing is
        // posted, and the generator and buffer are destroyed with the job.
        generator->renderFrame (position, frame);

        if (! shouldExit())
            (new Delivery (pane, requestId, std::move (generator), std::move (frame)))->post();

        return jobHasFinished;
    }

private:
    // A message class rather than callAsync with a lambda: std::function needs a callable that can
    // be copied, and the unique_ptr generator can only be moved.
    struct Delivery final : juce::CallbackMessage
    {
        Delivery (juce::Component::SafePointer<PresetDetailsPane> p, juce::uint64 id, std::unique_ptr<IGenerator> g,
                  juce::AudioBuffer<float> f)
            : pane (p), requestId (id), generator (std::move (g)), frame (std::move (f))
        {
        }

        void messageCallback() override
        {
            // If the pane has gone, the generator and frame are released with this message.
            if (pane != nullptr)
                pane->showLiveDnaFrame (std::move (generator), std::move (frame), requestId);
        }

        juce::Component::SafePointer<PresetDetailsPane> pane;
        juce::uint64 requestId;
        std::unique_ptr<IGenerator> generator;
        juce::AudioBuffer<float> frame;
    };

    // Carried through the worker but followed only in messageCallback, on the message thread.
    juce::Component::SafePointer<PresetDetailsPane> pane;
    juce::uint64 requestId;
    std::unique_ptr<IGenerator> generator;
    juce::AudioBuffer<float> frame;
    float position;
};

//==============================================================================
void PresetDetailsPane::cancelArtworkJobs()
{
    // Removing jobs cannot call back an image already posted or a cache request still open; the
    // new id makes both stale.
    artworkRequestId = nextRequestId (artworkRequestId);
    // Running jobs are told to exit but not waited for, so the message thread does not block. Live
    // DNA frames share this pool and are removed as well.
    artworkPool.removeAllJobs (true, 0);
}

void PresetDetailsPane::chooseArtwork()
{
    media = chooseDetailMedia (preset, storeCatalogue);
    productMatched = media.productMatched;

    if (media.styled)
        artwork.setStyle (juce::Colour (media.primaryColour), juce::Colour (media.secondaryColour), media.icon);

    // Cleared at once, so the previous record's picture does not stay up while the new one loads
    // or when there is none.
    artwork.setImage ({}, artworkPlacement);
    artwork.setVisible (media.hasArtwork);

    if (! media.hasArtwork)
        return;

    // A local file wins over a remote address, and no cache request is made for it.
    if (media.artworkFile != juce::File())
        return queueArtworkDecode (media.artworkFile);

    // Remote artwork comes through the overlay's cache; an answer for an earlier record is dropped.
    if (media.remoteUrl.isNotEmpty() && artworkCache != nullptr)
        artworkCache->request (media.remoteUrl, media.remoteSha256,
                               [safe = juce::Component::SafePointer<PresetDetailsPane> (this), id = artworkRequestId] (const store::StoreArtworkCache::Result& result) {
                                   // The id is captured when the request is made. This method does
                                   // not raise it: cancelArtworkJobs does, and that is what turns
                                   // answers for an earlier record away.
                                   if (safe != nullptr && id == safe->artworkRequestId && result.isUsable())
                                       safe->queueArtworkDecode (result.file, result.data);
                               });
}

void PresetDetailsPane::queueArtworkDecode (const juce::File& file, juce::MemoryBlock bytes)
{
    // The final argument gives the job to the pool, which deletes it when it finishes.
    artworkPool.addJob (new DetailArtworkLoadJob (file, std::move (bytes),
                                                  [safe = juce::Component::SafePointer<PresetDetailsPane> (this),
                                                   id = artworkRequestId] (const juce::Image& image) {
                                                      // The second id check on this path, since the record
                                                      // can change between queuing and the end of the
                                                      // decode.
                                                      if (safe != nullptr && id == safe->artworkRequestId)
                                                          safe->artwork.setImage (image, artworkPlacement);
                                                  }),
                        true);
}

//==============================================================================
bool PresetDetailsPane::hasUsableVideo() const
{
    // The cheap checks come first, so the disk is touched only when a video could be played at
    // all.
    return videoEnabled && isMediaAllowed() && media.videoFile != juce::File() && platform::isRegularFile (media.videoFile);
}

void PresetDetailsPane::updateMediaButtons()
{
    auto& b = buttons;
    const auto store = isStoreProduct();
    const auto hasVideo = store && hasUsableVideo();
    const auto hasRecipe = store && media.forgeRecipeId.isNotEmpty();
    const auto loading = mediaKind == MediaKind::video && mediaState == MediaState::loading;

    // The play button stays up while a video loads, so its busy state can be seen, and goes once
    // the video is loaded. The cover button appears as soon as some medium is active.
    b.playVideo.setVisible (hasVideo && (mediaKind == MediaKind::none || loading));
    b.cover.setVisible (store && mediaKind != MediaKind::none);
    b.liveDna.setVisible (hasRecipe && mediaKind == MediaKind::none);
    b.liveDna.setEnabled (true);
    b.liveDna.setButtonText ("LIVE DNA");
    b.viewProduct.setVisible (store);
}

void PresetDetailsPane::playVideo()
{
    if (! hasUsableVideo())
        return;

    stopMedia();

    // stopMedia normally ends in idle before it returns. It changes nothing on a closed pane or
    // during a teardown, and a start must not go on then.
    if (mediaState != MediaState::idle || mediaKind != MediaKind::none || stopPending)
        return;

    // The local copy is bound into the callbacks, while the member moves on with the next start or
    // stop; a difference between them marks a callback as late.
    const auto id = mediaRequestId = nextRequestId (mediaRequestId);
    pendingStopRequestId = 0;
    mediaKind = MediaKind::video;
    mediaState = MediaState::loading;
    installVideoCallbacks (id);
    // The artwork covers the frame until the video has loaded, and handleVideoLoaded swaps the
    // two.
    artwork.setVisible (productMatched);
    visualiser.setVisible (false);
    video->getView().setVisible (false);
    buttons.playVideo.setBusy (true);
    buttons.playVideo.setEnabled (false);
    buttons.playVideo.setVisible (true);
    // Needs the kind and state set above, since it shows or hides each button by them.
    updateMediaButtons();
    resized();

    video->loadAsync (juce::URL (media.videoFile),
                      [safe = juce::Component::SafePointer<PresetDetailsPane> (this), id] (const juce::URL&, juce::Result result) {
                          if (safe != nullptr)
                              safe->handleVideoLoaded (id, result);
                      });
}

void PresetDetailsPane::installVideoCallbacks (juce::uint64 requestId)
{
    video->onPlaybackStarted = [safe = juce::Component::SafePointer<PresetDetailsPane> (this), requestId] {
        // Only a loaded video can become playing. handlePlaybackEnded accepts only playing, so a
        // stop reported before the start is ignored.
        if (safe != nullptr && safe->videoEnabled && safe->mediaState == MediaState::loaded && safe->mediaKind == MediaKind::video
            && ! safe->stopPending && requestId == safe->mediaRequestId)
            safe->mediaState = MediaState::playing;
    };
    video->onPlaybackStopped = [safe = juce::Component::SafePointer<PresetDetailsPane> (this), requestId] {
        if (safe != nullptr)
            safe->handlePlaybackEnded (requestId);
    };
}

// Run before the video is paused and closed, so that the pane's own pause is not taken for the end
// of playback.
void PresetDetailsPane::clearVideoCallbacks()
{
    video->onPlaybackStarted = nullptr;
    video->onPlaybackStopped = nullptr;
}

void PresetDetailsPane::handleVideoLoaded (juce::uint64 requestId, const juce::Result& result)
{
    // Taken before the result is looked at, because a failure of an overtaken load must not stop
    // the media that replaced it.
    const auto current = videoEnabled && mediaState == MediaState::loading && mediaKind == MediaKind::video && ! stopPending
                      && requestId == mediaRequestId;

    if (result.failed())
    {
        buttons.playVideo.setTooltip ("Video could not be opened: " + result.getErrorMessage());

        if (current)
            beginPostedStop ("video load failure");

        return;
    }

    if (! current)
        return;

    // Must come before play, because onPlaybackStarted ignores any state other than loaded.
    mediaState = MediaState::loaded;
    video->setAudioVolume (0.0f);
    artwork.setVisible (false);
    video->getView().setVisible (true);
    buttons.playVideo.setBusy (false);
    buttons.playVideo.setEnabled (true);
    buttons.playVideo.setVisible (false);
    video->play();
}

void PresetDetailsPane::handlePlaybackEnded (juce::uint64 requestId)
{
    if (! videoEnabled || mediaState != MediaState::playing || mediaKind != MediaKind::video || stopPending
        || requestId != mediaRequestId)
        return;

    // Posted rather than done here: the teardown clears onPlaybackStopped, the very callback that
    // is running now.
    beginPostedStop ("natural playback stop");
}

// Marks the media as stopping and leaves the teardown to a posted message. Say the video had id 5
// and this stop takes 6. If stopMedia runs first, it takes 7 and tears down itself, and the
// message carrying 6 then fails the check in finishMediaPlayback.
void PresetDetailsPane::beginPostedStop (const juce::String& reason)
{
    const auto id = mediaRequestId = nextRequestId (mediaRequestId);
    pendingStopRequestId = id;
    stopPending = true;
    mediaKind = MediaKind::none;
    mediaState = MediaState::stopping;
    postMediaFinish (id, reason);
}

void PresetDetailsPane::postMediaFinish (juce::uint64 requestId, const juce::String& reason)
{
    // Zero stands for no request, as in pendingStopRequestId.
    if (requestId == 0)
        return;

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PresetDetailsPane> (this), requestId, reason] {
        if (safe != nullptr)
        {
            orvane::writeDeveloperTrace ("Details pane media finished: " + reason);
            safe->finishMediaPlayback (requestId);
        }
    });
}

void PresetDetailsPane::finishMediaPlayback (juce::uint64 requestId)
{
    // Every part of the stop must still be as beginPostedStop left it; otherwise another stop or
    // start has taken over and the teardown is no longer this message's to do.
    if (requestId == 0 || mediaState != MediaState::stopping || mediaKind != MediaKind::none || ! stopPending
        || requestId != mediaRequestId || requestId != pendingStopRequestId)
        return;

    // Cleared first, because tearDownMedia returns to idle only when no posted stop is
    // outstanding.
    pendingStopRequestId = 0;
    tearDownMedia();
}

void PresetDetailsPane::stopMedia()
{
    // A closed pane stays closed; stopping does not bring it back to idle.
    if (mediaState == MediaState::closed)
        return;

    const auto idle = mediaKind == MediaKind::none && mediaState == MediaState::idle && ! stopPending && pendingStopRequestId == 0;

    // stopPending with a zero id means a teardown is already running, so a call made from inside
    // it returns here instead of starting another.
    if (idle || (stopPending && pendingStopRequestId == 0))
        return;

    const auto id = mediaRequestId = nextRequestId (mediaRequestId);
    stopPending = true;
    pendingStopRequestId = id;
    mediaKind = MediaKind::none;
    mediaState = MediaState::stopping;
    // Zero tells tearDownMedia that this stop finishes now, without waiting for a posted message.
    pendingStopRequestId = 0;
    tearDownMedia();
}

void PresetDetailsPane::closeMedia()
{
    stopTimer();
    // A generator that is away on the worker is not reached from here. It comes back with an old
    // id, and showLiveDnaFrame lets it go.
    liveDnaGenerator.reset();
    visualiser.setVisible (false);
    clearVideoCallbacks();

    if (video->isVideoOpen())
        video->pause();

    video->closeVideo();
}

void PresetDetailsPane::tearDownMedia()
{
    closeMedia();
    video->getView().resized();
    video->getView().setVisible (false);
    artwork.setVisible (productMatched);
    buttons.playVideo.setBusy (false);
    buttons.playVideo.setEnabled (true);

    // Only a stop in progress ends in idle; any other state is left as it was.
    if (mediaState == MediaState::stopping && pendingStopRequestId == 0)
    {
        mediaKind = MediaKind::none;
        mediaState = MediaState::idle;
        stopPending = false;
    }

    // Comes after the reset to idle, so the play and live DNA buttons can return.
    updateMediaButtons();
    resized();
    repaint();
}

//==============================================================================
std::unique_ptr<IGenerator> PresetDetailsPane::createLiveDnaGenerator (const juce::String& recipe)
{
    // startLiveDna reads null as nothing to run.
    if (recipe.isEmpty())
        return nullptr;

    return createForgeGenerator (recipe, UnknownRecipe::sine);
}

bool PresetDetailsPane::rendersLiveDnaOffThread (const juce::String& recipe)
{
    // The name must match exactly, including case. A slow recipe that is renamed without its entry
    // in offThreadRecipes would render on the message thread and hold it up.
    for (const auto* name : offThreadRecipes)
        if (recipe == name)
            return true;

    return false;
}

void PresetDetailsPane::startLiveDna()
{
    if (media.forgeRecipeId.isEmpty())
        return;

    stopMedia();
    auto generator = createLiveDnaGenerator (media.forgeRecipeId);

    // The generator is made after stopMedia and before any state changes, so a failure here leaves
    // the pane idle with its artwork.
    if (generator == nullptr || mediaState != MediaState::idle || mediaKind != MediaKind::none || stopPending)
        return;

    // A new id for this run, so frames of an earlier run that are still on the worker do not count
    // as current.
    mediaRequestId = nextRequestId (mediaRequestId);
    pendingStopRequestId = 0;
    mediaKind = MediaKind::liveDna;
    liveDnaGenerator = std::move (generator);
    liveDnaOffThread = rendersLiveDnaOffThread (media.forgeRecipeId);
    artwork.setVisible (false);
    video->getView().setVisible (false);
    visualiser.setLockedColours (juce::Colour (media.primaryColour), juce::Colour (media.secondaryColour));
    visualiser.setVisible (true);

    // A frame of an earlier run may still be on its way back with the buffer.
    if (liveDnaFrame.getNumSamples() != liveDnaFrameSize)
        liveDnaFrame.setSize (1, liveDnaFrameSize);

    // The first frame is requested at once, so the frame does not wait a whole timer interval.
    liveDnaPosition = liveDnaStep;
    advanceLiveDna();
    startTimer (liveDnaIntervalMs);
    updateMediaButtons();
    resized();
    repaint();
}

void PresetDetailsPane::timerCallback()
{
    if (mediaKind == MediaKind::liveDna)
    {
        // The position moves on even while a slow frame is being rendered, so a slow recipe skips
        // positions instead of falling behind.
        liveDnaPosition += liveDnaStep;

        // Subtracting keeps the overshoot, so the motion stays even: 1.02 becomes 0.02. Exactly
        // 1.0 is kept and wraps on the next tick.
        if (liveDnaPosition > 1.0f)
            liveDnaPosition -= 1.0f;

        advanceLiveDna();
    }
}

void PresetDetailsPane::advanceLiveDna()
{
    // While a slow recipe's frame is on the worker the generator travels with it: this tick
    // shows nothing new, and the frame is shown when it arrives.
    if (liveDnaGenerator == nullptr)
        return;

    if (liveDnaOffThread)
    {
        // Moving the generator out leaves the member null, which makes later ticks return early,
        // so at most one frame of a run is on the worker. The moved buffer has zero samples until
        // one is put back.
        artworkPool.addJob (new LiveDnaRenderJob (this, mediaRequestId, std::move (liveDnaGenerator), std::move (liveDnaFrame),
                                                  liveDnaPosition),
                            true);
        return;
    }

    liveDnaGenerator->renderFrame (liveDnaPosition, liveDnaFrame);
    visualiser.pushWaveform (liveDnaFrame);
}

void PresetDetailsPane::showLiveDnaFrame (std::unique_ptr<IGenerator> generator, juce::AudioBuffer<float> frame, juce::uint64 requestId)
{
    // A generator already in place belongs to the pane and must not be replaced by a returning
    // one.
    const auto current = requestId == mediaRequestId && mediaKind == MediaKind::liveDna && liveDnaGenerator == nullptr;

    // The buffer is taken back even from an overtaken run if the pane has none, which saves
    // allocating another. If the pane already has one, the returned buffer is dropped.
    if (liveDnaFrame.getNumSamples() == 0)
        liveDnaFrame = std::move (frame);

    if (! current || liveDnaFrame.getNumSamples() == 0)
        return;

    // Putting the generator back is what lets the next tick send another frame to the worker.
    liveDnaGenerator = std::move (generator);
    visualiser.pushWaveform (liveDnaFrame);
}

} // namespace orvane
