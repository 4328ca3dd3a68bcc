#include "support/program/ProgramHarness.h"

#include "program/ProgramWiring.h"

#include <QCoreApplication>

ProgramHarness::ProgramHarness(bool wired)
    : m_program(std::make_unique<Program>())
{
    if (wired)
        ProgramWiring::wire(*m_program);
}

ProgramHarness::~ProgramHarness()
{
    m_program.reset();
    // Objects the services handed to the event loop to delete go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
