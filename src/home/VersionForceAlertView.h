#pragma once

#include "home/VersionAlertFrame.h"
#include "home/VersionModel.h"

#include <functional>
#include <optional>

// The update alert. The host lays it over its window content and assigns a
// model; "复制下载链接" copies the download link, confirms it, and half a
// second later either quits the program (forced update) or removes the
// alert. There is no way to dismiss it without copying.
class VersionForceAlertView : public VersionAlertFrame {
    Q_OBJECT
public:
    explicit VersionForceAlertView(QWidget* parent = nullptr);

    void setModel(const std::optional<VersionModel>& model);
    const std::optional<VersionModel>& model() const { return m_model; }

    // The copy action of the button, the close icon and (when armed) the
    // dimmed background.
    void didTap1();

    // It goes only through its copy action.
    EscapeRole escapeRole() const override { return EscapeRole::stays; }

    // What a forced update does after the copy (tests replace it); the
    // default stops a running live session and quits the program.
    static void setTerminator(std::function<void()> terminate);

private:
    void applyModel();

    std::optional<VersionModel> m_model;
    bool m_backgroundArmed = false;
};
