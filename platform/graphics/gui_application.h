#pragma once
// Start-up of the GUI side of the toolkit, needed before fonts are read or text is painted.

#include <string>

// Creates the process's GUI application object when none exists yet. Without a display
// (neither DISPLAY nor WAYLAND_DISPLAY set) it starts on the offscreen platform. Safe to call
// from anywhere and any number of times; the object lives until the process ends.
void EnsureGuiApplication();

// What any toolkit application object is made with (this one, or the widget application of
// the user interface): the offscreen platform is chosen when there is no display, and the
// arguments, which the object keeps referring to, live as long as the process.
struct TToolkitArguments {
    int& argc;
    char** argv;
};
TToolkitArguments PrepareToolkitStart();

// For a program that never shows a window (a command-line tool), called before anything starts
// the toolkit: it then starts on the offscreen platform whatever display there is, so nothing
// it does waits for a person (boxes go to the error output with their default answer, dialogs
// are cancelled), and its output does not depend on the display it was started from.
void StartWithoutDisplay();

// The language of the toolkit's own texts (its standard dialogs and buttons) as a locale name
// such as "zh_CN": the toolkit's translations for it are installed now, or as soon as an
// application object exists. Empty, or a language whose translations are not installed, leaves
// the toolkit's English. True when a translation is in force afterwards (or, before the
// application object exists, when its file was found).
bool SetToolkitLanguage(const std::string& locale);
// The locale of a Windows code page's language ("zh_CN" for 936); empty for the Western ones.
std::string LocaleOfCodePage(int codePage);
// Installs the translations asked for before the application object existed; the code that
// creates the object calls it right after.
void InstallToolkitTranslations();
