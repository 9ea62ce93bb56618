#include "ForgeGenerationThread.h"

#include "ForgeSnapshotRender.h"
#include "Wavetables/WavetableMutation.h"

ForgeGenerationThread::ForgeGenerationThread()
    : juce::Thread ("ORVANE Forge Generator")
{
}

ForgeGenerationThread::~ForgeGenerationThread()
{
    stop();
}

void ForgeGenerationThread::stop()
{
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

bool ForgeGenerationThread::renderJob (ForgeGenerationJob& job, const std::function<bool()>& shouldAbandon)
{
    if (job.mutation.has_value())
    {
        job.table = renderForgeSnapshotMutation (job.snapshot, *job.mutation, job.target, defaultForgeQuality, shouldAbandon);
        return ! (shouldAbandon && shouldAbandon());
    }

    job.frames = renderForgeSnapshotFrames (job.snapshot, forgeTableFrames, defaultForgeQuality, shouldAbandon);
    return job.frames.getNumSamples() > 0;
}

bool ForgeGenerationThread::runOneJob()
{
    if (auto job = exchange->takeGenerationJob())
    {
        const auto generation = job->generation;
        const auto isSuperseded = [this, generation] { return threadShouldExit() || generation != exchange->getGeneration(); };

        if (! isSuperseded() && renderJob (*job, isSuperseded) && ! isSuperseded())
            exchange->pushGenerationResult (std::move (*job));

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
