#include "app/TranslationTable.h"

namespace {

// Context "" only. Every text carries "ja_JP" then "zh_CN".
const char* const BUILT_IN_TABLE[] = {
    "",
    "Reset to Default", "ja_JP", "初期設定に戻す", "zh_CN", "重置", nullptr,
    "OK", "ja_JP", "OK", "zh_CN", "确定", nullptr,
    "Cancel", "ja_JP", "キャンセル", "zh_CN", "取消", nullptr,
    "CANCEL", "ja_JP", "CANCEL", "zh_CN", "取消", nullptr,
    "Settings", "ja_JP", "設定", "zh_CN", "设置", nullptr,
    "Contorols", "ja_JP", "操作方法", "zh_CN", "操作键", nullptr,
    "Game Screen", "ja_JP", "ゲーム画面", "zh_CN", "游戏画面", nullptr,
    "WebSocket", "ja_JP", "WebSocket", "zh_CN", "WebSocket", nullptr,
    "Pause", "ja_JP", "一時停止", "zh_CN", "暂停", nullptr,
    "Frame Rate", "ja_JP", "フレームレート", "zh_CN", "帧率", nullptr,
    "Object Count: %d", "ja_JP", "オブジェクト数: %d", "zh_CN", "对象数量: %d", nullptr,
    "x2", "ja_JP", "２倍", "zh_CN", "x2", nullptr,
    "Close", "ja_JP", "閉じる", "zh_CN", "关闭", nullptr,
    "Pause", "ja_JP", "一時停止", "zh_CN", "暂停", nullptr,
    nullptr,
    nullptr,
};

}  // namespace

TranslationTable& TranslationTable::builtIn() {
    static TranslationTable table(BUILT_IN_TABLE);
    return table;
}

TranslationTable::TranslationTable(const char* const* flatTable) {
    if (!flatTable) return;
    const char* const* entry = flatTable;
    while (*entry) {
        auto& texts = _map[*entry++];
        while (*entry) {
            const std::string english = *entry++;
            std::vector<LocaleText> pairs;
            while (entry[0] && entry[1]) {
                pairs.push_back({entry[0], entry[1]});
                entry += 2;
            }
            // A dangling locale without its text is skipped.
            if (*entry) ++entry;
            ++entry;  // the text's null
            texts.emplace(english, std::move(pairs));
        }
        ++entry;  // the context's null
    }
}

const char* TranslationTable::translate(const char* text, const char* context, const std::string& locale) const {
    if (!text) return text;
    auto found = _map.find(context ? context : "");
    if (found == _map.end()) found = _map.find("");
    if (found == _map.end()) return text;
    const auto row = found->second.find(text);
    if (row == found->second.end()) return text;
    for (const LocaleText& entry : row->second)
        if (entry.locale == locale) return entry.text.c_str();
    const std::string language = locale.substr(0, 2);
    for (const LocaleText& entry : row->second)
        if (entry.locale == language) return entry.text.c_str();
    return text;
}

size_t TranslationTable::size(const std::string& context) const {
    const auto found = _map.find(context);
    return found == _map.end() ? 0 : found->second.size();
}
