#pragma once

#include "kit/HomeCardFrame.h"
#include "records/LanguageListModel.h"

#include <QList>
#include <optional>

class DocTranslateTopView;
class PictrueTranslateResView;
class QLabel;

// The picture translation panel of the home window: a 300 x 380 card with
// the language bar (built-in tables, "自动检测" to "中文" once loaded, kept
// in memory only), the image area with its three buttons, and the hint on
// accepted files. The home flow attaches the image area's clicks.
class PictureTranslateView : public HomeCardFrame {
    Q_OBJECT
public:
    explicit PictureTranslateView(QWidget* parent = nullptr);

    QList<LanguageListModel> leftLanguages;
    QList<LanguageListModel> rightLanguages;
    std::optional<LanguageListModel> leftModel;
    std::optional<LanguageListModel> rightModel;

    DocTranslateTopView* topView() const { return m_topView; }
    PictrueTranslateResView* resView() const { return m_resView; }
    QLabel* tipLab() const { return m_tipLab; }

    // The picture language table: kind 1 the 21 source rows ("自动检测"
    // third), kind 2 the 20 target rows.
    static QList<LanguageListModel> makeLanguageList(int kind);

    void loadLanguages();
    void loadSourceLanguages();
    void loadTargetLanguages();
    void toSelct(int index);
    void toSelct1(int index);
    void didTap1(); // close

private:
    DocTranslateTopView* m_topView;
    PictrueTranslateResView* m_resView;
    QLabel* m_tipLab;
};
