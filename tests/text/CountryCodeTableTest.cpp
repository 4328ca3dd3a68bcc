/*
 * Pins down the country table that the choosers show: its rows, their order, the titles built from
 * them and the row chosen by default. The first test compares the whole table with a written-out
 * copy, and the second relies on that order when it names rows by index. Adding or moving a row
 * therefore means changing the expected list, the size and the fixed indexes together.
 */
#include "text/CountryCodeTable.h"

#include <gtest/gtest.h>

// Codes are strings but are ordered as numbers: 95 comes before 213, which a text sort would put
// ahead of 43. Rows sharing a code keep a fixed order, as Canada before the United States for 1.
// Names are compared exactly, down to the trailing space that Japan has and China lacks.
TEST(CountryCodeTable, RowsInDialCodeOrderWithEqualCodesInSourceOrder)
{
    // name, code, as the choosers show them.
    const QList<CountryCode> expected = {
        { "加拿大 Canada ", "1" },
        { "美国 United States of America ", "1" },
        { "俄罗斯 Russia ", "7" },
        { "奥地利 Austria ", "43" },
        { "英国 United Kiongdom ", "44" },
        { "丹麦 Denmark ", "45" },
        { "圣诞岛 Christmas Island ", "53" },
        { "古巴 Cuba ", "53" },
        { "阿根廷 Argentina ", "54" },
        { "巴西 Brazil", "55" },
        { "智利 Chile ", "56" },
        { "哥伦比亚 Colombia ", "57" },
        { "马来西亚 Malaysia ", "60" },
        { "澳大利亚(澳洲) Australia ", "61" },
        { "科科斯（基林）群岛 Cocos (Keeling) Islands ", "61" },
        { "菲律宾 Philippines", "63" },
        { "新加坡 Singapore ", "65" },
        { "泰国 Thailand ", "66" },
        { "日本 Japan ", "81" },
        { "中国 China", "86" },
        { "阿富汗 Afghanistan ", "93" },
        { "缅甸 Myanmar (Burma) ", "95" },
        { "阿尔及利亚 Algeria ", "213" },
        { "布基纳法索/ 布吉纳法索 Burkina Faso ", "226" },
        { "贝宁/ 贝南 Benin ", "229" },
        { "乍得/ 查德 Chad ", "235" },
        { "中非共和国 Central African Republic", "236" },
        { "喀麦隆 Cameroon ", "237" },
        { "刚果共和国 Congo-Brazzaville ", "242" },
        { "安哥拉 Angola ", "244" },
        { "巴巴多斯/ 巴贝多 Barbados ", "245" },
        { "阿森松岛/ 亚森欣岛 Ascension Island ", "247" },
        { "吉布提/ 吉布地 Djibouti ", "253" },
        { "布隆迪/ 蒲隆地 Burundi ", "257" },
        { "安圭拉/ 安吉拉 Anguilla ", "263" },
        { "博茨瓦纳/ 波札那 Botswana ", "267" },
        { "开曼群岛 Cayman Islands ", "344" },
        { "阿尔巴尼亚 Albania ", "355" },
        { "塞浦路斯/ 赛普勒斯 Cyprus ", "357" },
        { "保加利亚 Bulgaria ", "359" },
        { "亚美尼亚 Armenia ", "374" },
        { "白俄罗斯 Belarus ", "375" },
        { "安道尔 Andorra ", "376" },
        { "捷克 Czech Republic ", "420" },
        { "伯利兹/ 贝里斯 Belize ", "501" },
        { "哥斯达黎加/ 哥斯大黎加 Costa Rica ", "506" },
        { "玻利维亚 Bolivia ", "591" },
        { "汶莱 Brunei ", "673" },
        { "库克群岛 Cook Islands ", "682" },
        { "香港 Hong Kong ", "852" },
        { "澳门 Macao ", "853" },
        { "孟加拉 Bangladesh ", "880" },
        { "台湾(台湾) Taiwan ", "886" },
        { "巴林 Bahrain", "973" },
        { "阿塞拜疆/ 亚塞拜然 Azerbaijan ", "994" },
        { "巴哈马 Bahamas ", "1242" },
        { "安提瓜和巴布达/ 安地卡及巴布达 Antigua and Barbuda ", "1268" },
        { "百慕达 Bermuda ", "1441" },
    };
    const QList<CountryCode> table = countryCodeTable();
    // The size is asserted, not just expected, because the loop indexes both lists up to 57.
    ASSERT_EQ(table.size(), 58);
    for (int i = 0; i < 58; ++i)
        EXPECT_EQ(table[i], expected[i]) << "row " << i;
    // A second call must give an equal table.
    EXPECT_EQ(countryCodeTable(), table);
}

TEST(CountryCodeTable, TitlesJoinNameAndCodeAndChinaIsTheDefault)
{
    const QStringList titles = countryCodeTitles();
    const QList<CountryCode> table = countryCodeTable();
    ASSERT_EQ(titles.size(), table.size());
    // Nothing is put between name and code. The gap in the title of row 0 is the name's own
    // trailing space, which is why China, without one, reads "China86".
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(titles[i], table[i].name + table[i].code);
    EXPECT_EQ(titles[countryCodeDefaultIndex], "中国 China86");
    EXPECT_EQ(titles[15], "菲律宾 Philippines63");
    EXPECT_EQ(titles[0], "加拿大 Canada 1");
    EXPECT_EQ(countryCodeAt(countryCodeDefaultIndex).code, "86");
    EXPECT_EQ(countryCodeAt(49).code, "852");
    // An index outside the table falls back to China's code: -1 lies before the first row and 58
    // is one past the last, 57.
    EXPECT_EQ(countryCodeAt(-1).code, "86");
    EXPECT_EQ(countryCodeAt(58).code, "86");
}
