#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane
{

/** What the details pane needs of a video player: a view, an asynchronous load that reports
    its outcome, play, pause, close, volume and the started and stopped notifications. JUCE 7
    builds no video component on Linux, so each platform supplies its own player through
    createPlatformMediaPlayer. Message thread: every operation, the load completion and the
    notifications.
*/
class MediaPlayer
{
public:
    virtual ~MediaPlayer() = default;

    /** The component that shows the picture. */
    virtual juce::Component& getView() noexcept = 0;

    /** Starts opening the file; the completion runs later, once, with the outcome (a failure
        carries a sentence that says why). A player destroyed first never runs it.
    */
    virtual void loadAsync (const juce::URL& url, std::function<void (const juce::URL&, juce::Result)> completion) = 0;

    virtual bool isVideoOpen() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void closeVideo() = 0;

    /** 0 (muted) .. 1. */
    virtual void setAudioVolume (float newVolume) = 0;

    /** Called when playback has started, and when it stopped on its own (the end of the file). */
    std::function<void()> onPlaybackStarted, onPlaybackStopped;
};

/** The text a player reports when this platform has no video backend. */
inline constexpr const char* noVideoBackendMessage = "no video backend on this platform";

/** This platform's player. On Linux it opens nothing: every load completes with
    noVideoBackendMessage.
*/
std::unique_ptr<MediaPlayer> createPlatformMediaPlayer();

} // namespace orvane
