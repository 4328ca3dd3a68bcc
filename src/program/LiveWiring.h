#pragma once

// The live tools' part of the program's wiring: the session's real parts,
// the microphone check and live share of the interpreting window.
namespace LiveWiring {
void wire();
}
