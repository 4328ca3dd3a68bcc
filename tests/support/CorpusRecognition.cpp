#include "support/CorpusRecognition.h"

#include <map>
#include <utility>

namespace CorpusRecognition {

const TextRecognitionResult& of(TextRecognizer& recognizer, const RecognitionCase& crop)
{
    // A crop's picture is shared by its copies: its key names it. The
    // results stay where they are as more are made.
    static std::map<std::pair<qint64, QString>, TextRecognitionResult> made;
    const std::pair<qint64, QString> key(crop.picture.cacheKey(), crop.language);
    const auto found = made.find(key);
    if (found != made.end())
        return found->second;
    return made.emplace(key, recognizer.recognize(crop.picture, { crop.language })).first->second;
}

}
