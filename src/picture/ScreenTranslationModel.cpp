/*
 * Copies a translation reply from JSON into plain fields: the model's constructor reads the
 * whole-picture values and passes each entry of "content" to initWithJSON, which does the same for
 * one text block and its outline points.
 */
#include "picture/ScreenTranslationModel.h"

#include "platform/core/Json.h"

ScreenTranslationContent ScreenTranslationContent::initWithJSON(const Json& json)
{
    ScreenTranslationContent block;
    block.dst = json["dst"].string();
    block.lineCount = json["lineCount"].toInt();
    block.pasteImg = json["pasteImg"].string();
    for (const Json& point : json["points"].array())
        block.points.append({ point["x"].toInt(), point["y"].toInt() });
    block.rect = json["rect"].string();
    block.src = json["src"].string();
    return block;
}

ScreenTranslationModel::ScreenTranslationModel(const Json& json)
{
    // The blocks keep the order of the reply.
    for (const Json& element : json["content"].array())
        content.append(ScreenTranslationContent::initWithJSON(element));
    from = json["from"].string();
    pasteImg = json["pasteImg"].string();
    sumDst = json["sumDst"].string();
    sumSrc = json["sumSrc"].string();
    to = json["to"].string();
}
