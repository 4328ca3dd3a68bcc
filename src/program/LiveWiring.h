#pragma once

// The live tools' part of the program's wiring: the session's real parts,
// the microphone check and live share of the interpreting window.
class LiveToolVC;

namespace LiveWiring {
void wire();
// While the tool window's session runs with the window closed, the tray
// icon says so and its menu can stop the session.
void watchUnseenSession(LiveToolVC* tool);
}
