#pragma once

#include <QStringList>
#include <functional>

class Desktop;
class DocumentTranslationFlow;
class PopUpButton;
class QWidget;
class TimedTip;
struct DocumentTranslationModel;

// Steps the document window and the document card take alike with their flow.
namespace DocumentFlowSteps {

// Lists the flow's languages of one side (DocumentTranslationFlow::Source or
// Target) in popUp, selects the one to keep and tells the flow which it is.
void fillLanguages(DocumentTranslationFlow& flow, int kind, PopUpButton* popUp);

// With both languages chosen, opens a file panel over view and hands the
// chosen paths on while view lives; without them says "请选择语言" in tip.
void chooseDocument(Desktop& desktop, QWidget* view, const DocumentTranslationFlow& flow, TimedTip* tip,
    std::function<void(const QStringList&)> chosen);

// The first lines shown for the stored job: file name, time, target language.
QStringList recordLines(const DocumentTranslationModel& record);

}
