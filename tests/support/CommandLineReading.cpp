/*
 * Reads many pictures with a single tesseract process. The pictures go into a temporary folder as
 * PNG files, a text file lists their paths, and the output is split back into one text per picture
 * by position. The folder and its files go away when the function returns.
 */
#include "support/CommandLineReading.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>

QList<QStringList> readWithCommandLine(const QList<QImage>& pictures)
{
    // Sized up front so that index i stays with picture i even when it has no lines. Failures
    // return an empty list instead.
    QList<QStringList> pages(pictures.size());
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    QStringList names;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        names << folder.filePath(QStringLiteral("crop-%1.png").arg(i));
        if (!pictures[i].save(names.last()))
            return {};
    }
    QFile list(folder.filePath(QStringLiteral("pictures.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return {};
    // Given a text file, tesseract takes each line as the path of one page, so the order here is
    // the order of the output.
    list.write(names.join(QLatin1Char('\n')).toUtf8() + '\n');
    list.close();

    QProcess tesseract;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps tesseract's OpenMP code to one thread.
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    tesseract.setProcessEnvironment(env);
    tesseract.setStandardErrorFile(QProcess::nullDevice());
    // "stdout" as the output name makes tesseract print the text instead of writing a file.
    tesseract.start(QStringLiteral("tesseract"), { list.fileName(), QStringLiteral("stdout"), "-l", "eng" });
    // Only a guard against a run that hangs.
    if (!tesseract.waitForFinished(30 * 60 * 1000)) {
        // Also reached when the program could not be started; there is nothing to kill then.
        tesseract.kill();
        tesseract.waitForFinished();
        return {};
    }
    if (tesseract.exitStatus() != QProcess::NormalExit || tesseract.exitCode() != 0)
        return {};
    // Each page's text ends with a form feed.
    const QStringList texts = QString::fromUtf8(tesseract.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The form feed after the last page leaves an extra piece: two pictures give three texts, the
    // third empty. Both bounds are needed, as a run may also give fewer texts than pictures.
    for (qsizetype i = 0; i < pictures.size() && i < texts.size(); ++i) {
        for (const QString& line : texts[i].split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            // Drops blank lines and lines of punctuation alone, such as "| -".
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                pages[i] << text;
        }
    }
    return pages;
}
