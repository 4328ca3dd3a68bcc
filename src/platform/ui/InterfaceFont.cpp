#include "platform/ui/InterfaceFont.h"

#include "platform/core/Log.h"
#include "platform/core/Queue.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <future>
#include <memory>

namespace InterfaceFont {

namespace {
    // The family found by the reading prepare() started; waited for before
    // it is used, and at exit when it never was.
    std::shared_future<QString>& prepared()
    {
        static std::shared_future<QString> family;
        return family;
    }

    QString matchChineseSans()
    {
        const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
            FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn")), FcPatternDestroy);
        if (!pattern)
            return {};
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
            FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
        if (!match || result != FcResultMatch)
            return {};
        // The best match may still be a Latin font when nothing covers Chinese.
        FcLangSet* languages = nullptr;
        if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &languages) != FcResultMatch
            || FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangDifferentLang)
            return {};
        FcChar8* family = nullptr;
        if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family)
            return {};
        return QString::fromUtf8(reinterpret_cast<const char*>(family));
    }
}

void prepare()
{
    if (!prepared().valid())
        prepared() = std::async(std::launch::async, [] {
            FcInit();
            return matchChineseSans();
        }).share();
}

QString chineseSansFamily()
{
    return prepared().valid() ? prepared().get() : matchChineseSans();
}

void warmFontDatabase()
{
    // The configuration is read once: the listing waits for prepare()'s
    // reading rather than starting a second one.
    Queue::global([] {
        if (prepared().valid())
            prepared().wait();
        QFontDatabase::families();
    });
}

void install()
{
    const QString family = chineseSansFamily();
    if (family.isEmpty()) {
        Log::line(QStringLiteral("font: no installed font covers Chinese; the desktop's font is used"));
        return;
    }
    QFont font = QApplication::font();
    font.setFamilies({ family });
    QApplication::setFont(font);
}

}
