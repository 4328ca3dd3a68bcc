#pragma once

#include <QString>

// The toolkit's own texts (file dialogs, standard buttons, the context
// menus of text fields) in the interface's language, Simplified Chinese,
// whatever the desktop's language: Qt's translation of its base module,
// from Qt's translations folder.
class ToolkitTranslations {
public:
    static QString catalogue() { return QStringLiteral("qtbase_zh_CN"); }

    // Installs the translation once; false when it cannot be loaded (the
    // toolkit then keeps its English texts).
    static bool install();
    // Takes it out again (tests).
    static void uninstall();
};
