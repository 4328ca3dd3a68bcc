#pragma once

#include <QComboBox>

// A list pop-up drawn as plain centred text on whatever lies beneath (no
// frame, no arrow of its own); its owner lays a box and an arrow picture
// around it. A click opens the list; a choice is reported by activated().
class PopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit PopUpButton(int pixelSize, QWidget* parent = nullptr);

    // Replaces the items by the titles; nothing is selected afterwards.
    void setTitles(const QStringList& titles);
    // Selects the item with exactly this title, or nothing when none has it.
    void selectItemWithTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
};
