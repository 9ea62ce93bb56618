#include "ForgeGenerationThread.h"

#include "ForgeSnapshotRender.h"
#include "Wavetables/WavetableMutation.h"

ForgeGenerationThread::ForgeGenerationThread()
    : juce::Thread ("ORVANE Forge Generator")
{
}

ForgeGenerationThread::~ForgeGenerationThread()
{
    stopThread (stopTimeoutMs);
}

juce::AudioBuffer<float> ForgeGenerationThread::renderFrames (const ForgePresetSnapshot& snapshot)
{
    constexpr int frameSize = WavetableSet::frameSize;
    juce::AudioBuffer<float> frames (1, framesPerTable * frameSize);
    auto* out = frames.getWritePointer (0);
    const float bend = juce::jlimit (0.0f, 1.0f, snapshot.xyPadX);

    for (int f = 0; f < framesPerTable; ++f)
    {
        const float z = juce::jmap ((float) f / (float) (framesPerTable - 1), snapshot.zStart, snapshot.zEnd);

        for (int i = 0; i < frameSize; ++i)
        {
            const float phase = (float) i / (float) frameSize;
            const float sine = std::sin (juce::MathConstants<float>::twoPi * phase);
            const float saw = 2.0f * phase - 1.0f;
            const float blend = (1.0f - z) * sine + z * saw;
            *out++ = std::tanh ((1.0f + 3.0f * bend) * blend) / std::tanh (1.0f + 3.0f * bend);
        }
    }

    return frames;
}

bool ForgeGenerationThread::runOneJob()
{
    if (auto job = exchange->takeGenerationJob())
    {
        if (job->generation == exchange->getGeneration())
        {
            if (job->mutation.has_value())
                job->table = renderForgeSnapshotMutation (job->snapshot, *job->mutation, job->target);
            else
                job->frames = renderFrames (job->snapshot);

            if (job->generation == exchange->getGeneration())
                exchange->pushGenerationResult (std::move (*job));
        }

        return true;
    }

    if (auto job = exchange->takeMutationJob())
    {
        using namespace ORVANE::Generators;
        const auto& request = job->request;
        const auto seed = request.seed != 0 ? request.seed : makeFreshSeed (0);
        job->result = renderMutatedWavetable (job->source, request.mode, request.amount, seed, mapSpectralModalSetting (request.smfDensity),
                                              mapSpectralModalSetting (request.smfDecay), mapSpectralModalSetting (request.smfGain));

        if (job->result != nullptr)
            exchange->pushMutationResult (std::move (*job));

        return true;
    }

    return false;
}

void ForgeGenerationThread::run()
{
    jassert (exchange != nullptr);

    while (! threadShouldExit())
        if (! runOneJob())
            wait (-1);
}
