/*
 * Looks up party member and spell names in two constant tables, turning numbers that count from 1
 * into array positions. Callers must stay in range: at() throws std::out_of_range otherwise, also
 * for 0, whose index wraps to a huge unsigned value.
 */
#include "GameNames.h"

#include <array>

namespace {

// The position is the member number less one, so reordering the entries renames the members.
const std::array<const char16_t*, 5> members = {u"林青崖", u"苏晚晴", u"墨寒川", u"叶小蝶", u"石敢当"};

// Box k of the spell editor is spell k + 294.
const std::array<const char16_t*, GameNames::spellCount> spells = {
    u"清风拂柳", u"回春诀",   u"流云步",   u"凝霜指",   u"烈焰掌",   u"落石术",   u"惊雷引",   u"疾风刺",
    u"碧水愈",   u"金刚体",   u"梅花镖",   u"寒江雪",   u"赤焰流星", u"千山暮雪", u"青藤缚",   u"太虚剑意",
    u"鹤唳九霄", u"星河倒悬", u"沧浪诀",   u"山岳镇",   u"照胆镜",   u"驱毒术",   u"安神曲",   u"追魂索",
    u"破甲击",   u"静心诀",   u"碎玉拳",   u"龙吟啸",   u"雁回峰",   u"雪落无声", u"火鸦阵",   u"紫电青霜",
    u"云海生波", u"苍松劲",   u"暗香浮动", u"百花缭乱", u"裂地斩",   u"飞瀑流泉", u"明王护法", u"夜雨孤灯",
    u"归元诀",   u"烟锁重楼", u"冰魄寒光", u"焚天业火", u"蛟龙出海", u"天河洗剑", u"断水刀",   u"长虹贯日",
    u"灵犀一点", u"寒潭映月", u"风雷双绝", u"孤鸿影",   u"九曲回肠", u"霓裳羽衣", u"松涛阵",   u"金蝉脱壳",
    u"铁索横江", u"苍龙吐珠", u"雷霆万钧", u"玉露清心", u"枯木逢春", u"霹雳弹",   u"月影迷踪", u"幽冥鬼火",
    u"海市蜃楼", u"三清护体", u"白虹剑气", u"大漠孤烟", u"紫府通明", u"踏雪无痕", u"乾坤一掷", u"泰山压顶",
    u"青莲剑歌", u"归鸿掠影", u"寒梅傲雪", u"九天雷引", u"星火燎原", u"冰封千里", u"翻江倒海", u"天机算",
    u"风卷残云", u"镜花水月", u"明月照心", u"回风舞柳", u"万象归一", u"赤霞千里", u"铜墙铁壁", u"醍醐灌顶",
    u"摘星手",   u"飞花逐月", u"龙腾四海", u"神游太虚", u"大地回春", u"紫气东来", u"天雷破",   u"凤鸣朝阳",
    u"玄武镇海", u"朱雀焚城", u"白虎啸林", u"点石成金", u"青龙摆尾", u"混元一气", u"太极归真",
};

} // namespace

QString GameNames::member(int member) {
    return QString::fromUtf16(members.at(member - 1));
}

// Spell 300 is box 6 and thus entry 5. The array's size comes from spellCount, so a list with too
// few names would still compile and end in null pointers.
QString GameNames::spellName(int box) {
    return QString::fromUtf16(spells.at(box - 1));
}
