#pragma once

#include "UpdaterServices.h"

#include <functional>

/*  The updater's memory across runs and processes: "updater-state-v1.json" in the maker's
    per-user folder, one single-line JSON object. Every process of the product reads and
    writes it; writers take one lock shared by the threads of this process and every process
    of the user, merge with what is on disk and replace the file in one step.
*/
namespace fernquartz::updater
{

/** <app data>/<stateFolderName>/updater-state-v1.json; empty when the folder is unknown. */
juce::File getUpdaterStateFile (const UpdaterServices& services, const UpdaterConfiguration& configuration);

/** The stored state, or the default for a missing, unreadable or invalid file. Never fails. */
UpdaterState loadUpdaterState (const UpdaterServices& services, const UpdaterConfiguration& configuration);

/** Merges the given values into the file under the lock and calls onWritten with the state
    written, still under the lock, only after the file was replaced. Nothing happens on disk
    when the folder cannot be made, the lock is not taken within a second or the write fails.
    A worker's job: it blocks.
*/
void saveUpdaterState (const UpdaterServices& services, const UpdaterConfiguration& configuration,
                       std::optional<int64_t> lastCheck, const std::optional<std::string>& skippedVersion,
                       const std::optional<std::string>& notifiedVersion,
                       const std::function<void (const UpdaterState&)>& onWritten);

} // namespace fernquartz::updater
