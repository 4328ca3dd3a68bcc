// The yardstick of the start-up bench: the smallest Qt Widgets program
// with a window of the main window's size showing one line of text in the
// same CJK font, measured by the same probe as the program.
#include "platform/ui/StartupProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1000, 500);
    auto* label = new QLabel(QStringLiteral("珂沃翻译官"), &window);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(window.rect());
    window.show();
    StartupProbe::watch(&window, sinceMain);
    return app.exec();
}
