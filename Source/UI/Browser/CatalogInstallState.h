#pragma once

#include "Online/CatalogRecords.h"
#include "Presets/PresetInfo.h"
#include "UI/Browser/OnlineInstallState.h"

#include <map>
#include <vector>

/*  What the action row of a Community catalogue item says and offers: the state of an install
    still running or failed for the item, else what its metadata, the installed community
    presets, the installed purchased packs, the local library and the server's delivery block
    make of it. The resolution reads small files (install states, installed folders)
    synchronously; message thread.
*/
namespace orvane
{

/** Install and load states by install key (makeInstallPackageKey): an entry exists while an
    install of the item runs and after an install or load of it failed.
*/
using OnlineInstallStateMap = std::map<juce::String, OnlineInstallState>;

/** True when a library record's store product id or pack id equals the item's package identity
    (the delivery's package id, else the package block's), ignoring case; false without one.
*/
bool hasLocalPackIdentity (const online::DetailResponse& item, const std::vector<PresetInfo>& library);

/** The state the details pane shows for the item; the first rule that applies decides: a
    running or failed operation, unverifiable commerce, a newer package schema, an installed
    purchased pack, an installed community preset, a local pack identity, then delivery.
*/
OnlineInstallState resolveOnlineInstallState (const online::DetailResponse& item, const OnlineInstallStateMap& states,
                                              const std::vector<PresetInfo>& library);

} // namespace orvane
