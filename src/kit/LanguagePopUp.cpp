/*
 * Refills a combo box and selects by exact name. The overload taking settings looks up the kept
 * language, then hands over to the first, which does the filling and selecting.
 */
#include "kit/LanguagePopUp.h"

#include "platform/core/Defaults.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace LanguagePopUp {

int fill(QComboBox* button, const QList<LanguageListModel>& languages, const std::optional<LanguageListModel>& kept,
    const QString& defaultTitle, Missing missing)
{
    {
        const QSignalBlocker block(button);
        button->clear();
        for (const LanguageListModel& language : languages)
            button->addItem(language.name);
        // With duplicate names the first one wins. A kept language that is not found leaves -1,
        // and `missing` then decides.
        int index = button->findText(kept ? kept->name : defaultTitle, Qt::MatchExactly);
        if (index < 0 && missing == Missing::selectDefault)
            index = button->findText(defaultTitle, Qt::MatchExactly);
        else if (index < 0 && missing == Missing::selectFirst && !languages.isEmpty())
            index = 0;
        // Needed even for -1, because a combo box selects its first item by itself when items are
        // added to an empty one.
        button->setCurrentIndex(index);
    }
    button->update();
    const int index = button->currentIndex();
    return index >= 0 && index < languages.size() ? index : -1;
}

int fill(Defaults& defaults, QComboBox* button, const QList<LanguageListModel>& languages, const QString& key,
    const QString& defaultTitle, Missing missing)
{
    const std::optional<LanguageListModel> kept
        = key.isEmpty() ? std::nullopt : LanguageListModel::stored(defaults, key);
    return fill(button, languages, kept, defaultTitle, missing);
}

}
