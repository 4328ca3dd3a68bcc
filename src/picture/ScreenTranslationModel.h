#pragma once

#include <QList>
#include <QString>

class Json;

// One outline point of a text block.
struct SScreenTranslationContentPoints {
    qint64 x = 0;
    qint64 y = 0;
};

// One text block of a recognition-and-translation reply.
struct ScreenTranslationContent {
    QString dst;
    qint64 lineCount = 0;
    QString pasteImg;
    QList<SScreenTranslationContentPoints> points;
    QString rect;
    QString src;

    static ScreenTranslationContent initWithJSON(const Json& json);
};

// The recognition-and-translation reply for a whole picture (the "data"
// object): the blocks, the language pair, the translated picture as Base64
// text and the joined texts. Every reply reads: missing keys give empty
// texts, 0 and empty lists.
class ScreenTranslationModel {
public:
    explicit ScreenTranslationModel(const Json& json);

    QList<ScreenTranslationContent> content;
    QString from;
    QString pasteImg;
    QString sumDst;
    QString sumSrc;
    QString to;
};
