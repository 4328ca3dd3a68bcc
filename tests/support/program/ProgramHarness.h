#pragma once

#include "program/Program.h"

#include <memory>

// A fresh program for one test: its own long-lived services, built in the
// program's order and destroyed in reverse when the harness goes, so no
// test sees what another left in them. With `wired`, the screen table and
// the program's event connections are filled as at start-up.
class ProgramHarness {
public:
    explicit ProgramHarness(bool wired = false);
    ~ProgramHarness();

    Program& program() { return *m_program; }

private:
    std::unique_ptr<Program> m_program;
};
