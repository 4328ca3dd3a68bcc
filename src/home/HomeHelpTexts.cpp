/*
 * Builds the help texts as a list in which position alone links a text to its tool, so inserting
 * or reordering entries shifts the later ones. Contact ids are joined in from HomeLinks, so a
 * change there reaches each text that quotes one.
 */
#include "home/HomeHelpTexts.h"

#include "home/HomeLinks.h"

QStringList HomeHelpTexts::commonTools()
{
    // Ends the texts that quote the service id. The last text quotes the software id and has its
    // own ending.
    const QString tail = QStringLiteral("咨询");
    return {
        QStringLiteral("同声传译功能用于实时翻译外语声音，并且实时展示翻译后的单双语字幕，主要留学生线上线下课堂"
                       "，全场景会议，交流，学习等涉及需要实时翻译声音的场景。用途广泛，实时翻译。 "
                       "更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail,
        QStringLiteral(
            "屏幕实时翻译用于实时翻译设备屏幕中的图片或者文字，可以用于翻译漫画，游戏，网页，直播字幕等各个场景"
            "的外语，自动识别成对应语种，方便娱乐，办公等。更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail,
        QStringLiteral("文档翻译可用于翻译多语种的文档，直接生成对应语种的文档。更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail,
        QStringLiteral("图片翻译可用于翻译多语种的图片，直接生成对应语种的图片。更多需求，如有需要可以联系官方客服微信")
            + HomeLinks::serviceWeChat() + tail,
        QStringLiteral("翻译耳机功能可适用于有线和无线耳机配合使用，在您听课或者开会等翻译场景时，翻译后的语种将"
                       "通过耳机实时播放出来"),
        QStringLiteral(
            "识别主播声音实时同传翻译出对应语言语音 观众可直接听到翻译出的语音，可用于国际带货直播 游戏直播等应用场景"),
        QStringLiteral("语音识别可以实时识别语音转成文字，适用于工作学习会议记录，完成后可以导出文字及音频记录，"
                       "更多需求，如有需要可以联系软件客服微信")
            + HomeLinks::softwareWeChat() + QStringLiteral("咨询。"),
    };
}
