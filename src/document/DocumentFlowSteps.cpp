/*
 * Holds the language and file steps as free functions that work on the caller's flow and views and
 * keep no state. A language list goes from the flow into a pop-up, and the selected entry goes
 * back to the flow. A file choice is passed to the caller's function.
 */
#include "document/DocumentFlowSteps.h"

#include "document/DocumentTranslationFlow.h"
#include "kit/LanguagePair.h"
#include "kit/PopUpButton.h"
#include "kit/TimedTip.h"
#include "platform/ui/Desktop.h"
#include "records/DocumentTranslationModel.h"

#include <QPointer>

namespace DocumentFlowSteps {

void fillLanguages(DocumentTranslationFlow& flow, int kind, PopUpButton* popUp)
{
    // One side of the pair: the remembered entry, else the default title.
    const bool source = kind == DocumentTranslationFlow::Source;
    const LanguagePair::Side side = source ? LanguagePair::source : LanguagePair::target;
    // The other side's pop-up is null, so this pair works on one side only. Its rules are set
    // before fill(), which picks the entry.
    LanguagePair pair(flow.defaults(), source ? popUp : nullptr, source ? nullptr : popUp);
    const DocumentTranslationFlow::Settings& settings = flow.settings();
    pair.setRules(
        side, { source ? settings.leftKey : settings.rightKey, source ? settings.leftDefault : settings.rightDefault });
    flow.filled(kind, pair.fill(side, flow.languages(kind)));
}

void chooseDocument(Desktop& desktop, QWidget* view, const DocumentTranslationFlow& flow, TimedTip* tip,
    std::function<void(const QStringList&)> chosen)
{
    // Without both languages nothing could be sent: say so before a file
    // is chosen.
    if (!flow.hasLanguagePair()) {
        tip->show(view, QStringLiteral("请选择语言"), DocumentTranslationFlow::kErrorMs);
        return;
    }
    // The view may be destroyed while the file panel is open; the chosen function is then not
    // called. A cancelled panel gives an empty list.
    const QPointer<QWidget> guard(view);
    desktop.chooseFileToOpen(view, {}, [guard, chosen = std::move(chosen)](const std::optional<QString>& path) {
        if (guard)
            chosen(path ? QStringList { *path } : QStringList());
    });
}

QStringList recordLines(const DocumentTranslationModel& record)
{
    return { QStringLiteral("文件名称:") + record.title, QStringLiteral("时间:") + record.time,
        QStringLiteral("翻译语言：") + record.to };
}

}
