// The visualisation commands: the internal visualiser's settings ("_scope" …
// "_ry"), stored and sent whole after each change, and the modules of
// base/vis ("_vis:", "vis:", "_cfg:"). A module name ends up as a library
// the engine loads, and it may come from another program (through "vis:") or
// from the settings ("lastVisC"), so only a plain name of a file in base/vis
// is taken; anything else does nothing.
#include <charconv>

#include "app/commands/command_table.h"
#include "app/core/stored_settings.h"
#include "app/core/vis_modules.h"
#include "app/core/vis_settings.h"
#include "engine/engine.h"
#include "platform/path.h"

namespace sv::app {

namespace {

int32_t number(std::string_view text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

uint32_t instanceNamed(const char* name) {
    const pluginRec* instance = instanceInfoByName(name);
    return instance ? instance->instanceId : 0;
}

// Starts module `moduleNumber` of library `name` in the Winamp host, or stops
// the running one when the name is empty.
void startVisModule(CommandContext& context, std::string_view name, int32_t moduleNumber) {
    const std::string folder = visModuleFolder(context.baseDirectory);
    if (!name.empty() && !isVisModuleName(folder, name)) return;
    VisPluginState& vis = context.vis;
    if (!name.empty()) {
        // "Off" is not remembered: the double click starts the last module again.
        setConfigString("lastVisC", ("_vis:" + std::string(name)).c_str());
        storeInt("lastVisN", moduleNumber);
        context.windows.minimizeMainWindow();
        vis.minimizedForModule = true;
    } else if (vis.running && vis.minimizedForModule) {
        context.windows.restoreMainWindow();
        vis.minimizedForModule = false;
    }
    vis.running = !name.empty();

    const uint32_t host = context.session.host();
    const uint32_t winampVis = instanceNamed("winampvis");
    if (!winampVis) return;
    const int32_t hostWindow = static_cast<int32_t>(host);
    pluginMsgFrom(host, winampVis, VIS_CMD_Attach, &hostWindow, sizeof hostWindow);
    const visModuleSelect select = moduleSelection(folder, name, moduleNumber, hostWindow);
    pluginMsgFrom(host, winampVis, VIS_CMD_Select, &select, sizeof select);
}

void configureVisModule(CommandContext& context, std::string_view name, int32_t moduleNumber) {
    const std::string folder = visModuleFolder(context.baseDirectory);
    if (!isVisModuleName(folder, name)) return;
    const std::string path = sv::path::join(folder, name);
    visPluginConfig(path.c_str(), moduleNumber, nullptr);
}

// The settings a menu item changes; false for an item that is not one.
bool changeVisSettings(visSettings& settings, std::string_view command) {
    struct Setting {
        const char* command;
        int32_t visSettings::*field;
        int32_t value;  // -1: toggle
    };
    static constexpr Setting kSettings[] = {
        {"_scope", &visSettings::mode, 0},
        {"_spec", &visSettings::mode, 1},
        {"_off", &visSettings::mode, 2},
        {"_halfrate", &visSettings::halfRate, -1},
        {"_scopefade1", &visSettings::scopeFade, 8},
        {"_scopefade2", &visSettings::scopeFade, 16},
        {"_scopefade3", &visSettings::scopeFade, 32},
        {"_specfall1", &visSettings::specFall, 12},
        {"_specfall2", &visSettings::specFall, 18},
        {"_specfall3", &visSettings::specFall, 24},
        {"_rx", &visSettings::reverseFreq, -1},
        {"_ry", &visSettings::reverseAmp, -1},
    };
    for (const Setting& setting : kSettings) {
        if (command != setting.command) continue;
        int32_t& field = settings.*setting.field;
        field = setting.value >= 0 ? setting.value : (field ? 0 : 1);
        return true;
    }
    return false;
}

}  // namespace

void runVisCommand(CommandContext& context, std::string_view command, int32_t moduleNumber) {
    if (command.starts_with("_vis:")) {
        startVisModule(context, command.substr(5), moduleNumber);
        return;
    }
    if (command.starts_with("_cfg:")) {
        configureVisModule(context, command.substr(5), moduleNumber);
        return;
    }
    visSettings settings = loadVisSettings();
    if (changeVisSettings(settings, command)) applyVisSettings(settings);
}

void addVisCommands(CommandTable& table) {
    table.addWithArgument("vis:", [](CommandContext& context, std::string_view argument, int32_t) {
        const size_t comma = argument.rfind(',');
        const std::string_view name = argument.substr(0, comma);
        const int32_t module =
            comma == std::string_view::npos ? 0 : number(argument.substr(comma + 1));
        startVisModule(context, name, module);
        return std::string("ok");
    });
}

void Commands::toggleVisPlugin() {
    if (context_.vis.running) {
        runVisCommand("_vis:", 0);
        return;
    }
    char last[SV_CONFIG_STRING_SIZE];
    configString("lastVisC", last, "");
    const std::string_view command(last);
    if (command.starts_with("_vis:") && command.size() > 5)
        runVisCommand(command, configInt("lastVisN", 0));
}

void Commands::visPluginClosed() {
    VisPluginState& vis = context_.vis;
    if (vis.minimizedForModule) context_.windows.restoreMainWindow();
    vis = {};
}

}  // namespace sv::app
