#pragma once

#include "settings/SwallowingView.h"

class ImageView;
class QLabel;
class QFont;
class QProgressBar;

// The playback bar of the record detail: the play/pause image ("paly" or
// "pasue"), the elapsed time, a progress bar from 0 to 1 and the total
// time; both times read "0:00" until playback first sets them. The time
// labels keep one width whatever they show, so the bar never moves.
class PalyView : public SwallowingView {
    Q_OBJECT
public:
    explicit PalyView(QWidget* parent = nullptr);

    ImageView* palyImg() const { return m_palyImg; }
    QProgressBar* progressView() const { return m_progressView; }
    QLabel* timeLab() const { return m_timeLab; }
    QLabel* timeAllLab() const { return m_timeAllLab; }

    // Width of the time labels: the longest time, "hh:mm:ss", in this font.
    static int widestTimeWidth(const QFont& font);

    // The bar's value, 0 to 1.
    void setProgress(double value);
    double progress() const;

private:
    ImageView* m_palyImg;
    QProgressBar* m_progressView;
    QLabel* m_timeLab;
    QLabel* m_timeAllLab;
};
