#pragma once

class Desktop;
class QUrl;
class QWidget;

// What the screens do when a web address could not be handed to a browser
// (none is installed, or none answers): the address goes to the clipboard
// and the desktop's notice over the window says so, so the user can open it
// by hand.
namespace WebLinkFailure {
void tell(Desktop& desktop, const QUrl& url, QWidget* over);
// The notice's text.
inline constexpr const char16_t* message = u"未能打开浏览器，链接已复制，请粘贴到浏览器中打开";
}
