#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class Image;
}

namespace game {

class SoundController;

// The settings popup: two switches, sound effects and music, each a button whose picture
// shows its state. The switches are the player's own settings, kept in the preferences store
// inverted (0 = on); the sound controller reads them at every request.
class SettingsPopUp : public rf::Component {
public:
    static constexpr size_t kPictures = 4;

    // 0 sound on, 1 sound off, 2 music on, 3 music off.
    std::vector<std::string> btnImgList;
    rf::Ref<rf::Image> soundImg;
    rf::Ref<rf::Image> musicImg;
    rf::Ref<SoundController> soundController;  // found when the popup is created

    void onCreate();
    void onFirstFrame();

    void SoundBtnClick();
    void MusicBtnClick();
    void CloseBtnClick();
    void UI_Update();

    static void describe(rf::TypeBuilder<SettingsPopUp>& t);

private:
    SoundController* sound();
    void show(rf::Ref<rf::Image> image, size_t picture, const char* field, uint32_t bit);

    uint32_t reported_ = 0;
};

}  // namespace game
