#include "screen/ScreenPopUpButton.h"

ScreenPopUpButton::ScreenPopUpButton(const QFont& font, QWidget* parent)
    : QComboBox(parent)
{
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QComboBox { background: transparent; color: black; border: none; padding-left: 8px; }"
                                 "QComboBox::drop-down { border: none; width: 0px; }"
                                 "QComboBox QAbstractItemView { background: white; color: black; }"));
}

bool ScreenPopUpButton::selectItemWithTitle(const QString& title)
{
    const int index = findText(title);
    setCurrentIndex(index);
    return index >= 0;
}

QString ScreenPopUpButton::titleOfSelectedItem() const
{
    return currentIndex() >= 0 ? currentText() : QString();
}
