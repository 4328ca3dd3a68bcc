#pragma once

#include "kit/OverlayView.h"

class ProgressIndicatorLayer;
class QLabel;

// The loading overlay of an upload: a dimmed area taking every click, with
// a text and a 40 x 40 spinner in its middle.
class UploadOverlay : public OverlayView {
    Q_OBJECT
public:
    explicit UploadOverlay(QWidget* parent = nullptr);

    QLabel* tipLab() const { return m_tipLab; }
    ProgressIndicatorLayer* progressLab() const { return m_progressLab; }

    // Shows the overlay over the host with the text and a running spinner.
    void showOver(QWidget* host, const QString& text);
    // Stops the spinner and takes the overlay away.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_box;
    QLabel* m_tipLab;
    ProgressIndicatorLayer* m_progressLab;
};
