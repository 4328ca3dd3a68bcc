#pragma once

#include "platform/ui/SystemDesktop.h"

// The program's desktop: the system's browser and file panels, the
// program's ordered shutdown for a quit and the HUD for notices.
class ProgramDesktop final : public SystemDesktop {
    Q_OBJECT
public:
    explicit ProgramDesktop(QObject* parent = nullptr);

    void quit() override;
    void showNotice(const QString& text, QWidget* over) override;
};
