/*
 * Holds a fixed list of dial codes, sorts it by numeric code and serves it as rows, as display
 * titles or as one row picked by index. countryCodeTable fetches the source rows and sorts them;
 * countryCodeTitles and countryCodeAt each call it again, so no state is shared between calls.
 * Because the sort gives the same order on each call, title number i belongs to the row that
 * countryCodeAt(i) returns. The default index is a position in that sorted order, not in the
 * source order.
 */
#include "text/CountryCodeTable.h"

#include "text/StringConvert.h"

namespace {
// The rows in their source order.
QList<CountryCode> sourceRows()
{
    // The order here decides ties: Canada stays before the United States (both 1) and Australia
    // before the Cocos Islands (both 61). China stands first here but lands at index 19 after
    // sorting, behind 19 rows with smaller codes, so adding or removing a row with a code below 86
    // means changing countryCodeDefaultIndex too.
    return {
        { QStringLiteral("中国 China"), QStringLiteral("86") },
        { QStringLiteral("香港 Hong Kong "), QStringLiteral("852") },
        { QStringLiteral("台湾(台湾) Taiwan "), QStringLiteral("886") },
        { QStringLiteral("澳门 Macao "), QStringLiteral("853") },
        { QStringLiteral("新加坡 Singapore "), QStringLiteral("65") },
        { QStringLiteral("日本 Japan "), QStringLiteral("81") },
        { QStringLiteral("泰国 Thailand "), QStringLiteral("66") },
        { QStringLiteral("马来西亚 Malaysia "), QStringLiteral("60") },
        { QStringLiteral("菲律宾 Philippines"), QStringLiteral("63") },
        { QStringLiteral("澳大利亚(澳洲) Australia "), QStringLiteral("61") },
        { QStringLiteral("圣诞岛 Christmas Island "), QStringLiteral("53") },
        { QStringLiteral("科科斯（基林）群岛 Cocos (Keeling) Islands "), QStringLiteral("61") },
        { QStringLiteral("加拿大 Canada "), QStringLiteral("1") },
        { QStringLiteral("英国 United Kiongdom "), QStringLiteral("44") },
        { QStringLiteral("美国 United States of America "), QStringLiteral("1") },
        { QStringLiteral("安哥拉 Angola "), QStringLiteral("244") },
        { QStringLiteral("阿富汗 Afghanistan "), QStringLiteral("93") },
        { QStringLiteral("阿尔巴尼亚 Albania "), QStringLiteral("355") },
        { QStringLiteral("阿尔及利亚 Algeria "), QStringLiteral("213") },
        { QStringLiteral("安道尔 Andorra "), QStringLiteral("376") },
        { QStringLiteral("安圭拉/ 安吉拉 Anguilla "), QStringLiteral("263") },
        { QStringLiteral("安提瓜和巴布达/ 安地卡及巴布达 Antigua and Barbuda "), QStringLiteral("1268") },
        { QStringLiteral("阿根廷 Argentina "), QStringLiteral("54") },
        { QStringLiteral("亚美尼亚 Armenia "), QStringLiteral("374") },
        { QStringLiteral("阿森松岛/ 亚森欣岛 Ascension Island "), QStringLiteral("247") },
        { QStringLiteral("奥地利 Austria "), QStringLiteral("43") },
        { QStringLiteral("阿塞拜疆/ 亚塞拜然 Azerbaijan "), QStringLiteral("994") },
        { QStringLiteral("巴哈马 Bahamas "), QStringLiteral("1242") },
        { QStringLiteral("巴林 Bahrain"), QStringLiteral("973") },
        { QStringLiteral("孟加拉 Bangladesh "), QStringLiteral("880") },
        { QStringLiteral("巴巴多斯/ 巴贝多 Barbados "), QStringLiteral("245") },
        { QStringLiteral("白俄罗斯 Belarus "), QStringLiteral("375") },
        { QStringLiteral("俄罗斯 Russia "), QStringLiteral("7") },
        { QStringLiteral("伯利兹/ 贝里斯 Belize "), QStringLiteral("501") },
        { QStringLiteral("贝宁/ 贝南 Benin "), QStringLiteral("229") },
        { QStringLiteral("百慕达 Bermuda "), QStringLiteral("1441") },
        { QStringLiteral("玻利维亚 Bolivia "), QStringLiteral("591") },
        { QStringLiteral("博茨瓦纳/ 波札那 Botswana "), QStringLiteral("267") },
        { QStringLiteral("巴西 Brazil"), QStringLiteral("55") },
        { QStringLiteral("汶莱 Brunei "), QStringLiteral("673") },
        { QStringLiteral("保加利亚 Bulgaria "), QStringLiteral("359") },
        { QStringLiteral("布基纳法索/ 布吉纳法索 Burkina Faso "), QStringLiteral("226") },
        { QStringLiteral("缅甸 Myanmar (Burma) "), QStringLiteral("95") },
        { QStringLiteral("布隆迪/ 蒲隆地 Burundi "), QStringLiteral("257") },
        { QStringLiteral("喀麦隆 Cameroon "), QStringLiteral("237") },
        { QStringLiteral("开曼群岛 Cayman Islands "), QStringLiteral("344") },
        { QStringLiteral("中非共和国 Central African Republic"), QStringLiteral("236") },
        { QStringLiteral("乍得/ 查德 Chad "), QStringLiteral("235") },
        { QStringLiteral("智利 Chile "), QStringLiteral("56") },
        { QStringLiteral("哥伦比亚 Colombia "), QStringLiteral("57") },
        { QStringLiteral("刚果共和国 Congo-Brazzaville "), QStringLiteral("242") },
        { QStringLiteral("库克群岛 Cook Islands "), QStringLiteral("682") },
        { QStringLiteral("哥斯达黎加/ 哥斯大黎加 Costa Rica "), QStringLiteral("506") },
        { QStringLiteral("古巴 Cuba "), QStringLiteral("53") },
        { QStringLiteral("塞浦路斯/ 赛普勒斯 Cyprus "), QStringLiteral("357") },
        { QStringLiteral("捷克 Czech Republic "), QStringLiteral("420") },
        { QStringLiteral("丹麦 Denmark "), QStringLiteral("45") },
        { QStringLiteral("吉布提/ 吉布地 Djibouti "), QStringLiteral("253") },
    };
}

qint64 codeValue(const CountryCode& row)
{
    // Codes are compared as numbers because text order would put "1268" before "86". A code that
    // is not a plain integer would count as 0 and sort to the front.
    return StringConvert::toInt(row.code).value_or(0);
}
}

QList<CountryCode> countryCodeTable()
{
    QList<CountryCode> rows = sourceRows();
    // Straight insertion sort: a row moves left only past strictly larger
    // codes, so equal codes keep their source order.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        // This must be a copy, since the first shift below overwrites slot i.
        const CountryCode row = rows.at(i);
        qsizetype j = i;
        // The test j > 0 ends the walk at the front, before at(j - 1) would leave the list. With
        // 86, 852, 886 already in order, 853 passes 886, stops at 852 and lands at index 2.
        while (j > 0 && codeValue(row) < codeValue(rows.at(j - 1))) {
            rows[j] = rows.at(j - 1);
            --j;
        }
        rows[j] = row;
    }
    return rows;
}

QStringList countryCodeTitles()
{
    QStringList titles;
    // The spacing comes from the name alone: "日本 Japan " gives "日本 Japan 81", while "中国 China" has
    // no trailing blank and gives "中国 China86".
    for (const CountryCode& row : countryCodeTable())
        titles.append(row.name + row.code);
    return titles;
}

CountryCode countryCodeAt(int index)
{
    const QList<CountryCode> rows = countryCodeTable();
    // Negative and too large indexes both take the fallback. The fallback index is not checked
    // itself, so the table must keep at least 20 rows.
    if (index < 0 || index >= rows.size())
        return rows.at(countryCodeDefaultIndex);
    return rows.at(index);
}
