#include "kit/LanguagePair.h"

#include "platform/core/Defaults.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

const QString kSourceKey = QStringLiteral("languagePairTestSource");
const QString kTargetKey = QStringLiteral("languagePairTestTarget");

LanguageListModel language(const QString& name)
{
    LanguageListModel model;
    model.name = name;
    model.originalKey = name + QStringLiteral("-key");
    return model;
}

QList<LanguageListModel> languages(const QStringList& names)
{
    QList<LanguageListModel> list;
    for (const QString& name : names)
        list << language(name);
    return list;
}

const QList<LanguageListModel> kSources = languages({ "英语（美国）", "英语", "日语", "中文(简体)" });
const QList<LanguageListModel> kTargets = languages({ "简体中文", "中文", "英语", "日语" });

class LanguagePairTest : public ::testing::Test {
protected:
    void SetUp() override { clearDefaults(); }

    // The test's own settings file, emptied.
    void clearDefaults() { TestEnv::resetDefaults(defaults); }

    QString storedName(const QString& key)
    {
        const std::optional<LanguageListModel> stored = LanguageListModel::stored(defaults, key);
        return stored ? stored->name : QString();
    }

    LanguagePair pair(LanguagePopUp::Missing missing = LanguagePopUp::Missing::selectNothing,
        const QStringList& sourceFallbacks = {}, const QStringList& targetFallbacks = {})
    {
        LanguagePair p(defaults, &sourceBtn, &targetBtn);
        p.setRules(LanguagePair::source, { kSourceKey, QStringLiteral("英语（美国）"), missing, sourceFallbacks });
        p.setRules(LanguagePair::target, { kTargetKey, QStringLiteral("简体中文"), missing, targetFallbacks });
        return p;
    }

    Defaults defaults;
    QComboBox sourceBtn;
    QComboBox targetBtn;
};

}

// Each side fills its own pop-up from its list and selects the language
// kept under its own key, or its default; the other side is left alone and
// no choice signal is sent.
TEST_F(LanguagePairTest, FillsEachSideAndRestoresItsKeptLanguage)
{
    LanguageListModel::store(defaults, kSourceKey, language("日语"));
    LanguagePair popUps = pair();
    int sourceSignals = 0;
    QObject::connect(&sourceBtn, &QComboBox::activated, [&] { ++sourceSignals; });
    QObject::connect(&sourceBtn, &QComboBox::currentIndexChanged, [&] { ++sourceSignals; });

    EXPECT_EQ(popUps.fill(LanguagePair::source, kSources), 2);
    EXPECT_EQ(sourceBtn.currentText(), "日语");
    EXPECT_EQ(sourceBtn.count(), kSources.size());
    EXPECT_EQ(targetBtn.count(), 0) << "the target side was filled with the source list";
    EXPECT_EQ(sourceSignals, 0);

    // Nothing kept for the target: its default.
    EXPECT_EQ(popUps.fill(LanguagePair::target, kTargets), 0);
    EXPECT_EQ(targetBtn.currentText(), "简体中文");
    EXPECT_EQ(sourceBtn.currentText(), "日语");
    // A fill keeps nothing: only a choice does.
    EXPECT_FALSE(LanguageListModel::stored(defaults, kTargetKey).has_value());

    // A second fill (a new list) restores the same choice, not the old index.
    const QList<LanguageListModel> reordered = languages({ "日语", "英语（美国）" });
    EXPECT_EQ(popUps.fill(LanguagePair::source, reordered), 0);
    EXPECT_EQ(sourceBtn.currentText(), "日语");
}

// A kept language that the list no longer offers: each tool's rule.
TEST_F(LanguagePairTest, AKeptLanguageNoLongerOfferedFollowsTheSideRule)
{
    using M = LanguagePopUp::Missing;
    struct Case {
        const char* what;
        M missing;
        QStringList fallbacks;
        int expected;
        QString keptAfter; // what the side keeps after the fill
    };
    const Case cases[] = {
        { "no item, the kept language stays kept", M::selectNothing, {}, -1, "火星文" },
        { "the default", M::selectDefault, {}, 0, "火星文" },
        { "the first language", M::selectFirst, {}, 0, "火星文" },
        { "the first fallback the list has, kept from now on", M::selectNothing, { "粤语", "日语", "英语" }, 2,
            "日语" },
        { "no fallback in the list: the first language, kept", M::selectNothing, { "粤语" }, 0, "英语（美国）" },
    };
    for (const Case& c : cases) {
        clearDefaults();
        LanguageListModel::store(defaults, kSourceKey, language("火星文"));
        LanguagePair popUps = pair(c.missing, c.fallbacks);
        EXPECT_EQ(popUps.fill(LanguagePair::source, kSources), c.expected) << c.what;
        EXPECT_EQ(sourceBtn.currentIndex(), c.expected) << c.what;
        EXPECT_EQ(storedName(kSourceKey), c.keptAfter) << c.what;
    }
}

TEST_F(LanguagePairTest, AnEmptyListSelectsNothingAndKeepsTheEarlierChoice)
{
    LanguageListModel::store(defaults, kTargetKey, language("英语"));
    LanguagePair popUps = pair(LanguagePopUp::Missing::selectFirst, {}, { "中文" });
    targetBtn.addItem("旧的");
    EXPECT_EQ(popUps.fill(LanguagePair::target, {}), -1);
    EXPECT_EQ(targetBtn.count(), 0);
    EXPECT_EQ(storedName(kTargetKey), "英语");
}

// The user's choice is kept under the side's key; a pop-up showing no
// language of the list keeps nothing; a side without a key keeps nothing.
TEST_F(LanguagePairTest, AChoiceIsKeptUnderItsSideKey)
{
    LanguagePair popUps = pair();
    popUps.fill(LanguagePair::source, kSources);
    popUps.fill(LanguagePair::target, kTargets);

    targetBtn.setCurrentIndex(3);
    EXPECT_EQ(popUps.choose(LanguagePair::target, kTargets), 3);
    EXPECT_EQ(storedName(kTargetKey), "日语");
    EXPECT_FALSE(LanguageListModel::stored(defaults, kSourceKey).has_value());

    // The next filling restores it.
    targetBtn.clear();
    EXPECT_EQ(popUps.fill(LanguagePair::target, kTargets), 3);

    sourceBtn.setCurrentIndex(-1);
    EXPECT_EQ(popUps.choose(LanguagePair::source, kSources), -1);
    // The pop-up shows more than the list holds (a list that shrank).
    sourceBtn.setCurrentIndex(3);
    EXPECT_EQ(popUps.choose(LanguagePair::source, kSources.mid(0, 2)), -1);
    EXPECT_FALSE(LanguageListModel::stored(defaults, kSourceKey).has_value());

    LanguagePair unkept(defaults, &sourceBtn, &targetBtn);
    unkept.setRules(LanguagePair::source, { QString(), QStringLiteral("英语") });
    EXPECT_EQ(unkept.fill(LanguagePair::source, kSources), 1);
    sourceBtn.setCurrentIndex(2);
    EXPECT_EQ(unkept.choose(LanguagePair::source, kSources), 2);
    EXPECT_FALSE(LanguageListModel::stored(defaults, kSourceKey).has_value());
}
