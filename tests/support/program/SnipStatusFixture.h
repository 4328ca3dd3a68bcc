#pragma once

#include "kit/ImageView.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "support/ShownStatus.h"
#include "support/TestEnv.h"
#include "support/program/SnipFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>

// A fresh program with a signed-in user, the real recogniser and a
// translation peer that answers a line holding one of `failing`'s words
// without a translation, for the tests that read the screen tools' status
// back from the screen.
class SnipStatusFixture : public SnipFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SnipFixture::SetUp());
        peer.setResponder(ShownStatus::failingLines(&failing));
        // The engine's first start may be slow on a busy machine.
        tool().setTimeouts(kTranslationMs, ScreenTool::kReplyTimeoutMs);
    }

    // The status a capture shows once its translated picture is in, saying
    // that `untranslated` lines were not translated, checked as the screen
    // (`grab`) shows it: see ShownStatus::expectWholeOnScreen, `lines` being
    // the picture's lines; off the selection's picture too when asked.
    void expectStatusReadOnScreen(SnipWindowController* controller, int untranslated, const QList<QRect>& lines,
        bool offThePicture, const QString& name, const ShownStatus::ScreenGrab& grab)
    {
        ASSERT_NE(controller, nullptr);
        const QString expected = ScreenTool::untranslatedLinesMessage(untranslated);
        QLabel* tip = controller->tipLab();
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return controller->translatImgV->isVisible() && tip->isVisible() && tip->text() == expected; },
            120000))
            << tip->text().toStdString();
        const QRect selection(controller->snipDrawView->mapToGlobal(QPoint(0, 0)), controller->snipDrawView->size());
        ShownStatus::expectWholeOnScreen(
            tip, QGuiApplication::primaryScreen()->geometry(), offThePicture ? selection : QRect(), lines, name, grab);
        controller->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath(name + "-panel.png"));
    }

    QStringList failing;
};
