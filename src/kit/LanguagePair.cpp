/*
 * Joins each pop-up to its rules and to the settings that keep its language. fill lets
 * LanguagePopUp select first and steps in with the fallback titles only when that selected
 * nothing; choose stores what the user picked. Both return a position in the given list, or -1.
 */
#include "kit/LanguagePair.h"

#include "platform/core/Defaults.h"

#include <QComboBox>
#include <QSignalBlocker>

LanguagePair::LanguagePair(Defaults& defaults, QComboBox* sourcePopUp, QComboBox* targetPopUp)
    : m_defaults(defaults)
{
    m_sides[source].popUp = sourcePopUp;
    m_sides[target].popUp = targetPopUp;
}

void LanguagePair::setRules(Side side, const Rules& rules)
{
    m_sides[side].rules = rules;
}

int LanguagePair::fill(Side side, const QList<LanguageListModel>& languages)
{
    QComboBox* popUp = m_sides[side].popUp;
    if (!popUp)
        return -1;
    const Rules& rules = m_sides[side].rules;
    // A `missing` rule that finds a selection ends the search here, and nothing is stored in that
    // case.
    int index = LanguagePopUp::fill(m_defaults, popUp, languages, rules.key, rules.defaultTitle, rules.missing);
    if (index >= 0 || languages.isEmpty() || rules.fallbackTitles.isEmpty())
        return index;
    // The kept language is not offered (it came from another list): the
    // first fallback the list has, else its first language, is selected
    // and kept.
    index = 0;
    for (const QString& title : rules.fallbackTitles) {
        const int found = popUp->findText(title, Qt::MatchExactly);
        // The bound keeps languages[index] below valid. With fallbacks German, French and a list
        // of English, French, index becomes 1.
        if (found >= 0 && found < languages.size()) {
            index = found;
            break;
        }
    }
    {
        // Keeps this selection from looking like a choice made by the user.
        const QSignalBlocker block(popUp);
        popUp->setCurrentIndex(index);
    }
    if (!rules.key.isEmpty())
        LanguageListModel::store(m_defaults, rules.key, languages[index]);
    return index;
}

int LanguagePair::choose(Side side, const QList<LanguageListModel>& languages)
{
    QComboBox* popUp = m_sides[side].popUp;
    const int index = popUp ? popUp->currentIndex() : -1;
    if (index < 0 || index >= languages.size())
        return -1;
    if (!m_sides[side].rules.key.isEmpty())
        LanguageListModel::store(m_defaults, m_sides[side].rules.key, languages[index]);
    return index;
}
