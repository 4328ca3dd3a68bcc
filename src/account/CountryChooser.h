#pragma once

#include "text/CountryCodeTable.h"

#include <optional>

class LoginButtonView;

// The country choosers of the phone forms: the dial-code table's titles in
// table order with China (row 19) selected, so item i is row i of the table.
namespace CountryChooser {
void setUp(LoginButtonView* chooser);
// The row of the selected item; none when nothing valid is selected, so a
// caller keeps its previous choice.
std::optional<CountryCode> selectedRow(const LoginButtonView* chooser);
}
