// The picture translation reply's "data" object: text blocks with their
// outline points, the language pair and the translated picture.
#include "FuzzSupport.h"
#include "picture/ScreenTranslationModel.h"
#include "platform/core/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool ok = false;
    const Json json = Json::parse(fuzz::bytes(data, size), &ok);
    if (!ok)
        return 0;
    const ScreenTranslationModel model(json);
    FUZZ_CHECK(model.content.size() == json["content"].array().size());
    for (const ScreenTranslationContent& block : model.content)
        (void)block.points.size();
    const ScreenTranslationModel inner(json["data"]);
    (void)inner;
    return 0;
}
