#pragma once

#include "records/LanguageListModel.h"

#include <QList>
#include <QString>
#include <optional>

class Defaults;
class QComboBox;

// Fills a tool's language pop-up from its language list and selects the
// language the tool keeps under its key.
namespace LanguagePopUp {

// What is selected when the stored language is not in the list.
enum class Missing {
    selectNothing, // no item
    selectDefault, // the default title (no item when that is missing too)
    selectFirst, // the first item (no item when the list is empty)
};

// Replaces the items of `button` by the names of `languages` without
// emitting any signal, then selects the kept language (the default title
// when none is kept). Returns the selected position in `languages`, or -1
// when nothing is selected.
int fill(QComboBox* button, const QList<LanguageListModel>& languages, const std::optional<LanguageListModel>& kept,
    const QString& defaultTitle, Missing missing = Missing::selectNothing);
// The same with the language `defaults` keeps under `key` (none when `key`
// is empty).
int fill(Defaults& defaults, QComboBox* button, const QList<LanguageListModel>& languages, const QString& key,
    const QString& defaultTitle, Missing missing = Missing::selectNothing);

}
