#include "PresetIndex.h"

namespace orvane
{

PresetIndex::PresetIndex() = default;

PresetIndex::~PresetIndex()
{
    stopScan();
}

void PresetIndex::startFullScan()
{
    scanThread.startThread();
}

void PresetIndex::stopScan()
{
    scanThread.stopThread (stopTimeoutMs);
}

void PresetIndex::ScanThread::run()
{
    while (! threadShouldExit())
        wait (-1);
}

} // namespace orvane
