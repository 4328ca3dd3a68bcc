#pragma once

#include "kit/LanguagePopUp.h"
#include "records/LanguageListModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class Defaults;
class QComboBox;

// A tool's two language pop-ups, source and target: fills each from its
// language list, selects the language the tool keeps under the side's key
// (the side's default when none is kept), and keeps the user's choice under
// that key in the settings handed in. Works on the pop-ups as they are; each
// side has its own key, default and rule for a kept language the list no
// longer offers.
class LanguagePair {
public:
    enum Side { source = 0, target = 1 };

    struct Rules {
        Rules(QString key = {}, QString defaultTitle = {},
            LanguagePopUp::Missing missing = LanguagePopUp::Missing::selectNothing, QStringList fallbackTitles = {})
            : key(std::move(key))
            , defaultTitle(std::move(defaultTitle))
            , missing(missing)
            , fallbackTitles(std::move(fallbackTitles))
        {
        }
        // Where the choice is kept (empty: nowhere; the default is selected).
        QString key;
        QString defaultTitle;
        // What is selected when the kept language (or the default) is not in
        // the list.
        LanguagePopUp::Missing missing = LanguagePopUp::Missing::selectNothing;
        // Tried in order instead, then the first language, when the list
        // lacks the kept language; the language found is kept, so the pop-up
        // shows the language the next use takes. Empty: `missing` decides.
        QStringList fallbackTitles;
    };

    LanguagePair(Defaults& defaults, QComboBox* sourcePopUp, QComboBox* targetPopUp);

    void setRules(Side side, const Rules& rules);
    const Rules& rules(Side side) const { return m_sides[side].rules; }
    QComboBox* popUp(Side side) const { return m_sides[side].popUp; }

    // Replaces the side's items by the list's names without emitting any
    // signal and selects as the rules say. Returns the selected position in
    // `languages`, or -1 when nothing is selected.
    int fill(Side side, const QList<LanguageListModel>& languages);
    // The user chose in the side's pop-up: the chosen language is kept under
    // the side's key. Returns its position in `languages`, or -1 (nothing
    // kept) when the pop-up's choice is not one of them.
    int choose(Side side, const QList<LanguageListModel>& languages);

private:
    struct SideState {
        QPointer<QComboBox> popUp;
        Rules rules;
    };
    Defaults& m_defaults;
    SideState m_sides[2];
};
