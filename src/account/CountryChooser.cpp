/*
 * Fills a chooser from the dial-code table and turns its selected index back into a table row,
 * which needs titles and table in the same order.
 */
#include "account/CountryChooser.h"

#include "account/LoginButtonView.h"

#include <QComboBox>

namespace CountryChooser {

void setUp(LoginButtonView* chooser)
{
    QComboBox* box = chooser->selectBtn();
    box->addItems(countryCodeTitles());
    box->setCurrentIndex(countryCodeDefaultIndex);
}

std::optional<CountryCode> selectedRow(const LoginButtonView* chooser)
{
    const int index = chooser->selectBtn()->currentIndex();
    const QList<CountryCode> table = countryCodeTable();
    // The index is -1 when nothing is selected.
    if (index < 0 || index >= table.size())
        return std::nullopt;
    return table.at(index);
}

}
