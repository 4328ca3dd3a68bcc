#pragma once

#include "platform/ui/Desktop.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <optional>

// The desktop of a test: it records the addresses opened (and says the
// browser took them unless told otherwise), answers file panels on the next
// turn of the event loop as a closed panel would (from the queue of
// answers, then with the standing answer; none cancels), counts quits and
// keeps the notices.
class FakeDesktop : public Desktop {
public:
    struct Panel {
        bool save = false;
        QPointer<QWidget> over;
        FileChoice choice;
    };
    struct Notice {
        QString text;
        QPointer<QWidget> over;
    };

    bool openUrl(const QUrl& url) override;
    void chooseFileToOpen(QWidget* over, const FileChoice& choice, Chosen chosen) override;
    void chooseSaveLocation(QWidget* over, const FileChoice& choice, Chosen chosen) override;
    void quit() override { ++quits; }
    void showNotice(const QString& text, QWidget* over) override { notices.append({ text, over }); }

    // The next panel's answer; none cancels it.
    void answer(const std::optional<QString>& path) { answers.append(path); }
    // The answer of every panel once the queue is empty.
    std::optional<QString> standingAnswer;
    // The texts of the notices, oldest first.
    QStringList noticeTexts() const;

    QList<QUrl> openedUrls;
    bool browserAnswers = true;
    QList<Panel> panels;
    QList<std::optional<QString>> answers;
    int quits = 0;
    QList<Notice> notices;

private:
    void respond(Chosen chosen);
};
