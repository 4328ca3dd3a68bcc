#pragma once

#include "home/VersionAlertFrame.h"
#include "home/VersionModel.h"

#include <functional>
#include <optional>

class Desktop;

// The update alert. The host lays it over its window content and assigns a
// model; "复制下载链接" copies the download link, confirms it, and half a
// second later either quits the program (forced update) or removes the
// alert. There is no way to dismiss it without copying. The quit is the
// desktop's (the program's ordered shutdown).
class VersionForceAlertView : public VersionAlertFrame {
    Q_OBJECT
public:
    explicit VersionForceAlertView(Desktop& desktop, QWidget* parent = nullptr);

    void setModel(const std::optional<VersionModel>& model);
    const std::optional<VersionModel>& model() const { return m_model; }

    // The copy action of the button, the close icon and (when armed) the
    // dimmed background.
    void didTap1();

    // It goes only through its copy action.
    EscapeRole escapeRole() const override { return EscapeRole::stays; }

private:
    Desktop& m_desktop;
    void applyModel();

    std::optional<VersionModel> m_model;
    bool m_backgroundArmed = false;
};
