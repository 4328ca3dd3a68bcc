#pragma once

// The live tools' part of the program's wiring: the session's real parts,
// the microphone check and live share of the interpreting window.
class LiveToolVC;
class Program;

namespace LiveWiring {
void wire(Program& program);
// While the tool window's session runs with the window closed, the tray
// icon says so and its menu can stop the session.
void watchUnseenSession(Program& program, LiveToolVC* tool);
}
