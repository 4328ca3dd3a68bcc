/*
 * Wires the live session as the program does, then replaces just its engine factory, leaving the
 * other parts as wired.
 */
#include "support/program/ReadyEngineSession.h"

#include "program/LiveWiring.h"
#include "program/Program.h"

namespace ReadyEngineSession {

void wire(Program& program, LiveFakes::Log& log)
{
    LiveWiring::wire(program);
    LiveSession::Parts parts = program.liveSession().parts();
    // The factory keeps a reference, so log must outlive the engines made from it.
    parts.engines = [&log](LiveEngineKind kind) { return std::make_unique<LiveFakes::Engine>(kind, &log); };
    program.liveSession().setParts(parts);
}

LiveSessionConfig systemSound()
{
    LiveSessionConfig config;
    config.micRelay = false;
    config.historyTitle = QStringLiteral("同声传译(系统)(超精)");
    return config;
}

}
