#pragma once

#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/TipCardView.h"

#include <QLabel>

class QFontMetrics;

// The success card: a dimmed area with a white 300 x 200 box holding the
// "success" picture, a green message and a green "确定" button that closes
// the card. The dimmed area does not close it.
class CustomSuccessTipView : public TipCardView {
    Q_OBJECT
public:
    explicit CustomSuccessTipView(QWidget* parent = nullptr);

    QLabel* tipLab();
    // Label for a saved file's path, under the message; hidden until
    // showPath() gives it a text.
    QLabel* tip1Lab();
    ImageView* bgImg();
    CustomButton* sureBtn();

    // Shows a saved file's path under the message, whole: broken into
    // lines after its slashes; a path longer than kPathLines lines loses the
    // middle of its folder part, never the file name (the tooltip holds it
    // all).
    void showPath(const QString& text);
    // The message, wrapped to the box's width; the box grows to hold it.
    void setMessage(const QString& text);
    static constexpr int kMessageWidth = 260;
    static QString fitPath(const QString& text, const QFontMetrics& metrics, int width, int maxLines);
    static constexpr int kPathWidth = 280;
    static constexpr int kPathLines = 4;
    void didTap1(); // closes the card

    static QColor green();

protected:
    QWidget* keyButton() override { return sureBtn(); }

private:
    void fitBox();

    QLabel* m_tipLab = nullptr;
    QLabel* m_tip1Lab = nullptr;
    ImageView* m_bgImg = nullptr;
    CustomButton* m_sureBtn = nullptr;
};
