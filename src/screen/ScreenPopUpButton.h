#pragma once

#include <QComboBox>

// The pop-up of the screen translation pages: black text on a plain white
// square ground without the toolkit's arrow (an arrow image lies over its
// right end).
class ScreenPopUpButton : public QComboBox {
    Q_OBJECT
public:
    ScreenPopUpButton(const QFont& font, QWidget* parent = nullptr);

    // Selects the item with this title; false (and no selection) when none has it.
    bool selectItemWithTitle(const QString& title);
    QString titleOfSelectedItem() const;
};
