/*
 * Records what is asked of the desktop and answers both kinds of file panel through respond(),
 * which calls back from the event loop once the asking call has returned.
 */
#include "support/FakeDesktop.h"

#include <QCoreApplication>
#include <QTimer>

bool FakeDesktop::openUrl(const QUrl& url)
{
    openedUrls.append(url);
    return browserAnswers;
}

void FakeDesktop::chooseFileToOpen(QWidget* over, const FileChoice& choice, Chosen chosen)
{
    panels.append({ false, over, choice });
    respond(std::move(chosen));
}

void FakeDesktop::chooseSaveLocation(QWidget* over, const FileChoice& choice, Chosen chosen)
{
    panels.append({ true, over, choice });
    respond(std::move(chosen));
}

QStringList FakeDesktop::noticeTexts() const
{
    QStringList texts;
    for (const Notice& notice : notices)
        texts << notice.text;
    return texts;
}

void FakeDesktop::respond(Chosen chosen)
{
    // Taken now and not when the timer fires, so panels opened in a row get the queued answers in
    // the order they were opened.
    const std::optional<QString> path = answers.isEmpty() ? standingAnswer : answers.takeFirst();
    QTimer::singleShot(0, QCoreApplication::instance(), [path, chosen = std::move(chosen)] {
        if (chosen)
            chosen(path);
    });
}
