#include "settings/PalyView.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr int progressSteps = 10000;
}

PalyView::PalyView(QWidget* parent)
    : SwallowingView(parent)
    , m_palyImg(new ImageView(QStringLiteral("paly"), this))
    , m_progressView(new QProgressBar(this))
    // In the form playback writes ("00:05"), so the text does not change
    // shape when it starts.
    , m_timeLab(Style::label(QStringLiteral("00:00"), systemFont16(), color333333(), this))
    , m_timeAllLab(Style::label(QStringLiteral("00:00"), systemFont16(), color333333(), this))
{
    m_progressView->setRange(0, progressSteps);
    m_progressView->setValue(0);
    m_progressView->setTextVisible(false);
    m_progressView->setStyleSheet(
        QStringLiteral("QProgressBar { background: #E8E8E8; border: none; border-radius: 5px; }"
                       "QProgressBar::chunk { background: rgb(15, 227, 189); border-radius: 5px; }"));
    // The times change while the bar shows: each label keeps the width of
    // the longest time it can show, so the bar between them stays put.
    const int timeWidth = widestTimeWidth(m_timeLab->font());
    m_timeLab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeAllLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Anchors::make(m_palyImg).left(this, 20).centerY(this).size(30, 30);
    Anchors::make(m_timeLab).left(m_palyImg, 10, Anchors::Right).centerY(this).width(timeWidth);
    Anchors::make(m_timeAllLab).right(this, -20).centerY(this).width(timeWidth);
    Anchors::make(m_progressView)
        .left(m_timeLab, 10, Anchors::Right)
        .right(m_timeAllLab, -10, Anchors::Left)
        .centerY(this)
        .height(10);
}

int PalyView::widestTimeWidth(const QFont& font)
{
    // "hh:mm:ss" in the font's widest digit.
    const QFontMetrics metrics(font);
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    return 6 * digit + 2 * metrics.horizontalAdvance(QLatin1Char(':')) + 2;
}

void PalyView::setProgress(double value)
{
    if (!std::isfinite(value))
        value = 0;
    m_progressView->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * progressSteps)));
}

double PalyView::progress() const
{
    return double(m_progressView->value()) / progressSteps;
}
