// The Sound page, the Game screen settings page and the Game Data popup of
// the menu manager.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/GameManager.h"
#include "data/GameInformationData.h"
#include "data/ProjectData.h"
#include "data/SoundSettingData.h"
#include "debug/DebugManager.h"
#include "debug/DebugWindowFit.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "imgui.h"
#include "presentation/AudioManager.h"
#include "script/JsPlugins.h"

namespace zerv {

namespace {

const char* tr(const char* text) {
    return GameManager::tr(text, "");
}

data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

// Null as long as manager, project or information is absent; the pages then draw without its
// values.
data::GameInformationData* gameInformation() {
    data::ProjectData* project = projectData();
    return project ? project->getGameInformation() : nullptr;
}

// Pairs a locale code with an English name, which the language combo passes through tr, so the
// second text must match the translation key exactly.
const std::array<std::pair<const char*, const char*>, 12> LANGUAGE_NAMES{{
    {"en_US", "English"},
    {"fr_FR", "French"},
    {"de_DE", "German"},
    {"es_ES", "Spanish"},
    {"it_IT", "Italian"},
    {"ko_KR", "Korean"},
    {"zh_TW", "TraditionalChinese"},
    {"zh_CN", "SimplifiedChinese"},
    {"pt_BR", "Portuguese"},
    {"nl_NL", "Dutch"},
    {"ru_RU", "Russian"},
    {"ja_JP", "Japanese"},
}};

// Position p stands for the factor p + MIN_MAGNIFICATION, so "x3" at position 1 means 3. The
// entries must stay consecutive and start at that constant.
const std::vector<std::string> MAGNIFICATIONS{"x2", "x3", "x4"};

// A volume in percent as the settings file keeps it: the fraction cut off,
// within 0 to 100 (a volume read from the audio manager may be anything).
int wholePercent(float percent) {
    // The negated comparison also catches NaN, which would fail a plain "percent <= 0" test and
    // then reach the cast. So 57.9 gives 57, while -3 and NaN give 0.
    if (!(percent > 0.0f)) return 0;
    return percent >= 100.0f ? 100 : static_cast<int>(percent);
}
constexpr int MIN_MAGNIFICATION = 2;

}  // namespace

// Compares the whole code, so "en" does not find "en_US". The null result lets the caller show the
// code itself.
const char* DebugManager::getLanguageName(const std::string& code) {
    for (const auto& [locale, name] : LANGUAGE_NAMES)
        if (code == locale) return name;
    return nullptr;
}

// Returns true when an entry is clicked, even the one already selected, so callers that care about
// a change compare the index themselves. The index is written only on a click; one out of range
// shows an empty preview and is left as it is.
bool DebugManager::drawCombo(const char* label, int* index, const std::vector<std::string>& items) {
    const bool inRange = *index >= 0 && *index < static_cast<int>(items.size());
    if (!ImGui::BeginCombo(label, inRange ? items[*index].c_str() : "")) return false;
    bool chosen = false;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        ImGui::PushID(i);
        // The id is the position: items may share a text or have none.
        const std::string text = items[i] + "###item";
        if (ImGui::Selectable(text.c_str(), i == *index)) {
            *index = i;
            chosen = true;
        }
        // Puts the focus on the current entry when the list opens.
        if (i == *index) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
    return chosen;
}

// Takes percents, while the audio manager gets fractions: 80 becomes 0.8. Without an audio manager
// the values simply go unheard.
void DebugManager::applyVolumes(float bgm, float se, float voice) {
    if (!AudioManager::hasInstance()) return;
    AudioManager* audio = AudioManager::getInstance();
    audio->setBgmVolume(bgm * 0.01f, 0.0f);
    audio->setSeVolume(se * 0.01f, 0.0f);
    audio->setVoiceVolume(voice * 0.01f, 0.0f);
}

// Switched-off magnification means a factor of 1, whatever number is chosen. The project's screen
// size is passed on unscaled, next to the factor.
void DebugManager::applyMagnification(bool magnify, int magnification) {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const data::ProjectData* project = projectData();
    if (!view || !project) return;
    const float zoom = magnify ? static_cast<float>(magnification) : 1.0f;
    // Makes repeated calls harmless: the window is touched only if the factor really differs.
    if (view->getFrameZoomFactor() == zoom) return;
    setWindowMagnify(zoom, static_cast<float>(project->getScreenWidth()),
                     static_cast<float>(project->getScreenHeight()));
}

// The position counts in the project's language list, the same order in which the combo is filled.
// One out of range leaves the language unchanged.
void DebugManager::setMainLanguageAt(int position) {
    data::GameInformationData* information = gameInformation();
    if (!information || position < 0 || position >= information->getLanguageCount()) return;
    information->setMainLanguage(information->getLanguage(position));
}

// --- Sound ------------------------------------------------------------------------------------------------------

void DebugManager::drawSoundWindow() {
    // The page works with three sets of volumes: the defaults, the stored ones and the edited
    // ones. Moving a slider changes the edited set and the sound heard, OK copies the edited set
    // to the stored one, and leaving otherwise brings the stored set back to the ear.
    if (!_soundOpen || !_soundData) return;
    DebugSoundData& sound = *_soundData;
    bool ok = false;
    bool cancel = false;
    const char* title = tr("Sound");
    fitNextWindow(title, ImVec2(400.0f, 250.0f));
    if (ImGui::Begin(title, &_soundOpen)) {
        struct Channel {
            const char* title;
            // Hidden and distinct per slider; ImGui refuses an empty label
            // at the root of a window.
            const char* label;
            float (DebugSoundData::*get)() const;
            void (DebugSoundData::*set)(float);
            void (AudioManager::*apply)(float, float);
        };
        // Each row ties a slider to the getter, the setter and the audio call of one channel; all
        // three must belong together, since the loop below trusts the row.
        const Channel channels[] = {
            {"BGM Volume: ", "##bgm", &DebugSoundData::getEditBgm, &DebugSoundData::setEditBgm,
             &AudioManager::setBgmVolume},
            {"SE Volume: ", "##se", &DebugSoundData::getEditSe, &DebugSoundData::setEditSe, &AudioManager::setSeVolume},
            {"Voice Volume: ", "##voice", &DebugSoundData::getEditVoice, &DebugSoundData::setEditVoice,
             &AudioManager::setVoiceVolume},
        };
        for (const Channel& channel : channels) {
            ImGui::TextUnformatted(tr(channel.title));
            // Whole percents, as the settings file keeps them: the page
            // shows what OK stores.
            int value = wholePercent((sound.*channel.get)());
            // True only when the value changes, so a fraction in the edited volume stays until the
            // user moves the slider. The clamp flag also covers numbers typed into the slider.
            if (ImGui::SliderInt(channel.label, &value, 0, 100, "%d%%", ImGuiSliderFlags_AlwaysClamp)) {
                const float percent = static_cast<float>(value);
                (sound.*channel.set)(percent);
                if (AudioManager::hasInstance())
                    (AudioManager::getInstance()->*channel.apply)(percent * 0.01f, 0.0f);
            }
        }
        ImGui::Separator();
        // The stored volumes are not touched, so Cancel can still undo the reset.
        if (ImGui::Button(tr("Reset to Default"))) {
            sound.setEditBgm(sound.getDefaultBgm());
            sound.setEditSe(sound.getDefaultSe());
            sound.setEditVoice(sound.getDefaultVoice());
            applyVolumes(sound.getEditBgm(), sound.getEditSe(), sound.getEditVoice());
        }
        ImGui::SameLine(280.0f);
        ok = ImGui::Button(tr("OK"));
        ImGui::SameLine();
        cancel = ImGui::Button(tr("Cancel"));
    }
    ImGui::End();

    if (ok) {
        // What is stored is what the page showed and what is heard from now
        // on: whole percents, the fraction cut off.
        sound.setBgm(static_cast<float>(wholePercent(sound.getEditBgm())));
        sound.setSe(static_cast<float>(wholePercent(sound.getEditSe())));
        sound.setVoice(static_cast<float>(wholePercent(sound.getEditVoice())));
        // The edited set takes over the cut values, so the sliders and the stored volumes agree
        // when the page opens again.
        sound.setEditBgm(sound.getBgm());
        sound.setEditSe(sound.getSe());
        sound.setEditVoice(sound.getVoice());
        applyVolumes(sound.getBgm(), sound.getSe(), sound.getVoice());
        if (data::ProjectData* project = projectData()) {
            if (data::SoundSettingData* setting = project->getSoundSetting()) {
                setting->setBgmVolume(wholePercent(sound.getBgm()));
                setting->setSeVolume(wholePercent(sound.getSe()));
                setting->setVoiceVolume(wholePercent(sound.getVoice()));
            }
            // A project can only come from an existing game manager, so no further check is needed
            // here.
            GameManager::getInstance()->saveConfig();
        }
    }
    // Cancel and the close box put back what is stored.
    if (cancel || !_soundOpen) applyVolumes(sound.getBgm(), sound.getSe(), sound.getVoice());
    // Cleared last, because the line above reads a cleared flag as the close box.
    if (ok || cancel) _soundOpen = false;
}

// --- Game screen ------------------------------------------------------------------------------------------------

void DebugManager::drawGameScreenWindow() {
    if (!_screenOpen || !_displayData) return;
    if (!GameManager::hasInstance() || !GameManager::getInstance()->getCurrentScene()) return;
    DebugDisplayData& display = *_displayData;
    // Edits are made on a copy that is written back at the end of the frame. They also act on the
    // window and language at once, while the current values stay untouched until OK.
    DebugDisplayData::Values edit = display.getEdit();
    bool ok = false;
    bool cancel = false;
    const char* title = tr("Game screen settings");
    fitNextWindow(title, ImVec2(320.0f, 200.0f));
    if (ImGui::Begin(title, &_screenOpen)) {
        int choice = edit.fullScreen ? 1 : 0;
        ImGui::RadioButton(tr("Window"), &choice, 0);
        ImGui::SameLine();
        ImGui::RadioButton(tr("Full screen"), &choice, 1);
        bool backToWindow = false;
        // The mode is switched only when the choice differs from the edit, not in each frame.
        if (choice != (edit.fullScreen ? 1 : 0)) {
            setFullScreen(choice == 1);
            edit.fullScreen = choice == 1;
            // Going back to a window has to apply the factor again, as it may have been changed
            // during full screen without effect.
            backToWindow = choice == 0;
        }

        bool magnifyChanged = ImGui::Checkbox(tr("Magnify"), &edit.magnify);
        ImGui::SameLine();
        // The combo counts from 0 and the factor from 2: a factor of 3 gives position 1, and
        // choosing position 2 gives 4.
        int position = edit.magnification - MIN_MAGNIFICATION;
        ImGui::BeginChild("MagnifyWindow", ImVec2(200.0f, 28.0f));
        // The call stands on the right of a plain |=, so the combo is drawn even when the checkbox
        // has just changed.
        magnifyChanged |= drawCombo(" ", &position, MAGNIFICATIONS);
        ImGui::EndChild();
        if (magnifyChanged || backToWindow) {
            edit.magnification = position + MIN_MAGNIFICATION;
            // In full screen only the value changes; the window follows when
            // the page goes back to a window.
            if (!edit.fullScreen) applyMagnification(edit.magnify, edit.magnification);
        }

        ImGui::Separator();
        ImGui::Separator();
        ImGui::BeginGroup();
        ImGui::TextUnformatted(tr("Language settings"));
        ImGui::BeginGroup();
        ImGui::TextUnformatted(tr("Language:"));
        ImGui::SameLine();
        // One name is added per language, in list order, so the combo position is at the same time
        // the language index kept in the edit.
        std::vector<std::string> names;
        const data::GameInformationData* information = gameInformation();
        if (information) {
            for (const std::string& code : information->getLanguageList()) {
                // A code without a name shows as itself.
                const char* name = getLanguageName(code);
                names.push_back(name ? tr(name) : code);
            }
        }
        int language = edit.language;
        if (drawCombo("  ", &language, names)) {
            if (language != edit.language) {
                setMainLanguageAt(language);
                edit.language = language;
            }
            // Told even when the language stays.
            if (information) setJsPluginsLocale(information->getMainLanguage());
        }
        ImGui::EndGroup();
        ImGui::EndGroup();

        ImGui::Separator();
        if (ImGui::Button(tr("Reset to Default"))) {
            // Replaces all edits and applies them immediately; the current values stay as the way
            // back for Cancel.
            edit = display.getDefault();
            applyMagnification(edit.magnify, edit.magnification);
            setFullScreen(edit.fullScreen);
            setMainLanguageAt(edit.language);
        }
        ImGui::SameLine(190.0f);
        ok = ImGui::Button(tr("OK"));
        ImGui::SameLine();
        cancel = ImGui::Button(tr("Cancel"));
    }
    ImGui::End();
    // Stored before OK and Cancel are handled, so the next frame continues from what was shown in
    // this one.
    display.setEdit(edit);

    if (ok) {
        // From here on these are the values that a later Cancel returns to.
        display.setCurrent(edit);
        if (data::ProjectData* project = projectData()) {
            project->setScreenSettings(edit.fullScreen ? 1 : 0);
            project->setMagnifyWindow(edit.magnify);
            project->setWindowMagnification(edit.magnification);
            setMainLanguageAt(edit.language);
            GameManager::getInstance()->saveConfig();
        }
    }
    // Undoes the immediate effects of the edits: zoom, screen mode and language go back to the
    // values last confirmed.
    if (cancel || !_screenOpen) {
        const DebugDisplayData::Values& current = display.getCurrent();
        applyMagnification(current.magnify, current.magnification);
        setFullScreen(current.fullScreen);
        setMainLanguageAt(current.language);
    }
    // Must follow the test above, or OK would be taken for the close box and its own changes would
    // be undone.
    if (ok || cancel) _screenOpen = false;
}

// --- Game Data ----------------------------------------------------------------------------------------------------

void DebugManager::drawGameDataPopup() {
    if (!_gameDataOpen) return;
    const char* title = tr("Game Data");
    // Called each frame while the flag is set; the close box clears the flag through
    // BeginPopupModal, and the early return then ends the calls.
    ImGui::OpenPopup(title);
    fitNextWindow(title, ImVec2(300.0f, 200.0f), {.position = std::nullopt, .centred = true});
    // EndPopup may only follow a true result, hence the return without it.
    if (!ImGui::BeginPopupModal(title, &_gameDataOpen)) return;
    if (const data::GameInformationData* information = gameInformation()) {
        // The translated text serves as the format string, so each translation has to keep exactly
        // one %s.
        ImGui::TextWrapped(tr("Title: %s"), information->getTitle().c_str());
        ImGui::TextWrapped(tr("Creator: %s"), information->getAuthor().c_str());
        ImGui::TextWrapped(tr("Genre: %s"), information->getGenre().c_str());
        ImGui::TextWrapped(tr("Content: %s"), information->getDescription().c_str());
    }
    ImGui::EndPopup();
}

}  // namespace zerv
