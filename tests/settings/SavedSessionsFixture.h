#pragma once

#include "SettingsFixture.h"
#include "kit/CustomSuccessTipView.h"
#include "kit/HomeTipNoView.h"
#include "kit/TipAlertView.h"
#include "settings/HistoryView.h"
#include "settings/RowTableView.h"
#include "settings/SavedSessionActions.h"
#include "settings/SettingSelectBtnView.h"
#include "settings/SubtitleExportCell.h"
#include "settings/SubtitleExportVC.h"
#include "settings/SubtitleExportView.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <sndfile.h>
#include <vector>

namespace SettingsTest {

inline PXTranslationHistoryDetailsModel line(const QString& time, const QString& source, const QString& result)
{
    PXTranslationHistoryDetailsModel l;
    l.time = time;
    l.sourceText = source;
    l.resultText = result;
    return l;
}

inline PXHistoryListModel session(const QString& time, const QString& title, double timeStr, const QString& fileName,
    const QList<PXTranslationHistoryDetailsModel>& lines = {})
{
    PXHistoryListModel m;
    m.time = time;
    m.title = title;
    m.timeStr = timeStr;
    m.fileName = fileName;
    m.models = lines;
    return m;
}

// Writes a recording as the session recorder does: CAF, 16-bit PCM, with
// a ramp so that the samples can be compared.
inline bool writeRecording(const QString& path, int rate, int channels, sf_count_t frames)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> block(4096 * size_t(channels));
    sf_count_t done = 0;
    while (done < frames) {
        const sf_count_t n = std::min<sf_count_t>(4096, frames - done);
        for (sf_count_t i = 0; i < n * channels; ++i)
            block[size_t(i)] = short(((done * channels + i) * 37) % 20000 - 10000);
        if (sf_writef_short(f, block.data(), n) != n) {
            sf_close(f);
            return false;
        }
        done += n;
    }
    return sf_close(f) == 0;
}
}

// A signed-in user with stored sessions and the settings page host.
class SavedSessionsFixture : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        QGuiApplication::clipboard()->setText("untouched");
    }

    // The settings page "字幕导出" inside a 900 x 500 window, as the
    // settings window shows it: right of the menu, under the header.
    SubtitleExportVC* showPage()
    {
        window = std::make_unique<WindowHost>();
        auto* main = new ViewController();
        main->setPreferredContentSize(QSize(900, 500));
        window->setContentController(main);
        page = new SubtitleExportVC(desktop, program().recordings(), defaults(), main);
        page->setGeometry(200, 40, 700, 460);
        page->beginAppearance();
        page->show();
        window->show();
        TestEnv::spin(20);
        return page;
    }

    QList<QString> shownTitles() const
    {
        QList<QString> out;
        for (const PXHistoryListModel& m : page->contentView()->dataArr)
            out << m.title;
        return out;
    }

    // The alert card put on the window (the page's unless another is
    // given) after an export or a delete. "" when that card is not on screen.
    QString alertText(bool success, QWidget* over = nullptr)
    {
        if (!over && !window)
            return QString();
        TipAlertView& alerts = TipAlertView::of(over ? *over : *window);
        if (success) {
            CustomSuccessTipView* card = alerts.suceessView();
            return card->isAttached() && card->isVisible() ? card->tipLab()->text() : QString();
        }
        HomeTipNoView* card = alerts.tipView();
        return card->isAttached() && card->isVisible() ? card->tipLab()->text() : QString();
    }
    void dismissAlerts(QWidget* over = nullptr)
    {
        if (!over && !window)
            return;
        TipAlertView& alerts = TipAlertView::of(over ? *over : *window);
        alerts.sureTip();
        alerts.sureTip1();
    }

    // Runs the export choice of a record and answers its save dialog.
    QFileDialog* chooseExport(SavedSessionActions* actions, int code, const PXHistoryListModel& record)
    {
        QPointer<QFileDialog> dialog;
        auto c = QObject::connect(&desktop, &SystemDesktop::fileDialogOpened, [&](QFileDialog* d) { dialog = d; });
        actions->handleExportChoice(code, record);
        QObject::disconnect(c);
        return dialog.data();
    }

    static void confirm(QFileDialog* dialog, const QString& path)
    {
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    }

    std::unique_ptr<WindowHost> window;
    QPointer<SubtitleExportVC> page;
};
