#pragma once

#include "account/AccountServices.h"
#include "home/HomeServices.h"
#include "settings/SettingsServices.h"

#include <QPointer>
#include <QString>

class Program;
class QWidget;
class SettingsFileMove;
class SingleInstance;

// Fills the screen table with the screens of the later libraries (home,
// sign-in, update alert, tool windows, panels and pages) and connects the
// events several parts react to (HUD notices, hot keys). The program's
// entry and the end-to-end tests call it before starting the application;
// the screens get the program's desktop.
namespace ProgramWiring {
void wire(Program& program);
// What the home screen, the sign-in screens and the settings window are
// built with: the program's services.
HomeServices homeServices(Program& program);
AccountServices accountServices(Program& program);
SettingsServices settingsServices(Program& program);
// Ctrl+Q ends the program (as closing the main window does where the
// desktop has no tray); the shortcut lives on the main window unless
// another window is given.
void installQuitShortcut(Program& program, QWidget* window = nullptr);
// Every way to quit runs the program's one ordered shutdown (see
// ProgramShutdown), which closes the single-instance channel on its way;
// and a recording an earlier process left unfinished is dealt with.
void installShutdownHandling(Program& program, SingleInstance* instance = nullptr);
// Once the main window shows: tells the user when the settings file did not
// read and was kept aside.
void showStartNotices(Program& program);
// Once the main window shows, with a user signed in: the screen text
// recogniser loads in the background and the snip key's panels are made
// while they are hidden (as after every sign-in).
void prepareScreenTranslation(Program& program);
// Both at once, for a user signed in now.
void prepareSnip(Program& program);
// Told when the desktop's keyring has not answered a call for a while (a
// busy machine, a keyring waiting to be unlocked): the program waits on.
QString keyringSlowNotice();
// The notice for a settings file kept aside at `path`.
QString damagedSettingsNotice(const QString& path);
// The notice for a settings file that could not be written (errno `error`).
QString settingsNotSavedNotice(const QString& path, int error);
// Starts the one-time move of saved sessions and pictures out of the
// settings file of an earlier version, off the GUI thread, once the main
// window has drawn its first frame (at once when there is none); the move
// deletes itself when done, or at once when there is nothing to move. Only a
// failure is told, and a quit leaves it (SettingsFileMove::leaveForQuit).
// Call once the recording an earlier process left was dealt with.
QPointer<SettingsFileMove> startSettingsMove(Program& program);
}
