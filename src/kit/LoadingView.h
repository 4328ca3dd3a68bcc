#pragma once

#include "kit/OverlayView.h"

#include <QLabel>

class ProgressIndicatorLayer;

// The blocking busy overlay: a translucent dark layer over its host with a
// small white card in the middle holding a spinner and one line of text.
// Users attach it over a window or panel, set tipLab's text, start the
// spinner (progressLab), and stop it and remove the overlay when the work
// ends; the same overlay can be attached again. Clicks on it never reach
// the views beneath.
class LoadingView : public OverlayView {
    Q_OBJECT
public:
    explicit LoadingView(QWidget* parent = nullptr);

    QLabel* tipLab();
    ProgressIndicatorLayer* progressLab();
    QWidget* sharedView();
    QWidget* bgView();

    // Attaches the overlay over the host with the text and a turning spinner.
    void showOver(QWidget* host, const QString& text);
    // Stops the spinner and takes the overlay out of its host.
    void dismiss();

    // The work it waits for cannot be cancelled: Esc closes nothing.
    EscapeRole escapeRole() const override { return EscapeRole::stays; }

private:
    QLabel* m_tipLab = nullptr;
    ProgressIndicatorLayer* m_progressLab = nullptr;
    QWidget* m_sharedView = nullptr;
    QWidget* m_bgView = nullptr;
};
