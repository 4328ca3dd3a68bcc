#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class Desktop;
class ScreenTable;
class ViewController;
struct AccountServices;

// Content swaps of the main window between the sign-in screens and on to
// the home screen: the style mask changes at once, the new controller
// (and, when given, the window background) comes after the delay on the
// main queue. The delayed step belongs to the application, not to the
// screen that asked for it.
namespace LoginFlow {
inline constexpr int kTitledOnly = 1;
inline constexpr int kFullMask = 15;
inline constexpr int kOpenDelayMs = 250;
inline constexpr int kReturnDelayMs = 10;

// The sign-in channel word sent as "osRegister" by every sign-in and
// registration request.
inline QString osRegisterValue()
{
    return QStringLiteral("mac-official");
}

void switchContent(
    int styleMask, int delayMs, std::function<ViewController*()> make, std::optional<QColor> background = std::nullopt);

// Style mask 15, then after 0.01 s a new sign-in screen.
void backToLogin(Desktop& desktop, AccountServices services);
// Style mask 15, then after 0.01 s the background and a new home screen.
void showHome(ScreenTable& screens, const QColor& background);
}
