// The document translation against the development server with its fault
// switches on the upload: a connection closed without an answer gets the
// upload once and the user reads the product's message, as does an HTTP
// error; nothing is stored for a document that was not taken.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "document/DocumentTranslationFlow.h"
#include "platform/core/Defaults.h"
#include "records/PersistKeys.h"
#include "records/UserKeys.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DocumentFaultsEndToEnd, AFailedUploadIsSentOnceAndSaysSoInTheProductsWords)
{
    // Each kind gets its own server, program and folder, so the count of uploads and the stored
    // history start from nothing. The word after the equals sign tells the server which fault to
    // make.
    for (const char* kind : { "close", "500" }) {
        SCOPED_TRACE(kind);
        DevServerProcess server({ "--fixed-code", "2468", "--fault",
            QStringLiteral("/api/Translation/DocumentUpload=%1").arg(QLatin1String(kind)) });
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        ProgramHarness harness;
        // Comes before the sign-in, which has to reach this server; the code 2468 is the one the
        // server was started with.
        LiveE2e::aimAtServer(harness.program().endpoints(), server);
        TestEnv::resetDefaults(harness.program().defaults());
        QString why;
        ASSERT_TRUE(LiveE2e::signIn(harness.program().network(), harness.program().userSession(), "2468", &why))
            << why.toStdString();

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("notes.txt");
        {
            // The inner block closes the file, so its text is on disk before the upload reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Meeting notes\n");
        }
        DocumentTranslationFlow flow(harness.program().defaults(), harness.program().network(),
            { "leftWdModel", "rightWdModel", "英语", "中文" });
        QStringList notices;
        // Set before the upload starts, as the wait below ends with the first notice collected
        // here.
        flow.notice = [&](const QString& text, int) { notices << text; };
        flow.leftModel = LanguageListModel();
        flow.leftModel->originalKey = "en";
        flow.rightModel = LanguageListModel();
        flow.rightModel->originalKey = "zh";
        flow.uploadDocument(path);
        ASSERT_TRUE(TestEnv::waitFor([&] { return !notices.isEmpty(); }, 30000));
        EXPECT_EQ(notices, QStringList { "上传失败，请稍后重试" });
        // Gives a repeated upload half a second to reach the server. Counting right after the
        // notice could miss it.
        TestEnv::spin(500);
        int uploads = 0;
        for (const QString& line : server.lines()) {
            // The server prints its requests, so the matching lines give the number of uploads
            // that arrived, not the number the program believes it sent.
            if (line.contains("POST /api/Translation/DocumentUpload"))
                ++uploads;
        }
        EXPECT_EQ(uploads, 1) << server.lines().join('\n').toStdString();
        EXPECT_FALSE(PersistKeys::documentHistoryKey(harness.program().defaults()).read().has_value());
        EXPECT_FALSE(flow.isPolling());
    }
}
