#pragma once

#include "SamplePeakCache.h"
#include "Voice/GrainDisplayPublisher.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ORVANE::Sampling
{
struct SampleAsset;
}

/*  The grain field: an oscillator's sample as the granular engine sees it — its level envelope
    in 256 columns, the grain position with its scan window, size and direction, the onset
    anchors, the grains the voices play right now (position, progress, length, pan) and a
    one-line status ("12 GRAINS  25%", "FROZEN", "ANCHOR PENDING", "DORMANT", "READY").
    Dragging horizontally sets the grain position through the owner's callbacks.

    Full style sits in the sample bay; Compact, which draws less, in the oscillator's sample
    display. The voices' grains come in as a snapshot copied by the owner from the voices'
    lock-free publishers; nothing here takes a lock of the synthesiser.

    The columns of a sample longer than 10 s come from the bay's peak cache, which computes
    them with the peaks on its worker; shorter samples (or a view without a cache) are scanned
    in place. Message thread only.
*/
class GrainFieldView : public juce::Component
    , public juce::SettableTooltipClient
    , private juce::ChangeListener
{
public:
    enum class Style
    {
        Full = 0,
        Compact = 1
    };

    using Columns = SamplePeakCache::GrainColumns;
    static constexpr double inlineScanLimitSeconds = 10.0;

    GrainFieldView();
    ~GrainFieldView() override;

    std::function<void()> onPositionDragStarted;
    std::function<void (float)> onPositionChanged;
    std::function<void()> onPositionDragEnded;
    std::function<void()> onDoubleClicked;
    std::function<void()> onClickedWithoutSample;
    std::function<void()> onRightClicked;

    Style style = Style::Full;

    /** The cache whose worker computes the columns of long samples (the bay's); null scans in
        place. Set before the first setSample.
    */
    void setColumnSource (SamplePeakCache* cache);

    /** A new sample (or key) rebuilds the columns; the same pair does nothing. */
    void setSample (std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample, juce::int64 key);

    /** The grain parameters, each clamped to its range. */
    void setGrainState (float position, float spray, float sizeMs, float scanRate, float coherence, float anchor, int direction,
                        bool frozen, bool active);

    /** The voices' grains; entries that are not finite are skipped when drawn. */
    void setGrainSnapshot (const GrainDisplaySnapshot& snapshot, bool valid);

    /** The one-line engine status. */
    juce::String statusText() const;

    //==============================================================================
    struct GrainState
    {
        float position, spray, sizeMs, scanRate, coherence, anchor;
        int direction;
        bool frozen, active;
    };

    GrainState getGrainState() const noexcept
    {
        return { position, spray, sizeMs, scanRate, coherence, anchor, direction, frozen, grainActive };
    }

    const GrainDisplaySnapshot& getGrainSnapshot() const noexcept { return snapshot; }
    bool hasSnapshotData() const noexcept { return snapshotValid; }
    juce::int64 getSampleKey() const noexcept { return sampleKey; }
    float getPosition() const noexcept { return position; }
    bool isDragging() const noexcept { return dragging; }
    bool isGrainActive() const noexcept { return grainActive; }
    const Columns& getColumns() const noexcept { return columns; }

    /** True while the columns of a long sample are still being computed by the cache. */
    bool areColumnsPending() const noexcept { return columnsPending; }

    juce::Rectangle<float> getViewArea() const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool hasUsableSample() const noexcept;
    void positionFromX (int x);
    void paintGrains (juce::Graphics&, juce::Rectangle<float> v, float px);

    SamplePeakCache* columnSource = nullptr;
    std::shared_ptr<const ORVANE::Sampling::SampleAsset> sample;
    juce::int64 sampleKey = 0;
    Columns columns {};
    bool columnsPending = false;
    GrainDisplaySnapshot snapshot;
    bool snapshotValid = false;
    bool dragging = false;
    bool grainActive = false;
    bool frozen = false;
    float position = 0.5f, spray = 0.08f, sizeMs = 90.0f, scanRate = 0.0f, coherence = 0.72f, anchor = 0.0f;
    int direction = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainFieldView)
};
