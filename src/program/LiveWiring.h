#pragma once

#include "live/LiveServices.h"
#include "live/PXTranslatePagerVC.h"

// The live tools' part of the program's wiring: the session's real parts,
// the microphone check and live share of the interpreting window.
class LiveToolVC;
class Program;

namespace LiveWiring {
void wire(Program& program);
// The services the live windows are built with.
LiveServices services(Program& program);
// The interpreting window's microphone check (a notice when the microphone
// may not be used) and live share (over the program's share socket).
PXTranslatePagerVC::Hooks pagerHooks(Program& program);
// While the tool window's session runs with the window closed, the tray
// icon says so and its menu can stop the session.
void watchUnseenSession(Program& program, LiveToolVC* tool);
}
