#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

class CustomButton;
class ImageView;
class OptionPopUpButton;

// The control bar of the interpreting window: input source and elapsed
// time, the source, target and engine-type pop-ups, the start button and
// the icons. Clicks become codes (the icon's tag or the start button's
// tagIndex) reported through didSelectItem; a click on the keep-on-top icon
// first flips isTop, reports it through didSelectItem1 and swaps the icon.
// Clicks on the bar's empty background are swallowed.
class TranslateOptionView : public QWidget {
    Q_OBJECT
public:
    // The codes of the bar's clicks (the integer is the value reported).
    enum class Code : int { header = 0, change = 2, start = 5, history = 7, setting = 8, top = 9, share = 10 };
    Q_ENUM(Code)

    explicit TranslateOptionView(QWidget* parent = nullptr);

    std::function<void(int)> didSelectItem;
    std::function<void(bool)> didSelectItem1;
    bool isTop = true;

    ImageView* headerImg() const { return m_headerImg; }
    QLabel* timeLab() const { return m_timeLab; }
    QLabel* equipmentLab() const { return m_equipmentLab; }
    OptionPopUpButton* sourceBtn() const { return m_sourceBtn; }
    ImageView* changeImg() const { return m_changeImg; }
    OptionPopUpButton* targetBtn() const { return m_targetBtn; }
    QWidget* bgView() const { return m_bgView; }
    QWidget* bgV1iew() const { return m_bgV1iew; }
    QWidget* bgV2iew() const { return m_bgV2iew; }
    QWidget* bgV3iew() const { return m_bgV3iew; }
    OptionPopUpButton* typeBtn() const { return m_typeBtn; }
    CustomButton* startBtn() const { return m_startBtn; }
    ImageView* historyImg() const { return m_historyImg; }
    ImageView* settingImg() const { return m_settingImg; }
    ImageView* topImg() const { return m_topImg; }
    ImageView* shareImg() const { return m_shareImg; }
    ImageView* typeImg() const { return m_typeImg; }
    ImageView* downImg() const { return m_downImg; }
    ImageView* down1Img() const { return m_down1Img; }
    ImageView* down2Img() const { return m_down2Img; }

    // The click handlers (the recognisers call them; tests may too).
    void didTap(QWidget* icon);
    void didTap1(CustomButton* button);
    static int tagOf(const QWidget* view);
    // The fixed width of the clock: its longest reading in the font, with a
    // small margin.
    static int clockWidth(const QFont& font);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ImageView* makeIcon(const QString& image, int tag, bool clickable, QWidget* parent = nullptr);
    QLabel* makeLabel(const QString& text);
    QWidget* makeBackground(QWidget* parent);
    OptionPopUpButton* makePopUp(QWidget* parent);

    ImageView* m_headerImg = nullptr;
    QLabel* m_timeLab = nullptr;
    QLabel* m_equipmentLab = nullptr;
    OptionPopUpButton* m_sourceBtn = nullptr;
    ImageView* m_changeImg = nullptr;
    OptionPopUpButton* m_targetBtn = nullptr;
    QWidget* m_bgView = nullptr;
    QWidget* m_bgV1iew = nullptr;
    QWidget* m_bgV2iew = nullptr;
    QWidget* m_bgV3iew = nullptr;
    OptionPopUpButton* m_typeBtn = nullptr;
    CustomButton* m_startBtn = nullptr;
    ImageView* m_historyImg = nullptr;
    ImageView* m_settingImg = nullptr;
    ImageView* m_topImg = nullptr;
    ImageView* m_shareImg = nullptr;
    ImageView* m_typeImg = nullptr;
    ImageView* m_downImg = nullptr;
    ImageView* m_down1Img = nullptr;
    ImageView* m_down2Img = nullptr;
};
