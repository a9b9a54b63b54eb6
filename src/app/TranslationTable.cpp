/*
 * Looks up translations of interface texts by context, English text and locale. The built-in data
 * is one flat array of C strings in which null pointers close each row, each context and the
 * table; the constructor walks it once with a single cursor and copies it into nested maps.
 * translate() only reads those maps and falls back step by step, ending with the caller's own
 * text, so a missing translation shows up as the untranslated text and not as an error. texts()
 * gives read access to one context, and size() counts through it.
 */
#include "app/TranslationTable.h"

namespace {

// Context "" only: the texts of the settings and debug menu, the key names
// and the command names. Every text carries "ja_JP" then "zh_CN"; a
// translation keeps the text's printf conversions in their order. "Pause"
// is listed twice and five rows are empty; the first occurrence of a text
// wins.
// clang-format off
const char* const BUILT_IN_TABLE[] = {
    "",
    "Reset to Default", "ja_JP", "初期設定に戻す", "zh_CN", "重置", nullptr,
    "OK", "ja_JP", "OK", "zh_CN", "确定", nullptr,
    "Cancel", "ja_JP", "キャンセル", "zh_CN", "取消", nullptr,
    "Settings", "ja_JP", "設定", "zh_CN", "设置", nullptr,
    "Debugging", "ja_JP", "デバッグ", "zh_CN", "调试", nullptr,
    "Contorols", "ja_JP", "操作方法", "zh_CN", "操作键", nullptr,
    "Game Screen", "ja_JP", "ゲーム画面", "zh_CN", "游戏画面", nullptr,
    "WebSocket", "ja_JP", "WebSocket", "zh_CN", "WebSocket", nullptr,
    "Pause", "ja_JP", "一時停止", "zh_CN", "暂停", nullptr,
    "Show TileWall", "ja_JP", "タイルの壁を表示", "zh_CN", "显示图块墙壁", nullptr,
    "Show Wall Detection", "ja_JP", "壁判定を表示", "zh_CN", "显示墙壁判定", nullptr,
    "Show Collision Detection", "ja_JP", "当たり判定を表示", "zh_CN", "显示碰撞判定", nullptr,
    "Show Attack Detection", "ja_JP", "攻撃判定を表示", "zh_CN", "显示攻击判定", nullptr,
    "Show Connection Point", "ja_JP", "接続点を表示", "zh_CN", "显示连接点", nullptr,
    "Show Runtime Log Console", "ja_JP", "ランタイムログコンソールを表示", "zh_CN", "显示运行日志控制台", nullptr,
    "Action Log Console", "ja_JP", "アクションログコンソール", "zh_CN", "动作日志控制台", nullptr,
    "Free Movement Mode", "ja_JP", "自由移動モード", "zh_CN", "自由移动模式", nullptr,
    "Invincible Mode", "ja_JP", "無敵モード", "zh_CN", "无敌模式", nullptr,
    "Frame Rate", "ja_JP", "フレームレート", "zh_CN", "帧率", nullptr,
    "Performance/Speed Settings", "ja_JP", "パフォーマンス/速度設定", "zh_CN", "性能/速度设置", nullptr,
    "Show Debugging for Development", "ja_JP", "開発用のデバッグ表示", "zh_CN", "显示开发用调试", nullptr,
    "Show physics debug", "ja_JP", "物理演算のデバッグ表示", "zh_CN", "显示物理调试", nullptr,
    "Show Debugging for Other Parts", "ja_JP", "その他パーツのデバッグ表示", "zh_CN", "显示其他部件调试", nullptr,
    "Show portal debug", "ja_JP", "ポータルのデバッグ表示", "zh_CN", "显示传送门调试", nullptr,
    "Show Debugging for Player Move Range Restriction", "ja_JP", "プレイヤー移動範囲制限のデバッグ表示", "zh_CN", "显示玩家移动范围限制调试", nullptr,
    "Show Debugging for Camera Range Restriction", "ja_JP", "カメラ範囲制限のデバッグ表示", "zh_CN", "显示摄像机范围限制调试", nullptr,
    "Disable Skip During Scene Generation", "ja_JP", "シーン生成中のスキップを無効にする", "zh_CN", "禁用场景生成时的跳过", nullptr,
    "Fixed FPS", "ja_JP", "FPS固定", "zh_CN", "固定FPS", nullptr,
    "Change Scene", "ja_JP", "シーン切り替え", "zh_CN", "切换场景", nullptr,
    "Loading Scene", "ja_JP", "ローディングシーン", "zh_CN", "加载场景", nullptr,
    "Game Data", "ja_JP", "ゲームデータ", "zh_CN", "游戏数据", nullptr,
    "Show Simple Draw Load", "ja_JP", "簡易描画負荷を表示", "zh_CN", "显示简易绘制负载", nullptr,
    "Object Data", "ja_JP", "オブジェクトデータ", "zh_CN", "对象数据", nullptr,
    "Object Information", "ja_JP", "オブジェクト情報", "zh_CN", "对象信息", nullptr,
    "Object Count: %d", "ja_JP", "オブジェクト数: %d", "zh_CN", "对象数量: %d", nullptr,
    "Name: %s", "ja_JP", "名前: %s", "zh_CN", "名称: %s", nullptr,
    "Action Name: %s", "ja_JP", "アクション名: %s", "zh_CN", "动作名称: %s", nullptr,
    "Position: (%4.2f, %4.2f)", "ja_JP", "位置: (%4.2f, %4.2f)", "zh_CN", "位置: (%4.2f, %4.2f)", nullptr,
    "Layer: %d", "ja_JP", "レイヤー: %d", "zh_CN", "图层: %d", nullptr,
    "Instance ID: %d", "ja_JP", "インスタンスID: %d", "zh_CN", "实例ID: %d", nullptr,
    "Switch", "ja_JP", "スイッチ", "zh_CN", "开关", nullptr,
    "Variable", "ja_JP", "変数", "zh_CN", "变量", nullptr,
    "Data of Common Variables and Switches", "ja_JP", "共通変数・スイッチのデータ", "zh_CN", "通用变量和开关数据", nullptr,
    "Show Grid", "ja_JP", "グリッドを表示", "zh_CN", "显示网格", nullptr,
    "Iteration Count of Physics Calculation", "ja_JP", "物理演算の反復回数", "zh_CN", "物理计算迭代次数", nullptr,
    "Reload Project Data", "ja_JP", "プロジェクトデータを再読み込み", "zh_CN", "重新加载项目数据", nullptr,
    "Operation settings", "ja_JP", "操作設定", "zh_CN", "操作设置", nullptr,
    "Control Method Settings", "ja_JP", "操作方法の設定", "zh_CN", "操作方法设置", nullptr,
    "Select Input Device", "ja_JP", "入力デバイスを選択", "zh_CN", "选择输入设备", nullptr,
    "Keyboard/mouse", "ja_JP", "キーボード/マウス", "zh_CN", "键盘/鼠标", nullptr,
    "Key settings", "ja_JP", "キー設定", "zh_CN", "按键设置", nullptr,
    "Select a template", "ja_JP", "テンプレートを選択", "zh_CN", "选择模板", nullptr,
    "Controller input", "ja_JP", "コントローラー入力", "zh_CN", "控制器输入", nullptr,
    "Key input", "ja_JP", "キー入力", "zh_CN", "按键输入", nullptr,
    "Press a controller button...", "ja_JP", "コントローラーのボタンを押してください...", "zh_CN", "请按下控制器按钮...", nullptr,
    "Press a key...", "ja_JP", "キーを押してください...", "zh_CN", "请按下按键...", nullptr,
    "None", "ja_JP", "なし", "zh_CN", "无", nullptr,
    "Click to reassign", "ja_JP", "クリックして再設定", "zh_CN", "点击重新设置", nullptr,
    "Press a key to reassign", "ja_JP", "キーを押して再設定", "zh_CN", "按下按键重新设置", nullptr,
    "No input, so input something.", "ja_JP", "入力がありません。何か入力してください。", "zh_CN", "没有输入，请输入任意键。", nullptr,
    "Game screen settings", "ja_JP", "ゲーム画面設定", "zh_CN", "游戏画面设置", nullptr,
    "Window", "ja_JP", "ウィンドウ", "zh_CN", "窗口", nullptr,
    "Full screen", "ja_JP", "フルスクリーン", "zh_CN", "全屏", nullptr,
    "Magnify", "ja_JP", "拡大", "zh_CN", "放大", nullptr,
    "Normal", "ja_JP", "等倍", "zh_CN", "正常", nullptr,
    "x2", "ja_JP", "２倍", "zh_CN", "x2", nullptr,
    "x3", "ja_JP", "３倍", "zh_CN", "x3", nullptr,
    "Screen effect", "ja_JP", "画面効果", "zh_CN", "画面效果", nullptr,
    "Retro game machine", "ja_JP", "レトロゲーム機", "zh_CN", "复古游戏机", nullptr,
    "Defocus", "ja_JP", "ぼかし", "zh_CN", "模糊", nullptr,
    "Analog TV", "ja_JP", "アナログテレビ", "zh_CN", "模拟电视", nullptr,
    "Layer screen:", "ja_JP", "レイヤー画面:", "zh_CN", "图层画面:", nullptr,
    "All", "ja_JP", "すべて", "zh_CN", "全部", nullptr,
    "Background", "ja_JP", "背景", "zh_CN", "背景", nullptr,
    "Language settings", "ja_JP", "言語設定", "zh_CN", "语言设置", nullptr,
    "Language:", "ja_JP", "言語:", "zh_CN", "语言:", nullptr,
    "Title: %s", "ja_JP", "タイトル: %s", "zh_CN", "标题: %s", nullptr,
    "Creator: %s", "ja_JP", "作者: %s", "zh_CN", "作者: %s", nullptr,
    "Genre: %s", "ja_JP", "ジャンル: %s", "zh_CN", "类型: %s", nullptr,
    "Content: %s", "ja_JP", "内容: %s", "zh_CN", "内容: %s", nullptr,
    "Scene Selection", "ja_JP", "シーン選択", "zh_CN", "场景选择", nullptr,
    "Movie test", "ja_JP", "動画テスト", "zh_CN", "视频测试", nullptr,
    "Play", "ja_JP", "再生", "zh_CN", "播放", nullptr,
    "Stop", "ja_JP", "停止", "zh_CN", "停止", nullptr,
    "Details", "ja_JP", "詳細", "zh_CN", "详细信息", nullptr,
    "Sound", "ja_JP", "サウンド", "zh_CN", "声音", nullptr,
    "BGM Volume: ", "ja_JP", "BGM音量: ", "zh_CN", "BGM音量: ", nullptr,
    "SE Volume: ", "ja_JP", "SE音量: ", "zh_CN", "音效音量: ", nullptr,
    "Voice Volume: ", "ja_JP", "ボイス音量: ", "zh_CN", "语音音量: ", nullptr,
    "A", "ja_JP", "A", "zh_CN", "A", nullptr,
    "B", "ja_JP", "B", "zh_CN", "B", nullptr,
    "X", "ja_JP", "X", "zh_CN", "X", nullptr,
    "Y", "ja_JP", "Y", "zh_CN", "Y", nullptr,
    "R1", "ja_JP", "R1", "zh_CN", "R1", nullptr,
    "R2", "ja_JP", "R2", "zh_CN", "R2", nullptr,
    "L1", "ja_JP", "L1", "zh_CN", "L1", nullptr,
    "L2", "ja_JP", "L2", "zh_CN", "L2", nullptr,
    "Up", "ja_JP", "上", "zh_CN", "上", nullptr,
    "Down", "ja_JP", "下", "zh_CN", "下", nullptr,
    "Left", "ja_JP", "左", "zh_CN", "左", nullptr,
    "Right", "ja_JP", "右", "zh_CN", "右", nullptr,
    "Left stick(Up)", "ja_JP", "左スティック(上)", "zh_CN", "左摇杆(上)", nullptr,
    "Left stick(Down)", "ja_JP", "左スティック(下)", "zh_CN", "左摇杆(下)", nullptr,
    "Left stick(Left)", "ja_JP", "左スティック(左)", "zh_CN", "左摇杆(左)", nullptr,
    "Left stick(Right)", "ja_JP", "左スティック(右)", "zh_CN", "左摇杆(右)", nullptr,
    "Right stick(Up)", "ja_JP", "右スティック(上)", "zh_CN", "右摇杆(上)", nullptr,
    "Right stick(Down)", "ja_JP", "右スティック(下)", "zh_CN", "右摇杆(下)", nullptr,
    "Right stick(Left)", "ja_JP", "右スティック(左)", "zh_CN", "右摇杆(左)", nullptr,
    "Right stick(Right)", "ja_JP", "右スティック(右)", "zh_CN", "右摇杆(右)", nullptr,
    "CANCEL", "ja_JP", "CANCEL", "zh_CN", "取消", nullptr,
    "Left click", "ja_JP", "左クリック", "zh_CN", "左键单击", nullptr,
    "Right click", "ja_JP", "右クリック", "zh_CN", "右键单击", nullptr,
    "Middle click", "ja_JP", "中クリック", "zh_CN", "中键单击", nullptr,
    "Wheel(Up)", "ja_JP", "ホイール(上)", "zh_CN", "滚轮(上)", nullptr,
    "Wheel(Down)", "ja_JP", "ホイール(下)", "zh_CN", "滚轮(下)", nullptr,
    "Left stick(Press)", "ja_JP", "左スティック(押し込み)", "zh_CN", "左摇杆(按下)", nullptr,
    "Right stick(Press)", "ja_JP", "右スティック(押し込み)", "zh_CN", "右摇杆(按下)", nullptr,
    "Touch pad(Press)", "ja_JP", "タッチパッド(押し込み)", "zh_CN", "触摸板(按下)", nullptr,
    "Left stick(X)", "ja_JP", "左スティック(X)", "zh_CN", "左摇杆(X)", nullptr,
    "Left stick(Y)", "ja_JP", "左スティック(Y)", "zh_CN", "左摇杆(Y)", nullptr,
    "Right stick(X)", "ja_JP", "右スティック(X)", "zh_CN", "右摇杆(X)", nullptr,
    "Right stick(Y)", "ja_JP", "右スティック(Y)", "zh_CN", "右摇杆(Y)", nullptr,
    "Square", "ja_JP", "四角", "zh_CN", "方块", nullptr,
    "Cross", "ja_JP", "バツ", "zh_CN", "叉", nullptr,
    "Circle", "ja_JP", "丸", "zh_CN", "圆圈", nullptr,
    "Triangle", "ja_JP", "三角", "zh_CN", "三角", nullptr,
    "Mouse", "ja_JP", "マウス", "zh_CN", "鼠标", nullptr,
    "Debug", "ja_JP", "デバッグ", "zh_CN", "调试", nullptr,
    "Set Move Direction and Move", "ja_JP", "移動方向を指定して移動", "zh_CN", "设置移动方向并移动", nullptr,
    "Move Towards Display Direction", "ja_JP", "表示方向に移動", "zh_CN", "向显示方向移动", nullptr,
    "Back and Forth Moving and Turning", "ja_JP", "前後移動と旋回", "zh_CN", "前后移动和转向", nullptr,
    "Template Move Settings", "ja_JP", "テンプレート移動の設定", "zh_CN", "模板移动设置", nullptr,
    "Lock Object", "ja_JP", "オブジェクトをロック", "zh_CN", "锁定对象", nullptr,
    "Generate Object", "ja_JP", "オブジェクトを生成", "zh_CN", "生成对象", nullptr,
    "Change Object", "ja_JP", "オブジェクトを変更", "zh_CN", "更改对象", nullptr,
    "Move Object", "ja_JP", "オブジェクトを移動", "zh_CN", "移动对象", nullptr,
    "Push/Pull Object", "ja_JP", "オブジェクトを押す/引く", "zh_CN", "推/拉对象", nullptr,
    "Execute Object Action", "ja_JP", "オブジェクトのアクションを実行", "zh_CN", "执行对象动作", nullptr,
    "Move Layer", "ja_JP", "レイヤーを移動", "zh_CN", "移动图层", nullptr,
    "Attack Settings", "ja_JP", "攻撃の設定", "zh_CN", "攻击设置", nullptr,
    "Fire Bullet", "ja_JP", "弾を発射", "zh_CN", "发射子弹", nullptr,
    "Destroy Object", "ja_JP", "オブジェクトを消滅", "zh_CN", "销毁对象", nullptr,
    "Restore Destroyed Object", "ja_JP", "消滅したオブジェクトを復活", "zh_CN", "恢复已销毁的对象", nullptr,
    "Disable Object", "ja_JP", "オブジェクトを無効化", "zh_CN", "禁用对象", nullptr,
    "Enable Disabled Object", "ja_JP", "無効化したオブジェクトを有効化", "zh_CN", "启用已禁用的对象", nullptr,
    "Change Switch/Variable", "ja_JP", "スイッチ・変数を変更", "zh_CN", "更改开关/变量", nullptr,
    "Reset Switch/Variable", "ja_JP", "スイッチ・変数をリセット", "zh_CN", "重置开关/变量", nullptr,
    "Apply Filter Effects on Object", "ja_JP", "オブジェクトにフィルター効果を適用", "zh_CN", "对对象应用滤镜效果", nullptr,
    "Delete Filter Effects from Object", "ja_JP", "オブジェクトのフィルター効果を削除", "zh_CN", "删除对象的滤镜效果", nullptr,
    "Apply Screen Effects on Scene", "ja_JP", "シーンに画面効果を適用", "zh_CN", "对场景应用画面效果", nullptr,
    "Delete Screen Effects from Scene", "ja_JP", "シーンの画面効果を削除", "zh_CN", "删除场景的画面效果", nullptr,
    "Change Scene Gravity Effects", "ja_JP", "シーンの重力効果を変更", "zh_CN", "更改场景重力效果", nullptr,
    "Rotate/Flip Scene", "ja_JP", "シーンを回転/反転", "zh_CN", "旋转/翻转场景", nullptr,
    "Shake Scene", "ja_JP", "シーンを揺らす", "zh_CN", "震动场景", nullptr,
    "Show Effect", "ja_JP", "エフェクトを表示", "zh_CN", "显示特效", nullptr,
    "Hide Effects", "ja_JP", "エフェクトを非表示", "zh_CN", "隐藏特效", nullptr,
    "Show Particles", "ja_JP", "パーティクルを表示", "zh_CN", "显示粒子", nullptr,
    "Hide Particles", "ja_JP", "パーティクルを非表示", "zh_CN", "隐藏粒子", nullptr,
    "Disable Layer Display", "ja_JP", "レイヤーの表示を無効化", "zh_CN", "禁用图层显示", nullptr,
    "Enable Layer Display", "ja_JP", "レイヤーの表示を有効化", "zh_CN", "启用图层显示", nullptr,
    "Disable Layer Motion", "ja_JP", "レイヤーの動作を無効化", "zh_CN", "禁用图层动作", nullptr,
    "Enable Layer Motion", "ja_JP", "レイヤーの動作を有効化", "zh_CN", "启用图层动作", nullptr,
    "Change Camera Display Area", "ja_JP", "カメラの表示範囲を変更", "zh_CN", "更改摄像机显示范围", nullptr,
    "Audio Playback", "ja_JP", "オーディオを再生", "zh_CN", "播放音频", nullptr,
    "Stop Audio Item", "ja_JP", "オーディオを停止", "zh_CN", "停止音频", nullptr,
    "Play Video", "ja_JP", "動画を再生", "zh_CN", "播放视频", nullptr,
    "Display Image", "ja_JP", "画像を表示", "zh_CN", "显示图像", nullptr,
    "Show Text", "ja_JP", "テキストを表示", "zh_CN", "显示文本", nullptr,
    "Show Scrolling Text", "ja_JP", "スクロールテキストを表示", "zh_CN", "显示滚动文本", nullptr,
    "Change Game Speed", "ja_JP", "ゲームスピードを変更", "zh_CN", "更改游戏速度", nullptr,
    "Wait", "ja_JP", "ウェイト", "zh_CN", "等待", nullptr,
    "Timer Function", "ja_JP", "タイマー機能", "zh_CN", "计时器功能", nullptr,
    "End Scene", "ja_JP", "シーンを終了", "zh_CN", "结束场景", nullptr,
    "Execute Script", "ja_JP", "スクリプトを実行", "zh_CN", "执行脚本", nullptr,
    "Show Menu Screen", "ja_JP", "メニュー画面を表示", "zh_CN", "显示菜单画面", nullptr,
    "Hide Menu Screen", "ja_JP", "メニュー画面を非表示", "zh_CN", "隐藏菜单画面", nullptr,
    "Load a File", "ja_JP", "ファイルをロード", "zh_CN", "读取文件", nullptr,
    "Close", "ja_JP", "閉じる", "zh_CN", "关闭", nullptr,
    "Pause", "ja_JP", "一時停止", "zh_CN", "暂停", nullptr,
    "", "ja_JP", "", "zh_CN", "", nullptr,
    "", "ja_JP", "", "zh_CN", "", nullptr,
    "", "ja_JP", "", "zh_CN", "", nullptr,
    "", "ja_JP", "", "zh_CN", "", nullptr,
    "", "ja_JP", "", "zh_CN", "", nullptr,
    nullptr,
    nullptr,
};
// clang-format on

}  // namespace

// Hands out the array in the form the constructor reads. It has static storage, so the pointer
// stays valid for the whole run and nobody has to free it.
const char* const* TranslationTable::builtInTable() {
    return BUILT_IN_TABLE;
}

// A context is its name, its rows and a null; a row is an English text, pairs of locale and
// translation, and a null. The built-in table therefore ends in three nulls: one closes the last
// row, one the context and one the table. The array carries no length, so leaving one out would
// send the cursor past its end.
TranslationTable::TranslationTable(const char* const* flatTable) {
    // A null table gives an empty map, and translate() then returns its input.
    if (!flatTable) return;
    const char* const* entry = flatTable;
    // Both loops test the pointer and not the characters, so an empty string still counts as a
    // context or a text and only a null ends a level.
    while (*entry) {
        // The reference makes the rows land in the map itself. A context that occurs again later
        // in the table gets its existing entry back, so the rows are merged.
        auto& texts = _map[*entry++];
        while (*entry) {
            // For the row "OK", "ja_JP", "OK", "zh_CN", "确定", null this takes the first "OK" and
            // moves to "ja_JP"; the loop below then stores two pairs and stops on the null.
            const std::string english = *entry++;
            std::vector<LocaleText> pairs;
            // entry[0] is tested first, since on the row's null entry[1] already belongs to what
            // follows. A row without pairs is still stored, with an empty list, and translate()
            // returns its English text.
            while (entry[0] && entry[1]) {
                pairs.push_back({entry[0], entry[1]});
                entry += 2;
            }
            // A dangling locale without its text is skipped.
            if (*entry) ++entry;
            // The cursor is on the null here in both cases. For "Play", "ja_JP", null the loop
            // stops at "ja_JP" and the skip above steps over it; without that skip, this line
            // would stop on the null and the inner loop would take it for the end of the context.
            ++entry;  // the text's null
            // emplace leaves an existing key alone, which is what makes the first row of a text
            // count. A later row with other translations is dropped silently, so a translation has
            // to be edited in the first one.
            texts.emplace(english, std::move(pairs));
        }
        ++entry;  // the context's null
    }
}

// The caller doesn't own the result. It points either into this table's strings, valid while the
// table lives unchanged, or is the very pointer passed as text when nothing matches, so a caller
// that keeps it must keep both alive.
const char* TranslationTable::translate(const char* text, const char* context, const std::string& locale) const {
    if (!text) return text;
    // A null context means the unnamed one. find() is used because operator[] would add missing
    // contexts and can't be called in a const method.
    auto found = _map.find(context ? context : "");
    // The fallback covers a context the table doesn't know. If the context exists but lacks the
    // text, the unnamed context is not tried and the text comes back as it is.
    if (found == _map.end()) found = _map.find("");
    if (found == _map.end()) return text;
    // The key is the exact English text, with case and trailing spaces: "Cancel" and "CANCEL" are
    // different rows, and "BGM Volume: " is not found without its last space. Texts with
    // conversions must be looked up before formatting, as "Layer: %d" and not as "Layer: 3".
    const auto row = found->second.find(text);
    if (row == found->second.end()) return text;
    // The full locale goes first so that a regional entry beats a general one, even if a row lists
    // "zh" before "zh_CN".
    for (const LocaleText& entry : row->second)
        if (entry.locale == locale) return entry.text.c_str();
    // "zh_TW" gives "zh". A shorter locale is taken whole, since substr() clamps the length and
    // position 0 is valid even in an empty string.
    const std::string language = locale.substr(0, 2);
    // This matches entries listed under the bare language. The built-in rows use "ja_JP" and
    // "zh_CN", so with them "ja" or "zh_TW" finds nothing here and gets the English text.
    for (const LocaleText& entry : row->second)
        if (entry.locale == language) return entry.text.c_str();
    return text;
}

// Counts distinct English texts, not rows or translations: "Pause" has two rows in the built-in
// table and counts once. An unknown context gives 0.
size_t TranslationTable::size(const std::string& context) const {
    return texts(context).size();
}

// Unlike translate(), this doesn't fall back to the unnamed context, so an unknown context looks
// the same as one without texts. A found map is not copied, and the reference is good only while
// the table exists.
const TranslationTable::TextMap& TranslationTable::texts(const std::string& context) const {
    // The method returns a reference, so the empty map must outlive the call; a plain local would
    // leave it dangling. Being constant, one instance can serve every table.
    static const TextMap none;
    const auto found = _map.find(context);
    return found == _map.end() ? none : found->second;
}
