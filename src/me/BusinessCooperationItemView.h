#pragma once

#include "kit/ImageView.h"

#include <QLabel>
#include <QWidget>

// One contact row: an icon, a title, the contact value under it and a copy
// icon at the right end, on a white capsule. It takes no clicks of its own;
// the owner attaches a click recogniser to the copy icon or to the row.
class BusinessCooperationItemView : public QWidget {
    Q_OBJECT
public:
    explicit BusinessCooperationItemView(QWidget* parent = nullptr);

    ImageView* iconImg();
    ImageView* copyeImg();
    QLabel* tipLab();
    QLabel* tip1Lab();

    // Value shown before the owner writes the configured one.
    static QString defaultValue() { return QStringLiteral("corvel-service"); }
    // A row with its contact-kind icon, its title and the default value.
    static BusinessCooperationItemView* make(const QString& icon, const QString& title, QWidget* parent);

    void bgTap() { }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ImageView* m_iconImg = nullptr;
    ImageView* m_copyeImg = nullptr;
    QLabel* m_tipLab = nullptr;
    QLabel* m_tip1Lab = nullptr;
};
