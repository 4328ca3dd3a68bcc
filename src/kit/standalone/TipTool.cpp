#include "kit/standalone/TipTool.h"

#include "kit/CustomTipView.h"

#include <QWidget>

namespace {
const char* const kTipName = "px_tip_tool";
}

TipTool& TipTool::of(QWidget& view)
{
    QWidget* window = view.window();
    auto* tool = window->findChild<TipTool*>(QLatin1String(kTipName), Qt::FindDirectChildrenOnly);
    return tool ? *tool : *new TipTool(window);
}

TipTool::TipTool(QWidget* window)
    : QObject(window)
{
    setObjectName(QLatin1String(kTipName));
    m_removal.setSingleShot(true);
    connect(&m_removal, &QTimer::timeout, this, [this] {
        if (m_tipView)
            m_tipView->removeFromSuperview();
    });
}

TipTool::~TipTool()
{
    // A tip taken off its view is kept here until the window goes.
    delete m_tipView.data();
}

CustomTipView* TipTool::tipView()
{
    if (!m_tipView)
        m_tipView = new CustomTipView();
    return m_tipView;
}

void TipTool::showTip(QWidget* view, const QString& text)
{
    if (!view)
        return;
    CustomTipView* tip = tipView();
    tip->attachTo(view);
    tip->tipLab()->setText(text);
    // A fresh tip cancels the earlier removal and gets its own full time.
    m_removal.start(kShowMs);
}
