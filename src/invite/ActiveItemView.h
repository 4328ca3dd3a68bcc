#pragma once

#include "kit/PaintedLayerView.h"

class ImageView;
class QLabel;

// One activity card of the activities page: a background picture, an
// icon, a title with an optional description and a "去看看" button picture.
// The whole card is the button: its owner attaches the click.
class ActiveItemView : public PaintedLayerView {
    Q_OBJECT
public:
    explicit ActiveItemView(QWidget* parent = nullptr);

    ImageView* bgImg() const { return m_bgImg; }
    ImageView* iconImg() const { return m_iconImg; }
    ImageView* btnImg() const { return m_btnImg; }
    QLabel* titleLab() const { return m_titleLab; }
    QLabel* desLab() const { return m_desLab; }
    QLabel* btnLab() const { return m_btnLab; }

    // Pictures, title and description of one activity.
    void configure(const QString& background, const QString& icon, const QString& button, const QString& title,
        const QColor& titleColor, const QString& description, const QColor& descriptionColor);

private:
    ImageView* m_bgImg;
    ImageView* m_iconImg;
    ImageView* m_btnImg;
    QLabel* m_titleLab;
    QLabel* m_desLab;
    QLabel* m_btnLab;
};
