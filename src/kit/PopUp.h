#pragma once

#include "kit/PopUpLook.h"

#include <QComboBox>

// A list pop-up without the toolkit's arrow (its owner lays an arrow
// picture over it where one shows), drawn in the look it is given. A click
// opens the list; a choice is reported by activated().
class PopUp : public QComboBox {
    Q_OBJECT
public:
    explicit PopUp(const PopUpLook& look, QWidget* parent = nullptr);

    const PopUpLook& look() const { return m_look; }
    void setLook(const PopUpLook& look);

    // Replaces the items by the titles; nothing is selected afterwards.
    void setTitles(const QStringList& titles);
    // Selects the first item with this title; false (and no selection) when
    // none has it.
    bool selectItemWithTitle(const QString& title, Qt::MatchFlags match = Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The selected title, empty when nothing is selected.
    QString titleOfSelectedItem() const;
    // Where the title is drawn.
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PopUpLook m_look;
};
