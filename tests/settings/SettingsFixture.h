/*
 * Shared base for the settings tests: a signed-in user, a program of its own for each test, and
 * small helpers for colours, notifications and pictures. The suite's setup first points the
 * documents folder at a private place; SetUp then resets the options, sets the encryption values
 * and signs the user in. Tests reach the program's options, defaults and services through the
 * accessors, so they share state with the pages they build. TearDown undoes this while the program
 * still exists.
 */
#pragma once

#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "platform/core/AESCode.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/TranslateSettingModel.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "settings/SettingsServices.h"
#include "speech/audio/RecordingTool.h"
#include "support/Envelope.h"
#include "support/Input.h"
#include "support/TestEnv.h"
#include "support/TestSystemDesktop.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace SettingsTest {

using TestReply::envelope;

using TestInput::click;
using TestInput::clickAt;

inline QColor textColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Counts the two settings notifications.
struct Posts : QObject {
    int setting = 0;
    int mic = 0;
    // Counts from construction on. Create it before a page to include what the page posts while
    // loading, or after it to leave that out.
    explicit Posts(NotificationCenter& notices)
    {
        notices.observe(PXGlobalOptionManager::changTranslateSetting, this, [this](QObject*) { ++setting; });
        notices.observe(PXGlobalOptionManager::changTranslateSettingMic, this, [this](QObject*) { ++mic; });
    }
};

// Saves a picture of a widget under the test output folder.
inline void saveScreenshot(QWidget* widget, const QString& name)
{
    TestEnv::spin(100);
    const QImage image = widget->grab().toImage();
    // A fatal failure in this helper returns from the helper alone; the calling test goes on.
    ASSERT_FALSE(image.isNull());
    const QString path = QDir(TestEnv::outputDir()).filePath(name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}
}

// A signed-in user, fresh defaults, fresh options and an account server fake.
class SettingsFixture : public ProgramServerFixture {
protected:
    static void SetUpTestSuite()
    {
        // Recordings live in the documents folder: aim it into the test's
        // private configuration.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        documents = config + QStringLiteral("/../Documents");
        // The folder must exist before the next line, because canonicalPath() returns an empty
        // string for a missing path. It also resolves the "..": /t/config/../Documents becomes
        // /t/Documents.
        QDir().mkpath(documents);
        documents = QDir(documents).canonicalPath();
        // QStandardPaths reads this file on Linux to find the documents folder.
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    }

    void SetUp() override
    {
        // A fatal failure inside the base SetUp only leaves that function; the macro makes this
        // one stop as well.
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        globalOptions().reset();
        program().endpoints().aesKey = "0123456789abcdef0123456789abcdef";
        program().endpoints().aesIv = "fedcba9876543210";
        signInUser(QStringLiteral("u42"));
    }

    void TearDown() override
    {
        // The options are reset before the factory is emptied. The factory's lambda holds the
        // fixture, so it must be gone before the fixture is.
        globalOptions().reset();
        program().screens().settingContent = {};
        AccountServerFixture::TearDown();
        // Lets deferred deletions and late events run while the desktop and the program are still
        // alive.
        TestEnv::spin(50);
    }

    // Reads the stored record, not the live options, so tests can tell a saved value from one that
    // is merely set. Empty when nothing has been stored.
    std::optional<TranslateSettingModel> storedSettings()
    {
        return PersistKeys::translateSettingKey(defaults()).read();
    }

    QString encrypted(const QString& plain)
    {
        return AESCode::encrypt(plain, program().endpoints().aesKey, program().endpoints().aesIv);
    }

    // The services of a fresh program, which the pages are built with.
    Program& program() override { return harness.program(); }
    PXGlobalOptionManager& globalOptions() { return program().options(); }
    Defaults& defaults() { return program().defaults(); }
    SettingsServices settingsServices() { return ProgramWiring::settingsServices(program()); }

    static inline QString documents;
    // The file panels of the pages.
    TestSystemDesktop desktop;
    // Members are destroyed in reverse order, so the program goes first and the desktop its pages
    // were built with outlives it.
    ProgramHarness harness;
};
