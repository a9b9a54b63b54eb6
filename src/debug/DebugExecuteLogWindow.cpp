/*
 * Keeps the console's lines in a fixed ring of strings and draws those that match the filter.
 * addLog cuts and numbers a text, then writes it into the next free slot or over the oldest;
 * reading goes from the oldest entry on. The line counter and the count last shown belong to the
 * whole program, not to one window. init must have filled the ring before a line is added, since
 * slots are reached by index.
 */
#include "debug/DebugExecuteLogWindow.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "app/GameManager.h"
#include "debug/DebugWindowFit.h"
#include "imgui.h"

namespace zerv {

namespace {

// The number of lines the last draw showed; the view scrolls when it changes.
int& lastShownCount() {
    static int count = 0;
    return count;
}

}  // namespace

engine::RefPtr<DebugExecuteLogWindow> DebugExecuteLogWindow::create() {
    engine::RefPtr<DebugExecuteLogWindow> window(new DebugExecuteLogWindow());
    return window->init() ? window : nullptr;
}

DebugExecuteLogWindow::~DebugExecuteLogWindow() = default;

bool DebugExecuteLogWindow::init() {
    // All slots exist from here on; _count alone says how many hold lines.
    _lines.assign(MAX_LINES, std::string());
    _first = 0;
    _count = 0;
    _filter.fill('\0');
    return true;
}

// Lines written since the program started; the numbers never restart.
long long& DebugExecuteLogWindow::lineCounter() {
    static long long counter = 0;
    return counter;
}

int DebugExecuteLogWindow::getLineCounter() {
    return static_cast<int>(lineCounter());
}

std::string_view DebugExecuteLogWindow::cutAtCharacter(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // With a limit of 1023 and a three-byte character at bytes 1022 to 1024, end steps back from
    // 1023 to 1022 and the character is left out.
    std::size_t end = maxBytes;
    // A continuation byte right after the cut means the cut splits its
    // character: the character goes whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void DebugExecuteLogWindow::addLog(std::string_view text) {
    text = cutAtCharacter(text, MAX_TEXT_BYTES);
    // "%04lld " without the cost of a format.
    char digits[24];
    // 24 characters are enough: the longest 64-bit number takes 20 with its sign. The counter
    // moves first, so the first line is number 1.
    const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), ++lineCounter());
    const std::size_t digitCount = error == std::errc() ? static_cast<std::size_t>(end - digits) : 0;

    std::string* line = nullptr;
    if (_count < MAX_LINES) {
        line = &slot(_count);
        ++_count;
    } else {
        // The oldest line's buffer takes the new one.
        line = &_lines[_first];
        // The slot just taken becomes the newest, and the next one the oldest; from 1000 the mark
        // wraps to 0.
        _first = (_first + 1) % MAX_LINES;
    }
    line->assign(digitCount < 4 ? 4 - digitCount : 0, '0');
    line->append(digits, digitCount);
    line->push_back(' ');
    line->append(text);
}

std::vector<std::string> DebugExecuteLogWindow::getLineList() const {
    std::vector<std::string> lines;
    lines.reserve(_count);
    for (std::size_t i = 0; i < _count; ++i) lines.push_back(getLine(i));
    return lines;
}

void DebugExecuteLogWindow::setLineList(const std::vector<std::string>& lines) {
    clear();
    // Only the newest lines fit.
    const std::size_t skip = lines.size() > MAX_LINES ? lines.size() - MAX_LINES : 0;
    // The lines go in as they are: no number is put in front and the line counter does not move.
    for (std::size_t i = skip; i < lines.size(); ++i) slot(_count++) = lines[i];
}

const std::string& DebugExecuteLogWindow::getLine(std::size_t index) const {
    static const std::string none;
    return index < _count ? _lines[(_first + index) % MAX_LINES] : none;
}

void DebugExecuteLogWindow::clear() {
    // The strings keep their buffers; only the two marks go back.
    _first = 0;
    _count = 0;
}

std::string_view DebugExecuteLogWindow::getFilter() const {
    return std::string_view(_filter.data());
}

void DebugExecuteLogWindow::setFilter(std::string_view filter) {
    _filter.fill('\0');
    // One byte stays free for the terminating zero that getFilter relies on.
    const std::string_view kept = cutAtCharacter(filter, FILTER_BYTES - 1);
    std::copy(kept.begin(), kept.end(), _filter.begin());
}

bool DebugExecuteLogWindow::matchesFilter(std::string_view line) const {
    const std::string_view filter = getFilter();
    return filter.empty() || line.find(filter) != std::string_view::npos;
}

void DebugExecuteLogWindow::draw(bool* open) {
    const char* title = GameManager::tr("Action Log Console", "");
    fitNextWindow(title, ImVec2(420.0f, 200.0f));
    if (!ImGui::Begin(title, open)) {
        // ImGui wants an End for each Begin, even one that answers false.
        ImGui::End();
        return;
    }
    // Clear works within the frame: the loop below then finds no lines.
    if (ImGui::Button("Clear")) clear();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-10.0f);
    ImGui::InputText("##filter", _filter.data(), _filter.size());
    ImGui::Separator();

    ImGui::BeginChild("scrolling", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    int shown = 0;
    for (std::size_t i = 0; i < _count; ++i) {
        const std::string& line = getLine(i);
        if (!matchesFilter(line)) continue;
        // Lines are text, never formats.
        ImGui::TextUnformatted(line.data(), line.data() + line.size());
        ++shown;
    }
    // The cursor stands after the last line here, so the view jumps to the bottom. While the count
    // stays the same, the user can scroll freely.
    if (shown != lastShownCount()) {
        ImGui::SetScrollHereY(0.5f);
        lastShownCount() = shown;
    }
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace zerv
