// The plug-in registry's lists and the operations on them that the engine's
// files share. Records live in memory-manager blocks at fixed addresses until
// they are freed; the lists are changed by the host's main thread and read by
// any thread under one lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/plugin_api.h"

namespace sv::engine {

struct RecordDeleter {
    void operator()(pluginRec* record) const;
};
using PluginRecord = std::unique_ptr<pluginRec, RecordDeleter>;

// A zero-filled record in a block with the given memory tag.
PluginRecord newPluginRecord(const char* tag);

// Appends a plug-in: calls comPluginInfo (and inPluginInfo) under the fault
// guard; false (with a debug line) when an entry point is missing or faults.
bool registerPlugin(pluginRec& record);
void addDecoder(PluginRecord record);

// The built-in plug-ins, in their registration order.
void registerBuiltins();

// Joined extension lists of every decoder ("decode" plays them all).
std::string decoderExtensions();

// Empties every list (after the instances were stopped).
void clearRegistry();

// Instances: the record is a copy of its plug-in's with the instance fields set.
void addInstance(PluginRecord record);
PluginRecord takeInstance(uint32_t instanceId);
std::vector<PluginRecord> takeAllInstances();

// The supported-extension list (lower case, leading dots).
std::vector<std::string> supportedExtensions();

}  // namespace sv::engine
