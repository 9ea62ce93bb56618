#pragma once

#include "FX/FXModule.h"
#include "Parameters/FxModuleTypes.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>

namespace orvane::test
{

/** What every probe module of one test reports to. Tests install one with ProbeLog::Scope. */
struct ProbeLog
{
    static constexpr int maxProcessed = 256;

    std::thread::id messageThread = std::this_thread::get_id();
    std::atomic<int> created { 0 };
    std::atomic<int> destroyed { 0 };
    std::atomic<int> destroyedOffMessageThread { 0 };

    // The lanes of the modules processed, in call order; written only by single-threaded tests.
    bool recordProcessing = true;
    std::array<int, maxProcessed> processedLanes {};
    int numProcessed = 0;

    inline static ProbeLog* current = nullptr;

    struct Scope
    {
        explicit Scope (ProbeLog& log) { current = &log; }
        ~Scope() { current = nullptr; }
    };
};

/** A module that records the calls it receives and, when processing, adds 1 to every sample. */
class ProbeModule final : public FXModule
{
public:
    ProbeModule() { ++log().created; }

    ~ProbeModule() override
    {
        ++log().destroyed;

        if (std::this_thread::get_id() != log().messageThread)
            ++log().destroyedOffMessageThread;
    }

    void prepare (const juce::dsp::ProcessSpec& spec) override
    {
        ++numPrepares;
        preparedSpec = spec;
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
    {
        ++numProcessCalls;
        context.getOutputBlock().add (1.0f);

        auto& l = log();
        if (l.recordProcessing && l.numProcessed < ProbeLog::maxProcessed)
            l.processedLanes[(size_t) l.numProcessed++] = lane;
    }

    void updateParameters (const ParameterSnapshot& snapshot) noexcept override
    {
        ++numParameterUpdates;
        lane = readChainPosition (snapshot);
        lastDrive = snapshot.fxSlots.distDrive[(size_t) lane];
    }

    void updateModulatedParameters (const ModulatedFxBlock& offsets) noexcept override
    {
        ++numModulationUpdates;
        lastOffset = offsets.get (FxModTarget::distDrive, lane);
    }

    /** The engine's module maker for tests: a probe for every type name of the type table. */
    static std::unique_ptr<FXModule> make (const juce::String& typeName)
    {
        if (getFxModuleTypeIndex (typeName) < 0)
            return nullptr;

        return std::make_unique<ProbeModule>();
    }

    int numPrepares = 0;
    juce::dsp::ProcessSpec preparedSpec {};
    int numProcessCalls = 0;
    int numParameterUpdates = 0;
    int numModulationUpdates = 0;
    int lane = 0;
    float lastDrive = 0.0f;
    float lastOffset = 0.0f;

private:
    static ProbeLog& log() noexcept
    {
        jassert (ProbeLog::current != nullptr);
        return *ProbeLog::current;
    }
};

} // namespace orvane::test
