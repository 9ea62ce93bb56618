#include "UI/Browser/MediaPlayer.h"

namespace orvane
{
namespace
{
/** A player for a platform without a video backend: its view stays empty and every load
    fails, delivered asynchronously like a real load.
*/
class UnavailableMediaPlayer final : public juce::Component
    , public MediaPlayer
{
public:
    UnavailableMediaPlayer() { setInterceptsMouseClicks (false, false); }

    juce::Component& getView() noexcept override { return *this; }

    void loadAsync (const juce::URL& url, std::function<void (const juce::URL&, juce::Result)> completion) override
    {
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (this), url, done = std::move (completion)] {
            if (safe != nullptr && done)
                done (url, juce::Result::fail (noVideoBackendMessage));
        });
    }

    bool isVideoOpen() const override { return false; }
    void play() override {}
    void pause() override {}
    void closeVideo() override {}
    void setAudioVolume (float) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnavailableMediaPlayer)
};
} // namespace

std::unique_ptr<MediaPlayer> createPlatformMediaPlayer()
{
    return std::make_unique<UnavailableMediaPlayer>();
}

} // namespace orvane
