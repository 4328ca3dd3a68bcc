// The user defaults file as the program reads it at start-up: any bytes in
// ~/.config/corvel/defaults.json, then every record and list the program
// reads from it through its keys (the per-user keys follow the stored user).
#include "platform/core/Defaults.h"

#include "FuzzSupport.h"
#include "records/LanguageListModel.h"
#include "records/PersistKeys.h"
#include "records/SecretNodeList.h"
#include "records/SystemSysSwitchModel.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString& filePath()
{
    static QString path;
    return path;
}

// The settings under test, made once the folders and the application are
// set up.
Defaults& settings()
{
    static Defaults defaults;
    return defaults;
}

void setUp()
{
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    fuzz::ensureApp();
    filePath() = settings().filePath();
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    {
        QFile file(filePath());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Defaults& defaults = settings();
    defaults.reload();
    FUZZ_CHECK(!defaults.contains(PersistKeys::loginPwd));
    // A file that did not read was moved aside, byte for byte; the copy goes
    // so that the folder does not fill up.
    if (!defaults.keptAsidePath().isEmpty()) {
        QFile kept(defaults.keptAsidePath());
        FUZZ_CHECK(kept.open(QIODevice::ReadOnly));
        FUZZ_CHECK(kept.readAll() == QByteArray(reinterpret_cast<const char*>(data), qint64(size)));
        kept.close();
        QFile::remove(defaults.keptAsidePath());
    }

    (void)defaults.string(PersistKeys::loginToken);
    (void)defaults.string(PersistKeys::loginUser);
    (void)defaults.string(PersistKeys::toDayTime);
    (void)UserBaseModel::stored(defaults);
    (void)SystemSysSwitchModel::stored(defaults);
    (void)SystemSysSwitchModel::usesOperatorRecognizer(SystemSysSwitchModel::stored(defaults));
    for (const QString& key : { PersistKeys::LanguageKeys::leftTcSModel, PersistKeys::LanguageKeys::rightTcSModel,
             PersistKeys::LanguageKeys::leftTcHModel, PersistKeys::LanguageKeys::rightTcHModel,
             PersistKeys::LanguageKeys::ejLeftModel, PersistKeys::LanguageKeys::ejRightModel,
             PersistKeys::LanguageKeys::yysbyyModel, PersistKeys::LanguageKeys::leftModel,
             PersistKeys::LanguageKeys::rightModel, PersistKeys::LanguageKeys::leftWdModel,
             PersistKeys::LanguageKeys::rightWdModel, PersistKeys::LanguageKeys::leftTpModel,
             PersistKeys::LanguageKeys::rightTpModel })
        (void)LanguageListModel::stored(defaults, key);
    const QList<SecretListModel> nodes = SecretNodeList::stored(defaults);
    (void)SecretNodeList::firstOperatorNode(nodes);
    (void)SecretNodeList::operatorUsesAlternativeHosts(nodes);
    (void)PersistKeys::translateSettingKey(defaults).read();
    (void)PersistKeys::historyListKey(defaults).read();
    (void)PersistKeys::pictureHistoryKey(defaults).read();
    (void)PersistKeys::documentHistoryKey(defaults).read();
    return 0;
}
