/*
 * Builds a window with numbered rows of text, 50 pixels apart, and shows it; ten rows end at y 500
 * of 600.
 */
#include "support/TextRowsWindow.h"

#include "support/TestEnv.h"

#include <QLabel>
#include <QWindow>

TextRowsWindow::TextRowsWindow(int rows)
{
    setBackgroundColor(Qt::white);
    auto* screen = new ViewController();
    screen->setPreferredContentSize(QSize(980, 600));
    for (int i = 0; i < rows; ++i)
        (new QLabel(QStringLiteral("第%1行：同声传译的一行文字 a line of the session").arg(i + 1), screen))
            ->setGeometry(20, 20 + 50 * i, 940, 30);
    setContentController(screen);
}

bool TextRowsWindow::showExposed(int timeoutMs)
{
    show();
    // The window handle is null until the native window is created.
    return TestEnv::waitFor([this] { return windowHandle() && windowHandle()->isExposed(); }, timeoutMs);
}
