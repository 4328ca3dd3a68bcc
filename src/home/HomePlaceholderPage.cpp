/*
 * Builds the screen shown for an entry that has no screen of its own: a centred title on a flat
 * background. Callers go through make(), which tries the entry's factory first.
 */
#include "home/HomePlaceholderPage.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QPainter>

HomePlaceholderPage::HomePlaceholderPage(const QString& title, QWidget* parent)
    : ViewController(parent)
    , m_title(title)
{
    setObjectName(title);
    setPreferredContentSize(QSize(800, 550));
    auto* label = Style::label(title, 20, color333333(), this, Qt::AlignCenter);
    Anchors::make(label).center(this);
}

ViewController* HomePlaceholderPage::make(const ScreenTable::ScreenFactory& factory, const QString& title)
{
    // The factory is tested before the call because calling an empty std::function throws.
    if (factory)
        if (ViewController* vc = factory())
            return vc;
    return new HomePlaceholderPage(title);
}

void HomePlaceholderPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorF9F9F9());
}
