#include "support/program/ProgramHarness.h"

#include "platform/core/SecretStore.h"
#include "platform/ui/Desktop.h"
#include "program/ProgramWiring.h"

#include <QCoreApplication>

ProgramHarness::ProgramHarness(bool wired)
    : ProgramHarness(wired, nullptr)
{
}

ProgramHarness::ProgramHarness(bool wired, std::unique_ptr<Desktop> desktop)
    : m_program(std::make_unique<Program>(std::move(desktop)))
{
    // A test's program never reaches the desktop's keyring; a test that
    // wants another keyring sets it.
    m_program->secretStore().setBackend(SecretStore::makeMemoryBackend());
    if (wired)
        ProgramWiring::wire(*m_program);
}

ProgramHarness::~ProgramHarness()
{
    // Screens the test handed to the event loop to delete go while the
    // services they were built with are still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_program.reset();
    // Objects the services handed to the event loop to delete go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
