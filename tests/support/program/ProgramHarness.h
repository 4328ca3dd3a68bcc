#pragma once

#include "platform/ui/Desktop.h"
#include "program/Program.h"

#include <memory>

// A fresh program for one test: its own long-lived services, built in the
// program's order and destroyed in reverse when the harness goes, so no
// test sees what another left in them. Its keyring is an in-memory one.
// With `wired`, the screen table and the program's event connections are
// filled as at start-up.
class ProgramHarness {
public:
    explicit ProgramHarness(bool wired = false);
    // The same with the screens' desktop given (a fake, say).
    ProgramHarness(bool wired, std::unique_ptr<Desktop> desktop);
    ~ProgramHarness();

    Program& program() { return *m_program; }

private:
    std::unique_ptr<Program> m_program;
};
