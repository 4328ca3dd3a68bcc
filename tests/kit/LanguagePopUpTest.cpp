/*
 * Checks which language a pop-up selects when it is filled from a list, given a stored choice, a
 * default title and a rule for missing languages. Each test fills a plain QComboBox through
 * LanguagePopUp::fill and compares the returned index with the expected one, where -1 means no
 * selection. The stored choice lives in a settings object that is emptied before each test, so
 * tests do not affect one another.
 */
#include "kit/LanguagePopUp.h"

#include "platform/core/Defaults.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("languagePopUpTestModel");

// Derives the key from the name, so a language stored by a test carries the same two values as the
// list entry of that name.
LanguageListModel language(const QString& name)
{
    LanguageListModel model;
    model.name = name;
    model.originalKey = name + QStringLiteral("-key");
    return model;
}

// The order matters: the expected results below are positions in this list, from 0 to 3.
const QList<LanguageListModel> kLanguages = { language(QStringLiteral("自动检测")), language(QStringLiteral("英文")),
    language(QStringLiteral("中文")), language(QStringLiteral("日文")) };

class LanguagePopUpTest : public ::testing::Test {
protected:
    void SetUp() override { clearDefaults(); }

    // The test's own settings file, emptied.
    void clearDefaults() { TestEnv::resetDefaults(defaults); }

    Defaults defaults;
};

}

TEST_F(LanguagePopUpTest, SelectsTheStoredLanguageOrElseTheDefaultAsTheCallerAsks)
{
    using M = LanguagePopUp::Missing;
    struct Case {
        const char* what;
        std::optional<QString> stored;
        QString defaultTitle;
        M missing;
        int expected;
    };
    // A stored language is looked up first. The default title is used when nothing is stored, or
    // when the stored one is missing and the rule is selectDefault; selectFirst goes straight to
    // index 0 in that case, even though the default 中文 is at 2. The last case stores 中, which is
    // only part of 中文, and must not match.
    const Case cases[] = {
        { "stored wins over the default", QStringLiteral("日文"), QStringLiteral("中文"), M::selectNothing, 3 },
        { "nothing stored: the default", std::nullopt, QStringLiteral("中文"), M::selectNothing, 2 },
        { "stored unknown: nothing", QStringLiteral("火星文"), QStringLiteral("中文"), M::selectNothing, -1 },
        { "stored unknown: the default", QStringLiteral("火星文"), QStringLiteral("中文"), M::selectDefault, 2 },
        { "stored unknown: the first", QStringLiteral("火星文"), QStringLiteral("中文"), M::selectFirst, 0 },
        { "default unknown: nothing", std::nullopt, QStringLiteral("火星文"), M::selectDefault, -1 },
        { "default unknown: the first", std::nullopt, QStringLiteral("火星文"), M::selectFirst, 0 },
        { "titles match exactly", QStringLiteral("中"), QStringLiteral("文"), M::selectNothing, -1 },
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each case has to clear what the one before it
        // stored.
        clearDefaults();
        if (c.stored)
            LanguageListModel::store(defaults, kKey, language(*c.stored));
        QComboBox button;
        // An item left from earlier, which filling must replace: with it kept, the count would be
        // 5 and not 4.
        button.addItem(QStringLiteral("旧的"));
        EXPECT_EQ(LanguagePopUp::fill(defaults, &button, kLanguages, kKey, c.defaultTitle, c.missing), c.expected)
            << c.what;
        EXPECT_EQ(button.currentIndex(), c.expected) << c.what;
        ASSERT_EQ(button.count(), kLanguages.size()) << c.what;
        for (int i = 0; i < kLanguages.size(); ++i)
            EXPECT_EQ(button.itemText(i), kLanguages[i].name) << c.what;
    }
}

TEST_F(LanguagePopUpTest, AnEmptyKeyIgnoresWhatIsStored)
{
    LanguageListModel::store(defaults, kKey, language(QStringLiteral("日文")));
    QComboBox button;
    // The stored language would give 3; with no key to look under, the default at 1 is selected.
    EXPECT_EQ(LanguagePopUp::fill(defaults, &button, kLanguages, QString(), QStringLiteral("英文")), 1);
}

TEST_F(LanguagePopUpTest, EmptyListSelectsNothingWhateverTheFallback)
{
    // Even selectFirst has no first entry to take here, so each rule must end at -1 and the old
    // item must go.
    for (const auto missing : { LanguagePopUp::Missing::selectNothing, LanguagePopUp::Missing::selectDefault,
             LanguagePopUp::Missing::selectFirst }) {
        QComboBox button;
        button.addItem(QStringLiteral("旧的"));
        EXPECT_EQ(LanguagePopUp::fill(defaults, &button, {}, kKey, QStringLiteral("中文"), missing), -1);
        EXPECT_EQ(button.count(), 0);
        EXPECT_EQ(button.currentIndex(), -1);
    }
}

TEST_F(LanguagePopUpTest, FillingEmitsNoSignal)
{
    // Listeners of the pop-up react to the user's choice only: filling must
    // not look like one, nor store anything.
    QComboBox button;
    button.addItem(QStringLiteral("旧的"));
    int emitted = 0;
    // Connected after the old item is added, because that first item itself moves the index from
    // -1 to 0. Filling then moves it to 2 and changes the text, so both signals would be counted
    // if they got through.
    QObject::connect(&button, &QComboBox::currentIndexChanged, [&] { ++emitted; });
    QObject::connect(&button, &QComboBox::currentTextChanged, [&] { ++emitted; });
    LanguagePopUp::fill(defaults, &button, kLanguages, kKey, QStringLiteral("中文"));
    EXPECT_EQ(emitted, 0);
    EXPECT_FALSE(LanguageListModel::stored(defaults, kKey));
}
