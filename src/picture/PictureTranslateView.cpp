/*
 * Builds the small translation card with a language bar, a picture area and a note on the limits,
 * and keeps the chosen language pair. The language lists are filled by a timer shortly after
 * construction, and until then leftModel and rightModel are empty, so code that reads them must
 * check first. After that each choice in a popup is turned into a model by its index in the
 * matching list.
 */
#include "picture/PictureTranslateView.h"

#include "document/DocTranslateTopView.h"
#include "kit/ClickRecognizer.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/LanguagePopUp.h"
#include "kit/Palette.h"
#include "kit/PopUpButton.h"
#include "kit/Style.h"
#include "picture/PictrueTranslateResView.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Anchors.h"

#include <QJsonObject>
#include <QLabel>
#include <QTimer>

namespace {
HomeCardLook cardLook()
{
    HomeCardLook look;
    look.panelSize = { 300, 380 };
    look.panelRadius = 15;
    look.pictureSize = { 300, 190 };
    look.headerTop = 10;
    look.titleWraps = false;
    look.arrowCursor = false;
    return look;
}
}

PictureTranslateView::PictureTranslateView(QWidget* parent)
    : HomeCardFrame(QStringLiteral("图片翻译"), QStringLiteral("tip_bg"), parent, cardLook())
    , m_topView(new DocTranslateTopView(bgView()))
    , m_resView(new PictrueTranslateResView(bgView()))
    , m_tipLab(Style::label(QStringLiteral("注：支持png、jpeg、jpg、bmp格式，图片大小限制5M以内，宽高不超过4000*4000"),
          10, Qt::black, bgView()))
{
    setObjectName(QStringLiteral("PictureTranslateView"));
    m_tipLab->setWordWrap(true);

    Anchors::make(m_topView).centerX(bgView()).top(tip1Lab(), 20, Anchors::Bottom).size(280, 40);
    Anchors::make(m_resView).left(bgView()).right(bgView()).top(m_topView, 0, Anchors::Bottom).height(240);
    Anchors::make(m_tipLab).left(bgView(), 20).right(bgView(), -20).top(m_resView, 10, Anchors::Bottom).height(30);

    // QComboBox emits activated only for a choice made by the user, not for a change made in code.
    // The loading methods therefore set the models themselves.
    connect(m_topView->sourceBtn(), &QComboBox::activated, this, &PictureTranslateView::toSelct);
    connect(m_topView->targetBtn(), &QComboBox::activated, this, &PictureTranslateView::toSelct1);
    closeOnBackdropClickThrough([this] { didTap1(); });
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });

    // With this as the context object, the timer does not fire into a card that was destroyed
    // within the quarter second.
    QTimer::singleShot(250, this, [this] { loadLanguages(); });
}

// Kind 1 gives the source list with all 21 rows; any other kind leaves out "auto", since a target
// has to be a definite language, and gives 20. Positions therefore differ between the lists: "日语"
// is at index 3 in the first and 2 in the second, so an index from one popup must not be used with
// the other list.
QList<LanguageListModel> PictureTranslateView::makeLanguageList(int kind)
{
    struct Row {
        const char* name;
        const char* letters;
        const char* code;
    };
    static const Row rows[] = { { "中文", "Z", "zh" }, { "英文", "Y", "en" }, { "自动检测", "Z", "auto" },
        { "日语", "R", "jp" }, { "韩语", "H", "kor" }, { "葡萄牙语", "P", "pt" }, { "法语", "F", "fra" },
        { "德语", "D", "de" }, { "意大利语", "Y", "it" }, { "西班牙", "X", "spa" }, { "俄语", "E", "ru" },
        { "荷兰语", "H", "nl" }, { "马来语", "M", "may" }, { "丹麦语", "D", "dan" }, { "瑞典语", "R", "swe" },
        { "印尼语", "Y", "id" }, { "波兰语", "B", "pl" }, { "罗马尼亚语", "L", "rom" }, { "土耳其语", "T", "tr" },
        { "希腊语", "X", "el" }, { "匈牙利语", "X", "hu" } };
    QList<LanguageListModel> list;
    for (const Row& row : rows) {
        if (kind != 1 && QLatin1String(row.code) == QLatin1String("auto"))
            continue;
        // The same code serves as original and translation key. The row is put into JSON because
        // the model is built from that form, so these key names have to match what initFromJSON
        // reads.
        const QJsonObject json { { "name", QString::fromUtf8(row.name) },
            { "firstLetters", QString::fromUtf8(row.letters) }, { "originalKey", QString::fromUtf8(row.code) },
            { "translationKey", QString::fromUtf8(row.code) } };
        list.append(LanguageListModel::initFromJSON(Json(json)));
    }
    return list;
}

void PictureTranslateView::loadLanguages()
{
    // Each list has to be assigned before its load method runs, as that method fills the popup
    // from it.
    leftLanguages = makeLanguageList(1);
    loadSourceLanguages();
    rightLanguages = makeLanguageList(2);
    loadTargetLanguages();
}

// Nothing is remembered: each opening selects the defaults.
void PictureTranslateView::loadSourceLanguages()
{
    const int index
        = LanguagePopUp::fill(m_topView->sourceBtn(), leftLanguages, std::nullopt, QStringLiteral("自动检测"));
    // A negative index means nothing was selected, and the model keeps its earlier value.
    if (leftLanguages.size() > 1 && index >= 0)
        leftModel = leftLanguages.at(index);
}

void PictureTranslateView::loadTargetLanguages()
{
    const int index = LanguagePopUp::fill(m_topView->targetBtn(), rightLanguages, std::nullopt, QStringLiteral("中文"));
    if (index >= 0)
        rightModel = rightLanguages.at(index);
}

void PictureTranslateView::toSelct(int)
{
    // The index is read from the popup and the signal's argument is ignored. The range check
    // covers an empty popup, where it is -1, and a list shorter than the popup.
    const int index = m_topView->sourceBtn()->currentIndex();
    Log::line(QString::number(index));
    if (index >= 0 && index < leftLanguages.size())
        leftModel = leftLanguages.at(index);
}

void PictureTranslateView::toSelct1(int)
{
    const int index = m_topView->targetBtn()->currentIndex();
    if (index >= 0 && index < rightLanguages.size())
        rightModel = rightLanguages.at(index);
}

void PictureTranslateView::didTap1()
{
    removeFromSuperview();
}
