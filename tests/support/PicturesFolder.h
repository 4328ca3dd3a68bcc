#pragma once

#include <functional>

class FakeDesktop;

// Where panels that pick a picture open.
namespace PicturesFolder {
// Opens a picture panel (`openPanel` clicks its button) with the user's
// Pictures folder there and again without it, and checks that the panel
// opens in that folder, or in the home folder where there is none: never in
// the folder the program was started from.
void expectPanelsOpenWherePicturesAreKept(FakeDesktop& desktop, const std::function<void()>& openPanel);
}
