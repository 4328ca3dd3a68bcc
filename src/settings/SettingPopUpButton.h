#pragma once

#include <QComboBox>

// The pop-up button of the settings pages: a square bezel (white with a
// thin grey frame) showing the selected title centred in black 15-pixel
// text; clicking it opens the list of titles. No selection shows an empty
// bezel.
class SettingPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit SettingPopUpButton(QWidget* parent = nullptr);

    // Selects the first item with exactly this title; with none, nothing is
    // selected.
    void selectItemWithTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
};
