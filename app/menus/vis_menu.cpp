/*
 * Builds the visualisation menu and its four submenus by name. The main menu is the fixed first
 * part followed by one of three trailing layouts, chosen from the visualiser mode and the skin's
 * visualisation type. The mode, half-rate and reverse items are then checked from the current
 * settings. The module submenus get one item per visualisation module, and the speed submenus get
 * three items checked against the current fade or falloff value. buildVisMenu returns false for
 * any other name and leaves the menu untouched.
 */
#include "app/menus/vis_menu.h"

#include "app/menus/menu_items.h"

namespace sv::app {

namespace {

const char* const kFirstPart =
    "VisStartVis###Start plug-in|\\_vis\n"
    "VisConfigVis###Configure|\\_cfg\n"
    "\n"
    "VisOsc###Oscilloscope|_scope\n"
    "VisSpec###Spectrum analyzer|_spec\n"
    "VisOff###Off|_off\n"
    "\n";

// Used in every case except mode 2 and a spectrum drawn without bitmap bars.
const char* const kFadeLayout =
    "VisFadeout###Fadeout|\\_scopefade\n"
    "\n"
    "VisHalfRate###Half-rate|_halfrate\n";
const char* const kOffLayout = "VisHalfRate###Half-rate|_halfrate\n";
const char* const kSpectrumLayout =
    "VisRevFreq###Reverse frequency|_rx\n"
    "VisRevAmp###Reverse amplitude|_ry\n"
    "VisSpecFalloff###Spectrum falloff|\\_specfall\n"
    "\n"
    "VisHalfRate###Half-rate|_halfrate\n";

// The three speeds of a submenu, checked by the value in use.
void buildSpeeds(TSMenu& menu, const QString& command, int current, const int (&values)[3]) {
    // Commands are the base name plus 1, 2 or 3. For "_scopefade" with scopeFade 16, the middle
    // item "_scopefade2" is checked; a value matching none of the three leaves all unchecked.
    const char* const captions[] = {"VisSlow###Slow", "VisNormal###Normal", "VisFast###Fast"};
    for (int i = 0; i < 3; ++i)
        appendItem(menu, localized(captions[i]), command + QString::number(i + 1)).checked =
            current == values[i];
}

void checkCommand(TSMenu& menu, const QString& command, bool on) {
    // Sets every item carrying the command, not just the first. A command missing from the chosen
    // layout, such as "_rx" in mode 0, is simply not found.
    for (int i = 0; i < menu.itemCount(); ++i)
        if (menu.list().Item(i)->command == command) menu.list().Item(i)->checked = on;
}

void buildMainVisMenu(TSMenu& menu, const MenuSources& sources) {
    const visSettings settings = sources.visualiser();
    menu.parseText(QString::fromUtf8(kFirstPart));
    const bool bitmapBars = sources.skinVisType() == "bitmap";
    // Mode 2 shows only half-rate, mode 1 with non-bitmap bars gets the spectrum items, and every
    // other case gets the fadeout layout.
    if (settings.mode == 2)
        menu.parseText(QString::fromUtf8(kOffLayout));
    else if (settings.mode == 1 && !bitmapBars)
        menu.parseText(QString::fromUtf8(kSpectrumLayout));
    else
        menu.parseText(QString::fromUtf8(kFadeLayout));
    checkCommand(menu, QStringLiteral("_scope"), settings.mode == 0);
    checkCommand(menu, QStringLiteral("_spec"), settings.mode == 1);
    checkCommand(menu, QStringLiteral("_off"), settings.mode == 2);
    checkCommand(menu, QStringLiteral("_halfrate"), settings.halfRate != 0);
    checkCommand(menu, QStringLiteral("_rx"), settings.reverseFreq != 0);
    checkCommand(menu, QStringLiteral("_ry"), settings.reverseAmp != 0);
}

// One item per module; the module's file name goes into the command field
// alone, never through menu text.
void buildModuleList(TSMenu& menu, const MenuSources& sources, const QString& command) {
    // The command is the prefix followed directly by the file name, and tagNumber carries
    // module.index for the owner.
    for (const VisModule& module : sources.visModules())
        appendItem(menu, QString::fromStdString(module.description),
                   command + QString::fromStdString(module.file))
            .tagNumber = module.index;
}

}  // namespace

bool buildVisMenu(const QString& name, TSMenu& menu, const MenuSources& sources) {
    if (name == QStringLiteral("vismenu")) {
        buildMainVisMenu(menu, sources);
    } else if (name == QStringLiteral("_vis")) {
        // Starts with an Off item whose command is the bare "_vis:" prefix with no file name,
        // followed by a separator.
        menu.parseText(QStringLiteral("VisOff###Off|_vis:\n\n"));
        buildModuleList(menu, sources, QStringLiteral("_vis:"));
    } else if (name == QStringLiteral("_cfg")) {
        buildModuleList(menu, sources, QStringLiteral("_cfg:"));
    } else if (name == QStringLiteral("_scopefade")) {
        // Fade values 8, 16 and 32 and falloff values 12, 18 and 24 map to Slow, Normal and Fast
        // in that order.
        buildSpeeds(menu, QStringLiteral("_scopefade"), sources.visualiser().scopeFade,
                    {8, 16, 32});
    } else if (name == QStringLiteral("_specfall")) {
        buildSpeeds(menu, QStringLiteral("_specfall"), sources.visualiser().specFall, {12, 18, 24});
    } else {
        return false;
    }
    return true;
}

}  // namespace sv::app
